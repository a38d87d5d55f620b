// A slider that jumps straight to the pressed point, and a wrapper that reports only the
// user's changes.
#pragma once

#include <QSlider>
#include <QWidget>

namespace UIBase {

class QZelSlider : public QSlider {
  Q_OBJECT

 public:
  explicit QZelSlider(QWidget* parent = nullptr);

 signals:
  void sigSliderClickedGetFocus();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TZelSlider : public QWidget {
  Q_OBJECT

 public:
  explicit TZelSlider(QWidget* parent = nullptr);
  int value() const;
  int maximum() const;
  void setOrientation(Qt::Orientation orientation);
  void setMinimum(int min);
  void setMaximum(int max);
  // A change made by the program: no valueChanged.
  void setValue(int v);
  QZelSlider* Slider() const { return mSlider; }

 signals:
  void valueChanged(int value);

 public slots:
  void mSlider_valueChanged(int value);
  void mSlider_sigSliderClickedGetFocus();

 private:
  QZelSlider* mSlider;
  bool m_bPending;
};

}  // namespace UIBase
