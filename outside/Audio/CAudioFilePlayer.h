// The file player: decodes on a thread of its own, at a tempo, to the chosen output device.
// Its position is the source time of the samples heard now.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/Audio.h"
#include "outside/Audio/CPcmReader.h"
#include "outside/Audio/IOutputDriver.h"

namespace NmAudio {

class CAudioFilePlayer : public NiDll::NiAudioDll::IAudioFilePlayer {
 public:
  ~CAudioFilePlayer() override;

  int Init() override;
  int Uninit() override;
  int Open(const wchar_t* path) override;
  int Close() override;
  int Play() override;
  int Pause() override;
  int Resume() override;
  int Stop() override;
  int GetStatus() override;
  int Seek(double seconds) override;
  double GetPos() override;
  int SetVolume(int volume) override;
  int GetVolume() override;
  int SetTempo(int percent) override;
  double GetDuration() override;

 private:
  // Where the source time of written frames changes pace: from output frame on, at ratio.
  struct SMark {
    int64_t frame;
    double source;
    double ratio;
  };

  void Run();
  void Feed();                 // under the lock
  double HeardPos();           // under the lock
  void Restart(double seconds);  // under the lock: output emptied, source at seconds

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::thread m_thread;
  bool m_quit = false;
  CPcmReader m_reader;
  std::unique_ptr<IOutputDriver> m_dev;
  int m_status = NiDll::NiAudioDll::kAudioPlayerStatus_None;
  bool m_srcEnd = false;
  double m_pos = 0.0;  // the position while nothing is queued
  std::deque<SMark> m_marks;
  int m_volume = 255;
  int m_tempo = 100;
  std::vector<int16_t> m_chunk;
};

}  // namespace NmAudio
