// Reading outside input: what stands at a name, whether a file can be read, reads that may be
// tried again, and the kept old versions of a file that a save left beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NmPlatform {

// What stands at a name, the name not followed: its identity, size, type and times.
struct SEntryId {
  bool there = false;
  uint64_t dev = 0;
  uint64_t ino = 0;
  int64_t size = 0;
  unsigned mode = 0;
  int64_t times[4] = {0, 0, 0, 0};  // modification and change time, seconds and nanoseconds
  bool operator==(const SEntryId& o) const;
  bool operator!=(const SEntryId& o) const { return !(*this == o); }
};
// 0 with out->there false when nothing stands at path, 0 with its identity, or the error.
int EntryIdOf(const std::string& path, SEntryId* out);
// The same for what path leads to when followLink (a link followed), else for the name itself.
int IdentityOf(const std::string& path, bool followLink, SEntryId* out);

// Whether path opens as a regular file of at most maxBytes for reading, without blocking: 0, or
// the error (ENOENT, EACCES, EISDIR for a folder, EINVAL for a FIFO, device or socket, EFBIG).
int CheckRegularFile(const std::string& path, int64_t maxBytes);

// An error of the read itself, which another read may not meet (EIO, EAGAIN, EINTR); a short
// read is told as EIO.
bool IsReadFault(int err);
// ReadRegularFile, tried once more when the first try met a read fault: 0, or the last error.
int ReadRegularFileTwice(const std::string& path, int64_t maxBytes, std::string* bytes);

// The names in a folder, "." and ".." left out, none followed or opened: 0, or the error of the
// open or of any read of the folder (a "list" call), when names is left empty.
int ListFolder(const std::string& folder, std::vector<std::string>* names);

// An entry of a folder as its listing tells it: a regular file, a folder or anything else, a link
// taken for what it leads to (a dangling one is "other").
struct SFolderEntry {
  enum EKind { kFile, kFolder, kOther };
  std::string name;
  EKind kind = kOther;
};
// The entries of folder with their kinds, from one listing: the type each record gives, and a
// stat only for a link or where the file system gives none. 0, or the error (entries left empty).
int ListFolderKinds(const std::string& folder, std::vector<SFolderEntry>* entries);

// The regular files in file's own folder that a save kept of file's old content: its second
// names "<head>.tmpXXXXXX.old" and the names a recovery gave them, "<name>.bak" and
// "<name>.bak.N". Paths, newest first.
std::vector<std::string> KeptOldVersions(const std::string& file);

}  // namespace NmPlatform
