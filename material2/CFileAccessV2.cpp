#include "material2/CFileAccessV2.h"

#include <cerrno>

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NmPellory {

namespace {

EnFileAccessV2 Probe(const std::string& fsPath, struct stat* st) {
  if (::stat(fsPath.c_str(), st) != 0)
    return (errno == ENOENT || errno == ENOTDIR) ? kFileAccess_Missing : kFileAccess_Error;
  const bool r = ::faccessat(AT_FDCWD, fsPath.c_str(), R_OK, AT_EACCESS) == 0;
  const bool w = ::faccessat(AT_FDCWD, fsPath.c_str(), W_OK, AT_EACCESS) == 0;
  if (r && w) return kFileAccess_ReadWrite;
  if (r) return kFileAccess_ReadOnly;
  if (w) return kFileAccess_WriteOnly;
  return kFileAccess_None;
}

}  // namespace

EnFileAccessV2 QueryFileAccess(const std::string& path) {
  struct stat st;
  return Probe(NmPlatform::ToFsPath(path), &st);
}

EnFileAccessV2 QueryFileAccess(const wchar_t* path) {
  return QueryFileAccess(NmPlatform::WideToUtf8(path ? path : L""));
}

EnFileAccessV2 RepairFileAccess(const std::string& path) {
  const std::string fsPath = NmPlatform::ToFsPath(path);
  struct stat st;
  const EnFileAccessV2 found = Probe(fsPath, &st);
  if (found < kFileAccess_ReadWrite || found > kFileAccess_None) return found;
  // A link is replaced by the save, never written through or changed: the file it leads to counts
  // for reading, the folder for writing.
  struct stat own;
  if (::lstat(fsPath.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
    const bool r = found == kFileAccess_ReadWrite || found == kFileAccess_ReadOnly;
    const bool w = NmPlatform::CanAccess(NmPlatform::FolderOf(fsPath), 2);
    if (r) return w ? kFileAccess_ReadWrite : kFileAccess_ReadOnly;
    return w ? kFileAccess_WriteOnly : kFileAccess_None;
  }
  if (found == kFileAccess_ReadWrite) return found;
  if (st.st_uid != ::geteuid() || !S_ISREG(st.st_mode)) return found;
  mode_t mode = st.st_mode & 07777;
  if (found != kFileAccess_ReadOnly) mode |= S_IRUSR;
  if (found != kFileAccess_WriteOnly) mode |= S_IWUSR;
  // Not through a link put there since the lstat.
  if (::fchmodat(AT_FDCWD, fsPath.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) return found;
  return Probe(fsPath, &st) == kFileAccess_ReadWrite ? kFileAccess_ReadWrite : found;
}

EnFileAccessV2 RepairFileAccess(const wchar_t* path) {
  return RepairFileAccess(NmPlatform::WideToUtf8(path ? path : L""));
}

}  // namespace NmPellory
