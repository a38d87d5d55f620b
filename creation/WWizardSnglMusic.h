// The wizard that makes one courseware from a song and its LRC lyrics.
#pragma once

#include <QWizardPage>

#include "creation/WWizardBase.h"

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfSingle2Sub;
}
namespace NsInputRaw {
class TInputAudioSngl;
class TInputScribaSngl;
}  // namespace NsInputRaw
namespace NmCommon {
class VPageChngMtrlName;
}
namespace NmConvert {
class VPageConvertSingle;
}

namespace NwSnglMusic {

// The input page. Its two inputs keep the user's choice, and nothing reaches the record until
// validatePage has found an audio file.
class VPageSnglMusicInput : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageSnglMusicInput(QWidget* parent = nullptr);
  void SetRawStff(NsRawSttf::CRawSttfSingle2Sub* record) { m_pRawStff = record; }
  void initializePage() override {}
  bool validatePage() override;
  // QWizard asks again only after completeChanged, which the audio input's slot emits.
  bool isComplete() const override;

  NsInputRaw::TInputAudioSngl* MediaInput() const { return m_pInputAudio; }
  NsInputRaw::TInputScribaSngl* LyricsInput() const { return m_pInputLrc; }

 public slots:
  void mInputAudio_sigContainChanged();
  void mInputLrc_sigContainChanged();

 private:
  // Borrowed from the wizard, which sets it at the end of its constructor and clears it before
  // deleting the record.
  NsRawSttf::CRawSttfSingle2Sub* m_pRawStff = nullptr;
  NsInputRaw::TInputAudioSngl* m_pInputAudio;
  NsInputRaw::TInputScribaSngl* m_pInputLrc;
};

// Derives from the plain wizard base, not the one that skips an audio-track page, as it has no
// such page.
class WWizardSnglMusic : public NwCommon::WWizardBase {
  Q_OBJECT

 public:
  explicit WWizardSnglMusic(QWidget* parent = nullptr);
  ~WWizardSnglMusic() override;

  VPageSnglMusicInput* InputPage() const { return m_pPageInput; }
  NmCommon::VPageChngMtrlName* NamePage() const { return m_pPageName; }
  NmConvert::VPageConvertSingle* ConvertSinglePage() const { return m_pPageConvert; }
  // Valid only while the wizard lives; the caller must not delete it.
  NsRawSttf::CRawSttfSingle2Sub* Record() const { return m_pRawStff; }

 public slots:
  void jWizard_currentIdChanged(int id) override;

 private:
  VPageSnglMusicInput* m_pPageInput;
  NmCommon::VPageChngMtrlName* m_pPageName;
  NmConvert::VPageConvertSingle* m_pPageConvert;
  // Owned here, yet not a child of the wizard, so the destructor deletes it by hand.
  NsRawSttf::CRawSttfSingle2Sub* m_pRawStff;
};

}  // namespace NwSnglMusic
}  // namespace NmCwCreate
