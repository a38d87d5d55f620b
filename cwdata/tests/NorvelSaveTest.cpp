// A write-back cut off between its renames, two savers of one courseware, and files the learner
// can no longer write: the courseware reads whole and nothing of a cut-off save stays behind.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"
#include "platform/tests/ChildProcess.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// Every name of the folder with its bytes, mode, inode and times.
struct SFolderState {
  explicit SFolderState(const std::string& folder) : names(Names(folder)) {
    for (const std::string& n : names) files.emplace_back(folder + "/" + n);
  }
  bool operator==(const SFolderState& o) const { return names == o.names && files == o.files; }
  std::vector<std::string> names;
  std::vector<SFileState> files;
};

// A save of the target and native script killed before its first rename, before its second, and
// after its last: a fresh reader gets the old or the new courseware whole and writes nothing; the
// next open that writes (for editing or for learning) settles it and leaves no file of it.
TEST(NorvelSave, SaveKilledAtEachRenameReadsWholeAndIsSettledByTheNextOpen) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    int renameAt;
    EnCwLoadMode reopen;
  } cases[] = {{1, kCwLoad_Modi}, {2, kCwLoad_Modi}, {3, kCwLoad_Modi}, {2, kCwLoad_Lrn}};
  for (const auto& c : cases) {
    SCOPED_TRACE("killed at rename " + std::to_string(c.renameAt) +
                 (c.reopen == kCwLoad_Lrn ? ", opened for learning" : ", opened for editing"));
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeCw(base, true, false));
    const pid_t pid = Fork(0, [&] {
      setenv("TELLIMOR_SAVE_EXIT_AT_RENAME", std::to_string(c.renameAt).c_str(), 1);
      return EditAndSave(base, "saved");
    });
    ASSERT_EQ(ExitCode(pid), 86) << "the save was not cut off";
    const SFolderState killed(folder);

    const auto texts = ReadTexts(base);
    const bool old = texts.first == "target 0" && texts.second == "native 0";
    const bool now = texts.first == "saved" && texts.second == "saved";
    EXPECT_TRUE(old || now) << texts.first << " / " << texts.second;
    EXPECT_TRUE(SFolderState(folder) == killed) << "the reader changed the folder";

    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), c.reopen), 0);
    std::vector<std::string> expected = {"cw.mn1", "cw.mt1"};
    if (c.reopen == kCwLoad_Modi) {
      cw->getIntfModi()->iSetDilgTrgtTxt(1, "again");
    } else {
      expected.push_back("cw.mh1");
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    cw.reset();
    EXPECT_EQ(Names(folder), expected);
    EXPECT_EQ(ReadTexts(base), texts) << "the open settled another version than the reader read";
  }
}

// One saver is stopped between its renames; a second saver of the same courseware in another
// process waits for it instead of mixing its files with the first one's; the result is one
// courseware whole.
TEST(NorvelSave, TwoSaversAtOnceLeaveOneOfThemWhole) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  ASSERT_TRUE(MakeCw(base, true, false));
  std::string why;
  const pid_t first = NmTestChild::ForkAlone(&why);
  ASSERT_GE(first, 0) << why;
  if (first == 0) {
    setenv("TELLIMOR_SAVE_PAUSE_AT_RENAME", "2", 1);
    _exit(EditAndSave(base, "first"));
  }
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitStopped(first, 60, "the first save, at its second rename", &why)) << why;
  const pid_t second = Fork(0, [&] { return EditAndSave(base, "second"); });
  // The second saver is given a second to land its files while the first one stands still
  // (within the time a saver waits for another), then the first one goes on.
  int secondCode = -1;
  for (int i = 0; i < 100 && secondCode < 0; ++i) {
    if (waitpid(second, &status, WNOHANG) == second) secondCode = WIFEXITED(status) ? WEXITSTATUS(status) : 200;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(first, SIGCONT);
  EXPECT_EQ(ExitCode(first), 0);
  if (secondCode < 0) secondCode = ExitCode(second);
  EXPECT_EQ(secondCode, 0);
  const auto texts = ReadTexts(base);
  EXPECT_EQ(texts.first, texts.second);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"cw.mn1", "cw.mt1"}));
}

// While another holder keeps the courseware's lock (here an open of its own in this process), a
// save waits a few seconds, then fails with a log line that says why and changes nothing.
TEST(NorvelSave, SaverThatCannotGetTheLockInTimeFailsAndChangesNothing) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  ASSERT_TRUE(MakeCw(base, true, false));
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
  cw->getIntfModi()->iSetDilgTrgtTxt(0, "edited");
  const int fd = open((base + ".mt1.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const SFolderState before(folder);
  CErrorLog log(NmDbg::kDbgMod_Nrv, false);
  Table()->InitDll(&log);
  const auto start = std::chrono::steady_clock::now();
  // Busy: another saver holds the lock; not a file that cannot be written.
  EXPECT_EQ(cw->iUpdateToFiles(), kCwErr_Busy);
  const auto waited = std::chrono::steady_clock::now() - start;
  Table()->InitDll(nullptr);
  EXPECT_GE(waited, std::chrono::seconds(2));
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_TRUE(log.Has("Cannot write " + base + ".mt1: another save of it did not end in time"));
  EXPECT_TRUE(SFolderState(folder) == before);
  close(fd);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_EQ(ReadTexts(base).first, "edited");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"cw.mn1", "cw.mt1"}));
}

// Files of the learner, opened for editing by the learner (a user without root), then made
// read-only or given to another user: the save fails naming the file and changes nothing.
TEST(NorvelSave, SaveRefusesAFileTheLearnerCouldNotWriteInPlace) {
  ASSERT_NE(Table(), nullptr);
  const bool root = geteuid() == 0;
  const struct {
    const char* name;
    const char* ext;
    bool chownToRoot;  // else mode 0444
    int code;
  } cases[] = {{"target script made read-only", ".mt1", false, kCwErr_TrgtSave},
               {"native script given to another user", ".mn1", true, kCwErr_NatvSave}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.chownToRoot && !root) continue;
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeCw(base, true, false));
    if (root) {
      ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
      for (const std::string& f : {folder, base + ".mt1", base + ".mn1"})
        ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
    }
    int opened[2], changed[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(changed), 0);
    const std::string file = base + c.ext;
    const pid_t pid = Fork(0, [&] {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 100;
      CErrorLog log(NmDbg::kDbgMod_Nrv, false);
      Table()->InitDll(&log);
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi) != 0) return 101;
      cw->getIntfModi()->iSetDilgTrgtTxt(0, "edited");
      cw->getIntfModi()->iSetDilgNatvTxt(0, "edited");
      char b = 1;
      if (write(opened[1], &b, 1) != 1 || read(changed[0], &b, 1) != 1) return 102;
      if (!c.chownToRoot && chmod(file.c_str(), 0444) != 0) return 103;
      const int r = cw->iUpdateToFiles();
      if (r != c.code) return r == 0 ? 104 : 105;
      return log.Has("Cannot replace " + file) ? 0 : 106;
    });
    char b = 0;
    ASSERT_EQ(read(opened[0], &b, 1), 1);
    // The mode change of the child comes before its save: the state to keep is the one after it.
    if (c.chownToRoot) {
      ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
    } else {
      ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    }
    const SFolderState before(folder);
    ASSERT_EQ(write(changed[1], &b, 1), 1);
    EXPECT_EQ(ExitCode(pid), 0) << "104: the file was replaced, 106: the log does not name it";
    EXPECT_TRUE(SFolderState(folder) == before);
    for (int p : {opened[0], opened[1], changed[0], changed[1]}) close(p);
  }
}

}  // namespace
