// Performance counter and sleeping, on the steady clock.
#pragma once

#include <cstdint>

namespace NmPlatform {

// Counter ticks (nanoseconds) since an arbitrary start; never goes back.
int64_t PerfCounter();
// Ticks per second of PerfCounter.
int64_t PerfFrequency();
// Milliseconds since an arbitrary start (GetTickCount).
int64_t TickCountMs();
void SleepMs(int ms);
// Seconds since the epoch (time()).
int64_t NowSeconds();

}  // namespace NmPlatform
