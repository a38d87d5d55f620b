/*
 * Exports a list of coursewares one at a time: the base class holds the widgets, the engine and
 * the walk, and each subclass adds its rule editor and engine type. aSetCwList brings the list,
 * Start takes the rules and arms a 50 ms timer, and each tick moves m_CtrlStts on until the walk
 * ends or a stop is seen. uStartOne loads an entry into the shared m_pCw, hands it to the engine
 * and starts it. The list is held by pointer and read again at each start.
 */
#include "export/ExptGroupPages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "AppCwIfo.h"
#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "base/PromptService.h"
#include "export/CwLoadAside.h"
#include "export/ExptEngine.h"
#include "export/ExptOutputDir.h"
#include "export/ExptRules.h"
#include "export/ExptTxtRuleEdit.h"
#include "export/FExptProgress.h"
#include "export/RuleEditDilg.h"
#include "export/RuleEditTime.h"
#include "shell/CErrorProcessing.h"
#include "shell/CwIfoDlls.h"

namespace NmExptMp3 {
namespace NsExptGroup {

namespace {
QString Tr(const char* ctx, const char* text) { return QCoreApplication::translate(ctx, text); }
}  // namespace

// Takes over engine, which the destructor deletes. The widgets need the subclass's rule editor, so
// the subclass's constructor calls uBuild once that exists. className goes into the log names, for
// example "NmExptMp3::NsExptGroup::VExptGroupTime::uStartOne".
VExptGroupBase::VExptGroupBase(QWidget* parent, NsEngine::CEngineBase* engine, const char* className)
    : QWidget(parent), m_pEngine(engine) {
  const std::string prefix = std::string("NmExptMp3::NsExptGroup::") + className + "::";
  m_TickFunc = prefix + "mTimerCtrl_tick";
  m_StartFunc = prefix + "uStartOne";
  m_pEngine->aInitialize();
}

VExptGroupBase::~VExptGroupBase() {
  // Stops an export that still runs and removes its unfinished files.
  m_pEngine->aUninitialize();
  // The engine goes before m_pCw, because uEngineSetCw handed it that courseware.
  delete m_pEngine;
  delete m_pCw;
}

void VExptGroupBase::uBuild(QWidget* ruleEdit) {
  mRuleEdit = ruleEdit;
  mTxtRuleEdit = new NsExptTxt::VExptTxtRuleEdit(this);
  mOutputDir = new NmCommon::VOutputDir(this);
  mProgress = new FExptProgress(m_pEngine, this);
  mProgress->setFocusPolicy(Qt::NoFocus);
  mBttnStart = new QPushButton(Tr("QtAppBase", "Start"), this);
  mBttnStop = new QPushButton(Tr("QtAppBase", "Stop"), this);
  mBttnStart->setFocusPolicy(Qt::NoFocus);
  mBttnStop->setFocusPolicy(Qt::NoFocus);

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(15);
  auto* boxRules = new QVBoxLayout;
  boxRules->setSpacing(8);
  boxRules->addWidget(mRuleEdit);
  boxRules->addWidget(mTxtRuleEdit);
  layout->addLayout(boxRules);
  layout->addStretch(1);
  auto* boxOut = new QVBoxLayout;
  boxOut->setSpacing(5);
  boxOut->addWidget(mOutputDir);
  layout->addLayout(boxOut);
  auto* boxProgress = new QVBoxLayout;
  boxProgress->addWidget(mProgress);
  boxProgress->addSpacing(10);
  auto* rowBttns = new QHBoxLayout;
  rowBttns->addSpacing(20);
  rowBttns->addWidget(mBttnStart);
  rowBttns->addSpacing(10);
  rowBttns->addStretch(1);
  rowBttns->addWidget(mBttnStop);
  rowBttns->addSpacing(20);
  boxProgress->addLayout(rowBttns);
  layout->addLayout(boxProgress);

  connect(mBttnStart, &QPushButton::clicked, this, &VExptGroupBase::mBttnStart_clicked);
  connect(mBttnStop, &QPushButton::clicked, this, &VExptGroupBase::mBttnStop_clicked);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  mBttnStop->setEnabled(false);
  mTimerCtrl = new QTimer(this);
  mTimerCtrl->setInterval(50);
  // Single-shot, so a tick that takes long, such as one that loads a courseware or waits on a
  // message box, is not followed by another until it re-arms the timer itself.
  mTimerCtrl->setSingleShot(true);
  connect(mTimerCtrl, &QTimer::timeout, this, &VExptGroupBase::mTimerCtrl_tick);
}

int VExptGroupBase::aSetCwList(const QStringList* list) {
  // The list is not copied, so the caller must keep it alive while the page can still walk it. A
  // null list is allowed and counts as 0 entries.
  m_pCwList = list;
  if (!m_pCw) m_pCw = NewCwIfo();
  // The editor starts from the first courseware's own settings; a failed load is not looked at.
  if (m_pCw && list && !list->isEmpty()) NmCommon::LoadCwAside(m_pCw, list->first(), this);
  uEditorSetCw(m_pCw);
  mProgress->aSetTotal(list ? list->size() : 0);
  return 0;
}

void VExptGroupBase::uSetEditorsEnabled(bool on) {
  mRuleEdit->setEnabled(on);
  mTxtRuleEdit->setEnabled(on);
  mOutputDir->setEnabled(on);
}

void VExptGroupBase::mBttnStart_clicked() {
  // The rules are taken once, before the editors are locked, and the same rule pointers serve each
  // courseware of the walk.
  uTakeRule();
  m_pTxtRule = mTxtRuleEdit->GetRule();
  uSetEditorsEnabled(false);
  m_nCurIndex = 0;
  // A flag left set by an earlier Stop would end the new walk at its first tick.
  m_bStopAsked = false;
  m_nCwCount = m_pCwList ? m_pCwList->size() : 0;
  mProgress->aStart();
  mBttnStart->setEnabled(false);
  mBttnStop->setEnabled(true);
  m_CtrlStts = kGroupCtrl_StartNext;
  mTimerCtrl->start();
  emit sigExptSttsChanged(kExptMain_Exporting);
}

// Raises a flag and leaves the engine to the next tick, so Start stays disabled until the engine
// has been stopped. The editors are enabled here because the tick's stop branch does not touch
// them.
void VExptGroupBase::mBttnStop_clicked() {
  if (!m_pEngine) return;
  m_bStopAsked = true;
  uSetEditorsEnabled(true);
  emit sigExptSttsChanged(kExptMain_Stopped);
}

void VExptGroupBase::uLogOne(const char* text) {
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Exp, 1, m_TickFunc.c_str(), "%s", text);
}

// Does one step of the walk per call. With two coursewares of which the first fails to load, the
// states run StartNext (index 0), OneFailed, StartNext (index 1), Running until the worker ends,
// OneDone, AllDone. A branch that does not re-arm the timer ends the walk.
void VExptGroupBase::mTimerCtrl_tick() {
  // Catches an empty list: Start sets StartNext with index 0 and count 0, and 0 >= 0 turns that
  // into AllDone before uStartOne is reached.
  if (m_nCurIndex >= m_nCwCount) m_CtrlStts = kGroupCtrl_AllDone;
  if (m_bStopAsked) {
    // An export that has ended keeps its files; one still running loses them.
    m_pEngine->aStop(m_pEngine->iIsExporting());
    mProgress->TotalTimer()->stop();
    mBttnStart->setEnabled(true);
    mBttnStop->setEnabled(false);
    m_CtrlStts = kGroupCtrl_Idle;
    return;
  }
  switch (m_CtrlStts) {
    case kGroupCtrl_StartNext: {
      const int r = uStartOne(m_nCurIndex);
      mProgress->aSetStts(kGroupCtrl_StartNext, m_nCurIndex);
      m_CtrlStts = r == 0 ? kGroupCtrl_Running : kGroupCtrl_OneFailed;
      mProgress->aSetStts(kGroupCtrl_Running, m_nCurIndex);
      mTimerCtrl->start();
      break;
    }
    case kGroupCtrl_Running:
      if (!m_pEngine->iIsExporting()) {
        // The ended worker is joined here so that the next start finds the engine free.
        m_pEngine->aStop(false);
        m_CtrlStts = uEndedStts();
      }
      // Armed in both cases: to poll the worker again in 50 ms, or to handle the outcome just set.
      mTimerCtrl->start();
      break;
    case kGroupCtrl_OneDone:
    case kGroupCtrl_OneFailed: {
      const bool ok = m_CtrlStts == kGroupCtrl_OneDone;
      uLogOne(ok ? "Converting finished successfully.\n" : "Converting finished, but with error!\n");
      // The learner reads in the window which courseware was left out, and why.
      if (!ok && m_pCwList && m_nCurIndex < m_pCwList->size())
        mProgress->aAddFailure(m_pCwList->at(m_nCurIndex), m_FailText);
      mProgress->aSetStts(m_CtrlStts, m_nCurIndex);
      ++m_nCurIndex;
      m_CtrlStts = m_nCurIndex >= m_nCwCount ? kGroupCtrl_AllDone : kGroupCtrl_StartNext;
      mTimerCtrl->start();
      break;
    }
    case kGroupCtrl_AllDone:
      // The timer stays off from here, and m_nCurIndex equals the count instead of naming an
      // entry. The signal goes out last, when the buttons and editors are usable again.
      uLogOne("All converting finished.\n");
      mProgress->aSetStts(kGroupCtrl_AllDone, m_nCurIndex);
      mBttnStart->setEnabled(true);
      mBttnStop->setEnabled(false);
      uSetEditorsEnabled(true);
      emit sigExptSttsChanged(kExptMain_Finished);
      break;
    default:
      break;
  }
}

int VExptGroupBase::uEndedStts() {
  // A worker that ended with an error (also one whose files could not be put in place) wrote no
  // file.
  m_FailText = QString::fromStdWString(m_pEngine->iGetErrText());
  return m_FailText.isEmpty() ? kGroupCtrl_OneDone : kGroupCtrl_OneFailed;
}

// Loads, applies the rules, picks the output path and starts, returning -1 at the first step that
// fails. It leaves m_CtrlStts alone; the tick turns the result into Running or OneFailed.
int VExptGroupBase::uStartOne(int index) {
  m_FailText.clear();
  if (!m_pCwList || index < 0 || index >= m_pCwList->size()) {
    m_FailText = Tr("ExptMp3", "No such courseware in the list.");
    return -1;
  }
  if (!m_pCw) m_pCw = NewCwIfo();
  if (!m_pCw) {
    m_FailText = Tr("ExptMp3", "The courseware library is not loaded.");
    return -1;
  }
  // A courseware that does not load holds no box: the list in the window says why (one that
  // another Tellimor is saving, as busy), and the walk goes on.
  const QString entry = m_pCwList->at(index);
  const int code = NmCommon::LoadCwAside(m_pCw, entry, this);
  if (code != 0) {
    m_FailText = NiCwIfo::CErrorProcessing::GetErrorText(code, entry);
    // An error code without a text of its own still gives the learner a reason, with the number in
    // it.
    if (m_FailText.isEmpty()) m_FailText = Tr("ExptMp3", "The courseware cannot be loaded (code %1).").arg(code);
    return -1;
  }
  const int count = uEngineSetCw(m_pCw, m_pTxtRule);
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Exp, 1, m_StartFunc.c_str(),
         "count of Exporting operation is %d \n", count);
  if (count < 1) {
    m_FailText = Tr("ExptMp3", "No dialogue");
    NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Warning"), m_FailText, QMessageBox::Yes);
    return -1;
  }
  const wchar_t* base = m_pCw->iGetBaseName();
  // Asked for just before the start, so files made earlier in the walk are seen: a second
  // courseware called "lesson" gets "lesson_0" once lesson.mp3 exists.
  const QString path = mOutputDir->aGetOutputPath(base ? QString::fromWCharArray(base) : QString());
  mProgress->aSetCurFileName(path + ".mp3");
  if (m_pEngine->iStart(NmUtils::QStrToStdStr(path)) == -1) {
    m_FailText = NmCommon::StartFailureText(path, QString::fromStdWString(m_pEngine->iGetErrText()));
    NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"), m_FailText, QMessageBox::Ok);
    return -1;
  }
  return 0;
}

