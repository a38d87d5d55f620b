#include "platform/SaveLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/PlatformFile.h"

namespace NmPlatform {

CSaveLock::CSaveLock(const std::string& key, int waitMs)
    : m_key(ToFsPath(key)), m_path(LockPath(m_key)) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (int foreign = 0;;) {
    // Never blocks on a FIFO, never follows a link.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat found;
    const bool regular = fd >= 0 && ::fstat(fd, &found) == 0 && S_ISREG(found.st_mode);
    if (!regular) {
      const int err = fd >= 0 ? EINVAL : errno;
      if (fd >= 0) ::close(fd);
      // A link, FIFO or device at the lock's name is no lock of ours: it goes, and a lock is made.
      struct stat st;
      if (++foreign < 4 && ::lstat(m_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) &&
          ::unlink(m_path.c_str()) == 0)
        continue;
      m_err = err;
      return;
    }
    bool locked = false;
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        locked = true;
        break;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) {
        m_err = errno;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        m_err = EWOULDBLOCK;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!locked) {
      ::close(fd);
      return;
    }
    // The holder before removed the name: the lock of a file nobody else can open is no lock.
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::lstat(m_path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      m_fd = fd;
      m_err = 0;
      return;
    }
    ::close(fd);
  }
}

CSaveLock::~CSaveLock() {
  if (m_fd < 0) return;
  // Removed while held, so that no one else holds a lock of the same name meanwhile.
  ::unlink(m_path.c_str());
  ::close(m_fd);
}

}  // namespace NmPlatform
