/*
 * Wraps one audio file player in a small state machine that plays a span and finds its end by
 * polling. Calls go in the order Init, Open, Play, Close, Release, and Open and Play return -1
 * when the step before them is missing. Play stores the span and starts the timer; each tick
 * reports the position and tests it against the span's end. m_nPlayState is the widget's own
 * record and decides whether Play starts, resumes or just moves the player, while GetPlayStts asks
 * the player itself.
 */
#include "editor/TPlaySoundModi.h"

#include <QString>
#include <QTimer>
#include <QVBoxLayout>

#include "base/TSoundVolume.h"
#include "editor/ModiLog.h"
#include "outside/Audio.h"
#include "playback/AudioPlayerFactory.h"
#include "shell/AudioErrorProcessing.h"

using NiDll::NiAudioDll::CErrorProcessing;

namespace NmPlaySound {

namespace {

double MsToSec(int ms) { return ms / 1000.0; }

}  // namespace

TPlaySoundModi::TPlaySoundModi(QWidget* parent) : QWidget(parent) {
  m_TimerCheckDilgEnd = new QTimer(this);
  m_TimerCheckDilgEnd->setInterval(kPollMs);
  m_TimerCheckDilgEnd->setSingleShot(false);
  connect(m_TimerCheckDilgEnd, &QTimer::timeout, this, &TPlaySoundModi::m_TimerCheckDilgEnd_timeout);

  mSoundVolume = new UiBase::TSoundVolume(this, UiBase::TSoundVolume::kSpeaker, true);
  mSoundVolume->setMaximumWidth(36);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mSoundVolume);
  connect(mSoundVolume, &UiBase::TSoundVolume::sigVolumeChanged, this, &TPlaySoundModi::mSoundVolume_sigVolumeChanged);
}

TPlaySoundModi::~TPlaySoundModi() {
  if (m_bInited) Release();
}

void TPlaySoundModi::Init() {
  if (!m_pIAudioFilePlayer) m_pIAudioFilePlayer = NmPlaySoundV2::NewAudioFilePlayer();
  const int volume = GetVolume();
  // GetVolume gives -1 without a player, so that value and 0 leave the control as it is.
  if (volume > 0) mSoundVolume->SetVolume(volume, false);
  m_bInited = true;
  m_bOpened = false;
}

void TPlaySoundModi::Release() {
  if (!m_bInited) return;
  // Close works on the player, so it comes before Uninit and delete; the null set afterwards is
  // what the other methods test for.
  if (m_bOpened) Close();
  if (m_pIAudioFilePlayer) {
    m_pIAudioFilePlayer->Uninit();
    delete m_pIAudioFilePlayer;
  }
  m_pIAudioFilePlayer = nullptr;
  m_bInited = false;
  m_bOpened = false;
}

int TPlaySoundModi::SetVolume(int volume) {
  if (m_pIAudioFilePlayer) m_pIAudioFilePlayer->SetVolume(volume);
  return 0;
}

int TPlaySoundModi::GetVolume() { return m_pIAudioFilePlayer ? m_pIAudioFilePlayer->GetVolume() : -1; }

int TPlaySoundModi::Open(const wchar_t* path) {
  static const char* const kFunc = "NmPlaySound::TPlaySoundModi::Open";
  if (!m_bInited) {
    MODI_LOG(NmDbg::kDbgLvl_Err, 0, kFunc, "Not inited before open!\n");
    return -1;
  }
  // Cleared first, so that a failed open leaves the widget closed and Play answers -1.
  m_bOpened = false;
  if (!m_pIAudioFilePlayer) {
    MODI_LOG(NmDbg::kDbgLvl_Err, 0, kFunc, "No audio player!\n");
    return -1;
  }
  const int code = m_pIAudioFilePlayer->Open(path);
  if (code != 0) {
    CErrorProcessing::ShowPlayerError(code, path ? QString::fromWCharArray(path) : QString(), this);
    return -1;
  }
  m_bRangeActive = false;
  m_nPlayState = kStopped;
  m_bOpened = true;
  return 0;
}

int TPlaySoundModi::Close() {
  if (!m_bOpened) {
    MODI_LOG(NmDbg::kDbgLvl_Err, 0, "NmPlaySound::TPlaySoundModi::Close", "Not opened when calling close!\n");
    return -1;
  }
  // Stop does nothing once m_bOpened is false, so the flag is cleared last.
  if (m_nPlayState != kStopped) Stop();
  m_pIAudioFilePlayer->Close();
  m_nPlayState = kStopped;
  m_bOpened = false;
  return 0;
}

