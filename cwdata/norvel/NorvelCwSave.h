// The save lock and the replace-file set that every writer of a courseware's files goes through.
#pragma once

#include <string>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/SaveLock.h"

namespace NiiNorvel {

// With lock held: finishes or takes back a save of files that was cut off, and tells of a
// foreign journal set aside. 0, or kCwErr_TrgtSave (logged under func) when the lock is not held
// or the unfinished save could not be settled (*err, when given, the system's error of the step
// that failed). For a load, one that waited says so, and a lock that did not come in time gives
// kCwErr_TrgtUnreadable.
int SettleUnfinishedSave(const NmPlatform::CSaveLock& lock, const std::vector<std::string>& files,
                         const char* func, bool load = false, int* err = nullptr);

// A save of a courseware's files, the one way each of its writers goes: the courseware's lock,
// keyed on its target script, is taken when the object is made and held while it lives; Settle
// finishes or takes back a save that was cut off; Save writes the files as one set and lands them
// together. A writer that reads the files first (a repair) holds it from before its reads until
// they were written; a reader that writes back later (the network objects) holds it over its
// reads only and saves under a new one. Why a step failed is kept as a system error (Error()).
class CCwSave {
 public:
  struct SFile {
    std::string path;
    int saveCode;  // what a failure to land this file gives
  };
  // files: those a save may write, the first is the lock's key.
  CCwSave(std::vector<SFile> files, const char* func);
  // The courseware of a script (its target, native or history script).
  CCwSave(const std::wstring& scriptPath, const char* func);
  CCwSave(const CCwSave&) = delete;
  CCwSave& operator=(const CCwSave&) = delete;

  // 0 when the lock is held and no unfinished save is left; else the error, logged.
  int Settle();
  // For a load of files that are written back later: settles as Settle does, but a folder this
  // user cannot write holds no save of this user and is read as it is.
  int SettleForLoad();
  // Runs write (0 or the first error of the files it writes) with a set of this lock open, and
  // lands the set when write gave 0. 0; write's error; or the code of the file that failed to
  // land, logged with what stands on the disk now.
  template <class Write>
  int Save(Write&& write) {
    NmPlatform::CReplaceFileSet set(m_Lock);
    const int first = write();
    return uLand(set, first);
  }
  // The system error of the step that failed last; 0 when none is known.
  int Error() const { return m_Err; }
  // After a failed Save: what stands at the files (the set's Landed); kLandedNone when nothing
  // moved or the write failed before the set landed.
  NmPlatform::CReplaceFileSet::EnLanded Landed() const { return m_Landed; }
  const NmPlatform::CSaveLock& Lock() const { return m_Lock; }

  // The target script of the courseware of scriptPath, and the files a save of it may write.
  static std::string KeyOf(const std::wstring& scriptPath);
  static std::vector<SFile> FilesOf(const std::string& key);

 private:
  int uLand(NmPlatform::CReplaceFileSet& set, int first);
  std::vector<std::string> uPaths() const;

  const char* m_Func;
  std::vector<SFile> m_Files;
  NmPlatform::CSaveLock m_Lock;
  int m_Err = 0;
  NmPlatform::CReplaceFileSet::EnLanded m_Landed = NmPlatform::CReplaceFileSet::kLandedNone;
};

// A save through CCwSave of the courseware of scriptPath, settled first. No path: nothing was
// loaded to write, write tells its own error. *err (when err is given) is the system error of the
// step that failed (CCwSave::Error()), 0 after a save that succeeded or when none is known.
template <class Write>
int SaveLocked(const std::wstring& scriptPath, const char* func, int* err, Write&& write) {
  if (err) *err = 0;
  if (scriptPath.empty()) return write();
  CCwSave save(scriptPath, func);
  int r = save.Settle();
  if (r == 0) r = save.Save(write);
  if (r != 0 && err) *err = save.Error();
  return r;
}

}  // namespace NiiNorvel
