// Calls of the file layer held by the fault seam's "hold" rules, as a slow medium holds them,
// until the test lets them go: the rules go to TELLIMOR_FS_FAULT, and TELLIMOR_FS_HOLD_FD names
// the read end of a pipe from which each held call takes a byte. Letting go unsets the rules
// first, so that no call after it is held, then writes a byte for each call that may be held.
// With lateMs the calls are let go after that long at the latest, so that a test whose thread
// is itself held fails instead of hanging. With kOffTheMainThread the seam names the thread of
// each held call, and lets a call of the main thread (the GUI thread) through at once: a test
// then checks by OnTheMainThread() that the thread that must never wait made none of them.
// The destructor lets go and puts the environment back.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace NmTestVictims {

enum EnHeldThreads { kAnyThread, kOffTheMainThread };

class CHeldCalls {
 public:
  explicit CHeldCalls(const std::string& rules, int lateMs = -1, EnHeldThreads threads = kAnyThread) {
    if (threads == kOffTheMainThread) {
      const char* tmp = ::getenv("TMPDIR");
      std::string log = std::string(tmp && *tmp ? tmp : "/tmp") + "/tellimor-held-XXXXXX";
      const int fd = ::mkstemp(&log[0]);
      if (fd < 0) return;
      ::close(fd);
      m_Log = log;
      ::setenv("TELLIMOR_FS_HOLD_LOG", m_Log.c_str(), 1);
    }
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
    if (!m_Log.empty()) {
      ::unsetenv("TELLIMOR_FS_HOLD_LOG");
      ::unlink(m_Log.c_str());
    }
  }
  CHeldCalls(const CHeldCalls&) = delete;
  CHeldCalls& operator=(const CHeldCalls&) = delete;

  bool Ok() const { return m_Pipe[1] >= 0; }

  // With kOffTheMainThread: the held calls so far, one line each ("main KIND PATH" or
  // "other KIND PATH"), those of the main thread, and those of other threads.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    if (m_Log.empty()) return out;
    const int fd = ::open(m_Log.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    ::close(fd);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) out.push_back(line);
    return out;
  }
  std::vector<std::string> OnTheMainThread() const { return Of("main "); }
  std::vector<std::string> OffTheMainThread() const { return Of("other "); }
  // The main thread's calls in one line, for a failure's text.
  std::string MainThreadCalls() const {
    std::string all;
    for (const std::string& c : OnTheMainThread()) all += (all.empty() ? "" : "; ") + c;
    return all;
  }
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

  std::vector<std::string> Of(const std::string& head) const {
    std::vector<std::string> out;
    for (const std::string& c : Calls())
      if (c.compare(0, head.size(), head) == 0) out.push_back(c);
    return out;
  }

  std::string m_Log;
  int m_Pipe[2] = {-1, -1};
  std::mutex m_Mutex;
  std::condition_variable m_Done;
  bool m_Gone = false;
  std::thread m_Late;
};

}  // namespace NmTestVictims
