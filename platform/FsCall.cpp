#include "platform/FsCall.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <map>
#include <new>
#include <mutex>
#include <set>
#include <vector>

namespace NmPlatform {

namespace {

struct SRule {
  int kind = -1;  // kCallKinds: any
  long at = 1;
  bool onward = false;
  int err = 0;
  bool shortIo = false;
  bool crash = false;
  bool stop = false;
  bool hold = false;
  std::string match;
  long seen = 0;
};

// An entry moved, made or removed since its folder's flush, as a crash could still drop it.
struct SNameOp {
  std::string op;  // rename, remove, link, create, mkdir, rmdir
  std::string folder, a, b, stash;
  long long at = 0;  // when it was done, on the clock that every copy of the layer shares
};

struct SOpenFile {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t syncedSize = -1;  // -1: nothing written since the open or the last flush
  bool isDir = false;
};

struct SState {
  std::mutex lock;
  // Rules in force, or rules of the environment not yet seen to be gone: the calls take the lock.
  std::atomic<bool> live{false};
  // Descriptors in files: a close takes the lock.
  std::atomic<bool> tracked{false};
  std::string envText;      // the rules' text as last read from the environment
  bool haveOwn = false;     // SetFaultRules in force
  std::vector<SRule> rules;
  std::map<int, SOpenFile> files;
  std::vector<SNameOp> pending;
  std::map<std::pair<dev_t, ino_t>, std::pair<off_t, long long>> dirty;  // flushed size, first write
  std::map<std::string, long long> flushed;  // folders flushed while recording, and when
  int stashCount = 0;
};

long long Now() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

SState& State() {
  // Never destroyed, as calls may come during exit, and not on the heap: a library unloaded
  // with its copy of the layer leaves nothing allocated behind.
  alignas(SState) static unsigned char storage[sizeof(SState)];
  static SState* s = new (storage) SState;
  return *s;
}

// What the books hold on the heap goes when the copy of the layer is unloaded (or at exit); the
// state itself stays usable.
struct SReleaseBooks {
  ~SReleaseBooks() {
    SState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.live = s.haveOwn = false;
    s.tracked = false;
    std::string().swap(s.envText);
    std::vector<SRule>().swap(s.rules);
    std::map<int, SOpenFile>().swap(s.files);
    std::vector<SNameOp>().swap(s.pending);
    decltype(s.dirty)().swap(s.dirty);
    decltype(s.flushed)().swap(s.flushed);
  }
} g_releaseBooks;

int ErrnoOf(const std::string& name) {
  static const struct {
    const char* name;
    int err;
  } kErrors[] = {{"eio", EIO},       {"enospc", ENOSPC}, {"eacces", EACCES}, {"eperm", EPERM},
                 {"erofs", EROFS},   {"eagain", EAGAIN}, {"enosys", ENOSYS}, {"enametoolong", ENAMETOOLONG},
                 {"edquot", EDQUOT}, {"enoent", ENOENT}, {"exdev", EXDEV},   {"einval", EINVAL},
                 {"eopnotsupp", EOPNOTSUPP}};
  for (const auto& e : kErrors)
    if (name == e.name) return e.err;
  return 0;
}

const char* KindName(int kind);

int KindOf(const std::string& name) {
  for (int i = 0; i < kCallKinds; ++i)
    if (name == KindName(i)) return i;
  return name == "any" ? kCallKinds : -2;
}

std::vector<SRule> ParseRules(const std::string& text) {
  std::vector<SRule> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string one = text.substr(start, end - start);
    start = end + 1;
    if (one.empty()) continue;
    std::vector<std::string> f;
    size_t p = 0;
    for (int i = 0; i < 3; ++i) {
      const size_t c = one.find(':', p);
      if (c == std::string::npos) {
        f.push_back(one.substr(p));
        p = std::string::npos;
        break;
      }
      f.push_back(one.substr(p, c - p));
      p = c + 1;
    }
    if (p != std::string::npos) f.push_back(one.substr(p));
    if (f.size() < 3) continue;
    SRule r;
    r.kind = KindOf(f[0]);
    if (r.kind < -1) continue;
    r.onward = !f[1].empty() && f[1].back() == '+';
    r.at = std::atol(f[1].c_str());
    if (f[2] == "short")
      r.shortIo = true;
    else if (f[2] == "crash")
      r.crash = true;
    else if (f[2] == "stop")
      r.stop = true;
    else if (f[2] == "hold")
      r.hold = true;
    else if (!(r.err = ErrnoOf(f[2])))
      continue;
    if (f.size() > 3) r.match = f[3];
    out.push_back(r);
  }
  return out;
}

// Drops what was recorded for other rules; the lock is held.
void Forget(SState& s) {
  std::vector<SNameOp>().swap(s.pending);
  s.dirty.clear();
  s.flushed.clear();
  if (s.rules.empty()) {
    s.files.clear();
    s.tracked = false;
    std::vector<SRule>().swap(s.rules);
    if (s.envText.empty()) std::string().swap(s.envText);
  }
  s.live = s.haveOwn || !s.envText.empty();
}

// Brings the rules up to date with the environment; the lock is held.
void Refresh(SState& s) {
  if (s.haveOwn) return;
  const char* env = std::getenv("TELLIMOR_FS_FAULT");
  const std::string text = env ? env : "";
  if (text == s.envText) return;
  s.envText = text;
  s.rules = ParseRules(text);
  Forget(s);
}

// Whether the seam has anything to do: without rules a call takes no lock and keeps no books.
bool Live() {
  if (State().live.load(std::memory_order_acquire)) return true;
  const char* env = std::getenv("TELLIMOR_FS_FAULT");
  return env && *env;
}

bool Recording(const SState& s) {
  for (const SRule& r : s.rules)
    if (r.crash) return true;
  return false;
}

std::string FolderPath(int dir) {
  if (dir == AT_FDCWD) {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
  }
  char link[64], buf[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
  const ssize_t n = ::readlink(link, buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string FullPath(int dir, const char* path) {
  if (path && path[0] == '/') return path;
  return FolderPath(dir) + "/" + (path ? path : "");
}

std::string FolderPart(const std::string& full) {
  const size_t slash = full.find_last_of('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
}

// The folder as a flush of its descriptor names it (links and "." resolved).
std::string CanonicalFolder(const std::string& folder) {
  char buf[PATH_MAX];
  return ::realpath(folder.c_str(), buf) ? std::string(buf) : folder;
}

void Escape(std::string* out, const std::string& s) {
  for (char c : s) {
    if (c == '\\') out->append("\\\\");
    else if (c == '\t') out->append("\\t");
    else if (c == '\n') out->append("\\n");
    else out->push_back(c);
  }
}

// What a power cut at this instant could still drop, for the test that rebuilds the states:
// one file for each copy of this layer in the process.
void WriteLog(SState& s) {
  const char* log = std::getenv("TELLIMOR_FS_CRASH_LOG");
  if (!log) return;
  std::string text;
  for (const SNameOp& op : s.pending) {
    text += "name\t" + op.op;
    for (const std::string* f : {&op.folder, &op.a, &op.b, &op.stash}) {
      text += '\t';
      Escape(&text, *f);
    }
    text += '\t' + std::to_string(op.at) + '\n';
  }
  for (const auto& d : s.dirty)
    text += "data\t" + std::to_string(static_cast<unsigned long long>(d.first.first)) + '\t' +
            std::to_string(static_cast<unsigned long long>(d.first.second)) + '\t' +
            std::to_string(static_cast<long long>(d.second.first)) + '\t' + std::to_string(d.second.second) + '\n';
  // A flush makes the entries of its folder durable whichever copy of the layer made them.
  for (const auto& f : s.flushed) {
    text += "flushed\t";
    Escape(&text, f.first);
    text += '\t' + std::to_string(f.second) + '\n';
  }
  text += "end\n";
  char id[32];
  std::snprintf(id, sizeof id, ".%p", static_cast<void*>(&s));
  const int fd = ::open((std::string(log) + id).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

[[noreturn]] void Crash(SState& s) {
  WriteLog(s);
  ::_exit(kCrashExitCode);
}

struct SVerdict {
  int err = 0;
  bool shortIo = false;
  bool hold = false;
};

const char* KindName(int kind) {
  static const char* kKinds[] = {"open", "read", "write",    "sync", "close", "rename", "remove",
                                 "link", "mode", "mkdir",    "stat", "truncate", "lock", "list",
                                 "noreplace", "statfs", "chdir"};
  return kind >= 0 && kind < kCallKinds ? kKinds[kind] : "any";
}

// With TELLIMOR_FS_HOLD_LOG set, each held call appends "main|other KIND PATH" to that file,
// naming the thread that made it; one made on the process's first thread (the GUI thread of a
// program) is not held then, so that a test of a thread that must not wait fails at once.
bool LogHeld(int kind, const char* path) {
  const char* log = std::getenv("TELLIMOR_FS_HOLD_LOG");
  if (!log || !*log) return false;
  const bool main = ::syscall(SYS_gettid) == ::getpid();
  std::string line = std::string(main ? "main " : "other ") + KindName(kind) + " " + (path ? path : "") + "\n";
  const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
  }
  return main;
}

// A "hold" rule's call waits, outside the seam's lock, for a byte on TELLIMOR_FS_HOLD_FD.
void Hold(int kind, const char* path) {
  if (LogHeld(kind, path)) return;
  const char* env = std::getenv("TELLIMOR_FS_HOLD_FD");
  if (!env || !*env) return;
  const int fd = std::atoi(env);
  char byte = 0;
  while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

bool Matches(const SRule& r, const char* path, const char* other) {
  if (r.match.empty()) return true;
  if (path && std::strstr(path, r.match.c_str())) return true;
  return other && std::strstr(other, r.match.c_str());
}

// Counts the call against every rule of its kind (or of also, a narrower kind it belongs to) and
// says what the seam makes of it; the lock is held.
SVerdict CheckLocked(SState& s, int kind, const char* path, const char* other, int also = -1) {
  Refresh(s);
  SVerdict v;
  for (SRule& r : s.rules) {
    if (r.kind != kCallKinds && r.kind != kind && r.kind != also) continue;
    if (!Matches(r, path, other)) continue;
    ++r.seen;
    if (r.seen == r.at || (r.onward && r.seen > r.at)) {
      if (r.crash) Crash(s);
      if (r.stop) ::raise(SIGSTOP);
      if (r.hold) v.hold = true;
      if (!v.err && !v.shortIo) {
        v.err = r.err;
        v.shortIo = r.shortIo;
      }
    }
  }
  return v;
}

// A call on paths (a rename: both).
SVerdict Check(int kind, const char* path, const char* other = nullptr, int also = -1) {
  if (!Live()) return SVerdict();
  SState& s = State();
  SVerdict v;
  {
    std::lock_guard<std::mutex> g(s.lock);
    v = CheckLocked(s, kind, path, other, also);
  }
  if (v.hold) Hold(kind, path);
  return v;
}

// A call on a descriptor, matched by the path it was opened by while the seam was live.
SVerdict CheckFd(int kind, int fd) {
  if (!Live()) return SVerdict();
  SState& s = State();
  SVerdict v;
  std::string path;
  {
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.files.find(fd);
    if (it != s.files.end()) path = it->second.path;
    v = CheckLocked(s, kind, path.c_str(), nullptr);
  }
  if (v.hold) Hold(kind, path.c_str());
  return v;
}

bool RecordingNow() {
  if (!Live()) return false;
  SState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  Refresh(s);
  return Recording(s);
}

// A second name of what stands at full, in the stash, from which the crash's undo puts it back.
std::string Stash(SState& s, const std::string& full) {
  const char* dir = std::getenv("TELLIMOR_FS_CRASH_STASH");
  struct stat st;
  if (!dir || ::lstat(full.c_str(), &st) != 0) return std::string();
  const std::string name = std::string(dir) + "/" + std::to_string(::getpid()) + "-" + std::to_string(++s.stashCount);
  if (S_ISDIR(st.st_mode)) return std::string();
  return ::link(full.c_str(), name.c_str()) == 0 ? name : std::string();
}

// An entry about to be moved, made or removed; the replaced or removed entry is stashed first.
SNameOp PrepareName(const std::string& op, const std::string& a, const std::string& b, bool stashB, bool stashA) {
  SState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  SNameOp n;
  n.op = op;
  n.a = a;
  n.b = b;
  n.folder = CanonicalFolder(FolderPart(b.empty() ? a : b));
  if (stashB) n.stash = Stash(s, b);
  if (stashA) n.stash = Stash(s, a);
  return n;
}

void NoteName(const SNameOp& n, bool done) {
  SState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!done) {
    if (!n.stash.empty()) ::unlink(n.stash.c_str());
    return;
  }
  if (!Recording(s)) return;
  s.pending.push_back(n);
  s.pending.back().at = Now();
  WriteLog(s);
}

void NoteWrite(int fd) {
  if (!Live()) return;
  SState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!Recording(s)) return;
  auto it = s.files.find(fd);
  if (it == s.files.end() || it->second.isDir) return;
  const auto key = std::make_pair(it->second.dev, it->second.ino);
  if (s.dirty.count(key)) return;
  s.dirty[key] = std::make_pair(it->second.syncedSize < 0 ? 0 : it->second.syncedSize, Now());
  WriteLog(s);
}

void NoteSync(int fd) {
  if (!Live()) return;
  SState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.files.find(fd);
  if (it == s.files.end()) return;
  struct stat st;
  if (::fstat(fd, &st) == 0) it->second.syncedSize = st.st_size;
  if (s.dirty.erase(std::make_pair(it->second.dev, it->second.ino)) && Recording(s)) WriteLog(s);
  if (!it->second.isDir) return;
  // The folder's entries are durable now.
  if (!Recording(s)) return;
  const std::string folder = FolderPath(fd);
  std::vector<SNameOp> left;
  for (const SNameOp& op : s.pending)
    if (op.folder != folder) left.push_back(op);
  s.pending.swap(left);
  s.flushed[folder] = Now();
  WriteLog(s);
}

void NoteOpen(int fd, int dir, const char* path) {
  if (!Live()) return;
  // A name opened in a folder's descriptor is matched with that folder's path.
  const std::string full = dir == AT_FDCWD ? std::string(path) : FullPath(dir, path);
  SState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  SOpenFile f;
  f.path = full;
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.isDir = S_ISDIR(st.st_mode);
    f.syncedSize = st.st_size;
  }
  s.files[fd] = f;
  s.tracked = true;
}

void NoteClose(int fd) {
  SState& s = State();
  if (!s.tracked.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> g(s.lock);
  s.files.erase(fd);
}

int Fail(int err) { return -err; }

}  // namespace

void SetFaultRules(const std::string& rules) {
  SState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  s.haveOwn = !rules.empty();
  s.rules = ParseRules(rules);
  s.envText.clear();
  Forget(s);
  if (!s.haveOwn) Refresh(s);
}

int FsOpenAt(int dir, const char* path, int flags, unsigned mode) {
  const SVerdict v = Check(kCallOpen, path);
  if (v.err) return Fail(v.err);
  const bool record = (flags & O_CREAT) && RecordingNow();
  struct stat before;
  const bool existed = record && ::fstatat(dir, path, &before, AT_SYMLINK_NOFOLLOW) == 0;
  int fd;
  do fd = ::openat(dir, path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
  while (fd < 0 && errno == EINTR && !(flags & O_NONBLOCK));
  if (fd < 0) return Fail(errno);
  NoteOpen(fd, dir, path);
  if (record && !existed) NoteName(PrepareName("create", FullPath(dir, path), std::string(), false, false), true);
  return fd;
}

int FsOpen(const char* path, int flags, unsigned mode) { return FsOpenAt(AT_FDCWD, path, flags, mode); }

ssize_t FsRead(int fd, void* buf, size_t size) {
  const SVerdict v = CheckFd(kCallRead, fd);
  if (v.err) return Fail(v.err);
  if (v.shortIo) return 0;
  ssize_t n;
  do n = ::read(fd, buf, size);
  while (n < 0 && errno == EINTR);
  return n < 0 ? Fail(errno) : n;
}

ssize_t FsPread(int fd, void* buf, size_t size, off_t at) {
  const SVerdict v = CheckFd(kCallRead, fd);
  if (v.err) return Fail(v.err);
  if (v.shortIo) return 0;
  ssize_t n;
  do n = ::pread(fd, buf, size, at);
  while (n < 0 && errno == EINTR);
  return n < 0 ? Fail(errno) : n;
}

ssize_t FsWrite(int fd, const void* buf, size_t size) {
  const SVerdict v = CheckFd(kCallWrite, fd);
  if (v.err) return Fail(v.err);
  if (v.shortIo && size > 1) size /= 2;
  NoteWrite(fd);
  ssize_t n;
  do n = ::write(fd, buf, size);
  while (n < 0 && errno == EINTR);
  return n < 0 ? Fail(errno) : n;
}

int FsWriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t w = FsWrite(fd, p, size);
    if (w <= 0) return w < 0 ? static_cast<int>(-w) : EIO;
    p += w;
    size -= static_cast<size_t>(w);
  }
  return 0;
}

int FsReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t r = FsRead(fd, p, size);
    if (r <= 0) return r < 0 ? static_cast<int>(-r) : EIO;
    p += r;
    size -= static_cast<size_t>(r);
  }
  return 0;
}

int FsSync(int fd) {
  const SVerdict v = CheckFd(kCallSync, fd);
  if (v.err) return Fail(v.err);
  if (::fsync(fd) != 0) return Fail(errno);
  NoteSync(fd);
  return 0;
}

int FsClose(int fd) {
  const SVerdict v = CheckFd(kCallClose, fd);
  NoteClose(fd);
  // The descriptor is gone either way.
  const int rc = ::close(fd);
  if (v.err) return Fail(v.err);
  return rc != 0 && errno != EINTR ? Fail(errno) : 0;
}

static int Rename(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  const SVerdict v = Check(kCallRename, from, to, flags ? kCallNoReplace : -1);
  if (v.err) return Fail(v.err);
  const bool record = RecordingNow();
  // The entry that the rename replaces is stashed before it goes.
  const SNameOp op = record ? PrepareName("rename", FullPath(fromDir, from), FullPath(toDir, to), true, false) : SNameOp();
  const int rc = flags ? static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags))
                       : ::renameat(fromDir, from, toDir, to);
  const int err = rc != 0 ? errno : 0;
  if (record) NoteName(op, rc == 0);
  return err ? Fail(err) : 0;
}

