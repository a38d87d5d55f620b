// The wizard that makes one courseware from a media file and a VobSub pair (.idx and .sub), with
// its introduction and input pages.
#pragma once

#include <QWizardPage>

#include <memory>

#include "creation/WWizardSingleBase.h"

namespace NmUtils {
namespace NmThread {
class CGuiJob;
}
}  // namespace NmUtils

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfSingleVobsub;
}
namespace NsInputRaw {
class TInputAudioSngl;
class TInputRawSngl;
}  // namespace NsInputRaw

namespace NwVobSub {

class VPageVobSubSelLangIndx;

// Shows fixed text only and takes no record, so Next is never held back here.
class VPageVobSubIntro : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageVobSubIntro(QWidget* parent = nullptr);
};

// The input page. Next needs both files, and leaving the page also needs the check of the files to
// succeed; a failed check keeps the user here with the inputs unchanged.
class VPageVobSubInput : public QWizardPage {
  Q_OBJECT

 public:
  explicit VPageVobSubInput(QWidget* parent = nullptr);
  ~VPageVobSubInput() override;
  void SetRawStff(NsRawSttf::CRawSttfSingleVobsub* record) { m_pRawStff = record; }
  bool validatePage() override;
  bool isComplete() const override;

  NsInputRaw::TInputRawSngl* VobSubInput() const { return m_pInputVobSub; }
  NsInputRaw::TInputAudioSngl* MediaInput() const { return m_pInputAudio; }

 public slots:
  void mInput_sigContainChanged();
  void mInputs_sigChangeDialogDefDir(QString folder);

 private:
  NsInputRaw::TInputRawSngl* m_pInputVobSub;
  NsInputRaw::TInputAudioSngl* m_pInputAudio;
  // Borrowed from the wizard; while it is null, validatePage still checks the files but stores
  // nothing.
  NsRawSttf::CRawSttfSingleVobsub* m_pRawStff = nullptr;
  // CGuiJob is only declared in this header, so the page's destructor has to be defined in the
  // .cpp, where the type is complete.
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

// The base creates the audio-track, name and conversion pages; this class adds them in its own
// order and passes the record to them.
class WWizardVobSub : public NwCommon::WWizardSingleBase {
  Q_OBJECT

 public:
  explicit WWizardVobSub(QWidget* parent = nullptr);
  ~WWizardVobSub() override;

  VPageVobSubInput* InputPage() const { return m_pPageInput; }
  VPageVobSubSelLangIndx* LangIndxPage() const { return m_pPageSelLangIndx; }
  NsRawSttf::CRawSttfSingleVobsub* Record() const { return m_pRawStff; }
  int LangIndxPageId() const { return m_nSelLangIndxPageId; }

 public slots:
  void jWizard_currentIdChanged(int id) override;

 private:
  VPageVobSubInput* m_pPageInput;
  VPageVobSubSelLangIndx* m_pPageSelLangIndx;
  // Owned: created in the constructor and deleted in the destructor, after every borrowing page
  // has been cleared.
  NsRawSttf::CRawSttfSingleVobsub* m_pRawStff;
  // Stays -1 until the constructor stores what addPage returned.
  int m_nSelLangIndxPageId = -1;
};

}  // namespace NwVobSub
}  // namespace NmCwCreate
