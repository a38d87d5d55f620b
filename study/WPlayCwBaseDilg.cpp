/*
 * Plays a courseware dialogue by dialogue. Finished sounds, buttons, hot keys and strip clicks ask
 * the play controller for a step, and uProcPlayCtrl sends that step by its type to a seek, a stop,
 * a warning, or the handling of a paragraph or courseware end. A step to be played is copied into
 * a cursor, m_CurOper with m_nCurItem, whose items go to the sound driver one after another as the
 * driver reports each end. The play state decides what is allowed: playing starts from stopped or
 * paused, and steps are processed only while a courseware is opened. State changes are followed by
 * vRefreshCtrlStts, which brings the button row and the strip in line.
 */
#include "study/WPlayCwBaseDilg.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>

#include "AppCwIfo.h"
#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "cwdata/PosConvert.h"
#include "study/EnPlayCtrlReason.h"
#include "playback/IPlayCtrlV2.h"
#include "study/StudyLog.h"
#include "study/VPlayBttnDilg.h"
#include "study/WThumbnailLrnDilg.h"

using namespace NmPlayCtrlV2;

namespace NmPlayCw {

namespace {

QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// The hot-key actions of the dialogue players and their buttons, in the order they are tried.
struct SKeyAction {
  int action;
  int button;  // -1: swallowed without effect
};
// The first matching row wins in iKeyPressEvent, so a key bound to two of these actions triggers
// the earlier one. Actions 9 and 10 lead to the same pause button.
const SKeyAction kDilgKeys[] = {
    {14, kPlayBttn_BwdDilg},  {15, kPlayBttn_FwdDilg}, {8, kPlayBttn_Play},
    {11, kPlayBttn_Stop},     {9, kPlayBttn_Pause},    {10, kPlayBttn_Pause},
    {12, kPlayBttn_BwdPrgp},  {13, kPlayBttn_FwdPrgp}, {4, kPlayBttn_DilgSeekToBegin},
    {6, kPlayBttn_DilgPrgpBegin}, {18, -1},            {16, -1},
    {17, -1},
};

}  // namespace

// The button row and the strip are created as children of this widget, so Qt deletes them with it.
// The controller and driver pointers are still null after construction, which is why several
// methods test m_pIPlayCtrl first.
WPlayCwBaseDilg::WPlayCwBaseDilg(QWidget* parent)
    : WPlayCwBase(parent), mPlayBttn(new VPlayBttnDilg(this)), mThumbnail(new NmThumbnail::WThumbnailLrnDilg(this)) {
  mPlayBttn->setMinimumHeight(28);
  m_pPlayBttnBase = mPlayBttn;
  // Without a focus policy a click on the strip leaves the keyboard focus where it was.
  mThumbnail->setFocusPolicy(Qt::NoFocus);
  m_pSideFrame->setFixedWidth(108);
  connect(mPlayBttn, &VPlayBttnBase::sigBttnClick, this, &WPlayCwBaseDilg::mPlayBttn_sigBttnClick);
  connect(mThumbnail, &NmThumbnail::WThumbnailLrnDilg::sigThumbnailDilgIndxClicked, this,
          &WPlayCwBaseDilg::mThumbnail_sigThumbnailDilgIndxClicked);
}

WPlayCwBaseDilg::~WPlayCwBaseDilg() = default;

// Base, controller and strip must hold the same courseware, so a change has to go through here.
// The controller may not exist yet and is then skipped.
int WPlayCwBaseDilg::iSetCw(NiCwIfo::ICwIfo* cw) {
  CLogScope log("NmPlayCw::WPlayCwBaseDilg::iSetCw");
  uSetCw(cw);
  if (m_pIPlayCtrl) m_pIPlayCtrl->iSetCw(cw);
  mThumbnail->iSetCw(cw);
  return 0;
}

int WPlayCwBaseDilg::iSetSetting(NmSetting::ISetting* setting) {
  m_pSetting = setting;
  return vSetSetting(setting);
}

int WPlayCwBaseDilg::iActivate() {
  CLogScope log("NmPlayCw::WPlayCwBaseDilg::iActivate");
  return oActivate();
}

// The close comes first because iCloseCw still stops and closes the sound through the driver, and
// stores the learning position.
int WPlayCwBaseDilg::iDeActivate() {
  CLogScope log("NmPlayCw::WPlayCwBaseDilg::iDeActivate");
  if (uOpened()) iCloseCw();
  return oDeActivate();
}

// The position of this player is a dialogue index, not a time; -1 means there is no controller.
int WPlayCwBaseDilg::jGetCurPos() { return m_pIPlayCtrl ? m_pIPlayCtrl->jGetCurDilgIndx() : -1; }

// Reads m_nPlayStts, so it has to run after uSetStts. The row and the strip are usable in the
// opened states, from stopped to paused.
int WPlayCwBaseDilg::vRefreshCtrlStts() {
  mPlayBttn->iSetPlayStts(m_nPlayStts);
  const bool on = uOpened();
  mPlayBttn->setEnabled(on);
  mThumbnail->setEnabled(on);
  return 0;
}

// The order matters: playing ends, the popups close, the position is stored and the courseware is
// written back before the strip, the driver and the rule are let go. Returns -1 when nothing is
// loaded, otherwise the result of the save.
int WPlayCwBaseDilg::iCloseCw() {
  CLogScope log("NmPlayCw::WPlayCwBaseDilg::iCloseCw");
  if (!uLoaded()) {
    // Nothing to close, but nothing to play either: the row is greyed as after a close.
    uSetStts(kPlayStts_Closed);
    vRefreshCtrlStts();
    return -1;
  }
  if (m_nPlayStts == kPlayStts_Playing || m_nPlayStts == kPlayStts_Paused) oCtrlStopPlaying();
  // Must precede uUpdateToFiles, so that what the popups write into the rule on closing is in the
  // courseware when it is written back.
  vHideRulePopups();
  int dilg = m_pIPlayCtrl->jGetCurDilgIndx();
  if (dilg < 0) dilg = 0;
  // With no dialogues, or an index past the last one, the learning position stored earlier stays
  // as it is.
  if (m_pIDilg && dilg < m_pIDilg->iGetDilgCount()) {
    // The learning position is a time in milliseconds, so the dialogue is stored by its middle,
    // which lies clear of the borders to its neighbours: a dialogue from 4000 to 6000 gives 5000.
    const int pos = (m_pIDilg->iGetDilgBeginMs(dilg) + m_pIDilg->iGetDilgEndMs(dilg)) / 2;
    if (m_pIPriv) m_pIPriv->iSetLrnPos(m_nLrnModeKind, pos);
  }
  // A failed save is reported; the player still closes completely.
  const int saved = uUpdateToFiles("NmPlayCw::WPlayCwBaseDilg::iCloseCw");
  mThumbnail->iClear();
  m_pIPlaySound->iClose();
  mPlayBttn->iClearPlayRule();
  uSetStts(kPlayStts_Closed);
  vRefreshCtrlStts();
  // The rule is only borrowed from the courseware. While the pointer is null, vProcPrgpFinished
  // falls back to asking the user.
  m_pIRuleBase = nullptr;
  return saved;
}

// A paused player resumes where it is and a stopped one starts the current step; in other states,
// including already playing, the call is refused with -1.
int WPlayCwBaseDilg::uStartOrResume() {
  if (!uLoaded()) return -1;
  if (m_nPlayStts == kPlayStts_Paused) return oCtrlResume();
  if (m_nPlayStts != kPlayStts_Stopped) return -1;
  SPlayOper step;
  m_pIPlayCtrl->jGetCurOper(&step);
  // A play starts in the learning scope: on the current dialogue when it is in scope, else on the
  // next one that is, else on the first. A step that is no dialogue to play is never played.
  SPlayOper inScope;
  // For example, with dialogues 3 and 12 in scope, a current dialogue 7 leads to 12. From 13
  // nothing follows, so the seek to the beginning in the next line leads to 3. If that fails too,
  // the scope is empty.
  m_pIPlayCtrl->iSeekToDilgIndx(step.dilgIndx < 0 ? 0 : step.dilgIndx, true, &inScope);
  if (inScope.type != kNxtOper_Seek) m_pIPlayCtrl->iSeekToBegin(&inScope);
  if (inScope.type != kNxtOper_Seek) {
    uNoScopeWarning();
    return -1;
  }
  // When the scope moved the start to another dialogue, the strip, the listeners of the signal and
  // the paragraph display still show the old one and are brought along.
  if (inScope.dilgIndx != step.dilgIndx) {
    mThumbnail->iSetPlayMark(inScope.dilgIndx);
    emit sigPlayDilgIndx(inScope.dilgIndx);
    int prgp = 0;
    NmGlblDef::GetPrgpIndxByMs((inScope.beginMs + inScope.endMs) / 2, m_pICw, &prgp);
    mPlayBttn->iSetCurPrgp(prgp);
  }
  uTakeStep(inScope);
  // The period begins only once the driver took the play.
  if (uPlayFirstItem() != 0) return -1;
  uBeginLrn();
  uSetStts(kPlayStts_Playing);
  vRefreshCtrlStts();
  return 0;
}

// Returns 0 even when nothing could be started; jGetPlayStts tells the outcome.
int WPlayCwBaseDilg::iCtrlPlay() {
  CLogScope log("NmPlayCw::WPlayCwBaseDilg::iCtrlPlay");
  uStartOrResume();
  return 0;
}

int WPlayCwBaseDilg::iCtrlStop() {
  CLogScope log("NmPlayCw::WPlayCwBaseDilg::iCtrlStop");
  if (!uLoaded()) return -1;
  return oCtrlStopPlaying();
}

// Without bPlay a playing player goes on playing at the new dialogue, while a paused one becomes
// stopped. With bPlay it plays from any opened state.
int WPlayCwBaseDilg::iSeekToDilgIndx(int dilgIndx, bool bPlay) {
  CLogScope log("NmPlayCw::WPlayCwBaseDilg::iSeekToDilgIndx");
  if (!bPlay) return oSeekToDilgIndx(kPlayCtrlReason_Seek, dilgIndx);
  const int rc = oSeekToDilgIndx(kPlayCtrlReason_SeekPlay, dilgIndx);
  // The state is tested instead of rc, because oSeekToDilgIndx returns 0 even when the driver
  // refused the play. A learning period that already runs is not begun twice.
  if (m_nPlayStts == kPlayStts_Playing) uBeginLrn();
  return rc;
}

// A step other than a seek is refused with -1 here, so an empty learning scope raises no message
// box on this path.
int WPlayCwBaseDilg::iSeekToBegin() {
  CLogScope log("NmPlayCw::WPlayCwBaseDilg::iSeekToBegin");
  if (!uLoaded() || !uOpened()) return -1;
  SPlayOper step;
  m_pIPlayCtrl->iSeekToBegin(&step);
  if (step.type != kNxtOper_Seek) return -1;
  return uProcPlayCtrl(kPlayCtrlReason_Seek, step);
}

// The step is copied because callers pass local variables, while the cursor lives on until the
// last item has ended. Step and index must change together, or items of the new step would be
// skipped.
void WPlayCwBaseDilg::uTakeStep(const SPlayOper& step) {
  m_CurOper = step;
  m_nCurItem = 0;
}

// Starts from an item marked -1 with the step's range, one repetition, no pause, tempo 100 and no
// noise. A step with two items yields the first, the second, and then -1 on each further call.
SPlaySoundItem WPlayCwBaseDilg::uNextItem() {
  SPlaySoundItem out{-1, m_CurOper.beginMs, m_CurOper.endMs, 1, 0, 100, 0};
  const int count = static_cast<int>(m_CurOper.items.size());
  if (m_nCurItem < count) {
    const SPlayItem& it = m_CurOper.items[m_nCurItem];
    out = {m_CurOper.dilgIndx, m_CurOper.beginMs, m_CurOper.endMs, it.repeatTimes, it.pauseMs, it.tempo, it.noise};
    ++m_nCurItem;
  } else if (count == 0 && m_nCurItem == 0) {
    // A step without items plays once at normal speed.
    STUDY_LOG(NmDbg::kDbgLvl_Wrn, "NmPlayCw::WPlayCwBaseDilg::uNextItem", "Step of dialogue %d has no item\n",
              m_CurOper.dilgIndx);
    out.dilgIndex = m_CurOper.dilgIndx;
    // Moving the index to 1 makes the next call return -1; otherwise a step without items would be
    // played again and again.
    ++m_nCurItem;
  }
  return out;
}

// Call uTakeStep first. On success the caller sets the playing state; on refusal the state and the
// widgets are already set to stopped, so the caller just returns.
int WPlayCwBaseDilg::uPlayFirstItem() {
  const SPlaySoundItem item = uNextItem();
  if (item.dilgIndex < 0 || m_pIPlaySound->iPlayItem(&item) != 0) {
    uSetStts(kPlayStts_Stopped);
    vRefreshCtrlStts();
    return -1;
  }
  return 0;
}

// The reason tells who caused the step and is handed on, since it decides whether playing starts,
// whether the signal goes out and whether the user is asked at a paragraph end. A continue step
// stops playing here, whereas the time player treats it like a seek.
int WPlayCwBaseDilg::uProcPlayCtrl(int reason, const SPlayOper& step) {
  if (!uLoaded() || !uOpened()) return -1;
  switch (step.type) {
    case kNxtOper_Seek:
      return wProcPlayCtrlSeek(reason, step);
    case kNxtOper_Continue:
      return oCtrlStopPlaying();
    case kNxtOper_NoExist:
      return wProcPlayCtrlNoExist(reason, step);
    case kNxtOper_PrgpEnded:
      return vProcPrgpFinished(reason);
    case kNxtOper_MtrlEnded:
      return vProcCwFinished(reason);
    default:
      STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCw::WPlayCwBaseDilg::uProcPlayCtrl", "Invalid NxtOper: %d\n", step.type);
      return -1;
  }
}

// Shows the step on the strip and the button row, then either plays it or leaves the player
// stopped on it. Returns -1 when the driver refuses the play.
int WPlayCwBaseDilg::wProcPlayCtrlSeek(int reason, const SPlayOper& step) {
  if (step.type != kNxtOper_Seek) {
    STUDY_LOG(NmDbg::kDbgLvl_Ifo, "NmPlayCw::WPlayCwBaseDilg::wProcPlayCtrlSeek", "Invalid NxtOper: %d\n", step.type);
    return -1;
  }
  // When the click came from the strip itself, its mark is not set again from here.
  if (reason != kPlayCtrlReason_Thumbnail) mThumbnail->iSetPlayMark(step.dilgIndx);
  // Seeks and opening are requested from outside, so the signal is not echoed for them; it reports
  // moves that start in the player, such as buttons, strip clicks and ended plays.
  if (reason != kPlayCtrlReason_Seek && reason != kPlayCtrlReason_SeekPlay && reason != kPlayCtrlReason_Open)
    emit sigPlayDilgIndx(step.dilgIndx);
  int prgp = 0;
  // The middle of the range picks the paragraph, so a range touching a border still counts for one
  // side: 10000 to 14000 is looked up at 12000.
  NmGlblDef::GetPrgpIndxByMs((step.beginMs + step.endMs) / 2, m_pICw, &prgp);
  mPlayBttn->iSetCurPrgp(prgp);
  // An explicit seek with play and the step after an ended play are played regardless of the
  // state. Other reasons merely keep a running play going; opening stays silent, and a paused
  // player ends up stopped.
  const bool play = reason == kPlayCtrlReason_SeekPlay || reason == kPlayCtrlReason_PlayEnded ||
                    (reason != kPlayCtrlReason_Open && m_nPlayStts == kPlayStts_Playing);
  if (play) {
    uTakeStep(step);
    if (uPlayFirstItem() != 0) return -1;
    uSetStts(kPlayStts_Playing);
  } else {
    if (m_nPlayStts == kPlayStts_Playing || m_nPlayStts == kPlayStts_Paused) m_pIPlaySound->iStop();
    uSetStts(kPlayStts_Stopped);
  }
  vRefreshCtrlStts();
  return 0;
}

void WPlayCwBaseDilg::uNoScopeWarning() {
  NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"),
                    Tr("PlayMtrlBase",
                       "No dialogue exists for the chosen learning scope.\nPlease change the learning scope (compare "
                       "note, compare number)"));
}

