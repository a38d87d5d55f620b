/*
 * Tracks a wrapped thread from start to end, so that its priority can be read and set through its
 * kernel id. The owner calls PrepareStart before creating the thread; the thread then announces
 * itself with BeginOnThread and leaves with EndOnThread. Priority calls wait for that
 * announcement, and a thread-local pointer leads ThreadCheckPoint to the right wrapper.
 */
#include "base/CThreadCtl.h"

#include "platform/PlatformThread.h"

namespace NmUtils {
namespace NmThread {

namespace {
const int kNiceOfIndex[kThreadPriorityCount] = {19, 10, 5, 0, -5, -10, -20};
thread_local CThreadCtl* t_current = nullptr;
}  // namespace

int PriorityIndexToNice(int index) {
  if (index < 0) index = 0;
  if (index >= kThreadPriorityCount) index = kThreadPriorityCount - 1;
  return kNiceOfIndex[index];
}

// Each table value lies inside its own band, so an index survives the round trip: 4 gives nice -5,
// which reads back as 4. Values between map to a neighbour, such as 7 to index 2.
int NiceToPriorityIndex(int nice) {
  if (nice >= 15) return 0;
  if (nice >= 8) return 1;
  if (nice >= 3) return 2;
  if (nice >= -2) return 3;
  if (nice >= -7) return 4;
  if (nice >= -14) return 5;
  return 6;
}

bool ThreadCheckPoint() {
  CThreadCtl* ctl = t_current;
  return ctl ? ctl->WaitAtCheckPoint() : false;
}

CThreadCtl::~CThreadCtl() = default;

CThreadCtl* CThreadCtl::Current() { return t_current; }

void CThreadCtl::PrepareStart() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_started = true;
  m_begun = false;
  m_ended = false;
  m_tid = 0;
}

// Marks the run as ended so that callers blocked in WaitBegun return rather than wait for a thread
// that will never begin.
void CThreadCtl::AbandonStart() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ended = true;
  m_cond.notify_all();
}

void CThreadCtl::BeginOnThread() {
  t_current = this;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the new thread can ask for its own id, which is why priority calls must wait for it.
  m_tid = NmPlatform::CurrentThreadId();
  m_begun = true;
  m_cond.notify_all();
}

void CThreadCtl::EndOnThread() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ended = true;
  m_tid = 0;
  t_current = nullptr;
  m_cond.notify_all();
}

// Expects m_mutex to be held through lock; the wait releases it so that BeginOnThread can proceed.
// False means there is no live thread to ask.
bool CThreadCtl::WaitBegun(std::unique_lock<std::mutex>& lock) {
  if (!m_started) return false;
  m_cond.wait(lock, [this] { return m_begun || m_ended; });
  return !m_ended;
}

int CThreadCtl::GetPriorityIndex() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_started) return -1;
  if (!WaitBegun(lock)) return m_priority;
  int nice = 0;
  // m_mutex is still held here, so EndOnThread cannot finish and m_tid still names a live thread.
  if (NmPlatform::GetThreadNice(m_tid, &nice) != 0) return m_priority;
  return NiceToPriorityIndex(nice);
}

int CThreadCtl::SetPriorityIndex(int index) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_started) return -1;
  int previous = m_priority;
  if (!WaitBegun(lock)) {
    if (index >= 0 && index < kThreadPriorityCount) m_priority = index;
    return previous;
  }
  int nice = 0;
  if (NmPlatform::GetThreadNice(m_tid, &nice) == 0) previous = NiceToPriorityIndex(nice);
  // An index out of range changes nothing and serves as a query.
  if (index < 0 || index >= kThreadPriorityCount) return previous;
  // On Linux the nice value of a thread id is that thread's own.
  if (NmPlatform::SetThreadNice(m_tid, PriorityIndexToNice(index)) == 0)
    m_priority = index;
  return previous;
}

}  // namespace NmThread
}  // namespace NmUtils
