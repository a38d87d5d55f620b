// The fault seam of the file layer: its rules, each of its actions, and what the layer's own
// functions make of an injected fault.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FsCall.h"
#include "platform/PlatformFile.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/HeldCalls.h"
#include "platform/tests/VictimFiles.h"

using namespace NmPlatform;
using NmTestVictims::SortedNames;

namespace {

struct SeamDir {
  std::string path;
  SeamDir() {
    char tmpl[] = "/tmp/tellimor_seamXXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~SeamDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

std::string Slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void Put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The rules in force for the layer's copy in this binary, by SetFaultRules or by the environment,
// until the end of the scope.
class CRules {
 public:
  CRules(const std::string& rules, bool fromEnv) : m_env(fromEnv) {
    if (m_env)
      ::setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
    else
      SetFaultRules(rules);
  }
  ~CRules() {
    if (m_env)
      ::unsetenv("TELLIMOR_FS_FAULT");
    else
      SetFaultRules("");
    // Seen while unset: the next rules of the same text count afresh.
    struct stat st;
    FsStatAt(AT_FDCWD, "/", &st, 0);
  }

 private:
  bool m_env;
};

// Opens path and reads it one byte at a time, count times: the open's error, or each read's result.
std::vector<long> Reads(const std::string& path, int count) {
  const int fd = FsOpen(path.c_str(), O_RDONLY);
  if (fd < 0) return {fd};
  std::vector<long> out;
  char c;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<long>(FsRead(fd, &c, 1)));
  FsClose(fd);
  return out;
}

TEST(FaultSeam, RulesCountTheCallsOfTheirKindAndPath) {
  SeamDir dir;
  const std::string file = dir.path + "/seam-file";
  Put(file, "abcdef");
  const struct {
    const char* rules;
    std::vector<long> reads;
  } cases[] = {
      {"", {1, 1, 1, 1}},
      {"read:2:eio", {1, -EIO, 1, 1}},
      {"read:2+:eio", {1, -EIO, -EIO, -EIO}},
      {"read:3:short", {1, 1, 0, 1}},
      {"read:1:eagain:seam-file", {-EAGAIN, 1, 1, 1}},
      {"read:1:eagain:other-file", {1, 1, 1, 1}},
      {"open:1:eacces", {-EACCES}},
      {"open:1:enoent:other-file", {1, 1, 1, 1}},
      // The open is the first call of any kind.
      {"any:3:enospc", {1, -ENOSPC, 1, 1}},
      {"write:1:eio;;read:4:erofs", {1, 1, 1, -EROFS}},
      // Two rules on one call: the first one counts.
      {"read:1+:eio;read:1:enospc", {-EIO, -EIO, -EIO, -EIO}},
      // Rules that do not read whole are left out.
      {"read:1:bogus;frob:1:eio;read;read:x:eio", {1, 1, 1, 1}},
      {"read:0:eio", {1, 1, 1, 1}},
  };
  for (const bool fromEnv : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(fromEnv ? "environment: " : "own rules: ") + c.rules);
      CRules rules(c.rules, fromEnv);
      EXPECT_EQ(Reads(file, 4), c.reads);
      // A second run of the same calls counts on: an "N" rule is spent.
      if (std::string(c.rules) == "read:2:eio") {
        EXPECT_EQ(Reads(file, 4), (std::vector<long>{1, 1, 1, 1}));
      }
    }
  }
}

