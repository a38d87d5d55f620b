/*
 * Runs playback dialogue by dialogue. Navigation buttons, their hot keys, thumbnail clicks and the
 * driver's end signal ask the controller for an operation, and ProcPlayCtrl turns it into a seek,
 * a stop, a warning or the end handling of a paragraph or the material. The reason passed along
 * helps decide whether a seek plays or only positions. The methods share m_nPlayStts, and a change
 * to it needs vRefreshCtrlStts afterwards to keep the widgets in step. A derived class supplies
 * controller and driver; iSetCw and then iOpenCw come before playing.
 */
#include "study/FPlayMtrlDilgBase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "AppCwIfo.h"
#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "base/TSoundVolume.h"
#include "cwdata/PosConvert.h"
#include "playback/IPlaySound.h"
#include "shell/CwPlace.h"
#include "shell/DiffColor.h"
#include "study/FPlayBttnDilg.h"
#include "study/StudyLog.h"
#include "study/WThumbnailLrnDilg.h"

using namespace NmPlayCtrl;

namespace NmPlayCw {
namespace NmPlayCwLrn {

namespace {

QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// Tells where an operation came from. In vProcPlayCtrlSeek, reasons 1 and 5 start the sound, 0, 3
// and 4 do so only if the player was playing or paused, and 2 only positions.
enum EnReason {
  kReason_Seek = 0,
  kReason_SeekPlay = 1,
  kReason_Open = 2,
  kReason_Bttn = 3,
  kReason_Thumbnail = 4,
  kReason_PlayEnded = 5,
};

// The hot-key actions in the order they are tried, with the button each one stands for.
struct SKeyAction {
  int action;
  int button;  // -1: consumed without effect
};
// Actions 9 and 10 share the pause button, which toggles. A key bound to two actions runs only the
// earlier entry, so the order of this table matters.
const SKeyAction kKeys[] = {
    {14, kPlayBttn_BwdDilg},     {15, kPlayBttn_FwdDilg},   {8, kPlayBttn_Play},      {11, kPlayBttn_Stop},
    {9, kPlayBttn_Pause},        {10, kPlayBttn_Pause},     {12, kPlayBttn_BwdPrgp},  {13, kPlayBttn_FwdPrgp},
    {4, kPlayBttn_SeekToBegin},  {5, kPlayBttn_SeekToEnd},  {6, kPlayBttn_PrgpBegin}, {7, kPlayBttn_PrgpEnd},
    {18, -1},                    {16, -1},                  {17, -1},
};

const char kFunc[] = "NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase";

QComboBox* NewCombo(QWidget* parent, const QString& tip) {
  QComboBox* c = new QComboBox(parent);
  // The combo box cannot take the keyboard focus, so key presses do not change its value.
  c->setFocusPolicy(Qt::NoFocus);
  c->setToolTip(tip);
  return c;
}

}  // namespace

// Builds and connects the shared widgets only. The derived class has to set m_pIPlayCtrl and
// m_pIPlaySound and connect the driver's end signal to mPlaySound_sigPlayEnded.
FPlayMtrlDilgBase::FPlayMtrlDilgBase(QWidget* parent)
    : FPlayCwBase(parent),
      mPlayBttn(new FPlayBttnDilg(this)),
      mThumbnail(new NmThumbnail::WThumbnailLrnDilg(this)),
      mComboRltn(nullptr),
      mComboNum(nullptr),
      mComboRepeat(nullptr),
      mComboInterval(nullptr) {
  m_pPlayBttnBase = mPlayBttn;
  mThumbnail->setFocusPolicy(Qt::NoFocus);

  const QString rangeTip = Tr("FPlayMtrlDilgBase", "Select the learning range by difficulty level");
  mComboRltn = NewCombo(m_pRulePanel, rangeTip);
  mComboNum = NewCombo(m_pRulePanel, rangeTip);
  mComboRepeat = NewCombo(m_pRulePanel, Tr("FPlayMtrlDilgBase", "Set repeat times"));
  mComboInterval = NewCombo(m_pRulePanel, Tr("FPlayMtrlDilgBase", "Set the interval between sentences"));
  // The item index is what gets stored: ">=" is 0 and "<" is 4. Keep the order.
  for (const char* r : {">=", ">", "=", "<=", "<"}) mComboRltn->addItem(QString::fromLatin1(r));
  int levels = GetDiffColorCount();
  // If the colour table reports no levels, the numbers 0 to 5 are offered.
  if (levels <= 0) levels = 6;
  for (int i = 0; i < levels; ++i) mComboNum->addItem(QString::asprintf("%d", i));
  for (int i = 1; i <= 5; ++i) mComboRepeat->addItem(QString::number(i));
  // Here the index equals the number of seconds, with "None" as 0, so it is stored without an
  // offset, unlike the repeat count.
  mComboInterval->addItem(Tr("FPlayMtrlDilgBase", "None"));
  for (int i = 1; i <= 4; ++i) mComboInterval->addItem(QString::asprintf("%d", i) + Tr("FPlayMtrlDilgBase", "Sec"));

  m_pRulePanel->setFixedWidth(108);
  QVBoxLayout* panel = new QVBoxLayout(m_pRulePanel);
  panel->setSpacing(0);
  panel->setContentsMargins(1, 1, 1, 1);
  panel->addWidget(mGroupPrgp);
  panel->addSpacing(6);
  QFrame* line = new QFrame(m_pRulePanel);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  panel->addWidget(line);
  panel->addSpacing(4);
  QVBoxLayout* rules = new QVBoxLayout;
  rules->setSpacing(2);
  rules->setContentsMargins(1, 1, 1, 1);
  rules->addWidget(new QLabel(Tr("FPlayMtrlDilgBase", "Select Range"), m_pRulePanel));
  QHBoxLayout* range = new QHBoxLayout;
  range->addSpacing(14);
  range->addWidget(mComboRltn);
  range->addSpacing(6);
  range->addWidget(mComboNum);
  range->addSpacing(2);
  rules->addLayout(range);
  rules->addSpacing(4);
  const std::pair<const char*, QComboBox*> rows[] = {{"RepeatTimes", mComboRepeat}, {"Interval", mComboInterval}};
  for (const auto& r : rows) {
    rules->addWidget(new QLabel(Tr("FPlayMtrlDilgBase", r.first), m_pRulePanel));
    QHBoxLayout* row = new QHBoxLayout;
    row->addSpacing(14);
    row->addWidget(r.second);
    row->addSpacing(8);
    rules->addLayout(row);
  }
  panel->addLayout(rules);

  connect(mPlayBttn, &FPlayBttnBase::sigBttnClick, this, &FPlayMtrlDilgBase::mPlayBttn_sigBttnClick);
  connect(mThumbnail, &NmThumbnail::WThumbnailLrnDilg::sigThumbnailDilgIndxClicked, this,
          &FPlayMtrlDilgBase::mThumbnail_sigThumbnailDilgIndxClicked);
  // Connected after filling, so the items added above do not trigger the slot. One slot serves all
  // four and tells them apart by sender().
  for (QComboBox* c : {mComboRltn, mComboNum, mComboRepeat, mComboInterval})
    connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FPlayMtrlDilgBase::mPlayRange_currentIndexChanged);
}

FPlayMtrlDilgBase::~FPlayMtrlDilgBase() = default;

int FPlayMtrlDilgBase::vSetSetting(NmSetting::ISetting*) { return 0; }

// Only hands the courseware to the controller and the thumbnail; nothing is opened until iOpenCw.
int FPlayMtrlDilgBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  CLogScope log("NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::iSetCw");
  uSetCw(cw);
  if (m_pIPlayCtrl) m_pIPlayCtrl->iSetCw(cw);
  mThumbnail->iSetCw(cw);
  return 0;
}

