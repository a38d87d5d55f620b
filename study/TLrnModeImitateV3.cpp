/*
 * Assembles the imitation screen on top of the shared dialogue frame. The constructor only records
 * the mode and difficulty kind; vInitWidgets builds player, side panel and text view and hands
 * them to the base through its interface pointers, while vGetLrnModeSetting fills the base's two
 * setting pointers. Two signals couple the halves: a seek in the view and a dialogue index from
 * the player both end in slots of the base.
 */
#include "study/TLrnModeImitateV3.h"

#include <QBoxLayout>
#include <QFrame>

#include "AppCwIfo.h"
#include "study/FPlayCwImitate.h"
#include "study/LrnModeShared.h"
#include "study/WDrawCwLrn.h"

namespace NmLrnMode {

namespace {
// The speaking difficulty.
constexpr int kDiffKindSpeak = 3;
}  // namespace

TLrnModeImitateV3::TLrnModeImitateV3(QWidget* parent) : TLrnModeDilgBase(parent) {
  m_eLrnMode = kLrnMode_Imit;
  m_eDiffKind = kDiffKindSpeak;
}

// Walks the interface chain one step at a time. Where a link is null, both setting pointers keep
// their former values and the result is still 0, so it does not tell whether settings were found.
int TLrnModeImitateV3::vGetLrnModeSetting() {
  NiCwIfo::ICwIfoPriv* priv = m_pICwIfo ? m_pICwIfo->getIntfPriv() : nullptr;
  NiCwIfo::NiCwSetting::ICwIfoSetting* setting = priv ? priv->getIntfSetting() : nullptr;
  NiCwIfo::NiCwSetting::ISettingImitate* imitate = setting ? setting->getIntfImitate() : nullptr;
  if (!imitate) return 0;
  m_pISettingDrawDilg = imitate->getIntfDrawDilg();
  m_pISettingDictionary = imitate->getIntfDictionary();
  return 0;
}

int TLrnModeImitateV3::vInitWidgets() {
  if (m_bInited) return 0;
  // Has to run first: the panels, the export button and mLayoutPlay used below start out null.
  TLrnModeDilgBase::vInitWidgets();

  mPlayCw = new NmPlayCw::NmPlayCwLrn::FPlayCwImitate(this);
  mLayoutPlay->addWidget(mPlayCw);

  auto* side = new QVBoxLayout(mFrameLeft);
  side->setSpacing(1);
  side->setContentsMargins(0, 0, 0, 0);
  side->addSpacing(4);
  side->addWidget(mPlayCw->jGetRulePanel());
  side->addSpacing(6);
  auto* line = new QFrame(mFrameLeft);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  side->addWidget(line);
  side->addWidget(mFrameTool);
  // Under the tool panel: the rule panel above it leaves no room at a fixed place.
  mBttnExportMp3->setFixedSize(75, 26);
  side->addSpacing(6);
  side->addLayout(SideRow(mBttnExportMp3, 10, -1));
  side->addStretch();

  mDrawCw = new UiDrawCw::WDrawCwLrnDilg(kDiffKindSpeak, this);
  mDrawCw->setMinimumSize(500, 360);

  auto* row = new QHBoxLayout;
  row->setSpacing(1);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(mFrameLeft);
  row->addWidget(mDrawCw);
  auto* frame = new QVBoxLayout(this);
  frame->setSpacing(1);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addLayout(mLayoutPlay, 1);
  frame->addLayout(row, 2);

  m_pIPlayCw = mPlayCw;
  connect(mDrawCw, &UiDrawCw::WDrawCwLrnDilg::sigSynchSeek, this, &TLrnModeImitateV3::mDrawCw_sigSynchSeek);
  m_pIDrawCw = mDrawCw;
  connect(mPlayCw, &NmPlayCw::NmPlayCwLrn::FPlayCwImitate::sigPlayDilgIndx, this,
          &TLrnModeImitateV3::mPlayCw_sigPlayDilgIndx);
  // No end-of-courseware relay: the imitation player asks the learner itself.
  return 0;
}

}  // namespace NmLrnMode
