/*
 * Builds the button row shared by the study players and keeps its enabled state in step with the
 * playback state. A derived constructor calls uBuild once with its texts and id set, which has to
 * happen before any setter, since they use the buttons unchecked. After that, iSetPlayStts records
 * the state change and runs the virtual vRefreshBttns, while paragraph count, current paragraph
 * and rule meet in iRefreshPrgpBttns. Clicks go the other way, through the button group to
 * sigBttnClick.
 */
#include "study/VPlayBttnBase.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

#include "AppCwSettingIntf.h"
#include "playback/EnPlayStts.h"
#include "playback/PlayBttnLook.h"

namespace NmPlayCw {

VPlayBttnBase::VPlayBttnBase(QWidget* parent) : QWidget(parent) {
  // Registered under its full name so that sigBttnClick can also pass through a queued connection,
  // which has to copy its argument by type name.
  qRegisterMetaType<NmPlayCw::EnPlayBttn>("NmPlayCw::EnPlayBttn");
}

VPlayBttnBase::~VPlayBttnBase() {}

// Creates the widgets, lays them out, gives them their looks and ids, and hides the optional ones
// at the end. A second call would create a second set of buttons, so it belongs in the constructor
// of the derived row.
void VPlayBttnBase::uBuild(const SStepTexts& steps) {
  m_pBttnSeekToBegin = NewPlayBttn(this);
  m_pBttnSeekToEnd = NewPlayBttn(this);
  m_pBttnPrgpBegin = NewPlayBttn(this);
  m_pBttnPrgpEnd = NewPlayBttn(this);
  m_pBttnPlay = NewPlayBttn(this);
  m_pBttnPause = NewPlayBttn(this);
  m_pBttnStop = NewPlayBttn(this);
  m_pBttnBwdPrgp = NewPlayBttn(this);
  m_pBttnFwdPrgp = NewPlayBttn(this);
  for (QToolButton* b : {m_pBttnSeekToBegin, m_pBttnSeekToEnd, m_pBttnPrgpBegin, m_pBttnPrgpEnd, m_pBttnPlay,
                         m_pBttnPause, m_pBttnStop, m_pBttnBwdPrgp, m_pBttnFwdPrgp})
    b->setEnabled(false);

  m_pFrameNxtOper = new QFrame(this);
  m_pFrameNxtOper->setFrameShape(QFrame::StyledPanel);
  m_pFrameNxtOper->setFrameShadow(QFrame::Raised);
  m_pFrameNxtOper->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  QHBoxLayout* frameLayout = new QHBoxLayout(m_pFrameNxtOper);
  frameLayout->setSpacing(1);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  QFrame* line = new QFrame(m_pFrameNxtOper);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  frameLayout->addWidget(line);
  m_pBttnNxtOper = new QToolButton(m_pFrameNxtOper);
  m_pBttnNxtOper->setFocusPolicy(Qt::NoFocus);
  m_pBttnNxtOper->setAutoRaise(true);
  m_pBttnNxtOper->setText(QStringLiteral("Nxt"));
  frameLayout->addWidget(m_pBttnNxtOper);
  m_pFrameNxtOper->hide();

  m_pBttnBwdStep = NewPlayBttn(this);
  m_pBttnFwdStep = NewPlayBttn(this);
  // The derived row chooses whether stepping is possible before any state arrives;
  // uEnableSeekAndSteps enables both buttons later in either case.
  m_pBttnBwdStep->setEnabled(steps.stepsEnabled);
  m_pBttnFwdStep->setEnabled(steps.stepsEnabled);

  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setSpacing(1);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{
           m_pBttnSeekToBegin, m_pBttnPrgpBegin, m_pBttnPlay, m_pBttnPause, m_pBttnStop, m_pBttnPrgpEnd,
           m_pBttnSeekToEnd, m_pBttnBwdPrgp, m_pBttnBwdStep, m_pBttnFwdStep, m_pBttnFwdPrgp, m_pFrameNxtOper})
    layout->addWidget(w);

