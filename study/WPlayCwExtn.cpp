/*
 * Puts together a time player: the constructor makes the controller, the sound driver and the
 * widget row, and hands the first two to the base classes, which run play, stop and seek through
 * their interface pointers. While sound plays, the driver reports positions, and these pass to the
 * controller, the strip and this widget's own signal. The courseware's rule is fetched by
 * vLoadRuleSetting and must be there before vApplyRule passes it to the driver.
 */
#include "study/WPlayCwExtn.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QToolButton>

#include "AppCwIfo.h"
#include "base/AppDirs.h"
#include "base/TSoundVolume.h"
#include "playback/TIPlaySoundTimeV2.h"
#include "playback/TPlayRuleCombos.h"
#include "study/CPlayCtrlTime.h"
#include "study/VPlayBttnTime.h"
#include "study/WThumbnailLrnTime.h"

using namespace NiCwIfo::NiCwSetting;

namespace NmPlayCw {

namespace {
QFrame* Separator(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFrameShape(QFrame::VLine);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}
}  // namespace

WPlayCwExtn::WPlayCwExtn(QWidget* parent)
    : WPlayCwBaseTime(parent), m_pCtrl(new NmPlayCtrlV2::CPlayCtrlTime),
      mPlaySound(new NmPlaySoundV2::TIPlaySoundTimeV2(this)), mBttnPlayRule(new QToolButton(this)) {
  m_nLrnModeKind = 0;
  // The two pointers of each pair refer to one object, so the destructor deletes the controller
  // through m_pCtrl alone.
  m_pIPlayCtrlBase = m_pCtrl;
  m_pIPlayCtrl = m_pCtrl;
  m_pIPlaySoundBase = mPlaySound;
  m_pIPlaySound = mPlaySound;

  // Without focus, a click on the button leaves the keyboard with the widget that had it.
  mBttnPlayRule->setFocusPolicy(Qt::NoFocus);
  mBttnPlayRule->setAutoRaise(true);
  mBttnPlayRule->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  mBttnPlayRule->setMaximumSize(28, 24);
  mBttnPlayRule->setIconSize(QSize(24, 24));
  mBttnPlayRule->setText(QStringLiteral("Rule"));
  mBttnPlayRule->setToolTip(QCoreApplication::translate("PlayMtrl", "Set playing rule. "));
  mBttnPlayRule->setIcon(QIcon(::GetImagesDir() + QLatin1String("ctrl_playrule.png")));

  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->setContentsMargins(2, 0, 2, 0);
  row->addSpacing(16);
  row->addWidget(mBttnPlayRule);
  row->addWidget(mPlayBttn);
  row->addSpacing(2);
  row->addWidget(Separator(this));
  // The stretch of 1 gives the strip the width left over by the other widgets.
  row->addWidget(mThumbnail, 1);
  row->addWidget(Separator(this));
  row->addWidget(mPlaySound->TempoCombo());
  row->addWidget(mPlaySound->SoundVolume());
  auto* main = new QVBoxLayout(this);
  main->setSpacing(0);
  main->setContentsMargins(0, 0, 0, 0);
  main->addSpacing(2);
  main->addLayout(row);
  main->addSpacing(2);
  connect(mBttnPlayRule, &QToolButton::clicked, this, &WPlayCwExtn::mBttnPlayRule_clicked);

  setMaximumHeight(400);
  connect(mPlaySound, &NmPlaySoundV2::TIPlaySoundTimeV2::sigPlayPosChanged, this,
          &WPlayCwExtn::mPlaySound_sigPlayPosChanged);
  connect(mPlaySound, &NmPlaySoundV2::TIPlaySoundTimeV2::sigPlayEnded, this, &WPlayCwExtn::mPlaySound_sigPlayEnded);
  // This comes last because the refresh touches the driver and the rule button, which must exist
  // by then.
  uSetStts(kPlayStts_Closed);
  vRefreshCtrlStts();
}

WPlayCwExtn::~WPlayCwExtn() { delete m_pCtrl; }

// The rule button needs an opened courseware with at least two paragraphs: a count of 0 or 1 keeps
// it off.
bool WPlayCwExtn::uRuleBttnOn() const { return uOpened() && uPrgpCount() > 1; }

int WPlayCwExtn::vRefreshCtrlStts() {
  WPlayCwBaseTime::vRefreshCtrlStts();
  mPlaySound->EnableCtrls(m_nPlayStts);
  mBttnPlayRule->setEnabled(uRuleBttnOn());
  return 0;
}

// Each link of the chain may be null, and then m_pIRule ends up null too. m_pIRuleBase must follow
// it, or the base would keep the rule of an earlier courseware.
int WPlayCwExtn::vLoadRuleSetting() {
  m_pIRule = nullptr;
  ICwIfoSetting* s = m_pIPriv ? m_pIPriv->getIntfSetting() : nullptr;
  ISettingExtn* e = s ? s->getIntfExtn() : nullptr;
  m_pIRule = e ? e->getIntfPlayRule() : nullptr;
  m_pIRuleBase = m_pIRule;
  return 0;
}

int WPlayCwExtn::vApplyRule() {
  mBttnPlayRule->setEnabled(uRuleBttnOn());
  mPlaySound->SetRule(m_pIRule);
  return 0;
}

// The controller is updated first, so a directly connected listener of sigPlayPosMs already finds
// it at the new position.
void WPlayCwExtn::mPlaySound_sigPlayPosChanged(int a_PosMs) {
  m_pCtrl->iSetCurPosMs(a_PosMs);
  mThumbnail->iSetPlayMark(a_PosMs);
  emit sigPlayPosMs(a_PosMs);
}

// The flag is not used here: the buttons are refreshed, and uApplyPrgpMode then works out the
// range from the controller.
void WPlayCwExtn::mRule_sigPrgpModeChanged(bool) {
  mPlayBttn->iRefreshPrgpBttns();
  uApplyPrgpMode();
}

void WPlayCwExtn::mRule_sigRuleChanged() {}

}  // namespace NmPlayCw
