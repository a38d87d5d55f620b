// Thread wrapper that keeps its state word itself and can stop, suspend and resume its thread.
// All three are cooperative: the worker polls IsStopRequested(), which is also its check point.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "base/CThread.h"

namespace NmUtils {
namespace NmThread {

enum EnThreadV2Stts {
  kThreadV2Stts_Idle = 0,
  kThreadV2Stts_Running = 1,
  kThreadV2Stts_StopReq = 2,
  kThreadV2Stts_Suspended = 3,
};

class CWin32ThreadV2 : private CThreadCtl {
 public:
  CWin32ThreadV2() = default;
  ~CWin32ThreadV2();

  // 0, or -1 when the thread cannot be created or one still runs.
  int Start(ThreadFunc func, void* arg);
  // Requests a stop, wakes a suspended worker and waits for the thread; 0.
  int Stop();
  int Terminate();
  // Waits without a time limit for the thread; 0, also when there is none.
  int Wait();
  // A running thread holds at its next check point; a suspended one goes on.
  int Suspend();
  int Resume();
  int GetPriority();
  int SetPriority(int index);

  // True when a stop is requested. Called by the worker itself it is a check point: while the
  // thread is suspended it blocks until it is resumed or stopped.
  bool IsStopRequested();

  int GetState() const { return m_state.load(std::memory_order_acquire); }

 private:
  static void Run(CWin32ThreadV2* self);
  bool WaitAtCheckPoint() override;
  void Join();

  std::thread m_thread;
  std::mutex m_joinMutex;  // one starter or joiner at a time
  ThreadFunc m_func = nullptr;
  void* m_arg = nullptr;
  std::atomic<int> m_state{kThreadV2Stts_Idle};  // changed under m_mutex
};

}  // namespace NmThread
}  // namespace NmUtils
