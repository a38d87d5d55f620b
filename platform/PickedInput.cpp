/*
 * Judges a picked path by file status alone, without reading file contents. A folder goes to a
 * recursive walk that opens each folder relative to its parent's descriptor and counts entries
 * against one budget. The first refusal ends the walk, and its error number travels up unchanged.
 */
#include "platform/PickedInput.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/FsCall.h"
#include "platform/FsSys.h"
#include "platform/PlatformRead.h"

namespace NmPlatform {

namespace {

// The folder open at dir/name (no link followed), its entries checked.
int CheckFolderAt(int dir, const std::string& name, const std::string& shown, int64_t maxBytes, int depth,
                  int* budget, std::string* entry) {
  const int fd = FsOpenAt(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (entry) *entry = shown;
    // O_NOFOLLOW on a link gives ELOOP; a file gives ENOTDIR.
    return -fd;
  }
  std::vector<std::string> names;
  int err = ListFolderAt(fd, ".", &names);
  if (err && entry) *entry = shown;
  for (size_t i = 0; !err && i < names.size(); ++i) {
    const std::string inner = shown + "/" + names[i];
    // All levels share the budget: 4096 entries pass, and the 4097th takes it to -1.
    if (--*budget < 0) {
      err = E2BIG;
    } else {
      struct stat st;
      err = -FsStatAt(fd, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW);
      if (!err) {
        if (S_ISLNK(st.st_mode)) err = ELOOP;
        else if (S_ISDIR(st.st_mode)) {
          // CheckPickedDvd starts at depth 1, its subfolders are walked with 0, and a folder
          // inside one of those gives EISDIR.
          if (depth <= 0) err = EISDIR;
          else {
            err = CheckFolderAt(fd, names[i], inner, maxBytes, depth - 1, budget, entry);
            if (err) break;  // the inner call named its entry
          }
        } else if (!S_ISREG(st.st_mode)) err = EINVAL;
        else if (st.st_size > maxBytes) err = EFBIG;
      }
    }
    if (err && entry) *entry = inner;
  }
  FsClose(fd);
  return err;
}

}  // namespace

int CheckPickedFolder(const std::string& path, int64_t maxBytes, int depth, std::string* entry) {
  if (entry) entry->clear();
  std::string fs = ToFsPath(path);
  while (fs.size() > 1 && fs.back() == '/') fs.pop_back();
  int budget = kMaxPickedFolderEntries;
  const int err = CheckFolderAt(AT_FDCWD, fs, path, maxBytes, depth, &budget, entry);
  // The walk names the top folder as path when that cannot be opened or listed; entries below it
  // carry at least a slash more, so they are kept.
  if (entry && *entry == path) entry->clear();
  return err;
}

int CheckPickedDvd(const std::string& path, std::string* entry) {
  if (entry) entry->clear();
  // With a trailing slash the look-up would follow a link, and the ELOOP answer below would be
  // missed.
  std::string fs = ToFsPath(path);
  while (fs.size() > 1 && fs.back() == '/') fs.pop_back();
  struct stat st;
  const int r = FsStatAt(AT_FDCWD, fs.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (r < 0) return -r;
  if (S_ISDIR(st.st_mode)) return CheckPickedFolder(path, kMaxPickedMediaBytes, 1, entry);
  if (S_ISLNK(st.st_mode)) return ELOOP;
  if (S_ISBLK(st.st_mode)) return 0;
  return CheckRegularFile(fs, kMaxPickedMediaBytes);
}

}  // namespace NmPlatform
