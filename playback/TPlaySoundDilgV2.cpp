/*
 * Watches a dialogue range by polling: one timer looks for the range end, the other for its start.
 * Both are single-shot and started by vStartTimers; their slots arm them again as long as there is
 * something to wait for, so stopping them once ends the polling.
 */
#include "playback/TPlaySoundDilgV2.h"

#include <QTimer>
#include <algorithm>

#include "base/DbgGlobal.h"

namespace NmPlaySoundV2 {

using NiDll::NiAudioDll::kAudioPlayerStatus_Playing;

TPlaySoundDilgV2::TPlaySoundDilgV2(QObject* parent) : TPlaySoundBaseV2(parent) {
  mTimerCtrl = new QTimer(this);
  mTimerCtrl->setSingleShot(true);
  mTimerCtrl->setInterval(50);
  mTimerCheckSentStart = new QTimer(this);
  mTimerCheckSentStart->setSingleShot(true);
  mTimerCheckSentStart->setInterval(20);
  connect(mTimerCtrl, &QTimer::timeout, this, &TPlaySoundDilgV2::mTimerCtrl_Timeout);
  connect(mTimerCheckSentStart, &QTimer::timeout, this, &TPlaySoundDilgV2::mTimerCheckSentStart_Timeout);
}

TPlaySoundDilgV2::~TPlaySoundDilgV2() { aTerminateOnDestroy(); }

int TPlaySoundDilgV2::Pause() {
  static const char* const kFunc = "NmPlaySoundV2::TPlaySoundDilgV2::Pause";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "+++\n");
  if (!m_bOpened) return -1;
  if (m_nPlayState == kPlaying) {
    m_pPlayer->Pause();
    // The range start check does not look at the play state, so its timer has to be stopped for
    // the pause.
    vStopTimers();
    m_nPlayState = kPaused;
  }
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "---\n");
  return 0;
}

int TPlaySoundDilgV2::Resume() {
  static const char* const kFunc = "NmPlaySoundV2::TPlaySoundDilgV2::Resume";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "+++\n");
  if (!m_bOpened) return -1;
  if (m_nPlayState == kPaused) {
    m_pPlayer->Resume();
    vStartTimers();
    m_nPlayState = kPlaying;
  }
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "---\n");
  return 0;
}

void TPlaySoundDilgV2::vStartTimers() {
  m_bEndReported = false;
  mTimerCtrl->start();
  mTimerCheckSentStart->start();
}

void TPlaySoundDilgV2::vStopTimers() {
  mTimerCtrl->stop();
  mTimerCheckSentStart->stop();
}

// Polls about every 50 ms, so the end can be noticed a little late: with an end of 2000, a tick at
// 1960 arms the timer again and one at 2010 reports. An end of -1 is reached only when the player
// itself stops.
void TPlaySoundDilgV2::mTimerCtrl_Timeout() {
  if (m_nPlayState != kPlaying) return;
  const int pos = jGetCurPosMs();
  if (pos < m_nEndMs || m_nEndMs == -1) {
    if (m_pPlayer->GetStatus() == kAudioPlayerStatus_Playing) {
      mTimerCtrl->start();
      return;
    }
    // The audio stopped by itself.
    m_nPlayState = kStopped;
  }
  if (m_bEndReported) return;
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, "NmPlaySoundV2::TPlaySoundDilgV2::mTimerCtrl_Timeout",
         "SentenceEnd reach:    %d  CurPos: %d \n", m_nEndMs, pos);
  // Set before the signal: a receiver may call iPlay at once, whose vStartTimers clears the flag
  // for the new range.
  m_bEndReported = true;
  emit sigAudioPlayEnded();
}

void TPlaySoundDilgV2::mTimerCheckSentStart_Timeout() {
  const int pos = jGetCurPosMs();
  if (pos >= m_nBeginMs) {
    emit sigPlayPosChanged(pos);
    return;
  }
  // The interval so set stays for later starts.
  mTimerCheckSentStart->setInterval(std::min(m_nBeginMs - pos + 10, 200));
  // The wait is the distance plus 10 ms, at most 200: 300 ms before the start it waits 200, then
  // 110 from 100 ms before.
  mTimerCheckSentStart->start();
}

}  // namespace NmPlaySoundV2
