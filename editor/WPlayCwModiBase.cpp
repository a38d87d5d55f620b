/*
 * Plays the courseware's audio for the mode controllers and keeps the play state, the sound player
 * and the waveform view in step. iSetCw comes first, then iActivate prepares the player and
 * iOpenCw opens the audio; iCloseCw and iDeActivate take this back. The state changes here go
 * through aChangePlayStts, which lets the derived class react. mDrawAudio may be null and is then
 * skipped.
 */
#include "editor/WPlayCwModiBase.h"

#include <algorithm>

#include "editor/ModiLog.h"
#include "editor/TPlaySoundModi.h"
#include "views/IWDrawAudioModi.h"

namespace NmPlayCwModi {

namespace {

// Closed and OpenNoAudio both count as not open, which makes oCtrlPlay refuse.
bool IsAudioOpen(EnPlayStts s) { return s == kPlayStts_Stopped || s == kPlayStts_Playing || s == kPlayStts_Paused; }

}  // namespace

WPlayCwModiBase::WPlayCwModiBase(QWidget* parent) : IPlayCwModi(parent) {
  mPlaySound = new NmPlaySound::TPlaySoundModi(this);
  connect(mPlaySound, &NmPlaySound::TPlaySoundModi::sigPlayEnded, this, &WPlayCwModiBase::mPlaySound_sigPlayEnded);
  connect(mPlaySound, &NmPlaySound::TPlaySoundModi::sigPosChanged, this,
          &WPlayCwModiBase::mPlaySound_sigPosChanged);
  // Low enough that a window of 900 x 500 shows the mode's tools, its waveform and a script row
  // under the page's bars; the frame's stretch shares out the room above that.
  setMinimumHeight(170);
  setMaximumHeight(600);
}

WPlayCwModiBase::~WPlayCwModiBase() {}

bool WPlayCwModiBase::aAudioOpen() const { return IsAudioOpen(m_nPlayStts); }

// uUpdatePlayStts runs last, when the old and the new state are both in place. Setting the same
// state again makes the two equal, as oCtrlPause does while stopped.
void WPlayCwModiBase::aChangePlayStts(EnPlayStts stts) {
  m_nPrevPlayStts = m_nPlayStts;
  m_nPlayStts = stts;
  uUpdatePlayStts();
}

int WPlayCwModiBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICwIfo = cw;
  m_pICwIfoDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pICwIfoModi = cw ? cw->getIntfModi() : nullptr;
  if (mDrawAudio) mDrawAudio->iSetCw(cw);
  uSetCwChild();
  return 0;
}

int WPlayCwModiBase::iSetTag(int tag) {
  m_nTag = tag;
  return 0;
}

int WPlayCwModiBase::iActivate() {
  NmModi::CModiLogScope scope("NmPlayCwModi::WPlayCwModiBase::iActivate");
  mPlaySound->Init();
  mPlaySound->EnableVolumeCtrl(m_nPlayStts);
  return 0;
}

int WPlayCwModiBase::iDeActivate() {
  // The audio is closed while the player still exists for it, before Release.
  if (aAudioOpen()) iCloseCw();
  mPlaySound->Release();
  return 0;
}

int WPlayCwModiBase::iOpenCw() {
  NmModi::CModiLogScope scope("NmPlayCwModi::WPlayCwModiBase::iOpenCw");
  if (!m_pICwIfo) return -1;
  if (aAudioOpen()) iCloseCw();
  const wchar_t* path = nullptr;
  if (!m_pICwIfo->iGetAudioFile(&path) || !path) path = L"";
  // On failure the waveform and the derived class are not opened, and the state OpenNoAudio keeps
  // later play and stop calls from reaching the player.
  if (mPlaySound->Open(path) != 0) {
    aChangePlayStts(kPlayStts_OpenNoAudio);
    return -1;
  }
  if (mDrawAudio) mDrawAudio->iOpenCw();
  uOpenCwChild();
  aChangePlayStts(kPlayStts_Stopped);
  return 0;
}

int WPlayCwModiBase::iCloseCw() {
  if (!m_pICwIfo || !m_pICwIfo->iGetIsLoaded()) return -1;
  // Playing has to end before Close, so that the waveform is also told to stop.
  if (m_nPlayStts == kPlayStts_Playing || m_nPlayStts == kPlayStts_Paused) oCtrlStop();
  mPlaySound->Close();
  if (mDrawAudio) mDrawAudio->iCloseCw();
  uCloseCwChild();
  aChangePlayStts(kPlayStts_Closed);
  return 0;
}

int WPlayCwModiBase::iCtrlStop() { return oCtrlStop(); }

int WPlayCwModiBase::oCtrlPlay(int beginMs, int endMs) {
  NmModi::CModiLogScope scope("NmPlayCwModi::WPlayCwModiBase::oCtrlPlay", 1);
  if (!m_pICwIfo || !m_pICwIfo->iGetIsLoaded() || !aAudioOpen()) return -1;
  // A negative begin is raised to 0, so -200 to 1500 plays from 0 to 1500; the end is passed on
  // unchanged.
  if (mPlaySound->Play(std::max(beginMs, 0), endMs) != 0) {
    aChangePlayStts(kPlayStts_Stopped);
    return -1;
  }
  if (mDrawAudio) mDrawAudio->iSetPlayingPos(NmDrawAudio::IWDrawAudioModi::kPlayingStart, 0);
  aChangePlayStts(kPlayStts_Playing);
  return 0;
}

int WPlayCwModiBase::oCtrlStop() {
  NmModi::CModiLogScope scope("NmPlayCwModi::WPlayCwModiBase::oCtrlStop", 1);
  if (m_nPlayStts == kPlayStts_Closed || m_nPlayStts == kPlayStts_OpenNoAudio) return -1;
  // Stopping twice is no error: 0 here, and -1 only when no audio is open.
  if (m_nPlayStts == kPlayStts_Stopped) return 0;
  mPlaySound->Stop();
  if (mDrawAudio) mDrawAudio->iSetPlayingPos(NmDrawAudio::IWDrawAudioModi::kPlayingStop, 0);
  aChangePlayStts(kPlayStts_Stopped);
  return 0;
}

void WPlayCwModiBase::oCtrlPause() {
  setFocus(Qt::OtherFocusReason);
  EnPlayStts next = m_nPlayStts;
  if (m_nPlayStts == kPlayStts_Playing) {
    mPlaySound->Pause();
    next = kPlayStts_Paused;
  } else if (m_nPlayStts == kPlayStts_Paused) {
    mPlaySound->Resume();
    next = kPlayStts_Playing;
  }
  aChangePlayStts(next);
}

// The player has ended by itself, so unlike oCtrlStop this does not call Stop; only the waveform
// and the state follow.
void WPlayCwModiBase::mPlaySound_sigPlayEnded() {
  if (mDrawAudio) mDrawAudio->iSetPlayingPos(NmDrawAudio::IWDrawAudioModi::kPlayingStop, 0);
  aChangePlayStts(kPlayStts_Stopped);
}

void WPlayCwModiBase::mPlaySound_sigPosChanged(int a_PlayPosMs) {
  if (mDrawAudio) mDrawAudio->iSetPlayingPos(NmDrawAudio::IWDrawAudioModi::kPlayingPos, a_PlayPosMs);
}

}  // namespace NmPlayCwModi
