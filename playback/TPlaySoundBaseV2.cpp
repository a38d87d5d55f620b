/*
 * Keeps one library file player in a stopped, playing or paused state and plays millisecond ranges
 * of the opened file with it. iInitialize makes the player and iOpen gives it a file; until both
 * have succeeded, the play, seek and stop calls return -1. The end of a range is only stored here:
 * derived classes watch it with the timers behind vStartTimers and vStopTimers, so a change of the
 * range first stops those timers.
 */
#include "playback/TPlaySoundBaseV2.h"

#include <QString>
#include <QTimer>
#include <cmath>
#include <climits>

#include "base/DbgGlobal.h"
#include "playback/AudioPlayerFactory.h"
#include "shell/AudioErrorProcessing.h"

namespace NmPlaySoundV2 {

using NiDll::NiAudioDll::CErrorProcessing;
using NiDll::NiAudioDll::kAudioPlayerStatus_Playing;

int TPlaySoundBaseV2::s_nVolume = 0;
bool TPlaySoundBaseV2::s_bMuted = false;

int SecondsToMs(double seconds) {
  const double ms = seconds * 1000.0;
  // The test is negated so that NaN fails it as well and ends as 0; values beyond the int range
  // are clamped to its limits.
  if (!(ms > INT_MIN && ms < INT_MAX)) return ms > 0 ? INT_MAX : (ms < 0 ? INT_MIN : 0);
  // The small addition comes before the cut: 1000.9999999999 ms becomes 1001, while 1000.9 ms
  // stays 1000.
  return static_cast<int>(std::trunc(ms + (ms >= 0 ? 1e-6 : -1e-6)));
}

TPlaySoundBaseV2::TPlaySoundBaseV2(QObject* parent) : QObject(parent) {}

// Releases the player directly, not through iTerminate: that path can reach vStopTimers, which is
// pure virtual once the derived part is gone.
TPlaySoundBaseV2::~TPlaySoundBaseV2() {
  if (m_pPlayer) {
    if (m_bOpened) m_pPlayer->Close();
    m_pPlayer->Uninit();
    delete m_pPlayer;
    m_pPlayer = nullptr;
  }
}

void TPlaySoundBaseV2::aTerminateOnDestroy() {
  if (m_bInited) iTerminate();
}

int TPlaySoundBaseV2::iInitialize() {
  if (!m_pPlayer) m_pPlayer = NewAudioFilePlayer();
  if (!m_pPlayer) return -1;
  m_bInited = true;
  m_bOpened = false;
  return 0;
}

int TPlaySoundBaseV2::iTerminate() {
  if (!m_bInited) return -1;
  // iClose stops a running play and closes the file, so the player is idle before Uninit.
  if (m_bOpened) iClose();
  m_pPlayer->Uninit();
  delete m_pPlayer;
  m_pPlayer = nullptr;
  m_bInited = false;
  m_bOpened = false;
  return 0;
}

int TPlaySoundBaseV2::iSetVolume(int volume, bool muted) {
  s_nVolume = volume;
  s_bMuted = muted;
  if (m_pPlayer) m_pPlayer->SetVolume(muted ? 0 : volume);
  return 0;
}

int TPlaySoundBaseV2::iGetVolume(int* volume, bool* muted) {
  if (muted) *muted = s_bMuted;
  // A muted player was given volume 0, so the volume remembered by iSetVolume is reported instead.
  if (volume) *volume = s_bMuted ? s_nVolume : (m_pPlayer ? m_pPlayer->GetVolume() : 0);
  return 0;
}

int TPlaySoundBaseV2::iOpen(const wchar_t* path) {
  if (!m_bInited) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_LrD, 0, "NmPlaySoundV2::TPlaySoundBaseV2::iOpen",
           "IAudioFilePlayer must be inited before open\n");
    return -1;
  }
  // A play of the previous file ends before its file goes.
  if (m_bOpened && m_nPlayState != kStopped) iStop();
  // Cleared before the attempt, so that a failed Open leaves the object unopened.
  m_bOpened = false;
  const int code = m_pPlayer->Open(path ? path : L"");
  if (code != 0) {
    CErrorProcessing::ShowPlayerError(code, path ? QString::fromWCharArray(path) : QString(), nullptr);
    return -1;
  }
  m_nPlayState = kStopped;
  m_bOpened = true;
  return 0;
}

