/*
 * Plays a courseware as ranges of time in milliseconds. iOpenCw loads the rule, opens the audio
 * and returns to the stored position, and iCloseCw stores the position and writes the courseware
 * back. In between, buttons, hot keys, strip clicks and ended plays first move the controller;
 * uProcPlayCtrl then usually reads the controller's current step back and sends it by type to a
 * seek, a stop, or the handling of a paragraph or courseware end. The sound driver receives plain
 * begin and end times, and the shared play state decides whether a move plays on or only positions
 * it.
 */
#include "study/WPlayCwBaseTime.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <string>

#include "AppCwIfo.h"
#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "cwdata/PosConvert.h"
#include "playback/IPlaySoundV2.h"
#include "study/EnPlayCtrlReason.h"
#include "playback/IPlayCtrlV2.h"
#include "study/StudyLog.h"
#include "study/VPlayBttnTime.h"
#include "study/WThumbnailLrnTime.h"

using namespace NmPlayCtrlV2;

namespace NmPlayCw {

namespace {

QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

struct SKeyAction {
  int action;
  int button;  // -1: swallowed without effect
};
// Rows are tried from the top and the first match ends the search, so the order decides when one
// key is bound to several of these actions.
const SKeyAction kTimeKeys[] = {
    {14, kPlayBttn_Bwd5S},   {15, kPlayBttn_Fwd5S},         {8, kPlayBttn_Play},
    {11, kPlayBttn_Stop},    {9, kPlayBttn_Pause},          {10, kPlayBttn_Pause},
    {12, kPlayBttn_BwdPrgp}, {13, kPlayBttn_FwdPrgp},       {4, kPlayBttn_TimeSeekToBegin},
    {5, kPlayBttn_TimeSeekToEnd}, {6, kPlayBttn_TimePrgpBegin}, {7, kPlayBttn_TimePrgpEnd},
    {18, -1},                {16, -1},                      {17, -1},
};

}  // namespace

// The children belong to this widget and are deleted with it. Controller and driver are not set
// here, so the methods that can run earlier test the controller for null.
WPlayCwBaseTime::WPlayCwBaseTime(QWidget* parent)
    : WPlayCwBase(parent), mPlayBttn(new VPlayBttnTime(this)), mThumbnail(new NmThumbnail::WThumbnailLrnTime(this)) {
  mPlayBttn->setMinimumHeight(28);
  m_pPlayBttnBase = mPlayBttn;
  mThumbnail->setFocusPolicy(Qt::NoFocus);
  connect(mPlayBttn, &VPlayBttnBase::sigBttnClick, this, &WPlayCwBaseTime::mPlayBttn_sigBttnClick);
  // The row also reports changed play options; they reach the controller through uApplyPrgpMode
  // without a restart of the sound.
  connect(mPlayBttn, &VPlayBttnBase::sigPlayCtrlChanged, this, &WPlayCwBaseTime::mPlayBttn_sigPlayCtrlChanged);
  connect(mThumbnail, &NmThumbnail::WThumbnailLrnTime::sigThumbnailPosMsClicked, this,
          &WPlayCwBaseTime::mThumbnail_sigThumbnailPosMsClicked);
  m_pSideFrame->setFixedWidth(108);
  // Giving the frame to the constructor installs the layout on it and makes the frame its owner.
  auto* side = new QVBoxLayout(m_pSideFrame);
  side->setSpacing(0);
  side->setContentsMargins(1, 1, 1, 1);
  setMaximumHeight(400);
}

WPlayCwBaseTime::~WPlayCwBaseTime() = default;

// Without a paragraph interface the count is 0, so callers need no null test of their own.
int WPlayCwBaseTime::uPrgpCount() const { return m_pIPrgp ? m_pIPrgp->iGetPrgpCount() : 0; }

// The base, the controller and the strip are kept on the same courseware; a controller not yet set
// is skipped.
int WPlayCwBaseTime::iSetCw(NiCwIfo::ICwIfo* cw) {
  CLogScope log("NmPlayCw::WPlayCwBaseTime::iSetCw");
  uSetCw(cw);
  if (m_pIPlayCtrl) m_pIPlayCtrl->iSetCw(cw);
  mThumbnail->iSetCw(cw);
  return 0;
}

int WPlayCwBaseTime::iSetSetting(NmSetting::ISetting* setting) {
  m_pSetting = setting;
  return vSetSetting(setting);
}

int WPlayCwBaseTime::iActivate() {
  CLogScope log("NmPlayCw::WPlayCwBaseTime::iActivate");
  return oActivate();
}

int WPlayCwBaseTime::iDeActivate() {
  CLogScope log("NmPlayCw::WPlayCwBaseTime::iDeActivate");
  // The driver is still needed to stop and close the sound, so the close precedes oDeActivate.
  if (uOpened()) iCloseCw();
  return oDeActivate();
}

// The position is a time in milliseconds, or -1 without a controller.
int WPlayCwBaseTime::jGetCurPos() { return m_pIPlayCtrl ? m_pIPlayCtrl->jGetCurPosMs() : -1; }

// Has to follow uSetStts, since the row and the strip are enabled from the state found in
// m_nPlayStts.
int WPlayCwBaseTime::vRefreshCtrlStts() {
  mPlayBttn->iSetPlayStts(m_nPlayStts);
  const bool on = uOpened();
  mPlayBttn->setEnabled(on);
  mThumbnail->setEnabled(on);
  return 0;
}

// The steps depend on each other: the rule is fetched before the row receives it, and the audio
// must be open before the seek, because uSeekToPosMs refuses to work outside the opened states.
// The thrown strings are just jumps to the common failure exit, which logs them and returns -1.
int WPlayCwBaseTime::iOpenCw() {
  const char* func = "NmPlayCw::WPlayCwBaseTime::iOpenCw";
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "+++\n");
  int rc = 0;
  try {
    if (!uLoaded()) throw std::string("courseware not opened");
    // An earlier opening is closed first, which stores its position and writes the courseware
    // back.
    if (uOpened()) iCloseCw();
    // Needed at each opening, because iCloseCw sets the rule pointer to null.
    vLoadRuleSetting();
    if (oOpenAudio() != 0) throw std::string("cannot open audio file");
    mPlayBttn->iSetPlayRule(m_pIRuleBase);
    vApplyRule();
    mThumbnail->iOpenCw();
    m_pIPlayCtrl->iPrepare();
    // Stays -1 when no position can be read; that and any negative value become 0, the beginning.
    int pos = -1;
    if (m_pIPriv) m_pIPriv->iGetLrnPos(m_nLrnModeKind, &pos);
    if (pos < 0) pos = 0;
    // The reason for opening keeps a seek silent: the driver is only positioned and no position
    // signal is sent.
    uSeekToPosMs(kPlayCtrlReason_Open, pos);
  } catch (const std::string& what) {
    STUDY_LOG(NmDbg::kDbgLvl_Wrn, func, "%s\n", what.c_str());
    // After a failed opening of the audio the state is no longer an opened one, so this greys the
    // row and the strip.
    vRefreshCtrlStts();
    rc = -1;
  }
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "---\n");
  return rc;
}

