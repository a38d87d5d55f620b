// Power cuts rebuilt from the file layer's crash seam: an operation runs in a child that the seam
// ends at its N-th call (and once to its end); the entries moved, made or removed since their
// folder's last flush are then put back newest first, any number of them, and the data written
// since a file's last flush is dropped or kept. Each state that leaves is handed to a check.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FsCall.h"

namespace NmTestCrash {

struct SNameOp {
  std::string op, folder, a, b, stash;
};
struct SData {
  unsigned long long dev = 0, ino = 0;
  long long syncedSize = 0;
};

struct SCrashState {
  int call = 0;         // the call the run was cut off before; 0: it ran to its end
  int undone = 0;       // entries put back of those not flushed
  int pending = 0;
  bool dataDropped = false;
  std::string Describe() const {
    std::ostringstream o;
    o << (call ? "cut off before call " + std::to_string(call) : std::string("after the end")) << ", " << undone
      << " of " << pending << " unflushed entries undone" << (dataDropped ? ", unflushed data dropped" : "");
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

// Every log the copies of the layer in the child wrote: "<log>.<id>".
inline void ReadLogs(const std::string& log, std::vector<SNameOp>* names, std::vector<SData>* data) {
  const size_t slash = log.find_last_of('/');
  const std::string dir = log.substr(0, slash), base = log.substr(slash + 1) + ".";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.compare(0, base.size(), base) != 0) continue;
    std::ifstream in(dir + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
      const std::vector<std::string> f = SplitTabs(line);
      if (f[0] == "name" && f.size() == 6)
        names->push_back(SNameOp{f[1], Unescape(f[2]), Unescape(f[3]), Unescape(f[4]), Unescape(f[5])});
      else if (f[0] == "data" && f.size() == 4)
        data->push_back(SData{std::stoull(f[1]), std::stoull(f[2]), std::stoll(f[3])});
    }
    ::unlink((dir + "/" + name).c_str());
  }
  ::closedir(d);
}

inline void Undo(const SNameOp& op) {
  if (op.op == "rename") {
    ::rename(op.b.c_str(), op.a.c_str());
    if (!op.stash.empty()) ::rename(op.stash.c_str(), op.b.c_str());
  } else if (op.op == "remove") {
    if (!op.stash.empty()) ::rename(op.stash.c_str(), op.a.c_str());
  } else if (op.op == "create" || op.op == "link") {
    ::unlink((op.op == "link" ? op.b : op.a).c_str());
  } else if (op.op == "mkdir") {
    ::rmdir(op.a.c_str());
  } else if (op.op == "rmdir") {
    ::mkdir(op.a.c_str(), 0755);
  }
}

inline void DropData(const std::string& dir, const std::vector<SData>& data) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string p = dir + "/" + name;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      DropData(p, data);
      continue;
    }
    for (const SData& x : data)
      if (S_ISREG(st.st_mode) && x.dev == st.st_dev && x.ino == st.st_ino && st.st_size > x.syncedSize)
        ::truncate(p.c_str(), x.syncedSize);
  }
  ::closedir(d);
}

inline void EmptyFolder(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") ::unlink((dir + "/" + name).c_str());
  }
  ::closedir(d);
}

// One run of action in a child, cut off before the layer's call-th call (0: never). True when
// it was cut off there; false when it ran to its end.
inline bool RunCutOff(const std::string& work, const std::function<void()>& action, int call, const std::string& kind) {
  const std::string log = work + "/crash.log";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("TELLIMOR_FS_CRASH_LOG", log.c_str(), 1);
    ::setenv("TELLIMOR_FS_CRASH_STASH", (work + "/stash").c_str(), 1);
    // Never reached when call is 0: the seam records all the same.
    const std::string rule = kind + ":" + std::to_string(call ? call : 1 << 30) + ":crash";
    ::setenv("TELLIMOR_FS_FAULT", rule.c_str(), 1);
    action();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == NmPlatform::kCrashExitCode;
}

// work: a folder of the test's own on the file system of the files the action writes; root: the
// folder whose files may hold unflushed data. setup makes the starting state before each run;
// check looks at a state. Returns the number of states checked.
inline int ForEachCrashState(const std::string& work, const std::string& root, const std::function<void()>& setup,
                             const std::function<void()>& action, const std::function<void(const SCrashState&)>& check,
                             const std::string& kind = "any", int maxCalls = 5000) {
  ::mkdir(work.c_str(), 0755);
  ::mkdir((work + "/stash").c_str(), 0755);
  int states = 0;
  for (int call = 1; call <= maxCalls + 1; ++call) {
    const int cut = call > maxCalls ? 0 : call;
    // A first run tells how many entries and data the cut leaves unflushed.
    EmptyFolder(work + "/stash");
    setup();
    const bool wasCut = RunCutOff(work, action, cut, kind);
    std::vector<SNameOp> names;
    std::vector<SData> data;
    ReadLogs(work + "/crash.log", &names, &data);
    const int lastCall = wasCut ? cut : 0;
    for (int undone = 0; undone <= static_cast<int>(names.size()); ++undone) {
      for (int drop = 0; drop <= (data.empty() ? 0 : 1); ++drop) {
        if (undone || drop) {
          EmptyFolder(work + "/stash");
          setup();
          RunCutOff(work, action, lastCall, kind);
          std::vector<SNameOp> again;
          std::vector<SData> againData;
          ReadLogs(work + "/crash.log", &again, &againData);
          for (int i = 0; i < undone && i < static_cast<int>(again.size()); ++i) Undo(again[again.size() - 1 - i]);
          if (drop) DropData(root, againData);
        }
        SCrashState st;
        st.call = lastCall;
        st.undone = undone;
        st.pending = static_cast<int>(names.size());
        st.dataDropped = drop != 0;
        check(st);
        ++states;
      }
    }
    if (!wasCut) break;
  }
  return states;
}

}  // namespace NmTestCrash