// ---- the two kinds ----

VExptGroupTime::VExptGroupTime(QWidget* parent)
    : VExptGroupBase(parent, new NsEngine::CEngineTime, "VExptGroupTime") {
  // The cast holds because Engine() returns the CEngineTime made in the initializer above. This
  // pointer is a second view of it; the base class owns and deletes it.
  m_pEngineTime = static_cast<NsEngine::CEngineTime*>(Engine());
  mRuleEditTime = new NsRuleEdit::WRuleEditTime(this);
  uBuild(mRuleEditTime);
}

void VExptGroupTime::uEditorSetCw(NiCwIfo::ICwIfo* cw) {
  if (cw) mRuleEditTime->SetCw(cw);
}

void VExptGroupTime::uTakeRule() { m_pRule = mRuleEditTime->GetRule(); }

// The engine gets the courseware and rules before its operations are counted; a count below 1
// makes uStartOne fail with "No dialogue".
int VExptGroupTime::uEngineSetCw(NiCwIfo::ICwIfo* cw, NsExptTxt::IExptTxtRule* txtRule) {
  m_pEngineTime->aSetCw(cw, m_pRule, txtRule);
  return m_pEngineTime->aGetOperCount();
}

VExptGroupDilg::VExptGroupDilg(QWidget* parent)
    : VExptGroupBase(parent, new NsEngine::CEngineDilg, "VExptGroupDilg") {
  m_pEngineDilg = static_cast<NsEngine::CEngineDilg*>(Engine());
  mRuleEditDilg = new NsRuleEdit::WRuleEditDilg(this);
  uBuild(mRuleEditDilg);
  // layout() is there only after uBuild. SetFixedSize holds the page at its size hint.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void VExptGroupDilg::uEditorSetCw(NiCwIfo::ICwIfo* cw) {
  if (cw) mRuleEditDilg->SetCw(cw);
}

void VExptGroupDilg::uTakeRule() { m_pRule = mRuleEditDilg->GetRule(); }

int VExptGroupDilg::uEngineSetCw(NiCwIfo::ICwIfo* cw, NsExptTxt::IExptTxtRule* txtRule) {
  m_pEngineDilg->aSetCw(cw, m_pRule, txtRule);
  return m_pEngineDilg->aGetOperCount();
}

}  // namespace NsExptGroup
}  // namespace NmExptMp3
