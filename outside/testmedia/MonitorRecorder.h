// Records mono 16-bit PCM from a source of a PulseAudio server (usually a null sink's monitor) on a
// mainloop thread of its own, and knows when each recorded frame was heard, on the steady clock.
// Plus small measures of what was recorded: where sound starts, which tone it is.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "outside/testmedia/PulseClient.h"

struct pa_stream;

namespace NmTestMedia {

class CMonitorRecorder {
 public:
  using Clock = std::chrono::steady_clock;

  CMonitorRecorder() = default;
  ~CMonitorRecorder();
  CMonitorRecorder(const CMonitorRecorder&) = delete;
  CMonitorRecorder& operator=(const CMonitorRecorder&) = delete;

  // Connects to the server (an address such as "unix:/path/native") and records the source in
  // fragments of fragmentMs (a monitor makes its sink render no more than that ahead). Returns
  // once frames arrive; false with Why() on failure.
  bool Start(const std::string& server, const std::string& source, int rate = 44100,
             int fragmentMs = 5);
  void Stop();
  const std::string& Why() const { return m_why; }
  int Rate() const { return m_rate; }

  int64_t Frames() const;
  std::vector<int16_t> Samples() const;
  // The time at which frame k was heard. A null sink hands each block to its monitor as the block
  // starts to play, so no frame arrives before it is heard, and at most about one fragment after:
  // the earliest arrival of all reads, less the frames before it, dates frame 0.
  Clock::time_point TimeOfFrame(int64_t frame) const;
  // The frame heard at t (may lie outside what was recorded).
  int64_t FrameAt(Clock::time_point t) const;
  // Waits until the frame heard at t has been recorded; false after timeoutMs.
  bool WaitForTime(Clock::time_point t, int timeoutMs) const;

  // Called on the mainloop thread: a read begins now; recorded bytes (data null: a hole).
  void NoteArrival(int64_t nowNs);
  void Take(const void* data, size_t bytes);

 private:
  CPulseClient m_client;
  pa_stream* m_stream = nullptr;
  std::string m_why;
  int m_rate = 44100;
  mutable std::mutex m_lock;
  mutable std::condition_variable m_more;
  std::vector<int16_t> m_samples;
  int64_t m_reads = 0;
  int64_t m_offsetNs = 0;  // steady-clock time at which frame 0 was heard
};

// The first frame at or after `from` whose magnitude reaches threshold; -1 when none.
int64_t FirstLoudFrame(const std::vector<int16_t>& s, int64_t from, int threshold);
// The first frame at or after `from` that starts a run of at least minRun frames below
// threshold; -1 when none.
int64_t FirstQuietFrame(const std::vector<int16_t>& s, int64_t from, int threshold, int64_t minRun);
// The frequency of a clean tone in s[from, from + count), from its rising zero crossings; 0 when
// there are too few.
double ToneFrequency(const std::vector<int16_t>& s, int64_t from, int64_t count, int rate);

}  // namespace NmTestMedia
