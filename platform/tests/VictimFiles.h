// Tests of hostile folders: a fake home folder of victim files beside the folder under attack,
// and a check that every file there is as it was (inode, mode, size, bytes) and none was added.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/ChildProcess.h"

namespace NmTestVictims {

struct SEntryState {
  ino_t ino = 0;
  mode_t mode = 0;
  off_t size = 0;
  std::string bytes;  // of a regular file; a link's text for a link
};

inline std::string ReadBytes(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void WriteBytes(const std::string& p, const std::string& bytes, mode_t mode = 0644) {
  { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }
  ::chmod(p.c_str(), mode);
}

// Every entry under dir, walked without following links, by its path relative to dir.
inline void Snapshot(const std::string& dir, const std::string& rel, std::map<std::string, SEntryState>* out) {
  DIR* d = ::opendir((dir + rel).c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string r = rel + "/" + name, p = dir + r;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) continue;
    SEntryState s;
    s.ino = st.st_ino;
    s.mode = st.st_mode;
    s.size = st.st_size;
    if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) s.bytes = ReadBytes(p);
    if (S_ISLNK(st.st_mode)) {
      char buf[4096];
      const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
      if (n > 0) s.bytes.assign(buf, static_cast<size_t>(n));
    }
    (*out)[r] = s;
    if (S_ISDIR(st.st_mode)) Snapshot(dir, r, out);
  }
  ::closedir(d);
}

// A fake home folder: "<root>/home" with a shell start-up file, a read-only key, an autostart
// folder and a file named like a temporary of ours, all of which a hostile folder may aim at.
class CFakeHome {
 public:
  explicit CFakeHome(const std::string& root) : m_home(root + "/home") {
    ::mkdir(m_home.c_str(), 0755);
    ::mkdir((m_home + "/.config").c_str(), 0755);
    ::mkdir((m_home + "/.config/autostart").c_str(), 0755);
    WriteBytes(m_home + "/.bashrc", "# the learner's own\r\nalias ll='ls -l'\n");
    WriteBytes(m_home + "/key.pem", "secret\n", 0400);
    WriteBytes(m_home + "/notes.txt.tmpAbC123", "not a temporary of any save\n");
    WriteBytes(m_home + "/Song.mt1", "<Tellimor/>\r\n");
    Take();
  }
  const std::string& Path() const { return m_home; }
  std::string operator/(const std::string& name) const { return m_home + "/" + name; }
  // Takes the state that Unchanged compares with (after a test adds victims of its own).
  void Take() {
    m_before.clear();
    Snapshot(m_home, "", &m_before);
  }
  // What a hostile folder may put at a name the program writes: a link to a victim, one to the
  // read-only victim, one dangling into home (at home's "dangling"), a second name of a victim, a
  // FIFO. 0, or -1 with errno.
  enum EnPlant { kLinkToVictim, kLinkToReadOnlyVictim, kDanglingIntoHome, kSecondName, kFifo, kPlantCount };
  static const char* PlantText(int kind) {
    static const char* const kText[] = {"a link to a victim", "a link to a read-only victim",
                                        "a link dangling into home", "a second name of a victim", "a FIFO"};
    return kind >= 0 && kind < kPlantCount ? kText[kind] : "?";
  }
  int Plant(int kind, const std::string& at, const std::string& dangling = "dangling") const {
    switch (kind) {
      case kLinkToVictim: return ::symlink((m_home + "/.bashrc").c_str(), at.c_str());
      case kLinkToReadOnlyVictim: return ::symlink((m_home + "/key.pem").c_str(), at.c_str());
      case kDanglingIntoHome: return ::symlink((m_home + "/" + dangling).c_str(), at.c_str());
      case kSecondName: return ::link((m_home + "/Song.mt1").c_str(), at.c_str());
      case kFifo: return ::mkfifo(at.c_str(), 0600);
      default: return -1;
    }
  }
  // Empty when every entry is as it was and none was added; else what differs.
  std::string Changes() const {
    std::map<std::string, SEntryState> now;
    Snapshot(m_home, "", &now);
    std::string out;
    for (const auto& b : m_before) {
      const auto it = now.find(b.first);
      if (it == now.end()) {
        out += "removed " + b.first + "\n";
        continue;
      }
      const SEntryState &x = b.second, &y = it->second;
      if (x.ino != y.ino) out += "replaced " + b.first + "\n";
      if (x.mode != y.mode) out += "mode of " + b.first + "\n";
      if (x.size != y.size || x.bytes != y.bytes) out += "bytes of " + b.first + "\n";
    }
    for (const auto& n : now)
      if (!m_before.count(n.first)) out += "added " + n.first + "\n";
    return out;
  }

 private:
  std::string m_home;
  std::map<std::string, SEntryState> m_before;
};

// The names in folder, "." and ".." left out, in sorted order.
inline std::vector<std::string> SortedNames(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A sparse file of the given size (no blocks on disk).
inline bool MakeSparse(const std::string& p, off_t size) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, size) == 0;
  ::close(fd);
  return ok;
}

// Runs step in a child process that an alarm ends after seconds: its result (0 to 255), or -1
// when it did not end on its own (the alarm, a crash, an exception).
inline int RunBoundedChild(unsigned seconds, const std::function<int()>& step) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return -1;
  }
  if (pid == 0) {
    ::alarm(seconds);
    int r = 255;
    try {
      r = step();
    } catch (...) {
      ::_exit(255);
    }
    ::_exit(r & 0xff);
  }
  int status = 0;
  // The child's alarm ends it first.
  if (!NmTestChild::WaitChild(pid, &status, seconds + 60, "the bounded step", &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return -1;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

}  // namespace NmTestVictims
