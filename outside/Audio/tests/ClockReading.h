// Readings of a position between two looks at the clock. However late the reading thread is
// scheduled, the moment of the reading lies between `before` and `after`, so checks against these
// bounds hold on a loaded machine and still see a device that runs fast, slow, stalls or skips.
#pragma once

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace NmAudioTest {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Seconds since the origin.
struct SClockReading {
  double before = 0.0;
  double value = 0.0;
  double after = 0.0;
};

template <class Get>
SClockReading ReadBetween(Clock::time_point origin, Get get) {
  SClockReading r;
  r.before = Seconds(origin, Clock::now());
  r.value = get();
  r.after = Seconds(origin, Clock::now());
  return r;
}

// Seconds that the other threads of this process (a player's or device's) have spent ready to run
// but without a processor, as the kernel counts it when each wait ends (0 where it does not).
inline double OthersWaitedSec() {
  const long self = static_cast<long>(syscall(SYS_gettid));
  DIR* dir = opendir("/proc/self/task");
  if (!dir)
    return 0.0;
  double sum = 0.0;
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.' || std::atol(e->d_name) == self)
      continue;
    std::ifstream f(std::string("/proc/self/task/") + e->d_name + "/schedstat");
    unsigned long long ran = 0, waited = 0;
    if (f >> ran >> waited)
      sum += waited / 1e9;
  }
  closedir(dir);
  return sum;
}

// The rate of value per second of the clock from `a` to `b` lies between the two results: the
// interval is at least b.before - a.after and at most b.after - a.before long. `lost` is what the
// value may have missed for reasons outside the device (it only widens the slow side).
inline void ExpectRate(const SClockReading& a, const SClockReading& b, double rate, double tolerance,
                       double lost = 0.0) {
  const double moved = b.value - a.value;
  const double longest = b.after - a.before;
  const double shortest = b.before - a.after;
  ASSERT_GT(shortest, 0.0);
  EXPECT_LE(moved / longest, rate * (1.0 + tolerance))
      << "faster than " << rate << " over " << shortest << " to " << longest << " s";
  EXPECT_GE((moved + lost) / shortest, rate * (1.0 - tolerance))
      << "slower than " << rate << " over " << shortest << " to " << longest << " s";
}

}  // namespace NmAudioTest
