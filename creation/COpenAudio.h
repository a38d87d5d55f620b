// Opens a media file with the converter library's audio provider and checks that one of its
// audio streams can be decoded. The provider is made on first use and kept for later files.
#pragma once

#include <QString>
#include <memory>

namespace NiDll {
namespace NiFFmpeg {
class IAudioProvider;
}
}  // namespace NiDll

namespace NmCwCreate {
namespace NsBase {

class COpenAudio {
 public:
  COpenAudio();
  virtual ~COpenAudio();
  COpenAudio(const COpenAudio&) = delete;
  COpenAudio& operator=(const COpenAudio&) = delete;

  // 0 when the file is open with a decodable audio stream; -1 with the reason in errText.
  int aOpenAudioFile(const QString& path, QString* errText);
  // Null until the first open that could make one.
  NiDll::NiFFmpeg::IAudioProvider* Provider() const { return m_pIAudioProvider.get(); }

 private:
  std::unique_ptr<NiDll::NiFFmpeg::IAudioProvider> m_pIAudioProvider;
};

}  // namespace NsBase
}  // namespace NmCwCreate
