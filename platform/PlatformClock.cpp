/*
 * Derives both elapsed-time readings from one steady clock, so changes to the system time do not
 * disturb them; only NowSeconds follows the calendar clock.
 */
#include "platform/PlatformClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace NmPlatform {

int64_t PerfCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t PerfFrequency() { return 1000000000LL; }

int64_t TickCountMs() { return PerfCounter() / 1000000LL; }

// Zero or a negative ms only yields the processor.
void SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  else std::this_thread::yield();
}

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace NmPlatform
