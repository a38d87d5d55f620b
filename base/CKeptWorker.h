// One thread kept for the process's short background jobs: a job handed to it starts at once,
// without a thread made for it (its stack, its first scheduling) at every use.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace NmUtils {
namespace NmThread {

class CKeptWorker {
 public:
  // The process's worker, made at its first use and never ended. A child made by fork gets a
  // worker of its own at its first use.
  static CKeptWorker& Shared();

  // Queues the job (jobs run one at a time, in the order they came) and returns its ticket for
  // Wait. A job posted from the worker itself runs at once, inside the call. An exception that
  // leaves a job is dropped.
  uint64_t Post(std::function<void()> job);
  // Blocks until the job of the ticket has ended.
  void Wait(uint64_t ticket);
  // Runs f while this process's worker sleeps with nothing queued, its lock held so that it stays
  // asleep (a fork made in f copies no lock the worker holds); false, f not run, while it is at a
  // job, not yet started, or not made.
  bool WhileAsleep(const std::function<void()>& f);

 private:
  struct SState;
  CKeptWorker() = default;
  SState* uState();

  std::atomic<SState*> m_pState{nullptr};
};

}  // namespace NmThread
}  // namespace NmUtils
