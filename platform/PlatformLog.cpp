/*
 * Appends a log through a stdio stream with a large buffer, and reads a small level file whole.
 * Open tries to continue the file at the path and otherwise puts a new one in its place. Write
 * fills the buffer, which reaches the system when it is full or on Flush or Close. Nothing here
 * locks the stream, so calls on one object must not overlap.
 */
#include "platform/PlatformLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/PlatformClock.h"
#include "platform/PlatformFile.h"

namespace NmPlatform {

namespace {

const size_t kStreamBufferSize = 64 * 1024;

int ReadFull(int fd, char* to, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, to + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // shrank while read
    got += static_cast<size_t>(n);
  }
  return 0;
}

// A descriptor that continues the file at path, or -1 when the file is not to be continued.
int ContinueFile(const std::string& path, int64_t maxAgeSec) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return -1;
  // O_NONBLOCK guards against a FIFO put there since the lstat; it is switched off again before
  // the descriptor is returned.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat now;
  // The name may have changed hands between lstat and open; equal inode and device show that this
  // is the file checked above.
  if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_nlink == 1 && now.st_ino == st.st_ino &&
      now.st_dev == st.st_dev) {
    // With a limit of 3600, a file changed 4000 seconds ago is emptied, and one dated 100 seconds
    // ahead has age -100 and is continued. If emptying fails, the caller gets -1 and makes a new
    // file.
    const int64_t age = NowSeconds() - static_cast<int64_t>(now.st_mtime);
    // Older than the age limit: started afresh; a future time counts as recent.
    if (age <= maxAgeSec || ::ftruncate(fd, 0) == 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
  }
  ::close(fd);
  return -1;
}

// A new file at path; what is not a folder and stands there is removed first. fd or -errno.
int FreshFile(const std::string& path) {
  // Another process may recreate the name after each unlink, so the attempts are bounded.
  for (int tries = 0; tries < 8; ++tries) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -errno;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -EISDIR;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -errno;
  }
  return -EEXIST;
}

}  // namespace

CLogFile::~CLogFile() {
  // Closing still writes from the buffer, so it is freed only afterwards.
  Close();
  delete[] m_buffer;
}

int CLogFile::Open(const std::string& path, int64_t maxAgeSec) {
  Close();
  if (path.empty()) return ENOENT;
  const std::string p = ToFsPath(path);
  int fd = ContinueFile(p, maxAgeSec);
  if (fd < 0) fd = FreshFile(p);
  if (fd < 0) return -fd;
  // On success the stream owns the descriptor and fclose closes it; on failure it must be closed
  // by hand.
  m_file = ::fdopen(fd, "ab");
  if (!m_file) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  // Kept across reopens. If the allocation fails, the stream goes on with its default buffer.
  if (!m_buffer) m_buffer = new (std::nothrow) char[kStreamBufferSize];
  if (m_buffer) std::setvbuf(m_file, m_buffer, _IOFBF, kStreamBufferSize);
  return 0;
}

int CLogFile::Write(const char* data, size_t size) {
  if (!m_file || !data || !size) return 0;
  errno = 0;
  if (::fwrite_unlocked(data, 1, size, m_file) == size) return 0;
  return errno ? errno : EIO;
}

int CLogFile::Flush(bool toDisk) {
  if (!m_file) return 0;
  if (std::fflush(m_file) != 0) return errno ? errno : EIO;
  // Only what fflush has handed to the system can be synced, hence the order.
  if (toDisk && ::fdatasync(::fileno(m_file)) != 0) return errno;
  return 0;
}

int CLogFile::Close() {
  if (!m_file) return 0;
  const int err = std::fclose(m_file) == 0 ? 0 : (errno ? errno : EIO);
  // The stream is gone even when fclose fails, so the pointer is cleared either way.
  m_file = nullptr;
  return err;
}

int ReadLogLevelFile(const std::string& path, int64_t maxBytes, std::string* bytes) {
  bytes->clear();
  const int fd = ::open(ToFsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int err = 0;
  if (::fstat(fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  else if (!S_ISREG(st.st_mode))
    err = EINVAL;
  else if (st.st_size > maxBytes)
    err = EFBIG;
  if (!err) {
    // Caught here so that the descriptor is still closed below.
    try {
      bytes->resize(static_cast<size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
      err = ENOMEM;
    }
  }
  if (!err) err = ReadFull(fd, &(*bytes)[0], bytes->size());
  ::close(fd);
  if (err) bytes->clear();
  return err;
}

}  // namespace NmPlatform
