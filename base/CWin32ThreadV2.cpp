/*
 * Runs a function on a thread under one state word: Start moves it from Idle to Running, Suspend
 * and Resume switch between Running and Suspended, Stop sets StopReq, and Run returns it to Idle.
 * Changes are made under m_mutex, while the atomic lets IsStopRequested poll without locking. The
 * worker must keep polling for a stop or a suspension to take effect.
 */
#include "base/CWin32ThreadV2.h"

#include <system_error>

namespace NmUtils {
namespace NmThread {

CWin32ThreadV2::~CWin32ThreadV2() { Stop(); }

void CWin32ThreadV2::Run(CWin32ThreadV2* self) {
  self->BeginOnThread();
  self->m_func(self->m_arg);
  {
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_state.store(kThreadV2Stts_Idle, std::memory_order_release);
    self->m_cond.notify_all();
  }
  self->EndOnThread();
}

int CWin32ThreadV2::Start(ThreadFunc func, void* arg) {
  if (!func) return -1;
  std::lock_guard<std::mutex> join(m_joinMutex);
  // Also refuses a start from the worker itself, whose state is not Idle while its function runs,
  // so the join below never meets its own thread.
  if (GetState() != kThreadV2Stts_Idle) return -1;
  // Idle is stored before EndOnThread, so this join also keeps the old run's ending from falling
  // into the new run.
  if (m_thread.joinable()) m_thread.join();  // its function has returned
  m_func = func;
  m_arg = arg;
  {
    // Running from here on, so that a stop before the thread begins is not lost.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.store(kThreadV2Stts_Running, std::memory_order_release);
  }
  PrepareStart();
  try {
    m_thread = std::thread(&CWin32ThreadV2::Run, this);
  } catch (const std::system_error&) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Back to Idle, or every later Start would be refused.
      m_state.store(kThreadV2Stts_Idle, std::memory_order_release);
    }
    AbandonStart();
    return -1;
  }
  return 0;
}

void CWin32ThreadV2::Join() {
  std::lock_guard<std::mutex> join(m_joinMutex);
  if (!m_thread.joinable()) return;
  if (m_thread.get_id() == std::this_thread::get_id())
    m_thread.detach();
  else
    m_thread.join();
}

int CWin32ThreadV2::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const int state = GetState();
    // An idle wrapper keeps its state, but the join below still collects a finished thread.
    if (state == kThreadV2Stts_Running || state == kThreadV2Stts_Suspended) {
      m_state.store(kThreadV2Stts_StopReq, std::memory_order_release);
      m_cond.notify_all();
    }
  }
  if (IsCurrentThread()) return 0;  // the worker stops itself: it leaves on its own
  // m_mutex is released by now: Run needs it to store Idle, and Start takes m_joinMutex before
  // m_mutex.
  Join();
  return 0;
}

int CWin32ThreadV2::Terminate() { return Stop(); }

int CWin32ThreadV2::Wait() {
  // The worker cannot wait for its own end, so it gets 0 at once.
  if (IsCurrentThread()) return 0;
  Join();
  return 0;
}

int CWin32ThreadV2::Suspend() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Acts on Running only, so a pending stop is never overwritten. Suspensions are not counted: one
  // Resume undoes several Suspends.
  if (GetState() == kThreadV2Stts_Running)
    m_state.store(kThreadV2Stts_Suspended, std::memory_order_release);
  return 0;
}

int CWin32ThreadV2::Resume() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (GetState() == kThreadV2Stts_Suspended) {
    m_state.store(kThreadV2Stts_Running, std::memory_order_release);
    m_cond.notify_all();
  }
  return 0;
}

bool CWin32ThreadV2::WaitAtCheckPoint() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Both Resume and Stop move the state away from Suspended and notify, so either one releases the
  // worker.
  m_cond.wait(lock, [this] { return GetState() != kThreadV2Stts_Suspended; });
  return GetState() == kThreadV2Stts_StopReq;
}

bool CWin32ThreadV2::IsStopRequested() {
  const int state = GetState();
  // Only the worker blocks here; another thread asking about a suspended one gets false at once.
  if (state == kThreadV2Stts_Suspended && IsCurrentThread()) return WaitAtCheckPoint();
  return state == kThreadV2Stts_StopReq;
}

int CWin32ThreadV2::GetPriority() { return GetPriorityIndex(); }

int CWin32ThreadV2::SetPriority(int index) { return SetPriorityIndex(index); }

}  // namespace NmThread
}  // namespace NmUtils
