// Stopwatch over the performance counter, corrected once per process for the cost of a start
// and a stop.
#pragma once

#include <cstdint>
#include <memory>

namespace NmDbg {

class CPerfTimer {
 public:
  explicit CPerfTimer(bool start = false);
  CPerfTimer(const CPerfTimer& other);
  CPerfTimer& operator=(const CPerfTimer& other);
  virtual ~CPerfTimer();
  // Called around every access to the value; a derived stopwatch may add a lock.
  virtual void Lock() {}
  virtual void Unlock() {}

  // Starts, or continues after the time already measured.
  void Start();
  void Stop();
  // Sets the measured time to 0 and starts.
  void Restart();
  // Microseconds measured so far; the stopwatch keeps running.
  double GetElapsedUs();

  static int64_t Frequency();
  static int64_t Calibration();

 private:
  // Running: the counter reading at the (re)start, positive. Stopped: elapsed ticks, negated.
  int64_t m_value = 0;
};

class CPerfTimerWrapper {
 public:
  CPerfTimerWrapper();
  virtual ~CPerfTimerWrapper();
  void Restart();
  double GetElapsedUs();

 private:
  std::unique_ptr<CPerfTimer> m_timer;
  double m_lastUs = 0.0;
  double m_prevUs = 0.0;
};

}  // namespace NmDbg
