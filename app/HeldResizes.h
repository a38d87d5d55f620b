// Holds back the resize events of a widget and its descendants while it lives, and then gives
// each widget that had one a single resize event from its size before to its size now: widgets
// that redraw from data in their resize handlers do not run while that data is being filled.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <vector>

namespace UIMain {

class CHeldResizes : public QObject {
 public:
  explicit CHeldResizes(QWidget* root);
  ~CHeldResizes() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SHeld {
    QPointer<QWidget> widget;
    QSize oldSize;
  };
  QPointer<QWidget> m_pRoot;
  std::vector<SHeld> m_Held;  // in the order the first event of each came
};

}  // namespace UIMain
