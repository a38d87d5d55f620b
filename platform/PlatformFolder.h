// A folder opened once, whose entries are named by their bare names in it: every call acts on
// what stands at the name itself and never follows a link there. Each returns 0 or an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NmPlatform {

enum EnEntry { kEntryNone, kEntryFile, kEntryFolder, kEntryOther, kEntryUnknown };

class CFolderAt {
 public:
  explicit CFolderAt(const std::string& path);
  ~CFolderAt();
  CFolderAt(const CFolderAt&) = delete;
  CFolderAt& operator=(const CFolderAt&) = delete;

  bool Ok() const { return m_fd >= 0; }
  // Why the folder could not be opened (ENOENT, ENOTDIR, EACCES, ...).
  int Error() const { return m_err; }
  const std::string& Path() const { return m_path; }
  int Fd() const { return m_fd; }

  // What stands at name: kEntryOther for a link, FIFO, device or socket; kEntryUnknown when it
  // cannot be seen (the error in err, when given).
  EnEntry Entry(const std::string& name, int* err = nullptr) const;
  // Removes what stands at name unless it is a folder; nothing there counts as done.
  int Remove(const std::string& name) const;
  // Renames over what stands at to.
  int Rename(const std::string& from, const std::string& to) const;
  // Flushes the folder's entries.
  int Sync() const;
  // Flushes the data of the regular file at name (not reached through a link); ENOENT when
  // nothing is there, EINVAL for what is no regular file.
  int SyncFile(const std::string& name) const;
  // Whether a and b are two names of one file (links not followed).
  bool SameEntry(const std::string& a, const std::string& b) const;
  // Removes name when it is an empty regular file that no one holds a lock on, taking the lock
  // while it removes it; 0 when it was removed or is not there, EBUSY when held, ENOTEMPTY when
  // it holds bytes, EINVAL when it is no regular file.
  int RemoveIdleLock(const std::string& name) const;
  // The names of the folder's entries (without "." and ".."), sorted; err receives the error of
  // the listing.
  std::vector<std::string> List(int* err = nullptr) const;

 private:
  std::string m_path;
  int m_fd = -1;
  int m_err = 0;
};

// Whether both paths lead to the same existing file (links followed; one file under two names
// counts).
bool SameFile(const std::string& a, const std::string& b);

// A file of a folder that one holder keeps locked while it reads or appends: the record of a run.
class CLockedFile {
 public:
  CLockedFile() = default;
  ~CLockedFile();
  CLockedFile(const CLockedFile&) = delete;
  CLockedFile& operator=(const CLockedFile&) = delete;

  bool Open() const { return m_fd >= 0; }
  // Makes name anew (EEXIST when anything stands there), mode 0600, for appending, and waits for
  // its lock. EAGAIN when another holder removed it before the lock was had.
  int Create(const CFolderAt& dir, const std::string& name);

  enum EnTake { kTaken, kGone, kBusy, kNotRegular, kShared, kTooLarge, kFailed };
  // Opens the regular file at name without blocking and takes its lock without waiting, then
  // reads it whole: kTaken with bytes; kGone when nothing (or a folder) stands there or its name
  // was removed meanwhile; kBusy when another holder has the lock; kNotRegular for a link, FIFO,
  // device or socket; kShared for a file with more than one name; kTooLarge above maxBytes;
  // kFailed with err when it cannot be opened or read (a read error is never damage).
  EnTake Take(const CFolderAt& dir, const std::string& name, int64_t maxBytes, std::string* bytes, int* err);

  // Writes text at the end and flushes it.
  int Append(const std::string& text);
  int64_t Size() const { return m_size; }
  // Closes, letting go of the lock.
  void Close();

 private:
  int m_fd = -1;
  int64_t m_size = 0;
};

}  // namespace NmPlatform
