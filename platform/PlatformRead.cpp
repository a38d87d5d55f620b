#include "platform/PlatformRead.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/FsCall.h"
#include "platform/FsSys.h"
#include "platform/PlatformFile.h"
#include "platform/SaveJournal.h"

namespace NmPlatform {

bool SEntryId::operator==(const SEntryId& o) const {
  if (there != o.there) return false;
  return !there || (dev == o.dev && ino == o.ino && size == o.size && mode == o.mode &&
                    std::equal(times, times + 4, o.times));
}

int EntryIdOf(const std::string& path, SEntryId* out) { return IdentityOf(path, false, out); }

int IdentityOf(const std::string& path, bool followLink, SEntryId* out) {
  *out = SEntryId();
  struct stat st;
  const int r = FsStatAt(AT_FDCWD, ToFsPath(path).c_str(), &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW);
  if (r == -ENOENT || r == -ENOTDIR) return 0;
  if (r < 0) return -r;
  out->there = true;
  out->dev = static_cast<uint64_t>(st.st_dev);
  out->ino = static_cast<uint64_t>(st.st_ino);
  out->size = static_cast<int64_t>(st.st_size);
  out->mode = static_cast<unsigned>(st.st_mode);
  out->times[0] = st.st_mtim.tv_sec;
  out->times[1] = st.st_mtim.tv_nsec;
  out->times[2] = st.st_ctim.tv_sec;
  out->times[3] = st.st_ctim.tv_nsec;
  return 0;
}

int CheckRegularFile(const std::string& path, int64_t maxBytes) {
  const int fd = FsOpen(ToFsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -fd;
  struct stat st;
  int err = -FsFstat(fd, &st);
  if (!err) {
    if (S_ISDIR(st.st_mode)) err = EISDIR;
    else if (!S_ISREG(st.st_mode)) err = EINVAL;
    else if (st.st_size > maxBytes) err = EFBIG;
  }
  FsClose(fd);
  return err;
}

bool IsReadFault(int err) { return err == EIO || err == EAGAIN || err == EWOULDBLOCK || err == EINTR; }

int ReadRegularFileTwice(const std::string& path, int64_t maxBytes, std::string* bytes) {
  const int err = ReadRegularFile(path, maxBytes, bytes);
  return IsReadFault(err) ? ReadRegularFile(path, maxBytes, bytes) : err;
}

namespace {

// One record of getdents64.
struct SDirent64 {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

}  // namespace

int ListFolder(const std::string& folder, std::vector<std::string>* names) {
  return ListFolderAt(AT_FDCWD, ToFsPath(folder), names);
}

namespace {

// Calls take(name, type) for each entry but "." and "..", type as the folder's record gives it
// (DT_UNKNOWN where the file system does not say); fd is the open folder: 0, or the error of a
// read, the names taken before it not to be used.
template <typename Take>
int ReadFolderEntries(int fd, Take take) {
  // Aligned for the records' 64-bit fields.
  alignas(8) char buf[32 * 1024];
  for (;;) {
    const ssize_t n = FsReadDir(fd, buf, sizeof buf);
    if (n < 0) return static_cast<int>(-n);
    if (n == 0) return 0;
    for (ssize_t at = 0; at < n;) {
      const SDirent64* d = reinterpret_cast<const SDirent64*>(buf + at);
      if (d->reclen == 0) break;
      const char* name = buf + at + offsetof(SDirent64, name);
      at += d->reclen;
      if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) take(name, d->type);
    }
  }
}

}  // namespace

int ListFolderAt(int dir, const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  const int fd = FsOpenAt(dir, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -fd;
  const int err = ReadFolderEntries(fd, [&](const char* name, unsigned char) { names->emplace_back(name); });
  FsClose(fd);
  // Never a part of the folder for the whole of it.
  if (err) names->clear();
  return err;
}

int ListFolderKinds(const std::string& folder, std::vector<SFolderEntry>* entries) {
  entries->clear();
  const int fd = FsOpen(ToFsPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -fd;
  std::vector<size_t> ask;
  int err = ReadFolderEntries(fd, [&](const char* name, unsigned char type) {
    SFolderEntry e;
    e.name = name;
    e.kind = type == DT_REG ? SFolderEntry::kFile : type == DT_DIR ? SFolderEntry::kFolder : SFolderEntry::kOther;
    if (type == DT_LNK || type == DT_UNKNOWN) ask.push_back(entries->size());
    entries->push_back(std::move(e));
  });
  // A link is taken for what it leads to; a file system that gives no types is asked by name.
  for (size_t i : ask) {
    if (err) break;
    SFolderEntry& e = (*entries)[i];
    struct stat st;
    const int r = FsStatAt(fd, e.name.c_str(), &st, 0);
    // A fault of the medium fails the listing; a dangling link, a loop or a name gone since is
    // "other".
    if (r < 0 && IsReadFault(-r)) {
      err = -r;
      break;
    }
    if (r < 0) continue;
    e.kind = S_ISREG(st.st_mode) ? SFolderEntry::kFile : S_ISDIR(st.st_mode) ? SFolderEntry::kFolder
                                                                           : SFolderEntry::kOther;
  }
  FsClose(fd);
  if (err) entries->clear();
  return err;
}

namespace {

// "<bak>" or "<bak>.N", as a recovery names the second name it keeps.
bool IsBakName(const std::string& name, const std::string& bak) {
  if (name.compare(0, bak.size(), bak) != 0) return false;
  if (name.size() == bak.size()) return true;
  if (name.size() < bak.size() + 2 || name[bak.size()] != '.') return false;
  return std::all_of(name.begin() + static_cast<long>(bak.size()) + 1, name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool IsSecondName(const std::string& name, const std::string& base) {
  const std::string old = ".old";
  return name.size() > old.size() && name.compare(name.size() - old.size(), old.size(), old) == 0 &&
         CSaveJournal::IsTempName(name.substr(0, name.size() - old.size()), base);
}

}  // namespace

std::vector<std::string> KeptOldVersions(const std::string& file) {
  const std::string path = ToFsPath(file);
  const std::string base = BaseNameOf(path);
  const std::string prefix = FolderPrefix(path);
  const std::string bak = (base.size() + 4 <= 255 ? base : CSaveJournal::TempHead(base)) + ".bak";
  std::vector<std::string> names;
  if (base.empty() || ListFolder(prefix.empty() ? "." : prefix, &names) != 0) return {};
  std::vector<std::pair<int64_t, std::string>> found;
  for (const std::string& name : names) {
    if (!IsSecondName(name, base) && !IsBakName(name, bak)) continue;
    SEntryId id;
    // Only a file of its own: a link, FIFO or folder at such a name is no version of ours.
    if (EntryIdOf(prefix + name, &id) != 0 || !S_ISREG(id.mode)) continue;
    found.emplace_back(id.times[0] * 1000000000 + id.times[1], prefix + name);
  }
  std::sort(found.begin(), found.end(), [](const std::pair<int64_t, std::string>& a, const std::pair<int64_t, std::string>& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

}  // namespace NmPlatform
