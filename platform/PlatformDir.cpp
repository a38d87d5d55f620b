/*
 * Creates folders so that one already standing there counts as success. MakeFolders tries the
 * whole path first and climbs to the parent only on ENOENT, then tries again on the way back.
 */
#include "platform/PlatformDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FsCall.h"
#include "platform/PlatformFile.h"

namespace NmPlatform {

int MakeFolder(const std::string& path) {
  std::string p = ToFsPath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return ENOENT;
  const int made = -FsMkdirAt(AT_FDCWD, p.c_str(), 0755);
  if (made != EEXIST) return made;
  struct stat st;
  // The name is taken yet leads nowhere, as with a dangling link: still EEXIST.
  if (const int err = FsStatAt(AT_FDCWD, p.c_str(), &st, 0)) return err == -ENOENT ? EEXIST : -err;
  return S_ISDIR(st.st_mode) ? 0 : EEXIST;
}

int MakeFolders(const std::string& path) {
  std::string p = ToFsPath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const int err = MakeFolder(p);
  if (err != ENOENT) return err == EEXIST ? ENOTDIR : err;
  const size_t slash = p.find_last_of('/');
  // A bare relative name or a child of the root has no parent left to make, which ends the
  // recursion.
  if (slash == std::string::npos || slash == 0) return err;
  if (const int up = MakeFolders(p.substr(0, slash))) return up;
  const int again = MakeFolder(p);
  return again == EEXIST ? ENOTDIR : again;
}

int FileIdOf(const std::string& path, SEntryId* out) { return IdentityOf(path, true, out); }

}  // namespace NmPlatform
