// Bare thread wrapper: the owner of the work keeps its own EnWorkStts word and stop protocol.
// Suspend and stop are cooperative: the worker calls ThreadCheckPoint() at its own check points.
#pragma once

#include <mutex>
#include <thread>

#include "base/CThreadCtl.h"

namespace NmUtils {
namespace NmThread {

enum EnWorkStts {
  kWorkStts_Idle = 0,
  kWorkStts_Running = 1,
  kWorkStts_StopReq = 2,
  kWorkStts_Ended = 3,
};

typedef void (*ThreadFunc)(void* arg);

class CThread {
 public:
  virtual ~CThread() {}
  // Creates the thread, which runs func(arg) at once; true when it was created.
  virtual bool Start(ThreadFunc func, void* arg) = 0;
  // Requests a stop at the worker's next check point, waits for the thread and forgets it.
  virtual void Terminate() = 0;
  // Previous suspend count; -1 when there is no thread.
  virtual int Suspend() = 0;
  virtual int Resume() = 0;
  // Waits without a time limit until the thread has ended; 0, or -1 when there is no thread
  // (or when called from the thread itself).
  virtual int Wait() = 0;
  virtual int GetPriority() = 0;
  // Returns the previous priority index.
  virtual int SetPriority(int index) = 0;
};

class win32Thread : public CThread, private CThreadCtl {
 public:
  win32Thread() = default;
  ~win32Thread() override;

  bool Start(ThreadFunc func, void* arg) override;
  void Terminate() override;
  int Suspend() override;
  int Resume() override;
  int Wait() override;
  int GetPriority() override;
  int SetPriority(int index) override;

 private:
  static void Run(win32Thread* self);
  bool WaitAtCheckPoint() override;
  void Join();

  std::thread m_thread;
  std::mutex m_joinMutex;  // one joiner at a time
  ThreadFunc m_func = nullptr;
  void* m_arg = nullptr;
  bool m_hasThread = false;  // under m_joinMutex
  int m_suspendCount = 0;    // under m_mutex
  bool m_stopReq = false;    // under m_mutex
  bool m_running = false;    // under m_mutex
};

// A new thread object that the caller owns and deletes.
CThread* NewThread();

}  // namespace NmThread
}  // namespace NmUtils
