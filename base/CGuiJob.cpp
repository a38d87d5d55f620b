/*
 * Runs blocking work on threads and brings each answer back to the owner's thread by a queued
 * call. Start and Await both go through uStart, which gives the job a ticket; the answer is
 * delivered only while that ticket is the newest and unanswered. The thread keeps the shared state
 * alive by its own pointer, so it can finish after the job object is gone. The thread list and the
 * waiting loops are not under the mutex, so calls that touch them belong on the owner's thread.
 */
#include "base/CGuiJob.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <QEventLoop>
#include <QPointer>

namespace NmUtils {
namespace NmThread {

namespace {

// How long a job's owner that goes away waits for it.
const int kOwnerGoneWaitMs = 200;

std::mutex g_HookMutex;
std::function<void(const std::string&)> g_StepHook;

void RunStepHook(const std::string& name) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_HookMutex);
    hook = g_StepHook;
  }
  if (hook) hook(name);
}

std::mutex g_LateMutex;
// Never destroyed: a thread still joinable at exit would end the process.
std::vector<std::thread>* g_pLate = new std::vector<std::thread>;

}  // namespace

// An answer is awaited exactly while answered differs from ticket: after a first start they are 0
// and 1, after its delivery or a drop 1 and 1.
struct CGuiJob::SShared {
  std::mutex mutex;
  std::condition_variable ended;
  QObject* owner = nullptr;  // null once the job object is gone
  uint64_t ticket = 0;       // of the job whose answer is awaited
  uint64_t answered = 0;     // ticket of the last answer delivered or dropped
  int running = 0;           // job threads not ended
  std::vector<std::function<void()>> after;
  std::vector<QEventLoop*> waiting;  // loops of Await, owner's thread only
};

CGuiJob::CGuiJob(QObject* owner, std::string name) : m_pShared(std::make_shared<SShared>()), m_Name(std::move(name)) {
  m_pShared->owner = owner;
}

CGuiJob::~CGuiJob() {
  for (QEventLoop* loop : m_pShared->waiting) loop->quit();
  bool ended = false;
  {
    std::unique_lock<std::mutex> lock(m_pShared->mutex);
    m_pShared->owner = nullptr;
    m_pShared->answered = ++m_pShared->ticket;
    // The wait releases the mutex, which the threads need in order to end. After a timeout they go
    // to the late list, since a joinable std::thread must not be destroyed.
    ended = m_pShared->ended.wait_for(lock, std::chrono::milliseconds(kOwnerGoneWaitMs),
                                      [this] { return m_pShared->running == 0; });
  }
  if (ended) {
    for (std::thread& t : m_Threads) t.join();
    return;
  }
  std::lock_guard<std::mutex> lock(g_LateMutex);
  for (std::thread& t : m_Threads) g_pLate->push_back(std::move(t));
}

bool CGuiJob::Running() const {
  std::lock_guard<std::mutex> lock(m_pShared->mutex);
  return m_pShared->answered != m_pShared->ticket;
}

void CGuiJob::Drop() {
  {
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    m_pShared->answered = m_pShared->ticket;
  }
  for (QEventLoop* loop : m_pShared->waiting) loop->quit();
}

void CGuiJob::AfterJobs(std::function<void()> cleanup) {
  {
    // The test and the queueing share one lock with the thread's countdown, so a clean-up cannot
    // be added after the last thread has taken the list.
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    if (m_pShared->running > 0) {
      m_pShared->after.push_back(std::move(cleanup));
      return;
    }
  }
  cleanup();
}

bool CGuiJob::WaitEnded(int ms) {
  {
    std::unique_lock<std::mutex> lock(m_pShared->mutex);
    if (!m_pShared->ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_pShared->running == 0; }))
      return false;
  }
  uJoinEnded();
  return true;
}

void CGuiJob::uJoinEnded() {
  {
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    if (m_pShared->running > 0) return;
  }
  // Every thread is past its last use of the shared state.
  for (std::thread& t : m_Threads) t.join();
  m_Threads.clear();
}

void CGuiJob::uStart(std::function<void()> work, std::function<void()> deliver) {
  uJoinEnded();
  // An Await of the answer dropped here returns.
  for (QEventLoop* loop : m_pShared->waiting) loop->quit();
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    ticket = ++m_pShared->ticket;
    ++m_pShared->running;
  }
  std::shared_ptr<SShared> shared = m_pShared;
  const std::string name = m_Name;
  m_Threads.emplace_back([shared, work, deliver, ticket, name] {
    RunStepHook(name);
    work();
    std::vector<std::function<void()>> after;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      // If a second start made the ticket 2, job 1 posts nothing here. Holding the lock keeps the
      // destructor from clearing the owner during the post.
      if (shared->owner && shared->ticket == ticket && shared->answered != ticket)
        QMetaObject::invokeMethod(
            shared->owner,
            [shared, deliver, ticket] {
              {
                std::lock_guard<std::mutex> lock(shared->mutex);
                // Asked again on the owner's thread: a drop, a new start or the destructor may
                // have come while the call was queued.
                if (!shared->owner || shared->ticket != ticket || shared->answered == ticket) return;
                // Set before deliver, with the lock let go, so that deliver may itself start the
                // next job.
                shared->answered = ticket;
              }
              deliver();
            },
            Qt::QueuedConnection);
      if (--shared->running == 0) after.swap(shared->after);
    }
    for (auto& cleanup : after) cleanup();
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ended.notify_all();
  });
}

bool CGuiJob::uAwait(std::function<void()> work, std::function<void()> deliver) {
  QEventLoop loop;
  auto state = std::make_shared<int>(0);  // 1 answered
  // A copy, because the job object may be destroyed while the loop runs; no member may be touched
  // after that.
  std::shared_ptr<SShared> shared = m_pShared;
  uStart(work, [deliver, state, &loop] {
    deliver();
    *state = 1;
    loop.quit();
  });
  if (*state == 0) {
    shared->waiting.push_back(&loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    auto& w = shared->waiting;
    w.erase(std::remove(w.begin(), w.end(), &loop), w.end());
  }
  return *state == 1;
}

void CGuiJob::JoinLateJobs() {
  std::vector<std::thread> late;
  {
    std::lock_guard<std::mutex> lock(g_LateMutex);
    // Taken out first, so that long joins do not hold up a destructor handing over its threads.
    late.swap(*g_pLate);
  }
  if (!late.empty()) RunStepHook(kJoinLateStep);
  for (std::thread& t : late) t.join();
}

void CGuiJob::SetStepHook(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(g_HookMutex);
  g_StepHook = std::move(hook);
}

}  // namespace NmThread
}  // namespace NmUtils
