// Messages for the DVD subtitle ripper's result codes.
#pragma once

#include <QString>

namespace NiDll {
namespace NiDVDRipper {
namespace TDVDRipper {

// The translated message of a ripper code; "" for a stopped rip, for the reserved code and for
// any other code.
QString GetErrorText(int code);

}  // namespace TDVDRipper
}  // namespace NiDVDRipper
}  // namespace NiDll
