// Inside the file layer only: the calls of FsCall.h in the shape of the system calls they wrap
// (-1 and errno set at once), so that each one passes the fault seam, and the helpers that the
// layer's own files share.
#pragma once

#ifndef TELLIMOR_FILE_LAYER_INSIDE
#error "platform/FsSys.h is private to the file layer: use its public headers"
#endif

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/FsCall.h"

namespace NmPlatform {
namespace sys {

inline int Ret(int r) {
  if (r >= 0) return r;
  errno = -r;
  return -1;
}
inline ssize_t RetN(ssize_t r) {
  if (r >= 0) return r;
  errno = static_cast<int>(-r);
  return -1;
}

inline int open(const char* p, int flags, unsigned mode = 0) { return Ret(FsOpenAt(AT_FDCWD, p, flags, mode)); }
inline int openat(int d, const char* p, int flags, unsigned mode = 0) { return Ret(FsOpenAt(d, p, flags, mode)); }
inline ssize_t read(int fd, void* b, size_t n) { return RetN(FsRead(fd, b, n)); }
inline ssize_t write(int fd, const void* b, size_t n) { return RetN(FsWrite(fd, b, n)); }
inline int fsync(int fd) { return Ret(FsSync(fd)); }
inline int close(int fd) { return Ret(FsClose(fd)); }
inline int rename(const char* a, const char* b) { return Ret(FsRenameAt(AT_FDCWD, a, AT_FDCWD, b)); }
inline int renameat(int da, const char* a, int db, const char* b) { return Ret(FsRenameAt(da, a, db, b)); }
inline int renameNoReplaceAt(int da, const char* a, int db, const char* b) {
  return Ret(FsRenameNoReplaceAt(da, a, db, b));
}
inline int unlink(const char* p) { return Ret(FsUnlinkAt(AT_FDCWD, p, 0)); }
inline int unlinkat(int d, const char* p, int flags) { return Ret(FsUnlinkAt(d, p, flags)); }
inline int link(const char* a, const char* b) { return Ret(FsLinkAt(AT_FDCWD, a, AT_FDCWD, b)); }
inline int linkat(int da, const char* a, int db, const char* b) { return Ret(FsLinkAt(da, a, db, b)); }
inline int fchmod(int fd, unsigned m) { return Ret(FsChmod(fd, m)); }
inline int fchmodat(int d, const char* p, unsigned m, int flags) { return Ret(FsChmodAt(d, p, m, flags)); }
inline int mkdir(const char* p, unsigned m) { return Ret(FsMkdirAt(AT_FDCWD, p, m)); }
inline int stat(const char* p, struct ::stat* st) { return Ret(FsStatAt(AT_FDCWD, p, st, 0)); }
inline int lstat(const char* p, struct ::stat* st) { return Ret(FsStatAt(AT_FDCWD, p, st, AT_SYMLINK_NOFOLLOW)); }
inline int fstatat(int d, const char* p, struct ::stat* st, int flags) { return Ret(FsStatAt(d, p, st, flags)); }
inline int fstat(int fd, struct ::stat* st) { return Ret(FsFstat(fd, st)); }
inline int faccessat(int d, const char* p, int m, int flags) { return Ret(FsAccessAt(d, p, m, flags)); }
inline int ftruncate(int fd, off_t n) { return Ret(FsTruncate(fd, n)); }
inline int flock(int fd, int op) { return Ret(FsLock(fd, op)); }

}  // namespace sys

// At most size bytes from fd where it stands, read up to the end of the file: 0 with what there
// was (fewer bytes when the file ends sooner), or the error of a read (ENOMEM when size bytes
// cannot be held), bytes left empty then. Each whole-file read of the layer goes through here.
int ReadUpTo(int fd, size_t size, std::string* bytes);

// ListFolder for folder found from the folder open at dir (AT_FDCWD: the current one).
int ListFolderAt(int dir, const std::string& folder, std::vector<std::string>* names);

}  // namespace NmPlatform
