#include "base/CKeptWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/PlatformThread.h"

namespace NmUtils {
namespace NmThread {

// Never freed: the thread waits on it to the process's end.
struct CKeptWorker::SState {
  explicit SState(int p) : pid(p) {}

  const int pid;  // of the process whose thread serves it
  std::mutex mutex;
  std::condition_variable posted;
  std::condition_variable ended;
  std::deque<std::function<void()>> jobs;
  uint64_t next = 0;  // tickets given
  uint64_t done = 0;  // tickets whose job has ended
  std::thread::id worker;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    worker = std::this_thread::get_id();
    for (;;) {
      posted.wait(lock, [this] { return !jobs.empty(); });
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      try {
        job();
      } catch (...) {
      }
      job = nullptr;
      lock.lock();
      ++done;
      ended.notify_all();
    }
  }
};

CKeptWorker& CKeptWorker::Shared() {
  static CKeptWorker* const worker = new CKeptWorker;
  return *worker;
}

CKeptWorker::SState* CKeptWorker::uState() {
  // After a fork the parent's thread is not in the child, and the parent's lock may have been
  // held at the fork: the child starts a state of its own and leaves the copy alone.
  const int pid = NmPlatform::CurrentProcessId();
  SState* seen = m_pState.load(std::memory_order_acquire);
  while (!seen || seen->pid != pid) {
    auto* fresh = new SState(pid);
    if (m_pState.compare_exchange_strong(seen, fresh, std::memory_order_acq_rel)) {
      std::thread([fresh] { fresh->Run(); }).detach();
      return fresh;
    }
    delete fresh;
  }
  return seen;
}

uint64_t CKeptWorker::Post(std::function<void()> job) {
  SState* s = uState();
  std::unique_lock<std::mutex> lock(s->mutex);
  if (std::this_thread::get_id() == s->worker) {
    lock.unlock();
    try {
      job();
    } catch (...) {
    }
    return 0;
  }
  s->jobs.push_back(std::move(job));
  s->posted.notify_one();
  return ++s->next;
}

void CKeptWorker::Wait(uint64_t ticket) {
  SState* s = uState();
  std::unique_lock<std::mutex> lock(s->mutex);
  if (std::this_thread::get_id() == s->worker) return;
  s->ended.wait(lock, [s, ticket] { return s->done >= ticket; });
}

bool CKeptWorker::WhileAsleep(const std::function<void()>& f) {
  SState* s = m_pState.load(std::memory_order_acquire);
  if (!s || s->pid != NmPlatform::CurrentProcessId()) return false;
  std::unique_lock<std::mutex> lock(s->mutex);
  // Run has taken the lock once and every ticket has ended: the worker waits for a job.
  if (s->worker == std::thread::id() || !s->jobs.empty() || s->done != s->next) return false;
  f();
  return true;
}

}  // namespace NmThread
}  // namespace NmUtils
