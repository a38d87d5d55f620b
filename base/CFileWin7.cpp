#include "base/CFileWin7.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/PlatformClock.h"
#include "platform/PlatformFile.h"

namespace NmDbg {

namespace {
// Written by every writer at every line: on a cache line of its own.
alignas(64) std::atomic<int> g_flushCalls{0};
const size_t kStreamBufferSize = 64 * 1024;
}  // namespace

CFileWin7::CFileWin7() : m_timer(false) {}

CFileWin7::~CFileWin7() {
  Close();
  delete[] m_buffer;
}

int CFileWin7::FlushCallCount() { return g_flushCalls.load(); }

int CFileWin7::Open(const char* path) {
  Close();
  if (!path || !*path) return -1;
  const int fd = OpenLogFd(NmPlatform::ToFsPath(path));
  if (fd < 0) return -1;
  m_file = ::fdopen(fd, "ab");
  if (!m_file) {
    ::close(fd);
    return -1;
  }
  if (!m_buffer) m_buffer = new char[kStreamBufferSize];
  std::setvbuf(m_file, m_buffer, _IOFBF, kStreamBufferSize);
  m_timer.Restart();
  m_lastFlushUs = 0.0;
  m_lastWriteUs = 0.0;
  return 0;
}

int CFileWin7::OpenLogFd(const std::string& path) {
  // Continued only when it is a file of its own: a link, FIFO, device or a file with a second
  // name at the log's name gives way to a fresh file, and is never written through.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat now;
    if (fd >= 0 && ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_nlink == 1 &&
        now.st_ino == st.st_ino && now.st_dev == st.st_dev) {
      // Older than the age limit: started afresh; a future time counts as recent.
      const int64_t age = NmPlatform::NowSeconds() - static_cast<int64_t>(now.st_mtime);
      if (age <= kMaxAppendAgeSec || ::ftruncate(fd, 0) == 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
      }
    }
    if (fd >= 0) ::close(fd);
  }
  return NmPlatform::CreateFreshFile(path);
}

int CFileWin7::Close() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
    m_timer.Stop();
  }
  return 0;
}

int CFileWin7::Write(const char* line) { return line ? Write(line, std::strlen(line)) : 0; }

int CFileWin7::Write(const char* line, size_t length) {
  // Only the writer thread uses the stream.
  if (m_file && line && length) ::fwrite_unlocked(line, 1, length, m_file);
  return 0;
}

void CFileWin7::ForceOut(bool toDisk) {
  std::fflush(m_file);
  if (toDisk) ::fdatasync(::fileno(m_file));
}

int CFileWin7::Flush() { return m_file ? FlushAt(m_timer.GetElapsedUs()) : 0; }

int CFileWin7::FlushAt(double elapsedUs) {
  if (!m_file) return 0;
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
  if (m_file) std::fflush(m_file);
  return 0;
}

}  // namespace NmDbg
