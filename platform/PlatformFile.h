// POSIX forms of the file-system calls: UTF-8 paths, "/" separators.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/SaveJournal.h"
#include "platform/Sha256.h"

struct stat;

namespace NmPlatform {

// Turns "\" into "/"; everything that reaches the file system goes through here.
std::string ToFsPath(const std::string& path);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);

// Modification time in seconds since the epoch; -1 when the file cannot be queried.
int64_t FileModTime(const std::string& path);
// Size in bytes; -1 when the file cannot be queried.
int64_t FileSize(const std::string& path);

// A folder that is there and that this user may not write in (its modes, a read-only mount). A
// folder that is not there refuses nothing, nor one whose check fails otherwise (an I/O error):
// what needs it tells what is missing, or fails.
bool FolderRefusesWrites(const std::string& folder);

enum EnStatResult { kStatOk = 0, kStatNotFound = 1, kStatInvalid = 2, kStatOther = 3 };
struct SFileStat {
  bool isDir = false;
  bool readable = false;   // by owner permission bits
  bool writable = false;
  int64_t size = 0;
  int64_t modTime = 0;
  unsigned mode = 0;
};
EnStatResult StatFile(const std::string& path, SFileStat* out);

// _wchmod with _S_IREAD / _S_IWRITE: adds or removes the owner's read and write bits.
enum { kModeRead = 0400, kModeWrite = 0200 };
// 0 on success, else the error. Never through a link: a link at path gives ELOOP, a FIFO or device
// EINVAL.
int ChangeMode(const std::string& path, unsigned readWriteBits);

// Replaces "to" by "from" in one step (MoveFileEx with replace).
bool RenameReplace(const std::string& from, const std::string& to);

// The folder part of a path ("." for a bare name, "/" for a file of the root).
std::string FolderOf(const std::string& path);
// Flushes a folder's entries (fsync of the folder): 0, or the error of the open or the flush.
int SyncFolderError(const std::string& folder);

// The last part of a path, and what stands before it with its "/" (empty for a bare name).
std::string BaseNameOf(const std::string& path);
std::string FolderPrefix(const std::string& path);

// What the file layer tells but does not fail for (a mode change that a mount refuses) goes to
// the sink that the copy of the layer was given; none: nowhere.
void SetNoteSink(void (*sink)(const std::string& text));
void Note(const std::string& text);

// Free bytes for the nearest existing folder of the path; -1 when unknown.
int64_t FreeDiskSpace(const std::string& path);

bool SetCurrentDir(const std::string& path);
std::string GetCurrentDir();

// Folder of the running executable, with a trailing "/".
std::string ExecutableDir();

// The file that a link the learner made leads to (chains followed, a relative link read from the
// link's folder; a dangling link gives the missing file it names); otherwise path itself. A loop
// gives path unchanged. Only for the program folder's own settings, whose saves may follow a link;
// every other writer replaces the link itself.
std::string SaveTargetPath(const std::string& path);

// Reading outside input (anything in a courseware or library folder). The largest script,
// history, index or journal that is read whole.
constexpr int64_t kMaxInputFileBytes = int64_t(64) << 20;
// Opens path for reading without blocking on a FIFO or a device and refuses anything that is not
// a regular file (a link may lead to one): the descriptor, or minus the error (ENOENT, EACCES, ...,
// EISDIR for a folder, EINVAL for a FIFO, device or socket). st, when given, receives the file's
// status.
int OpenRegularFile(const std::string& path, struct stat* st = nullptr);
// The whole of a regular file of at most maxBytes, read through OpenRegularFile: 0, or the error
// (EFBIG above the bound, found before anything is allocated; ENOMEM; EIO for a file that changed
// size while it was read). Reads at most the size it found.
int ReadRegularFile(const std::string& path, int64_t maxBytes, std::string* bytes);
// Whether anything at all stands at path (a dangling link, a FIFO, a folder): for the questions
// "Replace?" and "Overwrite?".
bool EntryExists(const std::string& path);
// Whether path is a regular file, not reached through a link.
bool IsPlainFile(const std::string& path);
// A new regular file at path for writing: whatever is not a folder and stands at the name (a link,
// live or dangling, a FIFO, a device, a file) is removed first, never written through: the
// descriptor, or minus the error when it cannot be made.
int CreateFreshFile(const std::string& path, unsigned mode = 0644);

// A save that replaces a file only when it was written whole: the bytes go to a temporary file
// beside the target, every write and the close are checked, and Commit renames it over the target
// (keeping the old file's permissions). A link, FIFO or device at the target's name is replaced by
// the new regular file; what a link led to stays as it was. A failed or abandoned save leaves the
// old file untouched and removes the temporary file; one abandoned after a failure inside an open
// set fails the set with its error.
class CReplaceFile {
 public:
  explicit CReplaceFile(const std::string& target);
  // Written at tmp (a path beside target that nothing holds, named as its temporary files are),
  // for a save that named it in a journal before; fails (EEXIST) where anything stands there.
  CReplaceFile(const std::string& target, const std::string& tmp);
  ~CReplaceFile();
  CReplaceFile(const CReplaceFile&) = delete;
  CReplaceFile& operator=(const CReplaceFile&) = delete;

