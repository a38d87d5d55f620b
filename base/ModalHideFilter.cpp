#include "base/ModalHideFilter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace NmPrompt {

namespace {
const char kFilterName[] = "NmPrompt::CModalHideFilter";
}  // namespace

void CModalHideFilter::Install() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || app->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly)) return;
  app->installEventFilter(new CModalHideFilter(app));
}

CModalHideFilter::CModalHideFilter(QObject* parent) : QObject(parent) { setObjectName(kFilterName); }

bool CModalHideFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowUnblocked) {
    // Qt unblocks the other windows while the modal one is no longer visible but still on the
    // screen, before the platform hides it.
    bool any = false;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
      if (!w->isModal() || w->isVisible() || !w->isExposed() || !w->handle()) continue;
      m_Hiding.push_back({w, w->modality()});
      w->setModality(Qt::NonModal);
      any = true;
    }
    // A window whose hide event does not come gets its modality back all the same.
    if (any) QTimer::singleShot(0, this, [this] { uRestore(nullptr); });
  } else if (event->type() == QEvent::Hide && watched->isWindowType() && !m_Hiding.empty()) {
    uRestore(static_cast<QWindow*>(watched));
  }
  return false;
}

void CModalHideFilter::uRestore(QWindow* window) {
  for (auto it = m_Hiding.begin(); it != m_Hiding.end();) {
    if (window && it->window != window) {
      ++it;
      continue;
    }
    if (it->window) it->window->setModality(it->modality);
    it = m_Hiding.erase(it);
  }
}

}  // namespace NmPrompt