int WPlayCwBaseDilg::wProcPlayCtrlNoExist(int, const SPlayOper& step) {
  if (step.type != kNxtOper_NoExist) {
    STUDY_LOG(NmDbg::kDbgLvl_Ifo, "NmPlayCw::WPlayCwBaseDilg::wProcPlayCtrlNoExist", "No dialogue exists\n");
    return -1;
  }
  NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"),
                    Tr("PlayMtrlBase",
                       "No dialogue exists for the chosen learning scope.\nPlease change the learning scope (compare "
                       "note, compare number)"));
  return 0;
}

// The answers use the same codes as iGetPrgpEndOper, 1 for the next paragraph, 0 for replay and 2
// for stop, so one switch serves both. Escape counts as stop, and the code 3 for asking is not
// returned.
int WPlayCwBaseDilg::uAskPrgpEnd() {
  NmPrompt::SBoxRequest r;
  r.parent = this;
  r.kind = QMessageBox::Question;
  r.text = QStringLiteral("This paragraph is finished.");
  r.informativeText = QStringLiteral("What do you want to do next?");
  r.buttons = QMessageBox::Ok | QMessageBox::Discard | QMessageBox::Cancel;
  r.defaultButton = QMessageBox::Ok;
  r.escapeButton = QMessageBox::Cancel;
  r.buttonTexts = {{QMessageBox::Ok, Tr("PlayMtrlBase", "Next Paragraph")},
                   {QMessageBox::Discard, Tr("PlayMtrlBase", "Replay")},
                   {QMessageBox::Cancel, Tr("PlayMtrlBase", "Stop")}};
  const QMessageBox::StandardButton b = NmPrompt::ShowBox(r);
  if (b == QMessageBox::Ok) return 1;
  if (b == QMessageBox::Discard) return 0;
  return 2;
}

