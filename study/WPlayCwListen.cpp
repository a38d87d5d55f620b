/*
 * Runs dialogue-wise listening by joining a listen controller, a sound driver and the widget row
 * to the dialogue base player. Opening loads the rules manager, opens the audio, prepares the
 * controller, applies the rule and seeks the dialogue at the saved learning position. The rule
 * type in the manager decides which rule object the base, the buttons and the driver get. A later
 * change of rule or type notes the current dialogue, stops if playing, and seeks that dialogue
 * again. The manager pointer is shared by these steps and may be null.
 */
#include "study/WPlayCwListen.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QToolButton>
#include <string>

#include "AppCwIfo.h"
#include "base/AppDirs.h"
#include "base/PromptService.h"
#include "base/TSoundVolume.h"
#include "cwdata/PosConvert.h"
#include "playback/TIPlaySoundDilgLstnV2.h"
#include "playback/TPlayRuleCombos.h"
#include "study/CPlayCtrlLstn.h"
#include "study/EnPlayCtrlReason.h"
#include "study/StudyLog.h"
#include "study/VPlayBttnDilg.h"
#include "study/WThumbnailLrnDilg.h"

using namespace NiCwIfo::NiCwSetting;

namespace NmPlayCw {

namespace {
QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

QFrame* Separator(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFrameShape(QFrame::VLine);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}
}  // namespace

// The driver must exist before uCreateUi, which places its combos in the row, and uCreateUi must
// run before uRefreshRuleBttn, since the button pointer is null until then.
WPlayCwListen::WPlayCwListen(QWidget* parent)
    : WPlayCwBaseDilg(parent), m_pCtrl(new NmPlayCtrlV2::CPlayCtrlLstn(1)),
      mPlaySound(new NmPlaySoundV2::TIPlaySoundDilgLstnV2(this)) {
  m_nLrnModeKind = 1;
  m_pIPlayCtrlBase = m_pCtrl;
  m_pIPlayCtrl = m_pCtrl;
  m_pIPlaySoundBase = mPlaySound;
  m_pIPlaySound = mPlaySound;
  uCreateUi();
  setMaximumHeight(400);
  connect(mPlaySound, &NmPlaySoundV2::TIPlaySoundDilgLstnV2::sigPlayPosChanged, this,
          &WPlayCwListen::mPlaySound_sigPlayPosChanged);
  connect(mPlaySound, &NmPlaySoundV2::TIPlaySoundDilgLstnV2::sigPlayEnded, this,
          &WPlayCwListen::mPlaySound_sigPlayEnded);
  connect(mPlaySound, &NmPlaySoundV2::TIPlaySoundDilgLstnV2::sigPlayCwEnded, this,
          &WPlayCwListen::mPlaySound_sigPlayCwEnded);
  // The three calls after this one do the work of vRefreshCtrlStts step by step, for the closed
  // state.
  uSetStts(kPlayStts_Closed);
  WPlayCwBaseDilg::vRefreshCtrlStts();
  mPlaySound->EnableCtrls(kPlayStts_Closed);
  uRefreshRuleBttn();
}

WPlayCwListen::~WPlayCwListen() {
  // The driver goes with the widget; the controller is ours.
  delete m_pCtrl;
}

// Builds the rule button and lays it out with widgets owned elsewhere: the play buttons and strip
// come from the base, the combos and volume from the driver. The strip has the stretch and so
// takes the spare width.
void WPlayCwListen::uCreateUi() {
  mBttnPlayRule = new QToolButton(this);
  mBttnPlayRule->setFocusPolicy(Qt::NoFocus);
  mBttnPlayRule->setAutoRaise(true);
  mBttnPlayRule->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  mBttnPlayRule->setMaximumSize(28, 24);
  mBttnPlayRule->setIconSize(QSize(24, 24));
  mBttnPlayRule->setText(QStringLiteral("Rule"));
  mBttnPlayRule->setToolTip(Tr("PlayMtrl", "Set playing rule. "));
  mBttnPlayRule->setIcon(QIcon(::GetImagesDir() + QLatin1String("ctrl_playrule.png")));
  connect(mBttnPlayRule, &QToolButton::clicked, this, &WPlayCwListen::mBttnPlayRule_clicked);

  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->setContentsMargins(2, 0, 2, 0);
  row->addSpacing(16);
  row->addWidget(mBttnPlayRule);
  row->addWidget(mPlayBttn);
  row->addSpacing(2);
  row->addWidget(Separator(this));
  row->addWidget(mThumbnail, 1);
  row->addWidget(Separator(this));
  row->addWidget(mPlaySound->RepeatTimesCombo());
  row->addWidget(mPlaySound->PauseCombo());
  row->addWidget(mPlaySound->TempoCombo());
  row->addWidget(mPlaySound->SoundVolume());

  auto* main = new QVBoxLayout(this);
  main->setSpacing(0);
  main->setContentsMargins(0, 0, 0, 0);
  main->addSpacing(2);
  main->addLayout(row);
  main->addSpacing(2);

  auto* side = new QVBoxLayout(m_pSideFrame);
  side->setSpacing(0);
  side->setContentsMargins(1, 1, 1, 1);
  side->addSpacing(6);
  side->addSpacing(4);
}

int WPlayCwListen::vSetSetting(NmSetting::ISetting* setting) {
  m_pCtrl->uSetSetting(setting);
  return 0;
}

// Counts as 0 when there is no paragraph interface, so callers need no null check of their own.
int WPlayCwListen::uPrgpCount() const { return m_pIPrgp ? m_pIPrgp->iGetPrgpCount() : 0; }

// Returns 0 even when no manager is found; callers tell that case by m_pIRulesMgr being null. It
// is cleared first so that a manager from an earlier courseware cannot stay behind.
int WPlayCwListen::vLoadRuleSetting() {
  m_pIRulesMgr = nullptr;
  if (!m_pIPriv) return 0;
  ICwIfoSetting* s = m_pIPriv->getIntfSetting();
  ISettingListen* l = s ? s->getIntfListen() : nullptr;
  m_pIRulesMgr = l ? l->getIntfRulesMgr() : nullptr;
  return 0;
}

int WPlayCwListen::vRefreshCtrlStts() {
  WPlayCwBaseDilg::vRefreshCtrlStts();
  mPlaySound->EnableCtrls(m_nPlayStts);
  uRefreshRuleBttn();
  return 0;
}

// Rule type 0 needs more than one paragraph for the button to be on, the other types do not. With
// one paragraph, type 0 gives a disabled button and type 3 an enabled one. Without a manager the
// type reads as 0, but the button is off anyway.
int WPlayCwListen::uRefreshRuleBttn() {
  const int type = m_pIRulesMgr ? m_pIRulesMgr->iGetRuleType() : 0;
  mBttnPlayRule->setEnabled(uOpened() && m_pIRulesMgr && (type != 0 || uPrgpCount() > 1));
  return 0;
}

// Sets m_pIRuleBase by rule type, then passes it on. The driver gets a repeat rule for types 0 and
// 1 and null for types 2 to 6. For example, type 3 takes getIntfRuleMedium(3) as the base rule and
// clears the driver's rule. Without a manager nothing is touched.
int WPlayCwListen::uApplyRule() {
  if (!m_pIRulesMgr) return 0;
  const int type = m_pIRulesMgr->iGetRuleType();
  m_pIRuleBase = nullptr;
  if (type == 0) {
    IPlayDilgRuleSmpl* r = m_pIRulesMgr->getIntfRuleSmpl();
    m_pIRuleBase = r;
    mPlaySound->SetRule(r ? r->getIntfRepeat() : nullptr);
  } else if (type == 1) {
    // Type 1 keeps its repeat rule one level deeper, in the item of type 1, so both the rule and
    // the item are checked for null.
    IPlayDilgRuleMedium* r = m_pIRulesMgr->getIntfRuleMedium(1);
    m_pIRuleBase = r;
    IPlayDilgRuleItemMedium* item = r ? r->getIntfItemByType(1) : nullptr;
    mPlaySound->SetRule(item ? item->getIntfRepeat() : nullptr);
  } else if (type >= 2 && type <= 5) {
    m_pIRuleBase = m_pIRulesMgr->getIntfRuleMedium(type);
    mPlaySound->SetRule(nullptr);
  } else if (type == 6) {
    m_pIRuleBase = m_pIRulesMgr->getIntfRuleCmplx();
    mPlaySound->SetRule(nullptr);
  }
  mPlayBttn->iSetDilgPlayRule(m_pIRuleBase);
  m_pCtrl->uLoadRule();
  // Asked after uLoadRule, so that the answer fits the rule just loaded. A courseware with no
  // dialogues at all is left out, because iOpenCw has its own message for it.
  if (!m_pCtrl->jHasDilgInScope() && m_pIDilg && m_pIDilg->iGetDilgCount() > 0)
    NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"),
                      Tr("PlayMtrlBase",
                         "No dialogue exists for the chosen learning scope.\nPlease change the learning scope "
                         "(compare note, compare number)"));
  return 0;
}

