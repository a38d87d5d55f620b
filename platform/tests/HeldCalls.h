// Calls of the file layer held by the fault seam's "hold" rules, as a slow medium holds them,
// until the test lets them go: the rules go to TELLIMOR_FS_FAULT, and TELLIMOR_FS_HOLD_FD names
// the read end of a pipe from which each held call takes a byte. Letting go unsets the rules
// first, so that no call after it is held, then writes a byte for each call that may be held.
// With lateMs the calls are let go after that long at the latest, so that a test whose thread
// is itself held fails instead of hanging. The destructor lets go and puts the environment back.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace NmTestVictims {

class CHeldCalls {
 public:
  explicit CHeldCalls(const std::string& rules, int lateMs = -1) {
    if (::pipe(m_Pipe) != 0) return;
    ::setenv("TELLIMOR_FS_HOLD_FD", std::to_string(m_Pipe[0]).c_str(), 1);
    ::setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
    if (lateMs >= 0)
      m_Late = std::thread([this, lateMs] {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Done.wait_for(lock, std::chrono::milliseconds(lateMs), [this] { return m_Gone; })) Write();
      });
  }
  ~CHeldCalls() {
    LetGo();
    if (m_Late.joinable()) m_Late.join();
    ::unsetenv("TELLIMOR_FS_HOLD_FD");
    if (m_Pipe[0] >= 0) ::close(m_Pipe[0]);
    if (m_Pipe[1] >= 0) ::close(m_Pipe[1]);
  }
  CHeldCalls(const CHeldCalls&) = delete;
  CHeldCalls& operator=(const CHeldCalls&) = delete;

  bool Ok() const { return m_Pipe[1] >= 0; }
  // Lets go every call held now (up to 64); later ones are not held. Once.
  void LetGo() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Gone) return;
    m_Gone = true;
    ::unsetenv("TELLIMOR_FS_FAULT");
    Write();
    m_Done.notify_all();
  }

 private:
  void Write() {
    const std::string bytes(64, 'x');
    if (m_Pipe[1] >= 0) (void)!::write(m_Pipe[1], bytes.data(), bytes.size());
  }

  int m_Pipe[2] = {-1, -1};
  std::mutex m_Mutex;
  std::condition_variable m_Done;
  bool m_Gone = false;
  std::thread m_Late;
};

}  // namespace NmTestVictims
