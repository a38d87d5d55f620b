#include "platform/SaveJournal.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"
#include "platform/FsSys.h"
#include "platform/SaveLock.h"
#include "platform/Sha256.h"

namespace NmPlatform {

namespace {

const char* const kHeader = "Tellimor save journal 1";

std::string Escape(const std::string& s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(const std::string& s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      *out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': *out += '\\'; break;
      case 't': *out += '\t'; break;
      case 'r': *out += '\r'; break;
      case 'n': *out += '\n'; break;
      default: return false;
    }
  }
  return true;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<dev> <ino> <size> <seconds> <nanoseconds>", each a plain decimal number, then " <sha256>" (64
// lower-case hex digits) unless an earlier version wrote it.
bool ParseMade(const std::string& s, CSaveJournal::SMade* made) {
  uint64_t v[5] = {0, 0, 0, 0, 0};
  size_t pos = 0;
  for (int i = 0; i < 5; ++i) {
    if (i && (pos >= s.size() || s[pos++] != ' ')) return false;
    const size_t begin = pos;
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos) {
      const uint64_t d = static_cast<uint64_t>(s[pos] - '0');
      if (v[i] > (UINT64_MAX - d) / 10) return false;
      v[i] = v[i] * 10 + d;
    }
    if (pos == begin) return false;
  }
  std::string digest;
  if (pos < s.size()) {
    if (s[pos] != ' ' || s.size() - pos - 1 != 64) return false;
    digest = s.substr(pos + 1);
    for (const char c : digest)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  if (v[2] > INT64_MAX || v[3] > INT64_MAX || v[4] >= 1000000000) return false;
  made->known = true;
  made->dev = v[0];
  made->ino = v[1];
  made->size = static_cast<int64_t>(v[2]);
  made->mtimeSec = static_cast<int64_t>(v[3]);
  made->mtimeNsec = static_cast<int64_t>(v[4]);
  made->digest = digest;
  return true;
}

CSaveJournal::SContent Foreign() {
  CSaveJournal::SContent c;
  c.state = CSaveJournal::kForeign;
  return c;
}

// A folder opened once: every name below is an entry of it, found through its descriptor
// without following a link.
class CFolder {
 public:
  explicit CFolder(const std::string& path)
      : m_path(path), m_fd(sys::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), m_err(m_fd < 0 ? errno : 0) {}
  ~CFolder() {
    if (m_fd >= 0) sys::close(m_fd);
  }
  CFolder(const CFolder&) = delete;
  CFolder& operator=(const CFolder&) = delete;