  SetPlayBttnLook(m_pBttnSeekToBegin, "B", "ctrl_seek2begin.png", PlayBttnTip("Seek to the very beginning.  ", 4));
  SetPlayBttnLook(m_pBttnSeekToEnd, "E", "ctrl_seek2end.png", PlayBttnTip("Seek to the end.  ", 5));
  SetPlayBttnLook(m_pBttnBwdPrgp, "FB", "ctrl_prevprgp.png", PlayBttnTip("Seek backward paragraph.  ", 12));
  SetPlayBttnLook(m_pBttnFwdPrgp, "FF", "ctrl_nextprgp.png", PlayBttnTip("Seek forward paragraph.  ", 13));
  SetPlayBttnLook(m_pBttnPrgpBegin, "PB", "ctrl_prgpbegin.png",
                  PlayBttnTip("Seek to the begin of this paragraph.  ", 6));
  SetPlayBttnLook(m_pBttnPrgpEnd, "PE", "ctrl_prgpend.png", PlayBttnTip("Seek to the end of this paragraph.  ", 7));
  SetPlayBttnLook(m_pBttnPlay, "Pl", "ctrl_play.png", PlayBttnTip("Start learning.  ", 8));
  SetPlayBttnLook(m_pBttnPause, "Ps", "ctrl_pause.png", PlayBttnPauseTip("FPlayBttn", "Pause learning.  "));
  SetPlayBttnLook(m_pBttnStop, "St", "ctrl_stop.png", PlayBttnTip("Stop learning.  ", 11));
  SetPlayBttnLook(m_pBttnBwdStep, "B", "ctrl_prevsent.png", PlayBttnTip(steps.bwdTip, 14));
  SetPlayBttnLook(m_pBttnFwdStep, "F", "ctrl_nextsent.png", PlayBttnTip(steps.fwdTip, 15));

  m_pBttnGroup = new QButtonGroup(this);
  m_pBttnGroup->setExclusive(false);
  m_pBttnGroup->addButton(m_pBttnPlay, kPlayBttn_Play);
  m_pBttnGroup->addButton(m_pBttnPause, kPlayBttn_Pause);
  m_pBttnGroup->addButton(m_pBttnStop, kPlayBttn_Stop);
  m_pBttnGroup->addButton(m_pBttnBwdPrgp, kPlayBttn_BwdPrgp);
  m_pBttnGroup->addButton(m_pBttnFwdPrgp, kPlayBttn_FwdPrgp);
  // The same widgets get different ids per row, so a player sees from the id alone whether to move
  // by dialogue or by time. In a dialogue row the two end buttons join no group: they emit no
  // click, and jGetBttn finds nothing under their time ids.
  if (steps.dilgRow) {
    m_pBttnGroup->addButton(m_pBttnSeekToBegin, kPlayBttn_DilgSeekToBegin);
    m_pBttnGroup->addButton(m_pBttnPrgpBegin, kPlayBttn_DilgPrgpBegin);
    m_pBttnGroup->addButton(m_pBttnBwdStep, kPlayBttn_BwdDilg);
    m_pBttnGroup->addButton(m_pBttnFwdStep, kPlayBttn_FwdDilg);
  } else {
    m_pBttnGroup->addButton(m_pBttnSeekToBegin, kPlayBttn_TimeSeekToBegin);
    m_pBttnGroup->addButton(m_pBttnSeekToEnd, kPlayBttn_TimeSeekToEnd);
    m_pBttnGroup->addButton(m_pBttnPrgpBegin, kPlayBttn_TimePrgpBegin);
    m_pBttnGroup->addButton(m_pBttnPrgpEnd, kPlayBttn_TimePrgpEnd);
    m_pBttnGroup->addButton(m_pBttnBwdStep, kPlayBttn_Bwd5S);
    m_pBttnGroup->addButton(m_pBttnFwdStep, kPlayBttn_Fwd5S);
  }
  connect(m_pBttnGroup, &QButtonGroup::idClicked, this,
          &VPlayBttnBase::mBttnGroupCtrl_Clicked);

  m_pBttnNxtOper->hide();
  m_pBttnSeekToEnd->hide();
  m_pBttnPrgpEnd->hide();
}

// Null before uBuild as well as for an id this row did not register.
QToolButton* VPlayBttnBase::jGetBttn(int id) const {
  return m_pBttnGroup ? qobject_cast<QToolButton*>(m_pBttnGroup->button(id)) : nullptr;
}

void VPlayBttnBase::mBttnGroupCtrl_Clicked(int id) { emit sigBttnClick(static_cast<EnPlayBttn>(id)); }

// The state is shifted even when it repeats: Stopped set twice leaves both fields at Stopped, and
// the refresh then sees no transition. Both fields must be stored before vRefreshBttns, which
// compares them.
int VPlayBttnBase::iSetPlayStts(int state) {
  m_nPrevStts = m_nCurStts;
  m_nCurStts = state;
  vRefreshBttns();
  return 0;
}

