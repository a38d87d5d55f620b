/*
 * Copies a file beside itself, "a.ini" to "a.ini.bad"; result 0 becomes true.
 */
#include "base/BadFileCopy.h"

#include "platform/PlatformFile.h"

namespace NmDbg {

bool KeepBadFileCopy(const std::string& path) {
  return NmPlatform::CopyReplace(path, path + ".bad", NmPlatform::kMaxInputFileBytes) == 0;
}

}  // namespace NmDbg
