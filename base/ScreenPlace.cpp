#include "base/ScreenPlace.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace NmUtils {

namespace {
const char kFilterName[] = "NmUtils::CScreenPlaceFilter";

// The frame's margins around the window's own rectangle, from one that has been framed already
// while this one has not (a window manager frames a window only once it is mapped).
QMargins FrameMarginsOf(const QWidget* window) {
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  QMargins m(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
             frame.bottom() - inner.bottom());
  if (!m.isNull() || !window->isWindow()) return m;
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || other->windowFlags() & Qt::FramelessWindowHint) continue;
    const QRect f = other->frameGeometry(), g = other->geometry();
    const QMargins o(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    if (!o.isNull()) return o;
  }
  return m;
}

bool Placed(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  // Menus and the completer's lists place themselves; a desktop or sub-window is not a window of
  // its own on the screen.
  return w->isWindow() && type != Qt::Desktop && type != Qt::SubWindow && !w->inherits("QMenu") &&
         !w->testAttribute(Qt::WA_DontShowOnScreen);
}
}  // namespace

QRect KeepOnScreen(const QRect& wanted, const QRect& available, const QSize& minimum) {
  QRect r(wanted.topLeft(), wanted.size().boundedTo(available.size()).expandedTo(minimum));
  if (r.right() > available.right()) r.moveRight(available.right());
  if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
  if (r.left() < available.left()) r.moveLeft(available.left());
  if (r.top() < available.top()) r.moveTop(available.top());
  return r;
}

QRect AvailableAreaOf(const QWidget* window) {
  QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
  if (!screen) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

bool PlaceInArea(QWidget* window, const QRect& area) {
  if (!window || area.isEmpty()) return false;
  const QMargins m = FrameMarginsOf(window);
  const QRect inner = window->geometry();
  const QRect frame = inner.marginsAdded(m);
  if (area.contains(frame)) return false;
  // Shrunk no further than its layout lets it.
  const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
  const QRect placed = KeepOnScreen(frame, area, minimum.grownBy(m));
  const QSize size = placed.size().shrunkBy(m);
  if (size != inner.size()) window->resize(size);
  // A window's position is that of its frame.
  if (placed.topLeft() != window->pos()) window->move(placed.topLeft());
  return true;
}

void CScreenPlaceFilter::Install() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || app->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly)) return;
  app->installEventFilter(new CScreenPlaceFilter(app));
}

CScreenPlaceFilter::CScreenPlaceFilter(QObject* parent) : QObject(parent) { setObjectName(kFilterName); }

bool CScreenPlaceFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::Show && type != QEvent::Resize) || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (!Placed(w)) return false;
  if (type == QEvent::Resize) {
    // A shown window that grew (its layout took a larger page) is kept in the area once the
    // resize has been handled.
    if (!w->isVisible()) return false;
    QPointer<QWidget> grown(w);
    QTimer::singleShot(0, this, [grown] {
      if (grown && grown->isVisible() && Placed(grown)) PlaceInArea(grown, AvailableAreaOf(grown));
    });
    return false;
  }
  // Before it is mapped, with the frame another window has; once the window system has framed it,
  // with its own.
  PlaceInArea(w, AvailableAreaOf(w));
  QPointer<QWidget> later(w);
  QTimer::singleShot(0, this, [later] {
    if (later && later->isVisible() && Placed(later)) PlaceInArea(later, AvailableAreaOf(later));
  });
  return false;
}

}  // namespace NmUtils
