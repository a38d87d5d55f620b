// The library log sink: reference count, forwarding into the global log, refusals.
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/CDbgLogMain.h"
#include "base/CDllDbgLogCallback.h"
#include "base/DbgGlobal.h"
#include "base/tests/LogTestUtil.h"
#include "platform/FsCall.h"
#include "platform/PlatformFile.h"

using namespace NmDbg;
using NmLogTest::CTempDir;
using NmLogTest::ReadAll;
using NmLogTest::WriteAll;

namespace {

// Checks the sink that libraries log through: its reference count, the forwarding of statements to
// the current global log, the answers for dropped statements and the order of a shutdown. The
// fixture starts a global log with a level file in a temporary folder, and sinks are made beside
// it. A writer thread empties the log's queue, so the log is stopped or deleted before its file is
// read. The last test drives a save through the file layer and looks for its warning in the same
// log.
class CProbeSink : public CDllDbgLogCallback {
 public:
  CProbeSink(int module, bool* destroyed) : CDllDbgLogCallback(module), m_destroyed(destroyed) {}
  ~CProbeSink() override { *m_destroyed = true; }

 private:
  // Points at a flag of the test, which must outlive the sink: the destructor writes through it,
  // and the sink itself is gone when the test looks.
  bool* m_destroyed;
};

class LogSinkTest : public ::testing::Test {
 protected:
  // Needed after a failed ASSERT too: CreateGlobalDbgLog hands back a log that already exists, so
  // a leftover would reach the next test with its old levels.
  void TearDown() override { DeleteGlobalDbgLog(); }
  // A running global log with the given level file content.
  IDbgLog* StartLog(const std::string& levels) {
    const std::string cfg = m_dir.File("CfgDbgLog");
    // The level file must be complete before Init, which takes the thresholds from it.
    WriteAll(cfg, levels);
    IDbgLog* log = CreateGlobalDbgLog();
    log->Init(LogFile().c_str(), cfg.c_str());
    return log;
  }
  std::string LogFile() const { return m_dir.File("appdbg.log"); }
  CTempDir m_dir;
};

TEST_F(LogSinkTest, ReferenceCountAndRelease) {
  bool destroyed = false;
  CProbeSink* sink = new CProbeSink(kDbgMod_Nrv, &destroyed);
  EXPECT_EQ(sink->GetRefCount(), 1);
  EXPECT_EQ(sink->GetModule(), kDbgMod_Nrv);
  IDbgLog* asLog = sink;
  // AddRef and Release answer 0, not the new count, so the count is read through GetRefCount: 1
  // when made, 2 here, and the release that brings it to 0 deletes the sink.
  EXPECT_EQ(asLog->AddRef(), 0);
  EXPECT_EQ(sink->GetRefCount(), 2);
  EXPECT_EQ(asLog->Release(), 0);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(asLog->Release(), 0);  // the binding's one release after the library's uninit
  EXPECT_TRUE(destroyed);
}

TEST_F(LogSinkTest, ForwardsUnderTheStatementsModule) {
  IDbgLog* log = StartLog("Nrv: Dbg\nPrf: Wrn\n");
  // Sinks on the stack keep their first reference; a Release here would delete an object that did
  // not come from new.
  CDllDbgLogCallback norvel(kDbgMod_Nrv);
  CDllDbgLogCallback stavik(kDbgMod_Stv);
  // Module 5 now logs every level, with base indent 3.
  EXPECT_EQ(norvel.Log(kDbgLvl_Vrb, kDbgMod_Nrv, 1, "NiiNorvel::CICwIfo::uLoadFromFiles", "v%d\n", 1), 0);
  // The sink of module 19 forwards a module-2 statement under module 2: base indent 0, level Wrn.
  EXPECT_EQ(stavik.LogNoFunc(kDbgLvl_Dbg, kDbgMod_Prf, "timing dropped\n"), -1);
  EXPECT_EQ(stavik.LogNoFunc(kDbgLvl_Wrn, kDbgMod_Prf, "timing %dms\n", 12), 0);
  EXPECT_EQ(stavik.Log(kDbgLvl_Err, kDbgMod_Stv, 0, "NmStavik::Load", "bad\n"), 0);
  EXPECT_EQ(stavik.Log(kDbgLvl_Vrb, kDbgMod_Stv, 0, "NmStavik::Load", "dropped\n"), -1);
  EXPECT_EQ(stavik.LogText("raw"), 0);
  // Calls that the sink does not pass on.
  EXPECT_EQ(norvel.Init("x", "y"), 0);
  EXPECT_EQ(norvel.Open("x"), 0);
  EXPECT_EQ(norvel.Stop(), 0);
  log->Stop();
  // The four tabs are module Nrv's base indent of 3 plus the statement's own 1. Stv has a base
  // indent of 1, and the error mark stands before the tabs. LogText adds neither mark nor indent.
  EXPECT_EQ(ReadAll(LogFile()),
            "\t\t\t\tNiiNorvel::CICwIfo::uLoadFromFiles:: v1\n"
            "timing 12ms\n"
            "Err: \tNmStavik::Load:: bad\n"
            "raw");
}

TEST_F(LogSinkTest, ThresholdOfTheModuleDecides) {
  {
    StartLog("");
    CDllDbgLogCallback sink(kDbgMod_Nrv);
    EXPECT_EQ(sink.Log(kDbgLvl_Vrb, kDbgMod_Nrv, 0, "f", "dropped\n"), -1);
    EXPECT_EQ(sink.Log(kDbgLvl_Ifo, kDbgMod_Nrv, 0, "f", "kept\n"), 0);
    // Without this the next StartLog would get the same log back instead of a fresh one.
    DeleteGlobalDbgLog();
  }
  StartLog("Nrv: Dbg\n");
  CDllDbgLogCallback sink(kDbgMod_Nrv);
  EXPECT_EQ(sink.Log(kDbgLvl_Vrb, kDbgMod_Nrv, 0, "f", "now kept\n"), 0);
}

TEST_F(LogSinkTest, IsEnabledIsAlwaysFalse) {
  IDbgLog* log = StartLog("Nrv: Dbg\n");
  CDllDbgLogCallback sink(kDbgMod_Nrv);
  EXPECT_TRUE(log->IsEnabled(kDbgLvl_Pnc, kDbgMod_Nrv));
  for (int level = 0; level <= 6; ++level) EXPECT_FALSE(sink.IsEnabled(level, kDbgMod_Nrv));
}

TEST_F(LogSinkTest, NoGlobalLogGivesMinusOne) {
  CDllDbgLogCallback sink(kDbgMod_Sbr);
  EXPECT_EQ(sink.Log(kDbgLvl_Err, kDbgMod_Sbr, 0, "f", "x\n"), -1);
  EXPECT_EQ(sink.LogNoFunc(kDbgLvl_Err, kDbgMod_Sbr, "x\n"), -1);
  EXPECT_EQ(sink.LogText("x"), -1);
  StartLog("");
  // The same sink answers -1, then 0, then -1 as the log comes and goes, so it must look up the
  // global log at each call and not keep the one it first met.
  EXPECT_EQ(sink.Log(kDbgLvl_Err, kDbgMod_Sbr, 0, "f", "x\n"), 0);
  DeleteGlobalDbgLog();
  EXPECT_EQ(sink.Log(kDbgLvl_Err, kDbgMod_Sbr, 0, "f", "x\n"), -1);
}

TEST_F(LogSinkTest, ConcurrentLibraryThreadsThroughOneSink) {
  IDbgLog* log = StartLog("");
  CDllDbgLogCallback sink(kDbgMod_Nrv);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&sink, t] {
      for (int i = 0; i < 2000; ++i) sink.Log(kDbgLvl_Ifo, kDbgMod_Nrv, 0, nullptr, "%d %d\n", t, i);
    });
  for (std::thread& th : threads) th.join();
  log->Stop();
  const std::string content = ReadAll(LogFile());
  size_t lines = 0;
  for (char c : content) lines += c == '\n';
  EXPECT_EQ(lines, 6000u);
}

