// A spin box that reports each change made by the user (never one made by setValue) and takes
// only digits and Up and Down from the keyboard; every other key goes on to the parents.
#pragma once

#include <QSpinBox>

namespace UIBase {

class QZelSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  explicit QZelSpinBox(QWidget* parent = nullptr);

 signals:
  void sigUserAct();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 public:
  void stepBy(int steps) override;
};

}  // namespace UIBase
