// Readers beside another process that saves one courseware in a loop: every read gives one whole
// version (target and native text of the same save), and a load waits for the save under way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// A long text makes each read of a script last, so that saves land among the reads.
const std::string kAlpha = "alpha " + std::string(1000000, 'a');
const std::string kBeta = "beta " + std::string(1000000, 'b');

struct SCounts {
  int reads = 0, failed = 0, mixed = 0, empty = 0;
  char firstBad[128] = {};
};

void Count(SCounts* c, bool ok, const std::string& trgt, const std::string& natv) {
  ++c->reads;
  std::string bad;
  if (!ok) {
    ++c->failed;
    return;
  }
  if (trgt.empty() || natv.empty()) {
    ++c->empty;
    bad = "empty";
  } else if (trgt != natv || (trgt != kAlpha && trgt != kBeta)) {
    ++c->mixed;
    bad = "mixed";
  }
  if (bad.empty() || c->firstBad[0]) return;
  bad += ": [" + trgt.substr(0, 8) + "|" + natv.substr(0, 8) + "]";
  snprintf(c->firstBad, sizeof c->firstBad, "%s", bad.c_str());
}

enum EnReader { kGet, kLrn, kModi };

// The first target and native text as a reader of one way finds them; false when it failed.
bool ReadFirst(const std::string& base, EnReader how, std::string* trgt, std::string* natv) {
  trgt->clear();
  natv->clear();
  if (how == kGet) {
    std::unique_ptr<ICwGet> get(Table()->NewCwGet());
    if (get->iLoadFromDirBaseName(W(base).c_str()) != 0) return false;
    *trgt = get->getIntfTrgtGet()->iGetDilgOrigTxt(0);
    if (get->iGetNatvExist()) *natv = get->getIntfNatvGet()->iGetDilgTranTxt(0);
    return true;
  }
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  if (cw->iLoadFromDirBaseName(W(base).c_str(), how == kLrn ? kCwLoad_Lrn : kCwLoad_Modi) != 0) return false;
  ICwIfoDilg* d = cw->getIntfDilg();
  if (d->iGetDilgCount() > 0) {
    *trgt = d->iGetDilgTrgtTxt(0);
    *natv = d->iGetDilgNatvTxt(0);
  }
  return true;
}

void ReadOnce(const std::string& base, EnReader how, SCounts* c) {
  std::string trgt, natv;
  const bool ok = ReadFirst(base, how, &trgt, &natv);
  Count(c, ok, trgt, natv);
}

std::string Describe(const char* what, const SCounts& c) {
  return std::string(what) + ": " + std::to_string(c.reads) + " reads, " + std::to_string(c.failed) +
         " failed, " + std::to_string(c.mixed) + " mixed, " + std::to_string(c.empty) + " empty " +
         c.firstBad;
}

// Saves base in a loop, alternating its texts, pauseMs between saves, until runMs are over.
int SaveInLoop(const std::string& base, int pauseMs, int runMs) {
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::milliseconds(runMs);
  // A save under the sanitizers on a busy machine may take longer than the run: at least one lands.
  const auto last = end + std::chrono::seconds(15);
  int saves = 0;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= last || (now >= end && saves > 0)) break;
    if (EditAndSave(base, (saves % 2 ? kAlpha : kBeta).c_str()) == 0) ++saves;
    if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  return saves > 0 ? 0 : 1;
}

// Reads base one way in a loop until runMs are over and hands the counts through fd. A short pause
// between loads leaves the saver a turn: loads hold the lock while they read, and two of them
// back to back would keep a slow saver (under the sanitizers) out. The reader that takes no lock
// reads without pause.
int ReadInLoop(const std::string& base, EnReader how, int runMs, int fd) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs);
  SCounts c;
  while (std::chrono::steady_clock::now() < end) {
    ReadOnce(base, how, &c);
    if (how != kGet) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return write(fd, &c, sizeof c) == static_cast<ssize_t>(sizeof c) ? 0 : 1;
}

