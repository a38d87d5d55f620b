/*
 * Shows how far a conversion run has come, driven by the steps its page reports through
 * aSetStatus. aInitialize sets the total, aStart clears the display and starts the one-second
 * clock, and the steps switch texts and bars. Between steps two timers keep the display moving:
 * the fast one polls the page's transcoder for the item bar, the slow one counts seconds and
 * estimates the time left. The last step, the finished count and the total are the state they work
 * from.
 */
#include "creation/TConvertProgress.h"

#include <QCoreApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "base/DbgGlobal.h"
#include "base/TCommonWidgets.h"
#include "base/TDispMsg.h"
#include "creation/EuConvertStep.h"
#include "creation/VPageConvertBase.h"
#include "outside/Vandrel.h"

namespace NmCwCreate {
namespace NmConvert {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("CreateCw", text); }

QHBoxLayout* Row() {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(1, 1, 1, 1);
  return row;
}

QProgressBar* Bar(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setFocusPolicy(Qt::NoFocus);
  return bar;
}

}  // namespace

TConvertProgress::TConvertProgress(VPageConvertBase* page, int groupMode, QWidget* parent)
    : QWidget(parent), m_GroupMode(groupMode), m_pPage(page) {
  m_pLabelStatus = new QLabel(this);
  m_pBarItem = Bar(this);
  m_pLabelTime = new QLabel(this);
  m_pTimerProgress = new QTimer(this);
  m_pTimerProgress->setInterval(50);
  m_pTimerElapsed = new QTimer(this);
  m_pTimerElapsed->setInterval(1000);
  connect(m_pTimerProgress, &QTimer::timeout, this, &TConvertProgress::mTimerProgress_Tick);
  connect(m_pTimerElapsed, &QTimer::timeout, this, &TConvertProgress::mTimerElapsed_tick);

  auto* layout = new QVBoxLayout(this);
  if (m_GroupMode == 1) {
    m_pLabelGroup = new QLabel(this);
    m_pBarGroup = Bar(this);
    QHBoxLayout* top = Row();
    top->addWidget(m_pLabelGroup);
    top->addStretch(1);
    top->addWidget(m_pLabelTime);
    layout->addLayout(top);
    QHBoxLayout* groupRow = Row();
    groupRow->addSpacing(15);
    groupRow->addWidget(m_pBarGroup);
    groupRow->addSpacing(20);
    layout->addLayout(groupRow);
    layout->addWidget(m_pLabelStatus);
  } else {
    layout->setContentsMargins(1, 1, 1, 1);
    QHBoxLayout* top = Row();
    top->addWidget(m_pLabelStatus);
    top->addStretch(1);
    top->addWidget(m_pLabelTime);
    layout->addLayout(top);
  }
  QHBoxLayout* itemRow = Row();
  itemRow->addSpacing(15);
  itemRow->addWidget(m_pBarItem);
  layout->addLayout(itemRow);
}

// Call this in group mode only: the constructor creates the count label and the group bar for that
// mode alone, and both are null otherwise.
void TConvertProgress::uSetGroupCount(int finished) {
  m_pLabelGroup->setText(Tr("%1 finished, %2 in total").arg(finished).arg(m_Total));
}

void TConvertProgress::uReset(const QString& status) {
  m_pBarItem->setValue(0);
  m_pLabelStatus->setText(status);
  if (m_GroupMode == 1) {
    // Over a group the count line speaks for the run, so the status text set above is taken away
    // again.
    m_pLabelStatus->clear();
    m_pBarGroup->setValue(0);
    uSetGroupCount(0);
  }
  m_Elapsed = 0;
  m_Finished = 0;
}

int TConvertProgress::aInitialize(int total) {
  // An empty group still counts as one, so that no share divides by zero.
  m_Total = total < 1 ? 1 : total;
  uReset(Tr("Waiting for a command"));
  return 0;
}

int TConvertProgress::aStart() {
  uReset(Tr("Start converting"));
  m_pTimerElapsed->start();
  return 0;
}

// Stops the clock alone. The polling timer is stopped by the steps themselves: subtitles, a failed
// item and, over a group, the end of the run.
int TConvertProgress::aStopElapsed() {
  m_pTimerElapsed->stop();
  return 0;
}

