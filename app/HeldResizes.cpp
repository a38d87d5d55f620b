/*
 * Filters events for the whole application, swallows resizes at or below one root, and replays
 * them from the destructor.
 */
#include "app/HeldResizes.h"

#include <QApplication>
#include <QResizeEvent>

namespace UIMain {

CHeldResizes::CHeldResizes(QWidget* root) : m_pRoot(root) { qApp->installEventFilter(this); }

CHeldResizes::~CHeldResizes() {
  // Must come first, or the events sent below would be held again.
  qApp->removeEventFilter(this);
  // Outer widgets first: their layouts place the inner ones, whose own events then follow.
  for (const SHeld& h : m_Held) {
    // Null if the widget was destroyed meanwhile.
    if (!h.widget) continue;
    QResizeEvent event(h.widget->size(), h.oldSize);
    QCoreApplication::sendEvent(h.widget, &event);
  }
}

bool CHeldResizes::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Resize || !watched->isWidgetType() || !m_pRoot) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget != m_pRoot && !m_pRoot->isAncestorOf(widget)) return false;
  for (const SHeld& h : m_Held)
    if (h.widget == widget) return true;
  // Only the first old size is kept: 100 to 120 to 150 replays as 100 to 150.
  m_Held.push_back({widget, static_cast<QResizeEvent*>(event)->oldSize()});
  return true;
}

}  // namespace UIMain
