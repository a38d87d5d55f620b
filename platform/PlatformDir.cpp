#include "platform/PlatformDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/FsCall.h"
#include "platform/PlatformFile.h"

namespace NmPlatform {

namespace {

// One record of getdents64.
struct SDirent64 {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

}  // namespace

int ListFolderNames(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  const int fd = FsOpen(ToFsPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -fd;
  // Aligned for the records' 64-bit fields.
  alignas(8) char buf[32 * 1024];
  int err = 0;
  for (;;) {
    const ssize_t n = FsReadDir(fd, buf, sizeof buf);
    if (n < 0) err = static_cast<int>(-n);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const SDirent64* d = reinterpret_cast<const SDirent64*>(buf + at);
      if (d->reclen == 0) break;
      at += d->reclen;
      const char* name = buf + (at - d->reclen) + offsetof(SDirent64, name);
      if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) names->emplace_back(name);
    }
  }
  FsClose(fd);
  if (err) names->clear();
  return err;
}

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

int RemoveEntry(const std::string& path) {
  const std::string p = ToFsPath(path);
  const int err = -FsUnlinkAt(AT_FDCWD, p.c_str(), 0);
  if (err != EISDIR && err != EPERM) return err;
  // unlink of a folder gives EPERM on Linux.
  struct stat st;
  if (FsStatAt(AT_FDCWD, p.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  return err;
}

int StampOf(const std::string& path, SFileStamp* out) {
  struct stat st;
  if (const int err = FsStatAt(AT_FDCWD, ToFsPath(path).c_str(), &st, 0)) return -err;
  out->size = static_cast<int64_t>(st.st_size);
  out->modSec = static_cast<int64_t>(st.st_mtim.tv_sec);
  out->modNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
  out->device = static_cast<uint64_t>(st.st_dev);
  out->inode = static_cast<uint64_t>(st.st_ino);
  return 0;
}

}  // namespace NmPlatform