// A "noreplace" rule counts only the renames that do not replace; a "rename" rule counts those too.
TEST(FaultSeam, NoReplaceRulesCountOnlyTheRenamesThatKeepTheTarget) {
  SeamDir dir;
  const std::string a = dir.path + "/a", b = dir.path + "/b";
  Put(a, "x");
  // Each call moves the one file on: a plain rename, one that does not replace, a plain one, ...
  const auto calls = [&] {
    std::vector<long> got;
    for (int i = 0; i < 4; ++i) {
      const bool plain = i % 2 == 0;
      const std::string& from = plain ? a : b;
      const std::string& to = plain ? b : a;
      const int r = plain ? FsRenameAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str())
                          : FsRenameNoReplaceAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
      got.push_back(r);
      // A refused move is made plainly, so that the next call finds the file where it looks.
      if (r != 0) ::rename(from.c_str(), to.c_str());
    }
    return got;
  };
  const struct {
    const char* rules;
    std::vector<long> got;
  } cases[] = {
      {"noreplace:1:einval", {0, -EINVAL, 0, 0}},
      {"noreplace:2:enosys", {0, 0, 0, -ENOSYS}},
      {"noreplace:1+:eperm", {0, -EPERM, 0, -EPERM}},
      {"rename:2:eio", {0, -EIO, 0, 0}},
      {"rename:3:eio", {0, 0, -EIO, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    CRules rules(c.rules, false);
    EXPECT_EQ(calls(), c.got);
    EXPECT_EQ(SortedNames(dir.path), std::vector<std::string>{"a"});
  }
}

TEST(FaultSeam, OwnRulesWinOverTheEnvironmentAndNewTextCountsAfresh) {
  SeamDir dir;
  const std::string file = dir.path + "/f";
  Put(file, "abcdef");
  ::setenv("TELLIMOR_FS_FAULT", "read:1:eio", 1);
  SetFaultRules("read:2:enospc");
  EXPECT_EQ(Reads(file, 3), (std::vector<long>{1, -ENOSPC, 1}));
  SetFaultRules("");
  EXPECT_EQ(Reads(file, 3), (std::vector<long>{-EIO, 1, 1})) << "the environment's rules after the own ones";
  ::setenv("TELLIMOR_FS_FAULT", "read:1:eacces", 1);
  EXPECT_EQ(Reads(file, 3), (std::vector<long>{-EACCES, 1, 1})) << "a changed environment is read again";
  ::unsetenv("TELLIMOR_FS_FAULT");
  EXPECT_EQ(Reads(file, 3), (std::vector<long>{1, 1, 1}));
  ::setenv("TELLIMOR_FS_FAULT", "read:1:eacces", 1);
  EXPECT_EQ(Reads(file, 3), (std::vector<long>{-EACCES, 1, 1})) << "the same text after an unset counts afresh";
  ::unsetenv("TELLIMOR_FS_FAULT");
  Reads(file, 1);
}

TEST(FaultSeam, EachErrorNameGivesItsErrorAtEachKindOfCall) {
  SeamDir dir;
  const std::string file = dir.path + "/f";
  Put(file, "abc");
  const struct {
    const char* name;
    int err;
  } errors[] = {{"eio", EIO},       {"enospc", ENOSPC}, {"eacces", EACCES},         {"eperm", EPERM},
                {"erofs", EROFS},   {"eagain", EAGAIN}, {"enosys", ENOSYS},         {"enametoolong", ENAMETOOLONG},
                {"edquot", EDQUOT}, {"enoent", ENOENT}, {"exdev", EXDEV},           {"einval", EINVAL},
                {"eopnotsupp", EOPNOTSUPP}};
  struct SCall {
    const char* kind;
    std::function<long()> call;
  };
  const int fd = ::open(file.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct stat st;
  char c;
  const std::string other = dir.path + "/g";
  const SCall calls[] = {
      {"read", [&] { return static_cast<long>(FsPread(fd, &c, 1, 0)); }},
      {"write", [&] { return static_cast<long>(FsWrite(fd, "x", 1)); }},
      {"sync", [&] { return static_cast<long>(FsSync(fd)); }},
      {"stat", [&] { return static_cast<long>(FsStatAt(AT_FDCWD, file.c_str(), &st, 0)); }},
      {"mode", [&] { return static_cast<long>(FsChmodAt(AT_FDCWD, file.c_str(), 0644, 0)); }},
      {"truncate", [&] { return static_cast<long>(FsTruncate(fd, 3)); }},
      {"lock", [&] { return static_cast<long>(FsLock(fd, 8 /* LOCK_UN */)); }},
      {"rename", [&] { return static_cast<long>(FsRenameAt(AT_FDCWD, file.c_str(), AT_FDCWD, file.c_str())); }},
      {"noreplace",
       [&] { return static_cast<long>(FsRenameNoReplaceAt(AT_FDCWD, file.c_str(), AT_FDCWD, other.c_str())); }},
      {"link", [&] { return static_cast<long>(FsLinkAt(AT_FDCWD, file.c_str(), AT_FDCWD, other.c_str())); }},
      {"remove", [&] { return static_cast<long>(FsUnlinkAt(AT_FDCWD, other.c_str())); }},
      {"mkdir", [&] { return static_cast<long>(FsMkdirAt(AT_FDCWD, (dir.path + "/d").c_str(), 0755)); }},
  };
  for (const auto& e : errors)
    for (const SCall& k : calls) {
      SCOPED_TRACE(std::string(k.kind) + ":1:" + e.name);
      CRules rules(std::string(k.kind) + ":1:" + e.name, false);
      EXPECT_EQ(k.call(), -e.err);
    }
  ::close(fd);
  EXPECT_EQ(Slurp(file), "abc") << "a failed call did something";
  EXPECT_EQ(SortedNames(dir.path), std::vector<std::string>{"f"});
}

TEST(FaultSeam, ShortWriteWritesHalfAndShortReadEndsEarly) {
  SeamDir dir;
  const std::string file = dir.path + "/f";
  const int fd = FsOpen(file.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  {
    CRules rules("write:1:short", false);
    EXPECT_EQ(FsWrite(fd, "0123456789", 10), 5);
    EXPECT_EQ(FsWrite(fd, "abc", 3), 3);
  }
  char buf[16];
  {
    CRules rules("read:1:short", false);
    EXPECT_EQ(FsPread(fd, buf, sizeof buf, 0), 0);
    EXPECT_EQ(FsPread(fd, buf, sizeof buf, 0), 8);
  }
  FsClose(fd);
  EXPECT_EQ(Slurp(file), "01234abc");
}

// A child that creates a file, writes it twice and renames it, under rules: its exit code.
// A child that makes dir/w/new, writes "first" and "second" to it and renames it to dir/w/moved.
pid_t SeamChild(const std::string& dir, const std::string& rules, bool withLog) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) ADD_FAILURE() << why;
  if (pid == 0) {
    ::alarm(20);
    if (withLog) ::setenv("TELLIMOR_FS_CRASH_LOG", (dir + "/log").c_str(), 1);
    ::setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
    const std::string f = dir + "/w/new", g = dir + "/w/moved";
    const int fd = FsOpen(f.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || FsWrite(fd, "first", 5) != 5 || FsWrite(fd, "second", 6) != 6) ::_exit(3);
    FsClose(fd);
    if (FsRenameAt(AT_FDCWD, f.c_str(), AT_FDCWD, g.c_str()) != 0) ::_exit(4);
    ::_exit(0);
  }
  return pid;
}

int CrashChild(const std::string& dir, const std::string& rules, bool withLog) {
  const pid_t pid = SeamChild(dir, rules, withLog);
  if (pid < 0) return -1;
  std::string why;
  const int code = NmTestChild::ExitCodeOf(pid, 60, "the seam's child under " + rules, &why);
  if (code < 0 && !why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
  return code;
}

// A "stop" rule stops the process before the call; continued, it makes the call and goes on.
// A held call waits until it is let go; with its thread named, one of the main thread is told
// and let through, and one of another thread still waits for the let-go.
TEST(FaultSeam, HoldWaitsForTheLetGoAndNamesTheThreadOfEachCall) {
  SeamDir dir;
  const std::string path = dir.path + "/held";
  Put(path, "x");
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "threads named" : "any thread");
    NmTestVictims::CHeldCalls held("open:1+:hold:held", 60000,
                                   named ? NmTestVictims::kOffTheMainThread : NmTestVictims::kAnyThread);
    ASSERT_TRUE(held.Ok());
    std::atomic<int> opened{-1};
    std::atomic<bool> calling{false};
    std::thread other([&] {
      calling = true;
      const int fd = FsOpen(path.c_str(), O_RDONLY);
      opened = fd;
      if (fd >= 0) FsClose(fd);
    });
    if (named) {
      // The main thread's call is not held; the other's stands in the log before it waits.
      const int fd = FsOpen(path.c_str(), O_RDONLY);
      EXPECT_GE(fd, 0);
      if (fd >= 0) FsClose(fd);
      for (int i = 0; i < 60000 && held.OffTheMainThread().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(held.OnTheMainThread(), std::vector<std::string>{"main open " + path});
      EXPECT_EQ(held.OffTheMainThread(), std::vector<std::string>{"other open " + path});
    } else {
      while (!calling) std::this_thread::yield();
      EXPECT_TRUE(held.Calls().empty());
    }
    // Still waiting: nothing lets it go but the test.
    EXPECT_EQ(opened.load(), -1);
    held.LetGo();
    other.join();
    EXPECT_GE(opened.load(), 0);
  }
}

TEST(FaultSeam, StopHoldsTheProcessBeforeTheCallUntilItIsContinued) {
  const struct {
    const char* rules;
    std::vector<std::string> entries;  // of the folder w while stopped
    std::string bytes;                 // of its one file then
  } cases[] = {
      {"open:1:stop", {}, ""},
      {"write:2:stop", {"new"}, "first"},
      {"rename:1:stop:moved", {"new"}, "firstsecond"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    SeamDir dir;
    ASSERT_EQ(::mkdir((dir.path + "/w").c_str(), 0755), 0);
    const pid_t pid = SeamChild(dir.path, c.rules, false);
    ASSERT_GT(pid, 0);
    int status = 0;
    // The child's alarm bounds this wait.
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    EXPECT_TRUE(WIFSTOPPED(status));
    const std::vector<std::string> entries = SortedNames(dir.path + "/w");
    EXPECT_EQ(entries, c.entries);
    if (!entries.empty()) {
      EXPECT_EQ(Slurp(dir.path + "/w/" + entries[0]), c.bytes);
    }
    ::kill(pid, SIGCONT);
    std::string why;
    EXPECT_EQ(NmTestChild::ExitCodeOf(pid, 60, "the seam's child, continued", &why), 0) << why;
    EXPECT_EQ(SortedNames(dir.path + "/w"), std::vector<std::string>{"moved"});
    EXPECT_EQ(Slurp(dir.path + "/w/moved"), "firstsecond");
  }
}

TEST(FaultSeam, CrashEndsTheProcessBeforeTheCallAndLogsWhatIsUnflushed) {
  const struct {
    const char* rules;
    bool withLog;
    int exitCode;
    std::vector<std::string> entries;  // of the folder w
    std::string bytes;                 // of its one file
    std::vector<std::string> logged;   // kinds of the log's lines
  } cases[] = {
      {"write:2:crash", true, kCrashExitCode, {"new"}, "first", {"name\tcreate", "data"}},
      {"write:2:crash", false, kCrashExitCode, {"new"}, "first", {}},
      {"open:1:crash", true, kCrashExitCode, {}, "", {}},
      {"rename:1:crash:moved", true, kCrashExitCode, {"new"}, "firstsecond", {"name\tcreate", "data"}},
      {"rename:1:crash:elsewhere", true, 0, {"moved"}, "firstsecond", {"name\tcreate", "name\trename", "data"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rules) + (c.withLog ? " with a log" : ""));
    SeamDir dir;
    ASSERT_EQ(::mkdir((dir.path + "/w").c_str(), 0755), 0);
    EXPECT_EQ(CrashChild(dir.path, c.rules, c.withLog), c.exitCode);
    const std::vector<std::string> entries = SortedNames(dir.path + "/w");
    EXPECT_EQ(entries, c.entries);
    if (!entries.empty()) {
      EXPECT_EQ(Slurp(dir.path + "/w/" + entries[0]), c.bytes);
    }
    // One log per copy of the layer: "<log>.<id>".
    std::vector<std::string> logs;
    for (const std::string& n : SortedNames(dir.path))
      if (n.compare(0, 4, "log.") == 0) logs.push_back(n);
    ASSERT_EQ(logs.size(), c.withLog ? 1u : 0u);
    if (logs.empty()) continue;
    std::vector<std::string> kinds;
    std::istringstream in(Slurp(dir.path + "/" + logs[0]));
    std::string line, last;
    while (std::getline(in, line)) {
      last = line;
      if (line.compare(0, 5, "data\t") == 0) {
        kinds.push_back("data");
        // Nothing of the file was flushed.
        EXPECT_NE(line.find("\t0\t"), std::string::npos) << line;
      } else if (line != "end") {
        kinds.push_back(line.substr(0, line.find('\t', 5)));
        EXPECT_NE(line.find(dir.path + "/w"), std::string::npos) << line;
      }
    }
    EXPECT_EQ(kinds, c.logged);
    EXPECT_EQ(last, "end");
  }
}

// The file layer's own functions under each fault: the injected error comes back, never success.
TEST(FaultSeam, ReadRegularFileGivesTheReadErrorAndNoText) {
  SeamDir dir;
  const std::string file = dir.path + "/f", empty = dir.path + "/e";
  Put(file, std::string(100000, 'x'));
  Put(empty, "");
  const struct {
    const char* rules;
    const std::string& path;
    int err;
  } cases[] = {
      {"read:1:eio", file, EIO},     {"read:1:short", file, EIO}, {"read:1:eagain", file, EAGAIN},
      {"open:1:eacces", file, EACCES}, {"stat:1:eio", file, EIO},  {"read:1+:eio:other", file, 0},
      // The read that finds the end is a read all the same.
      {"read:2:eio", file, EIO},     {"read:1:eio", empty, EIO},  {"read:1:eagain", empty, EAGAIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rules) + " on " + c.path);
    CRules rules(c.rules, false);
    std::string bytes = "stale";
    EXPECT_EQ(ReadRegularFile(c.path, kMaxInputFileBytes, &bytes), c.err);
    EXPECT_TRUE(bytes == (c.err ? std::string() : Slurp(c.path))) << bytes.size() << " bytes";
  }
}

std::string g_notes;
void KeepNote(const std::string& text) { g_notes += text + "\n"; }

TEST(FaultSeam, ReplaceFileCommitFailsWithTheInjectedErrorAndKeepsTheOldFile) {
  const struct {
    const char* rules;
    bool ok;
    int err;
    bool renamed;  // the new bytes stand at the target
  } cases[] = {
      {"open:1:eacces", false, EACCES, false},
      {"write:1:enospc", false, ENOSPC, false},
      {"write:1+:short", true, 0, true},
      {"sync:1:eio", false, EIO, false},
      {"close:1:eio", false, EIO, false},
      {"rename:1:exdev", false, EXDEV, false},
      // The folder's flush after the rename: in place, but not known to be on the disk.
      {"sync:2:eio", false, EIO, true},
      {"open:2:eacces", false, EACCES, true},
      {"mode:1+:enosys", true, 0, true},
      {"mode:1+:eperm", true, 0, true},
  };
  SetNoteSink(KeepNote);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    SeamDir dir;
    const std::string target = dir.path + "/target.mh1";
    Put(target, "old bytes");
    ::chmod(target.c_str(), 0640);
    g_notes.clear();
    {
      CRules rules(c.rules, false);
      CReplaceFile f(target);
      f.Write("new bytes, a few more of them", 29);
      EXPECT_EQ(f.Commit(), c.ok);
      EXPECT_EQ(f.Error(), c.err) << SystemErrorText(f.Error());
    }
    EXPECT_EQ(Slurp(target), c.renamed ? "new bytes, a few more of them" : "old bytes");
    EXPECT_EQ(SortedNames(dir.path), std::vector<std::string>{"target.mh1"}) << "a temporary file was left";
    const bool modeRefused = std::string(c.rules).compare(0, 5, "mode:") == 0;
    EXPECT_EQ(g_notes.find("Cannot set the mode of " + target) != std::string::npos, modeRefused) << g_notes;
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    if (c.renamed && !modeRefused) {
      EXPECT_EQ(st.st_mode & 07777, 0640u) << "the old file's mode was not kept";
    }
  }
  SetNoteSink(nullptr);
}

