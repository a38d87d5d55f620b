// The debug log's file when something else stands at its name in Usr/: a link, a second name of
// another file, a FIFO. The log never writes through it and never waits for it; a fake home folder
// beside Usr/ stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/CDbgLogMain.h"
#include "base/DbgGlobal.h"
#include "base/tests/LogTestUtil.h"
#include "base/tests/Watchdog.h"
#include "platform/tests/VictimFiles.h"

using namespace NmDbg;

namespace {

TEST(LogFileOutsideInput, WhatStandsAtTheLogsNameIsReplacedNotWrittenThrough) {
  NmLogTest::CTempDir dir;
  NmTestVictims::CFakeHome home(dir.Path());
  const std::string usr = dir.File("Usr");
  ASSERT_EQ(::mkdir(usr.c_str(), 0755), 0);
  const std::string log = usr + "/appdbg.log";
  int reader = -1;  // holds the FIFO of the last case open for reading
  struct SCase {
    const char* what;
    std::function<void()> make;
    const char* expected;  // the log file afterwards
  };
  const SCase cases[] = {
      {"a link to a victim", [&] { ASSERT_EQ(::symlink((home / ".bashrc").c_str(), log.c_str()), 0); }, "new\n"},
      {"a link to a read-only victim", [&] { ASSERT_EQ(::symlink((home / "key.pem").c_str(), log.c_str()), 0); },
       "new\n"},
      {"a link dangling into home", [&] { ASSERT_EQ(::symlink((home / "new.log").c_str(), log.c_str()), 0); },
       "new\n"},
      {"a second name of a victim",
       [&] { ASSERT_EQ(::link((home / "notes.txt.tmpAbC123").c_str(), log.c_str()), 0); }, "new\n"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }, "new\n"},
      {"a FIFO with a reader",
       [&] {
         ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
         reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(reader, 0);
       },
       "new\n"},
      {"a recent log of its own", [&] { NmLogTest::WriteAll(log, "old\n"); }, "old\nnew\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(log.c_str());
    c.make();
    {
      NmTest::CWatchdog dog(10, std::string("the log's start on ") + c.what);
      IDbgLog* made = CreateGlobalDbgLog();
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->Init(log.c_str(), nullptr), 0);
      NM_LOG(kDbgLvl_Ifo, kDbgMod_Mai, 0, nullptr, "new\n");
      DeleteGlobalDbgLog();
    }
    struct stat st;
    ASSERT_EQ(::lstat(log.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(NmLogTest::ReadAll(log), c.expected);
    EXPECT_EQ(home.Changes(), "");
  }
  if (reader >= 0) ::close(reader);
}

// The level file beside it is read only when it is a regular file: a FIFO or an endless device at
// its name is not waited for nor read without end.
TEST(LogFileOutsideInput, ALevelFileThatIsNoRegularFileIsNotRead) {
  NmLogTest::CTempDir dir;
  const std::string log = dir.File("appdbg.log"), cfg = dir.File("CfgDbgLog");
  for (int kind = 0; kind < 2; ++kind) {
    ::unlink(cfg.c_str());
    ASSERT_EQ(kind == 0 ? ::mkfifo(cfg.c_str(), 0600) : ::symlink("/dev/zero", cfg.c_str()), 0);
    NmTest::CWatchdog dog(10, kind == 0 ? "the log's start on a FIFO level file" : "the log's start on /dev/zero");
    IDbgLog* made = CreateGlobalDbgLog();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Init(log.c_str(), cfg.c_str()), 0);
    DeleteGlobalDbgLog();
  }
}

}  // namespace
