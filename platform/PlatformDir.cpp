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
  if (const int err = FsStatAt(AT_FDCWD, p.c_str(), &st, 0)) return err == -ENOENT ? EEXIST : -err;
  return S_ISDIR(st.st_mode) ? 0 : EEXIST;
}

int MakeFolders(const std::string& path) {
  std::string p = ToFsPath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const int err = MakeFolder(p);
  if (err != ENOENT) return err == EEXIST ? ENOTDIR : err;
  const size_t slash = p.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return err;
  if (const int up = MakeFolders(p.substr(0, slash))) return up;
  const int again = MakeFolder(p);
  return again == EEXIST ? ENOTDIR : again;
}

int FileIdOf(const std::string& path, SEntryId* out) {
  *out = SEntryId();
  struct stat st;
  const int r = FsStatAt(AT_FDCWD, ToFsPath(path).c_str(), &st, 0);
  if (r == -ENOENT || r == -ENOTDIR) return 0;
  if (r < 0) return -r;
  out->there = true;
  out->dev = static_cast<uint64_t>(st.st_dev);
  out->ino = static_cast<uint64_t>(st.st_ino);
  out->size = static_cast<int64_t>(st.st_size);
  out->mode = static_cast<unsigned>(st.st_mode);
  out->times[0] = st.st_mtim.tv_sec;
  out->times[1] = st.st_mtim.tv_nsec;
  out->times[2] = st.st_ctim.tv_sec;
  out->times[3] = st.st_ctim.tv_nsec;
  return 0;
}

}  // namespace NmPlatform