int FsRenameAt(int fromDir, const char* from, int toDir, const char* to) { return Rename(fromDir, from, toDir, to, 0); }

int FsRenameNoReplaceAt(int fromDir, const char* from, int toDir, const char* to) {
  return Rename(fromDir, from, toDir, to, 1 /* RENAME_NOREPLACE */);
}

int FsUnlinkAt(int dir, const char* path, int flags) {
  const SVerdict v = Check(kCallRemove, path);
  if (v.err) return Fail(v.err);
  const bool record = RecordingNow();
  const SNameOp op = record ? PrepareName(flags & AT_REMOVEDIR ? "rmdir" : "remove", FullPath(dir, path), std::string(), false,
                                          !(flags & AT_REMOVEDIR))
                            : SNameOp();
  const int rc = ::unlinkat(dir, path, flags);
  const int err = rc != 0 ? errno : 0;
  if (record) NoteName(op, rc == 0);
  return err ? Fail(err) : 0;
}

int FsLinkAt(int fromDir, const char* from, int toDir, const char* to) {
  const SVerdict v = Check(kCallLink, to);
  if (v.err) return Fail(v.err);
  if (::linkat(fromDir, from, toDir, to, 0) != 0) return Fail(errno);
  if (RecordingNow()) NoteName(PrepareName("link", FullPath(fromDir, from), FullPath(toDir, to), false, false), true);
  return 0;
}

