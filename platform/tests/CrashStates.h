// Power cuts rebuilt from the file layer's crash seam: an operation runs in a child that the seam
// ends at its N-th call (and once to its end). Of the entries moved, made or removed since their
// folder's last flush, any set is then put back (newest first) in which every later entry that
// touches a name of a put-back one is put back too: the orders a disk may keep them in. The
// data written since a file's last flush is dropped or kept, file by file. Each state is rebuilt
// from a copy of what the run left (other inode numbers; on a tmpfs of its own, another device
// number, where this process may mount one), nothing in it rewritten, and handed to a check.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/FsCall.h"
#include "platform/tests/ChildProcess.h"

namespace NmTestCrash {

struct SNameOp {
  std::string op, folder, a, b, stash;
  long long at = 0;
  // The names whose entry the op changes; a link also those of its source, whose file's count
  // of names it changes as a later replacement of that entry does.
  std::vector<std::string> Names() const {
    if (op == "rename" || op == "link") return {a, b};
    return {a};
  }
};
struct SData {
  unsigned long long dev = 0, ino = 0;
  long long syncedSize = 0;
  long long at = 0;
};

struct SCrashState {
  int call = 0;            // the call the run was cut off before; 0: it ran to its end
  bool succeeded = false;  // after the end: what the action answered
  int undone = 0;          // entries put back of those not flushed
  int pending = 0;
  int dropped = 0;         // files whose unflushed data was dropped, of those with any
  int dirty = 0;
  std::string Describe() const {
    std::ostringstream o;
    o << (call ? "cut off before call " + std::to_string(call)
               : std::string("after the end (") + (succeeded ? "succeeded" : "failed") + ")")
      << ", " << undone << " of " << pending << " unflushed entries undone, unflushed data of " << dropped << " of "
      << dirty << " files dropped";
    return o.str();
  }
};

inline std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      out.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> f;
  size_t p = 0;
  for (;;) {
    const size_t t = line.find('\t', p);
    f.push_back(line.substr(p, t == std::string::npos ? std::string::npos : t - p));
    if (t == std::string::npos) break;
    p = t + 1;
  }
  return f;
}

// Every log the copies of the layer in the child wrote ("<log>.<id>"), merged: the entries in the
// order they were made, less those a flush of their folder by any copy made durable; the data of
// one file once, with the smallest flushed size, in the order of first writes.
inline void ReadLogs(const std::string& log, std::vector<SNameOp>* names, std::vector<SData>* data) {
  const size_t slash = log.find_last_of('/');
  const std::string dir = log.substr(0, slash), base = log.substr(slash + 1) + ".";
  std::vector<SNameOp> all;
  std::map<std::pair<unsigned long long, unsigned long long>, SData> files;
  std::map<std::string, long long> flushed;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.compare(0, base.size(), base) != 0) continue;
      std::ifstream in(dir + "/" + name);
      std::string line;
      while (std::getline(in, line)) {
        const std::vector<std::string> f = SplitTabs(line);
        if (f[0] == "name" && f.size() == 7) {
          all.push_back(SNameOp{f[1], Unescape(f[2]), Unescape(f[3]), Unescape(f[4]), Unescape(f[5]), std::stoll(f[6])});
        } else if (f[0] == "data" && f.size() == 5) {
          const SData x{std::stoull(f[1]), std::stoull(f[2]), std::stoll(f[3]), std::stoll(f[4])};
          auto it = files.find({x.dev, x.ino});
          if (it == files.end()) {
            files[{x.dev, x.ino}] = x;
          } else {
            it->second.syncedSize = std::min(it->second.syncedSize, x.syncedSize);
            it->second.at = std::min(it->second.at, x.at);
          }
        } else if (f[0] == "flushed" && f.size() == 3) {
          long long& t = flushed[Unescape(f[1])];
          t = std::max(t, std::stoll(f[2]));
        }
      }
      ::unlink((dir + "/" + name).c_str());
    }
    ::closedir(d);
  }
  for (const SNameOp& op : all) {
    auto it = flushed.find(op.folder);
    if (it == flushed.end() || it->second < op.at) names->push_back(op);
  }
  std::stable_sort(names->begin(), names->end(), [](const SNameOp& x, const SNameOp& y) { return x.at < y.at; });
  for (const auto& f : files) data->push_back(f.second);
  std::stable_sort(data->begin(), data->end(), [](const SData& x, const SData& y) { return x.at < y.at; });
}

