// The page on which the learner picks (and hears) the audio track of the media file; a file
// with one track tells the wizard, which passes over the page. The file is opened on a job thread
// ("audio-open") while the page waits with the event loop running.
#pragma once

#include <QWizardPage>

#include <memory>

class QLabel;

namespace UIBase {
class TDispSingleErrorWidget;
}
namespace NmUtils {
namespace NmThread {
class CGuiJob;
}
}  // namespace NmUtils
namespace NiDll {
namespace NiFFmpeg {
class IAudioProvider;
}
}  // namespace NiDll

namespace NmCwCreate {
namespace NsRawSttf {
class IRawStffSngl;
}
namespace NsBase {
class TSelAudioStrmV3;
}

namespace NmCommon {

class VPageSelAudioStream : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageSelAudioStream(QWidget* parent = nullptr);
  ~VPageSelAudioStream() override;

  int SetRawStffSngl(NsRawSttf::IRawStffSngl* record);
  void initializePage() override;
  bool validatePage() override;
  bool isComplete() const override;
  // 0 when the file is open and its tracks are listed; -1 after a shown error.
  int aOpenMediaFile();
  // -1 not examined yet, 1 exactly one audio stream, 0 several.
  int TrackCountState() const { return m_nOnlyOneStream; }

  QLabel* FileLabel() const { return m_pLabelFile; }
  NsBase::TSelAudioStrmV3* Chooser() const { return m_pSelAudio; }
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return m_pDispErr; }

 signals:
  void sigOnlyOneAudioStream();

 public slots:
  void mSelAudio_sigSelAudioValid(bool valid);

 private:
  QLabel* m_pLabelFile;
  NsBase::TSelAudioStrmV3* m_pSelAudio;
  UIBase::TDispSingleErrorWidget* m_pDispErr;
  int m_nOnlyOneStream = -1;
  bool m_bFileOpen = false;
  NsRawSttf::IRawStffSngl* m_pRawSngl = nullptr;
  // Shared with an open still running when the page goes.
  std::shared_ptr<NiDll::NiFFmpeg::IAudioProvider> m_pProvider;
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

}  // namespace NmCommon
}  // namespace NmCwCreate