int FPlayMtrlDilgBase::iSetSetting(NmSetting::ISetting* setting) {
  m_pSetting = setting;
  return vSetSetting(setting);
}

int FPlayMtrlDilgBase::iActivate() {
  CLogScope log("NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::iActivate");
  const int rc = oActivate();
  // While this flag is set, a range change that leaves no dialogue gives no warning; activation
  // lifts that.
  m_bNoScopeWarning = false;
  return rc;
}

int FPlayMtrlDilgBase::iDeActivate() {
  CLogScope log("NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::iDeActivate");
  // Has to precede oDeActivate, which terminates the driver that iCloseCw still stops and closes.
  if (uOpened()) iCloseCw();
  return oDeActivate();
}

int FPlayMtrlDilgBase::jGetCurPos() { return m_pIPlayCtrl ? m_pIPlayCtrl->jGetCurDilgIndx() : -1; }

void FPlayMtrlDilgBase::vRefreshCtrlStts() {
  mPlayBttn->SetPlayStts(m_nPlayStts);
  const bool on = uOpened();
  mPlayBttn->setEnabled(on);
  mThumbnail->setEnabled(on);
  // In learning mode 2 the volume widget is hidden instead of being enabled or disabled.
  if (m_nLrnMode == 2)
    mSoundVolume->hide();
  else
    mSoundVolume->setEnabled(on);
}