int FsChmod(int fd, unsigned mode) {
  const SVerdict v = CheckFd(kCallMode, fd);
  if (v.err) return Fail(v.err);
  return ::fchmod(fd, static_cast<mode_t>(mode)) != 0 ? Fail(errno) : 0;
}

int FsChmodAt(int dir, const char* path, unsigned mode, int flags) {
  const SVerdict v = Check(kCallMode, path);
  if (v.err) return Fail(v.err);
  return ::fchmodat(dir, path, static_cast<mode_t>(mode), flags) != 0 ? Fail(errno) : 0;
}

int FsMkdirAt(int dir, const char* path, unsigned mode) {
  const SVerdict v = Check(kCallMakeDir, path);
  if (v.err) return Fail(v.err);
  if (::mkdirat(dir, path, static_cast<mode_t>(mode)) != 0) return Fail(errno);
  if (RecordingNow()) NoteName(PrepareName("mkdir", FullPath(dir, path), std::string(), false, false), true);
  return 0;
}

int FsStatAt(int dir, const char* path, struct stat* st, int flags) {
  const SVerdict v = Check(kCallStat, path);
  if (v.err) return Fail(v.err);
  return ::fstatat(dir, path, st, flags) != 0 ? Fail(errno) : 0;
}

int FsFstat(int fd, struct stat* st) {
  const SVerdict v = CheckFd(kCallStat, fd);
  if (v.err) return Fail(v.err);
  return ::fstat(fd, st) != 0 ? Fail(errno) : 0;
}

