// Opens a media file with the converter library's audio provider and checks that one of its
// audio streams can be decoded. The provider is made on first use and kept for later files. The
// check of the pick and the open run on a job thread named "audio-open" (a slow medium must not
// hold the window); the caller waits with the event loop running.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace NiDll {
namespace NiFFmpeg {
class IAudioProvider;
}
}  // namespace NiDll

namespace NmUtils {
namespace NmThread {
class CGuiJob;
}
}  // namespace NmUtils

namespace NmCwCreate {
namespace NsBase {

// What the job found: the refusal of the pick (empty when it may be read), else the provider's
// code of the open and, on 0, its audio streams and the decodable ones.
struct SAudioOpen {
  QString refusal;
  int code = -1;
  int streams = 0;
  int decodable = 0;
};

// Checks the pick and opens it with the provider; closes it again when close is set. Runs on
// any thread: the provider guards its own state.
SAudioOpen ProbeAudioFile(NiDll::NiFFmpeg::IAudioProvider* provider, const QString& path, bool close);

// ProbeAudioFile on a job of job, waited for with the event loop running; the job keeps the
// provider alive until it ends. false when the wait ended without the answer (the job's owner
// went away or started another job): the caller then touches nothing of its owner.
bool AwaitAudioProbe(NmUtils::NmThread::CGuiJob& job, std::shared_ptr<NiDll::NiFFmpeg::IAudioProvider> provider,
                     const QString& path, bool close, SAudioOpen* answer);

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
  std::shared_ptr<NiDll::NiFFmpeg::IAudioProvider> m_pIAudioProvider;
  QObject m_Anchor;  // the thread the job's answer comes back to
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

}  // namespace NsBase
}  // namespace NmCwCreate
