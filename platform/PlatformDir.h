// Folder entries by name: listing, removal and what identifies a file, each returning its error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NmPlatform {

// The names of the entries of folder ("." and ".." left out), in the order the file system gives
// them; no entry is followed or opened. 0, or the error of the open (ENOTDIR when folder is no
// folder) or of a read of the folder, when names is left empty.
int ListFolderNames(const std::string& folder, std::vector<std::string>* names);

// Makes one folder (0755): 0 when a folder stands at path afterwards (a link to one counts), or
// the error (EEXIST when something else stands there, ENOENT when its parent is missing).
int MakeFolder(const std::string& path);
// The same for the folder and every missing parent (ENOTDIR when a file stands at a part of it).
int MakeFolders(const std::string& path);

// Removes the entry at path (a link itself, never what it leads to): 0, or the error (ENOENT
// when nothing stands there, EISDIR for a folder).
int RemoveEntry(const std::string& path);

// What tells one file from another at a name, links followed.
struct SFileStamp {
  int64_t size = 0;
  int64_t modSec = 0;
  int64_t modNsec = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const SFileStamp& o) const {
    return size == o.size && modSec == o.modSec && modNsec == o.modNsec && device == o.device && inode == o.inode;
  }
  bool operator!=(const SFileStamp& o) const { return !(*this == o); }
};
// 0, or the error (ENOENT when nothing is there).
int StampOf(const std::string& path, SFileStamp* out);

}  // namespace NmPlatform