void FPlayMtrlDilgBase::uNoScopeWarning() {
  NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"),
                    Tr("FPlayMtrlDilgBase",
                       "No dialogue exists for the chosen learning scope.\nPlease change the learning scope (compare "
                       "note, compare number)"),
                    QMessageBox::Ok);
}

int FPlayMtrlDilgBase::iOpenCw() {
  CLogScope log("NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::iOpenCw");
  if (!uLoaded()) return -1;
  // Reopening closes first, so the position reached so far is stored before the state is set up
  // again.
  if (uOpened()) iCloseCw();
  // Fetches the settings that the next calls hand on, so it must run before them. When the audio
  // fails to open, the thumbnail and rules are still filled, but ProcPlayCtrl refuses to seek.
  oOpenCw();
  if (m_pIPlaySound) m_pIPlaySound->iSetPlayCtrlSetting(m_pISettingDilg);
  mPlayBttn->SetPlayCtrlSetting(m_pISettingDilg);
  mThumbnail->iOpenCw();
  if (m_pIPlayCtrl) m_pIPlayCtrl->iPrepare();
  // Counted only after iPrepare. An empty scope warns but does not stop the opening.
  if (!m_pIPlayCtrl || m_pIPlayCtrl->jGetScopeDilgCount() <= 0) uNoScopeWarning();

  int pos = 0;
  if (m_pIPriv) m_pIPriv->iGetLrnPos(m_nLrnMode, &pos);
  if (pos < 0) pos = 0;
  int dilg = 0;
  // The stored position is a time, not an index. iCloseCw stores the middle of a dialogue, so one
  // from 4000 to 6000 ms was saved as 5000 and is found again by a time well inside it.
  NmGlblDef::GetDilgIndxByMs(pos, m_pICw, &dilg, 0);
  if (m_pIPlayCtrl) {
    SPlayOper oper{kNxtOper_None, -1, -1, -1};
    m_pIPlayCtrl->iSeekToDilgIndx(dilg, false, &oper);
    // MtrlEnded must not go to ProcPlayCtrl here: vProcMtrlFinished could put up a question or
    // start playing while the player is only being opened. uSeekToDilgIndx just positions, and
    // does nothing unless the current operation is a Seek.
    if (oper.type == kNxtOper_Seek)
      ProcPlayCtrl(kReason_Open, oper);
    else if (oper.type == kNxtOper_MtrlEnded)
      uSeekToDilgIndx(kReason_Open, dilg);
    else
      STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::iOpenCw",
                "m_pIPlayCtrl->iSeekToDilgIndx return type is %d. Must be kNxtOper_Seek or kNxtOper_MtrlEnded\n",
                oper.type);
  }
  if (m_pISettingDilg) {
    // Blocked because the slot would write each value back and could repeat the scope warning.
    // Only the repeat count needs an offset: 2 repeats select index 1.
    const QSignalBlocker b1(mComboRltn), b2(mComboNum), b3(mComboRepeat), b4(mComboInterval);
    mComboRltn->setCurrentIndex(m_pISettingDilg->iGetCmpRltn());
    mComboNum->setCurrentIndex(m_pISettingDilg->iGetCmpNum());
    mComboRepeat->setCurrentIndex(m_pISettingDilg->iGetRepeatTimes() - 1);
    mComboInterval->setCurrentIndex(m_pISettingDilg->iGetIntervalBtwnDilgs());
  }
  return 0;
}