  bool Ok() const { return m_fd >= 0; }
  int Error() const { return m_err; }
  int Fd() const { return m_fd; }
  std::string PathOf(const std::string& name) const {
    return m_path == "/" ? "/" + name : m_path + "/" + name;
  }
  bool Stat(const std::string& name, struct stat* st) const {
    return sys::fstatat(m_fd, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
  }
  bool Exists(const std::string& name) const {
    struct stat st;
    return Stat(name, &st);
  }
  // Nothing at name, or a regular file.
  bool NoneOrRegular(const std::string& name) const {
    struct stat st;
    return Stat(name, &st) ? S_ISREG(st.st_mode) : errno == ENOENT;
  }
  bool Rename(const std::string& from, const std::string& to) const {
    return sys::renameat(m_fd, from.c_str(), m_fd, to.c_str()) == 0;
  }
  // Removes what stands at name; a folder there is no file of ours and stays.
  bool Remove(const std::string& name) const {
    if (sys::unlinkat(m_fd, name.c_str(), 0) == 0 || errno == ENOENT) return true;
    struct stat st;
    return errno == EISDIR || (Stat(name, &st) && S_ISDIR(st.st_mode));
  }
  bool Sync() const { return sys::fsync(m_fd) == 0; }

  enum EnSame { kSame, kDiffer, kLookFailed };
  // Whether the regular file at name holds size bytes of the SHA-256 digest (hex).
  EnSame HasDigest(const std::string& name, int64_t size, const std::string& digest) const {
    CSha256 sha;
    const EnSame r = ReadBytes(name, size, [&](const char* p, size_t n) {
      sha.Update(p, n);
      return true;
    });
    if (r != kSame) return r;
    const std::string got = sha.HexDigest();
    return got.empty() ? kLookFailed : got == digest ? kSame : kDiffer;
  }
  // Whether the regular files at a and b, of size bytes each, hold the same bytes.
  EnSame SameBytes(const std::string& a, const std::string& b, int64_t size) const {
    const int fd = OpenRegular(b, size);
    if (fd < 0) return fd == -2 ? kDiffer : kLookFailed;
    std::vector<char> other;
    bool readFailed = false;
    const EnSame r = ReadBytes(a, size, [&](const char* p, size_t n) {
      other.resize(n);
      const int err = FsReadAll(fd, other.data(), n);
      if (err) {
        readFailed = true;
        errno = err;
      }
      return !err && std::memcmp(p, other.data(), n) == 0;
    });
    sys::close(fd);
    return readFailed ? kLookFailed : r;
  }

  enum EnRead { kReadNone, kReadText, kReadForeign, kReadFailed };
  // The whole of the journal at name, read without blocking: none, its text, or foreign for
  // anything that is not a regular file of at most the journal's bound.
  EnRead ReadJournal(const std::string& name, std::string* text) const {
    text->clear();
    struct stat st;
    // A name past the folder's bound names nothing: no save can have left a journal there.
    if (!Stat(name, &st)) return errno == ENOENT || errno == ENAMETOOLONG ? kReadNone : kReadFailed;
    if (!S_ISREG(st.st_mode) || st.st_size > CSaveJournal::kMaxBytes) return kReadForeign;
    const int fd = sys::openat(m_fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? kReadNone : errno == ELOOP ? kReadForeign : kReadFailed;
    EnRead r = kReadText;
    if (sys::fstat(fd, &st) != 0)
      r = kReadFailed;
    else if (!S_ISREG(st.st_mode) || st.st_size > CSaveJournal::kMaxBytes)
      r = kReadForeign;
    // An end before the size it had is a failed read, not a journal cut off while written.
    if (r == kReadText && (ReadUpTo(fd, static_cast<size_t>(st.st_size), text) != 0 ||
                           text->size() < static_cast<size_t>(st.st_size)))
      r = kReadFailed;
    sys::close(fd);
    return r;
  }

  // Moves name to keep, or to "<keep>.N" when keep is taken; never over another entry. The
  // new name, or empty (errno set) when it could not be moved.
  std::string KeepAside(const std::string& name, const std::string& keep) const {
    for (int n = 0; n < 1000; ++n) {
      const std::string to = n ? keep + "." + std::to_string(n) : keep;
      if (Exists(to)) continue;
      const int err = MoveNoReplace(name, to);
      if (err == 0) return to;
      if (err != EEXIST) {
        errno = err;
        return std::string();
      }
    }
    errno = EEXIST;
    return std::string();
  }

  // Moves the journal at name to a new name that nothing reads, never over another entry: that
  // name, or empty when it could not be moved.
  std::string SetAside(const std::string& name) const {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<uint64_t>(::getpid()) << 32);
    for (int tries = 0; tries < 64; ++tries) {
      // ".foreign-XXXXXX" after at most 240 bytes of the name, cut where a UTF-8 character begins.
      size_t cut = name.size() < 255 - 15 ? name.size() : 255 - 15;
      while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
      std::string aside = name.substr(0, cut) + ".foreign-";
      for (int i = 0; i < 6; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        aside += kChars[(seed >> 33) % 62];
      }
      const int err = MoveNoReplace(name, aside);
      if (err == 0) return aside;
      if (err != EEXIST) return std::string();
    }
    return std::string();
  }

 private:
  // The regular file at name, opened without blocking or following a link, when it has size
  // bytes and no hole (a save writes every byte: a sparse file's emptiness is never read): its
  // descriptor; -2 for anything else there, -1 when the look failed.
  int OpenRegular(const std::string& name, int64_t size) const {
    const int fd = sys::openat(m_fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP || errno == ENOENT ? -2 : -1;
    struct stat st;
    int r = fd;
    if (sys::fstat(fd, &st) != 0)
      r = -1;
    else if (!S_ISREG(st.st_mode) || st.st_size != size)
      r = -2;
    else if (const off_t hole = FsFirstHole(fd); hole >= 0 && hole < size)
      r = -2;
    if (r < 0) sys::close(fd);
    return r;
  }
  // The size bytes of the regular file at name, handed to take a part at a time; kDiffer as soon
  // as take answers false or something else stands there, kLookFailed when a read fails or the
  // file ends early.
  template <typename Take>
  EnSame ReadBytes(const std::string& name, int64_t size, Take take) const {
    const int fd = OpenRegular(name, size);
    if (fd < 0) return fd == -2 ? kDiffer : kLookFailed;
    static const size_t kPart = 64 * 1024;
    std::vector<char> buf(kPart);
    EnSame r = kSame;
    for (int64_t left = size; left > 0 && r == kSame;) {
      const size_t n = left < int64_t(kPart) ? size_t(left) : kPart;
      if (const int err = FsReadAll(fd, buf.data(), n)) {
        errno = err;
        r = kLookFailed;
      }
      else if (!take(buf.data(), n))
        r = kDiffer;
      left -= static_cast<int64_t>(n);
    }
    sys::close(fd);
    return r;
  }
  // Renames name to to without replacing what stands there: 0, or errno (EEXIST when taken).
  int MoveNoReplace(const std::string& name, const std::string& to) const {
    return MoveNoReplaceAt(m_fd, name, m_fd, to);
  }

  std::string m_path;
  int m_fd;
  int m_err;
};

// Whether the journal c, read in dir, names only files of names (any file of dir when names is
// null) and finds a regular file wherever the settling renames one.
bool Acceptable(const CSaveJournal::SContent& c, const std::set<std::string>* names, const CFolder& dir) {
  for (const CSaveJournal::SEntry& e : c.entries) {
    if (names && !names->count(e.target)) return false;
    if (c.state == CSaveJournal::kForward ? !dir.NoneOrRegular(e.tmp) : e.existed && !dir.NoneOrRegular(e.Backup()))
      return false;
  }
  return true;
}

// The journal of key as found in dir, checked against names as Acceptable does.
CSaveJournal::SContent ReadChecked(const CFolder& dir, const std::string& key, const std::set<std::string>* names,
                                   bool* failed) {
  std::string text;
  *failed = false;
  switch (dir.ReadJournal(BaseName(CSaveJournal::JournalPath(key)), &text)) {
    case CFolder::kReadNone: return CSaveJournal::SContent();
    case CFolder::kReadForeign: return Foreign();
    case CFolder::kReadFailed: *failed = true; return CSaveJournal::SContent();
    case CFolder::kReadText: break;
  }
  CSaveJournal::SContent c = CSaveJournal::Parse(text);
  if (c.state != CSaveJournal::kForeign && !Acceptable(c, names, dir)) return Foreign();
  return c;
}

// The names in folder of those of files that lie there.
std::set<std::string> NamesIn(const std::string& folder, const std::vector<std::string>& files) {
  std::set<std::string> out;
  for (const std::string& f : files) {
    const std::string p = ToFsPath(f);
    if (FolderOf(p) == folder) out.insert(BaseName(p));
  }
  return out;
}

// The temporary files and second names in dir of the files of bases that no journal names any
// more.
bool RemoveLeftovers(const CFolder& dir, const std::set<std::string>& bases, int* err) {
  // A listing that fails part way is no end of the folder: nothing is removed on a guess.
  std::vector<std::string> names;
  if (const int listed = ListFolderAt(dir.Fd(), ".", &names)) {
    *err = listed;
    return false;
  }
  std::vector<std::pair<std::string, std::string>> found;
  for (const std::string& entry : names) {
    std::string name = entry;
    const bool old = name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0;
    if (old) name.resize(name.size() - 4);
    // "<head>.tmpXXXXXX"
    if (name.size() <= 10) continue;
    for (const std::string& base : bases)
      if (CSaveJournal::IsTempName(name, base)) {
        found.emplace_back(entry, base);
        break;
      }
  }
  bool ok = true;
  for (const auto& f : found) {
    struct stat st;
    const bool old = f.first.size() > 4 && f.first.compare(f.first.size() - 4, 4, ".old") == 0;
    // The second name of an old file may hold the only copy of that content.
    if (old && dir.Stat(f.first, &st) && S_ISREG(st.st_mode)) {
      const std::string bak = f.second.size() + 4 <= 255 ? f.second + ".bak" : CSaveJournal::TempHead(f.second) + ".bak";
      ok = !dir.KeepAside(f.first, bak).empty() && ok;
    } else {
      ok = dir.Remove(f.first) && ok;
    }
  }
  return ok;
}

// What stands at the target of e, for taking its rename back: nothing (kNothing); the old content
// still (kOld: the second name's file, or its bytes where the second name is a copy); the file the
// save made (kMade: its size and digest); a regular file that a journal of an earlier version
// cannot tell (kUnproven); another file (kOther); or the look failed (kUnknown), which tells none.
enum EnAtTarget { kNothing, kOld, kMade, kUnproven, kOther, kUnknown };
EnAtTarget AtTarget(const CFolder& dir, const CSaveJournal::SEntry& e) {
  struct stat target, old;
  if (!dir.Stat(e.target, &target)) return errno == ENOENT ? kNothing : kUnknown;
  if (!S_ISREG(target.st_mode)) return kOther;
  if (e.existed && dir.Stat(e.Backup(), &old)) {
    if (old.st_dev == target.st_dev && old.st_ino == target.st_ino) return kOld;
    if (S_ISREG(old.st_mode) && old.st_size == target.st_size) {
      const CFolder::EnSame same = dir.SameBytes(e.target, e.Backup(), target.st_size);
      if (same == CFolder::kSame) return kOld;
      if (same == CFolder::kLookFailed) return kUnknown;
    }
  } else if (e.existed && errno != ENOENT) {
    return kUnknown;
  }
  if (e.made.digest.empty()) return kUnproven;
  // The size is the quick look: a file of another size is not the save's.
  if (target.st_size != e.made.size) return kOther;
  switch (dir.HasDigest(e.target, e.made.size, e.made.digest)) {
    case CFolder::kSame: return kMade;
    case CFolder::kDiffer: return kOther;
    case CFolder::kLookFailed: break;
  }
  return kUnknown;
}

// Whether e is a new file that the settle of c removes where the save made it: a journal taken
// back, or one whose end line a save that could not add "back" cut away (only then is a file it
// identifies renamed, its temporary gone).
bool TakesNewBack(const CSaveJournal::SContent& c, const CSaveJournal::SEntry& e, bool tmpThere) {
  return !e.existed && !tmpThere &&
         (c.state == CSaveJournal::kBack || (c.state == CSaveJournal::kCutOff && !e.made.digest.empty()));
}

// Whether the second name of e holds the failed copy that a "left" line of c names (kSame: its
// size and digest), which holds no old content; kDiffer where none is named or another file
// stands there; kLookFailed when that could not be told.
CFolder::EnSame LeftCopy(const CSaveJournal::SContent& c, const CSaveJournal::SEntry& e, const CFolder& dir) {
  for (const CSaveJournal::SLeft& l : c.left)
    if (l.name == e.Backup()) return dir.HasDigest(l.name, l.made.size, l.made.digest);
  return CFolder::kDiffer;
}

// Finishes or takes back what c names in dir; true when every step succeeded, else *err the error
// of the first step that failed (a later look does not write over it).
bool Settle(const CSaveJournal::SContent& c, const CFolder& dir, int* err) {
  bool ok = true;
  *err = 0;
  const auto failed = [&] {
    if (ok) *err = errno ? errno : EIO;
    ok = false;
  };
  for (const CSaveJournal::SEntry& e : c.entries) {
    const bool tmpThere = dir.Exists(e.tmp);
    if (c.state == CSaveJournal::kForward) {
      if (tmpThere && !dir.Rename(e.tmp, e.target)) failed();
      continue;
    }
    // Taken back: an old file from its second name; a new file already renamed into place goes.
    bool oldThere = e.existed && dir.Exists(e.Backup());
    if (oldThere) {
      const CFolder::EnSame copy = LeftCopy(c, e, dir);
      if (copy == CFolder::kLookFailed) {
        failed();
        continue;
      }
      // A copy that failed before its target was renamed: it goes below with the temporaries.
      if (copy == CFolder::kSame) oldThere = false;
    }
    if (!oldThere && !TakesNewBack(c, e, tmpThere)) continue;
    const EnAtTarget at = AtTarget(dir, e);
    if (at == kUnknown) {
      failed();
      continue;
    }
    if (at == kOther) {
      // Another file took the name meanwhile: it stays, and so does the old content.
      if (!oldThere) {
        Note(dir.PathOf(e.target) + " is not the file a cut-off save made and stays");
        continue;
      }
      const std::string bak = dir.KeepAside(e.Backup(), CSaveJournal::TempHead(e.target) + ".bak");
      if (bak.empty()) {
        failed();
        continue;
      }
      Note(dir.PathOf(e.target) + " is not the file a cut-off save made and stays; the old one is kept as " +
           dir.PathOf(bak));
      continue;
    }
    if (at == kUnproven) {
      // The old set comes back whole; what stood at the name is kept beside it.
      const std::string bak = dir.KeepAside(e.target, CSaveJournal::TempHead(e.target) + ".bak");
      if (bak.empty()) {
        failed();
        continue;
      }
      Note(dir.PathOf(e.target) + " cannot be shown to be the file a cut-off save made; it is kept as " +
           dir.PathOf(bak));
    }
    if (oldThere) {
      if (!dir.Rename(e.Backup(), e.target)) failed();
    } else if (at == kMade && !dir.Remove(e.target)) {
      failed();
    }
  }
  // What the journal names goes only once the renames are on the disk.
  if (!ok) return false;
  if (!dir.Sync()) {
    failed();
    return false;
  }
  for (const CSaveJournal::SEntry& e : c.entries)
    if (!dir.Remove(e.tmp) || !dir.Remove(e.Backup())) failed();
  return ok;
}

// The error of a step that failed, where the step told none: the system's last, else EIO.
bool Failed(int* err, int known = 0) {
  if (err && *err == 0) *err = known ? known : errno ? errno : EIO;
  return false;
}

// files null: a journal that may name any file of the key's folder, and no search for others;
// leftovers false: no search for others either. *err (when given): the error of the first step
// that failed.
bool RecoverFrom(const std::string& key, const std::vector<std::string>* files, CSaveJournal::SForeign* foreign,
                 bool leftovers = true, int* err = nullptr) {
  if (foreign) *foreign = CSaveJournal::SForeign();
  if (err) *err = 0;
  const std::string folder = FolderOf(key);
  const std::string journal = BaseName(CSaveJournal::JournalPath(key));
  // The names that each folder's search for leftovers looks for.
  std::map<std::string, std::set<std::string>> bases;
  if (files && leftovers)
    for (const std::string& f : *files) {
      const std::string p = ToFsPath(f);
      bases[FolderOf(p)].insert(BaseName(p));
    }
  const CFolder dir(folder);
  if (!dir.Ok()) return dir.Error() == ENOENT || Failed(err, dir.Error());
  const std::set<std::string> names = files ? NamesIn(folder, *files) : std::set<std::string>();
  bool failed = false;
  errno = 0;
  const CSaveJournal::SContent c = ReadChecked(dir, key, files ? &names : nullptr, &failed);
  if (failed) return Failed(err);
  if (c.state == CSaveJournal::kForeign) {
    // Nothing of it is done, nor is anything it might name removed.
    const std::string aside = dir.SetAside(journal);
    dir.Sync();
    if (foreign) {
      foreign->found = true;
      if (!aside.empty()) foreign->setAside = dir.PathOf(aside);
    }
    return true;
  }
  errno = 0;
  int settled = 0;
  if (c.state != CSaveJournal::kNone && !Settle(c, dir, &settled)) return Failed(err, settled);
  bool ok = true;
  int first = 0;
  for (const auto& b : bases) {
    int listed = 0;
    errno = 0;
    if (b.first == folder) {
      if (!RemoveLeftovers(dir, b.second, &listed)) ok = Failed(&first, listed);
      continue;
    }
    const CFolder other(b.first);
    if (!(other.Ok() ? RemoveLeftovers(other, b.second, &listed) : other.Error() == ENOENT))
      ok = Failed(&first, other.Ok() ? listed : other.Error());
  }
  if (!ok) return Failed(err, first);
  if (c.state == CSaveJournal::kNone) return true;
  errno = 0;
  return (dir.Remove(journal) && dir.Sync()) || Failed(err);
}

}  // namespace

std::string CSaveJournal::Format(const std::vector<SEntry>& entries) {
  std::string out = std::string(kHeader) + "\n";
  for (const SEntry& e : entries) {
    out += std::string(e.existed ? "1" : "0") + "\t" + Escape(e.target) + "\t" + Escape(e.tmp);
    if (e.made.known)
      out += "\t" + std::to_string(e.made.dev) + " " + std::to_string(e.made.ino) + " " + std::to_string(e.made.size) +
             " " + std::to_string(e.made.mtimeSec) + " " + std::to_string(e.made.mtimeNsec) +
             (e.made.digest.empty() ? std::string() : " " + e.made.digest);
    out += "\n";
  }
  out += "end " + std::to_string(entries.size()) + "\n";
  return out;
}

std::string CSaveJournal::FormatLeft(const SLeft& left) {
  const SMade& m = left.made;
  return "left\t" + Escape(left.name) + "\t" + std::to_string(m.dev) + " " + std::to_string(m.ino) + " " +
         std::to_string(m.size) + " " + std::to_string(m.mtimeSec) + " " + std::to_string(m.mtimeNsec) + " " +
         m.digest + "\n";
}

CSaveJournal::SMade CSaveJournal::MadeOf(const struct stat& st, const std::string& digest) {
  SMade m;
  m.digest = digest;
  m.known = true;
  m.dev = static_cast<uint64_t>(st.st_dev);
  m.ino = static_cast<uint64_t>(st.st_ino);
  m.size = static_cast<int64_t>(st.st_size);
  m.mtimeSec = static_cast<int64_t>(st.st_mtim.tv_sec);
  m.mtimeNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return m;
}

std::string CSaveJournal::TempHead(const std::string& name) {
  // ".tmpXXXXXX.old"
  const size_t room = 255 - 14;
  if (name.size() <= room) return name;
  size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

bool CSaveJournal::IsTempName(const std::string& name, const std::string& base) {
  const std::string head = TempHead(base) + ".tmp";
  if (name.size() != head.size() + 6 || name.compare(0, head.size(), head) != 0) return false;
  for (size_t i = head.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool CSaveJournal::IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

CSaveJournal::SContent CSaveJournal::Parse(const std::string& text) {
  SContent c;
  c.state = kCutOff;
  const std::string header = std::string(kHeader) + "\n";
  size_t pos = 0;
  bool first = true, ended = false;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    // A last line without its line end was cut off; a header cut off reads as the header's start.
    if (nl == std::string::npos) {
      if (first && header.compare(0, text.size(), text) != 0) return Foreign();
      break;
    }
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (first) {
      first = false;
      if (line != kHeader) return Foreign();
      continue;
    }
    if (ended) {
      if (line == "back" && c.state == kForward) {
        c.state = kBack;
        continue;
      }
      if (line.compare(0, 5, "left\t") == 0 && c.state == kBack) {
        // The second name of an entry, and the failed copy there: else no save wrote it.
        const size_t tab = line.find('\t', 5);
        SLeft left;
        bool named = false;
        if (tab == std::string::npos || !Unescape(line.substr(5, tab - 5), &left.name) ||
            !ParseMade(line.substr(tab + 1), &left.made) || left.made.digest.empty())
          return Foreign();
        for (const SEntry& e : c.entries) named = named || (e.existed && e.Backup() == left.name);
        if (!named) return Foreign();
        c.left.push_back(left);
        continue;
      }
      c.state = kCutOff;
      c.left.clear();
      return c;
    }
    if (line.compare(0, 4, "end ") == 0) {
      ended = true;
      if (line == "end " + std::to_string(c.entries.size())) c.state = kForward;
      continue;
    }
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    // The identity of the file made is a last field of its own; a journal of an older version has none.
    const size_t t3 = t2 == std::string::npos ? t2 : line.find('\t', t2 + 1);
    SEntry e;
    if (t2 == std::string::npos || (t3 != std::string::npos && line.find('\t', t3 + 1) != std::string::npos) ||
        (line.substr(0, t1) != "0" && line.substr(0, t1) != "1") ||
        !Unescape(line.substr(t1 + 1, t2 - t1 - 1), &e.target) ||
        !Unescape(line.substr(t2 + 1, t3 == std::string::npos ? std::string::npos : t3 - t2 - 1), &e.tmp) ||
        !IsBareName(e.target) || !IsTempName(e.tmp, e.target) ||
        (t3 != std::string::npos && !ParseMade(line.substr(t3 + 1), &e.made)))
      return Foreign();
    e.existed = line[0] == '1';
    c.entries.push_back(e);
  }
  return c;
}

bool CSaveJournal::Recover(const CSaveLock& lock, const std::vector<std::string>& files, SForeign* foreign,
                           int* err) {
  if (foreign) *foreign = SForeign();
  if (err) *err = 0;
  if (!lock.Held()) return Failed(err, lock.Error());
  return RecoverFrom(lock.Key(), &files, foreign, true, err);
}

bool CSaveJournal::RecoverJournaled(const CSaveLock& lock, const std::string& key, const std::vector<std::string>& files,
                                    SForeign* foreign) {
  if (foreign) *foreign = SForeign();
  const std::string k = ToFsPath(key);
  if (!lock.Held() || FolderOf(k) != FolderOf(lock.Key())) return false;
  return RecoverFrom(k, &files, foreign, false);
}

int CSaveJournal::Announce(const std::string& key, const std::vector<SEntry>& entries) {
  const std::string k = ToFsPath(key);
  const CFolder dir(FolderOf(k));
  if (!dir.Ok()) return dir.Error();
  const std::string name = BaseName(JournalPath(k));
  std::string text = Format(entries);
  text.resize(text.rfind("end "));
  if (!dir.Remove(name)) return errno;
  const int fd = sys::openat(dir.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int err = FsWriteAll(fd, text.data(), text.size());
  if (!err && sys::fsync(fd) != 0) err = errno;
  if (sys::close(fd) != 0 && !err) err = errno;
  if (!err && !dir.Sync()) err = errno;
  if (err) sys::unlinkat(dir.Fd(), name.c_str(), 0);
  return err;
}

int CSaveJournal::Withdraw(const std::string& key) {
  const std::string k = ToFsPath(key);
  const CFolder dir(FolderOf(k));
  if (!dir.Ok()) return dir.Error();
  const std::string name = BaseName(JournalPath(k));
  std::string text;
  errno = 0;
  switch (dir.ReadJournal(name, &text)) {
    case CFolder::kReadNone: return 0;
    case CFolder::kReadForeign: return EINVAL;
    case CFolder::kReadFailed: return errno ? errno : EIO;
    case CFolder::kReadText: break;
  }
  const SContent c = Parse(text);
  if (c.state == kForeign) return EINVAL;
  // What a removal that failed left is the next settle's, through this journal.
  for (const SEntry& e : c.entries)
    for (const std::string& n : {e.tmp, e.Backup()}) {
      struct stat st;
      if (dir.Stat(n, &st)) return EEXIST;
      if (errno != ENOENT) return errno;
    }
  if (!dir.Sync() || !dir.Remove(name)) return errno;
  return 0;
}

std::string CSaveJournal::NewTempPath(const std::string& file) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string f = ToFsPath(file);
  uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  (static_cast<uint64_t>(::getpid()) << 32) ^ reinterpret_cast<uintptr_t>(&f);
  for (int tries = 0; tries < 100; ++tries) {
    std::string path = FolderPrefix(f) + TempHead(BaseName(f)) + ".tmp";
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      path += kChars[(seed >> 33) % 62];
    }
    struct stat st;
    if (sys::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return path;
  }
  return std::string();
}

bool CSaveJournal::RecoverNamed(const std::string& key, SForeign* foreign) {
  return RecoverFrom(ToFsPath(key), nullptr, foreign);
}

std::string CSaveJournal::ReadPath(const std::string& key, const std::string& file,
                                   const std::vector<std::string>& files) {
  const std::string k = ToFsPath(key), f = ToFsPath(file);
  const std::string folder = FolderOf(k);
  if (FolderOf(f) != folder) return file;
  const CFolder dir(folder);
  if (!dir.Ok()) return file;
  const std::set<std::string> names = NamesIn(folder, files);
  bool failed = false;
  const SContent c = ReadChecked(dir, k, files.empty() ? nullptr : &names, &failed);
  if (c.state == kNone || c.state == kForeign) return file;
  const std::string name = BaseName(f);
  for (const SEntry& e : c.entries) {
    if (e.target != name) continue;
    const bool tmpThere = dir.Exists(e.tmp);
    if (c.state == kForward) return tmpThere ? dir.PathOf(e.tmp) : file;
    // What the settle will give the name: another file that took it meanwhile stays.
    if (e.existed)
      return dir.Exists(e.Backup()) && LeftCopy(c, e, dir) == CFolder::kDiffer && AtTarget(dir, e) != kOther
                 ? dir.PathOf(e.Backup())
                 : file;
    if (TakesNewBack(c, e, tmpThere) && AtTarget(dir, e) != kOther) return dir.PathOf(e.tmp);
    return file;
  }
  return file;
}

}  // namespace NmPlatform
