// Messages for the VobSub loader's result codes.
#pragma once

#include <QString>

class QWidget;

namespace NiDll {
namespace NiVobSubDll {
namespace TVobSubLoader {

// The translated message of a loader code; "" for any other code (the name is not used).
QString GetErrorText(int code, const QString& name);
// A modal warning box "Error" with that message and one OK button; nothing for other codes.
void ShowError(int code, const QString& name, QWidget* parent);

}  // namespace TVobSubLoader
}  // namespace NiVobSubDll
}  // namespace NiDll