// The order matters: stop, store the position, save the courseware, and only then clear the
// widgets, close the driver and drop the settings. Returns the result of the save, or -1 if no
// courseware is loaded, in which case only the state is reset.
int FPlayMtrlDilgBase::iCloseCw() {
  CLogScope log("NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::iCloseCw");
  if (!uLoaded()) {
    m_nPlayStts = kPlayStts_Closed;
    return -1;
  }
  // Stopping now ends a period that is still playing before the courseware is saved, so the save
  // can include it.
  if (m_nPlayStts == kPlayStts_Playing || m_nPlayStts == kPlayStts_Paused) fCtrlStop();
  int dilg = m_pIPlayCtrl ? m_pIPlayCtrl->jGetCurDilgIndx() : 0;
  if (dilg < 0) dilg = 0;
  // The count check also covers a courseware without dialogues, where index 0 would not exist and
  // no position is stored.
  if (m_pIDilg && m_pIPriv && dilg < m_pIDilg->iGetDilgCount())
    m_pIPriv->iSetLrnPos(m_nLrnMode, (m_pIDilg->iGetDilgBeginMs(dilg) + m_pIDilg->iGetDilgEndMs(dilg)) / 2);
  // A failed save is reported once the player is closed completely.
  const int saved = NiCwIfo::SaveLearningAside(m_pICw, this);
  if (NiCwIfo::LearningSaveFailureToTell(saved, m_pICw))
    STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::iCloseCw",
              "Courseware not saved: 0x%08x\n", static_cast<unsigned>(saved));
  mThumbnail->iClear();
  if (m_pIPlaySound) m_pIPlaySound->iClose();
  // The button bar keeps its own pointers to the settings, so it has to let go of them as well.
  mPlayBttn->ClearPlayCtrlSetting();
  m_nPlayStts = kPlayStts_Closed;
  vRefreshCtrlStts();
  m_pISettingBase = nullptr;
  m_pISettingDilg = nullptr;
  return saved;
}

int FPlayMtrlDilgBase::iCtrlStop() { return fCtrlStop(); }

int FPlayMtrlDilgBase::iSeekToDilgIndx(int dilgIndx, bool bPlay) {
  CLogScope log("NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::iSeekToDilgIndx");
  // Read before the seek, which changes the state. A seek from playing or paused belongs to the
  // period already begun, so no second one is started.
  const bool wasPlaying = m_nPlayStts == kPlayStts_Playing || m_nPlayStts == kPlayStts_Paused;
  const int rc = uSeekToDilgIndx(bPlay ? kReason_SeekPlay : kReason_Seek, dilgIndx);
  // A learning period begins only when the dialogue really plays.
  if (bPlay && rc == 0 && !wasPlaying && m_nPlayStts == kPlayStts_Playing) oBeginLrn();
  return rc;
}

int FPlayMtrlDilgBase::uSeekToDilgIndx(int reason, int dilgIndx) {
  if (!uLoaded() || !uOpened() || !m_pIPlayCtrl) return -1;
  // -1 stands for the last dialogue: with 12 dialogues it becomes 11.
  if (dilgIndx == -1 && m_pIDilg) dilgIndx = m_pIDilg->iGetDilgCount() - 1;
  // The seek is not asked for its own answer; the controller's current operation is read back
  // instead. Unless that is a Seek, -1 is returned and the sound is left alone.
  m_pIPlayCtrl->iSeekToDilgIndx(dilgIndx, false, nullptr);
  SPlayOper oper{kNxtOper_None, -1, -1, -1};
  m_pIPlayCtrl->jGetCurOper(&oper);
  if (oper.type != kNxtOper_Seek) return -1;
  ProcPlayCtrl(reason, oper);
  return 0;
}

// Resumes when paused, without a new learning period, and otherwise plays the controller's current
// dialogue from the stopped state. A call while already playing returns -1 and changes nothing.
int FPlayMtrlDilgBase::oCtrlPlay() {
  if (!uLoaded() || !m_pIPlaySound || !m_pIPlayCtrl) return -1;
  if (m_nPlayStts == kPlayStts_Paused) {
    m_pIPlaySound->iResume();
    m_nPlayStts = kPlayStts_Playing;
    vRefreshCtrlStts();
    return 0;
  }
  if (m_nPlayStts != kPlayStts_Stopped) return -1;
  SPlayOper oper{kNxtOper_None, -1, -1, -1};
  m_pIPlayCtrl->jGetCurOper(&oper);
  // A refused play leaves the player stopped and begins no learning period.
  if (m_pIPlaySound->iPlayDilg(oper.beginMs, oper.endMs) != 0) {
    vRefreshCtrlStts();
    return -1;
  }
  oBeginLrn();
  m_nPlayStts = kPlayStts_Playing;
  vRefreshCtrlStts();
  return 0;
}

// The learning period runs on through a pause: neither branch begins or ends one. In a state other
// than playing or paused this does nothing and returns 0.
int FPlayMtrlDilgBase::oCtrlPauseResume() {
  if (!m_pIPlaySound) return -1;
  if (m_nPlayStts == kPlayStts_Playing) {
    m_pIPlaySound->iPause();
    m_nPlayStts = kPlayStts_Paused;
  } else if (m_nPlayStts == kPlayStts_Paused) {
    m_pIPlaySound->iResume();
    m_nPlayStts = kPlayStts_Playing;
  } else {
    return 0;
  }
  vRefreshCtrlStts();
  return 0;
}

