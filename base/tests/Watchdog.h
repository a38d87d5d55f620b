// A time bound for a step that might block for ever: when the step has not ended in time, the
// test program says which step hung and ends with a failure instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace NmTest {

class CWatchdog {
 public:
  CWatchdog(int seconds, std::string what) : m_What(std::move(what)) {
    m_Thread = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(m_Mutex);
      if (m_Done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_bDone; })) return;
      std::fprintf(stderr, "FAILED: %s did not end within %d s\n", m_What.c_str(), seconds);
      std::fflush(stderr);
      std::_Exit(70);
    });
  }
  ~CWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_bDone = true;
    }
    m_Done.notify_all();
    m_Thread.join();
  }
  CWatchdog(const CWatchdog&) = delete;
  CWatchdog& operator=(const CWatchdog&) = delete;

 private:
  std::string m_What;
  std::mutex m_Mutex;
  std::condition_variable m_Done;
  bool m_bDone = false;
  std::thread m_Thread;
};

}  // namespace NmTest
