/*
 * Asks the file system about a path after turning backslashes into slashes, and flips the file
 * layer's negative errors into positive numbers.
 */
#include "platform/PlatformAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FsCall.h"
#include "platform/PlatformFile.h"

namespace NmPlatform {

int PathKind(const std::string& path, bool* isDir) {
  struct stat st;
  const int r = FsStatAt(AT_FDCWD, ToFsPath(path).c_str(), &st, 0);
  if (r < 0) return -r;
  if (isDir) *isDir = S_ISDIR(st.st_mode);
  return 0;
}

int AccessError(const std::string& path, int what) {
  int mode = F_OK;
  if (what & kAccessRead) mode |= R_OK;
  if (what & kAccessWrite) mode |= W_OK;
  if (what & kAccessSearch) mode |= X_OK;
  // AT_EACCESS tests the effective ids; without it the real ones would count.
  return -FsAccessAt(AT_FDCWD, ToFsPath(path).c_str(), mode, AT_EACCESS);
}

}  // namespace NmPlatform