TEST_F(LogSinkTest, ShutdownStopsTheLibraryThreadsBeforeTheLogGoes) {
  // The order of the program's shutdown: the library's threads end, the library drops its sink,
  // the binding releases it, then the log is deleted; every statement that was taken is written.
  StartLog("");
  // Made with new because the Release below takes the count from 1 to 0 and deletes it.
  CDllDbgLogCallback* sink = new CDllDbgLogCallback(kDbgMod_Stv);
  std::atomic<IDbgLog*> libraryLog{sink};  // the library's own log pointer
  std::atomic<bool> stop{false};
  // Counts only statements answered with 0, which is the number of lines the file must hold in the
  // end.
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; !stop.load(); ++i) {
        IDbgLog* log = libraryLog.load();
        if (log && log->Log(kDbgLvl_Ifo, kDbgMod_Stv, 0, "NmStavik::Worker", "%d %d\n", t, i) == 0) ++taken;
      }
    });
  while (taken.load() < 2000) std::this_thread::yield();
  stop = true;
  // The joins come before the pointer is cleared and the sink released: a worker may have loaded
  // the pointer already and would call into a deleted sink.
  for (std::thread& th : threads) th.join();
  libraryLog = nullptr;
  sink->Release();
  DeleteGlobalDbgLog();
  EXPECT_EQ(CurrentDbgLog(), nullptr);
  const std::string content = ReadAll(LogFile());
  size_t lines = 0;
  for (char c : content) lines += c == '\n';
  EXPECT_EQ(lines, static_cast<size_t>(taken.load()));
}

