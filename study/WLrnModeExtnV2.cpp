/*
 * Puts the extension player above the time text view, with the player's side frame and the tool
 * frame in the left panel. Apart from fetching its own settings, the mode adds no behaviour: the
 * signals of player and view go straight to slots of the base classes, which work through the
 * interface pointers set here.
 */
#include "study/WLrnModeExtnV2.h"

#include <QBoxLayout>
#include <QFrame>

#include "AppCwIfo.h"
#include "study/WDrawCwLrn.h"
#include "study/WPlayCwExtn.h"

namespace NmLrnMode {

WLrnModeExtnV2::WLrnModeExtnV2(QWidget* parent) : WLrnModeTimeBaseV2(parent) {
  m_eLrnMode = kLrnMode_Extn;

  mPlayCw = new NmPlayCw::WPlayCwExtn(this);
  mDrawCw = new UiDrawCw::WDrawCwLrnTime(this);
  mDrawCw->setMinimumSize(500, 360);
  auto* column = new QVBoxLayout;
  column->setSpacing(1);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(mPlayCw);
  column->addWidget(mDrawCw);

  auto* line = new QFrame(mFrameLeft);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // The base constructor has already built mFrameLeft and mFrameTool, but gave the panel no
  // layout; that is left to this class.
  auto* side = new QVBoxLayout(mFrameLeft);
  side->setSpacing(1);
  side->setContentsMargins(0, 0, 0, 0);
  side->addSpacing(4);
  side->addWidget(mPlayCw->jGetSideFrame());
  side->addSpacing(6);
  side->addWidget(line);
  side->addWidget(mFrameTool);
  side->addStretch();

  auto* frame = new QHBoxLayout(this);
  frame->setSpacing(1);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(mFrameLeft);
  frame->addLayout(column);

  m_pIPlayCw = mPlayCw->jGetIntfTime();
  connect(mDrawCw, &UiDrawCw::WDrawCwLrnBase::sigSynchSeek, this, &WLrnModeTimeBaseV2::mDrawCw_sigSynchSeek);
  m_pIDrawCw = mDrawCw;
  // The same view is stored twice, since each base class reaches it through its own interface.
  m_pIDrawCwLrnBase = mDrawCw;
  connect(mPlayCw, &NmPlayCw::WPlayCwBaseTime::sigPlayPosMs, this, &WLrnModeTimeBaseV2::mPlayCw_sigPlayPosMs);
  connect(mPlayCw, &NmPlayCw::WPlayCwBaseTime::sigCwEnded, this, &WLrnModeBaseV2::mPlayCw_sigCwEnded);
}

int WLrnModeExtnV2::vGetLrnModeSetting() {
  // Each step is taken only if the one before gave an object. A null on the way leaves
  // m_pISettingDrawDilg unchanged, and the result is still 0.
  NiCwIfo::ICwIfoPriv* priv = m_pICwIfo ? m_pICwIfo->getIntfPriv() : nullptr;
  NiCwIfo::NiCwSetting::ICwIfoSetting* setting = priv ? priv->getIntfSetting() : nullptr;
  NiCwIfo::NiCwSetting::ISettingExtn* extn = setting ? setting->getIntfExtn() : nullptr;
  if (extn) m_pISettingDrawDilg = extn->getIntfDrawDilg();
  return 0;
}

}  // namespace NmLrnMode
