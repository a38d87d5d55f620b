#include "base/CDbgInfo2File.h"

#include <chrono>
#include <cstdlib>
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
// The writer reads the clock for the flush rule once per this many lines.
const size_t kLinesPerClockReading = 16;
// Written records go back to the pool in groups of this many.
const size_t kReturnBatch = 32;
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

// ---- CDbgLogRecStore

namespace {
const size_t kFirstBlockRecords = 128;
const size_t kBlockBytes = size_t(1) << 20;  // pages are touched only as records are handed out
}  // namespace

CDbgLogRecStore::~CDbgLogRecStore() {
  for (SBlock& block : m_blocks) std::free(block.memory);
}

bool CDbgLogRecStore::AddBlock() {
  SBlock block;
  if (m_blocks.empty()) {
    block.capacity = kFirstBlockRecords;
    block.memory = std::aligned_alloc(alignof(SDbgLogNode) < 64 ? 64 : alignof(SDbgLogNode),
                                      (kFirstBlockRecords * sizeof(SDbgLogNode) + 63) / 64 * 64);
  } else {
    block.capacity = kBlockBytes / sizeof(SDbgLogNode);
    block.memory = std::aligned_alloc(4096, kBlockBytes);
  }
  if (!block.memory) return false;
  // The pool's top keeps a change count in the bits above 48, where no user-space address of
  // this platform reaches.
  const uintptr_t end = reinterpret_cast<uintptr_t>(block.memory) + block.capacity * sizeof(SDbgLogNode);
  if ((end >> 48) != 0) {
    std::free(block.memory);
    return false;
  }
  try {
    m_blocks.push_back(block);
  } catch (const std::bad_alloc&) {
    std::free(block.memory);
    return false;
  }
  m_used = 0;
  return true;
}

SDbgLogNode* CDbgLogRecStore::New() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if ((m_blocks.empty() || m_used == m_blocks.back().capacity) && !AddBlock()) return nullptr;
  SDbgLogNode* node = static_cast<SDbgLogNode*>(m_blocks.back().memory) + m_used++;
  return new (node) SDbgLogNode;  // the record itself stays uninitialised
}

// ---- CDbgLogRecQueue

size_t CDbgLogRecQueue::Push(SDbgLogNode* node) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return 0;
  try {
    m_items.push_back(node);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const size_t count = m_items.size();
  m_count.store(count, std::memory_order_relaxed);
  return count;
}

void CDbgLogRecQueue::TakeAll(std::vector<SDbgLogNode*>& out) {
  if (m_count.load(std::memory_order_relaxed) == 0) return;  // a record pushed meanwhile is taken next time
  std::lock_guard<std::mutex> lock(m_mutex);
  out.swap(m_items);  // the two arrays change places and keep their capacity
  m_items.clear();
  m_count.store(0, std::memory_order_relaxed);
}

void CDbgLogRecQueue::Close(std::vector<SDbgLogNode*>& out) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_open = false;
  out.insert(out.end(), m_items.begin(), m_items.end());
  m_items.clear();
  m_count.store(0, std::memory_order_relaxed);
}

void CDbgLogRecQueue::Open() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_open = true;
}

// ---- CDbgLogRecPool

SDbgLogNode* CDbgLogRecPool::Pop() {
  uint64_t top = m_top.load(std::memory_order_acquire);
  for (;;) {
    SDbgLogNode* node = Pointer(top);
    if (!node) return nullptr;
    // Records live as long as the pool, so the link can be read even when another thread took
    // the record meanwhile; the change count then makes the exchange fail.
    SDbgLogNode* next = node->next.load(std::memory_order_relaxed);
    if (m_top.compare_exchange_weak(top, Pack(next, top), std::memory_order_acquire, std::memory_order_acquire)) {
      if (next) PrefetchRecord(&next->rec, true);  // the next caller's record
      return node;
    }
  }
}

void CDbgLogRecPool::Push(SDbgLogNode* node) {
  SDbgLogChain chain;
  chain.first = chain.last = node;
  chain.count = 1;
  node->next.store(nullptr, std::memory_order_relaxed);
  PushAll(chain);
}

void CDbgLogRecPool::PushAll(const SDbgLogChain& chain) {
  if (!chain.first) return;
  uint64_t top = m_top.load(std::memory_order_relaxed);
  do {
    SDbgLogNode* below = Pointer(top);
    uint32_t depth = below ? below->depth.load(std::memory_order_relaxed) : 0;
    // The first record of the chain ends on top: depths count up from its last one.
    depth += static_cast<uint32_t>(chain.count);
    for (SDbgLogNode* node = chain.first; node; node = node->next.load(std::memory_order_relaxed)) {
      node->depth.store(depth--, std::memory_order_relaxed);
      if (node == chain.last) break;
    }
    chain.last->next.store(below, std::memory_order_relaxed);
  } while (!m_top.compare_exchange_weak(top, Pack(chain.first, top), std::memory_order_release,
                                        std::memory_order_relaxed));
}

