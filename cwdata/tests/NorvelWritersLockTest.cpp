// The repairs, the creator and the network objects write a courseware's files as its own saves
// do: under its save lock and as one set, so that a load beside them never takes their temporary
// files for leftovers of a cut-off save.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"
#include "platform/SaveLock.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

std::vector<std::string> TempNames(const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& n : Names(folder))
    if (n.find(".tmp") != std::string::npos) out.push_back(n);
  return out;
}

// A new target script written by the creator at base.
int CreateTrgt(const std::string& base, const char* text) {
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  if (t->iCreateTrgtFile(W(base).c_str(), 1, 3, "ogg", 10000) != 0) return 101;
  for (int i = 0; i < 3; ++i) {
    t->iSetDilgBeginMs(i, 1000 + 2000 * i);
    t->iSetDilgEndMs(i, 2000 + 2000 * i);
    t->iSetDilgOrigTxt(i, text);
  }
  t->iSetHash(kHash);
  return t->iUpdateTrgtFile();
}

int NetUpload(const std::string& base) {
  std::unique_ptr<ICwNet> net(Table()->NewCwNet());
  std::unique_ptr<ICwNetUploadCw> up(net->createIntfUploadCw());
  if (const int r = up->iLoadCw(W(base).c_str())) return r == kCwErr_Busy ? r : 101;
  up->iAddEditor("someone", 7);
  return up->iUpdateToFiles();
}

struct SWriter {
  const char* name;
  std::function<int(const std::string& base)> write;
};

const std::vector<SWriter>& Writers() {
  static const std::vector<SWriter> writers = {
      {"resave", [](const std::string& base) { return Repair()->iResaveFiles(W(base).c_str()); }},
      {"hash", [](const std::string& base) { return Repair()->iUpdateCwHash(W(base).c_str()); }},
      {"language",
       [](const std::string& base) { return Repair()->iSetCwLang(W(base).c_str(), "de", "en"); }},
      {"creator", [](const std::string& base) { return CreateTrgt(base, "created"); }},
      {"upload", [](const std::string& base) { return NetUpload(base); }},
  };
  return writers;
}

// A courseware of a target and a native script and its audio file.
bool MakeWholeCw(const std::string& base) {
  if (!MakeCw(base, true, false)) return false;
  WriteBytes(base + ".ogg", std::string(4096, 'a'));
  return true;
}

}  // namespace

// A writer stopped with its new files written beside the old ones: a load of the courseware in
// another process waits for it instead of removing them, and is refused when its wait ends; once
// the writer goes on, it and a waiting load succeed and the courseware reads whole with nothing
// left beside it.
TEST(NorvelWritersLock, LoadBesideAWriterLeavesItsTemporaryFiles) {
  ASSERT_NE(Table(), nullptr);
  for (const SWriter& w : Writers()) {
    SCOPED_TRACE(w.name);
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeWholeCw(base));
    const pid_t writer = Fork(20, [&] {
      setenv("TELLIMOR_SAVE_PAUSE_AT_RENAME", "1", 1);
      return w.write(base);
    });
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, WUNTRACED), writer);
    if (!WIFSTOPPED(status)) {
      ADD_FAILURE() << "the writer landed its files outside a set (exit "
                    << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
      continue;
    }
    const std::vector<std::string> temps = TempNames(folder);
    EXPECT_FALSE(temps.empty());
    const auto load = [&] {
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      return cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi);
    };
    // A load with a short wait runs to its end beside the stopped writer: it is refused as busy,
    // not as a file that cannot be read.
    const pid_t refused = Fork(20, [&] {
      setenv(NmPlatform::kLockWaitVariable, "30", 1);
      const int r = load();
      return r == kCwErr_Busy ? 0 : r == 0 ? 1 : 2;
    });
    EXPECT_EQ(ExitCode(refused), 0) << "1: the load did not wait for the writer; 2: not told as busy";
    EXPECT_EQ(TempNames(folder), temps) << "the load removed the writer's files";
    const pid_t loader = Fork(20, load);
    kill(writer, SIGCONT);
    EXPECT_EQ(ExitCode(writer), 0);
    EXPECT_EQ(ExitCode(loader), 0);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"cw.mn1", "cw.mt1", "cw.ogg"}));
    EXPECT_NE(ReadTexts(base).first, "?");
  }
}

// A writer and a loader in a loop beside each other: no write fails and no load fails.
TEST(NorvelWritersLock, WriterAndLoaderInALoopBothSucceed) {
  ASSERT_NE(Table(), nullptr);
  for (const char* name : {"resave", "creator"}) {
    SCOPED_TRACE(name);
    const SWriter* w = nullptr;
    for (const SWriter& c : Writers())
      if (std::string(c.name) == name) w = &c;
    ASSERT_NE(w, nullptr);
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeWholeCw(base));
    const auto loop = [](const std::function<int()>& step) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
      int failed = 0;
      while (std::chrono::steady_clock::now() < end)
        if (step() != 0) ++failed;
      return failed > 100 ? 100 : failed;
    };
    const pid_t writer = Fork(20, [&] { return loop([&] { return w->write(base); }); });
    const pid_t loader = Fork(20, [&] {
      return loop([&] {
        std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
        return cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi);
      });
    });
    EXPECT_EQ(ExitCode(writer), 0) << "writes failed";
    EXPECT_EQ(ExitCode(loader), 0) << "loads failed";
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"cw.mn1", "cw.mt1", "cw.ogg"}));
    EXPECT_NE(ReadTexts(base).first, "?");
  }
}

// While another process keeps the courseware's lock, a writer waits its time (shortened to
// 20 ms here, from 3 s), then fails and changes nothing; once the lock is let go, it succeeds.
TEST(NorvelWritersLock, WriterWaitsForTheLockThenFailsCleanly) {
  ASSERT_NE(Table(), nullptr);
  for (const SWriter& w : Writers()) {
    SCOPED_TRACE(w.name);
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeWholeCw(base));
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = Fork(20, [&] {
      const int fd = open((base + ".mt1.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) return 1;
      char c = 0;
      if (write(held[1], "x", 1) != 1 || read(release[0], &c, 1) != 1) return 2;
      return 0;
    });
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    const std::string mt1 = ReadBytes(base + ".mt1"), mn1 = ReadBytes(base + ".mn1");
    // The write alone is timed, in the child: a third of the whole wait tells the two apart.
    const int code = ExitCode(Fork(20, [&] {
      setenv(NmPlatform::kLockWaitVariable, "20", 1);
      const auto start = std::chrono::steady_clock::now();
      const int r = w.write(base);
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited < std::chrono::milliseconds(20)) return 3;
      if (waited >= std::chrono::milliseconds(NmPlatform::kSaveLockWaitMs / 3)) return 4;
      return r == kCwErr_Busy ? 0 : r == 0 ? 1 : 2;
    }));
    EXPECT_EQ(code, 0) << "1: written beside the holder; 2: failed, but not as busy; 3: did not wait; "
                          "4: the wait was not shortened";
    EXPECT_EQ(ReadBytes(base + ".mt1"), mt1);
    EXPECT_EQ(ReadBytes(base + ".mn1"), mn1);
    EXPECT_TRUE(TempNames(folder).empty());
    ASSERT_EQ(write(release[1], "x", 1), 1);
    EXPECT_EQ(ExitCode(holder), 0);
    for (const int fd : {held[0], held[1], release[0], release[1]}) close(fd);
    EXPECT_EQ(ExitCode(Fork(20, [&] { return w.write(base); })), 0);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"cw.mn1", "cw.mt1", "cw.ogg"}));
  }
}
