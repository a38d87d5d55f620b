#include "platform/PlatformFile.h"
#include "platform/PlatformDir.h"
#include "platform/FsSys.h"

#include "platform/PlatformAccess.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace NmPlatform {

std::string ToFsPath(const std::string& path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return sys::stat(ToFsPath(path).c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return sys::stat(ToFsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileModTime(const std::string& path) {
  struct stat st;
  if (sys::stat(ToFsPath(path).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtime);
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (sys::stat(ToFsPath(path).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

static std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool FolderRefusesWrites(const std::string& folder) {
  if (!IsDirectory(folder)) return false;
  // A check that failed for another reason (an I/O error) tells nothing of the right to write.
  const int err = AccessError(folder, kAccessWrite);
  return err == EACCES || err == EPERM || err == EROFS;
}

EnStatResult StatFile(const std::string& path, SFileStat* out) {
  if (!out) return kStatInvalid;
  struct stat st;
  if (sys::stat(ToFsPath(path).c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kStatNotFound;
    if (errno == EINVAL || errno == ENAMETOOLONG) return kStatInvalid;
    return kStatOther;
  }
  out->isDir = S_ISDIR(st.st_mode);
  out->readable = (st.st_mode & S_IRUSR) != 0;
  out->writable = (st.st_mode & S_IWUSR) != 0;
  out->size = static_cast<int64_t>(st.st_size);
  out->modTime = static_cast<int64_t>(st.st_mtime);
  out->mode = st.st_mode & 07777;
  return kStatOk;
}

int ChangeMode(const std::string& path, unsigned readWriteBits) {
  const std::string p = ToFsPath(path);
  struct stat st;
  if (sys::lstat(p.c_str(), &st) != 0) return errno;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return EINVAL;
  mode_t m = (st.st_mode & 07777) & ~static_cast<mode_t>(kModeRead | kModeWrite);
  m |= static_cast<mode_t>(readWriteBits & (kModeRead | kModeWrite));
  // A link put there since the lstat is refused, not followed.
  return sys::fchmodat(AT_FDCWD, p.c_str(), m, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

bool RenameReplace(const std::string& from, const std::string& to) {
  return sys::rename(ToFsPath(from).c_str(), ToFsPath(to).c_str()) == 0;
}

std::string FolderOf(const std::string& path) {
  const std::string p = ToFsPath(path);
  const size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

int SyncFolderError(const std::string& folder) {
  const int fd = FsOpen(ToFsPath(folder).c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return -fd;
  const int err = FsSync(fd);
  FsClose(fd);
  return -err;
}

namespace {
void (*g_noteSink)(const std::string&) = nullptr;
}

void SetNoteSink(void (*sink)(const std::string& text)) { g_noteSink = sink; }

void Note(const std::string& text) {
  if (g_noteSink) g_noteSink(text);
}

std::string BaseNameOf(const std::string& path) {
  const std::string p = ToFsPath(path);
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string FolderPrefix(const std::string& path) {
  const std::string p = ToFsPath(path);
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

int64_t FreeDiskSpace(const std::string& path) {
  std::string p = StripTrailingSlashes(ToFsPath(path));
  if (p.empty()) p = ".";
  while (!IsDirectory(p)) {
    const size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) { p = "."; break; }
    p = slash == 0 ? "/" : p.substr(0, slash);
  }
  struct statvfs vs;
  if (FsStatFs(p.c_str(), &vs) != 0) return -1;
  return static_cast<int64_t>(vs.f_bavail) * static_cast<int64_t>(vs.f_frsize);
}

bool SetCurrentDir(const std::string& path) {
  return FsChdir(ToFsPath(path).c_str()) == 0;
}

std::string GetCurrentDir() {
  std::string cwd;
  return FsGetCwd(&cwd) == 0 ? cwd : std::string();
}

std::string ExecutableDir() {
  char buf[PATH_MAX];
  const ssize_t n = FsReadLink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string p(buf, static_cast<size_t>(n));
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? "./" : p.substr(0, slash + 1);
}

std::string SaveTargetPath(const std::string& path) {
  std::string current = ToFsPath(path);
  // As many links as the kernel follows in one path.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (sys::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = FsReadLink(current.c_str(), &link[0], link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return ToFsPath(path);
    link.resize(static_cast<size_t>(n));
    if (link[0] != '/') {
      const size_t slash = current.find_last_of('/');
      if (slash != std::string::npos) link = current.substr(0, slash + 1) + link;
    }
    current = link;
  }
  return ToFsPath(path);
}

int OpenRegularFile(const std::string& path, struct stat* out) {
  const int fd = FsOpen(ToFsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fd;
  struct stat st;
  int err = -FsFstat(fd, &st);
  if (!err && S_ISDIR(st.st_mode))
    err = EISDIR;
  else if (!err && !S_ISREG(st.st_mode))
    err = EINVAL;
  if (err) {
    FsClose(fd);
    return -err;
  }
  if (out) *out = st;
  return fd;
}

int ReadRegularFile(const std::string& path, int64_t maxBytes, std::string* bytes) {
  bytes->clear();
  struct stat st;
  const int fd = OpenRegularFile(path, &st);
  if (fd < 0) return -fd;
  const size_t size = static_cast<size_t>(st.st_size);
  int err = st.st_size > maxBytes ? EFBIG : ReadUpTo(fd, size, bytes);
  if (!err && bytes->size() < size) err = EIO;  // shrank while read
  // Grew while read: not the file that was measured. The read that finds the end can fail too.
  char more;
  if (!err) {
    const ssize_t n = sys::read(fd, &more, 1);
    if (n > 0) err = EIO;
    else if (n < 0) err = errno;
  }
  sys::close(fd);
  if (err) {
    bytes->clear();
    bytes->shrink_to_fit();
  }
  return err;
}

bool EntryExists(const std::string& path) {
  struct stat st;
  return sys::lstat(ToFsPath(path).c_str(), &st) == 0;
}

bool IsPlainFile(const std::string& path) {
  struct stat st;
  return sys::lstat(ToFsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int CreateFreshFile(const std::string& path, unsigned mode) {
  const std::string p = ToFsPath(path);
  for (int tries = 0; tries < 8; ++tries) {
    const int fd = FsOpen(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd != -EEXIST) return fd;
    struct stat st;
    if (FsStatAt(AT_FDCWD, p.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) return -EISDIR;
    const int removed = FsUnlinkAt(AT_FDCWD, p.c_str(), 0);
    if (removed != 0 && removed != -ENOENT) return removed;
  }
  return -EEXIST;
}

CReplaceFile::CReplaceFile(const std::string& target)
    : m_target(ToFsPath(target)), m_tmp(FolderPrefix(m_target) + CSaveJournal::TempHead(BaseNameOf(m_target)) + ".tmpXXXXXX") {
  m_fd = FsMakeTemp(&m_tmp);
  m_ok = m_fd >= 0;
  if (!m_ok) {
    m_err = -m_fd;
    m_fd = -1;
  }
}

CReplaceFile::CReplaceFile(const std::string& target, const std::string& tmp)
    : m_target(ToFsPath(target)), m_tmp(ToFsPath(tmp)) {
  m_fd = FsOpen(m_tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  m_ok = m_fd >= 0;
  if (!m_ok) {
    m_err = -m_fd;
    m_fd = -1;
  }
}

namespace {

// Removes the temporary file of a save that failed or was given up: true when it is gone. One
// that stays is told; the set, or the journal of the run, that names it removes it later.
bool RemoveTemp(const std::string& tmp) {
  if (sys::unlink(tmp.c_str()) == 0 || errno == ENOENT) return true;
  Note("Cannot remove " + tmp + ": " + SystemErrorText(errno));
  return false;
}

}  // namespace

CReplaceFile::~CReplaceFile() {
  bool left = false;
  if (m_fd >= 0) {
    sys::close(m_fd);
    left = !RemoveTemp(m_tmp);
  }
  // Given up after it failed, inside a set: the set fails with this file's error, and tries again
  // to remove what stays.
  if (!m_committed && m_err != 0)
    if (CReplaceFileSet* set = CReplaceFileSet::Current())
      set->Add(left ? m_tmp : std::string(), m_target, false, m_err);
}

bool CReplaceFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (m_ok && size > 0) {
    const ssize_t n = FsWrite(m_fd, p, size);
    if (n <= 0) {
      m_ok = false;
      m_err = n < 0 ? static_cast<int>(-n) : EIO;
      break;
    }
    m_sha.Update(p, static_cast<size_t>(n));
    p += n;
    size -= static_cast<size_t>(n);
  }
  return m_ok;
}

bool CReplaceFile::Commit() {
  m_committed = true;
  CReplaceFileSet* set = CReplaceFileSet::Current();
  if (m_fd < 0) {
    if (set) set->Add(std::string(), m_target, false, m_err);
    return false;
  }
  if (m_ok) {
    struct stat st;
    // The mode of the file it replaces; a link or FIFO there gives none of its own.
    const mode_t mode = m_mode >= 0 ? static_cast<mode_t>(m_mode)
                        : sys::lstat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777)
                                                                                      : 0644;
    // A mount that refuses mode changes keeps the file's own mode: told, not fatal.
    if (const int err = FsChmod(m_fd, mode)) Note("Cannot set the mode of " + m_target + ": " + SystemErrorText(-err));
    if (const int err = FsSync(m_fd)) {
      m_ok = false;
      m_err = -err;
    }
  }
  if (const int err = FsClose(m_fd)) {
    if (m_ok) m_err = -err;
    m_ok = false;
  }
  m_fd = -1;
  if (set) {
    // The set renames it, together with the others; one that failed and stays, the set tries
    // again to remove.
    std::string digest;
    if (m_ok && (digest = m_sha.HexDigest()).empty()) {
      m_ok = false;
      m_err = ENOMEM;
    }
    const bool left = !m_ok && !RemoveTemp(m_tmp);
    set->Add(m_ok || left ? m_tmp : std::string(), m_target, m_ok, m_err, digest);
    return m_ok;
  }
  if (m_ok) {
    if (const int err = FsRenameAt(AT_FDCWD, m_tmp.c_str(), AT_FDCWD, m_target.c_str())) {
      m_ok = false;
      m_err = -err;
    } else if (const int err2 = SyncFolderError(FolderOf(m_target))) {
      // In place, but not yet on the disk for sure: a failed save all the same.
      m_ok = false;
      m_err = err2;
      return false;
    }
  }
  if (!m_ok) RemoveTemp(m_tmp);
  return m_ok;
}

namespace {

// The innermost open set of each thread. No thread_local: this code is linked into libraries
// that are opened and closed at run time, and the leak checker cannot walk the dynamic TLS of a
// closed one.
struct SOpenSet {
  std::thread::id thread;
  CReplaceFileSet* set;
};
std::mutex g_openSetsLock;
std::vector<SOpenSet> g_openSets;

CReplaceFileSet* OpenSet() {
  const std::thread::id me = std::this_thread::get_id();
  const std::lock_guard<std::mutex> lock(g_openSetsLock);
  for (auto it = g_openSets.rbegin(); it != g_openSets.rend(); ++it)
    if (it->thread == me) return it->set;
  return nullptr;
}

void SetOpenSet(CReplaceFileSet* set) {
  const std::thread::id me = std::this_thread::get_id();
  const std::lock_guard<std::mutex> lock(g_openSetsLock);
  for (auto it = g_openSets.begin(); it != g_openSets.end(); ++it)
    if (it->thread == me) {
      if (set)
        it->set = set;
      else
        g_openSets.erase(it);
      return;
    }
  if (set) g_openSets.push_back(SOpenSet{me, set});
}

// The size bytes of in, from where it stands, handed to put in parts: 0, or the error (EIO for a
// file that ended early).
template <typename Put>
int CopyBytes(int in, int64_t size, Put put) {
  static const size_t kChunk = 64 * 1024;
  std::vector<char> buf(kChunk);
  for (int64_t left = size; left > 0;) {
    const ssize_t n = FsRead(in, buf.data(), left < int64_t(kChunk) ? size_t(left) : kChunk);
    if (n <= 0) return n < 0 ? static_cast<int>(-n) : EIO;
    if (const int err = put(buf.data(), static_cast<size_t>(n))) return err;
    left -= n;
  }
  return 0;
}

// Every byte of data written to fd: 0, or the error.
int WriteAll(int fd, const char* data, size_t size) { return FsWriteAll(fd, data, size); }

// What identifies the file that a failed copy left at path: its size and the digest of its
// bytes as read back; unknown when it cannot be read.
CSaveJournal::SMade LeftAt(const std::string& path) {
  CSaveJournal::SMade made;
  const int fd = sys::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return made;
  struct stat st;
  CSha256 sha;
  int err = sys::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  if (!err)
    err = CopyBytes(fd, st.st_size, [&](const char* p, size_t n) {
      sha.Update(p, n);
      return 0;
    });
  sys::close(fd);
  const std::string digest = err ? std::string() : sha.HexDigest();
  if (!digest.empty()) made = CSaveJournal::MadeOf(st, digest);
  return made;
}

// A copy of from at to (a new file), with from's permission bits, flushed. One that failed is
// removed; where that fails too, *left (else unknown) identifies the file that stays at to.
// errno: the first failure's.
bool CopyToNewFile(const std::string& from, const std::string& to, mode_t mode, CSaveJournal::SMade* left) {
  *left = CSaveJournal::SMade();
  const int in = sys::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (sys::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    sys::close(in);
    return false;
  }
  const int out = sys::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    sys::close(in);
    return false;
  }
  // A failed read or write, or a file shorter than it was: no copy of the old file.
  int first = CopyBytes(in, st.st_size, [&](const char* p, size_t n) { return WriteAll(out, p, n); });
  sys::close(in);
  if (!first && FsChmod(out, mode) != 0) Note("Cannot set the mode of " + to);
  if (!first && sys::fsync(out) != 0) first = errno;
  if (sys::close(out) != 0 && !first) first = errno;
  if (first) {
    if (sys::unlink(to.c_str()) != 0 && errno != ENOENT) *left = LeftAt(to);
    errno = first;
  }
  return !first;
}

}  // namespace

CReplaceFileSet::CReplaceFileSet() : m_prev(OpenSet()) { SetOpenSet(this); }

CReplaceFileSet::CReplaceFileSet(const CSaveLock& lock) : m_prev(OpenSet()), m_lock(&lock) {
  SetOpenSet(this);
}

CReplaceFileSet::~CReplaceFileSet() {
  if (!m_done) Discard();
  if (OpenSet() == this) SetOpenSet(m_prev);
}

CReplaceFileSet* CReplaceFileSet::Current() { return OpenSet(); }

const std::string& CReplaceFileSet::FailedTarget() const {
  static const std::string kNone;
  return m_failed >= 0 && m_failed < Count() ? m_items[static_cast<size_t>(m_failed)].target : kNone;
}

void CReplaceFileSet::Add(const std::string& tmp, const std::string& target, bool ok, int err,
                          const std::string& digest) {
  SItem item;
  item.tmp = tmp;
  item.digest = digest;
  item.target = target;
  m_items.push_back(item);
  if (!ok && m_failed < 0) {
    m_failed = Count() - 1;
    m_failedErr = err;
  }
}

bool CReplaceFileSet::Discard() {
  bool ok = true;
  for (SItem& item : m_items) {
    for (std::string* name : {&item.tmp, &item.backup, &item.left}) {
      if (!name->empty() && sys::unlink(name->c_str()) != 0 && errno != ENOENT) ok = false;
      name->clear();
    }
  }
  return ok;
}

// A second name of the old target (a hard link, else a copy), from which a rename that follows
// can be taken back.
bool CReplaceFileSet::KeepOld(SItem& item) {
  struct stat st;
  if (sys::lstat(item.target.c_str(), &st) != 0) return errno == ENOENT;
  item.existed = true;
  const std::string name = item.tmp + ".old";  // fits: temporaries leave room for it
  if (sys::link(item.target.c_str(), name.c_str()) != 0) {
    if (errno == EEXIST) return false;
    if (!CopyToNewFile(item.target, name, st.st_mode & 07777, &item.leftMade)) {
      // A copy that could not be removed is named in the journal's taking back, and goes again
      // with the temporaries.
      if (item.leftMade.known) item.left = name;
      return false;
    }
  }
  item.backup = name;
  return true;
}

// 0 when the target is a file that this user may replace, as far as can be told before anything
// moves; else why not: a folder is not, nor a file this user could not write in place, nor a file
// of another user in a sticky folder.
int CReplaceFileSet::MayReplace(const std::string& target) {
  struct stat st;
  if (sys::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A link, FIFO or device is replaced, never written: only the folder's rule below counts.
  if (S_ISREG(st.st_mode))
    if (const int err = AccessError(target, kAccessWrite)) return err;
  struct stat dir;
  if (sys::stat(FolderOf(target).c_str(), &dir) != 0) return errno;
  const uid_t me = ::geteuid();
  return !(dir.st_mode & S_ISVTX) || me == 0 || st.st_uid == me || dir.st_uid == me ? 0 : EPERM;
}

namespace {

bool WriteWhole(int fd, const std::string& text) {
  if (const int err = WriteAll(fd, text.data(), text.size())) {
    errno = err;
    return false;
  }
  return sys::fsync(fd) == 0;
}

// A test's way to cut a save off between its renames: "k" in TELLIMOR_SAVE_EXIT_AT_RENAME ends
// the process before the k-th rename of a set (the count plus one: after the last), as a kill
// would; in TELLIMOR_SAVE_PAUSE_AT_RENAME it stops the process there until it is continued.
void TestStopAtRename(int k) {
  const char* exitAt = std::getenv("TELLIMOR_SAVE_EXIT_AT_RENAME");
  if (exitAt && std::atoi(exitAt) == k) ::_exit(86);
  const char* pauseAt = std::getenv("TELLIMOR_SAVE_PAUSE_AT_RENAME");
  if (pauseAt && std::atoi(pauseAt) == k) ::raise(SIGSTOP);
}

}  // namespace

// Takes back the renames of the first renamed files, newest first; an old file that cannot be
// put back keeps its second name. False when a step failed: an old file not put back, a new one
// not removed.
bool CReplaceFileSet::TakeBack(int renamed) {
  bool ok = true;
  for (int j = renamed - 1; j >= 0; --j) {
    SItem& done = m_items[static_cast<size_t>(j)];
    if (done.existed) {
      if (sys::rename(done.backup.c_str(), done.target.c_str()) != 0) ok = false;
    } else if (sys::unlink(done.target.c_str()) != 0 && errno != ENOENT) {
      ok = false;
    }
    done.backup.clear();
  }
  return ok;
}

bool CReplaceFileSet::Land() {
  const int n = Count();
  std::set<std::string> folders;
  for (const SItem& item : m_items) folders.insert(FolderOf(item.target));
  size_t journalBody = 0;
  // The journal's folder, opened once: the journal is written, marked and removed there by name.
  struct SFolder {
    int fd = -1;
    ~SFolder() {
      if (fd >= 0) sys::close(fd);
    }
  } dir;
  std::string journalName;
  auto nameOf = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
  if (n > 1) {
    const std::string key = m_lock ? m_lock->Key() : m_items[0].target;
    // The journal names its files by their names in its own folder; it cannot name a file
    // elsewhere.
    const std::string folder = FolderOf(key);
    for (int i = 0; i < n; ++i)
      if (FolderOf(m_items[static_cast<size_t>(i)].target) != folder) {
        m_failed = i;
        m_failedErr = EINVAL;
        return false;
      }
    dir.fd = sys::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) {
      m_failed = 0;
      m_failedErr = errno;
      return false;
    }
    m_journal = CSaveJournal::JournalPath(key);
    journalName = nameOf(m_journal);
    // What a save cut off before left under this key is settled first.
    struct stat st;
    if (sys::fstatat(dir.fd, journalName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !CSaveJournal::RecoverNamed(key)) {
      m_failed = 0;
      m_failedErr = EEXIST;
      m_journal.clear();
      return false;
    }
    std::vector<CSaveJournal::SEntry> entries;
    for (const SItem& item : m_items) {
      CSaveJournal::SEntry e;
      e.target = nameOf(item.target);
      e.tmp = nameOf(item.tmp);
      e.existed = sys::fstatat(dir.fd, e.target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      // A settle that took "did not exist" for a look that failed would remove the old file.
      if (!e.existed && errno != ENOENT) {
        m_failed = static_cast<int>(entries.size());
        m_failedErr = errno;
        m_journal.clear();
        return false;
      }
      // The file the save makes, as its rename keeps it: a settle takes back only that file.
      if (sys::fstatat(dir.fd, e.tmp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        m_failed = static_cast<int>(entries.size());
        m_failedErr = errno;
        m_journal.clear();
        return false;
      }
      e.made = CSaveJournal::MadeOf(st, item.digest);
      entries.push_back(e);
    }
    const std::string text = CSaveJournal::Format(entries);
    journalBody = text.rfind("end ");
    // The temporaries' names are on the disk before a journal names them.
    if (sys::fsync(dir.fd) != 0) {
      m_failed = 0;
      m_failedErr = errno;
      m_journal.clear();
      return false;
    }
    const int fd = sys::openat(dir.fd, journalName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteWhole(fd, text);
    if (fd >= 0 && sys::close(fd) != 0) ok = false;
    ok = ok && sys::fsync(dir.fd) == 0;
    if (!ok) {
      m_failed = 0;
      m_failedErr = errno;
      if (fd >= 0) sys::unlinkat(dir.fd, journalName.c_str(), 0);
      m_journal.clear();
      return false;
    }
  }
  int i = 0;
  for (; i < n; ++i) {
    SItem& item = m_items[static_cast<size_t>(i)];
    TestStopAtRename(i + 1);
    // One file's rename replaces it in one step: no second name to take it back from.
    if ((n > 1 && !KeepOld(item)) || sys::rename(item.tmp.c_str(), item.target.c_str()) != 0) {
      m_failed = i;
      m_failedErr = errno;
      break;
    }
    item.tmp.clear();
  }
  if (m_failed >= 0 && !m_journal.empty()) {
    // From here a recovery takes the renames back instead of finishing them; where the line
    // cannot be added, the journal loses its end line (which needs no space) to the same effect.
    // A failed copy that stays is named there, so that the settle removes it and never takes it
    // for old content.
    std::string back = "back\n";
    for (const SItem& item : m_items)
      if (!item.left.empty()) back += CSaveJournal::FormatLeft(CSaveJournal::SLeft{nameOf(item.left), item.leftMade});
    const int fd = sys::openat(dir.fd, journalName.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      if (!WriteWhole(fd, back)) {
        if (sys::ftruncate(fd, static_cast<off_t>(journalBody)) == 0) sys::fsync(fd);
      }
      sys::close(fd);
    }
  }
  // An old file that could not be put back keeps the journal that names its second name.
  bool keepJournal = m_failed >= 0 && !TakeBack(i);
  m_landed = m_failed < 0 ? kLandedAll : (keepJournal ? kLandedSome : kLandedNone);
  for (const std::string& f : folders)
    if (const int err = SyncFolderError(f)) {
      // The renames, or their taking back, may not be on the disk: the journal stays for the next
      // settle.
      if (m_failed < 0) {
        m_failed = 0;
        m_failedErr = err;
      }
      keepJournal = true;
    }
  if (m_failed < 0) TestStopAtRename(n + 1);
  // A temporary or second name that stays is removed by the settle of the journal that names it.
  if (!Discard()) keepJournal = true;
  // The second names are gone from the disk before the journal that names them: a second name
  // that no journal names is kept as a backup by the next settle.
  if (!m_journal.empty() && !keepJournal && sys::fsync(dir.fd) == 0) {
    // Not flushed: a journal that outlives a crash names renames that are all done and durable,
    // and the next settle finds nothing left to do but remove it.
    sys::unlinkat(dir.fd, journalName.c_str(), 0);
    m_journal.clear();
  }
  return m_failed < 0;
}

bool CReplaceFileSet::Commit() {
  if (OpenSet() == this) SetOpenSet(m_prev);
  if (m_done) return m_failed < 0;
  m_done = true;
  const int n = Count();
  if (m_lock && !m_lock->Held() && m_failed < 0) {
    m_failed = 0;
    m_failedErr = m_lock->Error();
  }
  for (int i = 0; i < n && m_failed < 0; ++i)
    if (const int err = MayReplace(m_items[static_cast<size_t>(i)].target)) {
      m_failed = i;
      m_failedErr = err;
    }
  if (m_failed < 0) Land();
  Discard();
  return m_failed < 0;
}

bool WriteFileReplace(const std::string& path, const void* data, size_t size) {
  CReplaceFile f(path);
  f.Write(data, size);
  return f.Commit();
}

namespace {

// MoveNoReplaceAt; with lockTo (toDir AT_FDCWD), the look and the plain rename of a file system
// without links are made under the run lock of to's courseware name (EBUSY while a run holds it).
int MoveNoReplaceLockedAt(int fromDir, const std::string& from, int toDir, const std::string& to, bool lockTo) {
  const std::string f = ToFsPath(from), t = ToFsPath(to);
  int err = FsRenameNoReplaceAt(fromDir, f.c_str(), toDir, t.c_str());
  if (err != -EINVAL && err != -ENOSYS) return -err;
  // A link fails where anything stands at to; the first name goes only then.
  err = FsLinkAt(fromDir, f.c_str(), toDir, t.c_str());
  if (err == 0) {
    FsUnlinkAt(fromDir, f.c_str(), 0);
    return 0;
  }
  if (err != -EPERM && err != -EOPNOTSUPP) return -err;
  // No link either: nothing may stand at to when the plain rename is made.
  std::unique_ptr<CSaveLock> lock;
  if (lockTo) {
    lock.reset(new CSaveLock(CSaveLock::RunKey(FolderOf(t), CSaveLock::StemOf(BaseNameOf(t))), 0));
    if (!lock->Held()) return lock->Error() == EWOULDBLOCK ? EBUSY : lock->Error();
  }
  struct stat st;
  err = FsStatAt(toDir, t.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (err == 0) err = -EEXIST;
  if (err == -ENOENT) err = FsRenameAt(fromDir, f.c_str(), toDir, t.c_str());
  return -err;
}

}  // namespace

int MoveNoReplaceAt(int fromDir, const std::string& from, int toDir, const std::string& to) {
  return MoveNoReplaceLockedAt(fromDir, from, toDir, to, false);
}

int MoveNoReplace(const std::string& from, const std::string& to) {
  return MoveNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// The bytes of the regular file from (EFBIG above maxBytes, unless it is negative), given to put
// in parts once the free space of toPath's folder was seen to hold them: 0, or the error. *mode
// receives from's permission bits.
template <typename Put>
int CopyFrom(const std::string& from, const std::string& toPath, int64_t maxBytes, mode_t* mode, Put put) {
  struct stat st;
  const int in = OpenRegularFile(from, &st);
  if (in < 0) return -in;
  *mode = st.st_mode & 07777;
  int err = 0;
  if (maxBytes >= 0 && st.st_size > maxBytes) err = EFBIG;
  const int64_t room = err ? -1 : FreeDiskSpace(FolderOf(ToFsPath(toPath)));
  if (room >= 0 && st.st_size > room) err = ENOSPC;
  if (!err) err = CopyBytes(in, st.st_size, put);
  FsClose(in);
  return err;
}

}  // namespace

int CopyReplace(const std::string& from, const std::string& to, int64_t maxBytes) {
  CReplaceFile out(to);
  mode_t mode = 0644;
  int err = CopyFrom(from, to, maxBytes, &mode, [&](const char* p, size_t n) {
    return out.Write(p, n) ? 0 : (out.Error() ? out.Error() : EIO);
  });
  if (!err && !out.Ok()) err = out.Error() ? out.Error() : EIO;
  if (!err) out.SetMode(mode);
  if (!err && !out.Commit()) err = out.Error() ? out.Error() : EIO;
  return err;
}

int CopyNew(const std::string& from, const std::string& to) {
  if (EntryExists(to)) return EEXIST;
  // Made under a temporary name of its own folder, then moved to a name nothing took meanwhile.
  const std::string t = ToFsPath(to);
  std::string tmp = FolderPrefix(t) + CSaveJournal::TempHead(BaseNameOf(t)) + ".tmpXXXXXX";
  const int fd = FsMakeTemp(&tmp, 0600);
  if (fd < 0) return -fd;
  mode_t mode = 0644;
  int err = CopyFrom(from, t, -1, &mode, [&](const char* p, size_t n) { return WriteAll(fd, p, n); });
  if (!err && FsChmod(fd, mode) != 0) Note("Cannot set the mode of " + t);
  if (!err) err = -FsSync(fd);
  const int closed = FsClose(fd);
  if (!err) err = -closed;
  if (!err) err = MoveNoReplaceLockedAt(AT_FDCWD, tmp, AT_FDCWD, t, true);
  if (!err) err = SyncFolderError(FolderOf(t));
  else FsUnlinkAt(AT_FDCWD, tmp.c_str(), 0);
  return err;
}

std::string SystemErrorText(int err) {
  char buf[256];
  buf[0] = 0;
  // GNU strerror_r may return a static string instead of filling buf.
  const char* s = ::strerror_r(err, buf, sizeof buf);
  return s ? std::string(s) : std::string(buf);
}

}  // namespace NmPlatform
