// Holds the job threads of one name in the job step hook until released, so that a test can
// watch the event loop while a job is in its slow call. A hold lasts at most 10 s: a job run on
// the GUI thread then fails its test instead of hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "base/CGuiJob.h"

namespace NmTest {

class CJobHold {
 public:
  explicit CJobHold(std::string name) : m_Name(std::move(name)) {
    NmUtils::NmThread::CGuiJob::SetStepHook([this](const std::string& name) {
      if (name != m_Name) return;
      std::unique_lock<std::mutex> lock(m_Mutex);
      ++m_Entered;
      ++m_Inside;
      m_Cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_bReleased; });
      --m_Inside;
      m_Cv.notify_all();
    });
  }
  ~CJobHold() {
    Release();
    NmUtils::NmThread::CGuiJob::SetStepHook(nullptr);
    // A job in the hook still reads this object.
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Cv.wait(lock, [this] { return m_Inside == 0; });
  }
  CJobHold(const CJobHold&) = delete;
  CJobHold& operator=(const CJobHold&) = delete;

  // A job is held in the hook now.
  bool Held() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Inside > 0 && !m_bReleased;
  }
  int Entered() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entered;
  }
  // Lets every held job and every later one go on.
  void Release() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bReleased = true;
    m_Cv.notify_all();
  }

 private:
  std::string m_Name;
  std::mutex m_Mutex;
  std::condition_variable m_Cv;
  int m_Entered = 0;
  int m_Inside = 0;
  bool m_bReleased = false;
};

}  // namespace NmTest
