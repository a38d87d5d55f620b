#include "platform/SaveLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/PlatformFile.h"
#include "platform/FsSys.h"

namespace NmPlatform {

namespace {
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// TELLIMOR_LOCK_WAIT_MS=N (1..kSaveLockWaitMs) stands for kSaveLockWaitMs: every wait shrinks in
// that measure. Anything else leaves the waits as they are.
int ScaledWait(int ms) {
  const char* text = std::getenv(kLockWaitVariable);
  if (!text || !*text || ms <= 0) return ms;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end || n < 1 || n > kSaveLockWaitMs) return ms;
  return static_cast<int>(std::max(1LL, static_cast<long long>(ms) * n / kSaveLockWaitMs));
}

// A stem longer than this goes by its hash: the lock's name stays within a file name's bound.
const size_t kMaxRunStem = 200;

std::string Hex64(uint64_t v) {
  static const char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = kHex[v & 15];
  return out;
}
}  // namespace

std::string CSaveLock::RunKey(const std::string& folder, const std::string& stem) {
  const std::string head = (folder.empty() ? std::string(".") : folder) + "/" + kRunPrefix;
  if (stem.size() <= kMaxRunStem) return head + stem;
  // Two hashes of the lower case: a FAT folder takes both cases of a name for one.
  uint64_t h = 1469598103934665603ULL, g = 0;
  for (const char c : stem) {
    const unsigned char l = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    h = (h ^ l) * 1099511628211ULL;
    g = g * 31 + l;
  }
  return head + "#" + Hex64(h) + Hex64(g);
}

std::string CSaveLock::StemOf(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

CSaveLock::CSaveLock(const std::string& key, int waitMs, int progressWaitMs)
    : m_key(ToFsPath(key)), m_path(LockPath(m_key)) {
  waitMs = ScaledWait(waitMs);
  progressWaitMs = ScaledWait(progressWaitMs);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto last = start + std::chrono::milliseconds(std::max(waitMs, progressWaitMs));
  auto deadline = start + std::chrono::milliseconds(waitMs);
  // A holder let go: the wait for the next one begins anew, within the whole bound.
  const auto progress = [&] {
    if (progressWaitMs > waitMs)
      deadline = std::min(last, Clock::now() + std::chrono::milliseconds(waitMs));
  };
  const auto done = [&] {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    m_waitedMs = static_cast<int>(waited.count());
  };
  for (int foreign = 0;;) {
    // Never blocks on a FIFO, never follows a link.
    const int fd = sys::open(m_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat found;
    const bool regular = fd >= 0 && sys::fstat(fd, &found) == 0 && S_ISREG(found.st_mode);
    if (!regular) {
      const int err = fd >= 0 ? EINVAL : errno;
      if (fd >= 0) sys::close(fd);
      // A link, FIFO or device at the lock's name is no lock of ours: it goes, and a lock is made.
      struct stat st;
      if (++foreign < 4 && sys::lstat(m_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) &&
          sys::unlink(m_path.c_str()) == 0)
        continue;
      m_err = err;
      done();
      return;
    }
    bool locked = false, moved = false;
    for (;;) {
      if (sys::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        locked = true;
        break;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) {
        m_err = errno;
        break;
      }
      m_waited = true;
      if (Clock::now() >= deadline) {
        m_err = EWOULDBLOCK;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // The holder let go and another took the lock under a new file: wait on that one.
      struct stat named;
      if (sys::lstat(m_path.c_str(), &named) != 0 || !SameFile(named, found)) {
        moved = true;
        break;
      }
    }
    if (moved) {
      sys::close(fd);
      progress();
      continue;
    }
    if (!locked) {
      sys::close(fd);
      done();
      return;
    }
    // The holder before removed the name: the lock of a file nobody else can open is no lock.
    struct stat named;
    if (sys::lstat(m_path.c_str(), &named) == 0 && SameFile(found, named)) {
      m_fd = fd;
      m_err = 0;
      done();
      return;
    }
    sys::close(fd);
    progress();
  }
}

CSaveLock::~CSaveLock() {
  if (m_fd < 0) return;
  // Removed while held, so that no one else holds a lock of the same name meanwhile. A file with
  // content at the name is none of ours (a lock file stays empty): it stays.
  struct stat st;
  if (sys::fstat(m_fd, &st) == 0 && st.st_size == 0) sys::unlink(m_path.c_str());
  sys::close(m_fd);
}

}  // namespace NmPlatform
