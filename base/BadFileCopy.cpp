#include "base/BadFileCopy.h"

#include "platform/PlatformFile.h"

namespace NmDbg {

bool KeepBadFileCopy(const std::string& path) { return NmPlatform::CopyFileReplace(path, path + ".bad"); }

}  // namespace NmDbg
