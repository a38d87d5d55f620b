/*
 * Measures a path's last part and the longest name its folder takes, both in bytes.
 */
#include "export/OutputName.h"

#include "platform/PlatformFile.h"
#include "platform/FolderChecks.h"

namespace NmExptMp3 {

long FolderNameMax(const std::string& path) { return NmPlatform::FolderNameMax(NmPlatform::FolderOf(path)); }

// "/music/ab.mp3" gives 13 - 6 - 1 = 6.
size_t FileNameBytes(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path.size() : path.size() - slash - 1;
}

}  // namespace NmExptMp3
