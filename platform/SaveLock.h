// An advisory lock that a save of several files holds on what it writes.
#pragma once

#include <string>

namespace NmPlatform {

// How long a save waits for another save of the same files. A load waits as long for the holder
// of the moment, and keeps waiting while one holder follows another, up to kLoadLockWaitMs.
enum { kSaveLockWaitMs = 3000, kLoadLockWaitMs = 60000 };
// For tests: set to N ms (at most kSaveLockWaitMs), it shortens every wait of a lock in the
// measure N / kSaveLockWaitMs. Read by each copy of the layer when a lock is made.
constexpr const char* kLockWaitVariable = "TELLIMOR_LOCK_WAIT_MS";

// An exclusive flock on "<key>.lock", made beside key and removed when the lock is let go. Every
// holder opens the file for itself, so that two objects of one process exclude each other as two
// processes do. A lock file whose name was removed while this one waited is taken again under
// its current name. A process that dies lets go of its lock; the file it leaves is removed by the
// next holder; a lock file never holds a byte, and a file with content at its name is locked but
// never removed. A link, FIFO or device at the lock's name is removed and a lock file made there.
class CSaveLock {
 public:
  // progressWaitMs above waitMs: while holders keep letting go (saves end one after another),
  // the wait goes on until waitMs pass without one, or progressWaitMs in all.
  explicit CSaveLock(const std::string& key, int waitMs = kSaveLockWaitMs, int progressWaitMs = 0);
  ~CSaveLock();
  CSaveLock(const CSaveLock&) = delete;
  CSaveLock& operator=(const CSaveLock&) = delete;

  bool Held() const { return m_fd >= 0; }
  // Why the lock is not held: EWOULDBLOCK when another holder kept it longer than the wait, else
  // the error of the failed open.
  int Error() const { return m_err; }
  const std::string& Key() const { return m_key; }
  // How long the lock was waited for, in ms; 0 when it was free at once.
  int WaitedMs() const { return m_waitedMs; }
  bool Waited() const { return m_waited; }
  static std::string LockPath(const std::string& key) { return key + ".lock"; }

  // The key of the lock that a run making the files of one courseware holds in folder, taken
  // without a wait: "<folder>/.files-run.<stem>", or for a stem too long for a file name,
  // "<folder>/.files-run.#<hash of its ASCII lower case>".
  static std::string RunKey(const std::string& folder, const std::string& stem);
  // The stem of the courseware whose file is name: name less its last extension.
  static std::string StemOf(const std::string& name);
  static constexpr const char* kRunPrefix = ".files-run.";

 private:
  std::string m_key;
  std::string m_path;
  int m_fd = -1;
  int m_err = 0;
  int m_waitedMs = 0;
  bool m_waited = false;
};

}  // namespace NmPlatform
