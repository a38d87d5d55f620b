#include "base/CDbgInfo2File.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/CFileWin7.h"
#include "base/CThread.h"

namespace NmDbg {

using NmUtils::NmThread::kWorkStts_Ended;
using NmUtils::NmThread::kWorkStts_Idle;
using NmUtils::NmThread::kWorkStts_Running;
using NmUtils::NmThread::kWorkStts_StopReq;

namespace {
const size_t kWakeBytesMax = 64 * 1024;
// Quiet this long after lines were written: they are handed to the system.
const std::chrono::milliseconds kIdleWait(10);
// A full ring rechecks at least this often, should a wake be missed.
const std::chrono::milliseconds kSpaceWait(2);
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

size_t FormatDbgStatement(char* line, int level, int indent, const char* func, const char* fmt, va_list args) {
  const size_t room = kDbgLineSize - 1;
  size_t used = 0;
  if (level >= 4) {
    std::memcpy(line, "Err: ", 5);
    used = 5;
  }
  for (int i = 0; i < indent && used < room; ++i) line[used++] = '\t';
  if (func && *func) {
    size_t n = strnlen(func, kDbgPrefixMaxLen);
    if (n > room - used) n = room - used;
    std::memcpy(line + used, func, n);
    used += n;
    // ":: " as far as the prefix and the line have room.
    for (size_t i = 0; i < 3 && n < kDbgPrefixMaxLen && used < room; ++i, ++n) line[used++] = ":: "[i];
  }
  if (fmt && used < room) {
    const size_t cap = room - used < kDbgTextMaxLenLog ? room - used : size_t(kDbgTextMaxLenLog);
    line[used] = '\0';
    std::vsnprintf(line + used, cap + 1, fmt, args);
    used += strnlen(line + used, cap);  // a zero in the text ends it
  }
  return used;
}

// ---- CDbgInfo2File

CDbgInfo2File::CDbgInfo2File(size_t ringSize)
    : m_ringSize(ringSize),
      m_wakeBytes(ringSize / 4 < kWakeBytesMax ? ringSize / 4 : kWakeBytesMax) {
  if (ringSize < 2 * kDbgLineSize || (ringSize & (ringSize - 1)) != 0)
    throw std::invalid_argument("log ring size");
  // Pages are touched as lines first reach them; the bytes past the end take the part of a line
  // that runs over it until that part is copied to the start.
  m_ring.reset(new char[ringSize + kDbgLineSize]);
}

CDbgInfo2File::~CDbgInfo2File() {
  Stop();
  m_file.reset();
  m_thread.reset();
}

size_t CDbgInfo2File::GetPendingBytes() const {
  // A head read between two equal readings of the tail is at most a ring ahead of it.
  uint64_t tail = m_tail.load(std::memory_order_acquire);
  for (;;) {
    const uint64_t head = m_head.load(std::memory_order_acquire);
    const uint64_t again = m_tail.load(std::memory_order_acquire);
    if (again == tail) return static_cast<size_t>(head - tail);
    tail = again;
  }
}

char* CDbgInfo2File::Reserve(std::unique_lock<std::mutex>& lock) {
  lock = std::unique_lock<std::mutex>(m_prodMutex);
  for (;;) {
    if (!m_open) return nullptr;
    const uint64_t head = m_head.load(std::memory_order_relaxed);
    if (m_ringSize - (head - m_tailSeen) >= kDbgLineSize) return m_ring.get() + (head & (m_ringSize - 1));
    m_tailSeen = m_tail.load(std::memory_order_acquire);
    if (m_ringSize - (head - m_tailSeen) >= kDbgLineSize) continue;
    // Full: wake the writer and wait for it to write; counted first, so that its wait ends.
    m_spaceWaiters.fetch_add(1);
    WakeWriter(false);
    m_space.wait_for(lock, kSpaceWait, [this, head] {
      return !m_open || m_ringSize - (head - m_tail.load()) >= kDbgLineSize;
    });
    m_spaceWaiters.fetch_sub(1);
  }
}

void CDbgInfo2File::Commit(size_t length) {
  const uint64_t head = m_head.load(std::memory_order_relaxed);
  const size_t at = static_cast<size_t>(head & (m_ringSize - 1));
  if (at + length > m_ringSize) std::memcpy(m_ring.get(), m_ring.get() + m_ringSize, at + length - m_ringSize);
  const uint64_t newHead = head + length;
  // The head first, then the count: a writer that reads the count, then the head, has every
  // byte of the lines it counts. The head is stored before the writer's wait is read, and the
  // writer's wait before it reads the head: one of the two sees the other.
  m_head.store(newHead, std::memory_order_seq_cst);
  m_lines.store(m_lines.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  const int wait = m_writerWait.load(std::memory_order_seq_cst);
  if (wait == kWriterAsleep) {
    WakeWriter(true);
  } else if (wait == kWriterQuiet && newHead - m_tailSeen >= m_wakeBytes) {
    m_tailSeen = m_tail.load(std::memory_order_acquire);
    if (newHead - m_tailSeen >= m_wakeBytes) WakeWriter(false);
  }
}

void CDbgInfo2File::WakeWriter(bool asleepOnly) {
  // One wake per wait: the first caller to take the wait from the writer wakes it.
  int wait = m_writerWait.load(std::memory_order_seq_cst);
  if (wait != kWriterAsleep && (asleepOnly || wait != kWriterQuiet)) return;
  if (!m_writerWait.compare_exchange_strong(wait, kWriterWoken)) return;
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_wake.notify_one();
}

int CDbgInfo2File::LogLine(int level, int indent, const char* func, const char* fmt, va_list args) {
  std::unique_lock<std::mutex> lock;
  char* line = Reserve(lock);
  if (!line) return 0;
  Commit(FormatDbgStatement(line, level, indent, func, fmt, args));
  return 0;
}

int CDbgInfo2File::LogRaw(const char* text, size_t length) {
  if (length > kDbgTextMaxLenRaw) length = kDbgTextMaxLenRaw;
  std::unique_lock<std::mutex> lock;
  char* line = Reserve(lock);
  if (!line) return 0;
  std::memcpy(line, text, length);
  Commit(length);
  return 0;
}

int CDbgInfo2File::Start(const char* logFile) { return aStart(logFile, nullptr); }

int CDbgInfo2File::Start(std::unique_ptr<IFile> file) { return aStart(nullptr, std::move(file)); }

int CDbgInfo2File::aStart(const char* logFile, std::unique_ptr<IFile> file) {
  if (GetState() != kWorkStts_Idle) Stop();  // a second start reopens
  m_thread.reset();
  try {
    const bool given = file != nullptr;
    m_file = given ? std::move(file) : std::unique_ptr<IFile>(new CFileWin7());
    m_thread.reset(NmUtils::NmThread::NewThread());
    if (!given) m_file->Open(logFile);
  } catch (const std::bad_alloc&) {
    m_file.reset();
    m_thread.reset();
    return 0;  // no writer: lines are dropped
  }
  {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_state.store(kWorkStts_Running, std::memory_order_release);
  }
  if (m_file->IsOpen()) {
    std::lock_guard<std::mutex> lock(m_prodMutex);
    m_open = true;
  }
  if (!m_thread->Start(&CDbgInfo2File::WriterBody, this)) {
    {
      std::lock_guard<std::mutex> lock(m_prodMutex);
      m_open = false;
      m_tail.store(m_head.load());
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_state.store(kWorkStts_Ended, std::memory_order_release);
  }
  return 0;
}

void CDbgInfo2File::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (GetState() == kWorkStts_Running) m_state.store(kWorkStts_StopReq, std::memory_order_release);
    m_wake.notify_all();
  }
  if (m_thread) {
    m_thread->Wait();       // the writer writes the ring and closes it before it ends
    m_thread->Terminate();  // the thread has ended: this only forgets it
  }
  {
    // No writer ran, or it left on its own: what is in the ring is never written.
    std::lock_guard<std::mutex> lock(m_prodMutex);
    m_open = false;
    m_tail.store(m_head.load());
    m_linesWritten = m_lines.load();
    m_space.notify_all();
  }
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_state.store(kWorkStts_Idle, std::memory_order_release);
}

void CDbgInfo2File::WriterBody(void* self) { static_cast<CDbgInfo2File*>(self)->RunWriter(); }

void CDbgInfo2File::WakeSpaceWaiters() {
  if (m_spaceWaiters.load() == 0) return;
  std::lock_guard<std::mutex> lock(m_prodMutex);
  m_space.notify_all();
}

size_t CDbgInfo2File::WriteAvailable(IFile* file) {
  const uint64_t lines = m_lines.load(std::memory_order_acquire);
  const uint64_t head = m_head.load(std::memory_order_acquire);
  const uint64_t tail = m_tail.load(std::memory_order_relaxed);  // only the writer moves it
  if (head != tail) {
    const size_t from = static_cast<size_t>(tail & (m_ringSize - 1));
    const size_t count = static_cast<size_t>(head - tail);
    const size_t first = count < m_ringSize - from ? count : m_ringSize - from;
    file->Write(m_ring.get() + from, first);
    if (count > first) file->Write(m_ring.get(), count - first);
    m_tail.store(head);
    WakeSpaceWaiters();
  }
  if (lines != m_linesWritten) {
    // The flush rule counts lines; the clock is read once for the span.
    const double now = file->ElapsedUs();
    for (uint64_t i = m_linesWritten; i < lines; ++i) file->FlushAt(now);
    m_linesWritten = lines;
  }
  return static_cast<size_t>(head - tail);
}

void CDbgInfo2File::RunWriter() {
  IFile* file = m_file.get();
  bool toCommit = false;  // lines written since the last hand-over to the system
  while (file && file->IsOpen()) {
    // Much written: go on at once. Less: wait for more, a full ring or a stop.
    const size_t written = WriteAvailable(file);
    if (written) toCommit = true;
    if (written >= m_wakeBytes) continue;
    std::unique_lock<std::mutex> lock(m_stateMutex);
    if (GetState() == kWorkStts_StopReq) {
      lock.unlock();
      {
        // No more lines from now on: write what came in before the stop.
        std::lock_guard<std::mutex> prodLock(m_prodMutex);
        m_open = false;
        m_space.notify_all();
      }
      WriteAvailable(file);
      break;
    }
    // Lines written: 10 ms of quiet hands them to the system. None: asleep until a line comes,
    // with no time-out.
    m_writerWait.store(toCommit ? kWriterQuiet : kWriterAsleep, std::memory_order_seq_cst);
    if (m_waitHook) m_waitHook(toCommit);
    bool woken = true;
    if (toCommit) {
      woken = m_wake.wait_for(lock, kIdleWait, [this] {
        return GetState() == kWorkStts_StopReq || GetPendingBytes() >= m_wakeBytes || m_spaceWaiters.load() > 0;
      });
    } else {
      m_wake.wait(lock, [this] {
        return GetState() == kWorkStts_StopReq || m_spaceWaiters.load() > 0 ||
               m_head.load(std::memory_order_seq_cst) != m_tail.load(std::memory_order_relaxed) ||
               m_lines.load(std::memory_order_acquire) != m_linesWritten;
      });
    }
    m_writerWait.store(kWriterBusy, std::memory_order_seq_cst);
    lock.unlock();
    if (!woken) {
      file->Commit();  // quiet for 10 ms: hand the lines to the system
      toCommit = false;
    }
  }
  if (file) file->Commit();
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_state.store(kWorkStts_Ended, std::memory_order_release);
}

}  // namespace NmDbg