int TPlaySoundModi::Play(int beginMs, int endMs) {
  static const char* const kFunc = "NmPlaySound::TPlaySoundModi::Play";
  NmModi::CModiLogScope scope(kFunc);
  if (!m_bOpened) return -1;
  bool ended = false;
  {
    std::lock_guard<std::mutex> lock(m_csPlay);
    if (m_nPlayState == kStopped) {
      if (m_pIAudioFilePlayer->Seek(MsToSec(beginMs)) != 0) {
        // Stop takes no lock and emits nothing, so it can run here; the end is reported after the
        // block.
        Stop();
        ended = true;
      } else {
        const int code = m_pIAudioFilePlayer->Play();
        if (code != 0) {
          CErrorProcessing::ShowPlayerError(code, QString(), this);
          return -1;
        }
        m_nPlayState = kPlaying;
      }
    } else if (m_nPlayState == kPaused) {
      // A span that reached its end time also leaves kPaused, so the next Play comes through here
      // and resumes before it seeks.
      m_pIAudioFilePlayer->Resume();
      m_TimerCheckDilgEnd->start();
    }
    if (!ended) {
      m_TimerCheckDilgEnd->stop();
      // Also reached while already playing: the new span replaces the old one and the player
      // jumps. Play(1500, 4000) seeks to 1.5 s and ends at the first tick at or past 4000 ms.
      m_nBeginMs = beginMs;
      m_nEndMs = endMs;
      m_bRangeActive = true;
      MODI_LOG(NmDbg::kDbgLvl_Dbg, 1, kFunc, "Seek To:    %d - %d  CurPos: %d \n", beginMs, endMs, GetPosMs());
      m_pIAudioFilePlayer->Seek(MsToSec(beginMs));
      m_nPlayState = kPlaying;
      // The first tick comes 100 ms after the seek and later ones 20 ms apart, since the timeout
      // slot sets the shorter interval.
      m_TimerCheckDilgEnd->setInterval(kFirstPollMs);
      m_TimerCheckDilgEnd->start();
    }
  }
  // Outside the lock: a receiver may start the next span at once.
  if (ended) {
    emit sigPlayEnded();
    return -1;
  }
  return 0;
}

// Ends playback without sigPlayEnded; only the timeout slot and a failed first seek in Play emit
// that.
int TPlaySoundModi::Stop() {
  NmModi::CModiLogScope scope("NmPlaySound::TPlaySoundModi::Stop");
  if (!m_bOpened) return -1;
  m_TimerCheckDilgEnd->stop();
  m_pIAudioFilePlayer->Stop();
  m_TimerCheckDilgEnd->stop();
  m_bRangeActive = false;
  m_nPlayState = kStopped;
  return 0;
}

int TPlaySoundModi::GetPosMs() {
  // The player counts in seconds and the cast drops the fraction, so 1.2349 s gives 1234.
  if (!m_pIAudioFilePlayer) return 0;
  return static_cast<int>(m_pIAudioFilePlayer->GetPos() * 1000.0);
}

int TPlaySoundModi::Pause() {
  NmModi::CModiLogScope scope("NmPlaySound::TPlaySoundModi::Pause");
  if (!m_bOpened) return -1;
  if (m_nPlayState == kPlaying) {
    m_pIAudioFilePlayer->Pause();
    m_TimerCheckDilgEnd->stop();
    // m_bRangeActive and the limits stay set, so Resume goes on watching the same end.
    m_nPlayState = kPaused;
  }
  return 0;
}

int TPlaySoundModi::Resume() {
  NmModi::CModiLogScope scope("NmPlaySound::TPlaySoundModi::Resume");
  if (!m_bOpened) return -1;
  if (m_nPlayState == kPaused) {
    m_pIAudioFilePlayer->Resume();
    m_TimerCheckDilgEnd->start();
    m_nPlayState = kPlaying;
  }
  return 0;
}

void TPlaySoundModi::EnableVolumeCtrl(EnPlayStts playStts) {
  mSoundVolume->SetVolumeEnabled(playStts == kPlayStts_Stopped || playStts == kPlayStts_Playing ||
                                 playStts == kPlayStts_Paused);
}

EnPlayStts TPlaySoundModi::GetPlayStts() {
  if (!m_pIAudioFilePlayer) return kPlayStts_Closed;
  switch (m_pIAudioFilePlayer->GetStatus()) {
    case NiDll::NiAudioDll::kAudioPlayerStatus_Stopped: return kPlayStts_Stopped;
    case NiDll::NiAudioDll::kAudioPlayerStatus_Paused: return kPlayStts_Paused;
    case NiDll::NiAudioDll::kAudioPlayerStatus_Playing: return kPlayStts_Playing;
    default: return kPlayStts_Closed;
  }
}

int TPlaySoundModi::Seek(int ms) {
  if (m_pIAudioFilePlayer) m_pIAudioFilePlayer->Seek(MsToSec(ms));
  return 0;
}

void TPlaySoundModi::SetRange(int beginMs, int endMs) {
  // The timeout slot reads these at each tick, so a new end counts during playback; an inactive
  // range is not activated.
  m_nBeginMs = beginMs;
  m_nEndMs = endMs;
}

void TPlaySoundModi::m_TimerCheckDilgEnd_timeout() {
  if (!m_bRangeActive) m_TimerCheckDilgEnd->stop();
  m_TimerCheckDilgEnd->setInterval(kPollMs);
  const int pos = GetPosMs();
  emit sigPosChanged(pos);
  // With no end time the player's own status tells the end: anything but Playing finishes the
  // span.
  if (m_nEndMs == -1) {
    if (m_pIAudioFilePlayer && m_pIAudioFilePlayer->GetStatus() == NiDll::NiAudioDll::kAudioPlayerStatus_Playing)
      return;
    m_TimerCheckDilgEnd->stop();
    m_bRangeActive = false;
    m_nPlayState = kStopped;
    emit sigPlayEnded();
    return;
  }
  if (pos >= m_nEndMs) {
    // Polling can overshoot: with an end of 5000, a tick at 4990 goes on and one at 5008 pauses
    // here. Timer and flags are settled before the signal, because a receiver may call Play at
    // once and a later stop would undo its start.
    if (m_pIAudioFilePlayer) m_pIAudioFilePlayer->Pause();
    m_TimerCheckDilgEnd->stop();
    m_nPlayState = kPaused;
    m_bRangeActive = false;
    emit sigPlayEnded();
  }
}

void TPlaySoundModi::mSoundVolume_sigVolumeChanged(int a_nVolume, bool a_bMuted) {
  SetVolume(a_bMuted ? 0 : a_nVolume);
}

}  // namespace NmPlaySound