// Playing ends before the position is taken, and the position is stored before the courseware is
// written back, so that it is part of the save. Returns -1 when nothing is loaded, otherwise the
// result of the save.
int WPlayCwBaseTime::iCloseCw() {
  CLogScope log("NmPlayCw::WPlayCwBaseTime::iCloseCw");
  if (!uLoaded()) {
    // Nothing to close, but nothing to play either: the row is greyed as after a close.
    uSetStts(kPlayStts_Closed);
    vRefreshCtrlStts();
    return -1;
  }
  if (m_nPlayStts == kPlayStts_Playing || m_nPlayStts == kPlayStts_Paused) oCtrlStopPlaying();
  int pos = m_pIPlayCtrl->jGetCurPosMs();
  if (pos < 0) pos = 0;
  // Stored under the learning mode's number, the same key with which iOpenCw reads it, so players
  // of different modes keep separate positions.
  if (m_pIPriv) m_pIPriv->iSetLrnPos(m_nLrnModeKind, pos);
  // A failed save is reported; the player still closes completely.
  const int saved = uUpdateToFiles("NmPlayCw::WPlayCwBaseTime::iCloseCw");
  mThumbnail->iClear();
  m_pIPlaySound->iClose();
  uSetStts(kPlayStts_Closed);
  vRefreshCtrlStts();
  m_pIRuleBase = nullptr;
  return saved;
}