int FPlayMtrlDilgBase::fCtrlStop() {
  if (!uLoaded()) return -1;
  // -1 here means that nothing was running. Closed and open-without-audio keep their state, so a
  // stop cannot make them look ready to play.
  if (m_nPlayStts != kPlayStts_Playing && m_nPlayStts != kPlayStts_Paused) {
    if (uOpened()) m_nPlayStts = kPlayStts_Stopped;
    vRefreshCtrlStts();
    return -1;
  }
  if (m_pIPlaySound) m_pIPlaySound->iStop();
  // Must precede the change of state, because oEndLrn acts only while the state is still playing.
  oEndLrn();
  m_nPlayStts = kPlayStts_Stopped;
  vRefreshCtrlStts();
  return 0;
}

// Dispatches the controller's answer. It returns -1 only when the player is not loaded or not
// open; the results of the handlers are dropped, so a caller that must know whether sound started
// has to look at m_nPlayStts, as iSeekToDilgIndx does.
int FPlayMtrlDilgBase::ProcPlayCtrl(int reason, const SPlayOper& oper) {
  if (!uLoaded() || !uOpened()) return -1;
  switch (oper.type) {
    case kNxtOper_Seek:
    case kNxtOper_Continue:
      vProcPlayCtrlSeek(reason, oper);
      break;
    case kNxtOper_Stop:
      fCtrlStop();
      break;
    case kNxtOper_NoExist:
      NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"),
                        Tr("TLrnModeBaseV3",
                           "No dialogue exists for the chosen learning scope.\nPlease change the learning scope "
                           "(compare note, compare number)"),
                        QMessageBox::Ok);
      break;
    case kNxtOper_PrgpEnded:
      vProcPrgpFinished(reason);
      break;
    case kNxtOper_MtrlEnded:
      vProcMtrlFinished(reason);
      break;
    default:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, "NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::ProcPlayCtrl",
             "Invalid NxtOper: %d\n", oper.type);
      break;
  }
  return 0;
}

int FPlayMtrlDilgBase::vProcPlayCtrlSeek(int reason, SPlayOper oper) {
  if (oper.type != kNxtOper_Seek && oper.type != kNxtOper_Continue) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, "NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::vProcPlayCtrlSeek",
           "Invalid NxtOper: %d\n", oper.type);
    return -1;
  }
  const int d = oper.dilgIndx;
  // The thumbnail is told only of moves it did not start itself.
  if (reason != kReason_Thumbnail) mThumbnail->iSetPlayMark(d);
  // Reports moves that arise inside the player. Seeks through iSeekToDilgIndx and the one on
  // opening are left out, so a listener that answers with a seek does not set off a loop.
  if (reason == kReason_Bttn || reason == kReason_Thumbnail || reason == kReason_PlayEnded) emit sigPlayDilgIndx(d);
  int prgp = 0;
  // The middle of the dialogue is looked up, so a border shared by two paragraphs cannot give the
  // wrong one: 4000 to 6000 ms is looked up as 5000.
  NmGlblDef::GetPrgpIndxByMs((oper.beginMs + oper.endMs) / 2, m_pICw, &prgp);
  mPlayBttn->SetCurPrgpIndx(prgp);
  const bool running = m_nPlayStts == kPlayStts_Playing || m_nPlayStts == kPlayStts_Paused;
  // Paused counts as running, so a button press or thumbnail click during a pause goes on playing
  // at the new dialogue.
  const bool play = reason == kReason_SeekPlay || reason == kReason_PlayEnded ||
                    ((reason == kReason_Seek || reason == kReason_Bttn || reason == kReason_Thumbnail) && running);
  if (play) {
    // Seek and Continue differ only in the driver call. Either one failing ends the period and
    // leaves the player stopped.
    const int rc = oper.type == kNxtOper_Seek ? m_pIPlaySound->iPlayDilg(oper.beginMs, oper.endMs)
                                              : m_pIPlaySound->iReserved8(oper.beginMs, oper.endMs);
    if (rc != 0) {
      oEndLrn();
      m_nPlayStts = kPlayStts_Stopped;
      vRefreshCtrlStts();
      return -1;
    }
    m_nPlayStts = kPlayStts_Playing;
    vRefreshCtrlStts();
    return 0;
  }
  if (running) m_pIPlaySound->iStop();
  // Gives the driver the range without playing it.
  m_pIPlaySound->iSetDilg(oper.beginMs, oper.endMs);
  oEndLrn();
  m_nPlayStts = kPlayStts_Stopped;
  vRefreshCtrlStts();
  return 0;
}

