/*
 * Drives a conversion run from the GUI thread as a state machine over mConvertStep, one for a
 * single courseware and one for a list. A click on Start prepares the run and arms a 50 ms timer;
 * each tick calls the base class method for the current step, which moves the step on or leaves it
 * for the next tick to ask again. The single page ends at a failure, while the group page counts
 * it and goes on with the next courseware. Stop only sets a flag, which the next tick that may act
 * on it takes up.
 */
#include "creation/VPageConvertRuns.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVariant>
#include <QVBoxLayout>
#include <QWizard>

#include "base/DbgGlobal.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "creation/IRawStff.h"
#include "creation/TAudioQuality.h"
#include "creation/TConvertProgress.h"

namespace NmCwCreate {
namespace NmConvert {

namespace {

QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }

const char kSingleTick[] = "NmCwCreate::NmConvert::VPageConvertSingle::mTimerCtrl_Tick";
const char kGroupTick[] = "NmCwCreate::NmConvert::VPageConvertGroup::mTimerCtrl_Tick";

#define TICK_LOG(func, text) NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 2, func, text)

// The face both pages share; returns the information label.
QLabel* BuildFace(VPageConvertBase* page, QTimer*& timer) {
  // Lays out controls that must exist already: aBuildControls and the creation of m_pProgress come
  // before this call, or the accessors below would return null.
  page->setSubTitle(TrCw("Perform the conversion"));
  page->setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo3.png"));
  auto* info = new QLabel(page);
  info->setWordWrap(true);
  timer = new QTimer(page);
  timer->setInterval(50);
  // Each tick rearms the timer itself after its work, so none falls due while a step is busy or
  // waiting for the answer to a question. A tick that does not rearm it ends the run.
  timer->setSingleShot(true);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(info);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(page->StartButton());
  row->addStretch();
  row->addWidget(page->StopButton());
  row->addStretch();
  layout->addLayout(row);
  layout->addWidget(page->AudioQuality());
  layout->addWidget(page->Progress());
  layout->addWidget(page->aGetDispMsgs(), 1);
  return info;
}

void ShowStartFailure(QWidget* page, const QString& text) {
  NmPrompt::ShowBox(page, QMessageBox::Critical, QCoreApplication::translate("QtAppBase", "Warning"), text,
                    QMessageBox::Yes, QMessageBox::Yes);
}

}  // namespace

VPageConvertSingle::VPageConvertSingle(QWidget* parent) : VPageConvertBase(parent) {
  m_bSingle = true;
  aBuildControls();
  m_pProgress = new TConvertProgress(this, 0, this);
  m_pLabelInfo = BuildFace(this, m_pTimerCtrl);
  connect(m_pBttnStart, &QPushButton::clicked, this, &VPageConvertSingle::mBttnStart_clicked);
  connect(m_pTimerCtrl, &QTimer::timeout, this, &VPageConvertSingle::mTimerCtrl_Tick);
}

void VPageConvertSingle::initializePage() {
  QString media;
  int stream = 0;
  if (m_pRawSngl) m_pRawSngl->iGetMedia(media, &stream);
  m_pAudioQuality->aInitialize(0, media, stream);
  m_pBttnStart->setEnabled(true);
  m_pAudioQuality->setEnabled(true);
  m_pBttnStop->setEnabled(false);
  // The second text has only the marker %2; arg replaces the lowest-numbered marker present, so
  // one argument fills it.
  if (field("bOut2Lib").toBool())
    m_pLabelInfo->setText(
        TrCw("Click \"Start\" to start the converting process.\n  The courseware will be saved in \"%1\".\n\n")
            .arg(field("strSelLibDir").toString()));
  else
    m_pLabelInfo->setText(TrCw("Click \"Start\" to start the converting process.\n  The courseware will be saved in "
                               "\"%2\".")
                              .arg(field("strOutDir").toString()));
  m_pProgress->aInitialize(1);
}

void VPageConvertSingle::mBttnStart_clicked() {
  try {
    // Throws before it disables Start, so after a failure the button can be clicked again. The
    // timer is armed last, once the step is set.
    hStartConvert();
    m_pProgress->aStart();
    mConvertStep = kConvStep_Started;
    m_pTimerCtrl->start();
  } catch (const QString& text) {
    ShowStartFailure(this, text);
    mConvertStep = kConvStep_Waiting;
  }
}

void VPageConvertSingle::mTimerCtrl_Tick() {
  // A stop waits while a thread still uses the transcoder or the script writer. vConvStop sets the
  // step to Waiting, so the switch falls to its default and the timer is not rearmed.
  if (m_bStopRequested && mConvertStep != kConvStep_Waiting && !aStepPending()) vConvStop();
  switch (mConvertStep) {
    case kConvStep_Started:
      TICK_LOG(kSingleTick, "\n\tStart converting one courseware.\n");
      // The result is not needed, as the method sets the next step itself: Audio to go on, OneDone
      // when the user keeps the existing courseware, OneFailed on an error.
      vConvOne_Start(0);
      m_pTimerCtrl->start();
      break;
    case kConvStep_Audio:
      // This step is entered again on every tick until the thread has answered; only the entry
      // that finds no work in hand is logged.
      if (!aAudioStarting()) TICK_LOG(kSingleTick, "Start converting audio.\n");
      vConvOne_ConvertAudio(0);
      m_pTimerCtrl->start();
      break;
    case kConvStep_AudioRunning:
      vConvOne_PollAudio();
      m_pTimerCtrl->start();
      break;
    case kConvStep_Subtitles:
      if (!aSubWriting()) TICK_LOG(kSingleTick, "Converting subtitle files.\n");
      vConvOne_ConvertSub(0);
      m_pTimerCtrl->start();
      break;
    case kConvStep_OneDone:
      TICK_LOG(kSingleTick, "Converting finished successfully.\n");
      m_pProgress->aSetStatus(kConvStep_OneDone, 0);
      // A courseware that was kept instead of overwritten comes through here too and is registered
      // like a new one.
      if (m_bOut2Lib) vConvOne_Register(0);
      mConvertStep = kConvStep_AllDone;
      m_pTimerCtrl->start();
      break;
    case kConvStep_OneFailed:
      TICK_LOG(kSingleTick, "Converting finished, but with error!\n");
      m_pProgress->aSetStatus(kConvStep_OneFailed, 0);
      m_pTimerCtrl->stop();
      // Reports no library change and enables Start for another try. The step stays OneFailed, so
      // isComplete remains false and the wizard does not go on.
      vConvEnd(false, true);
      break;
    case kConvStep_AllDone:
      m_pTimerCtrl->stop();
      vConvEnd(true, false);
      break;
    default:
      break;
  }
}

VPageConvertGroup::VPageConvertGroup(QWidget* parent) : VPageConvertBase(parent) {
  m_bSingle = false;
  aBuildControls();
  m_pProgress = new TConvertProgress(this, 1, this);
  m_pLabelInfo = BuildFace(this, m_pTimerCtrl);
  connect(m_pBttnStart, &QPushButton::clicked, this, &VPageConvertGroup::mBttnStart_clicked);
  connect(m_pTimerCtrl, &QTimer::timeout, this, &VPageConvertGroup::mTimerCtrl_Tick);
}

void VPageConvertGroup::initializePage() {
  m_pAudioQuality->aInitialize(1, QString(), 0);
  m_pBttnStart->setEnabled(true);
  m_pAudioQuality->setEnabled(true);
  m_pBttnStop->setEnabled(false);
  m_nTotal = m_pRawGroup ? m_pRawGroup->iGetCount() : 0;
  const QString count = QString::number(m_nTotal);
  // Both values go into one arg call, so a "%1" or "%2" within the folder name is not taken for a
  // marker.
  if (field("bOut2Lib").toBool())
    m_pLabelInfo->setText(TrCw("There are %1 courseware in total pending to be created.\n  They will be saved in "
                               "\"%2\", and be added to the library.\n\n")
                              .arg(count, field("strSelLibDir").toString()));
  else
    m_pLabelInfo->setText(
        TrCw("There are %1 courseware in total pending to be created.\n  They will be saved in \"%2\".")
            .arg(count, field("strOutDir").toString()));
  m_pProgress->aInitialize(m_nTotal);
}

void VPageConvertGroup::mBttnStart_clicked() {
  try {
    hStartConvert();
    // Starting again after errors goes through the whole list from the first courseware, with a
    // fresh error count.
    m_nCurIdx = 0;
    m_pProgress->aStart();
    m_nErrCount = 0;
    mConvertStep = kConvStep_Started;
    m_pTimerCtrl->start();
  } catch (const QString& text) {
    ShowStartFailure(this, text);
    mConvertStep = kConvStep_Waiting;
  }
}

void VPageConvertGroup::mTimerCtrl_Tick() {
  // Catches an empty list: with m_nTotal 0 the first tick goes from Started straight to AllDone,
  // and no record is asked for at index 0.
  if (mConvertStep != kConvStep_Waiting && m_nCurIdx >= m_nTotal) mConvertStep = kConvStep_AllDone;
  // Only the courseware in hand is affected by a stop; those committed earlier in the run stay.
  if (m_bStopRequested && mConvertStep != kConvStep_Waiting && !aStepPending()) vConvStop();
  switch (mConvertStep) {
    case kConvStep_Started:
      TICK_LOG(kGroupTick, "\n\tStart converting one courseware.\n");
      vConvOne_Start(m_nCurIdx);
      m_pTimerCtrl->start();
      break;
    case kConvStep_Audio:
      if (!aAudioStarting()) TICK_LOG(kGroupTick, "Start converting audio.\n");
      vConvOne_ConvertAudio(m_nCurIdx);
      m_pTimerCtrl->start();
      break;
    case kConvStep_AudioRunning:
      vConvOne_PollAudio();
      m_pTimerCtrl->start();
      break;
    case kConvStep_Subtitles:
      if (!aSubWriting()) TICK_LOG(kGroupTick, "Converting subtitle files.\n");
      vConvOne_ConvertSub(m_nCurIdx);
      m_pTimerCtrl->start();
      break;
    case kConvStep_OneDone:
      TICK_LOG(kGroupTick, "Converting finished successfully.\n");
      m_pProgress->aSetStatus(kConvStep_OneDone, m_nCurIdx);
      if (m_bOut2Lib) vConvOne_Register(m_nCurIdx);
      // Advanced only after the status and the registration have used the old index. With m_nTotal
      // 3, finishing index 1 gives 2 and Started; finishing index 2 gives 3 and AllDone.
      ++m_nCurIdx;
      mConvertStep = m_nCurIdx < m_nTotal ? kConvStep_Started : kConvStep_AllDone;
      m_pTimerCtrl->start();
      break;
    case kConvStep_OneFailed:
      TICK_LOG(kGroupTick, "Converting finished, but with error!\n");
      m_pProgress->aSetStatus(kConvStep_OneFailed, m_nCurIdx);
      ++m_nCurIdx;
      // Remembered for vConvEnd, since the step itself no longer tells of the failure once the
      // next courseware starts.
      ++m_nErrCount;
      mConvertStep = m_nCurIdx < m_nTotal ? kConvStep_Started : kConvStep_AllDone;
      m_pTimerCtrl->start();
      break;
    case kConvStep_AllDone:
      TICK_LOG(kGroupTick, "All converting finished.\n");
      m_pProgress->aSetStatus(kConvStep_AllDone, m_nCurIdx);
      m_pTimerCtrl->stop();
      // One failure among several is enough to report the run as finished with errors and to
      // enable Start again. The step is still AllDone, so the page counts as complete and the
      // wizard can go on.
      vConvEnd(true, m_nErrCount > 0);
      break;
    default:
      break;
  }
}

}  // namespace NmConvert
}  // namespace NmCwCreate