// Resumes when paused, starts the controller's current range when stopped, and refuses other
// states with -1. If the driver declines, the state is still stopped, so only the widgets are
// refreshed.
int WPlayCwBaseTime::uStartOrResume() {
  if (!uLoaded()) return -1;
  if (m_nPlayStts == kPlayStts_Paused) return oCtrlResume();
  if (m_nPlayStts != kPlayStts_Stopped) return -1;
  SPlayOperTime step;
  m_pIPlayCtrl->jGetCurOper(&step);
  // The period begins only once the driver took the play.
  if (m_pIPlaySound->iPlay(step.beginMs, step.endMs) != 0) {
    vRefreshCtrlStts();
    return -1;
  }
  uBeginLrn();
  uSetStts(kPlayStts_Playing);
  vRefreshCtrlStts();
  return 0;
}

// The result is 0 whether or not playing began; the state shows what happened.
int WPlayCwBaseTime::iCtrlPlay() {
  CLogScope log("NmPlayCw::WPlayCwBaseTime::iCtrlPlay");
  uStartOrResume();
  return 0;
}

int WPlayCwBaseTime::iCtrlStop() {
  CLogScope log("NmPlayCw::WPlayCwBaseTime::iCtrlStop");
  if (!uLoaded()) return -1;
  SPlayOperTime step;
  // Takes the controller's current step anew at the position it stands on, before playing ends. A
  // later start reads its range from that step. The stop button goes straight to oCtrlStopPlaying
  // instead.
  m_pIPlayCtrl->iSeekToMs(m_pIPlayCtrl->jGetCurPosMs(), &step);
  return oCtrlStopPlaying();
}

// Without bPlay a stopped player stays stopped, but a playing or paused one plays on from the new
// position. With bPlay it plays from any opened state.
int WPlayCwBaseTime::iSeekToMs(int posMs, bool bPlay) {
  CLogScope log("NmPlayCw::WPlayCwBaseTime::iSeekToMs");
  if (!bPlay) return uSeekToPosMs(kPlayCtrlReason_Seek, posMs);
  const int rc = uSeekToPosMs(kPlayCtrlReason_SeekPlay, posMs);
  // uSeekToPosMs returns 0 even when the driver refuses, so the state tells whether a learning
  // period may begin.
  if (m_nPlayStts == kPlayStts_Playing) uBeginLrn();
  return rc;
}

// The step returned by the seek is not used; uProcPlayCtrl reads the current one from the
// controller. Returns -1 only when nothing is loaded or opened.
int WPlayCwBaseTime::uSeekToPosMs(int reason, int posMs) {
  if (!uLoaded() || !uOpened()) return -1;
  STUDY_LOG(NmDbg::kDbgLvl_Dbg, "NmPlayCw::WPlayCwBaseTime::uSeekToPosMs", "+++ %d\n", posMs);
  SPlayOperTime step;
  m_pIPlayCtrl->iSeekToMs(posMs, &step);
  uProcPlayCtrl(reason);
  STUDY_LOG(NmDbg::kDbgLvl_Dbg, "NmPlayCw::WPlayCwBaseTime::uSeekToPosMs", "---\n");
  return 0;
}

// A caller that must act on exactly the step it received passes it as given; otherwise the
// controller's current step is used, so the controller has to be moved before the call. A step
// without a target stops playing with no message.
int WPlayCwBaseTime::uProcPlayCtrl(int reason, const SPlayOperTime* given) {
  if (!uLoaded() || !uOpened()) return -1;
  SPlayOperTime step;
  if (given)
    step = *given;
  else
    m_pIPlayCtrl->jGetCurOper(&step);
  switch (step.type) {
    case kNxtOper_Seek:
    case kNxtOper_Continue:
      return vProcPlayCtrlSeek(reason, step);
    case kNxtOper_NoExist:
      return oCtrlStopPlaying();
    case kNxtOper_PrgpEnded:
      return vProcPrgpFinished(reason);
    case kNxtOper_MtrlEnded:
      return vProcCwFinished(reason);
    default:
      STUDY_LOG(NmDbg::kDbgLvl_Ifo, "NmPlayCw::WPlayCwBaseTime::uProcPlayCtrl", "Invalid NxtOper: %d\n", step.type);
      return -1;
  }
}

