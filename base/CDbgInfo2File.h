// The debug log's writer: the record pool, the queue of records to write, the log file and the
// thread that writes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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

// A record as the pool holds it: the link and the depth sit in front of the record, beside its
// level, module, indent and the start of its prefix, which every caller writes anyway.
struct SDbgLogNode {
  std::atomic<SDbgLogNode*> next{nullptr};
  std::atomic<uint32_t> depth{0};  // records below it in its list, itself included
  SDbgLogRec rec;                  // left uninitialised: whoever fills it sets every field it uses

  static SDbgLogNode* Of(SDbgLogRec* rec) {
    return reinterpret_cast<SDbgLogNode*>(reinterpret_cast<char*>(rec) - offsetof(SDbgLogNode, rec));
  }
};

// The memory of every record of one writer: records are carved from blocks and all of them are
// freed together with the store. Taking one is a pointer bump under a lock that only a caller who
// found the pool empty takes. The first block holds the starting pool; later ones hold about 500
// records each, so that a pool that grows while the writer is held up (the system throttles its
// writes) costs one allocation per 500 records and no zeroing of whole records.
class CDbgLogRecStore {
 public:
  CDbgLogRecStore() = default;
  CDbgLogRecStore(const CDbgLogRecStore&) = delete;
  CDbgLogRecStore& operator=(const CDbgLogRecStore&) = delete;
  ~CDbgLogRecStore();

  SDbgLogNode* New();  // null when out of memory

 private:
  struct SBlock {
    void* memory;
    size_t capacity;  // records
  };
  bool AddBlock();

  std::mutex m_mutex;
  std::vector<SBlock> m_blocks;
  size_t m_used = 0;  // records handed out of the last block
};

// A chain of records, oldest first, linked through their nodes.
struct SDbgLogChain {
  SDbgLogNode* first = nullptr;
  SDbgLogNode* last = nullptr;
  size_t count = 0;
};

// The queue of records waiting to be written: any thread pushes, the writer takes everything at
// once into its own array (so that it can fetch records ahead of writing them). A push holds the
// lock for one store; the writer holds it for one swap. A closed queue refuses records, so
// nothing can slip in after the writer's last take.
class alignas(64) CDbgLogRecQueue {  // its own cache lines: pushed by the callers, taken by the writer
 public:
  CDbgLogRecQueue() = default;
  CDbgLogRecQueue(const CDbgLogRecQueue&) = delete;
  CDbgLogRecQueue& operator=(const CDbgLogRecQueue&) = delete;
  ~CDbgLogRecQueue() = default;  // the records belong to the store

  // The number of records queued with this one, or 0 when the queue is closed (the caller keeps
  // the record).
  size_t Push(SDbgLogNode* node);
  // Appends every record queued so far to out, oldest first (out is expected empty).
  void TakeAll(std::vector<SDbgLogNode*>& out);
  // Refuses records from now on; appends those still queued to out.
  void Close(std::vector<SDbgLogNode*>& out);
  void Open();
  size_t Count() const { return m_count.load(std::memory_order_relaxed); }

 private:
  std::mutex m_mutex;
  std::vector<SDbgLogNode*> m_items;
  bool m_open = false;
  std::atomic<size_t> m_count{0};
};

// The pool of free records, last in first out (the record returned last is the one most likely
// still in the cache). No lock: the top carries a change count beside the pointer, so a pop that
// raced with other pops and pushes cannot take a stale link.
class alignas(64) CDbgLogRecPool {
 public:
  CDbgLogRecPool() = default;
  CDbgLogRecPool(const CDbgLogRecPool&) = delete;
  CDbgLogRecPool& operator=(const CDbgLogRecPool&) = delete;
  ~CDbgLogRecPool() = default;  // the records belong to the store

  SDbgLogNode* Pop();  // null when empty
  void Push(SDbgLogNode* node);
  void PushAll(const SDbgLogChain& chain);
  // The records in order, linked here.
  void PushAll(SDbgLogNode* const* nodes, size_t count);
  size_t Count() const;

 private:
  static const int kTagShift = 48;
  static SDbgLogNode* Pointer(uint64_t top) {
    return reinterpret_cast<SDbgLogNode*>(static_cast<uintptr_t>(top & ((uint64_t(1) << kTagShift) - 1)));
  }
  static uint64_t Pack(SDbgLogNode* node, uint64_t previous) {
    return reinterpret_cast<uintptr_t>(node) | (((previous >> kTagShift) + 1) << kTagShift);
  }

  std::atomic<uint64_t> m_top{0};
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
  // Writes the records in order and gives them back to the pool; clears nodes.
  void WriteRecords(std::vector<SDbgLogNode*>& nodes);

  CDbgLogRecStore m_store;    // first made, last destroyed
  CDbgLogRecQueue m_pending;  // open only while a writer runs on an open file
  CDbgLogRecPool m_free;
  std::unique_ptr<IFile> m_file;
  std::unique_ptr<NmUtils::NmThread::CThread> m_thread;
  alignas(64) std::atomic<int> m_state{0};  // EnWorkStts
  std::atomic<bool> m_writerIdle{false};
  std::atomic<bool> m_wakeSent{false};
  std::mutex m_stateMutex;  // changes of the state; the writer's idle wait
  std::condition_variable m_wake;
  std::unique_ptr<char[]> m_line;  // the writer's line buffer
};

}  // namespace NmDbg
