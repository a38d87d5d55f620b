/*
 * Reads regular files through descriptors got from OpenRegularFile, either in parts by an object
 * that owns one descriptor or as one string. The Fs calls give failures as negative error numbers,
 * which are turned positive before they are returned. Sequential reads move on the descriptor's
 * own position, while ReadAt works from the offset it is given. Without a successful Open, reads
 * end in EBADF.
 */
#include "platform/PlatformReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/FsCall.h"
#include "platform/FsSys.h"
#include "platform/PlatformFile.h"

namespace NmPlatform {

CRegularFileReader::~CRegularFileReader() { Close(); }

int CRegularFileReader::Open(const std::string& path, int64_t maxBytes) {
  // Reopening drops the old descriptor first, so a failed open leaves the reader closed with size
  // 0.
  Close();
  struct stat st;
  const int fd = OpenRegularFile(path, &st);
  if (fd < 0) return -fd;
  if (maxBytes >= 0 && st.st_size > maxBytes) {
    FsClose(fd);
    return EFBIG;
  }
  m_fd = fd;
  m_size = static_cast<int64_t>(st.st_size);
  return 0;
}

int CRegularFileReader::ReadAt(int64_t at, void* to, size_t size) {
  if (m_fd < 0) return EBADF;
  if (at < 0) return EINVAL;
  char* p = static_cast<char*>(to);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = FsPread(m_fd, p + got, size - got, static_cast<off_t>(at + static_cast<int64_t>(got)));
    if (n < 0) return static_cast<int>(-n);
    // Without this an early end would keep the loop running forever, as got would no longer grow.
    if (n == 0) return EIO;
    got += static_cast<size_t>(n);
  }
  return 0;
}

int CRegularFileReader::ReadSome(void* to, size_t size, size_t* got) {
  *got = 0;
  if (m_fd < 0) return EBADF;
  if (size == 0) return 0;
  const ssize_t n = FsRead(m_fd, to, size);
  if (n < 0) return static_cast<int>(-n);
  *got = static_cast<size_t>(n);
  return 0;
}

int CRegularFileReader::Read(void* to, size_t size) {
  char* p = static_cast<char*>(to);
  size_t done = 0;
  while (done < size) {
    size_t n = 0;
    if (const int err = ReadSome(p + done, size - done, &n)) return err;
    if (n == 0) return EIO;
    done += n;
  }
  return 0;
}

int CRegularFileReader::Close() {
  if (m_fd < 0) return 0;
  const int r = FsClose(m_fd);
  // Forgotten even when the close fails: a second close could hit a number already given to
  // another file.
  m_fd = -1;
  m_size = 0;
  return r < 0 ? -r : 0;
}

int ReadUpTo(int fd, size_t size, std::string* bytes) {
  bytes->clear();
  try {
    bytes->resize(size);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  size_t got = 0;
  while (got < size) {
    const ssize_t n = FsRead(fd, &(*bytes)[got], size - got);
    if (n < 0) {
      bytes->clear();
      return static_cast<int>(-n);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // With size 10 and an end after 6 bytes, the string is cut to 6 and the result is still 0.
  bytes->resize(got);
  return 0;
}

int ReadFileHead(const std::string& path, size_t maxBytes, std::string* bytes) {
  bytes->clear();
  struct stat st;
  const int fd = OpenRegularFile(path, &st);
  if (fd < 0) return -fd;
  // A file that shrank since the open gives what there was.
  const int err = ReadUpTo(fd, static_cast<size_t>(std::min<int64_t>(st.st_size, static_cast<int64_t>(maxBytes))), bytes);
  FsClose(fd);
  return err;
}

}  // namespace NmPlatform
