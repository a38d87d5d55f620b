// Media inputs: every file is opened with the converter library's audio provider and refused,
// on the input's own red error line, when it cannot be opened or has no decodable audio track.
// The opens run on a job thread ("audio-open"); the input waits with the event loop running.
#pragma once

#include <memory>

#include "creation/TInputRaw.h"

namespace NiDll {
namespace NiFFmpeg {
class IAudioProvider;
}
}  // namespace NiDll

namespace UIBase {
class TDispSingleErrorWidget;
}

namespace NmUtils {
namespace NmThread {
class CGuiJob;
}
}  // namespace NmUtils

namespace NmCwCreate {
namespace NsBase {
class COpenAudio;
}
}  // namespace NmCwCreate

namespace NmCwCreate {
namespace NsInputRaw {

// The dialog filters of the media inputs.
QStringList MediaFilters();

class TInputAudioSngl : public TInputRawSngl {
  Q_OBJECT

 public:
  explicit TInputAudioSngl(QWidget* parent = nullptr);
  ~TInputAudioSngl() override;

  void oBrowseFile() override;
  int oInputOneFile(QString path) override;
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return m_pErrLine; }

 private:
  int uInputOneFile(const QString& path);

  UIBase::TDispSingleErrorWidget* m_pErrLine = nullptr;
  std::shared_ptr<NiDll::NiFFmpeg::IAudioProvider> m_pProvider;
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

// The film input: a file of two or more audio streams asks, in the track dialog, which stream
// carries the target language.
class TInputAudioSnglChooseAudioTrack : public TInputRawSngl {
  Q_OBJECT

 public:
  explicit TInputAudioSnglChooseAudioTrack(QWidget* parent = nullptr);
  ~TInputAudioSnglChooseAudioTrack() override;

  void oBrowseFile() override;
  int oInputOneFile(QString path) override;
  // The audio track of the accepted file that the courseware is made from.
  int jGetAudioTrackIdx() const { return m_nAudioTrackIdx; }
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return m_pErrLine; }

 private:
  int uInputOneFile(const QString& path);

  UIBase::TDispSingleErrorWidget* m_pErrLine = nullptr;
  std::unique_ptr<NsBase::COpenAudio> m_pOpenAudio;
  int m_nAudioTrackIdx = 0;
};

class TInputAudioGroup : public TInputRawGroup {
  Q_OBJECT

 public:
  explicit TInputAudioGroup(QWidget* parent = nullptr);
  ~TInputAudioGroup() override;

  // Lists each new file that opens with a decodable audio track; 0, or -1 without a provider.
  int oAddFileList(QStringList files) override;
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return m_pErrLine; }

 private:
  UIBase::TDispSingleErrorWidget* m_pErrLine = nullptr;
  std::shared_ptr<NiDll::NiFFmpeg::IAudioProvider> m_pProvider;
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

}  // namespace NsInputRaw
}  // namespace NmCwCreate
