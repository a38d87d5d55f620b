/*
 * Builds the play buttons and composes their tooltips from a translated text, a translated hot-key
 * label and the key names found in the shared hot-key table.
 */
#include "playback/PlayBttnLook.h"

#include <QCoreApplication>
#include <QIcon>
#include <QToolButton>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "base/ImageIcon.h"

namespace NmPlayCw {

namespace {

QString HotKeyText(int action) {
  // Without a hot-key table the key name is empty, and the tip simply ends after its label.
  return NmAppBase::g_pHotKeys ? NmAppBase::g_pHotKeys->GetHotKeyText(action) : QString();
}

}  // namespace

QToolButton* NewPlayBttn(QWidget* parent) {
  QToolButton* b = new QToolButton(parent);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The size cap holds whatever the text, so a long text cannot widen the button.
  b->setMaximumSize(28, 24);
  b->setIconSize(QSize(24, 24));
  return b;
}

QString PlayBttnTip(const char* text, int action) {
  return QCoreApplication::translate("FPlayBttn", text) + QCoreApplication::translate("QtAppBase", "Hotkey: ") +
         HotKeyText(action);
}

QString PlayBttnPauseTip(const char* context, const char* text) {
  return QCoreApplication::translate(context, text) + QCoreApplication::translate("QtAppBase", "Hotkey: ") +
         HotKeyText(9) + QLatin1Char(' ') + HotKeyText(10);
}

void SetPlayBttnLook(QToolButton* b, const char* text, const char* icon, const QString& tip) {
  // The text is shown as given, without translation; only the tips are translated.
  b->setText(QString::fromLatin1(text));
  b->setIcon(ImageIcon(icon));
  b->setToolTip(tip);
}

}  // namespace NmPlayCw
