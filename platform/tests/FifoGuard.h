// Tests of code that must never block on a FIFO: the FIFO is made at a name, and once the time
// bound has passed the guard plays the other end again and again: it opens the writing end (and
// closes it at once), so that a reader waiting in open or read gets an end of file, and it opens
// the reading end and drains it while a writer holds the FIFO, so that a writer waiting in open
// or write goes on. A regression then fails the test (Fired() is true, the step took too long)
// instead of hanging it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/tests/ChildProcess.h"

namespace NmTestVictims {

class CFifoGuard {
 public:
  CFifoGuard(const std::string& path, double seconds) : m_path(path) {
    m_made = ::mkfifo(path.c_str(), 0644) == 0;
    if (!m_made) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    m_thread = std::thread([this, until] {
      m_running = true;
      while (!m_stop.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      while (!m_stop.load()) {
        // Succeeds only while a reader has it open or waits in open.
        const int w = OpenFifo(O_WRONLY);
        if (w >= 0) {
          m_fired = true;
          ::close(w);
        }
        // A read gives 0 only when no writer holds it (or waits in open).
        const int r = OpenFifo(O_RDONLY);
        if (r >= 0) {
          char buf[65536];
          ssize_t n = ::read(r, buf, sizeof buf);
          if (n != 0) m_fired = true;
          while (n != 0 && !m_stop.load()) {
            if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            n = ::read(r, buf, sizeof buf);
          }
          ::close(r);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    // A test may fork next: the new thread's start-up (which allocates) must be over by then, or
    // the child can inherit a lock that no thread of its own will ever let go. From then on it
    // takes no lock.
    while (!m_running.load()) std::this_thread::yield();
    ++NmTestChild::ForkSafeThreads();
  }
  ~CFifoGuard() {
    m_stop = true;
    if (m_thread.joinable()) {
      --NmTestChild::ForkSafeThreads();
      m_thread.join();
    }
  }
  CFifoGuard(const CFifoGuard&) = delete;
  CFifoGuard& operator=(const CFifoGuard&) = delete;

  bool Made() const { return m_made; }
  // Someone still held the FIFO, or waited to open it, after the time bound.
  bool Fired() const { return m_fired.load(); }

 private:
  // The FIFO at the name, never what replaced it; -1 when there is none.
  int OpenFifo(int how) const {
    const int fd = ::open(m_path.c_str(), how | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  std::string m_path;
  bool m_made = false;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_fired{false};
  std::atomic<bool> m_running{false};
  std::thread m_thread;
};

// Seconds since start.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Bytes that the reads of this process have taken so far (rchar of /proc/self/io), or -1: that a
// call read nothing much of a large file shows by this, not by how long it took.
inline long long BytesReadSoFar() {
  const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buf[512];
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return -1;
  buf[n] = 0;
  long long bytes = -1;
  return std::sscanf(buf, "rchar: %lld", &bytes) == 1 ? bytes : -1;
}

}  // namespace NmTestVictims