// The rule's choice applies by itself only when playing reached the end. If the user got there by
// a button or a click, if the rule says 3, or if there is no rule, the user is asked.
int WPlayCwBaseDilg::vProcPrgpFinished(int reason) {
  const char* func = "NmPlayCw::WPlayCwBaseDilg::vProcPrgpFinished";
  int oper = m_pIRuleBase ? m_pIRuleBase->iGetPrgpEndOper() : 3;
  if (oper == 3 || reason != kPlayCtrlReason_PlayEnded) {
    STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: Dialog!\n");
    // Silences the driver while the box is open. m_nPlayStts is not changed here, so after a
    // button press during play the chosen paragraph is still played by wProcPlayCtrlSeek.
    m_pIPlaySound->iStop();
    oper = uAskPrgpEnd();
  }
  SPlayOper step;
  switch (oper) {
    case 1:
      STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: NextPrgp!\n");
      m_pIPlayCtrl->iFwdPrgp(&step);
      if (step.type == kNxtOper_Seek) return wProcPlayCtrlSeek(reason, step);
      if (step.type == kNxtOper_NoExist) return wProcPlayCtrlNoExist(reason, step);
      STUDY_LOG(NmDbg::kDbgLvl_Err, func, "Invalid SPlayOper (next prgp): %d!\n", step.type);
      return -1;
    case 0:
      STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: Replay!\n");
      m_pIPlayCtrl->iSeekToPrgpBeginDilgIndx(&step);
      if (step.type == kNxtOper_Seek) return wProcPlayCtrlSeek(reason, step);
      if (step.type == kNxtOper_MtrlEnded) return vProcCwFinished(reason);
      if (step.type == kNxtOper_NoExist) return wProcPlayCtrlNoExist(reason, step);
      return 0;
    case 2:
      STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: Stop!\n");
      return oCtrlStopPlaying();
    default:
      STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: undefined!\n");
      return 0;
  }
}