// Moves from to to; where they lie on two file systems (a state rebuilt on a mount of its own),
// a copy of the bytes and times takes the rename's place.
inline void MoveBack(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0 || errno != EXDEV) return;
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  }
  ::chmod(to.c_str(), st.st_mode & 07777);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
  ::unlink(from.c_str());
}

inline void Undo(const SNameOp& op) {
  if (op.op == "rename") {
    ::rename(op.b.c_str(), op.a.c_str());
    if (!op.stash.empty()) MoveBack(op.stash, op.b);
  } else if (op.op == "remove") {
    if (!op.stash.empty()) MoveBack(op.stash, op.a);
  } else if (op.op == "create" || op.op == "link") {
    ::unlink((op.op == "link" ? op.b : op.a).c_str());
  } else if (op.op == "mkdir") {
    ::rmdir(op.a.c_str());
  } else if (op.op == "rmdir") {
    ::mkdir(op.a.c_str(), 0755);
  }
}

// Whether a later entry depends on an earlier one: it changes one of its names, or an entry in a
// folder that the earlier one made or removed.
inline bool Depends(const SNameOp& later, const SNameOp& earlier) {
  for (const std::string& x : later.Names())
    for (const std::string& y : earlier.Names())
      if (x == y || (x.size() > y.size() && x.compare(0, y.size(), y) == 0 && x[y.size()] == '/')) return true;
  return false;
}

// The sets of entries (bit i: names[i]) that a power cut may have lost: with each entry, every
// later one that depends on it. Past 12 entries only those lost newest first.
inline std::vector<unsigned> LostSets(const std::vector<SNameOp>& names) {
  const int n = static_cast<int>(names.size());
  std::vector<unsigned> out;
  if (n > 12) {
    for (int k = 0; k <= n && k < 32; ++k) {
      unsigned m = 0;
      for (int i = n - k; i < n; ++i) m |= 1u << i;
      out.push_back(m);
    }
    return out;
  }
  for (unsigned m = 0; m < (1u << n); ++m) {
    bool closed = true;
    for (int i = 0; i < n && closed; ++i)
      if (m & (1u << i))
        for (int j = i + 1; j < n && closed; ++j)
          if (!(m & (1u << j)) && Depends(names[static_cast<size_t>(j)], names[static_cast<size_t>(i)])) closed = false;
    if (closed) out.push_back(m);
  }
  return out;
}

// Removes path and everything under it, without a shell: setups run once per state.
inline void RemoveTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = ::opendir(path.c_str())) {
      std::vector<std::string> names;
      while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      ::closedir(d);
      for (const std::string& n : names) RemoveTree(path + "/" + n);
    }
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

struct SCopied {
  std::string path;  // where it stood in the tree that was copied
  unsigned long long dev = 0, ino = 0;
};

// Copies the tree at from to to (which must not exist), names of one file staying one file; the
// regular files of from with their inodes go to copied.
inline void CopyTree(const std::string& from, const std::string& to, std::vector<SCopied>* copied,
                     std::map<std::pair<unsigned long long, unsigned long long>, std::string>* made) {
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    ::mkdir(to.c_str(), st.st_mode & 07777);
    if (DIR* d = ::opendir(from.c_str())) {
      std::vector<std::string> names;
      while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      ::closedir(d);
      for (const std::string& n : names) CopyTree(from + "/" + n, to + "/" + n, copied, made);
    }
    ::chmod(to.c_str(), st.st_mode & 07777);
  } else if (S_ISLNK(st.st_mode)) {
    char buf[4096];
    const ssize_t n = ::readlink(from.c_str(), buf, sizeof buf);
    if (n > 0 && ::symlink(std::string(buf, static_cast<size_t>(n)).c_str(), to.c_str()) != 0)
      ADD_FAILURE() << "cannot copy " << from;
  } else if (S_ISREG(st.st_mode)) {
    if (copied) copied->push_back(SCopied{from, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)});
    const auto key = std::make_pair(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    auto it = made->find(key);
    if (it != made->end()) {
      // Names of one file stay one file; on two file systems (a state on a mount of its own), two.
      if (::link(it->second.c_str(), to.c_str()) == 0) return;
      if (errno != EXDEV) {
        ADD_FAILURE() << "cannot copy " << from;
        return;
      }
    } else {
      (*made)[key] = to;
    }
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    out.close();
    ::chmod(to.c_str(), st.st_mode & 07777);
    // A power cut keeps a file's times.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
}

