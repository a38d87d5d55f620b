#include "platform/SaveJournal.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PlatformFile.h"
#include "platform/SaveLock.h"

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

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool RemoveIfThere(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary files and second names beside file that no journal names any more.
bool RemoveLeftovers(const std::string& file) {
  const std::string folder = FolderOf(file);
  const std::string base = BaseName(file);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return errno == ENOENT;
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    const bool old = name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0;
    if (old) name.resize(name.size() - 4);
    if (CSaveJournal::IsTempName(name, base)) found.push_back(folder + "/" + e->d_name);
  }
  ::closedir(dir);
  bool ok = true;
  for (const std::string& f : found) ok = RemoveIfThere(f) && ok;
  return ok;
}

// Finishes or takes back what c names; true when every step succeeded.
bool Settle(const CSaveJournal::SContent& c, std::set<std::string>* folders) {
  bool ok = true;
  for (const CSaveJournal::SEntry& e : c.entries) {
    folders->insert(FolderOf(e.target));
    const bool tmpThere = Exists(e.tmp);
    if (c.state == CSaveJournal::kForward) {
      if (tmpThere && ::rename(e.tmp.c_str(), e.target.c_str()) != 0) ok = false;
    } else if (e.existed && Exists(e.Backup())) {
      if (::rename(e.Backup().c_str(), e.target.c_str()) != 0) ok = false;
    } else if (c.state == CSaveJournal::kBack && !e.existed && !tmpThere) {
      // A new file already renamed into place.
      if (!RemoveIfThere(e.target)) ok = false;
    }
  }
  if (!ok) return false;
  for (const std::string& f : *folders) SyncFolder(f);
  for (const CSaveJournal::SEntry& e : c.entries)
    ok = RemoveIfThere(e.tmp) && RemoveIfThere(e.Backup()) && ok;
  return ok;
}

bool RecoverFrom(const std::string& key, const std::vector<std::string>& files) {
  const std::string journal = CSaveJournal::JournalPath(key);
  const CSaveJournal::SContent c = CSaveJournal::Read(key);
  std::set<std::string> folders;
  if (c.state != CSaveJournal::kNone && !Settle(c, &folders)) return false;
  bool ok = true;
  for (const std::string& f : files) ok = RemoveLeftovers(SaveTargetPath(f)) && ok;
  if (!ok) return false;
  if (c.state == CSaveJournal::kNone) return true;
  if (!RemoveIfThere(journal)) return false;
  SyncFolder(FolderOf(journal));
  return true;
}

}  // namespace

std::string CSaveJournal::Format(const std::vector<SEntry>& entries) {
  std::string out = std::string(kHeader) + "\n";
  for (const SEntry& e : entries)
    out += std::string(e.existed ? "1" : "0") + "\t" + Escape(e.target) + "\t" + Escape(e.tmp) + "\n";
  out += "end " + std::to_string(entries.size()) + "\n";
  return out;
}

bool CSaveJournal::IsTempName(const std::string& name, const std::string& base) {
  const std::string head = base + ".tmp";
  if (name.size() != head.size() + 6 || name.compare(0, head.size(), head) != 0) return false;
  for (size_t i = head.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

CSaveJournal::SContent CSaveJournal::Parse(const std::string& text) {
  SContent c;
  c.state = kCutOff;
  size_t pos = 0;
  bool first = true, broken = false, ended = false;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    // A last line without its line end was cut off.
    if (nl == std::string::npos) break;
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (first) {
      first = false;
      if (line != kHeader) return c;
      continue;
    }
    if (ended) {
      if (line == "back" && c.state == kForward) {
        c.state = kBack;
        continue;
      }
      c.state = kCutOff;
      return c;
    }
    if (line.compare(0, 4, "end ") == 0) {
      ended = true;
      if (!broken && line == "end " + std::to_string(c.entries.size())) c.state = kForward;
      continue;
    }
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    SEntry e;
    if (t2 == std::string::npos || line.find('\t', t2 + 1) != std::string::npos ||
        (line.substr(0, t1) != "0" && line.substr(0, t1) != "1") ||
        !Unescape(line.substr(t1 + 1, t2 - t1 - 1), &e.target) ||
        !Unescape(line.substr(t2 + 1), &e.tmp) || e.target.empty() ||
        FolderOf(e.tmp) != FolderOf(e.target) ||
        !IsTempName(BaseName(e.tmp), BaseName(e.target))) {
      broken = true;
      continue;
    }
    e.existed = line[0] == '1';
    c.entries.push_back(e);
  }
  return c;
}

CSaveJournal::SContent CSaveJournal::Read(const std::string& key) {
  SContent c;
  FILE* f = std::fopen(CSaveJournal::JournalPath(key).c_str(), "rb");
  if (!f) return c;
  std::string text;
  char buf[4096];
  size_t n;
  // A journal names a few files; anything much longer is no journal of ours.
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20)) text.append(buf, n);
  std::fclose(f);
  return Parse(text);
}

bool CSaveJournal::Recover(const CSaveLock& lock, const std::vector<std::string>& files) {
  if (!lock.Held()) return false;
  return RecoverFrom(lock.Key(), files);
}

bool CSaveJournal::RecoverNamed(const std::string& key) {
  return RecoverFrom(ToFsPath(key), std::vector<std::string>());
}

std::string CSaveJournal::ReadPath(const std::string& key, const std::string& file) {
  const SContent c = Read(ToFsPath(key));
  if (c.state == kNone) return file;
  const std::string target = SaveTargetPath(file);
  for (const SEntry& e : c.entries) {
    if (e.target != target) continue;
    const bool tmpThere = Exists(e.tmp);
    if (c.state == kForward) return tmpThere ? e.tmp : file;
    if (e.existed) return Exists(e.Backup()) ? e.Backup() : file;
    if (c.state == kBack && !tmpThere) return e.tmp;
    return file;
  }
  return file;
}

}  // namespace NmPlatform
