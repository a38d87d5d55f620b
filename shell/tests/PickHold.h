// Holds the charset picker's worker in its step hook while the GUI thread's event loop beats: a
// 10 ms timer releases the hold at its beats-th beat. A picker that read on the GUI thread would
// never let the timer beat, so the release never comes from it (the hold ends after 10 s then).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <QTimer>

#include "shell/TPickCharset.h"

namespace NmTest {

class CPickHold {
 public:
  explicit CPickHold(int beats = 30) : m_Beats(beats) {
    NiDll::NiScribasLoader::TPickCharset::SetWorkerStepHook([this](const std::string&) {
      std::unique_lock<std::mutex> lock(m_Mutex);
      m_bEntered = true;
      m_Cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_bReleased; });
    });
    QObject::connect(&m_Ticker, &QTimer::timeout, [this] {
      ++m_Ticks;
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (m_bEntered && !m_bReleased && m_Ticks >= m_Beats) {
        m_TicksAtRelease = m_Ticks;
        m_bReleased = true;
        m_Cv.notify_all();
      }
    });
    m_Ticker.start(10);
  }
  ~CPickHold() { End(); }
  CPickHold(const CPickHold&) = delete;
  CPickHold& operator=(const CPickHold&) = delete;

  // Takes the hook away; a worker still held goes on.
  void End() {
    m_Ticker.stop();
    NiDll::NiScribasLoader::TPickCharset::SetWorkerStepHook(nullptr);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bReleased = true;
    m_Cv.notify_all();
  }
  // The beat at which the timer let the worker go; -1 when it never did.
  int TicksAtRelease() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_TicksAtRelease;
  }

 private:
  const int m_Beats;
  std::mutex m_Mutex;
  std::condition_variable m_Cv;
  bool m_bEntered = false, m_bReleased = false;
  int m_Ticks = 0, m_TicksAtRelease = -1;
  QTimer m_Ticker;
};

}  // namespace NmTest
