// The look shared by every row of play buttons: the tool button, its tooltip with the hot keys
// and its icon from the program's images folder.
#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace NmPlayCw {

// A tool button without focus, raised under the mouse, text beside a 24 x 24 icon, at most 28 x 24.
QToolButton* NewPlayBttn(QWidget* parent);
// text (context "FPlayBttn"), "Hotkey: " and the hot-key text of action.
QString PlayBttnTip(const char* text, int action);
// text in context, "Hotkey: " and the texts of the two pause actions (9 and 10).
QString PlayBttnPauseTip(const char* context, const char* text);
void SetPlayBttnLook(QToolButton* b, const char* text, const char* icon, const QString& tip);

}  // namespace NmPlayCw
