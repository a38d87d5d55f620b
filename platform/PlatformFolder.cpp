/*
 * Works on the entries of one folder through a descriptor held open, so that calls keep meaning
 * that folder even when its path is renamed meanwhile. The wrapped system calls hand back minus
 * the error number, which the methods turn positive. A locked file is made or taken in such a
 * folder and owns its own descriptor; the lock belongs to that descriptor and ends when it is
 * closed. As a holder may remove the file while others reach for it, getting the lock is followed
 * by a check that the file still has its name.
 */
#include "platform/PlatformFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/FsCall.h"
#include "platform/FsSys.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"

namespace NmPlatform {

CFolderAt::CFolderAt(const std::string& path) : m_path(ToFsPath(path)) {
  const int fd = FsOpenAt(AT_FDCWD, m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    m_err = -fd;
  else
    m_fd = fd;
}

CFolderAt::~CFolderAt() {
  if (m_fd >= 0) FsClose(m_fd);
}

EnEntry CFolderAt::Entry(const std::string& name, int* err) const {
  if (err) *err = 0;
  struct stat st;
  // A link is seen as itself here, so it ends up as kEntryOther whatever it points to.
  const int r = FsStatAt(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (r == -ENOENT) return kEntryNone;
  if (r < 0) {
    if (err) *err = -r;
    return kEntryUnknown;
  }
  if (S_ISREG(st.st_mode)) return kEntryFile;
  return S_ISDIR(st.st_mode) ? kEntryFolder : kEntryOther;
}

int CFolderAt::Remove(const std::string& name) const {
  // Without AT_REMOVEDIR the call refuses a folder. A name already gone gives 0, so a removal can
  // be repeated.
  const int r = FsUnlinkAt(m_fd, name.c_str(), 0);
  return r == -ENOENT ? 0 : -r;
}

int CFolderAt::Rename(const std::string& from, const std::string& to) const {
  // Both names are in one folder, so the swap is a single step: to shows either the old file or
  // the new one. It needs Sync afterwards to outlast a crash.
  return -FsRenameAt(m_fd, from.c_str(), m_fd, to.c_str());
}

int CFolderAt::Sync() const { return m_fd < 0 ? EBADF : -FsSync(m_fd); }

int CFolderAt::SyncFile(const std::string& name) const {
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open. O_NOFOLLOW makes a link fail
  // with ELOOP, reported as EINVAL like other things that are no regular file.
  const int fd = FsOpenAt(m_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fd == -ELOOP ? EINVAL : -fd;
  struct stat st;
  int err = -FsFstat(fd, &st);
  if (!err && !S_ISREG(st.st_mode)) err = EINVAL;
  if (!err) err = -FsSync(fd);
  FsClose(fd);
  return err;
}

bool CFolderAt::SameEntry(const std::string& a, const std::string& b) const {
  struct stat sa, sb;
  if (FsStatAt(m_fd, a.c_str(), &sa, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (FsStatAt(m_fd, b.c_str(), &sb, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // Inode numbers repeat across file systems, so the device must match too.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int CFolderAt::RemoveIdleLock(const std::string& name) const {
  const int fd = FsOpenAt(m_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd == -ENOENT) return 0;
  if (fd < 0) return fd == -ELOOP ? EINVAL : -fd;
  struct stat st, named;
  int err = -FsFstat(fd, &st);
  if (!err && !S_ISREG(st.st_mode)) err = EINVAL;
  if (!err && st.st_size != 0) err = ENOTEMPTY;
  if (!err) {
    const int r = FsLock(fd, LOCK_EX | LOCK_NB);
    if (r == -EWOULDBLOCK) err = EBUSY;
    else err = -r;
  }
  // Still the file that stands at the name: removed while held, as a holder removes it.
  if (!err && FsStatAt(m_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
      named.st_ino == st.st_ino)
    err = Remove(name);
  // Closed last, so the lock covers the removal. If the name has gone or now means another file,
  // nothing is removed and the result is still 0.
  FsClose(fd);
  return err;
}

std::vector<std::string> CFolderAt::List(int* err) const {
  std::vector<std::string> names;
  // Opening "." anew gives the listing a read position of its own, so each call starts at the
  // first entry.
  const int r = ListFolderAt(m_fd, ".", &names);
  if (err) *err = r;
  std::sort(names.begin(), names.end());
  return names;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (FsStatAt(AT_FDCWD, ToFsPath(a).c_str(), &sa, 0) != 0) return false;
  if (FsStatAt(AT_FDCWD, ToFsPath(b).c_str(), &sb, 0) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

CLockedFile::~CLockedFile() { Close(); }

int CLockedFile::Create(const CFolderAt& dir, const std::string& name) {
  Close();
  const int fd =
      FsOpenAt(dir.Fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return -fd;
  struct stat st;
  int err = -FsLock(fd, LOCK_EX);
  if (!err) err = -FsFstat(fd, &st);
  // A Recover of another process may have taken it between the two calls.
  if (!err && st.st_nlink == 0) err = EAGAIN;
  if (err) {
    FsClose(fd);
    return err;
  }
  // Stored only once every check has passed; a failed Create leaves the object closed.
  m_fd = fd;
  m_size = 0;
  return 0;
}

CLockedFile::EnTake CLockedFile::Take(const CFolderAt& dir, const std::string& name, int64_t maxBytes,
                                      std::string* bytes, int* err) {
  Close();
  bytes->clear();
  *err = 0;
  struct stat st;
  // Looked at before the open, so that a device or FIFO found here is not opened at all. The type
  // is checked again on the descriptor, since the name can change hands in between.
  const int s = FsStatAt(dir.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (s == -ENOENT) return kGone;
  if (s < 0) {
    *err = -s;
    return kFailed;
  }
  if (S_ISDIR(st.st_mode)) return kGone;
  if (!S_ISREG(st.st_mode)) return kNotRegular;
  const int fd = FsOpenAt(dir.Fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd == -ENOENT) return kGone;
  if (fd == -ELOOP) return kNotRegular;
  if (fd < 0) {
    *err = -fd;
    return kFailed;
  }
  // Stored early, so that Close cleans up on each failure below.
  m_fd = fd;
  const int locked = FsLock(fd, LOCK_EX | LOCK_NB);
  if (locked == -EWOULDBLOCK) {
    Close();
    return kBusy;
  }
  if (locked < 0 || (*err = -FsFstat(fd, &st)) != 0) {
    if (locked < 0) *err = -locked;
    Close();
    return kFailed;
  }
  // A record already finished has no name left.
  if (st.st_nlink == 0) {
    Close();
    return kGone;
  }
  if (!S_ISREG(st.st_mode)) {
    Close();
    return kNotRegular;
  }
  if (st.st_nlink != 1) {
    Close();
    return kShared;
  }
  if (st.st_size > maxBytes) {
    Close();
    return kTooLarge;
  }
  *err = ReadUpTo(fd, static_cast<size_t>(st.st_size), bytes);
  // Shorter than it was: not the file that was measured.
  if (!*err && bytes->size() < static_cast<size_t>(st.st_size)) *err = EIO;
  if (*err) {
    bytes->clear();
    Close();
    return kFailed;
  }
  m_size = st.st_size;
  return kTaken;
}

int CLockedFile::Append(const std::string& text) {
  if (m_fd < 0) return EBADF;
  size_t done = 0;
  while (done < text.size()) {
    // A write may take only part: of 100 bytes the first may take 60, and the next starts at 60
    // with 40 left. m_size counts what was written even when a later write fails. A write of 0
    // bytes ends the loop as ENOSPC instead of spinning.
    const ssize_t n = FsWrite(m_fd, text.data() + done, text.size() - done);
    if (n == -EINTR) continue;
    if (n <= 0) return n < 0 ? static_cast<int>(-n) : ENOSPC;
    done += static_cast<size_t>(n);
    m_size += n;
  }
  return -FsSync(m_fd);
}

void CLockedFile::Close() {
  if (m_fd >= 0) FsClose(m_fd);
  m_fd = -1;
  m_size = 0;
}

}  // namespace NmPlatform
