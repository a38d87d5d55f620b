// The debug log's writer: the record pool, the queue of records to write, the log file and the
// thread that writes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace NmUtils {
namespace NmThread {
class CThread;
}
}  // namespace NmUtils

namespace NmDbg {

class IFile;

enum {
  kDbgRecSize = 2048,
  kDbgPrefixSize = 244,
  kDbgTextSize = 1792,
  kDbgPrefixMaxLen = 242,   // method name, "::" and a blank
  kDbgTextMaxLenLog = 1790,  // text of a statement
  kDbgTextMaxLenRaw = 1791,  // one piece of a raw text
  kDbgLineSize = 2048,
  kDbgInitialPool = 100,
};

struct SDbgLogRec {
  int level;
  int module;
  int indent;  // the module's base indent plus the statement's
  char prefix[kDbgPrefixSize];
  char text[kDbgTextSize];
};
static_assert(sizeof(SDbgLogRec) == kDbgRecSize, "a log record is 2048 bytes");

// Formats a record into a line: "Err: " from level 4, a TAB per unit of indent, prefix, text.
// The line is cut to fit size with its terminating zero; returns its length.
size_t FormatDbgLine(const SDbgLogRec& rec, char* line, size_t size);

// A mutex that spins briefly before it sleeps: the lists are held for a few pointer moves only.
class CDbgSpinMutex {
 public:
  void lock();
  bool try_lock() { return m_mutex.try_lock(); }
  void unlock() { m_mutex.unlock(); }

 private:
  std::mutex m_mutex;
};

// List of records under its own lock: first in first out, or, for a pool, last in first out
// (the record returned last is the one most likely still in the cache).
class alignas(64) CDbgLogInfoLockList {  // its own cache lines: the two lists are used by different threads
 public:
  enum EnOrder { kFifo, kLifo };
  explicit CDbgLogInfoLockList(EnOrder order = kFifo, bool accepting = true);
  CDbgLogInfoLockList(const CDbgLogInfoLockList&) = delete;
  CDbgLogInfoLockList& operator=(const CDbgLogInfoLockList&) = delete;
  virtual ~CDbgLogInfoLockList();  // frees the records still held

  // 0 and the list owns the record; -1 when the list takes none now (the caller keeps it).
  int Push(SDbgLogRec* rec);
  // 0 and the oldest (kFifo) or newest (kLifo) record; -1 and null when empty.
  int Pop(SDbgLogRec** rec);
  // Appends every record to out, oldest first, and empties the list.
  void PopAll(std::vector<SDbgLogRec*>& out);
  // Appends the records in their order and clears recs.
  void PushAll(std::vector<SDbgLogRec*>& recs);
  void SetAccepting(bool accepting);
  size_t Count() const { return m_count.load(); }

 private:
  CDbgSpinMutex m_mutex;
  std::vector<SDbgLogRec*> m_items;
  size_t m_head = 0;
  EnOrder m_order;
  bool m_accepting;
  std::atomic<size_t> m_count{0};
};

class CDbgInfo2File {
 public:
  CDbgInfo2File();
  CDbgInfo2File(const CDbgInfo2File&) = delete;
  CDbgInfo2File& operator=(const CDbgInfo2File&) = delete;
  virtual ~CDbgInfo2File();

  // The next pooled record, or a new one when the pool is empty; 0 (-1 when out of memory).
  int GetFreeRecord(SDbgLogRec** rec);
  // Hands a filled record to the writer; a record that no writer will write goes back to the pool.
  int QueueRecord(SDbgLogRec* rec);
  // Opens the log file and starts the writer thread; 0.
  int Start(const char* logFile);
  // Stops the writer after it has written every record queued so far.
  void Stop();

  int GetState() const { return m_state.load(std::memory_order_acquire); }
  size_t GetFreeCount() const { return m_free.Count(); }
  size_t GetPendingCount() const { return m_pending.Count(); }

 private:
  static void WriterBody(void* self);
  void RunWriter();

  CDbgLogInfoLockList m_pending{CDbgLogInfoLockList::kFifo, false};  // only while a writer runs
  CDbgLogInfoLockList m_free{CDbgLogInfoLockList::kLifo};
  std::unique_ptr<IFile> m_file;
  std::unique_ptr<NmUtils::NmThread::CThread> m_thread;
  alignas(64) std::atomic<int> m_state{0};  // EnWorkStts
  std::mutex m_stateMutex;      // changes of the state; the writer's idle wait
  std::condition_variable m_wake;
  std::atomic<bool> m_writerIdle{false};
};

}  // namespace NmDbg
