// Stopwatch: calibrated start and stop, elapsed time while running.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "base/CStopWatch.h"

using NmDbg::CPerfTimer;
using NmDbg::CPerfTimerWrapper;

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Microseconds that `step` took on the steady clock: an upper bound for what a stopwatch started
// and read inside it may show, however long the machine held the thread.
template <class Step>
double UsAround(Step step) {
  const auto t0 = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

TEST(StopWatchTest, NeverStartedIsZero) {
  CPerfTimer timer(false);
  EXPECT_EQ(timer.GetElapsedUs(), 0.0);
  timer.Stop();
  EXPECT_EQ(timer.GetElapsedUs(), 0.0);
  EXPECT_GT(CPerfTimer::Frequency(), 0);
  EXPECT_LE(CPerfTimer::Calibration(), 0);
}

TEST(StopWatchTest, RunningReadsDoNotStopIt) {
  CPerfTimer timer(true);
  const double a = timer.GetElapsedUs();
  const double b = timer.GetElapsedUs();
  EXPECT_LE(a, b);
  SleepMs(5);
  EXPECT_GE(timer.GetElapsedUs(), b + 4000.0);
}

TEST(StopWatchTest, MeasurementsAddUp) {
  CPerfTimer timer(false);
  const double firstSpan = UsAround([&] {
    timer.Start();
    SleepMs(20);
    timer.Stop();
  });
  const double first = timer.GetElapsedUs();
  EXPECT_GE(first, 19000.0);
  EXPECT_LE(first, firstSpan + 1000.0);
  SleepMs(15);  // not counted
  EXPECT_EQ(timer.GetElapsedUs(), first);
  const double secondSpan = UsAround([&] {
    timer.Start();
    SleepMs(30);
    timer.Stop();
  });
  const double total = timer.GetElapsedUs();
  EXPECT_GE(total, first + 29000.0);
  // Only the two runs: the pause between them (at least 15 ms) is not in it.
  EXPECT_LE(total, first + secondSpan + 1000.0);
}

TEST(StopWatchTest, StopRightAfterStartIsNeverNegative) {
  for (int i = 0; i < 1000; ++i) {
    CPerfTimer timer(true);
    timer.Stop();
    EXPECT_GE(timer.GetElapsedUs(), 0.0);
  }
}

// After a restart the reading holds no more than the time since the restart: the 20 ms before
// it would show however briefly or long the machine took between the two calls.
TEST(StopWatchTest, RestartBeginsNearZero) {
  CPerfTimer timer(true);
  SleepMs(20);
  double after = 0.0;
  double span = UsAround([&] {
    timer.Restart();
    after = timer.GetElapsedUs();
  });
  EXPECT_LE(after, span + 1000.0);
  EXPECT_GE(after, 0.0);
  CPerfTimerWrapper wrapper;
  EXPECT_EQ(wrapper.GetElapsedUs(), 0.0);
  wrapper.Restart();
  SleepMs(20);
  EXPECT_GE(wrapper.GetElapsedUs(), 19000.0);
  span = UsAround([&] {
    wrapper.Restart();
    after = wrapper.GetElapsedUs();
  });
  EXPECT_LE(after, span + 1000.0);
}

class CCountingTimer : public CPerfTimer {
 public:
  void Lock() override { ++locks; }
  void Unlock() override { ++unlocks; }
  int locks = 0;
  int unlocks = 0;
};

TEST(StopWatchTest, EveryAccessGoesThroughLock) {
  CCountingTimer timer;
  timer.Start();
  timer.Stop();
  timer.GetElapsedUs();
  EXPECT_EQ(timer.locks, 3);
  EXPECT_EQ(timer.unlocks, 3);
}

}  // namespace