// Shows the position, then plays the range or only positions the driver on it. Returns -1 if the
// driver refuses the play, with the state set to stopped.
int WPlayCwBaseTime::vProcPlayCtrlSeek(int reason, const SPlayOperTime& step) {
  const char* func = "NmPlayCw::WPlayCwBaseTime::vProcPlayCtrlSeek";
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "+++\n");
  if (reason != kPlayCtrlReason_Thumbnail) mThumbnail->iSetPlayMark(step.beginMs);
  // Whoever asked for a seek or an opening already knows the position, so the signal is sent for
  // moves by buttons, clicks and ended plays.
  if (reason != kPlayCtrlReason_Seek && reason != kPlayCtrlReason_SeekPlay && reason != kPlayCtrlReason_Open)
    emit sigPlayPosMs(step.beginMs);
  int prgp = 0;
  // The middle of the range is looked up, so 20000 to 30000 belongs to the paragraph at 25000.
  NmGlblDef::GetPrgpIndxByMs((step.beginMs + step.endMs) / 2, m_pICw, &prgp);
  mPlayBttn->iSetCurPrgp(prgp);
  // Paused counts as running here, unlike in the dialogue player: a button or strip click during a
  // pause starts playing at the new place.
  const bool running = m_nPlayStts == kPlayStts_Playing || m_nPlayStts == kPlayStts_Paused;
  const bool play = reason == kPlayCtrlReason_SeekPlay || reason == kPlayCtrlReason_PlayEnded ||
                    (reason != kPlayCtrlReason_Open && running);
  int rc = 0;
  if (play) {
    if (m_pIPlaySound->iPlay(step.beginMs, step.endMs) != 0) {
      uSetStts(kPlayStts_Stopped);
      rc = -1;
    } else {
      uSetStts(kPlayStts_Playing);
    }
  } else {
    if (running) m_pIPlaySound->iStop();
    // A stopped driver still gets the new range, so that it stands at the same position as the
    // controller.
    m_pIPlaySound->iSeek(step.beginMs, step.endMs);
    uSetStts(kPlayStts_Stopped);
  }
  vRefreshCtrlStts();
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "---\n");
  return rc;
}

void WPlayCwBaseTime::mPlaySound_sigPlayEnded() {
  SPlayOperTime step;
  // Moves the controller on; the step to act on is then read back by uProcPlayCtrl. With this
  // reason a seek step is played in any opened state.
  m_pIPlayCtrl->iGetNxtOper(&step);
  uProcPlayCtrl(kPlayCtrlReason_PlayEnded);
}

void WPlayCwBaseTime::mThumbnail_sigThumbnailPosMsClicked(int a_PosMs) {
  const char* func = "NmPlayCw::WPlayCwBaseTime::mThumbnail_sigThumbnailPosMsClicked";
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "+++\n");
  if (uOpened()) {
    SPlayOperTime step;
    m_pIPlayCtrl->iSeekToMs(a_PosMs, &step);
    uProcPlayCtrl(kPlayCtrlReason_Thumbnail);
  }
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "---\n");
}

void WPlayCwBaseTime::uApplyPrgpMode() {
  if (!m_pIPlayCtrl || !uOpened()) return;
  SPlayOperTime step;
  // A result of 1 carries a changed range, which is handed to the driver by iSetPos. The play
  // state is left as it is, so a running play is not restarted by a changed option.
  if (m_pIPlayCtrl->iApplyPrgpMode(&step) == 1) m_pIPlaySound->iSetPos(step.beginMs, step.endMs);
}

void WPlayCwBaseTime::mPlayBttn_sigPlayCtrlChanged() { uApplyPrgpMode(); }

