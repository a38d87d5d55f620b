#include "views/CFileAudioSrc.h"

#include <cerrno>

#include "platform/PlatformText.h"

namespace NiDll {
namespace NiAudioSplitter {

int CFileAudioSrc::Open(const wchar_t* path) {
  Close();
  if (!path) return ENOENT;
  // No share modes here: another writer is not locked out. Never blocks: a FIFO or a device is
  // refused.
  return m_File.Open(NmPlatform::WideToUtf8(path));
}

void CFileAudioSrc::Close() {
  m_File.Close();
  m_iReadErr = 0;
}

unsigned CFileAudioSrc::Read(void* buffer, unsigned bytes) {
  if (!m_File.IsOpen() || !buffer) return 0;
  const int64_t n = m_File.Read(buffer, bytes);
  if (n < 0) {
    m_iReadErr = static_cast<int>(-n);
    return 0;
  }
  return static_cast<unsigned>(n);
}

int CFileAudioSrc::Seek(int offset, int origin) {
  if (!m_File.IsOpen()) return -1;
  const NmPlatform::CInputFile::EnFrom from = origin == 1 ? NmPlatform::CInputFile::kFromHere
                                              : origin == 2 ? NmPlatform::CInputFile::kFromEnd
                                                            : NmPlatform::CInputFile::kFromStart;
  return m_File.Seek(offset, from) < 0 ? -1 : 0;
}

int CFileAudioSrc::Tell() { return m_File.IsOpen() ? static_cast<int>(m_File.Position()) : -1; }

}  // namespace NiAudioSplitter
}  // namespace NiDll
