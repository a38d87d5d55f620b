#include "creation/VPageVobSubSelLangIndx.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPixmap>
#include <QVBoxLayout>

#include "base/PromptService.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/TSelVobSubLangIndx.h"
#include "outside/VobSub.h"

namespace NmCwCreate {
namespace NwVobSub {

VPageVobSubSelLangIndx::VPageVobSubSelLangIndx(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(QCoreApplication::translate("CreateCw", "Select subtilte index for target & native language"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  m_pSelTrgt = new TSelVobSubLangIndx(this);
  m_pSelNatv = new TSelVobSubLangIndx(this);
  m_pSelTrgt->SetCaption(QCoreApplication::translate("QtAppBase", "Select target language subtitle"));
  m_pSelNatv->SetCaption(QCoreApplication::translate("QtAppBase", "Select Native language subtitle"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pSelTrgt);
  layout->addWidget(m_pSelNatv);
  connect(m_pSelTrgt, &TSelVobSubLangIndx::IndxChanged, this, &VPageVobSubSelLangIndx::mSelLangIndx_IndxChanged);
  connect(m_pSelNatv, &TSelVobSubLangIndx::IndxChanged, this, &VPageVobSubSelLangIndx::mSelLangIndx_IndxChanged);
}

void VPageVobSubSelLangIndx::mSelLangIndx_IndxChanged(int) { emit completeChanged(); }

void VPageVobSubSelLangIndx::initializePage() {
  m_pSelTrgt->InitializeSubLoader();
  m_pSelNatv->InitializeSubLoader();
  m_bLoaded = 0;
  LoadSubFiles();
}

int VPageVobSubSelLangIndx::LoadSubFiles() {
  if (m_bLoaded) return 0;
  QString path;
  int trgt = -1, natv = -1;
  if (m_pRawStff) m_pRawStff->iGetVobSub(path, &trgt, &natv);
  if (!path.isEmpty()) {
    m_pSelTrgt->LoadSubFile(path, 0);
    m_pSelNatv->LoadSubFile(path, 1);
  } else {
    NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                      QCoreApplication::translate("QtAppBase", "Non subtitle file exist!"), QMessageBox::Ok);
  }
  m_bLoaded = 1;
  emit completeChanged();
  return 0;
}

bool VPageVobSubSelLangIndx::isComplete() const {
  return m_pSelTrgt->Combo()->currentIndex() >= 0 || m_pSelNatv->Combo()->currentIndex() >= 0;
}

bool VPageVobSubSelLangIndx::validatePage() {
  const int trgt = m_pSelTrgt->Combo()->currentIndex();
  const int natv = m_pSelNatv->Combo()->currentIndex();
  if (trgt < 0 && natv < 0) return false;
  if (m_pRawStff) m_pRawStff->SetLangIdx(trgt, natv);
  if (m_pSelTrgt->SubLoader()) m_pSelTrgt->SubLoader()->iClear();
  if (m_pSelNatv->SubLoader()) m_pSelNatv->SubLoader()->iClear();
  m_bLoaded = 0;
  return true;
}

}  // namespace NwVobSub
}  // namespace NmCwCreate
