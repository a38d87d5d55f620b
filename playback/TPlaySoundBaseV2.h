// The audio object of the study modes: one file player of the audio library behind a small,
// state-keeping player of millisecond ranges. The range players derived from it watch the play
// position with single-shot timers. GUI thread only.
#pragma once

#include <QObject>
#include <mutex>

#include "outside/Audio.h"

namespace NmPlaySoundV2 {

class TPlaySoundBaseV2 : public QObject {
  Q_OBJECT

 public:
  enum EnPlayState { kStopped = 0, kPlaying = 1, kPaused = 2 };

  explicit TPlaySoundBaseV2(QObject* parent = nullptr);
  // Derived classes terminate in their own destructor, while their timers still exist; this one
  // only releases a player that is still held.
  ~TPlaySoundBaseV2() override;

  // Makes the file player when there is none yet; -1 when none can be made.
  virtual int iInitialize();
  virtual int iTerminate();
  // The process-wide volume (0-255) and mute flag, shared by every audio object.
  virtual int iSetVolume(int volume, bool muted);
  virtual int iGetVolume(int* volume, bool* muted);
  virtual int iOpen(const wchar_t* path);
  virtual int iClose();
  // Plays beginMs..endMs (endMs -1: to the end of the audio) from its begin.
  virtual int iPlay(int beginMs, int endMs);
  // Moves to beginMs and stays stopped there; -1 when the library refuses the position.
  virtual int iSeek(int beginMs, int endMs);
  // Changes only the range of a running or paused play; the audio goes on from where it is.
  virtual int iSetPos(int beginMs, int endMs);
  virtual int iStop();
  virtual int Pause();
  virtual int Resume();
  virtual void vStartTimers() = 0;
  virtual void vStopTimers() = 0;

  int SetTempo(int percent);
  int jGetCurPosMs();

  int PlayState() const { return m_nPlayState; }
  bool IsInited() const { return m_bInited; }
  bool IsOpened() const { return m_bOpened; }
  int RangeBegin() const { return m_nBeginMs; }
  int RangeEnd() const { return m_nEndMs; }

 signals:
  void sigPlayPosChanged(int posMs);
  void sigAudioPlayEnded();
  void sigAudioPlayCwEnded();

 protected:
  // Calls iTerminate when still inited; for the destructors of derived classes.
  void aTerminateOnDestroy();

  int m_nBeginMs = 0;
  int m_nEndMs = -1;
  bool m_bInited = false;
  bool m_bOpened = false;
  NiDll::NiAudioDll::IAudioFilePlayer* m_pPlayer = nullptr;
  std::recursive_mutex m_PlayLock;
  int m_nPlayState = kStopped;

 private:
  static int s_nVolume;
  static bool s_bMuted;
};

// Seconds of the library to whole milliseconds, cut toward zero (a value a hair below a whole
// millisecond through binary rounding counts as that millisecond).
int SecondsToMs(double seconds);

}  // namespace NmPlaySoundV2
