/*
 * Plays a time span and checks it with a single-shot 50 ms timer that is armed again after each
 * check while the audio runs. A check reports the position, then looks for the end of the span or
 * of the sound itself. Pause and Resume stop and start the checks together with the audio.
 */
#include "playback/TPlaySoundAbsTime.h"

#include <QTimer>
#include <cstdlib>

#include "base/DbgGlobal.h"

namespace NmPlaySoundV2 {

using NiDll::NiAudioDll::kAudioPlayerStatus_Playing;

// Shared by all objects of this class, so the last reported position carries over from one to
// another.
int TPlaySoundAbsTime::s_nLastPosMs = 0;

TPlaySoundAbsTime::TPlaySoundAbsTime(QObject* parent) : TPlaySoundBaseV2(parent) {
  mTimerCtrl = new QTimer(this);
  mTimerCtrl->setSingleShot(true);
  mTimerCtrl->setInterval(50);
  connect(mTimerCtrl, &QTimer::timeout, this, &TPlaySoundAbsTime::mTimerCtrl_timeout);
}

TPlaySoundAbsTime::~TPlaySoundAbsTime() { aTerminateOnDestroy(); }

int TPlaySoundAbsTime::Pause() {
  static const char* const kFunc = "NmPlaySoundV2::TPlaySoundAbsTime::Pause";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "+++\n");
  if (!m_bOpened) return -1;
  if (m_nPlayState == kPlaying) {
    m_pPlayer->Pause();
    vStopTimers();
    m_nPlayState = kPaused;
  }
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "---\n");
  return 0;
}

int TPlaySoundAbsTime::Resume() {
  static const char* const kFunc = "NmPlaySoundV2::TPlaySoundAbsTime::Resume";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "+++\n");
  if (!m_bOpened) return -1;
  if (m_nPlayState == kPaused) {
    m_pPlayer->Resume();
    vStartTimers();
  }
  m_nPlayState = kPlaying;
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "---\n");
  return 0;
}

void TPlaySoundAbsTime::vStartTimers() { mTimerCtrl->start(); }

void TPlaySoundAbsTime::vStopTimers() { mTimerCtrl->stop(); }

void TPlaySoundAbsTime::mTimerCtrl_timeout() {
  const int pos = jGetCurPosMs();
  // Thins out the reports in both directions: after 1000, position 1200 is still silent and 1201
  // is reported.
  if (std::abs(pos - s_nLastPosMs) > 200) {
    s_nLastPosMs = pos;
    emit sigPlayPosChanged(pos);
  }
  // An end of -1 means no limit. At the limit the audio is paused, not stopped, and the timer
  // stays off.
  if (m_nEndMs != -1 && pos >= m_nEndMs) {
    m_pPlayer->Pause();
    m_nPlayState = kPaused;
    emit sigAudioPlayEnded();
    return;
  }
  if (m_pPlayer->GetStatus() == kAudioPlayerStatus_Playing) {
    mTimerCtrl->start();
    return;
  }
  // The audio stopped by itself.
  m_nPlayState = kStopped;
  emit sigAudioPlayEnded();
}

}  // namespace NmPlaySoundV2