struct SRun {
  SCounts counts[3];
  int saverExit = -1, readerExit[3] = {-1, -1, -1};
};

// A saver and a reader of each way, each a process of its own, for runMs.
SRun ReadBesideSaver(const std::string& base, int pauseMs, int runMs) {
  SRun run;
  int fds[3][2];
  pid_t readers[3];
  const pid_t saver = Fork(30, [&] { return SaveInLoop(base, pauseMs, runMs); });
  for (int i = 0; i < 3; ++i) {
    if (pipe(fds[i]) != 0) return run;
    readers[i] = Fork(30, [&] { return ReadInLoop(base, static_cast<EnReader>(i), runMs, fds[i][1]); });
    close(fds[i][1]);
  }
  run.saverExit = ExitCode(saver);
  for (int i = 0; i < 3; ++i) {
    run.readerExit[i] = ExitCode(readers[i]);
    if (read(fds[i][0], &run.counts[i], sizeof run.counts[i]) != static_cast<ssize_t>(sizeof run.counts[i]))
      run.readerExit[i] = -2;
    close(fds[i][0]);
  }
  return run;
}

class NorvelReaderBesideSave : public ::testing::TestWithParam<int> {};

TEST_P(NorvelReaderBesideSave, EveryReadIsOneWholeVersion) {
  ASSERT_NE(Table(), nullptr);
  const int pauseMs = GetParam();
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, true, false));
  ASSERT_EQ(EditAndSave(base, kAlpha.c_str()), 0);

  const SRun run = ReadBesideSaver(base, pauseMs, 8000);
  ASSERT_EQ(run.saverExit, 0) << "the saver did not save";
  const char* const ways[] = {"get", "learning load", "editing load"};
  std::string info;
  for (int i = 0; i < 3; ++i) info += Describe(ways[i], run.counts[i]) + "\n";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(ways[i]);
    ASSERT_EQ(run.readerExit[i], 0);
    const SCounts& c = run.counts[i];
    EXPECT_GT(c.reads - c.failed, 0) << info;
    EXPECT_EQ(c.mixed, 0) << info;
    EXPECT_EQ(c.empty, 0) << info;
    // Saves that follow one another keep no reader out for good.
    if (pauseMs > 0) {
      EXPECT_EQ(c.failed, 0) << info;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SaverPause, NorvelReaderBesideSave, ::testing::Values(0, 50),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return i.param ? "Every" + std::to_string(i.param) + "ms" : std::string("NoPause");
                         });

// A save that lands after a reader has read a long target script and before it opens the native
// one (the reader stops itself there): the reader gets one version, not one script of each. A
// load holds the lock through its reads, so the save waits for it; a get reads again.
TEST(NorvelReaderBesideSaveOnce, SaveThatLandsDuringAReadIsNotMixedIn) {
  ASSERT_NE(Table(), nullptr);
  const std::string longText = "long " + std::string(2 << 20, 'l');
  enum { kOld = 10, kNew, kMixed, kFailed };
  const struct {
    EnReader way;
    const char* name;
    bool holdsLock;
    int got;
  } cases[] = {
      {kGet, "get", false, kNew},
      {kLrn, "learning load", true, kOld},
      {kModi, "editing load", true, kOld},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, false));
    ASSERT_EQ(EditAndSave(base, longText.c_str()), 0);
    const pid_t reader = Fork(30, [&] {
      setenv("TELLIMOR_FS_FAULT", "open:1:stop:cw.mn1", 1);
      std::string trgt, natv;
      if (!ReadFirst(base, c.way, &trgt, &natv)) return static_cast<int>(kFailed);
      if (trgt != natv) return static_cast<int>(kMixed);
      return static_cast<int>(trgt == longText ? kOld : trgt == "short" ? kNew : kMixed);
    });
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, WUNTRACED), reader);
    if (!WIFSTOPPED(status)) {
      ADD_FAILURE() << "the reader did not come to the native script";
      continue;
    }
    const pid_t saver = Fork(30, [&] {
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi) != 0) return 101;
      cw->getIntfModi()->iSetDilgTrgtTxt(0, "short");
      cw->getIntfModi()->iSetDilgNatvTxt(0, "short");
      return cw->iUpdateToFiles();
    });
    // The get holds nothing: the save lands while it is stopped.
    if (!c.holdsLock) {
      EXPECT_EQ(ExitCode(saver), 0);
    }
    kill(reader, SIGCONT);
    EXPECT_EQ(ExitCode(reader), c.got) << "10: the old version, 11: the new, 12: mixed, 13: failed";
    if (c.holdsLock) {
      EXPECT_EQ(ExitCode(saver), 0);
    }
    std::string now, nowNatv;
    ASSERT_TRUE(ReadFirst(base, kGet, &now, &nowNatv));
    EXPECT_EQ(now, "short") << "the save did not land";
  }
}

