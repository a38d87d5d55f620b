// The editor's sound player: plays a span of the courseware's audio through the audio library's
// file player, reports the position while it plays and the end of the span, and carries the
// speaker volume control of the editor's mode page.
#pragma once

#include <QWidget>
#include <mutex>

#include "playback/EnPlayStts.h"

class QTimer;

namespace NiDll {
namespace NiAudioDll {
class IAudioFilePlayer;
}
}  // namespace NiDll

namespace UiBase {
class TSoundVolume;
}

namespace NmPlaySound {

class TPlaySoundModi : public QWidget {
  Q_OBJECT

 public:
  // m_nPlayState: the player's own state.
  enum { kStopped = 0, kPlaying = 1, kPaused = 2 };
  enum { kFirstPollMs = 100, kPollMs = 20 };

  explicit TPlaySoundModi(QWidget* parent);
  ~TPlaySoundModi() override;

  virtual void Init();
  virtual void Release();
  virtual int SetVolume(int volume);
  virtual int GetVolume();
  virtual int Open(const wchar_t* path);
  virtual int Close();
  // endMs -1: to the end of the audio.
  virtual int Play(int beginMs, int endMs);
  virtual int Stop();
  virtual int GetPosMs();
  virtual int Pause();
  virtual int Resume();

  void EnableVolumeCtrl(EnPlayStts playStts);
  EnPlayStts GetPlayStts();
  int Seek(int ms);
  // The span being watched, without seeking.
  void SetRange(int beginMs, int endMs);

  // What the owner and the tests may look at.
  bool IsInited() const { return m_bInited; }
  bool IsOpened() const { return m_bOpened; }
  bool IsRangeActive() const { return m_bRangeActive; }
  int PlayState() const { return m_nPlayState; }
  int BeginMs() const { return m_nBeginMs; }
  int EndMs() const { return m_nEndMs; }
  NiDll::NiAudioDll::IAudioFilePlayer* Player() const { return m_pIAudioFilePlayer; }
  QTimer* PollTimer() const { return m_TimerCheckDilgEnd; }
  UiBase::TSoundVolume* VolumeCtrl() const { return mSoundVolume; }

 signals:
  void sigPlayEnded();
  void sigPosChanged(int aPosMS);

 public slots:
  void m_TimerCheckDilgEnd_timeout();
  void mSoundVolume_sigVolumeChanged(int a_nVolume, bool a_bMuted);

 private:
  int m_nBeginMs = 0;
  int m_nEndMs = -1;
  bool m_bRangeActive = false;
  bool m_bInited = false;
  bool m_bOpened = false;
  NiDll::NiAudioDll::IAudioFilePlayer* m_pIAudioFilePlayer = nullptr;
  std::mutex m_csPlay;
  UiBase::TSoundVolume* mSoundVolume = nullptr;
  int m_nPlayState = kStopped;
  QTimer* m_TimerCheckDilgEnd = nullptr;
};

}  // namespace NmPlaySound