off_t FsFirstHole(int fd) {
  const SVerdict v = CheckFd(kCallStat, fd);
  if (v.err) return Fail(v.err);
  const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
  if (hole < 0) return Fail(errno);
  return ::lseek(fd, 0, SEEK_SET) < 0 ? Fail(errno) : hole;
}

int FsAccessAt(int dir, const char* path, int mode, int flags) {
  const SVerdict v = Check(kCallStat, path);
  if (v.err) return Fail(v.err);
  return ::faccessat(dir, path, mode, flags) != 0 ? Fail(errno) : 0;
}

int FsTruncate(int fd, off_t size) {
  const SVerdict v = CheckFd(kCallTruncate, fd);
  if (v.err) return Fail(v.err);
  NoteWrite(fd);
  return ::ftruncate(fd, size) != 0 ? Fail(errno) : 0;
}

int FsLock(int fd, int op) {
  const SVerdict v = CheckFd(kCallLock, fd);
  if (v.err) return Fail(v.err);
  return ::flock(fd, op) != 0 ? Fail(errno) : 0;
}

ssize_t FsReadDir(int fd, void* buf, size_t size) {
  const SVerdict v = CheckFd(kCallList, fd);
  if (v.err) return Fail(v.err);
  if (v.shortIo) return 0;
  const long n = ::syscall(SYS_getdents64, fd, buf, size);
  return n < 0 ? Fail(errno) : static_cast<ssize_t>(n);
}

