// Messages for the result codes of the version-2 material library. Their numbers overlap the
// courseware result codes but mean other things.
#pragma once

#include <QString>

namespace NiCwIfo {
namespace NmUpdate {
namespace CErrorProcessing {

// The translated message of a version-2 result code with name (the material's path without
// extension) in it; "" for any other code.
QString GetErrorTextV2(int code, const QString& name);

}  // namespace CErrorProcessing
}  // namespace NmUpdate
}  // namespace NiCwIfo
