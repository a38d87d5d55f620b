// The output object: PCM written by the caller, played in order on the chosen device.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "outside/Audio.h"
#include "outside/Audio/IOutputDriver.h"

namespace NmAudio {

class CAudioOut : public NiDll::NiAudioDll::IAudioOut {
 public:
  ~CAudioOut() override;

  int Init() override;
  int Uninit() override;
  int Open(int rate, int channels, int bits, int bufferMs, int latencyMs) override;
  int Close() override;
  int IsBusy() override;
  int Reset(int posMs) override;
  int GetFreeBytes() override;
  int Write(const void* data, int bytes) override;
  int GetPos() override;
  int SetVolume(int volume) override;
  int GetVolume() override;
  int SetPos(int posMs) override;

 private:
  std::mutex m_lock;
  std::unique_ptr<IOutputDriver> m_dev;
  int m_rate = 0;
  int m_bits = 16;
  int m_frameBytes = 0;
  int m_volume = 255;
  int m_basePosMs = 0;       // play time at m_baseFrame
  int64_t m_baseFrame = 0;   // device frame from which m_basePosMs counts
  std::vector<char> m_part;  // bytes of a frame not yet complete
  std::vector<char> m_buf;
};

}  // namespace NmAudio
