// The start with a prepared Usr/: a damaged option file is kept as CfgApp.bad, and whatever
// stands at that name (a link, a second name of another file, a FIFO) is replaced, never written
// through or waited for. A fake home folder beside Usr/ stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/tests/RecordingLog.h"
#include "base/tests/Watchdog.h"
#include "options/IOption.h"
#include "options/tests/TestUtil.h"
#include "platform/tests/VictimFiles.h"

namespace {

TEST(OptionBadCopy, WhatStandsAtTheBadNameIsReplacedNotWrittenThrough) {
  NmTest::CTempDir dir;
  NmTest::CScopedRecordingLog log;
  NmTestVictims::CFakeHome home(dir.Path());
  const std::string usr = dir / "Usr";
  ASSERT_EQ(::mkdir(usr.c_str(), 0755), 0);
  const std::string file = usr + "/CfgApp", bad = file + ".bad";
  const std::string damaged = "{\"App\":{\"Ask Before Ex";
  using NmTestVictims::CFakeHome;
  for (int kind = 0; kind < CFakeHome::kPlantCount; ++kind) {
    const std::string what = CFakeHome::PlantText(kind);
    SCOPED_TRACE(what);
    ::unlink(bad.c_str());
    ASSERT_EQ(home.Plant(kind, bad, "CfgApp.bad"), 0);
    ASSERT_TRUE(NmTest::WriteFileBytes(file, damaged));
    {
      NmTest::CWatchdog dog(10, std::string("the option start with CfgApp.bad as ") + what);
      ASSERT_EQ(NmOption::InitializeOption(file.c_str()), 0);
    }
    struct stat st;
    ASSERT_EQ(::lstat(bad.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(NmTest::ReadFileBytes(bad), damaged);
    EXPECT_EQ(home.Changes(), "");
  }
}

// An option file that is no regular file (a FIFO, an endless device) is not waited for nor read
// without end: the start goes on with the defaults.
TEST(OptionBadCopy, AnOptionFileThatIsNoRegularFileIsNotRead) {
  NmTest::CTempDir dir;
  NmTest::CScopedRecordingLog log;
  const std::string usr = dir / "Usr";
  ASSERT_EQ(::mkdir(usr.c_str(), 0755), 0);
  const std::string file = usr + "/CfgApp";
  for (int kind = 0; kind < 2; ++kind) {
    ::unlink(file.c_str());
    ASSERT_EQ(kind == 0 ? ::mkfifo(file.c_str(), 0600) : ::symlink("/dev/zero", file.c_str()), 0);
    NmTest::CWatchdog dog(10, kind == 0 ? "the option start on a FIFO" : "the option start on /dev/zero");
    EXPECT_EQ(NmOption::InitializeOption(file.c_str()), 0) << kind;
  }
}

}  // namespace
