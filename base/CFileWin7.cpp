#include "base/CFileWin7.h"

#include <atomic>
#include <cstring>

namespace NmDbg {

namespace {
// Written by every writer at every line: on a cache line of its own.
alignas(64) std::atomic<int> g_flushCalls{0};
}  // namespace

CFileWin7::CFileWin7() : m_timer(false) {}

CFileWin7::~CFileWin7() { Close(); }

int CFileWin7::FlushCallCount() { return g_flushCalls.load(); }

int CFileWin7::Open(const char* path) {
  Close();
  if (!path || !*path) return -1;
  if (m_file.Open(path, kMaxAppendAgeSec) != 0) return -1;
  m_timer.Restart();
  m_lastFlushUs = 0.0;
  m_lastWriteUs = 0.0;
  return 0;
}

int CFileWin7::Close() {
  if (m_file.IsOpen()) {
    m_file.Close();
    m_timer.Stop();
  }
  return 0;
}

int CFileWin7::Write(const char* line) { return line ? Write(line, std::strlen(line)) : 0; }

int CFileWin7::Write(const char* line, size_t length) {
  // Only the writer thread uses the stream.
  if (line && length) m_file.Write(line, length);
  return 0;
}

void CFileWin7::ForceOut(bool toDisk) { m_file.Flush(toDisk); }

int CFileWin7::Flush() { return m_file.IsOpen() ? FlushAt(m_timer.GetElapsedUs()) : 0; }

int CFileWin7::FlushAt(double elapsedUs) {
  if (!m_file.IsOpen()) return 0;
  const int count = g_flushCalls.fetch_add(1, std::memory_order_relaxed);
  if (count % 1000 == 99) {
    // By count: the lines go to the system.
    m_lastFlushUs = elapsedUs;
    ForceOut(false);
    return 0;
  }
  // By time: at most once per half second of writing, and then to the disk.
  m_lastWriteUs = elapsedUs;
  if (m_lastWriteUs - m_lastFlushUs > 500000.0) {
    m_lastFlushUs = elapsedUs;
    ForceOut(true);
  }
  return 0;
}

int CFileWin7::Commit() {
  m_file.Flush(false);
  return 0;
}

}  // namespace NmDbg
