// The debug log's writer: a bounded ring of finished lines, the log file and the thread that
// writes the ring to it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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
  kDbgLineSize = 2048,       // the longest line with its terminating zero
};

// A statement's parts, as a line is made of them.
struct SDbgLogRec {
  int level;
  int module;
  int indent;  // the module's base indent plus the statement's
  char prefix[kDbgPrefixSize];
  char text[kDbgTextSize];
};

// Formats a record into a line: "Err: " from level 4, a TAB per unit of indent, prefix, text.
// The line is cut to fit size with its terminating zero; returns its length.
size_t FormatDbgLine(const SDbgLogRec& rec, char* line, size_t size);

// Formats a statement the same way straight into line (kDbgLineSize bytes): the prefix is the
// method name and ":: " cut to kDbgPrefixMaxLen, the text fmt cut to kDbgTextMaxLenLog. Returns
// the length; no terminating zero is counted.
size_t FormatDbgStatement(char* line, int level, int indent, const char* func, const char* fmt, va_list args);

// Lines go into a ring of bytes, one reservation per line made by the logging thread, which
// formats the line in place; the writer thread writes what is in the ring as contiguous spans.
// A full ring makes the logging thread wait for the writer. Lines are taken only while a writer
// runs on an open file; others are dropped.
class CDbgInfo2File {
 public:
  static const size_t kDefaultRingSize = size_t(4) << 20;

  // ringSize: a power of two of at least 2 * kDbgLineSize.
  explicit CDbgInfo2File(size_t ringSize = kDefaultRingSize);
  CDbgInfo2File(const CDbgInfo2File&) = delete;
  CDbgInfo2File& operator=(const CDbgInfo2File&) = delete;
  virtual ~CDbgInfo2File();

  // One formatted statement (see FormatDbgStatement); 0 also when it was dropped.
  int LogLine(int level, int indent, const char* func, const char* fmt, va_list args);
  // Raw bytes as one line, at most kDbgTextMaxLenRaw of them; 0 also when dropped.
  int LogRaw(const char* text, size_t length);
  // Opens the log file and starts the writer thread; 0.
  int Start(const char* logFile);
  // Starts the writer thread on a file already open, which it takes; 0.
  int Start(std::unique_ptr<IFile> file);
  // Stops the writer after it has written every line taken so far.
  void Stop();

  int GetState() const { return m_state.load(std::memory_order_acquire); }
  // Bytes in the ring not written yet.
  size_t GetPendingBytes() const;
  size_t GetRingSize() const { return m_ringSize; }
  // Called by the writer thread before each of its waits: timed (lines written wait for 10 ms
  // of quiet) or not (nothing to write). Set before Start (tests).
  void SetWaitHook(std::function<void(bool timed)> hook) { m_waitHook = std::move(hook); }

 private:
  int aStart(const char* logFile, std::unique_ptr<IFile> file);
  static void WriterBody(void* self);
  void RunWriter();
  // Room for one line at the head, waiting while the ring is full; null when lines are not taken.
  char* Reserve(std::unique_lock<std::mutex>& lock);
  void Commit(size_t length);
  // Wakes the writer from its wait, once per wait; asleepOnly: only from a wait without a time-out.
  void WakeWriter(bool asleepOnly);
  // Writes what the ring holds and applies the flush rule per line; the bytes written.
  size_t WriteAvailable(IFile* file);
  void WakeSpaceWaiters();

  const size_t m_ringSize;
  const size_t m_wakeBytes;  // this much unwritten wakes an idle writer early
  std::unique_ptr<char[]> m_ring;  // m_ringSize bytes and one line past its end
  std::unique_ptr<IFile> m_file;
  std::unique_ptr<NmUtils::NmThread::CThread> m_thread;

  // The logging threads' side.
  alignas(64) std::mutex m_prodMutex;
  std::condition_variable m_space;    // a full ring waits on this, with m_prodMutex
  bool m_open = false;                // lines are taken
  uint64_t m_tailSeen = 0;            // the writer's position as last read
  std::atomic<uint64_t> m_head{0};    // bytes ever put in
  std::atomic<uint64_t> m_lines{0};   // lines ever put in
  // The writer's side.
  alignas(64) std::atomic<uint64_t> m_tail{0};  // bytes ever written
  uint64_t m_linesWritten = 0;
  alignas(64) std::atomic<int> m_spaceWaiters{0};
  alignas(64) std::atomic<int> m_state{0};  // EnWorkStts
  // What the writer is doing: busy, waiting for quiet, asleep, or woken from a wait.
  enum { kWriterBusy, kWriterQuiet, kWriterAsleep, kWriterWoken };
  std::atomic<int> m_writerWait{kWriterBusy};
  std::mutex m_stateMutex;  // changes of the state; the writer's wait
  std::condition_variable m_wake;
  std::function<void(bool timed)> m_waitHook;
};

}  // namespace NmDbg
