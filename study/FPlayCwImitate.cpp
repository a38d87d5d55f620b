/*
 * Assembles the dialogue player for learning mode 2 from the inherited buttons and thumbnail, its
 * own sound driver and its own controller. The base classes do the opening, seeking and playing
 * through the interface pointers set here; this class adds the imitation settings and the driver's
 * enabled state.
 */
#include "study/FPlayCwImitate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AppCwIfo.h"
#include "playback/TPlaySoundImitate.h"
#include "study/CPlayCtrlDilg.h"
#include "study/FPlayBttnDilg.h"
#include "study/WThumbnailLrnDilg.h"

namespace NmPlayCw {
namespace NmPlayCwLrn {

FPlayCwImitate::FPlayCwImitate(QWidget* parent)
    : FPlayMtrlDilgBase(parent), m_pPlayCtrl(nullptr), mPlaySound(nullptr) {
  m_nLrnMode = 2;
  setMaximumHeight(400);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addSpacing(2);
  QHBoxLayout* row = new QHBoxLayout;
  row->setSpacing(4);
  row->setContentsMargins(2, 0, 2, 0);
  mPlayBttn->setMinimumHeight(28);
  row->addWidget(mPlayBttn);
  row->addSpacing(2);
  QFrame* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  row->addWidget(line);
  row->addWidget(mThumbnail, 1);
  layout->addLayout(row);
  layout->addSpacing(2);
  mPlaySound = new NmPlaySound::TPlaySoundImitate(this);
  layout->addWidget(mPlaySound);

  m_pPlayCtrl = new NmPlayCtrl::CPlayCtrlDilg(2, kDilgDiff_Pr);
  // One controller is published under two interfaces, so both pointers must always be set and
  // cleared together.
  m_pIPlayCtrlBase = m_pPlayCtrl;
  m_pIPlayCtrl = m_pPlayCtrl;
  m_pIPlaySoundBase = mPlaySound;
  m_pIPlaySound = mPlaySound;
  connect(mPlaySound, &NmPlaySound::TPlaySoundImitate::sigPlayEnded, this,
          &FPlayCwImitate::mPlaySound_sigPlayEnded);
  connect(mPlaySound, &NmPlaySound::TPlaySoundImitate::sigCtrlBttnClicked, this,
          &FPlayCwImitate::mPlaySound_sigCtrlBttnClicked);
  m_nPlayStts = kPlayStts_Closed;
  // Inside a constructor this calls the version of this class, which disables the controls until a
  // courseware is opened.
  vRefreshCtrlStts();
}

FPlayCwImitate::~FPlayCwImitate() {
  // The driver dies with its parent, after this: nothing of it may reach the player any more.
  disconnect(mPlaySound, nullptr, this, nullptr);
  // Cleared before the delete so that the base destructors find no pointer to a dead controller.
  m_pIPlayCtrl = nullptr;
  m_pIPlayCtrlBase = nullptr;
  delete m_pPlayCtrl;
}

void FPlayCwImitate::vGetPlayCtrlSetting() {
  NiCwIfo::NiCwSetting::ICwIfoSetting* setting = m_pIPriv ? m_pIPriv->getIntfSetting() : nullptr;
  NiCwIfo::NiCwSetting::ISettingImitate* imitate = setting ? setting->getIntfImitate() : nullptr;
  // If one link of the chain is missing, both settings pointers become null, which the base code
  // tests for.
  m_pISettingDilg = imitate ? imitate->getIntfPlayCtrl() : nullptr;
  m_pISettingBase = m_pISettingDilg;
}

void FPlayCwImitate::vRefreshCtrlStts() {
  FPlayMtrlDilgBase::vRefreshCtrlStts();
  if (!mPlaySound) return;
  mPlaySound->EnableCtrls(m_nPlayStts);
  mPlaySound->setEnabled(uOpened());
}

// Takes the same path as the stop button, so a running learning period is ended too.
void FPlayCwImitate::mPlaySound_sigCtrlBttnClicked() { fCtrlStop(); }

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
