#include "views/CFileAudioSrc.h"

#include <cerrno>

#include "platform/PlatformRead.h"
#include "platform/PlatformText.h"

namespace NiDll {
namespace NiAudioSplitter {

int CFileAudioSrc::Open(const wchar_t* path) {
  Close();
  // No share modes here: another writer is not locked out. Never blocks: a FIFO or a device is
  // refused.
  m_OpenErr = path ? m_File.Open(NmPlatform::WideToUtf8(path)) : ENOENT;
  return m_OpenErr;
}

void CFileAudioSrc::Close() {
  m_File.Close();
  m_iPos = 0;
  m_iReadErr = 0;
}

unsigned CFileAudioSrc::Read(void* buffer, unsigned bytes) {
  if (!m_File.IsOpen() || !buffer) return 0;
  const int64_t left = m_File.Size() - m_iPos;
  if (left <= 0) return 0;
  const unsigned n = left < static_cast<int64_t>(bytes) ? static_cast<unsigned>(left) : bytes;
  int err = m_File.ReadAt(m_iPos, buffer, n);
  // A read that failed is tried once more, as the open is.
  if (err && NmPlatform::IsReadFault(err)) err = m_File.ReadAt(m_iPos, buffer, n);
  if (err) {
    m_iReadErr = err;
    return 0;
  }
  m_iPos += n;
  return n;
}

int CFileAudioSrc::Seek(int offset, int origin) {
  if (!m_File.IsOpen()) return -1;
  const int64_t base = origin == 1 ? m_iPos : (origin == 2 ? m_File.Size() : 0);
  if (base + offset < 0) return -1;
  m_iPos = base + offset;
  return 0;
}

int CFileAudioSrc::Tell() { return m_File.IsOpen() ? static_cast<int>(m_iPos) : -1; }

}  // namespace NiAudioSplitter
}  // namespace NiDll
