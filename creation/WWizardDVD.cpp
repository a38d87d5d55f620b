/*
 * Rips a DVD and makes courseware from the result, with the pages working on one ripper and one
 * record. The ripper reports to a callback object, and a timer that runs only while the stage is
 * not 0 takes the reports out and passes them to the ripping page. While a rip runs, the buttons
 * are disabled and both ways of closing are refused.
 */
#include "creation/WWizardDVD.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>

#include "base/PromptService.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/VPageChangeMtrlName.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageDVDConclusion.h"
#include "creation/VPageDVDInput.h"
#include "creation/VPageDVDRipping.h"
#include "creation/VPageDVDSelAngle.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageVobSubSelLangIndx.h"
#include "shell/CDVDRipperCallback.h"
#include "shell/CVobSubLoaderDllWrapper.h"

namespace NmCwCreate {
namespace NwDVD {

using NiDll::NiDVDRipper::CDVDRipperCallback;

namespace {

QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }

// One factory serves all wizards; it is empty until SetRipperFactory stores one, and then the
// constructor falls back to the VobSub library.
WWizardDVD::RipperFactory& Factory() {
  static WWizardDVD::RipperFactory factory;
  return factory;
}

}  // namespace

WWizardDVD::RipperFactory WWizardDVD::SetRipperFactory(RipperFactory factory) {
  // Saved before the overwrite so that the caller can put it back later. Wizards already built
  // keep their ripper.
  RipperFactory old = Factory();
  Factory() = std::move(factory);
  return old;
}

WWizardDVD::WWizardDVD(QWidget* parent) : WWizardSingleBase(parent) {
  m_pPageInput = new VPageDVDInput(this);
  m_pPageSelAngle = new VPageDVDSelAngle(this);
  m_pPageRipping = new VPageDVDRipping(this);
  m_pPageLangIndx = new NwVobSub::VPageVobSubSelLangIndx(this);
  m_pPageIntro = new VPageDVDIntro(this);
  m_pPageDVDConclusion = new VPageDVDConclusion(this);

  addPage(m_pPageIntro);
  addPage(m_pPageInput);
  addPage(m_pPageSelAngle);
  addPage(m_pPageRipping);
  // This id and the next are kept because the order of the addPage calls decides them, and page
  // changes are recognised by id.
  m_nSelAudioPageId = addPage(m_pPageSelAudio);
  m_nLangIndxPageId = addPage(m_pPageLangIndx);
  addPage(m_pPageChngName);
  addPage(m_pPageSelOutDir);
  addPage(m_pPageConvertSingle);
  addPage(m_pPageDVDConclusion);

  setWindowTitle(TrCw("Create Courseware from DVD"));
  const QString title = TrCw("Create one courseware from DVD-Video disc");
  for (int id : pageIds()) page(id)->setTitle(title);

  m_pRawStff = new NsRawSttf::CRawSttfSingleVobsub;
  m_pPageRipping->SetRawStffSngl(m_pRawStff);
  m_pPageSelAudio->SetRawStffSngl(m_pRawStff);
  m_pPageLangIndx->SetRawStff(m_pRawStff);
  m_pPageChngName->SetRawStffSngl(m_pRawStff);
  m_pPageConvertSingle->SetRawStffSngl(m_pRawStff);
  m_pPageDVDConclusion->SetRawStffSngl(m_pRawStff);
  m_pPageConvertSingle->SetSubType(2);

  m_pCallback = new CDVDRipperCallback;
  // Either source may give null, so the uses below have to allow for it.
  m_pRipper = Factory() ? Factory()() : NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::NewDVDSubRipper();
  // Set before any page gets the ripper, so that its first report already has somewhere to go.
  if (m_pRipper) m_pRipper->iSetCallback(m_pCallback);
  m_pPageInput->SetRipper(m_pRipper);
  m_pPageSelAngle->SetRipper(m_pRipper);
  m_pPageRipping->SetRipper(m_pRipper);

  m_pTimerRipping = new QTimer(this);
  // Five looks per second at most; each tick empties the queue, so reports do not pile up between
  // them.
  m_pTimerRipping->setInterval(200);
  connect(m_pTimerRipping, &QTimer::timeout, this, &WWizardDVD::mTimerRippingCallbackInfo_Tick);
  connect(m_pPageInput, &VPageDVDInput::sigChangeWizardStage, this, &WWizardDVD::mRippingPages_sigChangeWizardStage);
  connect(m_pPageSelAngle, &VPageDVDSelAngle::sigChangeWizardStage, this,
          &WWizardDVD::mRippingPages_sigChangeWizardStage);
  connect(m_pPageRipping, &VPageDVDRipping::sigChangeWizardStage, this,
          &WWizardDVD::mRippingPages_sigChangeWizardStage);
  connect(m_pPageRipping, &VPageDVDRipping::sigIsRippingChanged, this,
          &WWizardDVD::mDVDRippingPage_sigIsRippingChanged);

  // Nothing here works without a ripper: close without the close question once running.
  if (!m_pRipper) QTimer::singleShot(0, this, [this] { QDialog::reject(); });
}

WWizardDVD::~WWizardDVD() {
  // No tick may reach the pages or the callback while they are being taken apart.
  m_pTimerRipping->stop();
  delete m_pRawStff;
  m_pRawStff = nullptr;
  // Waits for a disc search that still uses the ripper.
  m_pPageInput->SetRipper(nullptr);
  delete m_pRipper;
  m_pRipper = nullptr;
  // Rips this wizard made and no courseware came from go now; the conclusion page decides about
  // the one that was used.
  QString used = m_pPageDVDConclusion->VobPath();
  // The rips are compared without the extension: "film.vob" becomes "film". An empty path stays
  // empty.
  if (used.endsWith(".vob")) used.chop(4);
  m_pPageRipping->RemoveRunRips(used);
  m_pPageInput->SetRipper(nullptr);
  m_pPageSelAngle->SetRipper(nullptr);
  m_pPageRipping->SetRipper(nullptr);
  m_pPageRipping->SetRawStffSngl(nullptr);
  m_pPageDVDConclusion->SetRawStffSngl(nullptr);
  m_pPageLangIndx->SetRawStff(nullptr);
  // Deleted only after the ripper, which was given this pointer and reports through it.
  delete m_pCallback;
  m_pCallback = nullptr;
}

void WWizardDVD::mRippingPages_sigChangeWizardStage(int stage) {
  // Stored before the timer starts, because a tick does nothing while the stage is 0.
  m_nStage = stage;
  if (stage != 0)
    m_pTimerRipping->start();
  else
    m_pTimerRipping->stop();
}

void WWizardDVD::mDVDRippingPage_sigIsRippingChanged(bool ripping) {
  if (ripping) {
    button(QWizard::BackButton)->setEnabled(false);
    button(QWizard::NextButton)->setEnabled(false);
    button(QWizard::CancelButton)->setEnabled(false);
  } else {
    // Next is not switched on here; QWizard sets it from the page's isComplete.
    button(QWizard::BackButton)->setEnabled(true);
    button(QWizard::CancelButton)->setEnabled(true);
  }
  m_bRipping = ripping;
}

void WWizardDVD::mTimerRippingCallbackInfo_Tick() {
  // Reports that are still queued at stage 0 stay in the callback until a tick at another stage.
  if (m_nStage == 0 || !m_pCallback) return;
  // Each popped report belongs to this loop, which deletes it whatever its kind. The kind decides
  // which member of value may be read.
  while (NiDll::SCallbackInfo* info = m_pCallback->PopInfo()) {
    if (info->kind == NiDll::kCallbackInfo_Progress)
      m_pPageRipping->ProgressBar()->setValue(static_cast<int>(info->value.percent));
    else if (info->kind == NiDll::kCallbackInfo_Result)
      m_pPageRipping->uRippingEnded(info->value.code);
    delete info;
  }
}

void WWizardDVD::jWizard_currentIdChanged(int id) {
  // The files are read on each entry, since another rip may have replaced them. The test for id >=
  // 0 matters because QWizard reports -1 when there is no page, and the stored id also starts as
  // -1.
  if (id == m_nLangIndxPageId && id >= 0) m_pPageLangIndx->LoadSubFiles();
  WWizardSingleBase::jWizard_currentIdChanged(id);
}

void WWizardDVD::aWarnRipping() {
  NmPrompt::ShowBox(this, QMessageBox::Information, QCoreApplication::translate("QtAppBase", "Warning"),
                    TrCw("Stop ripping first"), QMessageBox::Ok, QMessageBox::Ok);
}

void WWizardDVD::reject() {
  // Comes before the base's checks, so a running rip gets its own warning and no close question.
  if (m_bRipping) {
    aWarnRipping();
    return;
  }
  WWizardSingleBase::reject();
}

void WWizardDVD::closeEvent(QCloseEvent* event) {
  if (m_bRipping) {
    aWarnRipping();
    // Keeps the window open; the base handler is not called at all.
    event->ignore();
    return;
  }
  WWizardSingleBase::closeEvent(event);
}

}  // namespace NwDVD
}  // namespace NmCwCreate
