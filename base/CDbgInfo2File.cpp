#include "base/CDbgInfo2File.h"

#include <chrono>
#include <cstring>
#include <new>

#include "base/CFileWin7.h"
#include "base/CThread.h"

namespace NmDbg {

using NmUtils::NmThread::kWorkStts_Ended;
using NmUtils::NmThread::kWorkStts_Idle;
using NmUtils::NmThread::kWorkStts_Running;
using NmUtils::NmThread::kWorkStts_StopReq;

namespace {
// A burst of this many queued records wakes an idle writer before its 10 ms are up.
const size_t kWakeBatch = 256;
const std::chrono::milliseconds kIdleWait(10);
const size_t kPrefetchAhead = 6;
// Records travel between the logging threads and the writer; fetching the lines of the next
// one while the current one is handled hides most of that.
inline void PrefetchRecord(const SDbgLogRec* rec, bool forWrite) {
  const char* p = reinterpret_cast<const char*>(rec);
  if (forWrite) {
    __builtin_prefetch(p, 1);
    __builtin_prefetch(rec->text, 1);
  } else {
    __builtin_prefetch(p, 0);
    __builtin_prefetch(rec->text, 0);
  }
}

}  // namespace

size_t FormatDbgLine(const SDbgLogRec& rec, char* line, size_t size) {
  if (!line || size == 0) return 0;
  size_t used = 0;
  const size_t room = size - 1;
  auto append = [&](const char* s, size_t n) {
    if (n > room - used) n = room - used;
    std::memcpy(line + used, s, n);
    used += n;
  };
  if (rec.level >= 4) append("Err: ", 5);
  for (int i = 0; i < rec.indent && used < room; ++i) line[used++] = '\t';
  append(rec.prefix, strnlen(rec.prefix, sizeof(rec.prefix)));
  append(rec.text, strnlen(rec.text, sizeof(rec.text)));
  line[used] = '\0';
  return used;
}

// ---- CDbgSpinMutex

void CDbgSpinMutex::lock() {
  for (int i = 0; i < 200; ++i) {
    if (m_mutex.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  m_mutex.lock();
}

// ---- CDbgLogInfoLockList

CDbgLogInfoLockList::CDbgLogInfoLockList(EnOrder order, bool accepting)
    : m_order(order), m_accepting(accepting) {}

CDbgLogInfoLockList::~CDbgLogInfoLockList() {
  for (size_t i = m_head; i < m_items.size(); ++i) delete m_items[i];
}

int CDbgLogInfoLockList::Push(SDbgLogRec* rec) {
  if (!rec) return -1;
  std::lock_guard<CDbgSpinMutex> lock(m_mutex);
  if (!m_accepting) return -1;
  try {
    m_items.push_back(rec);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  m_count.store(m_items.size() - m_head);
  return 0;
}

int CDbgLogInfoLockList::Pop(SDbgLogRec** rec) {
  std::lock_guard<CDbgSpinMutex> lock(m_mutex);
  if (m_head == m_items.size()) {
    *rec = nullptr;
    return -1;
  }
  if (m_order == kLifo) {
    *rec = m_items.back();
    m_items.pop_back();
    if (!m_items.empty()) PrefetchRecord(m_items.back(), true);  // the next caller's record
  } else {
    *rec = m_items[m_head++];
  }
  if (m_head == m_items.size()) {
    m_items.clear();  // keeps its capacity
    m_head = 0;
  } else if (m_head >= 64 && m_head * 2 >= m_items.size()) {
    m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
    m_head = 0;
  }
  m_count.store(m_items.size() - m_head);
  return 0;
}

void CDbgLogInfoLockList::PopAll(std::vector<SDbgLogRec*>& out) {
  std::lock_guard<CDbgSpinMutex> lock(m_mutex);
  if (out.empty() && m_head == 0) {
    out.swap(m_items);  // the two buffers change places and keep their capacity
  } else {
    out.insert(out.end(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head), m_items.end());
  }
  m_items.clear();
  m_head = 0;
  m_count.store(0);
}

void CDbgLogInfoLockList::PushAll(std::vector<SDbgLogRec*>& recs) {
  {
    std::lock_guard<CDbgSpinMutex> lock(m_mutex);
    try {
      m_items.insert(m_items.end(), recs.begin(), recs.end());
    } catch (const std::bad_alloc&) {
      for (SDbgLogRec* rec : recs) delete rec;  // the pool cannot hold them
    }
    m_count.store(m_items.size() - m_head);
  }
  recs.clear();
}

void CDbgLogInfoLockList::SetAccepting(bool accepting) {
  std::lock_guard<CDbgSpinMutex> lock(m_mutex);
  m_accepting = accepting;
}

// ---- CDbgInfo2File

CDbgInfo2File::CDbgInfo2File() {
  std::vector<SDbgLogRec*> pool;
  pool.reserve(kDbgInitialPool);
  try {
    for (int i = 0; i < kDbgInitialPool; ++i) pool.push_back(new SDbgLogRec());
  } catch (...) {
    for (SDbgLogRec* rec : pool) delete rec;
    throw;
  }
  m_free.PushAll(pool);
}

CDbgInfo2File::~CDbgInfo2File() {
  Stop();
  m_file.reset();
  m_thread.reset();
}

int CDbgInfo2File::GetFreeRecord(SDbgLogRec** rec) {
  if (m_free.Pop(rec) == 0) return 0;
  *rec = new (std::nothrow) SDbgLogRec();
  return *rec ? 0 : -1;
}

int CDbgInfo2File::QueueRecord(SDbgLogRec* rec) {
  if (!rec) return 0;
  if (m_pending.Push(rec) != 0) {
    if (m_free.Push(rec) != 0) delete rec;  // no writer will write it
    return 0;
  }
  // The count and the idle flag are sequentially consistent, so either this side sees the
  // writer idle or the writer sees the batch before it waits.
  if (m_writerIdle.load() && m_pending.Count() >= kWakeBatch) {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_wake.notify_one();
  }
  return 0;
}

int CDbgInfo2File::Start(const char* logFile) {
  if (GetState() != kWorkStts_Idle) Stop();  // a second start reopens
  m_thread.reset();
  try {
    m_file.reset(new CFileWin7());
    m_thread.reset(NmUtils::NmThread::NewThread());
    m_file->Open(logFile);
  } catch (const std::bad_alloc&) {
    m_file.reset();
    m_thread.reset();
    return 0;  // no writer: records go back to the pool
  }
  {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_state.store(kWorkStts_Running, std::memory_order_release);
  }
  if (m_file->IsOpen()) m_pending.SetAccepting(true);
  if (!m_thread->Start(&CDbgInfo2File::WriterBody, this)) {
    m_pending.SetAccepting(false);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_state.store(kWorkStts_Ended, std::memory_order_release);
  }
  return 0;
}

void CDbgInfo2File::Stop() {
  m_pending.SetAccepting(false);  // later records go back to the pool
  {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (GetState() == kWorkStts_Running) m_state.store(kWorkStts_StopReq, std::memory_order_release);
    m_wake.notify_all();
  }
  if (m_thread) {
    m_thread->Wait();       // the writer empties the queue before it ends
    m_thread->Terminate();  // the thread has ended: this only forgets it
  }
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_state.store(kWorkStts_Idle, std::memory_order_release);
}

void CDbgInfo2File::WriterBody(void* self) { static_cast<CDbgInfo2File*>(self)->RunWriter(); }

void CDbgInfo2File::RunWriter() {
  std::unique_ptr<char[]> line(new char[kDbgLineSize]);
  std::vector<SDbgLogRec*> batch;
  IFile* file = m_file.get();
  // Writes what is queued; the number of records written.
  auto writeQueued = [&]() {
    m_pending.PopAll(batch);
    const size_t count = batch.size();
    for (size_t i = 0; i < count && i < kPrefetchAhead; ++i) PrefetchRecord(batch[i], false);
    for (size_t i = 0; i < count; ++i) {
      if (i + kPrefetchAhead < count) PrefetchRecord(batch[i + kPrefetchAhead], false);
      const SDbgLogRec* rec = batch[i];
      const size_t length = FormatDbgLine(*rec, line.get(), kDbgLineSize);
      file->Write(line.get(), length);
      file->Flush();
    }
    if (count) m_free.PushAll(batch);
    return count;
  };
  while (file && file->IsOpen()) {
    // A full batch: go on at once. Fewer: wait for a batch, a stop, or 10 ms.
    if (writeQueued() >= kWakeBatch) continue;
    std::unique_lock<std::mutex> lock(m_stateMutex);
    if (GetState() == kWorkStts_StopReq) {
      lock.unlock();
      // The queue takes no more records now: write what came in before the stop.
      while (writeQueued() > 0) {
      }
      break;
    }
    m_writerIdle.store(true);
    const bool woken = m_wake.wait_for(lock, kIdleWait, [this] {
      return GetState() == kWorkStts_StopReq || m_pending.Count() >= kWakeBatch;
    });
    m_writerIdle.store(false);
    lock.unlock();
    if (!woken) file->Commit();  // quiet for 10 ms: hand the lines to the system
  }
  if (file) file->Commit();
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_state.store(kWorkStts_Ended, std::memory_order_release);
}

}  // namespace NmDbg
