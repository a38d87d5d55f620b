// The debug log's file when something else stands at its name in Usr/: a link, a second name of
// another file, a FIFO. The log never writes through it and never waits for it; a fake home folder
// beside Usr/ stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CDbgLogMain.h"
#include "base/DbgGlobal.h"
#include "base/tests/LogTestUtil.h"
#include "base/tests/Watchdog.h"
#include "platform/tests/HostileInputs.h"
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
  using NmTestVictims::CFakeHome;
  std::vector<SCase> cases;
  for (int kind = 0; kind < CFakeHome::kPlantCount; ++kind)
    cases.push_back({CFakeHome::PlantText(kind),
                     [&, kind] { ASSERT_EQ(home.Plant(kind, log, "new.log"), 0) << CFakeHome::PlantText(kind); },
                     "new\n"});
  const SCase more[] = {
      {"a FIFO with a reader",
       [&] {
         ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
         reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(reader, 0);
       },
       "new\n"},
      {"a recent log of its own", [&] { NmLogTest::WriteAll(log, "old\n"); }, "old\nnew\n"},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));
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

class LogLevelFileHostile : public ::testing::TestWithParam<NmTestVictims::EnHostile> {};

// The level file beside it is read only when it is a regular file: what else stands at its name
// (a FIFO, an endless device, a folder, a giant) is not waited for nor read without end, and is
// left where it stands; the log starts all the same.
TEST_P(LogLevelFileHostile, ALevelFileThatIsNoRegularFileIsNotRead) {
  NmLogTest::CTempDir dir;
  const std::string log = dir.File("appdbg.log"), outside = dir.File("elsewhere");
  NmLogTest::WriteAll(outside, "\n");
  const NmTestVictims::CHostileInput in(GetParam(), dir.Path(), "CfgDbgLog", outside, "\n");
  ASSERT_TRUE(in.Made());
  {
    NmTest::CWatchdog dog(10, std::string("the log's start on ") + NmTestVictims::HostileText(GetParam()) +
                                  " as its level file");
    IDbgLog* made = CreateGlobalDbgLog();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Init(log.c_str(), in.Path().c_str()), 0);
    NM_LOG(kDbgLvl_Err, kDbgMod_Mai, 0, nullptr, "new\n");
    DeleteGlobalDbgLog();
  }
  EXPECT_FALSE(in.Fired());
  EXPECT_TRUE(in.StillThere());
  EXPECT_NE(NmLogTest::ReadAll(log).find("new"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LogLevelFileHostile, ::testing::ValuesIn(NmTestVictims::kAllHostile),
                         NmTestVictims::HostileParamName());

}  // namespace
