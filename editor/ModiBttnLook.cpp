/*
 * Sets up the editor's tool buttons and builds their tips; a tip is a finished string, so it
 * doesn't follow a later change of its hot key.
 */
#include "editor/ModiBttnLook.h"

#include <QCoreApplication>
#include <QToolButton>

#include "base/HotKeyTable.h"

namespace NmModi {

QToolButton* NewModiBttn(QWidget* parent) {
  QToolButton* b = new QToolButton(parent);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setMaximumSize(30, 26);
  b->setIconSize(QSize(26, 26));
  b->setEnabled(false);
  return b;
}

QString ModiBttnTip(const char* context, const char* text, int action) {
  // Without a hot-key table the tip still ends in "Hotkey: ", with no keys after it.
  const QString keys = NmAppBase::g_pHotKeys ? NmAppBase::g_pHotKeys->GetHotKeyText(action) : QString();
  return QCoreApplication::translate(context, text) + QCoreApplication::translate("QtAppBase", "Hotkey: ") + keys;
}

}  // namespace NmModi
