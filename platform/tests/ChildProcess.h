// Tests that run a step in a forked child. The fork is made only once this process has no other
// thread: one alive at the fork (a worker that was joined but has not yet left, running its
// thread-local destructors) may hold a lock of the allocator or of a library, which the child,
// with no thread to let it go, then waits for without end. A test that cannot end its other
// threads (QtTest's watchdog lives as long as the run) starts this program again instead, which
// takes no lock between the fork and the new program. Every wait for a child has a bound, after
// which the child is killed and the caller is told what it waited for.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/BlockedThread.h"

namespace NmTestChild {

// The names of this process's threads, for a message.
inline std::string ThreadNames() {
  std::string out;
  std::error_code e;
  for (std::filesystem::directory_iterator it("/proc/self/task", e), end; !e && it != end; it.increment(e)) {
    std::string name;
    std::ifstream in(it->path() / "comm");
    std::getline(in, name);
    out += (out.empty() ? "" : ", ") + name;
  }
  return out;
}

// Threads of this process that take no lock from their start-up on (a loop of system calls, as a
// test's FIFO guard runs): a fork beside them is safe. Such a thread counts itself in here once its
// start-up is over, and out before it is joined.
inline std::atomic<int>& ForkSafeThreads() {
  static std::atomic<int> s_Count{0};
  return s_Count;
}

// Threads of the test framework itself, by id: QtTest's watchdog, which from before the first test
// function to after the last waits on its condition but at each function's start and end, so that
// a fork in a function's body is safe beside it. A QtTest program that forks takes it in at its
// initTestCase, while no thread of its own is alive.
inline std::set<std::string>& FrameworkThreads() {
  static std::set<std::string> s_Ids;
  return s_Ids;
}

inline void TakeFrameworkThreads() {
  const std::string self = std::to_string(::getpid());
  std::error_code e;
  for (std::filesystem::directory_iterator it("/proc/self/task", e), end; !e && it != end; it.increment(e)) {
    std::string name;
    std::ifstream in(it->path() / "comm");
    std::getline(in, name);
    const std::string id = it->path().filename().string();
    if (id != self && name == "QThread") FrameworkThreads().insert(id);
  }
}

// Threads of this process now, less the framework's.
inline int OwnThreadCount() {
  int n = 0;
  std::error_code e;
  for (std::filesystem::directory_iterator it("/proc/self/task", e), end; !e && it != end; it.increment(e))
    if (!FrameworkThreads().count(it->path().filename().string())) ++n;
  return n;
}

// fork() once this process has one thread besides those of ForkSafeThreads and the framework's,
// with the output buffers flushed: the child's pid, 0 in the child, or -1 (and why) when another
// thread was still alive after `seconds` or the fork failed.
inline pid_t ForkAlone(std::string* why = nullptr, double seconds = 30.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (OwnThreadCount() > 1 + ForkSafeThreads().load()) {
    if (std::chrono::steady_clock::now() > until) {
      if (why) *why = "threads still alive after " + std::to_string(int(seconds)) + " s: " + ThreadNames();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0 && why) *why = "fork failed: errno " + std::to_string(errno);
  return pid;
}

// fork() for a child that makes only system calls (open, flock, raise, _exit, exec) and ends: it
// takes no lock another thread may have held at the fork, so other threads may stay alive.
inline pid_t ForkForSystemCalls(std::string* why = nullptr) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0 && why) *why = "fork failed: errno " + std::to_string(errno);
  return pid;
}

// Starts this program again, with the arguments after its name and this environment, beside any
// thread: the child's pid, or -1 (and why).
inline pid_t SpawnSelf(const std::vector<std::string>& args, std::string* why = nullptr) {
  static const char kSelf[] = "/proc/self/exe";
  std::vector<char*> argv{const_cast<char*>(kSelf)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::fflush(nullptr);
  pid_t pid = -1;
  const int e = ::posix_spawn(&pid, kSelf, nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (e != 0) {
    if (why) *why = "spawn failed: errno " + std::to_string(e);
    return -1;
  }
  return pid;
}

// Waits at most `seconds` for the child pid: true with its status. False when it had not ended
// by then (it is killed and reaped) or the wait failed; why then tells what was waited for.
inline bool WaitChild(pid_t pid, int* status, double seconds, const std::string& what, std::string* why = nullptr) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {
      if (why) *why = "the wait for " + what + " failed: errno " + std::to_string(errno);
      return false;
    }
    if (r == 0 && std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
      }
      if (why) *why = what + " had not ended after " + std::to_string(int(seconds)) + " s and was killed";
      return false;
    }
    if (r == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Waits at most `seconds` for the child pid to stop itself (SIGSTOP): true once it has. False
// when it ended instead, had not stopped by then (it is then killed and reaped) or the wait
// failed; why then tells what was waited for.
inline bool WaitStopped(pid_t pid, double seconds, const std::string& what, std::string* why = nullptr) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == pid && WIFSTOPPED(status)) return true;
    if (r == pid) {
      if (why) *why = what + " ended before it stopped";
      return false;
    }
    if (r < 0 && errno != EINTR) {
      if (why) *why = "the wait for " + what + " failed: errno " + std::to_string(errno);
      return false;
    }
    if (r == 0 && std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (why) *why = what + " had not stopped after " + std::to_string(int(seconds)) + " s and was killed";
      return false;
    }
    if (r == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The exit code of a child waited for as WaitChild does; -1 with why for one that did not exit by
// itself (a signal, or the bound).
inline int ExitCodeOf(pid_t pid, double seconds, const std::string& what, std::string* why = nullptr) {
  int status = 0;
  if (!WaitChild(pid, &status, seconds, what, why)) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (why) *why = what + " ended by signal " + std::to_string(WTERMSIG(status));
  return -1;
}

}  // namespace NmTestChild