// Where this process may mount a tmpfs (root with the right to mount), each state is rebuilt on a
// fresh one mounted at the folder whose files the run wrote: another device number, and other
// inode numbers, as a stick plugged in again shows its files. Elsewhere the states are copies on
// the same file system (other inode numbers only).
class CFreshMount {
 public:
  static bool Possible(const std::string& work) {
    const std::string probe = work + "/mount-probe";
    ::mkdir(probe.c_str(), 0755);
    const bool ok = ::mount("tmpfs", probe.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (ok) ::umount2(probe.c_str(), MNT_DETACH);
    ::rmdir(probe.c_str());
    return ok;
  }
  // A new tmpfs at path (an empty folder made first).
  bool Mount(const std::string& path) {
    Unmount();
    ::mkdir(path.c_str(), 0755);
    if (::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=512m") != 0) return false;
    m_path = path;
    return true;
  }
  void Unmount() {
    if (!m_path.empty()) ::umount2(m_path.c_str(), MNT_DETACH);
    m_path.clear();
  }
  ~CFreshMount() { Unmount(); }

 private:
  std::string m_path;
};

// The state a first run left, kept to put back for each state rebuilt from it.
class CSnapshot {
 public:
  CSnapshot(const std::string& work, std::vector<std::string> trees) : m_dir(work + "/snapshot"), m_trees(std::move(trees)) {
    RemoveTree(m_dir);
    ::mkdir(m_dir.c_str(), 0755);
    std::map<std::pair<unsigned long long, unsigned long long>, std::string> made;
    for (size_t i = 0; i < m_trees.size(); ++i) CopyTree(m_trees[i], m_dir + "/" + std::to_string(i), &m_files, &made);
  }
  // Each state is a copy: its files have other inode numbers than the run left, as a remount
  // hands them out, and nothing in them is rewritten.
  // With fresh, the first tree is rebuilt on a new tmpfs mounted there.
  void PutBack(CFreshMount* fresh = nullptr) const {
    std::map<std::pair<unsigned long long, unsigned long long>, std::string> made;
    for (size_t i = 0; i < m_trees.size(); ++i) {
      RemoveTree(m_trees[i]);
      if (i == 0 && fresh && !fresh->Mount(m_trees[i])) ADD_FAILURE() << "cannot mount a tmpfs at " << m_trees[i];
      CopyTree(m_dir + "/" + std::to_string(i), m_trees[i], nullptr, &made);
    }
  }
  // Cuts the files of data back to their flushed size, found by the names they had.
  void Drop(const std::vector<SData>& data) const {
    for (const SData& x : data)
      for (const SCopied& f : m_files) {
        struct stat st;
        if (f.dev == x.dev && f.ino == x.ino && ::lstat(f.path.c_str(), &st) == 0 && st.st_size > x.syncedSize &&
            ::truncate(f.path.c_str(), x.syncedSize) != 0)
          ADD_FAILURE() << "cannot truncate " << f.path;
      }
  }

 private:
  std::string m_dir;
  std::vector<std::string> m_trees;
  std::vector<SCopied> m_files;
};

inline void EmptyFolder(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") ::unlink((dir + "/" + name).c_str());
  }
  ::closedir(d);
}

enum EnRun { kRunCut, kRunSucceeded, kRunFailed, kRunBroken };

// One run of action in a child, cut off before the layer's call-th call of kind (0: never).
inline EnRun RunCutOff(const std::string& work, const std::function<bool()>& action, int call, const std::string& kind,
                       const std::string& faults) {
  const std::string log = work + "/crash.log";
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) ADD_FAILURE() << why;
  if (pid == 0) {
    ::setenv("TELLIMOR_FS_CRASH_LOG", log.c_str(), 1);
    ::setenv("TELLIMOR_FS_CRASH_STASH", (work + "/stash").c_str(), 1);
    // Never reached when call is 0: the seam records all the same.
    const std::string rule = faults + (faults.empty() ? "" : ";") + kind + ":" + std::to_string(call ? call : 1 << 30) + ":crash";
    ::setenv("TELLIMOR_FS_FAULT", rule.c_str(), 1);
    ::_exit(action() ? 0 : 1);
  }
  int status = 0;
  if (pid < 0) return kRunBroken;
  if (!NmTestChild::WaitChild(pid, &status, 300, "the action cut off before call " + std::to_string(call), &why)) {
    ADD_FAILURE() << why;
    return kRunBroken;
  }
  if (!WIFEXITED(status)) return kRunBroken;
  switch (WEXITSTATUS(status)) {
    case NmPlatform::kCrashExitCode: return kRunCut;
    case 0: return kRunSucceeded;
    case 1: return kRunFailed;
    default: return kRunBroken;
  }
}