// The program option decides, not the paragraph rule: one value loops this courseware, the other
// stops at its beginning and signals the end. A missing or unknown value stops at the beginning
// without a signal.
int WPlayCwBaseDilg::vProcCwFinished(int) {
  const char* func = "NmPlayCw::WPlayCwBaseDilg::vProcCwFinished";
  const QString option = uCwEndedOption();
  if (option == QLatin1String("Repeat Current")) {
    STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Mtrl end reached: SnglLoop!\n");
    return wSeekToCwBeginWhenCwFinished(false);
  }
  if (option == QLatin1String("Repeat Lib")) {
    STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Mtrl end reached: LibLoop!\n");
    // With nothing in scope no end of the courseware was reached.
    if (wSeekToCwBeginWhenCwFinished(true) != 0) return -1;
    // Sent after the player has been stopped and set to the beginning, so a receiver finds it at
    // rest.
    emit sigCwEnded();
    return 0;
  }
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Mtrl end reached: undefined!\n");
  return wSeekToCwBeginWhenCwFinished(true);
}

// Goes back to the first dialogue in scope. When it plays on, the learning period is left running
// across the loop; when it stops, the period ends here.
int WPlayCwBaseDilg::wSeekToCwBeginWhenCwFinished(bool bStop) {
  if (!uLoaded() || !uOpened()) return -1;
  m_pIPlaySound->iStop();
  SPlayOper step;
  m_pIPlayCtrl->iSeekToBegin(&step);
  if (step.type == kNxtOper_NoExist) {
    STUDY_LOG(NmDbg::kDbgLvl_Ifo, "NmPlayCw::WPlayCwBaseDilg::wSeekToCwBeginWhenCwFinished",
              "No dialogue exists for the chosen learning scope. \n");
    // The sound is stopped: the player stands stopped too.
    uEndLrn();
    uSetStts(kPlayStts_Stopped);
    vRefreshCtrlStts();
    uNoScopeWarning();
    return -1;
  }
  mThumbnail->iSetPlayMark(step.dilgIndx);
  emit sigPlayDilgIndx(step.dilgIndx);
  uTakeStep(step);
  if (bStop) {
    m_pIPlaySound->iStop();
    uEndLrn();
    uSetStts(kPlayStts_Stopped);
  } else {
    // The state is set before the driver is asked; if the driver refuses, uPlayFirstItem sets it
    // back to stopped and refreshes the widgets.
    uSetStts(kPlayStts_Playing);
    if (uPlayFirstItem() != 0) return -1;
  }
  vRefreshCtrlStts();
  return 0;
}