// Changes visibility only. Which paragraph buttons are enabled follows at the next
// iRefreshPrgpBttns, which reads the count stored here.
int VPlayBttnBase::iSetPrgpCount(int count) {
  m_nPrgpCount = count;
  const bool show = count > 1;
  m_pBttnPrgpBegin->setVisible(show);
  m_pBttnBwdPrgp->setVisible(show);
  m_pBttnFwdPrgp->setVisible(show);
  m_pBttnPrgpEnd->setVisible(false);
  return 0;
}

int VPlayBttnBase::iSetPlayRule(NiCwIfo::NiCwSetting::IPlayRuleBase* rule) {
  m_pIRule = rule;
  return iRefreshPrgpBttns();
}

// Like iSetPlayRule, but also writes the rule's next-dialogue choice on the extra button: 0 gives
// "Auto", 1 "Manu", any other value "Pause". A null rule leaves the text as it was.
int VPlayBttnBase::iSetDilgPlayRule(NiCwIfo::NiCwSetting::IPlayRuleBase* rule) {
  m_pIRule = rule;
  if (rule) {
    switch (rule->iGetNxtDlgOper()) {
      case 0: m_pBttnNxtOper->setText(QStringLiteral("Auto")); break;
      case 1: m_pBttnNxtOper->setText(QStringLiteral("Manu")); break;
      default: m_pBttnNxtOper->setText(QStringLiteral("Pause")); break;
    }
  }
  return iRefreshPrgpBttns();
}

// The row keeps only a plain pointer to the rule, so this has to be called before the rule goes
// away; a later refresh would otherwise read it. The buttons are not refreshed here.
int VPlayBttnBase::iClearPlayRule() {
  m_pIRule = nullptr;
  return 0;
}

int VPlayBttnBase::iSetCurPrgp(int prgpIndx) {
  m_nCurPrgp = prgpIndx;
  return iRefreshPrgpBttns();
}

int VPlayBttnBase::iRefreshPrgpBttns() {
  // Paragraph buttons need a rule in paragraph mode, a courseware that is not closed and at least
  // two paragraphs. With a count of 3, paragraph 0 allows only forward, 1 both directions and 2
  // only backward; the initial -1 counts as being before the first, so only forward is on.
  const bool on = m_pIRule && m_pIRule->iGetPrgpMode() && m_nCurStts != kPlayStts_Closed && m_nPrgpCount >= 2;
  m_pBttnPrgpBegin->setEnabled(on);
  m_pBttnPrgpEnd->setEnabled(on);
  m_pBttnBwdPrgp->setEnabled(on && m_nCurPrgp >= 1);
  m_pBttnFwdPrgp->setEnabled(on && m_nCurPrgp < m_nPrgpCount - 1);
  return 0;
}

// Works on transitions rather than on the state alone. Stopped, Playing, Paused, Playing enables
// Stop and Pause at the first Playing; the second one comes from Paused and changes only the tip
// of the Pause button.
void VPlayBttnBase::uRefreshBase() {
  const int cur = m_nCurStts;
  const int prev = m_nPrevStts;
  // These two states touch no button, so the row keeps what the state before them left.
  if (cur == kPlayStts_Closed || cur == kPlayStts_OpenNoAudio) return;
  if (cur == kPlayStts_Stopped && prev != kPlayStts_Stopped) {
    m_pBttnPlay->setEnabled(true);
    m_pBttnStop->setEnabled(false);
    m_pBttnPause->setEnabled(false);
  } else if (cur == kPlayStts_Playing && prev == kPlayStts_Stopped) {
    m_pBttnStop->setEnabled(true);
    m_pBttnPause->setEnabled(true);
  }
  // Pausing turns the tip into "Resume", and leaving the pause for a state other than the two
  // above turns it back.
  if (cur == kPlayStts_Paused)
    m_pBttnPause->setToolTip(PlayBttnPauseTip("QtAppBase", "Resume learning.  "));
  else if (prev == kPlayStts_Paused)
    m_pBttnPause->setToolTip(PlayBttnPauseTip("QtAppBase", "Pause learning.  "));
  iRefreshPrgpBttns();
}

// Acts only on Stopped and never disables, so what it enables stays enabled when playing starts.
void VPlayBttnBase::uEnableSeekAndSteps() {
  if (m_nCurStts != kPlayStts_Stopped) return;
  m_pBttnSeekToBegin->setEnabled(true);
  m_pBttnSeekToEnd->setEnabled(true);
  m_pBttnBwdStep->setEnabled(true);
  m_pBttnFwdStep->setEnabled(true);
}

void VPlayBttnBase::vRefreshBttns() { uRefreshBase(); }

}  // namespace NmPlayCw