// work: a folder of the test's own on the file system of the files the action writes (not inside
// root); root: the folder whose files may hold unflushed data. setup makes the starting state
// before each run; action answers whether it succeeded; check looks at a state. Returns the
// number of states checked; a child that ends otherwise than cut off or by its answer is a
// failure of the test. faults: rules of
// the seam that the action runs under besides the cut (an error at one of its calls).
inline int ForEachCrashState(const std::string& work, const std::string& root, const std::function<void()>& setup,
                             const std::function<bool()>& action, const std::function<void(const SCrashState&)>& check,
                             const std::string& kind = "any", int maxCalls = 5000,
                             const std::string& faults = std::string()) {
  ::mkdir(work.c_str(), 0755);
  ::mkdir((work + "/stash").c_str(), 0755);
  int states = 0;
  const bool fresh = CFreshMount::Possible(work);
  for (int call = 1; call <= maxCalls + 1; ++call) {
    const int cut = call > maxCalls ? 0 : call;
    // A first run tells which entries and data the cut leaves unflushed.
    EmptyFolder(work + "/stash");
    setup();
    const EnRun run = RunCutOff(work, action, cut, kind, faults);
    if (run == kRunBroken) {
      ADD_FAILURE() << "the action's child ended abnormally, cut off before call " << cut;
      return states;
    }
    std::vector<SNameOp> names;
    std::vector<SData> data;
    ReadLogs(work + "/crash.log", &names, &data);
    const int lastCall = run == kRunCut ? cut : 0;
    const std::vector<unsigned> lost = LostSets(names);
    const int dirty = static_cast<int>(data.size());
    std::vector<unsigned> drops;
    if (dirty <= 3) {
      for (unsigned m = 0; m < (1u << dirty); ++m) drops.push_back(m);
    } else {
      drops = {0u, ~0u};
    }
    // Each state is rebuilt from what the run left: its entries and data, and the stash.
    const CSnapshot snapshot(work, {root, work + "/stash"});
    bool first = true;
    CFreshMount mount;
    for (const unsigned undo : lost) {
      for (const unsigned drop : drops) {
        if (fresh)
          snapshot.PutBack(&mount);
        else if (!first)
          snapshot.PutBack();
        first = false;
        std::vector<SData> dropped;
        for (size_t i = 0; i < data.size(); ++i)
          if (drop & (1u << std::min<size_t>(i, 31))) dropped.push_back(data[i]);
        snapshot.Drop(dropped);
        for (size_t i = names.size(); i-- > 0;)
          if (undo & (1u << i)) Undo(names[i]);
        SCrashState st;
        st.call = lastCall;
        st.succeeded = run == kRunSucceeded;
        st.undone = __builtin_popcount(undo);
        st.pending = static_cast<int>(names.size());
        st.dropped = drop == ~0u ? dirty : __builtin_popcount(drop);
        st.dirty = dirty;
        check(st);
        // The next run writes on the folder's own file system again.
        mount.Unmount();
        ++states;
      }
    }
    if (run != kRunCut) break;
  }
  return states;
}

}  // namespace NmTestCrash
