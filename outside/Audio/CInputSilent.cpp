/*
 * Delivers blocks of silence paced by the clock: Open turns the block size into a duration, Start
 * sets time zero, and ReadBlock sleeps until the next block is due.
 */
#include "outside/Audio/CInputSilent.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/PlatformClock.h"

namespace NmAudio {

int CInputSilent::Open(int rate, int channels, int bits, int blockBytes, int /*blockCount*/) {
  const int frameBytes = channels * ((bits + 7) / 8);
  m_bits = bits;
  m_blockBytes = blockBytes / frameBytes * frameBytes;
  if (m_blockBytes <= 0)
    m_blockBytes = frameBytes;
  // For example, 160 frames at 8000 Hz last 20000000 ns.
  m_blockNs = static_cast<int64_t>(m_blockBytes / frameBytes) * 1000000000 / rate;
  return 0;
}

int CInputSilent::Start() {
  m_start = NmPlatform::PerfCounter();
  m_delivered = 0;
  return 0;
}

// Block k is ready when k + 1 blocks' time has passed since the start.
int CInputSilent::ReadBlock(void* data, int timeoutMs) {
  // Counted from the start and not from the last read, so delays do not add up and a late reader
  // gets the missed blocks at once.
  const int64_t due = m_start + (m_delivered + 1) * m_blockNs;
  int64_t now = NmPlatform::PerfCounter();
  if (now < due) {
    const int64_t wait = std::min<int64_t>(due - now, static_cast<int64_t>(timeoutMs) * 1000000);
    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    now = NmPlatform::PerfCounter();
    if (now < due)
      return 0;
  }
  // 8-bit samples are unsigned, with silence at 0x80.
  std::memset(data, m_bits == 8 ? 0x80 : 0, static_cast<size_t>(m_blockBytes));
  ++m_delivered;
  return m_blockBytes;
}

}  // namespace NmAudio