TEST_F(LogSinkTest, ThreadsCreatingTheLogAtOnceShareOne) {
  std::atomic<bool> go{false};
  // Each thread writes its own element, so the vector needs no lock; it is read after the joins.
  std::vector<IDbgLog*> made(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < made.size(); ++t)
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      made[t] = CreateGlobalDbgLog();
    });
  go = true;
  for (std::thread& th : threads) th.join();
  ASSERT_NE(made[0], nullptr);
  for (IDbgLog* log : made) EXPECT_EQ(log, made[0]);
  EXPECT_EQ(CurrentDbgLog(), made[0]);
}

}  // namespace

// The file layer's notes reach the log of the deliverable whose copy of the layer made them, as
// warnings of the base module: a threshold above warnings drops them.
TEST_F(LogSinkTest, RefusedModeChangeOfASaveIsAWarningLine) {
  const std::string target = m_dir.File("saved.txt");
  // A warning bears no level mark, so the line starts with the two tabs of the base module's
  // indent.
  const std::string line = "\t\tNmPlatform::Note:: Cannot set the mode of " + target + ": Function not implemented\n";
  const struct {
    const char* levels;
    bool logged;
  } cases[] = {{"", true}, {"Bas: Wrn\n", true}, {"Bas: Err\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    ::unlink(LogFile().c_str());
    // The file is removed first because a recent log is appended to, and the line of the case
    // before would still be there.
    IDbgLog* log = StartLog(c.levels);
    NmPlatform::SetFaultRules("mode:1+:enosys");
    bool saved = false;
    {
      NmPlatform::CReplaceFile out(target);
      saved = out.Write("data", 4) && out.Commit();
    }
    // Cleared before the checks, so that the fault touches the save alone. The save itself
    // succeeds although its mode change was refused.
    NmPlatform::SetFaultRules("");
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadAll(target), "data");
    log->Stop();
    EXPECT_EQ(ReadAll(LogFile()), c.logged ? line : std::string());
    DeleteGlobalDbgLog();
  }
}
