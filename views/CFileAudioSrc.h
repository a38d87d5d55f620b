// The source audio file as the audio library's splitter reads it.
#pragma once

#include <cstdio>

#include "outside/Audio.h"

namespace NiDll {
namespace NiAudioSplitter {

// The source audio file, read by the audio splitter.
class CFileAudioSrc : public ICmprAudioSource {
 public:
  ~CFileAudioSrc() override = default;
  // 0, or -1 with errno when the file cannot be opened for reading (EINVAL for a FIFO, device
  // or socket, EISDIR for a folder): only a regular file is read.
  int Open(const wchar_t* path);
  // That error of the last Open that failed; 0 after one that succeeded.
  int OpenError() const { return m_OpenErr; }
  void Close();
  bool IsOpen() const { return m_pFile != nullptr; }
  unsigned Read(void* buffer, unsigned bytes) override;
  int Seek(int offset, int origin) override;
  int Tell() override;

 private:
  FILE* m_pFile = nullptr;
  int m_OpenErr = 0;
};

}  // namespace NiAudioSplitter
}  // namespace NiDll
