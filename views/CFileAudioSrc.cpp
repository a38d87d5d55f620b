#include "views/CFileAudioSrc.h"

#include <unistd.h>

#include <cerrno>

#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NiDll {
namespace NiAudioSplitter {

int CFileAudioSrc::Open(const wchar_t* path) {
  Close();
  m_OpenErr = 0;
  if (!path) {
    errno = m_OpenErr = ENOENT;
    return -1;
  }
  // No share modes here: another writer is not locked out. Never blocks: a FIFO or a device is
  // refused.
  const int fd = NmPlatform::OpenRegularFile(NmPlatform::WideToUtf8(path));
  if (fd < 0) {
    m_OpenErr = errno;
    return -1;
  }
  m_pFile = ::fdopen(fd, "rb");
  if (!m_pFile) {
    const int err = errno;
    ::close(fd);
    errno = m_OpenErr = err;
    return -1;
  }
  return 0;
}

void CFileAudioSrc::Close() {
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
}

unsigned CFileAudioSrc::Read(void* buffer, unsigned bytes) {
  if (!m_pFile || !buffer) return 0;
  return static_cast<unsigned>(std::fread(buffer, 1, bytes, m_pFile));
}

int CFileAudioSrc::Seek(int offset, int origin) {
  if (!m_pFile) return -1;
  const int whence = origin == 1 ? SEEK_CUR : (origin == 2 ? SEEK_END : SEEK_SET);
  return std::fseek(m_pFile, offset, whence);
}

int CFileAudioSrc::Tell() { return m_pFile ? static_cast<int>(std::ftell(m_pFile)) : -1; }

}  // namespace NiAudioSplitter
}  // namespace NiDll
