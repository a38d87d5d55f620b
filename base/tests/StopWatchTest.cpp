// Stopwatch: calibrated start and stop, elapsed time while running.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "base/CStopWatch.h"

using NmDbg::CPerfTimer;
using NmDbg::CPerfTimerWrapper;

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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
  timer.Start();
  SleepMs(20);
  timer.Stop();
  const double first = timer.GetElapsedUs();
  EXPECT_GE(first, 19000.0);
  SleepMs(15);  // not counted
  EXPECT_EQ(timer.GetElapsedUs(), first);
  timer.Start();
  SleepMs(30);
  timer.Stop();
  const double total = timer.GetElapsedUs();
  EXPECT_GE(total, first + 29000.0);
  EXPECT_LT(total, first + 30000.0 + 200000.0);
  EXPECT_LT(total, 50000.0 + 250000.0);
}

TEST(StopWatchTest, StopRightAfterStartIsNeverNegative) {
  for (int i = 0; i < 1000; ++i) {
    CPerfTimer timer(true);
    timer.Stop();
    EXPECT_GE(timer.GetElapsedUs(), 0.0);
  }
}

TEST(StopWatchTest, RestartBeginsNearZero) {
  CPerfTimer timer(true);
  SleepMs(20);
  timer.Restart();
  EXPECT_LT(timer.GetElapsedUs(), 15000.0);
  CPerfTimerWrapper wrapper;
  EXPECT_EQ(wrapper.GetElapsedUs(), 0.0);
  wrapper.Restart();
  SleepMs(20);
  EXPECT_GE(wrapper.GetElapsedUs(), 19000.0);
  wrapper.Restart();
  EXPECT_LT(wrapper.GetElapsedUs(), 15000.0);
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
