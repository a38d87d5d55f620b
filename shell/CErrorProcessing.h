// Messages for the courseware data library's result codes.
#pragma once

#include <QString>

class QWidget;

namespace NiCwIfo {
namespace CErrorProcessing {

// The translated message of a courseware result code with name (the courseware's path without
// extension) in it; "" for any other code, 0 included.
QString GetErrorText(int code, const QString& name);
// A modal warning box "Error" with that message and one OK button; nothing for other codes.
void ShowError(int code, const QString& name, QWidget* parent);

}  // namespace CErrorProcessing
}  // namespace NiCwIfo
