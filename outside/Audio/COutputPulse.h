// Output to the PulseAudio server.
#pragma once

#include "outside/Audio/CPulseContext.h"
#include "outside/Audio/IOutputDriver.h"

struct pa_stream;

namespace NmAudio {

class COutputPulse : public IOutputDriver {
 public:
  ~COutputPulse() override;
  int Open(int rate, int channels, int bits, int bufferMs, int latencyMs) override;
  void Close() override;
  int FreeBytes() override;
  int Write(const void* data, int bytes) override;
  int64_t WrittenFrames() override;
  int64_t PlayedFrames() override;
  void Flush() override;
  void SetPaused(bool paused) override;
  const char* Name() const override { return "pulse"; }

 private:
  int64_t ClockFrames();  // under the lock

  CPulseContext m_pulse;
  pa_stream* m_stream = nullptr;
  int m_rate = 0;
  int m_frameBytes = 0;
  int m_prebufFrames = 0;
  int64_t m_written = 0;
  int64_t m_base = 0;  // stream clock at the last flush, frames
  bool m_paused = false;
};

}  // namespace NmAudio