// Failures are thrown as strings and caught below, where they are logged, the controls are
// refreshed and -1 is returned. No exception of that type leaves the method.
int WPlayCwListen::iOpenCw() {
  CLogScope log("NmPlayCw::WPlayCwListen::iOpenCw");
  try {
    if (!uLoaded()) throw std::string("courseware not opened");
    if (uOpened()) iCloseCw();
    // Must come before uApplyRule, which returns at once when there is no manager.
    vLoadRuleSetting();
    if (oOpenAudio() != 0) throw std::string("cannot open audio file");
    mThumbnail->iOpenCw();
    m_pCtrl->iPrepare();
    // A courseware without dialogues is reported but still opened: the steps below go on and 0 is
    // returned.
    if (!m_pIDilg || m_pIDilg->iGetDilgCount() <= 0)
      NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"),
                        Tr("PlayMtrlBase",
                           "No dialogue exists in this courseware.\nYou can only use the extensive learning mode. Or "
                           "open another courseware. "));
    uApplyRule();
    uRefreshRuleBttn();
    // A position that is not delivered stays at -1, and any negative one becomes 0, the start. The
    // index also begins at 0, so the first dialogue is sought if the conversion leaves it
    // unchanged.
    int pos = -1;
    if (m_pIPriv) m_pIPriv->iGetLrnPos(m_nLrnModeKind, &pos);
    if (pos < 0) pos = 0;
    int dilg = 0;
    NmGlblDef::GetDilgIndxByMs(pos, m_pICw, &dilg, -1);
    oSeekToDilgIndx(kPlayCtrlReason_Open, dilg);
    return 0;
  } catch (const std::string& what) {
    STUDY_LOG(NmDbg::kDbgLvl_Wrn, "NmPlayCw::WPlayCwListen::iOpenCw", "%s\n", what.c_str());
    vRefreshCtrlStts();
    return -1;
  }
}