int WPlayCwBaseDilg::oSeekToDilgIndx(int reason, int dilgIndx) {
  if (!uLoaded() || !uOpened()) return -1;
  SPlayOper step;
  // A negative index counts as 0. The result of this seek is overwritten by the next line, so the
  // decision rests on the controller's current step after the seek.
  m_pIPlayCtrl->iSeekToDilgIndx(dilgIndx < 0 ? 0 : dilgIndx, false, &step);
  m_pIPlayCtrl->jGetCurOper(&step);
  if (step.type == kNxtOper_Seek) {
    uProcPlayCtrl(reason, step);
    return 0;
  }
  STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCw::WPlayCwBaseDilg::oSeekToDilgIndx",
            "m_pIPlayCtrl->iSeekToDilgIndx return type is %d. Must be kNxtOper_Seek or kNxtOper_MtrlEnded\n",
            step.type);
  return -1;
}

// Called at the end of each item, not of each dialogue. With three items, uPlayFirstItem started
// the first, the next two ends start the others, and the third end finds -1 and asks the
// controller for the next step.
void WPlayCwBaseDilg::mPlaySound_sigPlayEnded() {
  const SPlaySoundItem item = uNextItem();
  if (item.dilgIndex >= 0) {
    m_pIPlaySound->iPlayItem(&item);
    return;
  }
  SPlayOper step;
  m_pIPlayCtrl->iGetNxtOper(&step);
  uProcPlayCtrl(kPlayCtrlReason_PlayEnded, step);
}

