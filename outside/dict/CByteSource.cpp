#include "outside/dict/CByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace NmDict {

CFileByteSource::~CFileByteSource() {
  if (m_Fd >= 0)
    ::close(m_Fd);
}

bool CFileByteSource::Open(const std::string& path, std::string* err) {
  if (m_Fd >= 0) {
    ::close(m_Fd);
    m_Fd = -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (err) *err = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (err) *err = "not a regular file";
    ::close(fd);
    return false;
  }
  m_Fd = fd;
  m_Size = uint64_t(st.st_size);
  return true;
}

bool CFileByteSource::ReadAt(uint64_t offset, size_t n, void* out) {
  if (m_Fd < 0 || offset > m_Size || n > m_Size - offset)
    return false;
  char* p = static_cast<char*>(out);
  while (n > 0) {
    const ssize_t got = ::pread(m_Fd, p, n, off_t(offset));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    p += got;
    n -= size_t(got);
    offset += uint64_t(got);
  }
  return true;
}

CMemoryByteSource::CMemoryByteSource(const void* data, size_t size)
    : m_pData(static_cast<const uint8_t*>(data)), m_Size(size) {}

CMemoryByteSource::CMemoryByteSource(std::vector<uint8_t> bytes)
    : m_Owned(std::move(bytes)), m_pData(m_Owned.data()), m_Size(m_Owned.size()) {}

bool CMemoryByteSource::ReadAt(uint64_t offset, size_t n, void* out) {
  if (offset > m_Size || n > m_Size - offset)
    return false;
  if (n > 0)
    std::memcpy(out, m_pData + offset, n);
  return true;
}

}  // namespace NmDict
