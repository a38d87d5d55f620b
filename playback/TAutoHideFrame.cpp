/*
 * Shows a frame beside the mouse cursor and decides when to hide it again. showEvent starts a
 * watch, made of a 10 ms timer and an application event filter, which ends when the pointer gets
 * inside or strays too far. After that enterEvent and leaveEvent take over by starting and
 * stopping the two delay timers. The mode shows in the window flags, while mbEntered and mbPolling
 * tell which phase the frame is in.
 */
#include "playback/TAutoHideFrame.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "base/DbgGlobal.h"

#define FRAME_LOG(func, ...) NM_LOG(NmDbg::kDbgLvl_Vrb, NmDbg::kDbgMod_LrD, 1, (func), __VA_ARGS__)

namespace UiBase {

const Qt::WindowFlags kToolFrameFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

namespace {

const Qt::WindowFlags kPopupFlags = Qt::Popup | Qt::FramelessWindowHint;
const Qt::WindowFlags kDialogFlags = Qt::Dialog;

// Edges count as inside.
bool Contains(const QRect& r, const QPoint& p) {
  return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

}  // namespace

TAutoHideFrame::TAutoHideFrame(QWidget* parent)
    : QFrame(parent),
      mbAutoHide(true),
      mbToolMode(false),
      mbKeepPos(false),
      mbEntered(false),
      mbPolling(false),
      mLastMousePos{0, 0},
      mFlagsSet(kPopupFlags) {
  setWindowFlags(kPopupFlags);
  // Polls the global cursor position, because the event filter sees a mouse move only when it is
  // delivered to this application.
  mTimerMouseGrabPollCheckFirstEnter = new QTimer(this);
  mTimerMouseGrabPollCheckFirstEnter->setInterval(10);
  mTimerMouseGrabPollCheckFirstEnter->setSingleShot(false);
  mTimerHide = new QTimer(this);
  mTimerHide->setInterval(400);
  mTimerHide->setSingleShot(true);
  mTimerChildLeaveHide = new QTimer(this);
  mTimerChildLeaveHide->setInterval(2000);
  mTimerChildLeaveHide->setSingleShot(true);
  connect(mTimerMouseGrabPollCheckFirstEnter, &QTimer::timeout, this,
          &TAutoHideFrame::mTimerMouseGrabPollCheckFirstEnter_timeout);
  connect(mTimerHide, &QTimer::timeout, this, &TAutoHideFrame::mTimerHide_timeout);
  connect(mTimerChildLeaveHide, &QTimer::timeout, this, &TAutoHideFrame::mTimerChildLeaveHide_timeout);
}

TAutoHideFrame::~TAutoHideFrame() {
  // A frame destroyed while watching must not stay in the application's filter list.
  if (mbPolling && qApp) qApp->removeEventFilter(this);
}

// Qt hides a window whose flags change, so equal flags are left alone, and a caller that wants the
// frame visible must call show() afterwards, as ShowPopup does.
void TAutoHideFrame::uSetFlags(Qt::WindowFlags flags) {
  if (mFlagsSet == flags) return;
  mFlagsSet = flags;
  setWindowFlags(flags);
}

void TAutoHideFrame::uStopWatch() {
  if (!mbPolling) return;
  if (qApp) qApp->removeEventFilter(this);
  mTimerMouseGrabPollCheckFirstEnter->stop();
  mbPolling = false;
}

void TAutoHideFrame::ShowPopup(bool bAutoHide) {
  if (!bAutoHide) {
    uStopWatch();
    uSetFlags(kDialogFlags);
    mTimerHide->stop();
    mTimerChildLeaveHide->stop();
  } else {
    uSetFlags(mbToolMode ? kToolFrameFlags : kPopupFlags);
  }
  mbAutoHide = bAutoHide;
  // showEvent reads this once and clears it, so the frame opens at its present position instead of
  // beside the cursor.
  mbKeepPos = true;
  show();
}

void TAutoHideFrame::SetToolMode(bool bTool) {
  uSetFlags(bTool ? kToolFrameFlags : kPopupFlags);
  mbToolMode = bTool;
}

// Ends the watch and both delays before hiding, so that no late timeout or mouse move acts on a
// hidden frame.
void TAutoHideFrame::uHideFrame() {
  uStopWatch();
  mTimerHide->stop();
  mTimerChildLeaveHide->stop();
  unsetCursor();
  hide();
  mbEntered = false;
}

// Places the frame 4 pixels right of and 15 below the cursor, flips it to the other side where it
// would cross the screen edge, and centres it where that fails too. On a screen 1920 wide that
// starts at 0, right() is 1919: a frame 200 wide at cursor x 1800 would reach 2004, so x becomes
// 1596. One 1900 wide at cursor x 100 fits on neither side and gets x 10.
void TAutoHideFrame::uMoveNearCursor() {
  const QPoint c = QCursor::pos();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desk = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const int w = width();
  const int h = height();
  int x = c.x() + 4;
  if (c.x() + w + 4 > desk.right()) {
    x = c.x() - w - 4;
    if (x < desk.left()) x = desk.left() + (desk.right() - desk.left() - w + 1) / 2;
  }
  int y = c.y() + 15;
  if (c.y() + h + 15 > desk.bottom()) {
    y = c.y() - h - 15;
    if (y < desk.top()) y = desk.top() + (desk.bottom() - desk.top() - h + 1) / 2;
  }
  move(x, y);
}

void TAutoHideFrame::uReactOnMouseMove_CheckFirstEnter(const QPoint& p) {
  static const char* const kFunc = "UiBase::TAutoHideFrame::uReactOnMouseMove_CheckFirstEnter";
  if (Contains(geometry(), p)) {
    FRAME_LOG(kFunc, "got inside\n");
    mTimerHide->stop();
    mTimerChildLeaveHide->stop();
    mbEntered = true;
    uStopWatch();
    return;
  }
  FRAME_LOG(kFunc, "got outside\n");
  // Before the first entry the pointer may be up to 20 pixels outside, which leaves room for the
  // gap of 4 and 15 pixels that uMoveNearCursor puts between cursor and frame.
  const int margin = mbEntered ? 0 : 20;
  if (!Contains(frameGeometry().adjusted(-margin, -margin, margin, margin), p)) uHideFrame();
}

bool TAutoHideFrame::eventFilter(QObject* watched, QEvent* event) {
  if (mbEntered) {
    if (watched == this)
      FRAME_LOG("UiBase::TAutoHideFrame::eventFilter", "eventFilter: %d\n", static_cast<int>(event->type()));
  } else if (mbPolling && event->type() == QEvent::MouseMove) {
    uReactOnMouseMove_CheckFirstEnter(static_cast<QMouseEvent*>(event)->globalPos());
  }
  return QFrame::eventFilter(watched, event);
}

void TAutoHideFrame::mTimerMouseGrabPollCheckFirstEnter_timeout() {
  if (mbPolling && !mbEntered) uReactOnMouseMove_CheckFirstEnter(QCursor::pos());
}

void TAutoHideFrame::mTimerHide_timeout() {
  if (isVisible()) uHideFrame();
}

// Runs 2 seconds after a leave that ended inside the frame. If the pointer is outside by then,
// mTimerHide adds its 400 ms, during which coming back can still cancel the hiding.
void TAutoHideFrame::mTimerChildLeaveHide_timeout() {
  if (mbToolMode && !Contains(geometry(), QCursor::pos())) mTimerHide->start();
}

void TAutoHideFrame::mousePressEvent(QMouseEvent* event) {
  // A popup also receives presses made outside it, and such a press closes it.
  if (!Contains(frameGeometry(), event->globalPos())) {
    uHideFrame();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    mLastMousePos[0] = event->globalPos().x();
    mLastMousePos[1] = event->globalPos().y();
    // The closed hand doubles as the drag flag that mouseMoveEvent tests; a release or uHideFrame
    // clears it.
    setCursor(Qt::ClosedHandCursor);
  }
  QFrame::mousePressEvent(event);
}

void TAutoHideFrame::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::NoButton && cursor().shape() == Qt::ClosedHandCursor) {
    const QPoint g = event->globalPos();
    move(pos() + QPoint(g.x() - mLastMousePos[0], g.y() - mLastMousePos[1]));
    mLastMousePos[0] = g.x();
    mLastMousePos[1] = g.y();
  }
  QFrame::mouseMoveEvent(event);
}

