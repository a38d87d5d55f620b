// The wizard page on which the learner picks the target and the native stream of a VobSub file.
#pragma once

#include <QWizardPage>

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfSingleVobsub;
}

namespace NwVobSub {

class TSelVobSubLangIndx;

class VPageVobSubSelLangIndx : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageVobSubSelLangIndx(QWidget* parent = nullptr);

  // The wizard's record, not owned.
  void SetRawStff(NsRawSttf::CRawSttfSingleVobsub* record) { m_pRawStff = record; }
  void initializePage() override;
  bool validatePage() override;
  bool isComplete() const override;
  // Loads the record's file into both selectors once until the page is left forward. 0.
  int LoadSubFiles();

  TSelVobSubLangIndx* TargetSelector() const { return m_pSelTrgt; }
  TSelVobSubLangIndx* NativeSelector() const { return m_pSelNatv; }
  bool IsLoaded() const { return m_bLoaded != 0; }

 public slots:
  // Either selector changed its stream: the wizard asks the page's completeness again.
  void mSelLangIndx_IndxChanged(int langIndx);

 private:
  TSelVobSubLangIndx* m_pSelTrgt;
  TSelVobSubLangIndx* m_pSelNatv;
  NsRawSttf::CRawSttfSingleVobsub* m_pRawStff = nullptr;
  unsigned char m_bLoaded = 0;
};

}  // namespace NwVobSub
}  // namespace NmCwCreate
