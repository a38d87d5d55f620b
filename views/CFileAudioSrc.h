// The source audio file as the audio library's splitter reads it.
#pragma once

#include "outside/Audio.h"
#include <cstdint>

#include "platform/PlatformReader.h"

namespace NiDll {
namespace NiAudioSplitter {

// The source audio file, read by the audio splitter.
class CFileAudioSrc : public ICmprAudioSource {
 public:
  ~CFileAudioSrc() override = default;
  // 0, or the error when the file cannot be opened for reading (EINVAL for a FIFO, device or
  // socket, EISDIR for a folder): only a regular file is read.
  int Open(const wchar_t* path);
  // That error of the last Open that failed; 0 after one that succeeded.
  int OpenError() const { return m_OpenErr; }
  void Close();
  bool IsOpen() const { return m_File.IsOpen(); }
  // What was read, no further than the size the file had at the open; 0 at the end and when a read
  // fails twice or the file ended early (its error: LastError()).
  unsigned Read(void* buffer, unsigned bytes) override;
  int Seek(int offset, int origin) override;
  int Tell() override;
  // The error of the last read that failed, 0 while none did since the open.
  int LastError() const { return m_iReadErr; }

 private:
  NmPlatform::CRegularFileReader m_File;
  int64_t m_iPos = 0;
  int m_OpenErr = 0;
  int m_iReadErr = 0;
};

}  // namespace NiAudioSplitter
}  // namespace NiDll
