/*
 * Builds a row of play buttons and keeps their enabled state in step with the player and the
 * current paragraph. A derived class calls uMakeCommon first and then uFinishBuild with its two
 * dialogue buttons, because the second lays out what the first created. Clicks pass through one
 * button group, whose id is re-emitted as sigBttnClick. State comes in through SetPlayStts,
 * SetPrgpCount and SetCurPrgpIndx; the refresh methods use the buttons without null checks, so the
 * build must come first.
 */
#include "study/FPlayBttnBase.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

#include "AppCwSettingIntf.h"
#include "playback/EnPlayStts.h"
#include "playback/PlayBttnLook.h"

namespace NmPlayCw {
namespace NmPlayCwLrn {

FPlayBttnBase::FPlayBttnBase(QWidget* parent) : QWidget(parent) {
  // Registered under the fully qualified name the signal uses, so that the enum can travel through
  // queued connections.
  qRegisterMetaType<NmPlayCw::NmPlayCwLrn::EnPlayBttn>("NmPlayCw::NmPlayCwLrn::EnPlayBttn");
}

FPlayBttnBase::~FPlayBttnBase() { delete m_pBttnGroup; }

void FPlayBttnBase::uMakeCommon() {
  m_pBttnPlay = NewPlayBttn(this);
  m_pBttnPause = NewPlayBttn(this);
  m_pBttnStop = NewPlayBttn(this);
  m_pBttnBwdPrgp = NewPlayBttn(this);
  m_pBttnFwdPrgp = NewPlayBttn(this);
  m_pBttnSeekToBegin = NewPlayBttn(this);
  m_pBttnSeekToEnd = NewPlayBttn(this);
  m_pBttnPrgpBegin = NewPlayBttn(this);
  m_pBttnPrgpEnd = NewPlayBttn(this);
  // Everything starts disabled; the state refreshes enable buttons later.
  for (QToolButton* b : {m_pBttnPlay, m_pBttnPause, m_pBttnStop, m_pBttnBwdPrgp, m_pBttnFwdPrgp, m_pBttnSeekToBegin,
                         m_pBttnSeekToEnd, m_pBttnPrgpBegin, m_pBttnPrgpEnd})
    b->setEnabled(false);

  m_pFrameSide = new QFrame(this);
  m_pFrameSide->setFrameShape(QFrame::StyledPanel);
  m_pFrameSide->setFrameShadow(QFrame::Raised);
  QHBoxLayout* side = new QHBoxLayout(m_pFrameSide);
  side->setSpacing(1);
  side->setContentsMargins(0, 0, 0, 0);
  // Lives in the side frame and is not put into the button group, so its clicks do not raise
  // sigBttnClick; jGetNxtOperBttn gives access to it.
  m_pBttnNxtOper = NewPlayBttn(m_pFrameSide);
  side->addWidget(m_pBttnNxtOper);
  m_pFrameSide->hide();
}

void FPlayBttnBase::uFinishBuild(QToolButton* bwdDilg, QToolButton* fwdDilg) {
  QFrame* row = new QFrame(this);
  row->setFrameShape(QFrame::StyledPanel);
  row->setFrameShadow(QFrame::Raised);
  QHBoxLayout* rowLayout = new QHBoxLayout(row);
  rowLayout->setSpacing(1);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  for (QToolButton* b : {m_pBttnSeekToBegin, m_pBttnPrgpBegin, m_pBttnPlay, m_pBttnPause, m_pBttnStop, m_pBttnPrgpEnd,
                         m_pBttnSeekToEnd, m_pBttnBwdPrgp, bwdDilg, fwdDilg, m_pBttnFwdPrgp}) {
    // The buttons were created as children of the bar or by the caller; from here the row owns
    // them.
    b->setParent(row);
    rowLayout->addWidget(b);
  }
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setSpacing(1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(row);
  layout->addWidget(m_pFrameSide);

  SetPlayBttnLook(m_pBttnPlay, "Pl", "ctrl_play.png", PlayBttnTip("Start learning.  ", 8));
  SetPlayBttnLook(m_pBttnPause, "Ps", "ctrl_pause.png", PlayBttnPauseTip("FPlayBttn", "Pause learning.  "));
  SetPlayBttnLook(m_pBttnStop, "St", "ctrl_stop.png", PlayBttnTip("Stop learning.  ", 11));
  SetPlayBttnLook(m_pBttnBwdPrgp, "FB", "ctrl_prevprgp.png", PlayBttnTip("Seek backward paragraph.  ", 12));
  SetPlayBttnLook(m_pBttnFwdPrgp, "FF", "ctrl_nextprgp.png", PlayBttnTip("Seek forward paragraph.  ", 13));
  SetPlayBttnLook(m_pBttnSeekToBegin, "B", "ctrl_seek2begin.png", PlayBttnTip("Seek to the very beginning.  ", 4));
  SetPlayBttnLook(m_pBttnSeekToEnd, "E", "ctrl_seek2end.png", PlayBttnTip("Seek to the end.  ", 5));
  SetPlayBttnLook(m_pBttnPrgpBegin, "PB", "ctrl_prgpbegin.png",
                  PlayBttnTip("Seek to the begin of this paragraph.  ", 6));
  SetPlayBttnLook(m_pBttnPrgpEnd, "PE", "ctrl_prgpend.png", PlayBttnTip("Seek to the end of this paragraph.  ", 7));
  SetPlayBttnLook(bwdDilg, "B", "ctrl_prevsent.png", PlayBttnTip("Seek to the previous dialogue.  ", 14));
  SetPlayBttnLook(fwdDilg, "F", "ctrl_nextsent.png", PlayBttnTip("Seek to the next dialogue.  ", 15));

  // Not parented: deleted with the bar.
  m_pBttnGroup = new QButtonGroup();
  // The group serves only to map buttons to ids, so no button should stay pressed as in a radio
  // group.
  m_pBttnGroup->setExclusive(false);
  const std::pair<QToolButton*, int> ids[] = {
      {m_pBttnPlay, kPlayBttn_Play},           {m_pBttnPause, kPlayBttn_Pause},
      {m_pBttnStop, kPlayBttn_Stop},           {m_pBttnBwdPrgp, kPlayBttn_BwdPrgp},
      {m_pBttnFwdPrgp, kPlayBttn_FwdPrgp},     {m_pBttnSeekToBegin, kPlayBttn_SeekToBegin},
      {m_pBttnSeekToEnd, kPlayBttn_SeekToEnd}, {m_pBttnPrgpBegin, kPlayBttn_PrgpBegin},
      {m_pBttnPrgpEnd, kPlayBttn_PrgpEnd},     {bwdDilg, kPlayBttn_BwdDilg},
      {fwdDilg, kPlayBttn_FwdDilg}};
  for (const auto& p : ids) m_pBttnGroup->addButton(p.first, p.second);
  connect(m_pBttnGroup, &QButtonGroup::idClicked, this, &FPlayBttnBase::mBttnGroupCtrl_Clicked);

  // Hidden explicitly, so showing the bar does not bring them up. The two end buttons remain
  // registered and jGetBttn still finds them.
  m_pBttnNxtOper->hide();
  m_pBttnSeekToEnd->hide();
  m_pBttnPrgpEnd->hide();
}

QToolButton* FPlayBttnBase::jGetBttn(int id) const {
  // Null before uFinishBuild, and also for an id that was not registered.
  return m_pBttnGroup ? qobject_cast<QToolButton*>(m_pBttnGroup->button(id)) : nullptr;
}

void FPlayBttnBase::mBttnGroupCtrl_Clicked(int id) { emit sigBttnClick(static_cast<EnPlayBttn>(id)); }

int FPlayBttnBase::SetPlayStts(int state) {
  // The old state is kept because vRefreshByPlayStts acts on the transition; setting the same
  // state twice makes both equal.
  m_nPrevPlayStts = m_nPlayStts;
  m_nPlayStts = state;
  vRefreshByPlayStts();
  return 0;
}

// Changes visibility only; whether the buttons are enabled is settled by the next
// RefreshPrgpBttns.
int FPlayBttnBase::SetPrgpCount(int count) {
  m_nPrgpCount = count;
  const bool show = count > 1;
  m_pBttnPrgpBegin->setVisible(show);
  m_pBttnBwdPrgp->setVisible(show);
  m_pBttnFwdPrgp->setVisible(show);
  m_pBttnPrgpEnd->setVisible(false);
  return 0;
}

int FPlayBttnBase::SetCurPrgpIndx(int prgpIndx) {
  m_nCurPrgpIndx = prgpIndx;
  return RefreshPrgpBttns();
}

int FPlayBttnBase::RefreshPrgpBttns() {
  // Paragraph buttons need a setting with paragraph mode on, a player that is not closed and at
  // least two paragraphs. With three paragraphs, index 0 allows only forward, 1 both directions
  // and 2 only backward.
  const bool on = m_pISettingBase && m_pISettingBase->iGetPrgpMode() && m_nPlayStts != kPlayStts_Closed &&
                  m_nPrgpCount > 1;
  m_pBttnPrgpBegin->setEnabled(on);
  m_pBttnPrgpEnd->setEnabled(on);
  m_pBttnBwdPrgp->setEnabled(on && m_nCurPrgpIndx > 0);
  m_pBttnFwdPrgp->setEnabled(on && m_nCurPrgpIndx < m_nPrgpCount - 1);
  return 0;
}

int FPlayBttnBase::ClearPlayCtrlSetting() {
  // With no setting, the next RefreshPrgpBttns disables all four paragraph buttons.
  m_pISettingBase = nullptr;
  return 0;
}

void FPlayBttnBase::vRefreshByPlayStts() {
  const int cur = m_nPlayStts;
  const int prev = m_nPrevPlayStts;
  // These two states return before any button, tooltip or paragraph refresh.
  if (cur == kPlayStts_Closed || cur == kPlayStts_OpenNoAudio) return;
  // Any other state turning into stopped leaves only Play available of the three. Going from
  // stopped to playing adds Stop and Pause, while a change between playing and paused leaves all
  // three as they are.
  if (cur == kPlayStts_Stopped && prev != kPlayStts_Stopped) {
    m_pBttnPlay->setEnabled(true);
    m_pBttnStop->setEnabled(false);
    m_pBttnPause->setEnabled(false);
  } else if (cur == kPlayStts_Playing && prev == kPlayStts_Stopped) {
    m_pBttnStop->setEnabled(true);
    m_pBttnPause->setEnabled(true);
  }
  // The Pause button doubles as Resume, so its tip changes on entering the paused state and
  // changes back on leaving it.
  if (cur == kPlayStts_Paused)
    m_pBttnPause->setToolTip(PlayBttnPauseTip("QtAppBase", "Resume learning.  "));
  else if (prev == kPlayStts_Paused)
    m_pBttnPause->setToolTip(PlayBttnPauseTip("QtAppBase", "Pause learning.  "));
  // Runs for every state that gets this far, since the paragraph buttons also depend on the play
  // state.
  RefreshPrgpBttns();
}

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
