// The recorder: blocks of recorded PCM handed to the receiver on a thread of its own.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "outside/Audio.h"
#include "outside/Audio/IOutputDriver.h"

namespace NmAudio {

class CAudioIn : public NiDll::NiAudioIn::IAudioIn {
 public:
  ~CAudioIn() override;

  int Open(int device, int channels, int rate, int bits, int bufferBytes, int bufferCount) override;
  int Close() override;
  int Start(NiDll::NiAudioIn::IReceiver* receiver) override;
  int Stop() override;
  int SetVolume(int volume) override;
  int GetVolume(int* volume) override;

 private:
  void Run(NiDll::NiAudioIn::IReceiver* receiver);
  void Join();

  std::mutex m_lock;  // Open, Close, Start and Stop
  std::unique_ptr<IInputDriver> m_dev;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  std::atomic<int> m_volume{255};
  int m_bits = 16;
  int m_bufferBytes = 0;
};

}  // namespace NmAudio
