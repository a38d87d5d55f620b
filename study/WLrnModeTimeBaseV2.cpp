/*
 * Keeps the view's drawing position in step with a player that works in milliseconds. Times from
 * the player are turned into an event position in m_DrawPos, which is then given to the view. A
 * seek goes the other way, from a dialogue index to its begin time. The derived frame has to set
 * the player and view pointers first.
 */
#include "study/WLrnModeTimeBaseV2.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>

#include "AppCwIfo.h"
#include "cwdata/PosConvert.h"
#include "playback/EnPlayStts.h"
#include "study/IPlayCwBaseV2.h"
#include "study/WDrawCwLrn.h"

namespace NmLrnMode {

WLrnModeTimeBaseV2::WLrnModeTimeBaseV2(QWidget* parent) : WLrnModeBaseV2(parent) {
  uBuildSideWidgets("TLrnMode");
  mFrameTool->setMinimumSize(96, 64);
  auto* tool = new QVBoxLayout(mFrameTool);
  tool->setSpacing(10);
  tool->setContentsMargins(1, 1, 1, 1);
  // The casts give the list one element type, without which the loop would not compile.
  for (QWidget* w : {static_cast<QWidget*>(mCheckShowOrig), static_cast<QWidget*>(mCheckShowTran),
                     static_cast<QWidget*>(mCheckEnablePopDict), static_cast<QWidget*>(mBttnExportMp3)}) {
    auto* row = new QHBoxLayout;
    row->addSpacing(12);
    row->addWidget(w);
    row->addSpacing(12);
    tool->addLayout(row);
  }
  mCheckEnablePopDict->show();
}

NmPlayCw::IPlayCwBaseV2* WLrnModeTimeBaseV2::vPlayer() const { return m_pIPlayCw; }

int WLrnModeTimeBaseV2::jGetActvPosMs() { return m_pIPlayCw->jGetCurPos(); }

void WLrnModeTimeBaseV2::vShowOpenedPos() {
  const int ms = m_pIPlayCw->jGetCurPos();
  // No event is known yet after opening, hence -1; during play the last event's index is passed
  // instead.
  NmGlblDef::LocateMsInEvents(ms, m_pICwIfo, &m_DrawPos, -1);
  m_pIDrawCw->iSetPlayPos(m_DrawPos);
}

void WLrnModeTimeBaseV2::vSeekToStart() { m_pIPlayCw->iSeekToMs(0, false); }

void WLrnModeTimeBaseV2::mPlayCw_sigPlayPosMs(int a_PosMs) {
  if (!uLoaded()) return;
  NmGlblDef::SDrawPos pos = m_DrawPos;
  NmGlblDef::LocateMsInEvents(a_PosMs, m_pICwIfo, &pos, m_DrawPos.EvtIndx);
  m_DrawPos = pos;
  m_pIDrawCw->iSetPlayPos(m_DrawPos);
}

void WLrnModeTimeBaseV2::mDrawCw_sigSynchSeek(int seekSentIndx) {
  const int state = m_pIPlayCw->jGetPlayStts();
  if (state < kPlayStts_Stopped || state > kPlayStts_Paused || !m_pICwIfoDilg) return;
  const int ms = m_pICwIfoDilg->iGetDilgBeginMs(seekSentIndx);
  m_pIPlayCw->iSeekToMs(ms, true);
  // The position is taken from the dialogue index rather than from ms, so the view goes to the
  // chosen dialogue itself.
  NmGlblDef::DilgToDrawPos(seekSentIndx, m_pICwIfo, &m_DrawPos);
  m_pIDrawCw->iSetPlayPos(m_DrawPos);
}

}  // namespace NmLrnMode
