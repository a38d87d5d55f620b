// The save lock and the replace-file set that every writer of a courseware's files goes through.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/SaveLock.h"

namespace NiiNorvel {

// With lock held: finishes or takes back a save of files that was cut off, and tells of a
// foreign journal set aside. 0, or kCwErr_TrgtSave (logged under func) when the lock is not held
// or the unfinished save could not be settled. For a load, one that waited says so, and a lock
// that did not come in time gives kCwErr_TrgtUnreadable.
int SettleUnfinishedSave(const NmPlatform::CSaveLock& lock, const std::vector<std::string>& files,
                         const char* func, bool load = false);

// The lock of the courseware a script belongs to, keyed on its target script as the courseware's
// own saves key it: held from before the files are read until they were written.
class CCwSaveLock {
 public:
  CCwSaveLock(const std::wstring& scriptPath, const char* func);
  CCwSaveLock(const CCwSaveLock&) = delete;
  CCwSaveLock& operator=(const CCwSaveLock&) = delete;

  // 0 when the lock is held and no unfinished save is left; else the error, logged.
  int Settle();
  // For a load of files that are written back later: settles as Settle does, but a folder this
  // user cannot write holds no save of this user and is read as it is.
  int SettleForLoad();
  const NmPlatform::CSaveLock& Lock() const { return m_Lock; }
  // Lands files when first is 0; first otherwise, or the error of the file that failed to land.
  int Commit(NmPlatform::CReplaceFileSet& files, int first) const;

  // The target script of the courseware of scriptPath, and the files a save of it may write.
  static std::string KeyOf(const std::wstring& scriptPath);
  static std::vector<std::string> FilesOf(const std::string& key);

 private:
  const char* m_Func;
  std::string m_Key;
  NmPlatform::CSaveLock m_Lock;
};

// Writes the files that write writes (0 or the first error) as one set of the courseware of
// scriptPath, with its lock held and an unfinished save settled first. No path: nothing was
// loaded to write, write tells its own error. errno is that of the failure when one failed.
template <class Write>
int SaveLocked(const std::wstring& scriptPath, const char* func, Write&& write) {
  if (scriptPath.empty()) return write();
  int r = 0, err = 0;
  {
    CCwSaveLock lock(scriptPath, func);
    r = lock.Settle();
    err = errno;
    if (r == 0) {
      NmPlatform::CReplaceFileSet files(lock.Lock());
      const int first = write();
      // Taken at the write that failed, before the set lets go of its files.
      err = errno;
      r = lock.Commit(files, first);
      if (first == 0) err = errno;
    }
  }
  // Letting go of the set and the lock must not hide the failure's reason.
  if (r != 0) errno = err;
  return r;
}

}  // namespace NiiNorvel
