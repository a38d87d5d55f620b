// Holds the calls of a test's stand-in (a transcoder's start, a loader's read) until the test
// lets them go, as a slow medium holds them. A call of the GUI thread is let through at once and
// counted, so that a test checks that count instead of hanging; a call held longer than lateMs
// goes on by itself.
#pragma once

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace NmTest {

class CCallHold {
 public:
  explicit CCallHold(int lateMs = 20000) : m_LateMs(lateMs) {}
  ~CCallHold() {
    LetGo();
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Cv.wait(lock, [this] { return m_Inside == 0; });
  }
  CCallHold(const CCallHold&) = delete;
  CCallHold& operator=(const CCallHold&) = delete;

  // Called by the stand-in before its slow part.
  void Enter() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
      ++m_OnGui;
      return;
    }
    ++m_Held;
    ++m_Inside;
    m_Cv.wait_for(lock, std::chrono::milliseconds(m_LateMs), [this] { return m_Gone; });
    --m_Inside;
    m_Cv.notify_all();
  }
  // Lets every held call and every later one go on.
  void LetGo() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Gone = true;
    m_Cv.notify_all();
  }
  // Calls held off the GUI thread so far; a call is held now.
  int Held() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Held;
  }
  bool Holding() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Inside > 0 && !m_Gone;
  }
  // Calls the GUI thread made (let through).
  int OnTheGuiThread() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_OnGui;
  }

 private:
  const int m_LateMs;
  std::mutex m_Mutex;
  std::condition_variable m_Cv;
  int m_Held = 0;
  int m_Inside = 0;
  int m_OnGui = 0;
  bool m_Gone = false;
};

}  // namespace NmTest
