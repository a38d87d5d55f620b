/*
 * Two byte sources with the same rule: a read gives all n bytes or fails, and a range outside the
 * size known at opening is refused before any byte is touched.
 */
#include "outside/dict/CByteSource.h"

#include <cerrno>
#include <cstring>

namespace NmDict {

bool CFileByteSource::Open(const std::string& path, std::string* err) {
  m_Size = 0;
  if (const int e = m_File.Open(path)) {
    if (err) *err = e == EISDIR || e == EINVAL ? "not a regular file" : std::strerror(e);
    return false;
  }
  m_Size = uint64_t(m_File.Size());
  return true;
}

bool CFileByteSource::ReadAt(uint64_t offset, size_t n, void* out) {
  // Compares by subtraction, as offset + n could wrap: with size 10, offset 8 and n 3, 3 > 2 is
  // refused.
  if (!m_File.IsOpen() || offset > m_Size || n > m_Size - offset)
    return false;
  return n == 0 || m_File.ReadAt(int64_t(offset), out, n) == 0;
}

// The bytes are borrowed: the caller keeps them alive.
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