ssize_t FsReadLink(const char* path, char* buf, size_t size) {
  const SVerdict v = Check(kCallStat, path);
  if (v.err) return Fail(v.err);
  const ssize_t n = ::readlink(path, buf, size);
  return n < 0 ? Fail(errno) : n;
}

int FsRealPath(const char* path, std::string* out) {
  const SVerdict v = Check(kCallStat, path);
  if (v.err) return Fail(v.err);
  char buf[PATH_MAX];
  if (!::realpath(path, buf)) return Fail(errno);
  *out = buf;
  return 0;
}

int FsGetCwd(std::string* out) {
  const SVerdict v = Check(kCallStat, ".");
  if (v.err) return Fail(v.err);
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return Fail(errno);
  *out = buf;
  return 0;
}

int FsChdir(const char* path) {
  const SVerdict v = Check(kCallChdir, path);
  if (v.err) return Fail(v.err);
  return ::chdir(path) != 0 ? Fail(errno) : 0;
}

int FsStatFs(const char* path, struct statvfs* st) {
  const SVerdict v = Check(kCallStatFs, path);
  if (v.err && v.err != ENOSPC) return Fail(v.err);
  if (::statvfs(path, st) != 0) return Fail(errno);
  if (v.err == ENOSPC) st->f_bfree = st->f_bavail = st->f_ffree = st->f_favail = 0;
  return 0;
}