// Expects a player that is already stopped if it was playing. The state is tested again after the
// seek, so a learning period begins only if playing really started.
void WPlayCwListen::uRestart(int dilgIndx, bool play) {
  oSeekToDilgIndx(play ? kPlayCtrlReason_SeekPlay : kPlayCtrlReason_Seek, dilgIndx);
  // The stop before the restart ended the running period.
  if (play && m_nPlayStts == kPlayStts_Playing) uBeginLrn();
}

int WPlayCwListen::oRuleTypeChanged() {
  CLogScope log("NmPlayCw::WPlayCwListen::oRuleTypeChanged");
  // Both values are noted first because the steps below stop the player and load another rule;
  // uRestart then brings back the same dialogue and the same playing or resting state.
  const int dilg = m_pCtrl->jGetCurDilgIndx();
  const bool playing = m_nPlayStts == kPlayStts_Playing;
  if (playing) oCtrlStopPlaying();
  uApplyRule();
  uRefreshRuleBttn();
  uRestart(dilg, playing);
  return 0;
}

// The rule type is unchanged here, so the rule objects are not chosen again. A player at rest just
// seeks its dialogue without sound; a playing one is stopped first and then restarted on it.
void WPlayCwListen::mRule_sigRuleChanged() {
  const int dilg = m_pCtrl->jGetCurDilgIndx();
  if (m_nPlayStts != kPlayStts_Playing) {
    uRestart(dilg, false);
    return;
  }
  oCtrlStopPlaying();
  uRestart(dilg, true);
}

void WPlayCwListen::mRule_sigPrgpModeChanged(bool) { mPlayBttn->iRefreshPrgpBttns(); }

void WPlayCwListen::mPlaySound_sigPlayPosChanged(int) {}

}  // namespace NmPlayCw