// The first switch updates the current item in both modes; the second adds the group's part and
// may overrule the status text. index is the zero-based place of the courseware just ended and
// matters only for the two steps that end one.
int TConvertProgress::aSetStatus(int step, int index) {
  m_LastStep = step;
  switch (step) {
    case kConvStep_Waiting:
      m_pLabelStatus->setText(Tr("Waiting for a command"));
      m_pBarItem->setValue(0);
      break;
    case kConvStep_Audio:
      m_pLabelStatus->setText(Tr("Converting audio now"));
      // Counted anew for each audio conversion, so that the timing warning can appear once per
      // file.
      m_OverRunCount = 0;
      m_pBarItem->setValue(0);
      break;
    case kConvStep_AudioRunning:
      m_pTimerProgress->start();
      break;
    case kConvStep_Subtitles:
      m_pLabelStatus->setText(Tr("Converting subtitles now"));
      m_pTimerProgress->stop();
      m_pBarItem->setValue(100);
      break;
    case kConvStep_OneDone:
      m_pLabelStatus->setText(Tr("Conversion finished successfully. "));
      break;
    case kConvStep_OneFailed:
      m_pLabelStatus->setText(Tr("Conversion finished, but with error!"));
      m_pTimerProgress->stop();
      break;
    default:
      break;
  }
  if (m_GroupMode != 1) return 0;
  switch (step) {
    case kConvStep_Waiting:
      m_pBarGroup->setValue(0);
      uSetGroupCount(0);
      m_pLabelStatus->clear();
      break;
    case kConvStep_OneDone:
    case kConvStep_OneFailed:
      // With index 2 of 8 courseware, 3 are finished: the bar goes to 3 * 100 / 8 = 37. A failed
      // one counts as finished too, so the bar still reaches 100.
      m_Finished = index + 1;
      m_pLabelStatus->clear();
      m_pBarGroup->setValue(m_Finished * 100 / m_Total);
      uSetGroupCount(m_Finished);
      break;
    case kConvStep_AllDone:
      m_pLabelStatus->clear();
      m_pTimerProgress->stop();
      m_pLabelGroup->setText(Tr("All conversions finished"));
      break;
    default:
      break;
  }
  return 0;
}

void TConvertProgress::mTimerProgress_Tick() {
  // The page's own step decides here, not m_LastStep: a tick that falls outside the running audio
  // step leaves the bar alone.
  if (!m_pPage || m_pPage->aGetConvertStep() != kConvStep_AudioRunning) return;
  NiDll::NiFFmpeg::IAudioTranscoder* transcoder = m_pPage->aGetTranscoder();
  if (!transcoder) return;
  if (transcoder->jIsFinished()) {
    m_pBarItem->setValue(100);
    return;
  }
  const int percent = static_cast<int>(transcoder->jGetProgress() * 100.0);
  // Held at 99 until the transcoder reports its end, so a progress of 1.0 does not yet look
  // finished.
  m_pBarItem->setValue(percent < 100 ? percent : 99);
  // 101 percent is still tolerated. Beyond it the user is told once per file, while the log gets a
  // line at the first such tick and at every hundredth after it, about every five seconds at 50 ms
  // a tick.
  if (percent > 101) {
    if (m_OverRunCount == 0) {
      if (NmUtils::UiBase::TDispMsgs* msgs = m_pPage->aGetDispMsgs())
        msgs->AddErrMsg(
            Tr("Warning: The timing of the source file may have a problem. \n   But do not worry: the conversion is "
               "still going on correctly \n"));
    }
    if (m_OverRunCount % 100 == 0)
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_CwC, 3, "NmCwCreate::NmConvert::TConvertProgress::mTimerProgress_Tick",
             "converting progress bigger than 100%% (%d).\n", percent);
    ++m_OverRunCount;
  }
}

void TConvertProgress::mTimerElapsed_tick() {
  ++m_Elapsed;
  // Taken as doubles so that the shares below keep their fractions.
  const double total = m_Total;
  const double finished = m_Finished;
  bool estimate = true;
  double done = 0;
  switch (m_LastStep) {
    case kConvStep_Waiting:
      estimate = false;
      break;
    case kConvStep_AudioRunning: {
      NiDll::NiFFmpeg::IAudioTranscoder* transcoder = m_pPage ? m_pPage->aGetTranscoder() : nullptr;
      double p = 0;
      // Capped at 1.0 because the reported progress can run past the end, which would make the
      // time left negative.
      if (transcoder) p = transcoder->jIsFinished() ? 1.0 : std::min(1.0, transcoder->jGetProgress());
      // With 2 of 4 finished and the third half done, the share is (2 + 0.5) / 4 = 0.625.
      done = (finished + p) / total;
      break;
    }
    case kConvStep_Subtitles:
      // The item's audio is complete but m_Finished does not include it yet, hence the 1 added.
      done = (finished + 1) / total;
      break;
    case kConvStep_AllDone:
      done = 1.0;
      break;
    default:
      done = finished / total;
      break;
  }
  // The time left assumes the pace so far: a share of 0.625 after 100 seconds leaves 0.375 * 100 /
  // 0.625 = 60. The lower bound keeps the division away from zero, so at the very start only the
  // elapsed time is shown.
  if (estimate && done >= 0.0001) {
    const int left = m_LastStep == kConvStep_AllDone ? 0 : static_cast<int>((1.0 - done) * m_Elapsed / done);
    m_pLabelTime->setText(Tr("Time Elapsed %1, Left %2")
                              .arg(NmUtils::SecondsToTimeText(m_Elapsed), NmUtils::SecondsToTimeText(left)));
  } else {
    m_pLabelTime->setText(Tr("Time Elapsed %1").arg(NmUtils::SecondsToTimeText(m_Elapsed)));
  }
}

}  // namespace NmConvert
}  // namespace NmCwCreate