long FsPathConf(const char* path, int name) {
  const SVerdict v = Check(kCallStatFs, path);
  if (v.err) return Fail(v.err);
  errno = 0;
  const long n = ::pathconf(path, name);
  return n < 0 && errno ? Fail(errno) : n;
}

int FsMakeTemp(std::string* templ, unsigned mode) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const size_t x = templ->size() >= 6 ? templ->size() - 6 : 0;
  if (templ->compare(x, std::string::npos, "XXXXXX") != 0) return -EINVAL;
  static std::mutex seedLock;
  static unsigned long long seed = 0;
  for (int tries = 0; tries < 100; ++tries) {
    unsigned long long v;
    {
      std::lock_guard<std::mutex> g(seedLock);
      if (!seed) {
        struct timespec ts;
        ::clock_gettime(CLOCK_REALTIME, &ts);
        seed = static_cast<unsigned long long>(ts.tv_nsec) ^ (static_cast<unsigned long long>(::getpid()) << 32);
      }
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      v = seed >> 16;
    }
    for (size_t i = x; i < templ->size(); ++i, v /= 62) (*templ)[i] = kChars[v % 62];
    const int fd = FsOpenAt(AT_FDCWD, templ->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd != -EEXIST) return fd;
  }
  return -EEXIST;
}

}  // namespace NmPlatform
