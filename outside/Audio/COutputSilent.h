// Output without a device: takes the samples and lets them go at real-time pace, so positions,
// ends and timers behave as with a sound card.
#pragma once

#include <mutex>

#include "outside/Audio/IOutputDriver.h"

namespace NmAudio {

class COutputSilent : public IOutputDriver {
 public:
  int Open(int rate, int channels, int bits, int bufferMs, int latencyMs) override;
  void Close() override;
  int FreeBytes() override;
  int Write(const void* data, int bytes) override;
  int64_t WrittenFrames() override;
  int64_t PlayedFrames() override;
  void Flush() override;
  void SetPaused(bool paused) override;
  const char* Name() const override { return "null"; }

 private:
  void Advance();

  std::mutex m_lock;
  int m_rate = 0;
  int m_frameBytes = 0;
  int64_t m_capacity = 0;  // frames that may be queued
  int64_t m_written = 0;
  int64_t m_played = 0;
  int64_t m_last = 0;      // clock of the last advance, ns
  int64_t m_carry = 0;     // ns x rate not yet turned into a frame
  bool m_paused = false;
};

}  // namespace NmAudio
