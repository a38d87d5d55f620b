/*
 * Builds the side tools of a frame that studies one dialogue at a time, and keeps the player and
 * the text view on the same dialogue. The concrete frame creates both and sets m_pIPlayCw and
 * m_pIDrawCw; the slots here use them directly, so they must be set before the signals arrive. A
 * seek in the view goes to the player, and the player's progress comes back to the view. Level
 * buttons and hot keys both end in uStep, which changes the level of the player's current dialogue
 * and redraws only that one.
 */
#include "study/WLrnModeDilgBaseV2.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "AppCwIfo.h"
#include "base/HotKeyTable.h"
#include "playback/EnPlayStts.h"
#include "study/IPlayCwBaseV2.h"
#include "study/LrnModeShared.h"
#include "study/StudyDraw.h"
#include "study/WDrawCwLrn.h"

namespace NmLrnMode {

namespace {

// The kind passed to StepDilgLevel for importance; the kind for difficulty comes from m_eDiffKind
// instead.
enum { kKindImpt = 1 };

}  // namespace

WLrnModeDilgBaseV2::WLrnModeDilgBaseV2(QWidget* parent) : WLrnModeBaseV2(parent) {
  // Has no parent yet: the concrete frame puts its player in this layout and adds it to its own,
  // which then takes ownership.
  mLayoutPlay = new QVBoxLayout;
  mLayoutPlay->setSpacing(1);
  mLayoutPlay->setContentsMargins(0, 0, 0, 0);
  // Has to run before the lines below, since mFrameLeft, mFrameTool, the text switches and the
  // export button are null until then.
  uBuildSideWidgets("TLrnModeBaseV2");
  QSizePolicy policy = mFrameLeft->sizePolicy();
  policy.setHorizontalPolicy(QSizePolicy::Fixed);
  policy.setVerticalPolicy(QSizePolicy::Preferred);
  mFrameLeft->setSizePolicy(policy);
  mFrameTool->setMinimumSize(96, 144);

  // The number pairs are the same as the hot-key actions in vFrameKey, for example 23 and 24 for
  // raising the difficulty, so a change here has to be made there too.
  mBttnDiffIncrease = LevelButton("Diff+", "Increase the difficulty level  ", 23, 24, mFrameTool);
  mBttnDiffDecrease = LevelButton("Diff-", "Decrease the difficulty level  ", 25, 26, mFrameTool);
  mBttnImptIncrease = LevelButton("Impt+", "Increase the important level  ", 19, 20, mFrameTool);
  mBttnImptDecrease = LevelButton("Impt-", "Decrease the important level  ", 21, 22, mFrameTool);
  mBttnDiffIncrease->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  mBttnDiffDecrease->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Laid out under the tool frame by the mode's side panel, so that it shows on a low window too.
  mBttnExportMp3->setFixedSize(std::max(75, mBttnExportMp3->sizeHint().width()), 26);

  auto* tool = new QVBoxLayout(mFrameTool);
  tool->setSpacing(0);
  tool->setContentsMargins(1, 1, 1, 1);
  tool->addLayout(SideRow(mCheckShowOrig, 12, 12));
  tool->addLayout(SideRow(mCheckShowTran, 12, 12));
  tool->addLayout(SideRow(mCheckEnablePopDict, 12, 12));
  mCheckEnablePopDict->show();
  auto* line = new QFrame(mFrameTool);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  tool->addWidget(line);
  for (QToolButton* b : {mBttnDiffIncrease, mBttnDiffDecrease, mBttnImptIncrease, mBttnImptDecrease}) {
    tool->addLayout(SideRow(b, 10, -1));
    connect(b, &QToolButton::clicked, this, &WLrnModeDilgBaseV2::mBttnImptDiffIncrDecr_clicked);
  }
  // Both pairs start hidden; a derived frame shows the ones its mode needs.
  iShowImptBttns(false);
  iShowDiffBttns(false);
}

NmPlayCw::IPlayCwBaseV2* WLrnModeDilgBaseV2::vPlayer() const { return m_pIPlayCw; }

// A dialogue from 2000 to 3000 ms gives 2500. An index outside the list also gives 0, so a caller
// cannot tell that case from the very start.
int WLrnModeDilgBaseV2::jGetActvPosMs() {
  if (!uLoaded() || !m_pICwIfoDilg) return 0;
  const int i = m_pIPlayCw->jGetCurPos();
  if (i < 0 || i >= m_pICwIfoDilg->iGetDilgCount()) return 0;
  return (m_pICwIfoDilg->iGetDilgBeginMs(i) + m_pICwIfoDilg->iGetDilgEndMs(i)) / 2;
}

int WLrnModeDilgBaseV2::iShowImptBttns(bool show) {
  m_bShowImpt = show;
  mBttnImptIncrease->setVisible(show);
  mBttnImptDecrease->setVisible(show);
  return 0;
}

int WLrnModeDilgBaseV2::iShowDiffBttns(bool show) {
  m_bShowDiff = show;
  mBttnDiffIncrease->setVisible(show);
  mBttnDiffDecrease->setVisible(show);
  return 0;
}

// Returns 0 whether or not a level changed; the redraw happens only when StepDilgLevel returns
// true and a view is set.
int WLrnModeDilgBaseV2::uStep(int kind, bool raise) {
  const int i = m_pIPlayCw->jGetCurPos();
  if (StepDilgLevel(m_pICwIfoDilg, i, kind, raise) && m_pIDrawCw) m_pIDrawCw->iRefreshDilg(i);
  return 0;
}

int WLrnModeDilgBaseV2::uImptIncrease() { return uStep(kKindImpt, true); }
int WLrnModeDilgBaseV2::uImptDecrease() { return uStep(kKindImpt, false); }
// The kind is read at each call, so the same two buttons serve whichever difficulty the concrete
// frame chose in m_eDiffKind.
int WLrnModeDilgBaseV2::uDiffIncrease() { return uStep(m_eDiffKind, true); }
int WLrnModeDilgBaseV2::uDiffDecrease() { return uStep(m_eDiffKind, false); }

void WLrnModeDilgBaseV2::mBttnImptDiffIncrDecr_clicked() {
  // All four buttons share this slot and are told apart by the sender. On a direct call sender()
  // is null, which matches no button, so nothing happens.
  QObject* from = sender();
  if (from == mBttnImptIncrease)
    uImptIncrease();
  else if (from == mBttnImptDecrease)
    uImptDecrease();
  else if (from == mBttnDiffIncrease)
    uDiffIncrease();
  else if (from == mBttnDiffDecrease)
    uDiffDecrease();
}

bool WLrnModeDilgBaseV2::vFrameKey(QKeyEvent* event) {
  NmAppBase::IHotKey* keys = NmAppBase::g_pHotKeys;
  if (!keys) return false;
  // Key and modifiers are joined into one code. The keypad bit is removed, so that plus on the
  // keypad gives the same code as plus on the main keys.
  const int code = event->key() | static_cast<int>(event->modifiers() & ~Qt::KeypadModifier);
  // isHidden looks at the button's own state, so a button that was shown still counts while its
  // panel is off screen, where isVisible would be false.
  const bool impt = m_bShowImpt || !mBttnImptIncrease->isHidden();
  const bool diff = m_bShowDiff || !mBttnDiffIncrease->isHidden();
  // The first matching action wins, so when one key is bound to several of these actions the
  // lowest number is carried out.
  for (int action = 19; action <= 26; ++action) {
    if (!keys->IsHotKey(action, code)) continue;
    switch (action) {
      case 19: case 20: if (impt) uImptIncrease(); break;
      case 21: case 22: if (impt) uImptDecrease(); break;
      case 23: case 24: if (diff) uDiffIncrease(); break;
      default: if (diff) uDiffDecrease(); break;
    }
    // The key counts as used even when its buttons are hidden and no level was changed, which
    // keeps it from being offered to the view.
    return true;
  }
  return false;
}

void WLrnModeDilgBaseV2::mDrawCw_sigSynchSeek(int seekSentIndx) {
  const int state = m_pIPlayCw->jGetPlayStts();
  // Relies on the order of the enum: only states from kPlayStts_Stopped to kPlayStts_Paused accept
  // a seek, and otherwise the view's mark stays too.
  if (state < kPlayStts_Stopped || state > kPlayStts_Paused) return;
  m_pIPlayCw->iSeekToDilgIndx(seekSentIndx, true);
  m_pIDrawCw->iSetPlayDilgIndx(seekSentIndx);
}

void WLrnModeDilgBaseV2::mPlayCw_sigPlayDilgIndx(int a_DilgIdx) { m_pIDrawCw->iSetPlayDilgIndx(a_DilgIdx); }

void WLrnModeDilgBaseV2::vShowOpenedPos() {
  m_pIDrawCw->iSetPlayDilgIndx(m_pIPlayCw->jGetCurPos());
  // The opened courseware may bring another rule kind, so the selector is brought into line here
  // as well.
  vRefreshRuleSelector();
}

// A new pass begins on the first dialogue of the learning scope.
void WLrnModeDilgBaseV2::vSeekToStart() {
  // The index is read back from the player because the scope need not begin at dialogue 0; when
  // the seek fails the view keeps its mark.
  if (m_pIPlayCw->iSeekToBegin() == 0) m_pIDrawCw->iSetPlayDilgIndx(m_pIPlayCw->jGetCurPos());
}

}  // namespace NmLrnMode
