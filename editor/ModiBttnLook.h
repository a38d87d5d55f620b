// The look of the editor's tool buttons: no focus, raised under the mouse, text beside a 26 x 26
// icon, at most 30 x 26, disabled until the controller enables it.
#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace NmModi {

QToolButton* NewModiBttn(QWidget* parent);
// text in context, then "Hotkey: " and the hot-key text of action.
QString ModiBttnTip(const char* context, const char* text, int action);

}  // namespace NmModi
