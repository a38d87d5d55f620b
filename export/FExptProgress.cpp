/*
 * Shows how far a group export has come, fed from two sides: the caller reports each step through
 * aSetStts, and two timers poll the engine in between. A run goes aSetTotal, aStart, then for each
 * item aSetCurFileName followed by its statuses, and at the end kGroupCtrl_AllDone, which stops
 * both timers. The status handler and the one-second tick share m_Stts, m_Finished and m_Total,
 * and both write the total bar.
 */
#include "export/FExptProgress.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/TCommonWidgets.h"
#include "export/ExptEngine.h"

namespace NmExptMp3 {
namespace NsExptGroup {

namespace {
const char kCtx[] = "ExptMp3";
QString Tr(const char* text) { return QCoreApplication::translate(kCtx, text); }
}  // namespace

// The engine is borrowed: it is not deleted here, and it may be null, in which case the ticks work
// from finished items alone.
FExptProgress::FExptProgress(NsEngine::IExptEngine* engine, QWidget* parent)
    : QWidget(parent), m_pEngine(engine) {
  mLabelStts = new QLabel(this);
  mLabelTime = new QLabel(this);
  mBarTotal = new QProgressBar(this);
  mLabelItem = new QLabel(this);
  mBarItem = new QProgressBar(this);
  for (QProgressBar* bar : {mBarTotal, mBarItem}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFocusPolicy(Qt::NoFocus);
  }

  auto* layout = new QVBoxLayout(this);
  auto* rowStts = new QHBoxLayout;
  rowStts->addWidget(mLabelStts);
  rowStts->addStretch();
  rowStts->addWidget(mLabelTime);
  layout->addLayout(rowStts);
  auto* rowTotal = new QHBoxLayout;
  rowTotal->addSpacing(15);
  rowTotal->addWidget(mBarTotal);
  rowTotal->addSpacing(20);
  layout->addLayout(rowTotal);
  layout->addWidget(mLabelItem);
  auto* rowItem = new QHBoxLayout;
  rowItem->addSpacing(15);
  rowItem->addWidget(mBarItem);
  layout->addLayout(rowItem);
  mLabelFailed = new QLabel(Tr("Not exported:"), this);
  mListFailed = new QPlainTextEdit(this);
  mListFailed->setReadOnly(true);
  mListFailed->setFocusPolicy(Qt::NoFocus);
  mListFailed->setMaximumHeight(mListFailed->fontMetrics().lineSpacing() * 6);
  layout->addWidget(mLabelFailed);
  auto* rowFailed = new QHBoxLayout;
  rowFailed->addSpacing(15);
  rowFailed->addWidget(mListFailed);
  rowFailed->addSpacing(20);
  layout->addLayout(rowFailed);
  mLabelFailed->hide();
  mListFailed->hide();

  mTimerOneExpt = new QTimer(this);
  mTimerOneExpt->setInterval(50);
  connect(mTimerOneExpt, &QTimer::timeout, this, &FExptProgress::mTimerOneExpt_tick);
  mTimerTotal = new QTimer(this);
  // Must stay at one second, because mTimerTotal_tick counts its ticks as the seconds elapsed.
  mTimerTotal->setInterval(1000);
  connect(mTimerTotal, &QTimer::timeout, this, &FExptProgress::mTimerTotal_tick);

  // Kept up to date but never shown.
  mLabelItem->hide();
  mBarItem->hide();
}

int FExptProgress::aSetTotal(int n) {
  m_Total = n;
  mLabelStts->setText(Tr("Waiting for a command. Press Start to start   %1 in total").arg(n));
  mBarTotal->setValue(0);
  mLabelItem->clear();
  mBarItem->setValue(0);
  m_Elapsed = 0;
  m_Finished = 0;
  m_Failed = 0;
  uClearFailures();
  return 0;
}

void FExptProgress::uClearFailures() {
  m_Failures.clear();
  mListFailed->clear();
  mLabelFailed->hide();
  mListFailed->hide();
}

// Only the list grows here. The number of failures named at the end is m_Failed, which aSetStts
// raises on kGroupCtrl_OneFailed, so a failed item needs both calls.
int FExptProgress::aAddFailure(const QString& cw, const QString& reason) {
  // One line each: the reason's own line breaks and indents become single blanks.
  const QString why = reason.simplified();
  // A reason that is empty or only white space gets the general error text, so that no line ends
  // after the colon.
  m_Failures << cw + ": " + (why.isEmpty() ? Tr("Exporting finished, but with error!") : why);
  mListFailed->appendPlainText(m_Failures.last());
  mLabelFailed->show();
  mListFailed->show();
  return 0;
}

// Keeps m_Total from aSetTotal and clears everything counted in an earlier run. m_Stts is not
// touched; it changes only through aSetStts.
int FExptProgress::aStart() {
  mLabelStts->setText(Tr("Exporting. %1 finished, %2 in total").arg(0).arg(m_Total));
  mBarTotal->setValue(0);
  mLabelItem->clear();
  mBarItem->setValue(0);
  m_Elapsed = 0;
  m_Finished = 0;
  m_Failed = 0;
  uClearFailures();
  mTimerTotal->start();
  return 0;
}

int FExptProgress::aSetCurFileName(const QString& name) {
  m_CurFileName = name;
  return 0;
}

// The index is the item's zero-based place in the group. The status is stored before the switch
// because the total tick reads it; kGroupCtrl_Running has no case of its own and has just this
// effect.
int FExptProgress::aSetStts(int status, int index) {
  m_Stts = status;
  switch (status) {
    case kGroupCtrl_Idle:
      mBarTotal->setValue(0);
      mLabelStts->setText(Tr("%1 finished, %2 in total").arg(0).arg(m_Total));
      mLabelItem->clear();
      mBarItem->setValue(0);
      break;
    case kGroupCtrl_StartNext:
      mBarItem->setValue(0);
      // Uses the name from aSetCurFileName, which therefore has to be called before this status.
      mLabelItem->setText(Tr("Exporting %1").arg(m_CurFileName));
      mTimerOneExpt->start();
      break;
    case kGroupCtrl_OneDone:
    case kGroupCtrl_OneFailed:
      // A failed item counts as finished too, or the total would never be reached. With index 2 of
      // 8 items, 3 are finished and the bar shows 3 * 100 / 8 = 37.
      m_Finished = index + 1;
      if (status == kGroupCtrl_OneFailed) ++m_Failed;
      mLabelStts->setText(Tr("%1 finished, %2 in total").arg(m_Finished).arg(m_Total));
      if (m_Total > 0) mBarTotal->setValue((index + 1) * 100 / m_Total);
      mTimerOneExpt->stop();
      mLabelItem->setText(status == kGroupCtrl_OneDone ? Tr("Exporting finished successfully. ")
                                                       : Tr("Exporting finished, but with error!"));
      mBarItem->setValue(100);
      break;
    case kGroupCtrl_AllDone:
      m_Finished = m_Total;
      // The item line that tells of a failure is never shown, so the end says how many failed.
      mLabelStts->setText(m_Failed == 0 ? Tr("All exporting finished")
                                        : Tr("All exporting finished, but %1 with error!").arg(m_Failed));
      mBarTotal->setValue(100);
      mTimerOneExpt->stop();
      mTimerTotal->stop();
      mLabelItem->clear();
      mBarItem->setValue(100);
      break;
    default:
      break;
  }
  return 0;
}

void FExptProgress::mTimerOneExpt_tick() {
  // The engine reports a fraction, so 0.5 becomes 50; the cap keeps the value inside the bar's
  // range, since QProgressBar ignores values outside it.
  if (m_pEngine && m_pEngine->iIsExporting())
    mBarItem->setValue(std::min(100, int(m_pEngine->iGetProgress() * 100)));
}

// Estimates the time left by assuming that the rest goes at the average pace so far. With 1 of 4
// items finished, the next one half done and 30 seconds elapsed, the ratio is 0.25 + 0.125 =
// 0.375, the time left is 0.625 * 30 / 0.375 = 50 seconds and the bar shows 37.
void FExptProgress::mTimerTotal_tick() {
  ++m_Elapsed;
  // At least 1, so that an empty group does not divide by zero; a double, so that the shares below
  // keep their fractions.
  const double total = m_Total > 0 ? m_Total : 1;
  double ratio = m_Finished / total;
  // The engine's share is added only in the running status. After kGroupCtrl_OneDone the item is
  // already in m_Finished and would otherwise count twice.
  if (m_Stts == kGroupCtrl_Running && m_pEngine && m_pEngine->iIsExporting())
    ratio += std::min(m_pEngine->iGetProgress(), 1.0) / total;
  else if (m_Stts == kGroupCtrl_AllDone)
    ratio = 1;
  // With next to nothing done, the division below would fail or give an absurd time, so only the
  // elapsed time is shown.
  if (m_Stts == kGroupCtrl_Idle || ratio < 0.0001) {
    mLabelTime->setText(Tr("Time Elapsed %1").arg(NmUtils::SecondsToTimeText(m_Elapsed)));
    return;
  }
  const int left = int((1 - ratio) * m_Elapsed / ratio);
  mLabelTime->setText(Tr("Time Elapsed %1, Left %2")
                          .arg(NmUtils::SecondsToTimeText(m_Elapsed), NmUtils::SecondsToTimeText(left)));
  mBarTotal->setValue(int(ratio * 100));
}

}  // namespace NsExptGroup
}  // namespace NmExptMp3