// The range lies beyond the end of the audio (a replaced or cut audio file): the player stops
// there and says so once; the courseware-end choice would only play into the same wall again.
void WPlayCwBaseDilg::mPlaySound_sigPlayCwEnded() {
  // A signal that arrives after a stop or close is ignored, which also keeps the message from
  // appearing twice.
  if (!uLoaded() || (m_nPlayStts != kPlayStts_Playing && m_nPlayStts != kPlayStts_Paused)) return;
  m_pIPlaySound->iStop();
  uEndLrn();
  uSetStts(kPlayStts_Stopped);
  vRefreshCtrlStts();
  const wchar_t* path = nullptr;
  // If the name cannot be had, an empty one is used, so the log line and the message can still be
  // built.
  if (!m_pICw->iGetAudioFile(&path) || !path) path = L"";
  const QString file = QString::fromWCharArray(path);
  STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCw::WPlayCwBaseDilg::mPlaySound_sigPlayCwEnded",
            "Dialogue %d (%d ms) lies beyond the end of the audio %s\n", m_CurOper.dilgIndx, m_CurOper.beginMs,
            file.toUtf8().constData());
  NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"),
                    Tr("PlayMtrlBase", "The audio file ends before this dialogue:\n%1").arg(file));
}

// Known step types go to the common handling and anything else is only logged. The strip is
// disabled while nothing is opened, and uProcPlayCtrl checks the state once more.
void WPlayCwBaseDilg::mThumbnail_sigThumbnailDilgIndxClicked(int a_DilgIdx) {
  SPlayOper step;
  m_pIPlayCtrl->iSeekToDilgIndx(a_DilgIdx, false, &step);
  switch (step.type) {
    case kNxtOper_Seek:
    case kNxtOper_MtrlEnded:
    case kNxtOper_PrgpEnded:
    case kNxtOper_NoExist:
      uProcPlayCtrl(kPlayCtrlReason_Thumbnail, step);
      break;
    default:
      STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCw::WPlayCwBaseDilg::mThumbnail_sigThumbnailDilgIndxClicked",
                "m_pIPlayCtrl->iSeekToDilgIndx return type is %d. Must be kNxtOper_Seek or kNxtOper_MtrlEnded\n",
                step.type);
  }
}

