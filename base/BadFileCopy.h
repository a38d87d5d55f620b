// A file that cannot be used is kept as "<name>.bad" before its owner overwrites it with
// defaults.
#pragma once

#include <string>

namespace NmDbg {

// Copies the bytes of path to path + ".bad" through a replacing save (an older copy gives way);
// false when the file cannot be read or the copy not written.
bool KeepBadFileCopy(const std::string& path);

}  // namespace NmDbg