// Holds the courseware's lock as a save does, lets it go and takes it again at once, for runMs.
// Writes a byte to heldFd once it holds the lock the first time.
int HoldLockInTurns(const std::string& lockPath, int holdMs, int runMs, int heldFd) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs);
  for (bool told = false; std::chrono::steady_clock::now() < end;) {
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return 1;
    struct stat held, named;
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && lstat(lockPath.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino) {
      if (!told && write(heldFd, "x", 1) != 1) return 2;
      told = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      unlink(lockPath.c_str());
    }
    close(fd);
  }
  return 0;
}

// Beside saves that follow one another longer than a save may wait, a load waits for them and is
// served, and says in the log that it waited; beside one save that does not end, it fails with
// an error that names it as a load.
TEST(NorvelReaderBesideSaveOnce, LoadWaitsForSavesThatFollowOneAnother) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string base = dir.path + "/T/cw", lockPath = base + ".mt1.lock";
  const std::string held = dir.path + "/T/held", heldLock = held + ".mt1.lock";
  ASSERT_TRUE(MakeCw(base, true, false));
  ASSERT_TRUE(MakeCw(held, true, false));
  // The one save that does not end, beside the others, so that both waits run at once.
  const int fd = open(heldLock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const pid_t heldLoad = Fork(30, [&] {
    CErrorLog errors(NmDbg::kDbgMod_Nrv, false);
    Table()->InitDll(&errors);
    std::string trgt, natv;
    const auto start = std::chrono::steady_clock::now();
    if (ReadFirst(held, kModi, &trgt, &natv)) return 1;
    if (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) return 2;
    return errors.Has("Cannot read " + held + ".mt1: a save of it did not end in ") ? 0 : 3;
  });
  int holding[2];
  ASSERT_EQ(pipe(holding), 0);
  const pid_t holder = Fork(30, [&] { return HoldLockInTurns(lockPath, 20, 3500, holding[1]); });
  // The load starts once the holder holds the lock, however busy the machine.
  char c = 0;
  const bool heldByHolder = read(holding[0], &c, 1) == 1;
  close(holding[0]);
  close(holding[1]);
  ASSERT_TRUE(heldByHolder);
  CErrorLog info(NmDbg::kDbgMod_Nrv, false, NmDbg::kDbgLvl_Ifo);
  Table()->InitDll(&info);
  std::string trgt, natv;
  const bool loaded = ReadFirst(base, kLrn, &trgt, &natv);
  Table()->InitDll(nullptr);
  EXPECT_EQ(ExitCode(holder), 0);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(trgt, "target 0");
  EXPECT_TRUE(info.Has("ms for a save of " + base + ".mt1 to end before reading it"));
  EXPECT_EQ(ExitCode(heldLoad), 0) << "1: loaded, 2: did not wait, 3: no load's error";
  close(fd);
}

}  // namespace
