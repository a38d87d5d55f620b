// Control block shared by the thread wrappers: the id of the running thread for its priority,
// and the check point at which a cooperative suspend or stop takes effect.
#pragma once

#include <condition_variable>
#include <mutex>

namespace NmUtils {
namespace NmThread {

// Priority table: index 0 idle .. 3 normal .. 6 time critical, carried by the thread's nice value.
enum { kThreadPriorityCount = 7, kThreadPriorityNormal = 3 };
int PriorityIndexToNice(int index);
int NiceToPriorityIndex(int nice);

// Called by a worker at its own check points: blocks while its wrapper has it suspended and
// returns true when a stop was requested. On a thread no wrapper started it returns false at once.
bool ThreadCheckPoint();

class CThreadCtl {
 public:
  CThreadCtl() = default;
  CThreadCtl(const CThreadCtl&) = delete;
  CThreadCtl& operator=(const CThreadCtl&) = delete;
  virtual ~CThreadCtl();

  // The wrapped thread's priority as a table index; -1 when no thread was ever started.
  int GetPriorityIndex();
  // Gives the thread the priority of the index; returns the previous index.
  int SetPriorityIndex(int index);

  // Blocks the calling worker while it is suspended; true when a stop is requested.
  virtual bool WaitAtCheckPoint() = 0;

  static CThreadCtl* Current();
  bool IsCurrentThread() const { return Current() == this; }

 protected:
  // The owner, before it creates the thread.
  void PrepareStart();
  // The owner, when the thread could not be created.
  void AbandonStart();
  // The new thread, first and last.
  void BeginOnThread();
  void EndOnThread();

  std::mutex m_mutex;
  std::condition_variable m_cond;

 private:
  bool WaitBegun(std::unique_lock<std::mutex>& lock);

  int m_tid = 0;  // the kernel's id of the running thread
  bool m_started = false;
  bool m_begun = false;
  bool m_ended = false;
  int m_priority = kThreadPriorityNormal;  // last known, answered once the thread has ended
};

}  // namespace NmThread
}  // namespace NmUtils
