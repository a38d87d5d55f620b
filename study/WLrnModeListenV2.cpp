/*
 * Joins the listen player, the dialogue view and the rule selector into one frame. The rule kind
 * is kept in the courseware's rules manager: opening a courseware copies it to the selector, and a
 * change in the selector is written back and told to the player. Both paths end in
 * uRefreshLevelBttns, so buttons and level marks follow the selector. vGetLrnModeSetting has to
 * run before the selector is refreshed, because it fetches the manager.
 */
#include "study/WLrnModeListenV2.h"

#include <QBoxLayout>
#include <QFrame>
#include <QToolButton>

#include "AppCwIfo.h"
#include "study/LrnModeShared.h"
#include "study/StudyLog.h"
#include "study/TPlayDilgRuleSelector.h"
#include "study/WDrawCwLrn.h"
#include "study/WPlayCwListen.h"

namespace NmLrnMode {

WLrnModeListenV2::WLrnModeListenV2(QWidget* parent) : WLrnModeDilgBaseV2(parent) {
  m_eLrnMode = kLrnMode_Listen;
  // Set before the view is created, which receives it below; the base class steps the same kind,
  // so buttons and view agree on the difficulty.
  m_eDiffKind = kDilgDiff_Ls;

  mPlayCw = new NmPlayCw::WPlayCwListen(this);
  mLayoutPlay->addWidget(mPlayCw);
  mDrawCw = new UiDrawCw::WDrawCwLrnDilg(m_eDiffKind, this);
  mDrawCw->setMinimumSize(500, 360);
  auto* column = new QVBoxLayout;
  column->setSpacing(1);
  column->setContentsMargins(0, 0, 0, 0);
  // Hands the base class's layout, now holding the player, over to this frame.
  column->addLayout(mLayoutPlay);
  column->addWidget(mDrawCw);

  mRuleSelector = new TPlayDilgRuleSelector(mFrameLeft);
  mRuleSelector->setFocusPolicy(Qt::NoFocus);
  auto* line = new QFrame(mFrameLeft);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* side = new QVBoxLayout(mFrameLeft);
  side->setSpacing(1);
  side->setContentsMargins(0, 0, 0, 0);
  side->addSpacing(4);
  side->addWidget(mRuleSelector);
  side->addWidget(mPlayCw->jGetSideFrame());
  side->addSpacing(6);
  side->addWidget(line);
  side->addWidget(mFrameTool);
  side->addSpacing(8);
  side->addLayout(SideRow(mBttnExportMp3, 10, -1));
  side->addStretch();

  auto* frame = new QHBoxLayout(this);
  frame->setSpacing(1);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(mFrameLeft);
  frame->addLayout(column);

  // The base slots use these pointers, so they are set in the constructor, before a courseware can
  // be opened.
  m_pIPlayCw = mPlayCw->jGetIntfDilg();
  connect(mRuleSelector, &TPlayDilgRuleSelector::sigRuleTypeChanged, this,
          &WLrnModeListenV2::mRuleSelector_sigRuleTypeChanged);
  connect(mDrawCw, &UiDrawCw::WDrawCwLrnBase::sigSynchSeek, this, &WLrnModeDilgBaseV2::mDrawCw_sigSynchSeek);
  m_pIDrawCw = mDrawCw;
  m_pIDrawCwLrnBase = mDrawCw;
  connect(mPlayCw, &NmPlayCw::WPlayCwBaseDilg::sigPlayDilgIndx, this, &WLrnModeDilgBaseV2::mPlayCw_sigPlayDilgIndx);
  connect(mPlayCw, &NmPlayCw::WPlayCwBaseDilg::sigCwEnded, this, &WLrnModeBaseV2::mPlayCw_sigCwEnded);
}

int WLrnModeListenV2::vGetLrnModeSetting() {
  // Cleared first, so that a courseware without listen settings does not leave the manager of the
  // previous one in use.
  m_pIPlayLstnRulesMgr = nullptr;
  NiCwIfo::ICwIfoPriv* priv = m_pICwIfo ? m_pICwIfo->getIntfPriv() : nullptr;
  NiCwIfo::NiCwSetting::ICwIfoSetting* setting = priv ? priv->getIntfSetting() : nullptr;
  NiCwIfo::NiCwSetting::ISettingListen* listen = setting ? setting->getIntfListen() : nullptr;
  if (!listen) return 0;
  m_pISettingDrawDilg = listen->getIntfDrawDilg();
  m_pIPlayLstnRulesMgr = listen->getIntfRulesMgr();
  return 0;
}

int WLrnModeListenV2::vRefreshRuleSelector() {
  // Without a manager the selector keeps its kind, and the buttons are still matched to it.
  if (m_pIPlayLstnRulesMgr) mRuleSelector->iSetRuleType(m_pIPlayLstnRulesMgr->iGetRuleType());
  uRefreshLevelBttns();
  return 0;
}

int WLrnModeListenV2::uRefreshLevelBttns() {
  const int kind = mRuleSelector->jGetRuleType();
  bool impt = false, diff = false;
  // Kinds 1 and 2 offer importance, 3 to 6 difficulty, and others neither. Kind 4, for example,
  // hides the importance buttons and shows the difficulty ones; the two pairs are not shown
  // together.
  if (kind == 1 || kind == 2)
    impt = true;
  else if (kind >= 3 && kind <= 6)
    diff = true;
  iShowImptBttns(impt);
  iShowDiffBttns(diff);
  mDrawCw->SetShowLevelMarks(impt, diff);
  return 0;
}

void WLrnModeListenV2::mRuleSelector_sigRuleTypeChanged() {
  NmPlayCw::CLogScope log("NmLrnMode::WLrnModeListenV2::mRuleSelector_sigRuleTypeChanged");
  const int kind = mRuleSelector->jGetRuleType();
  if (m_pIPlayLstnRulesMgr) {
    // Stored before the player is told, so that the new kind is already in the manager when
    // oRuleTypeChanged runs.
    m_pIPlayLstnRulesMgr->iSetRuleType(kind);
    mPlayCw->oRuleTypeChanged();
  }
  uRefreshLevelBttns();
}

}  // namespace NmLrnMode
