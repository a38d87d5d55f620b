// Output to the PulseAudio server, buffered no deeper than the latency asked for.
#pragma once

#include <atomic>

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

  // Called on the mainloop thread when the server ran out of data.
  void NoteUnderflow() { ++m_underflows; }

 private:
  void DropStaleLead();  // under the lock
  void UpdateTiming();  // under the lock
  void UpdatePlayed();  // under the lock

  CPulseContext m_pulse;
  pa_stream* m_stream = nullptr;
  int m_rate = 0;
  int m_frameBytes = 0;
  int m_prebufFrames = 0;
  int64_t m_written = 0;  // frames since the last flush
  int64_t m_played = 0;   // frames heard since the last flush, as last worked out
  bool m_paused = false;
  std::atomic<int> m_underflows{0};
};

}  // namespace NmAudio