int TPlaySoundBaseV2::iClose() {
  if (!m_bOpened) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_LrD, 0, "NmPlaySoundV2::TPlaySoundBaseV2::iClose",
           "not opened before close\n");
    return -1;
  }
  if (m_nPlayState != kStopped) iStop();
  m_pPlayer->Close();
  m_nPlayState = kStopped;
  m_bOpened = false;
  return 0;
}

int TPlaySoundBaseV2::iPlay(int beginMs, int endMs) {
  static const char* const kFunc = "NmPlaySoundV2::TPlaySoundBaseV2::iPlay";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "+++ %d - %d\n", beginMs, endMs);
  if (!m_bOpened) return -1;
  std::unique_lock<std::recursive_mutex> lock(m_PlayLock);
  // Stopped first, so that no timer compares the position with a half-changed range.
  vStopTimers();
  m_nBeginMs = beginMs;
  m_nEndMs = endMs;
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "Play:   CurPos: %d \n", jGetCurPosMs());
  if (m_pPlayer->Seek(beginMs / 1000.0) != 0) {
    // The range lies beyond the audio. Told once the call has returned: a receiver that plays
    // again from here would otherwise recurse.
    iStop();
    lock.unlock();
    // With this object as context, the pending call is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] { emit sigAudioPlayCwEnded(); });
    return 0;
  }
  // A play already running needs only the seek above; a paused one is resumed and a stopped one
  // started.
  switch (m_nPlayState) {
    case kStopped: {
      const int code = m_pPlayer->Play();
      if (code != 0) {
        // The state is still kStopped and the timers are off here, so a failed start needs no
        // undoing.
        lock.unlock();
        CErrorProcessing::ShowPlayerError(code, QString(), nullptr);
        return -1;
      }
      break;
    }
    case kPaused:
      m_pPlayer->Resume();
      break;
    default:
      break;
  }
  m_nPlayState = kPlaying;
  vStartTimers();
  lock.unlock();
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "---\n");
  return 0;
}

// The player is stopped whether or not the seek succeeded; the return value alone tells the two
// apart.
int TPlaySoundBaseV2::iSeek(int beginMs, int endMs) {
  if (!m_bOpened) return -1;
  std::lock_guard<std::recursive_mutex> lock(m_PlayLock);
  vStopTimers();
  m_nBeginMs = beginMs;
  m_nEndMs = endMs;
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, "NmPlaySoundV2::TPlaySoundBaseV2::iSeek",
         "Seek To:    %d - %d\tCurPos: %d \n", beginMs, endMs, jGetCurPosMs());
  const int code = m_pPlayer->Seek(beginMs / 1000.0);
  vStopTimers();
  m_pPlayer->Stop();
  m_nPlayState = kStopped;
  return code == 0 ? 0 : -1;
}

int TPlaySoundBaseV2::iSetPos(int beginMs, int endMs) {
  if (!m_bOpened) return -1;
  // Without a running or paused play the range is not stored; the next iPlay or iSeek brings its
  // own.
  if (m_nPlayState == kStopped) return 0;
  vStopTimers();
  m_nBeginMs = beginMs;
  m_nEndMs = endMs;
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, "NmPlaySoundV2::TPlaySoundBaseV2::iSetPos",
         "Set Range:    %d - %d  CurPos: %d \n", beginMs, endMs, jGetCurPosMs());
  // Setting a range also ends a pause.
  if (m_nPlayState == kPaused) {
    m_pPlayer->Resume();
    m_nPlayState = kPlaying;
  }
  vStartTimers();
  return 0;
}

int TPlaySoundBaseV2::iStop() {
  static const char* const kFunc = "NmPlaySoundV2::TPlaySoundBaseV2::iStop";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "+++\n");
  if (!m_bOpened) return -1;
  vStopTimers();
  m_pPlayer->Stop();
  m_nPlayState = kStopped;
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "---\n");
  return 0;
}

int TPlaySoundBaseV2::Pause() { return 0; }

int TPlaySoundBaseV2::Resume() { return 0; }

int TPlaySoundBaseV2::SetTempo(int percent) {
  if (m_pPlayer) m_pPlayer->SetTempo(percent);
  return 0;
}

int TPlaySoundBaseV2::jGetCurPosMs() { return m_pPlayer ? SecondsToMs(m_pPlayer->GetPos()) : 0; }

}  // namespace NmPlaySoundV2