const char* const kSetNames[] = {"cw.mt1", "cw.mn1", "cw.mh1"};

// A set of the three files under a lock on the first: what Commit answers.
bool SaveSet(const std::string& folder, const std::string& text, int* failedErr, int* failedIndex) {
  CSaveLock lock(folder + "/cw.mt1");
  CReplaceFileSet set(lock);
  for (const char* n : kSetNames) {
    CReplaceFile f(folder + "/" + n);
    f.Write((text + " of " + n).data(), text.size() + 4 + std::strlen(n));
    f.Commit();
  }
  const bool ok = set.Commit();
  *failedErr = set.FailedError();
  *failedIndex = set.FailedIndex();
  return ok;
}

TEST(FaultSeam, ReplaceFileSetFailsWithTheInjectedErrorAndLeavesEveryTarget) {
  // Calls of a set of three: the temporaries' flushes are syncs 1-3, the folder's before the
  // journal 4, the journal's 5, the folder's after it 6, the folder's after the renames 7.
  const struct {
    const char* rules;
    int err;
    int index;
    bool landed;  // the renames were made: the journal stays and the next settle finishes
  } cases[] = {
      {"sync:2:eio", EIO, 1, false},
      {"write:3:enospc", ENOSPC, 2, false},
      {"sync:4:eio", EIO, 0, false},
      {"write:4:enospc", ENOSPC, 0, false},
      {"sync:5:eio", EIO, 0, false},
      {"sync:6:eio", EIO, 0, false},
      {"link:2:eperm;open:1+:eacces:.old", EACCES, 1, false},
      {"rename:2:eio", EIO, 1, false},
      {"rename:3:enospc", ENOSPC, 2, false},
      {"sync:7:eio", EIO, 0, true},
      // A second name made by a copy (no hard links) that reads short is no copy of the old file.
      {"link:1+:eperm;read:1:short;rename:3:eio", EIO, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    SeamDir dir;
    for (const char* n : kSetNames) Put(dir.path + "/" + n, std::string("old of ") + n);
    int err = 0, index = -1;
    {
      CRules rules(c.rules, false);
      EXPECT_FALSE(SaveSet(dir.path, "new", &err, &index));
    }
    EXPECT_EQ(err, c.err) << SystemErrorText(err);
    EXPECT_EQ(index, c.index);
    const std::string version = c.landed ? "new" : "old";
    for (const char* n : kSetNames) EXPECT_EQ(Slurp(dir.path + "/" + n), version + " of " + n) << n;
    std::vector<std::string> expected = {"cw.mh1", "cw.mn1", "cw.mt1"};
    if (c.landed) expected.insert(expected.begin() + 3, "cw.mt1.journal");
    EXPECT_EQ(SortedNames(dir.path), expected);
    // The next save's settle finishes what landed and leaves nothing behind.
    {
      CSaveLock lock(dir.path + "/cw.mt1");
      ASSERT_TRUE(lock.Held());
      EXPECT_TRUE(CSaveJournal::Recover(lock, {dir.path + "/cw.mt1", dir.path + "/cw.mn1", dir.path + "/cw.mh1"}));
    }
    for (const char* n : kSetNames) EXPECT_EQ(Slurp(dir.path + "/" + n), version + " of " + n) << n;
    EXPECT_EQ(SortedNames(dir.path), (std::vector<std::string>{"cw.mh1", "cw.mn1", "cw.mt1"}));
  }
}

TEST(FaultSeam, CopiesGiveTheInjectedError) {
  const struct {
    const char* rules;
    bool replace;
    int err;
  } cases[] = {
      {"read:1:eio", false, EIO},    {"read:1:short", false, EIO}, {"sync:1:eio", false, EIO},
      {"sync:2:eio", false, EIO},    {"write:1:enospc", false, ENOSPC},
      {"read:1:eio", true, EIO},     {"read:1:short", true, EIO},  {"sync:1:eio", true, EIO},
      {"rename:1:exdev", true, EXDEV}, {"mode:1+:eperm", false, 0}, {"mode:1+:eperm", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rules) + (c.replace ? " CopyReplace" : " CopyNew"));
    SeamDir dir;
    const std::string from = dir.path + "/from", to = dir.path + "/to";
    Put(from, std::string(200000, 'f'));
    if (c.replace) Put(to, "old");
    int err;
    {
      CRules rules(c.rules, false);
      err = c.replace ? CopyReplace(from, to) : CopyNew(from, to);
    }
    EXPECT_EQ(err, c.err) << SystemErrorText(err);
    const bool landed = !c.err || std::string(c.rules) == "sync:2:eio";
    if (landed) {
      EXPECT_EQ(Slurp(to), Slurp(from));
    } else if (c.replace) {
      EXPECT_EQ(Slurp(to), "old");
    } else {
      EXPECT_FALSE(EntryExists(to));
    }
    EXPECT_EQ(SortedNames(dir.path).size(), c.replace || landed ? 2u : 1u) << "a temporary file was left";
  }
}

}  // namespace

