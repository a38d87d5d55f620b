// A frameless top-level frame that opens next to the mouse cursor and closes itself: when the
// mouse moves away before ever entering it, when the mouse leaves it, or (popup mode) on a press
// outside it. Its background drags it. Modes: popup (default), stay-on-top tool window, and an
// ordinary dialog that does not hide while the user must resolve an error.
#pragma once

#include <QFrame>

class QTimer;

namespace UiBase {

// Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint.
extern const Qt::WindowFlags kToolFrameFlags;

class TAutoHideFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TAutoHideFrame(QWidget* parent = nullptr);
  ~TAutoHideFrame() override;

  // false: dialog mode, no hiding on leave; true: back to the popup or tool mode. The frame is
  // shown where it is.
  void ShowPopup(bool bAutoHide);
  void SetToolMode(bool bTool);
  void uHideFrame();
  void uMoveNearCursor();
  void uReactOnMouseMove_CheckFirstEnter(const QPoint& globalPos);

  bool IsAutoHide() const { return mbAutoHide; }
  bool IsToolMode() const { return mbToolMode; }
  bool IsEntered() const { return mbEntered; }
  bool IsPolling() const { return mbPolling; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private slots:
  void mTimerMouseGrabPollCheckFirstEnter_timeout();
  void mTimerHide_timeout();
  void mTimerChildLeaveHide_timeout();

 private:
  void uStopWatch();
  void uSetFlags(Qt::WindowFlags flags);

  bool mbAutoHide;
  bool mbToolMode;
  bool mbKeepPos;
  bool mbEntered;
  bool mbPolling;
  QTimer* mTimerMouseGrabPollCheckFirstEnter;
  QTimer* mTimerHide;
  QTimer* mTimerChildLeaveHide;
  int mLastMousePos[2];
  Qt::WindowFlags mFlagsSet;  // as requested; the toolkit may add hints of its own
};

}  // namespace UiBase