bool FPlayMtrlDilgBase::uPrgpMode() { return m_pISettingDilg && m_pISettingDilg->iGetPrgpMode(); }

int FPlayMtrlDilgBase::uAskPrgpEnd() {
  NmPrompt::SBoxRequest r;
  r.parent = this;
  r.kind = QMessageBox::Question;
  r.text = QStringLiteral("This paragraph is finished.");
  r.informativeText = QStringLiteral("What do you want to do next?");
  r.buttons = QMessageBox::Ok | QMessageBox::Discard | QMessageBox::Cancel;
  r.defaultButton = QMessageBox::Ok;
  r.escapeButton = QMessageBox::Cancel;
  // The standard buttons carry other meanings here: Ok is the next paragraph, Discard is replay
  // and Cancel is stop. Escape counts as Cancel, so dismissing the box stops.
  r.buttonTexts = {{QMessageBox::Ok, Tr("FPlayMtrlDilgBase", "Next Paragraph")},
                   {QMessageBox::Discard, Tr("FPlayMtrlDilgBase", "Replay")},
                   {QMessageBox::Cancel, Tr("FPlayMtrlDilgBase", "Stop")}};
  const QMessageBox::StandardButton b = NmPrompt::ShowBox(r);
  if (b == QMessageBox::Ok) return kPrgpEndOper_Nxt;
  if (b == QMessageBox::Discard) return kPrgpEndOper_Replay;
  return kPrgpEndOper_Stop;
}

int FPlayMtrlDilgBase::vProcPrgpFinished(int reason) {
  const char* func = "NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::vProcPrgpFinished";
  int choice = m_pISettingDilg ? m_pISettingDilg->iGetPrgpEndOper() : kPrgpEndOper_Dilg;
  // The stored choice is followed only when playback itself ran into the end. Reaching it by a
  // button or a thumbnail click asks, whatever is stored.
  if (choice == kPrgpEndOper_Dilg || reason != kReason_PlayEnded) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Prgp end reached: Dialog!\n");
    // Silences the sound while the box is open but leaves m_nPlayStts alone, so a player that was
    // running still counts as running afterwards and a following seek plays on.
    m_pIPlaySound->iStop();
    choice = uAskPrgpEnd();
  }
  SPlayOper oper{kNxtOper_None, -1, -1, -1};
  switch (choice) {
    case kPrgpEndOper_Nxt:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Prgp end reached: NextPrgp!\n");
      m_pIPlayCtrl->iFwdPrgp(&oper);
      // The answer goes round again with the same reason, so a MtrlEnded from this step gets the
      // end-of-material handling.
      return ProcPlayCtrl(reason, oper);
    case kPrgpEndOper_Replay:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Prgp end reached: Replay!\n");
      m_pIPlayCtrl->iSeekToPrgpBeginDilgIndx(&oper);
      // PrgpEnded is not passed on, because it would lead straight back into this method.
      if (oper.type == kNxtOper_Seek || oper.type == kNxtOper_NoExist || oper.type == kNxtOper_MtrlEnded)
        return ProcPlayCtrl(reason, oper);
      return 0;
    case kPrgpEndOper_Stop:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Prgp end reached: Stop!\n");
      return fCtrlStop();
    default:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Prgp end reached: undefined!\n");
      return 0;
  }
}

int FPlayMtrlDilgBase::vProcMtrlFinished(int reason) {
  const char* func = "NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::vProcMtrlFinished";
  int choice = m_pISettingDilg ? m_pISettingDilg->iGetMtrlEnd() : kMtrlEnd_Dilg;
  if (choice == kMtrlEnd_Dilg || reason == kReason_PlayEnded) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Mtrl end reached: Dialog!\n");
    m_pIPlaySound->iStop();
    const QMessageBox::StandardButton b =
        NmPrompt::ShowBox(this, QMessageBox::Question, Tr("QtAppBase", "Question"),
                          Tr("FPlayCwBase", "The end is reached. Play from the beginning?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Both answers return to the beginning; only Yes plays from there, while No leaves the player
    // stopped at the first dialogue found.
    choice = b == QMessageBox::Yes ? kMtrlEnd_Single : kMtrlEnd_Stop;
  }
  switch (choice) {
    case kMtrlEnd_Single:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Mtrl end reached: SnglLoop!\n");
      return wSeekToMtrlBeginWhenMtrlFinished(false);
    case kMtrlEnd_Lib:
      // No library loop here: the same as a single loop.
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Mtrl end reached: LibLoop!\n");
      return wSeekToMtrlBeginWhenMtrlFinished(false);
    case kMtrlEnd_Stop:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Mtrl end reached: Stop!\n");
      return wSeekToMtrlBeginWhenMtrlFinished(true);
    default:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 2, func, "Mtrl end reached: undefined!\n");
      // An unknown setting is treated like a stop, so it cannot start an endless loop.
      return wSeekToMtrlBeginWhenMtrlFinished(true);
  }
}

