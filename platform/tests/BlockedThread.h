// Tests that must go on only once another thread of this process waits (in a join, on a mutex or
// a condition variable), or has ended: the thread's id, taken on that thread, a poll of its state
// until it sleeps in a futex wait, and a poll of the number of threads.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace NmTestVictims {

inline pid_t ThisThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// True once thread tid of this process sleeps in a futex wait; false after `seconds`. Where the
// kernel hides the wait channel, a sleeping state alone counts.
inline bool WaitUntilBlocked(pid_t tid, double seconds = 20.0) {
  const std::string dir = "/proc/self/task/" + std::to_string(tid);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    std::string stat, wchan;
    {
      std::ifstream in(dir + "/stat");
      std::getline(in, stat);
    }
    {
      std::ifstream in(dir + "/wchan");
      std::getline(in, wchan);
    }
    // The state follows the name in parentheses, which may itself hold any character.
    const size_t close = stat.rfind(')');
    const char state = close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
    const bool hidden = wchan.empty() || wchan == "0";
    if (state == 'S' && (hidden || wchan.find("futex") != std::string::npos)) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Threads of this process now.
inline int ThreadCount() {
  std::error_code e;
  int n = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", e), end; !e && it != end; it.increment(e)) ++n;
  return n;
}

// True once this process has at most `count` threads (a joined one may take a moment to leave the
// task list); false after `seconds`.
inline bool WaitThreadCountAtMost(int count, double seconds = 20.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (ThreadCount() > count) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace NmTestVictims
