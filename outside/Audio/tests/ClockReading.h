// Readings of a position between two looks at the clock. However late the reading thread is
// scheduled, the moment of the reading lies between `before` and `after`, so checks against these
// bounds hold on a loaded machine and still see a device that runs fast, slow, stalls or skips.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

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