namespace {

// A save of the set cut off before its third rename: a journal to finish, two files new.
void CutOffSet(const std::string& folder) {
  for (const char* n : kSetNames) Put(folder + "/" + n, std::string("old of ") + n);
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  ASSERT_GE(pid, 0) << why;
  if (pid == 0) {
    ::setenv("TELLIMOR_SAVE_EXIT_AT_RENAME", "3", 1);
    int err = 0, index = 0;
    SaveSet(folder, "new", &err, &index);
    ::_exit(0);
  }
  ASSERT_EQ(NmTestChild::ExitCodeOf(pid, 60, "the save cut off before its third rename", &why), 86)
      << why << "; the save was not cut off";
  ASSERT_TRUE(EntryExists(folder + "/cw.mt1.journal"));
}

std::vector<std::string> SetPaths(const std::string& folder) {
  return {folder + "/cw.mt1", folder + "/cw.mn1", folder + "/cw.mh1"};
}

TEST(FaultSeam, ASettleThatCannotReadOrFlushKeepsTheJournalForTheNextOne) {
  const char* const rules[] = {"read:1:short:.journal", "read:1:eio:.journal", "sync:1:eio", "stat:1+:eio:.journal"};
  for (const char* r : rules) {
    SCOPED_TRACE(r);
    SeamDir dir;
    CutOffSet(dir.path);
    {
      CRules in(r, false);
      CSaveLock lock(dir.path + "/cw.mt1");
      ASSERT_TRUE(lock.Held());
      EXPECT_FALSE(CSaveJournal::Recover(lock, SetPaths(dir.path)));
    }
    EXPECT_TRUE(EntryExists(dir.path + "/cw.mt1.journal")) << "the record went with the failure";
    {
      CSaveLock lock(dir.path + "/cw.mt1");
      EXPECT_TRUE(CSaveJournal::Recover(lock, SetPaths(dir.path)));
    }
    for (const char* n : kSetNames) EXPECT_EQ(Slurp(dir.path + "/" + n), std::string("new of ") + n) << n;
    EXPECT_EQ(SortedNames(dir.path), (std::vector<std::string>{"cw.mh1", "cw.mn1", "cw.mt1"}));
  }
}

// The journal tells whether each file existed: a failed look is no answer "it did not".
TEST(FaultSeam, ASetFailsWhenItCannotTellWhetherATargetExisted) {
  SeamDir dir;
  for (const char* n : kSetNames) Put(dir.path + "/" + n, std::string("old of ") + n);
  int err = 0, index = -1;
  {
    // The look of the set's journal at its second target, after those of its write and checks.
    CRules rules("stat:4:eio:cw.mn1", false);
    EXPECT_FALSE(SaveSet(dir.path, "new", &err, &index));
  }
  EXPECT_EQ(err, EIO);
  EXPECT_EQ(index, 1);
  for (const char* n : kSetNames) EXPECT_EQ(Slurp(dir.path + "/" + n), std::string("old of ") + n) << n;
  EXPECT_EQ(SortedNames(dir.path), (std::vector<std::string>{"cw.mh1", "cw.mn1", "cw.mt1"}));
}

}  // namespace
