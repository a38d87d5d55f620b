// A fork in a test beside the process's kept worker, which is never ended: made once the worker
// sleeps with nothing queued (held so while the fork is made) and no other thread is alive, or,
// with no worker, as NmTestChild::ForkAlone.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "base/CKeptWorker.h"
#include "platform/tests/ChildProcess.h"

namespace NmTestChild {

inline pid_t ForkBesideKeptWorker(std::string* why = nullptr, double seconds = 30.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    pid_t pid = -1;
    std::string look;
    const bool asleep = NmUtils::NmThread::CKeptWorker::Shared().WhileAsleep([&] {
      ++ForkSafeThreads();
      pid = ForkAlone(&look, 0.0);
      if (pid != 0) --ForkSafeThreads();
    });
    if (!asleep) pid = ForkAlone(&look, 0.0);
    if (pid >= 0) return pid;
    if (std::chrono::steady_clock::now() > until) {
      if (why) *why = look + (asleep ? "" : " (the kept worker not asleep)");
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace NmTestChild