// Moves to the first dialogue the controller offers, marks it and reports it, then either stays
// stopped there or plays it. Returns -1 when no dialogue fits the scope or the driver refuses to
// play.
int FPlayMtrlDilgBase::wSeekToMtrlBeginWhenMtrlFinished(bool bStop) {
  if (!uLoaded() || !uOpened()) return -1;
  m_pIPlaySound->iStop();
  SPlayOper oper{kNxtOper_None, -1, -1, -1};
  m_pIPlayCtrl->iSeekToBegin(&oper);
  if (oper.type == kNxtOper_NoExist) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_LrD, 3,
           "NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::wSeekToMtrlBeginWhenMtrlFinished",
           "No dialogue exists for the chosen learning scope. ---\n");
    // The sound is stopped: the player stands stopped too.
    oEndLrn();
    m_nPlayStts = kPlayStts_Stopped;
    vRefreshCtrlStts();
    uNoScopeWarning();
    return -1;
  }
  mThumbnail->iSetPlayMark(oper.dilgIndx);
  emit sigPlayDilgIndx(oper.dilgIndx);
  int rc = 0;
  if (bStop) {
    m_pIPlaySound->iStop();
    oEndLrn();
    m_nPlayStts = kPlayStts_Stopped;
  } else {
    // A loop out of running playback stays in the same learning period; a new one begins only if
    // the player was not playing.
    const bool wasPlaying = m_nPlayStts == kPlayStts_Playing;
    if (m_pIPlaySound->iPlayDilg(oper.beginMs, oper.endMs) != 0) {
      oEndLrn();
      m_nPlayStts = kPlayStts_Stopped;
      rc = -1;
    } else {
      if (!wasPlaying) oBeginLrn();
      m_nPlayStts = kPlayStts_Playing;
    }
  }
  vRefreshCtrlStts();
  return rc;
}

void FPlayMtrlDilgBase::mPlaySound_sigPlayEnded() {
  // An end that arrives after a stop starts nothing.
  if (!m_pIPlayCtrl || m_nPlayStts != kPlayStts_Playing) return;
  SPlayOper oper{kNxtOper_None, -1, -1, -1};
  // This step carries playback from one dialogue to the next: the controller names what follows,
  // and with the play-ended reason a Seek starts without any input from the learner.
  m_pIPlayCtrl->iGetNxtOper(&oper);
  ProcPlayCtrl(kReason_PlayEnded, oper);
}

void FPlayMtrlDilgBase::mThumbnail_sigThumbnailDilgIndxClicked(int a_DilgIdx) {
  if (!m_pIPlayCtrl || !uOpened()) return;
  SPlayOper oper{kNxtOper_None, -1, -1, -1};
  m_pIPlayCtrl->iSeekToDilgIndx(a_DilgIdx, false, &oper);
  // The end and no-dialogue answers get the same handling as for a button. The remaining types are
  // only logged, and the sound goes on as it was.
  switch (oper.type) {
    case kNxtOper_Seek:
    case kNxtOper_MtrlEnded:
    case kNxtOper_PrgpEnded:
    case kNxtOper_NoExist:
      ProcPlayCtrl(kReason_Thumbnail, oper);
      break;
    default:
      STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::mThumbnail_sigThumbnailDilgIndxClicked",
                "m_pIPlayCtrl->iSeekToDilgIndx return type is %d. Must be kNxtOper_Seek or kNxtOper_MtrlEnded\n",
                oper.type);
  }
}

void FPlayMtrlDilgBase::mPlayRange_currentIndexChanged(int index) {
  // sender() is set only during a signal call, so calling this slot directly has no effect.
  QComboBox* combo = qobject_cast<QComboBox*>(sender());
  if (!m_pISettingDilg || !combo || index < 0) return;
  if (combo == mComboRepeat) {
    m_pISettingDilg->iSetRepeatTimes(index + 1);
    return;
  }
  if (combo == mComboInterval) {
    m_pISettingDilg->iSetIntervalBtwnDilgs(index);
    return;
  }
  if (combo == mComboRltn)
    m_pISettingDilg->iSetCmpRltn(index);
  else if (combo == mComboNum)
    m_pISettingDilg->iSetCmpNum(index);
  else
    return;
  // Reached only after a change of relation or number, since the other two combo boxes have
  // returned, and after the new value is stored.
  if (m_pIPlayCtrl && m_pIPlayCtrl->jGetScopeDilgCount() <= 0 && !m_bNoScopeWarning) uNoScopeWarning();
}

