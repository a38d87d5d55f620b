// One sound output device behind a small interface: PulseAudio, or a silent output that plays at
// real-time pace. Every operation may be called from any thread.
#pragma once

#include <cstdint>

namespace NmAudio {

class IOutputDriver {
 public:
  virtual ~IOutputDriver() {}
  // 0, or a player code. bufferMs is how much may be queued ahead.
  virtual int Open(int rate, int channels, int bits, int bufferMs, int latencyMs) = 0;
  virtual void Close() = 0;
  // Bytes that can be written now without waiting.
  virtual int FreeBytes() = 0;
  // Queues whole frames; never blocks. Returns the bytes taken.
  virtual int Write(const void* data, int bytes) = 0;
  // Frames written and frames heard since the last Flush.
  virtual int64_t WrittenFrames() = 0;
  virtual int64_t PlayedFrames() = 0;
  // Drops what is queued; both counters start again at 0.
  virtual void Flush() = 0;
  virtual void SetPaused(bool paused) = 0;
  virtual const char* Name() const = 0;
};

// Recording device: delivers blocks of PCM of one size.
class IInputDriver {
 public:
  virtual ~IInputDriver() {}
  // 0, or a player code.
  virtual int Open(int rate, int channels, int bits, int blockBytes, int blockCount) = 0;
  virtual void Close() = 0;
  virtual int Start() = 0;
  virtual void Stop() = 0;
  // Waits at most timeoutMs for the next block; the block's bytes, 0 when none came, negative on failure.
  virtual int ReadBlock(void* data, int timeoutMs) = 0;
  virtual const char* Name() const = 0;
};

enum EnDriverChoice { kDriverAuto, kDriverSilent, kDriverPulse };
// What TELLIMOR_AUDIO_DRIVER asks for ("null" or "silent", "pulse"; anything else: auto).
EnDriverChoice DriverChoice();

// The device that answers: PulseAudio when a sound server is there, otherwise the silent one.
// The environment variable TELLIMOR_AUDIO_DRIVER set to "null" or "pulse" forces a choice.
// Never null.
IOutputDriver* NewOutputDriver();
IInputDriver* NewInputDriver();

}  // namespace NmAudio
