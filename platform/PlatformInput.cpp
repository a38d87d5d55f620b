/*
 * Reads a regular file in pieces, keeping the position in the object and not in the descriptor.
 * Open fixes the size, and Read stops there even if the file has grown since. Seek only changes a
 * number, so a position past the end shows up as a later Read of 0 bytes.
 */
#include "platform/PlatformInput.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FsCall.h"
#include "platform/PlatformFile.h"

namespace NmPlatform {

CInputFile::~CInputFile() { Close(); }

int CInputFile::Open(const std::string& path, int64_t maxBytes) {
  Close();
  const int fd = FsOpen(ToFsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -fd;
  struct stat st;
  int err = -FsFstat(fd, &st);
  if (!err && S_ISDIR(st.st_mode)) err = EISDIR;
  else if (!err && !S_ISREG(st.st_mode)) err = EINVAL;
  else if (!err && maxBytes >= 0 && st.st_size > maxBytes) err = EFBIG;
  if (err) {
    FsClose(fd);
    return err;
  }
  m_fd = fd;
  m_size = static_cast<int64_t>(st.st_size);
  m_pos = 0;
  return 0;
}

void CInputFile::Close() {
  if (m_fd >= 0) FsClose(m_fd);
  m_fd = -1;
  m_size = 0;
  m_pos = 0;
}

int64_t CInputFile::Read(void* buf, size_t size) {
  if (m_fd < 0) return -EBADF;
  const int64_t left = m_size - m_pos;
  if (left <= 0 || size == 0) return 0;
  // With size 100 and position 90, a request for 64 bytes is cut to 10.
  if (static_cast<uint64_t>(left) < size) size = static_cast<size_t>(left);
  const ssize_t n = FsPread(m_fd, buf, size, static_cast<off_t>(m_pos));
  if (n < 0) return n;
  if (n == 0) return -EIO;  // shrank since the open
  m_pos += n;
  return n;
}

int64_t CInputFile::Seek(int64_t offset, EnFrom from) {
  if (m_fd < 0) return -EBADF;
  const int64_t base = from == kFromHere ? m_pos : (from == kFromEnd ? m_size : 0);
  const int64_t to = base + offset;
  // The old position stays on failure. From the end, offset -10 in a file of 100 gives 90.
  if (to < 0) return -EINVAL;
  m_pos = to;
  return m_pos;
}

}  // namespace NmPlatform
