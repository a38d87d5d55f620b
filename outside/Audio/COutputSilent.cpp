/*
 * Imitates a playing device with a clock: written frames are only counted, and Advance turns the
 * time passed into played frames. Calls that depend on the played count run Advance first, so it
 * is current when they use it. One mutex guards the state, and Advance relies on its caller to
 * hold it.
 */
#include "outside/Audio/COutputSilent.h"

#include <algorithm>

#include "platform/PlatformClock.h"

namespace NmAudio {

namespace {
const int64_t kNsPerSecond = 1000000000;
}

int COutputSilent::Open(int rate, int channels, int bits, int bufferMs, int /*latencyMs*/) {
  std::lock_guard<std::mutex> g(m_lock);
  m_rate = rate;
  m_frameBytes = channels * ((bits + 7) / 8);
  m_capacity = std::max<int64_t>(1, static_cast<int64_t>(rate) * std::max(bufferMs, 10) / 1000);
  m_written = m_played = m_carry = 0;
  m_last = NmPlatform::PerfCounter();
  m_paused = false;
  return 0;
}

void COutputSilent::Close() {
  std::lock_guard<std::mutex> g(m_lock);
  m_written = m_played = 0;
  m_rate = 0;
}

// Lets the queued frames go for the time passed since the last call.
void COutputSilent::Advance() {
  const int64_t now = NmPlatform::PerfCounter();
  const int64_t dt = now - m_last;
  m_last = now;
  // m_last has already moved on, so time spent paused or dry is dropped and never charged to
  // frames written later.
  if (m_paused || m_rate <= 0 || m_played >= m_written) {
    m_carry = 0;
    return;
  }
  // The remainder is kept so that frequent calls lose nothing: 1 ms at 44100 Hz gives 44 frames
  // and carries a tenth of a frame.
  m_carry += dt * m_rate;
  const int64_t frames = m_carry / kNsPerSecond;
  m_carry -= frames * kNsPerSecond;
  m_played += frames;
  if (m_played >= m_written) {
    m_played = m_written;  // ran dry: the clock stops
    m_carry = 0;
  }
}

int COutputSilent::FreeBytes() {
  std::lock_guard<std::mutex> g(m_lock);
  Advance();
  const int64_t queued = m_written - m_played;
  return static_cast<int>(std::max<int64_t>(0, m_capacity - queued) * m_frameBytes);
}

int COutputSilent::Write(const void* /*data*/, int bytes) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_frameBytes <= 0 || bytes <= 0)
    return 0;
  Advance();
  const int frames = bytes / m_frameBytes;
  m_written += frames;
  return frames * m_frameBytes;
}

int64_t COutputSilent::WrittenFrames() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_written;
}

int64_t COutputSilent::PlayedFrames() {
  std::lock_guard<std::mutex> g(m_lock);
  Advance();
  return m_played;
}

void COutputSilent::Flush() {
  std::lock_guard<std::mutex> g(m_lock);
  m_written = m_played = m_carry = 0;
  m_last = NmPlatform::PerfCounter();
}

void COutputSilent::SetPaused(bool paused) {
  std::lock_guard<std::mutex> g(m_lock);
  // Settles the time up to now under the old pause state before that changes.
  Advance();
  m_paused = paused;
}

}  // namespace NmAudio