  bool Ok() const { return m_ok; }
  // The error of the first step that failed; 0 while none did.
  int Error() const { return m_err; }
  // False once any write has failed; later writes do nothing.
  bool Write(const void* data, size_t size);
  // Closes and renames; true only when every step succeeded.
  bool Commit();
  // The permission bits that Commit gives the file in place of those of the file it replaces.
  void SetMode(unsigned mode) { m_mode = static_cast<int>(mode & 07777); }

 private:
  std::string m_target;
  std::string m_tmp;
  int m_fd = -1;
  int m_err = 0;
  int m_mode = -1;  // -1: the replaced file's
  bool m_ok = false;
  bool m_committed = false;
  CSha256 m_sha;  // of the bytes written: what a set's journal knows the file by
};

class CSaveLock;

// Saves of several files that land together or not at all. While a set is open, every
// CReplaceFile committed on the same thread is written, flushed and closed, and its rename waits
// for the set. Commit then renames them in the order they were committed; when a file of the set
// failed, or a rename fails, every target is left as it was before. A set dropped without Commit
// removes its temporary files. Sets nest: the innermost open one collects.
// Before the first rename of two or more files, a journal (CSaveJournal) naming every target, its
// temporary file and the second name of its old file is written and flushed; after the renames the
// folders are flushed and the journal removed, so that a process killed between two renames leaves
// what the next recovery finishes. A set made with a held lock keeps its journal at the lock's
// key; one without, at its first target. The journal names the files by their names in its
// folder: a set of two or more files whose targets do not all lie there fails (EINVAL) before
// anything moves. Before anything moves, every existing target must be a file this user could
// write in place.
class CReplaceFileSet {
 public:
  CReplaceFileSet();
  // The set of a save that holds lock; Commit fails when the lock is not held.
  explicit CReplaceFileSet(const CSaveLock& lock);
  ~CReplaceFileSet();
  CReplaceFileSet(const CReplaceFileSet&) = delete;
  CReplaceFileSet& operator=(const CReplaceFileSet&) = delete;

  // Files collected so far, failed ones included.
  int Count() const { return static_cast<int>(m_items.size()); }
  // True only when every collected file was written whole and every rename succeeded.
  bool Commit();
  // After a failed Commit: the index of the first file that failed, or -1; and its target.
  int FailedIndex() const { return m_failed; }
  const std::string& FailedTarget() const;
  // The error of that failure, when one is known; else 0. A file that failed while it was
  // written gives its error at once, before Commit.
  int FailedError() const { return m_failedErr; }
  // After a failed Commit, what stands at the targets: the old files (nothing moved, or every
  // rename taken back), the new ones (every rename done, a flush after them failed), or some of
  // each (an old file could not be put back: the journal that stays takes the rest back).
  enum EnLanded { kLandedNone, kLandedAll, kLandedSome };
  EnLanded Landed() const { return m_landed; }

 private:
  friend class CReplaceFile;
  struct SItem {
    std::string tmp;     // empty when the file failed before its rename
    std::string target;
    std::string backup;  // a second name of the old file while the renames run
    std::string digest;  // SHA-256 of the bytes written to tmp
    std::string left;    // a copy of the old file that failed and could not be removed
    CSaveJournal::SMade leftMade;
    bool existed = false;
  };
  static CReplaceFileSet* Current();
  void Add(const std::string& tmp, const std::string& target, bool ok, int err = 0,
           const std::string& digest = std::string());
  // Removes the temporary files and second names: false when one could not be removed.
  bool Discard();
  bool KeepOld(SItem& item);
  static int MayReplace(const std::string& target);
  bool Land();
  bool TakeBack(int renamed);

  std::vector<SItem> m_items;
  CReplaceFileSet* m_prev;
  const CSaveLock* m_lock = nullptr;
  std::string m_journal;
  int m_failed = -1;
  int m_failedErr = 0;
  EnLanded m_landed = kLandedNone;
  bool m_done = false;
};

// The whole buffer through CReplaceFile.
bool WriteFileReplace(const std::string& path, const void* data, size_t size);

// Renames from to to without replacing anything that stands at to: 0, or the error (EEXIST when
// to is taken). A file system without such a rename (EINVAL, ENOSYS) gets a second name, then the
// first goes; one without links either (EPERM, EOPNOTSUPP: FAT, exFAT) gets a look that nothing
// stands at to and a plain rename. That last is safe only against other Tellimors, whose moves in
// that folder hold the run lock of the name (CSaveLock::RunKey) or the save's lock.
int MoveNoReplace(const std::string& from, const std::string& to);
// The same for names in folders open at fromDir and toDir (AT_FDCWD: the current folder).
int MoveNoReplaceAt(int fromDir, const std::string& from, int toDir, const std::string& to);
// A copy of the regular file from (opened without blocking, read in parts no further than the
// size it had), flushed, with from's permission bits where the mount allows them. CopyNew lands
// it at to only when nothing stands there (EEXIST; EBUSY where the mount has neither such a
// rename nor links and a run holds the lock of to's courseware name, CSaveLock::RunKey);
// CopyReplace replaces what stands at to as CReplaceFile does, and refuses a file larger than
// maxBytes (EFBIG) unless that is negative.
// Neither starts when the free space is smaller than the file (ENOSPC). 0, or the error.
int CopyNew(const std::string& from, const std::string& to);
int CopyReplace(const std::string& from, const std::string& to, int64_t maxBytes = -1);

// Text of a system error number.
std::string SystemErrorText(int err);

}  // namespace NmPlatform
