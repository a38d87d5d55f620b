// Recording from the PulseAudio server.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "outside/Audio/CPulseContext.h"
#include "outside/Audio/IOutputDriver.h"

struct pa_stream;

namespace NmAudio {

class CInputPulse : public IInputDriver {
 public:
  ~CInputPulse() override;
  int Open(int rate, int channels, int bits, int blockBytes, int blockCount) override;
  void Close() override;
  int Start() override;
  void Stop() override;
  int ReadBlock(void* data, int timeoutMs) override;
  const char* Name() const override { return "pulse"; }

  // Called on the mainloop thread with newly recorded bytes.
  void Take(const void* data, size_t bytes);

 private:
  CPulseContext m_pulse;
  pa_stream* m_stream = nullptr;
  int m_blockBytes = 0;
  size_t m_limit = 0;  // bytes held at most (a few seconds); older ones are dropped
  std::mutex m_lock;
  std::condition_variable m_ready;
  std::vector<char> m_fifo;
  bool m_running = false;
};

}  // namespace NmAudio