// Returns the codes of iGetPrgpEndOper, 1 for next, 0 for replay and 2 for stop, so
// vProcPrgpFinished can treat the answer like a rule. Closing the box with Escape means stop.
int WPlayCwBaseTime::uAskPrgpEnd() {
  NmPrompt::SBoxRequest r;
  r.parent = this;
  r.kind = QMessageBox::Question;
  r.text = QStringLiteral("This paragraph is finished.");
  r.informativeText = QStringLiteral("What do you want to do next?");
  r.buttons = QMessageBox::Ok | QMessageBox::Discard | QMessageBox::Cancel;
  r.defaultButton = QMessageBox::Ok;
  r.escapeButton = QMessageBox::Cancel;
  r.buttonTexts = {{QMessageBox::Ok, Tr("FPlayMtrlDilgBase", "Next Paragraph")},
                   {QMessageBox::Discard, Tr("FPlayMtrlDilgBase", "Replay")},
                   {QMessageBox::Cancel, Tr("FPlayMtrlDilgBase", "Stop")}};
  const QMessageBox::StandardButton b = NmPrompt::ShowBox(r);
  if (b == QMessageBox::Ok) return 1;
  if (b == QMessageBox::Discard) return 0;
  return 2;
}

int WPlayCwBaseTime::vProcPrgpFinished(int reason) {
  const char* func = "NmPlayCw::WPlayCwBaseTime::vProcPrgpFinished";
  int oper = m_pIRuleBase ? m_pIRuleBase->iGetPrgpEndOper() : 3;
  // The rule decides alone only after a play that ran to the paragraph's end. Ends reached by the
  // user's own move, the code 3 and a missing rule lead to the question.
  if (oper == 3 || reason != kPlayCtrlReason_PlayEnded) {
    STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: Dialog!\n");
    m_pIPlaySound->iStop();
    oper = uAskPrgpEnd();
  }
  SPlayOperTime step;
  switch (oper) {
    case 1:
      STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: NextPrgp!\n");
      m_pIPlayCtrl->iFwdPrgp(&step);
      if (step.type == kNxtOper_Seek) return uProcPlayCtrl(reason);
      STUDY_LOG(NmDbg::kDbgLvl_Err, func, "Oper type can only be Seek: cur %d!\n", step.type);
      // Without a further paragraph to seek to, playing ends rather than going on in the finished
      // one.
      return oCtrlStopPlaying();
    case 0:
      STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: Replay!\n");
      m_pIPlayCtrl->iSeekToPrgpBegin(&step);
      // The step is passed on as received instead of being read again. An end step is let through
      // as well and leads to vProcCwFinished.
      if (step.type == kNxtOper_Seek || step.type == kNxtOper_MtrlEnded) return uProcPlayCtrl(reason, &step);
      return 0;
    case 2:
      STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: Stop!\n");
      return oCtrlStopPlaying();
    default:
      STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Prgp end reached: undefined!\n");
      return 0;
  }
}

// Depending on the program option the courseware plays again, or stops at its beginning with or
// without the signal. A missing or unknown option takes the last way.
int WPlayCwBaseTime::vProcCwFinished(int) {
  const char* func = "NmPlayCw::WPlayCwBaseTime::vProcCwFinished";
  const QString option = uCwEndedOption();
  if (option == QLatin1String("Repeat Current")) {
    STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Mtrl end reached: SnglLoop!\n");
    return wSeekToCwBeginWhenCwFinished(false);
  }
  if (option == QLatin1String("Repeat Lib")) {
    STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Mtrl end reached: LibLoop!\n");
    // Runs before the signal, so a receiver meets a stopped player at position 0. The result is
    // kept and returned afterwards.
    const int rc = wSeekToCwBeginWhenCwFinished(true);
    emit sigCwEnded();
    return rc;
  }
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "Mtrl end reached: undefined!\n");
  return wSeekToCwBeginWhenCwFinished(true);
}