void CDbgLogRecPool::PushAll(SDbgLogNode* const* nodes, size_t count) {
  if (count == 0) return;
  SDbgLogChain chain;
  chain.first = nodes[0];
  chain.last = nodes[count - 1];
  chain.count = count;
  for (size_t i = 0; i + 1 < count; ++i) nodes[i]->next.store(nodes[i + 1], std::memory_order_relaxed);
  PushAll(chain);
}

size_t CDbgLogRecPool::Count() const {
  SDbgLogNode* node = Pointer(m_top.load(std::memory_order_acquire));
  return node ? node->depth.load(std::memory_order_relaxed) : 0;
}

// ---- CDbgInfo2File

CDbgInfo2File::CDbgInfo2File() {
  for (int i = 0; i < kDbgInitialPool; ++i) {
    SDbgLogNode* node = m_store.New();
    if (!node) throw std::bad_alloc();
    m_free.Push(node);
  }
}

CDbgInfo2File::~CDbgInfo2File() {
  Stop();
  m_file.reset();
  m_thread.reset();
}

int CDbgInfo2File::GetFreeRecord(SDbgLogRec** rec) {
  SDbgLogNode* node = m_free.Pop();
  if (!node) node = m_store.New();
  *rec = node ? &node->rec : nullptr;
  return node ? 0 : -1;
}

int CDbgInfo2File::QueueRecord(SDbgLogRec* rec) {
  if (!rec) return 0;
  SDbgLogNode* node = SDbgLogNode::Of(rec);
  const size_t queued = m_pending.Push(node);
  if (queued == 0) {
    m_free.Push(node);  // no writer will write it
    return 0;
  }
  // One wake per wait is enough. A wake lost in a race with the writer going idle only leaves it
  // to its 10 ms timeout.
  if (queued >= kWakeBatch && m_writerIdle.load() && !m_wakeSent.exchange(true)) {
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
  if (m_file->IsOpen()) m_pending.Open();
  if (!m_thread->Start(&CDbgInfo2File::WriterBody, this)) {
    std::vector<SDbgLogNode*> left;
    m_pending.Close(left);
    m_free.PushAll(left.data(), left.size());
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
    m_thread->Wait();       // the writer writes the queue and closes it before it ends
    m_thread->Terminate();  // the thread has ended: this only forgets it
  }
  // No writer ran, or it left on its own: what is queued is never written.
  std::vector<SDbgLogNode*> left;
  m_pending.Close(left);
  m_free.PushAll(left.data(), left.size());
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_state.store(kWorkStts_Idle, std::memory_order_release);
}

void CDbgInfo2File::WriterBody(void* self) { static_cast<CDbgInfo2File*>(self)->RunWriter(); }

void CDbgInfo2File::WriteRecords(std::vector<SDbgLogNode*>& nodes) {
  const size_t count = nodes.size();
  if (count == 0) return;
  IFile* file = m_file.get();
  char* line = m_line.get();
  for (size_t i = 0; i < count && i < kPrefetchAhead; ++i) PrefetchRecord(&nodes[i]->rec, false);
  // The clock is read once per few lines: the time rule of the flush sees each line's time to
  // within the time of writing those few.
  double now = 0.0;
  size_t returned = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + kPrefetchAhead < count) PrefetchRecord(&nodes[i + kPrefetchAhead]->rec, false);
    const size_t length = FormatDbgLine(nodes[i]->rec, line, kDbgLineSize);
    file->Write(line, length);
    if (i % kLinesPerClockReading == 0) now = file->ElapsedUs();
    file->FlushAt(now);
    // Written records go back to the pool a few at a time, while they are still in this cache,
    // so that the callers find them there and need no new ones while a long batch is written.
    if (i + 1 - returned == kReturnBatch) {
      m_free.PushAll(&nodes[returned], kReturnBatch);
      returned = i + 1;
    }
  }
  m_free.PushAll(&nodes[returned], count - returned);
  nodes.clear();
}

void CDbgInfo2File::RunWriter() {
  IFile* file = m_file.get();
  m_line.reset(new char[kDbgLineSize]);
  std::vector<SDbgLogNode*> batch;
  while (file && file->IsOpen()) {
    // A full batch: go on at once. Fewer: wait for a batch, a stop, or 10 ms.
    m_pending.TakeAll(batch);
    const size_t count = batch.size();
    WriteRecords(batch);
    if (count >= kWakeBatch) continue;
    std::unique_lock<std::mutex> lock(m_stateMutex);
    if (GetState() == kWorkStts_StopReq) {
      lock.unlock();
      // The queue takes no more records now: write what came in before the stop.
      m_pending.Close(batch);
      WriteRecords(batch);
      break;
    }
    m_writerIdle.store(true);
    const bool woken = m_wake.wait_for(lock, kIdleWait, [this] {
      return GetState() == kWorkStts_StopReq || m_pending.Count() >= kWakeBatch;
    });
    m_writerIdle.store(false);
    m_wakeSent.store(false);
    lock.unlock();
    if (!woken) file->Commit();  // quiet for 10 ms: hand the lines to the system
  }
  if (file) file->Commit();
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_state.store(kWorkStts_Ended, std::memory_order_release);
}

}  // namespace NmDbg
