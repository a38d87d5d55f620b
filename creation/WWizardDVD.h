// The DVD wizard: disc search, angle choice and ripping into three temporary files, then the
// pages every one-courseware wizard shares on the ripped files, and a conclusion page that can
// remove them. The ripper reports from its thread; a 200 ms timer drains its reports here.
#pragma once

#include <functional>

#include "creation/WWizardSingleBase.h"
#include "outside/VobSub.h"

class QTimer;

namespace NiDll {
namespace NiDVDRipper {
class CDVDRipperCallback;
}
}  // namespace NiDll

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfSingleVobsub;
}
namespace NwVobSub {
class VPageVobSubSelLangIndx;
}

namespace NwDVD {

class VPageDVDIntro;
class VPageDVDInput;
class VPageDVDSelAngle;
class VPageDVDRipping;
class VPageDVDConclusion;

class WWizardDVD : public NwCommon::WWizardSingleBase {
  Q_OBJECT

 public:
  // Makes the ripper of every new wizard (null: the VobSub library's); the previous one.
  typedef std::function<NiDll::NiDVDRipper::IDVDSubRipper*()> RipperFactory;
  static RipperFactory SetRipperFactory(RipperFactory factory);

  // Without a ripper (the library is missing; its binding has told the learner) the wizard
  // closes as soon as it runs.
  explicit WWizardDVD(QWidget* parent = nullptr);
  ~WWizardDVD() override;

  VPageDVDIntro* IntroPage() const { return m_pPageIntro; }
  VPageDVDInput* InputPage() const { return m_pPageInput; }
  VPageDVDSelAngle* AnglePage() const { return m_pPageSelAngle; }
  VPageDVDRipping* RippingPage() const { return m_pPageRipping; }
  VPageDVDConclusion* DVDConclusionPage() const { return m_pPageDVDConclusion; }
  NwVobSub::VPageVobSubSelLangIndx* LangIndxPage() const { return m_pPageLangIndx; }
  NsRawSttf::CRawSttfSingleVobsub* RawStff() const { return m_pRawStff; }
  NiDll::NiDVDRipper::IDVDSubRipper* Ripper() const { return m_pRipper; }
  NiDll::NiDVDRipper::CDVDRipperCallback* Callback() const { return m_pCallback; }
  QTimer* ReportTimer() const { return m_pTimerRipping; }
  int Stage() const { return m_nStage; }
  bool IsRipping() const { return m_bRipping; }
  int LangIndxPageId() const { return m_nLangIndxPageId; }

  void reject() override;

 public slots:
  void jWizard_currentIdChanged(int id) override;
  void mTimerRippingCallbackInfo_Tick();
  void mRippingPages_sigChangeWizardStage(int stage);
  void mDVDRippingPage_sigIsRippingChanged(bool ripping);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void aWarnRipping();

  VPageDVDInput* m_pPageInput;
  VPageDVDSelAngle* m_pPageSelAngle;
  VPageDVDRipping* m_pPageRipping;
  NwVobSub::VPageVobSubSelLangIndx* m_pPageLangIndx;
  NsRawSttf::CRawSttfSingleVobsub* m_pRawStff = nullptr;
  NiDll::NiDVDRipper::IDVDSubRipper* m_pRipper = nullptr;
  NiDll::NiDVDRipper::CDVDRipperCallback* m_pCallback = nullptr;
  int m_nStage = 0;
  QTimer* m_pTimerRipping;
  bool m_bRipping = false;
  int m_nLangIndxPageId = -1;
  VPageDVDIntro* m_pPageIntro;
  VPageDVDConclusion* m_pPageDVDConclusion;
};

}  // namespace NwDVD
}  // namespace NmCwCreate