// Returns to position 0 on the controller, the strip and the listening screen. The learning period
// ends only when the player stops; a loop keeps it running.
int WPlayCwBaseTime::wSeekToCwBeginWhenCwFinished(bool bStop) {
  CLogScope log("NmPlayCw::WPlayCwBaseTime::wSeekToCwBeginWhenCwFinished");
  if (!uLoaded() || !uOpened()) return -1;
  m_pIPlaySound->iStop();
  SPlayOperTime step;
  m_pIPlayCtrl->iSeekToMs(0, &step);
  mThumbnail->iSetPlayMark(0);
  emit sigPlayPosMs(0);
  if (bStop) {
    m_pIPlaySound->iStop();
    uEndLrn();
    uSetStts(kPlayStts_Stopped);
  } else {
    uSetStts(kPlayStts_Playing);
    // The range to play is read after the seek to 0, so it is the one that the controller set up
    // for the beginning.
    m_pIPlayCtrl->jGetCurOper(&step);
    if (m_pIPlaySound->iPlay(step.beginMs, step.endMs) != 0) {
      uSetStts(kPlayStts_Stopped);
      vRefreshCtrlStts();
      return -1;
    }
  }
  vRefreshCtrlStts();
  return 0;
}

void WPlayCwBaseTime::mPlayBttn_sigBttnClick(NmPlayCw::EnPlayBttn aPlayBttn) {
  // The player takes the focus back from the button that was clicked.
  setFocus(Qt::OtherFocusReason);
  uButton(aPlayBttn);
}

void WPlayCwBaseTime::uButton(int id) {
  // Buttons act only on an opened courseware: before that the controller has no rule.
  if (!m_pIPlayCtrl || !uOpened()) return;
  const char* func = "NmPlayCw::WPlayCwBaseTime::uButton";
  // The ids of the dialogue buttons are skipped as one range, which relies on their standing
  // together in the enumeration; a new id placed between these two would be ignored here as well.
  if (id >= kPlayBttn_DilgSeekToBegin && id <= kPlayBttn_FwdDilg) return;
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "+++ %d\n", id);
  SPlayOperTime step;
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
      // A step of type none means that the controller has nothing to do. Here an end step is
      // passed on when going back too, unlike in the dialogue player.
      if (step.type != kNxtOper_None) uProcPlayCtrl(kPlayCtrlReason_Bttn);
      break;
    case kPlayBttn_FwdPrgp:
      if (!m_pIPlayCtrl->jCanFwdPrgp()) break;
      m_pIPlayCtrl->iFwdPrgp(&step);
      if (step.type != kNxtOper_None) uProcPlayCtrl(kPlayCtrlReason_Bttn);
      break;
    case kPlayBttn_TimeSeekToBegin:
      m_pIPlayCtrl->iSeekToBegin(&step);
      uProcPlayCtrl(kPlayCtrlReason_Bttn);
      break;
    case kPlayBttn_TimePrgpBegin:
      // The beginning of a paragraph is a target only while the rule's paragraph mode is on;
      // otherwise the button does nothing.
      if (!m_pIRuleBase || !m_pIRuleBase->iGetPrgpMode()) break;
      m_pIPlayCtrl->iSeekToPrgpBegin(&step);
      uProcPlayCtrl(kPlayCtrlReason_Bttn);
      break;
    case kPlayBttn_Bwd5S:
      m_pIPlayCtrl->iBwd5S(&step);
      uProcPlayCtrl(kPlayCtrlReason_Bttn);
      break;
    case kPlayBttn_Fwd5S:
      m_pIPlayCtrl->iFwd5S(&step);
      uProcPlayCtrl(kPlayCtrlReason_Bttn);
      break;
    default:
      break;
  }
  STUDY_LOG(NmDbg::kDbgLvl_Ifo, func, "---\n");
}

// A recognised key is reported as used even when uButton then ignores it for want of an opened
// courseware, so it does not act elsewhere as well.
bool WPlayCwBaseTime::iKeyPressEvent(QKeyEvent* event) {
  if (!event || !NmAppBase::g_pHotKeys) return false;
  // The lookup takes the key code and the modifier bits in one number, for example 0x04000050 for
  // Ctrl+P.
  const int key = event->key() | static_cast<int>(event->modifiers());
  for (const SKeyAction& k : kTimeKeys) {
    if (!NmAppBase::g_pHotKeys->IsHotKey(k.action, key)) continue;
    if (k.button >= 0) {
      setFocus(Qt::OtherFocusReason);
      uButton(k.button);
    }
    return true;
  }
  return false;
}

}  // namespace NmPlayCw