void TAutoHideFrame::mouseReleaseEvent(QMouseEvent* event) {
  unsetCursor();
  QFrame::mouseReleaseEvent(event);
}

void TAutoHideFrame::enterEvent(QEvent* event) {
  static const char* const kFunc = "UiBase::TAutoHideFrame::enterEvent";
  FRAME_LOG(kFunc, "++\n");
  QFrame::enterEvent(event);
  if (mbEntered) mTimerHide->stop();
  mTimerChildLeaveHide->stop();
  FRAME_LOG(kFunc, "--\n");
}

void TAutoHideFrame::leaveEvent(QEvent* event) {
  static const char* const kFunc = "UiBase::TAutoHideFrame::leaveEvent";
  FRAME_LOG(kFunc, "++\n");
  QFrame::leaveEvent(event);
  const bool inside = Contains(geometry(), QCursor::pos());
  // A held button may mean a drag, so a pointer that slips outside then does not start the hiding.
  if (mbAutoHide && !inside && QApplication::mouseButtons() == Qt::NoButton) mTimerHide->start();
  if (mbToolMode && inside) {
    FRAME_LOG(kFunc, "child leave\n");
    mTimerChildLeaveHide->start();
  }
  FRAME_LOG(kFunc, "--\n");
}

void TAutoHideFrame::showEvent(QShowEvent* event) {
  if (!mbEntered && !mbPolling) {
    mTimerMouseGrabPollCheckFirstEnter->start();
    if (qApp) qApp->installEventFilter(this);
    mbPolling = true;
  }
  if (mbKeepPos)
    mbKeepPos = false;
  else
    uMoveNearCursor();
  QFrame::showEvent(event);
}

void TAutoHideFrame::hideEvent(QHideEvent* event) {
  // Also covers a hide that did not come through uHideFrame, so the next show waits for a first
  // entry again.
  mbEntered = false;
  QFrame::hideEvent(event);
}

}  // namespace UiBase
