/*
 * Runs a function on its own thread, with counted suspension and a stop request that take effect
 * at the worker's check point. Start publishes the run's state before creating the thread, and Run
 * clears it when the function returns. m_mutex guards that state; m_joinMutex guards m_thread and
 * is taken first where both are held.
 */
#include "base/CThread.h"

#include <system_error>

namespace NmUtils {
namespace NmThread {

CThread* NewThread() { return new win32Thread(); }

// Terminate joins or detaches, because destroying a joinable std::thread ends the program.
win32Thread::~win32Thread() { Terminate(); }

void win32Thread::Run(win32Thread* self) {
  self->BeginOnThread();
  self->m_func(self->m_arg);
  {
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_running = false;
    self->m_suspendCount = 0;
  }
  self->EndOnThread();
}

bool win32Thread::Start(ThreadFunc func, void* arg) {
  if (!func) return false;
  std::lock_guard<std::mutex> join(m_joinMutex);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running) return false;
  }
  // Also waits for the old run's EndOnThread, which could otherwise mark the new run as ended
  // after PrepareStart.
  if (m_thread.joinable()) m_thread.join();  // the previous run has ended
  m_func = func;
  m_arg = arg;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_suspendCount = 0;
    m_stopReq = false;
    m_running = true;
  }
  PrepareStart();
  try {
    m_thread = std::thread(&win32Thread::Run, this);
  } catch (const std::system_error&) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_running = false;
    }
    AbandonStart();
    m_hasThread = false;
    return false;
  }
  m_hasThread = true;
  return true;
}

bool win32Thread::WaitAtCheckPoint() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A stop request overrides any suspend count, so a suspended worker can still leave.
  m_cond.wait(lock, [this] { return m_suspendCount == 0 || m_stopReq; });
  return m_stopReq;
}

void win32Thread::Join() {
  std::lock_guard<std::mutex> join(m_joinMutex);
  if (!m_thread.joinable()) return;
  // A thread cannot join itself, so it is detached instead.
  if (m_thread.get_id() == std::this_thread::get_id())
    m_thread.detach();
  else
    m_thread.join();
}

void win32Thread::Terminate() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running) {
      m_stopReq = true;
      m_suspendCount = 0;
      m_cond.notify_all();
    }
  }
  // Called without m_mutex, which the worker needs in order to finish.
  Join();
  std::lock_guard<std::mutex> join(m_joinMutex);
  m_hasThread = false;
}

int win32Thread::Suspend() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_running) return -1;
  return m_suspendCount++;
}

int win32Thread::Resume() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_running) return -1;
  const int previous = m_suspendCount;
  // From a count of 2, a resume returns 2 and the worker stays held; the next returns 1 and wakes
  // it.
  if (m_suspendCount > 0 && --m_suspendCount == 0) m_cond.notify_all();
  return previous;
}

int win32Thread::Wait() {
  {
    std::lock_guard<std::mutex> join(m_joinMutex);
    // Stays true after the function returns, so waiting for a finished thread gives 0 until
    // Terminate.
    if (!m_hasThread) return -1;
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) return -1;
  }
  // Join locks m_joinMutex itself, so the block above must have released it.
  Join();
  return 0;
}

int win32Thread::GetPriority() { return GetPriorityIndex(); }

int win32Thread::SetPriority(int index) { return SetPriorityIndex(index); }

}  // namespace NmThread
}  // namespace NmUtils
