#include "views/CFileAudioSrc.h"

#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NiDll {
namespace NiAudioSplitter {

int CFileAudioSrc::Open(const wchar_t* path) {
  Close();
  // No share modes here: another writer is not locked out.
  m_pFile = path ? NmPlatform::FileOpen(NmPlatform::WideToUtf8(path), "rb") : nullptr;
  return m_pFile ? 0 : -1;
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
