/*
 * Answers questions about a folder through the Fs calls, turning their negative errno results into
 * positive errors or, for the name limit, a default.
 */
#include "platform/FolderChecks.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/FsSys.h"
#include "platform/PlatformAccess.h"
#include "platform/PlatformFile.h"

namespace NmPlatform {

long FolderNameMax(const std::string& folder) {
  const std::string dir = folder.empty() ? std::string(".") : ToFsPath(folder);
  const long n = FsPathConf(dir.c_str(), _PC_NAME_MAX);
  // A failed call gives a negative errno and a folder without a limit gives -1; both become 255.
  return n > 0 ? n : 255;
}

int FolderWriteError(const std::string& folder, bool* found) {
  const std::string dir = folder.empty() ? std::string(".") : ToFsPath(folder);
  struct stat st;
  // Flags of 0 follow a symbolic link, so a link to a folder passes the S_ISDIR test.
  const int look = FsStatAt(AT_FDCWD, dir.c_str(), &st, 0);
  if (found) *found = look == 0;
  if (look) return -look;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (const int err = AccessError(dir, kAccessWrite | kAccessSearch)) return err;
  struct statvfs vs;
  // When this query fails, the space check is skipped and the answer is 0.
  if (FsStatFs(dir.c_str(), &vs) == 0) {
    // Root may also write the blocks kept back for it.
    const bool root = ::geteuid() == 0;
    if ((root ? vs.f_bfree : vs.f_bavail) == 0 || (root ? vs.f_ffree : vs.f_favail) == 0) return ENOSPC;
  }
  return 0;
}

// Without AT_REMOVEDIR unlinkat refuses a folder; -ENOENT comes back as ENOENT.
int RemoveFileError(const std::string& path) { return -FsUnlinkAt(AT_FDCWD, ToFsPath(path).c_str(), 0); }

}  // namespace NmPlatform
