/*
 * Measures time with one signed number per stopwatch: a positive start reading while it runs,
 * negated ticks once it has stopped. The first stopwatch built calibrates the process-wide
 * frequency and start-stop cost, which later stops use. Accesses to the value go through Lock and
 * Unlock, which do nothing unless a derived class overrides them.
 */
#include "base/CStopWatch.h"

#include <mutex>

#include "platform/PlatformClock.h"

namespace NmDbg {

namespace {

int64_t g_frequency = 1;
int64_t g_calibration = 0;
std::once_flag g_calibrated;

int64_t Reading() {
  // The counter starts at an arbitrary point; keep every reading positive.
  return NmPlatform::PerfCounter() + 1;
}

// A stopped value (0 or less) is left alone, so a second stop changes nothing. With a calibration
// of -3, a start at 101 and a stop at 151 give -50, corrected to -47.
void StopValue(int64_t& value, int64_t reading) {
  if (value <= 0) return;
  value -= reading;
  if (value >= g_calibration)
    value = 0;  // not above the cost of a start and a stop
  else
    value -= g_calibration;
}

void Calibrate() {
  const int64_t frequency = NmPlatform::PerfFrequency();
  // The fallback to 1 keeps GetElapsedUs from dividing by zero.
  g_frequency = frequency > 0 ? frequency : 1;
  // One start immediately followed by a stop, uncorrected.
  int64_t value = Reading();
  value -= Reading();
  g_calibration = value < 0 ? value : 0;
}

}  // namespace

CPerfTimer::CPerfTimer(bool start) {
  std::call_once(g_calibrated, Calibrate);
  m_value = 0;
  if (start) Start();
}

CPerfTimer::CPerfTimer(const CPerfTimer& other) {
  const_cast<CPerfTimer&>(other).Lock();
  m_value = other.m_value;
  const_cast<CPerfTimer&>(other).Unlock();
}

CPerfTimer& CPerfTimer::operator=(const CPerfTimer& other) {
  if (this == &other) return *this;
  const_cast<CPerfTimer&>(other).Lock();
  // Copied through a local so that the two stopwatches are never locked together; opposite
  // assignments on two threads cannot deadlock.
  const int64_t value = other.m_value;
  const_cast<CPerfTimer&>(other).Unlock();
  Lock();
  m_value = value;
  Unlock();
  return *this;
}

CPerfTimer::~CPerfTimer() = default;

// Still the initial 1 until the first stopwatch has been built.
int64_t CPerfTimer::Frequency() { return g_frequency; }

int64_t CPerfTimer::Calibration() { return g_calibration; }

void CPerfTimer::Start() {
  const int64_t reading = Reading();
  Lock();
  // A stopwatch stopped at -47 and started at reading 1000 stores 953, a start point that already
  // contains the 47 ticks.
  if (m_value < 0)
    m_value = reading + m_value;
  else
    m_value = reading;
  Unlock();
}

void CPerfTimer::Stop() {
  Lock();
  StopValue(m_value, Reading());
  Unlock();
}

void CPerfTimer::Restart() {
  Lock();
  m_value = 0;
  Unlock();
  Start();
}

double CPerfTimer::GetElapsedUs() {
  Lock();
  int64_t value = m_value;
  Unlock();
  // Works on the copy, so m_value keeps its start reading.
  StopValue(value, Reading());
  return static_cast<double>(-value) * 1000000.0 / static_cast<double>(g_frequency);
}

CPerfTimerWrapper::CPerfTimerWrapper() : m_timer(new CPerfTimer(false)) {}

CPerfTimerWrapper::~CPerfTimerWrapper() = default;

void CPerfTimerWrapper::Restart() {
  m_timer->Restart();
  m_lastUs = 0.0;
  m_prevUs = 0.0;
}

double CPerfTimerWrapper::GetElapsedUs() { return m_timer->GetElapsedUs(); }

}  // namespace NmDbg
