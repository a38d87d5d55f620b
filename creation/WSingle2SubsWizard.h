// The wizard that makes one courseware from a film (or any media file) and up to two text
// subtitle files timed to it: one in the target language, one in the native language.
#pragma once

#include <QWizardPage>

#include "creation/WWizardBase.h"

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfSingle2Sub;
}
namespace NsInputRaw {
class TInputAudioSnglChooseAudioTrack;
class TInputScribaSngl;
}  // namespace NsInputRaw
namespace NmCommon {
class VPageChngMtrlName;
}
namespace NmConvert {
class VPageConvertSingle;
}

namespace NwSngl2SubsV4 {

class VPageInputSingle2Subs : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageInputSingle2Subs(QWidget* parent = nullptr);
  void SetRawStff(NsRawSttf::CRawSttfSingle2Sub* record) { m_pRawStff = record; }
  void initializePage() override {}
  // Refills the record from the three inputs (the name back to the media file's).
  bool validatePage() override;
  bool isComplete() const override;

  NsInputRaw::TInputAudioSnglChooseAudioTrack* MediaInput() const { return m_pInputMedia; }
  NsInputRaw::TInputScribaSngl* TrgtInput() const { return m_pInputTrgt; }
  NsInputRaw::TInputScribaSngl* NatvInput() const { return m_pInputNatv; }

 public slots:
  void mInput_sigContainChanged();
  // A folder chosen in any of the three dialogs is where all three open next.
  void mInput_ChangeDialogDefDir(QString folder);

 private:
  NsRawSttf::CRawSttfSingle2Sub* m_pRawStff = nullptr;
  NsInputRaw::TInputAudioSnglChooseAudioTrack* m_pInputMedia;
  NsInputRaw::TInputScribaSngl* m_pInputTrgt;
  NsInputRaw::TInputScribaSngl* m_pInputNatv;
};

// Pages: 0 input, 1 name, 2 output place, 3 conversion, 4 conclusion.
class WSingle2SubsWizard : public NwCommon::WWizardBase {
  Q_OBJECT

 public:
  explicit WSingle2SubsWizard(QWidget* parent = nullptr);
  ~WSingle2SubsWizard() override;

  VPageInputSingle2Subs* InputPage() const { return m_pPageInput; }
  NmCommon::VPageChngMtrlName* NamePage() const { return m_pPageName; }
  NmConvert::VPageConvertSingle* ConvertSinglePage() const { return m_pPageConvert; }
  NsRawSttf::CRawSttfSingle2Sub* Record() const { return m_pRawStff; }

 private:
  VPageInputSingle2Subs* m_pPageInput;
  NmCommon::VPageChngMtrlName* m_pPageName;
  NmConvert::VPageConvertSingle* m_pPageConvert;
  NsRawSttf::CRawSttfSingle2Sub* m_pRawStff;
};

}  // namespace NwSngl2SubsV4
}  // namespace NmCwCreate