void FPlayMtrlDilgBase::mPlayBttn_sigBttnClick(NmPlayCw::NmPlayCwLrn::EnPlayBttn aPlayBttn) {
  // Takes the keyboard focus to the player itself, away from whatever had it.
  setFocus(Qt::OtherFocusReason);
  uButton(aPlayBttn);
}

// Shared by mouse clicks and hot keys. A hot key does not pass through the button widget, so
// conditions such as paragraph mode are checked here and not left to disabled buttons.
void FPlayMtrlDilgBase::uButton(int id) {
  // Before opening and without audio the controller has nothing to act on.
  if (!m_pIPlayCtrl || !uOpened()) return;
  SPlayOper oper{kNxtOper_None, -1, -1, -1};
  switch (id) {
    case kPlayBttn_Play:
      oCtrlPlay();
      break;
    case kPlayBttn_Pause:
      oCtrlPauseResume();
      break;
    case kPlayBttn_Stop:
      fCtrlStop();
      break;
    case kPlayBttn_BwdPrgp:
      if (!uPrgpMode()) break;
      m_pIPlayCtrl->iBwdPrgp(&oper);
      // Going back from the first paragraph must not count as finishing the material, so MtrlEnded
      // is ignored here. The forward step passes it on.
      if (oper.type != kNxtOper_None && oper.type != kNxtOper_MtrlEnded) ProcPlayCtrl(kReason_Bttn, oper);
      break;
    case kPlayBttn_FwdPrgp:
      if (!uPrgpMode()) break;
      m_pIPlayCtrl->iFwdPrgp(&oper);
      if (oper.type != kNxtOper_None) ProcPlayCtrl(kReason_Bttn, oper);
      break;
    case kPlayBttn_SeekToBegin:
      m_pIPlayCtrl->iSeekToBegin(&oper);
      ProcPlayCtrl(kReason_Bttn, oper);
      break;
    case kPlayBttn_SeekToEnd:
      m_pIPlayCtrl->iSeekToPrgpLastScopeDilg(&oper);
      ProcPlayCtrl(kReason_Bttn, oper);
      break;
    case kPlayBttn_PrgpBegin:
      if (!uPrgpMode()) break;
      m_pIPlayCtrl->iSeekToPrgpBeginDilgIndx(&oper);
      ProcPlayCtrl(kReason_Bttn, oper);
      break;
    case kPlayBttn_PrgpEnd:
      if (!uPrgpMode()) break;
      m_pIPlayCtrl->iSeekToPrgpEndDilgIndx(&oper);
      ProcPlayCtrl(kReason_Bttn, oper);
      break;
    case kPlayBttn_BwdDilg:
      m_pIPlayCtrl->iBwdDilg(&oper);
      // The same rule for dialogues: a backward step that answers MtrlEnded leaves everything as
      // it is.
      if (oper.type != kNxtOper_MtrlEnded) ProcPlayCtrl(kReason_Bttn, oper);
      break;
    case kPlayBttn_FwdDilg:
      m_pIPlayCtrl->iFwdDilg(&oper);
      // A step past the end arrives as MtrlEnded with the button reason, so the stored end setting
      // decides between asking, looping and stopping.
      ProcPlayCtrl(kReason_Bttn, oper);
      break;
    default:
      break;
  }
}

bool FPlayMtrlDilgBase::iKeyPressEvent(QKeyEvent* event) {
  if (!event || !NmAppBase::g_pHotKeys) return false;
  // Key and modifiers share one number: Ctrl+P is 0x04000000 | 0x50 = 0x04000050. The keypad flag
  // is included, so a keypad digit differs from the same digit in the main row.
  const int key = event->key() | static_cast<int>(event->modifiers());
  for (const SKeyAction& k : kKeys) {
    if (!NmAppBase::g_pHotKeys->IsHotKey(k.action, key)) continue;
    if (k.button >= 0) {
      setFocus(Qt::OtherFocusReason);
      uButton(k.button);
    }
    // The key counts as used even if uButton did nothing, for instance because the player is not
    // open. Only a key bound to none of the listed actions is left to the caller.
    return true;
  }
  return false;
}

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