void WPlayCwBaseDilg::mPlayBttn_sigBttnClick(NmPlayCw::EnPlayBttn aPlayBttn) {
  // Takes the keyboard focus from the clicked button to the player.
  setFocus(Qt::OtherFocusReason);
  uButton(aPlayBttn);
}

// Shared by clicks and hot keys. Clicks are held back by the disabled row while nothing is opened,
// and iKeyPressEvent tests the state before it calls.
void WPlayCwBaseDilg::uButton(int id) {
  if (!m_pIPlayCtrl) return;
  SPlayOper step;
  switch (id) {
    case kPlayBttn_Play:
      uStartOrResume();
      break;
    case kPlayBttn_Pause:
      oCtrlPauseResume();
      break;
    case kPlayBttn_Stop:
      oCtrlStopPlaying();
      break;
    case kPlayBttn_BwdPrgp:
      if (!m_pIPlayCtrl->jCanBwdPrgp()) break;
      m_pIPlayCtrl->iBwdPrgp(&step);
      // Going back cannot finish the courseware, so an end step is dropped here; going forward it
      // is let through and leads to vProcCwFinished.
      if (step.type != kNxtOper_MtrlEnded && step.type != kNxtOper_None) uProcPlayCtrl(kPlayCtrlReason_Bttn, step);
      break;
    case kPlayBttn_FwdPrgp:
      if (!m_pIPlayCtrl->jCanFwdPrgp()) break;
      m_pIPlayCtrl->iFwdPrgp(&step);
      if (step.type != kNxtOper_None) uProcPlayCtrl(kPlayCtrlReason_Bttn, step);
      break;
    case kPlayBttn_DilgSeekToBegin:
      m_pIPlayCtrl->iSeekToBegin(&step);
      uProcPlayCtrl(kPlayCtrlReason_Bttn, step);
      break;
    case kPlayBttn_DilgPrgpBegin:
      m_pIPlayCtrl->iSeekToPrgpBeginDilgIndx(&step);
      if (step.type != kNxtOper_None) uProcPlayCtrl(kPlayCtrlReason_Bttn, step);
      break;
    case kPlayBttn_BwdDilg:
      m_pIPlayCtrl->iBwdDilg(&step);
      if (step.type != kNxtOper_MtrlEnded) uProcPlayCtrl(kPlayCtrlReason_Bttn, step);
      break;
    case kPlayBttn_FwdDilg:
      m_pIPlayCtrl->iFwdDilg(&step);
      // Stepping past the last dialogue of a paragraph or of the courseware is handled like an
      // end. Since the reason is a button, a paragraph end then asks the user.
      uProcPlayCtrl(kPlayCtrlReason_Bttn, step);
      break;
    default:
      break;
  }
}

// Returns true when the key belongs to the player, even if nothing is opened or the action has no
// effect, so the caller can treat it as used up.
bool WPlayCwBaseDilg::iKeyPressEvent(QKeyEvent* event) {
  if (!event || !NmAppBase::g_pHotKeys) return false;
  // Key and modifiers are joined into one number for the lookup: Ctrl+P is 0x50 with 0x04000000,
  // giving 0x04000050.
  const int key = event->key() | static_cast<int>(event->modifiers());
  for (const SKeyAction& k : kDilgKeys) {
    if (!NmAppBase::g_pHotKeys->IsHotKey(k.action, key)) continue;
    if (k.button >= 0) {
      setFocus(Qt::OtherFocusReason);
      // Before the first opening the controller has no rule to act on.
      if (uOpened()) uButton(k.button);
    }
    return true;
  }
  return false;
}

}  // namespace NmPlayCw
