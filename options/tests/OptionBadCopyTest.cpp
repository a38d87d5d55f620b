// The start with a prepared Usr/: a damaged option file is kept as CfgApp.bad, and whatever
// stands at that name (a link, a second name of another file, a FIFO) is replaced, never written
// through or waited for. A fake home folder beside Usr/ stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "base/tests/Watchdog.h"
#include "options/IOption.h"
#include "options/tests/TestUtil.h"
#include "options/tests/BadCopyCheck.h"
#include "platform/tests/HostileInputs.h"

namespace {

TEST(OptionBadCopy, WhatStandsAtTheBadNameIsReplacedNotWrittenThrough) {
  NmTest::CTempDir dir;
  NmTest::CScopedRecordingLog log;
  const std::string damaged = "{\"App\":{\"Ask Before Ex";
  NmTest::ExpectBadCopyReplacesWhatStandsAtItsName(dir.Path(), "CfgApp", damaged, [](const std::string& file) {
    EXPECT_EQ(NmOption::InitializeOption(file.c_str()), 0);
  });
}

class OptionBadCopyHostile : public ::testing::TestWithParam<NmTestVictims::EnHostile> {};

// An option file that is no regular file (a FIFO, an endless device, a folder, a giant) is not
// waited for nor read without end: the start goes on with the defaults and leaves it where it
// stands. A link to a regular option file elsewhere is read.
TEST_P(OptionBadCopyHostile, AnOptionFileThatIsNoRegularFileIsNotRead) {
  using NmTestVictims::EnHostile;
  NmTest::CTempDir dir;
  NmTest::CScopedRecordingLog log;
  const std::string usr = dir / "Usr";
  ASSERT_EQ(::mkdir(usr.c_str(), 0755), 0);
  const std::string outside = dir / "elsewhere.cfg";
  NmTestVictims::WriteBytes(outside, "{\"ModiTrgt\":{\"Repeat_Count\":7}}\n");
  const NmTestVictims::CHostileInput in(GetParam(), usr, "CfgApp", outside, "{\"ModiTrgt\":{\"Repeat_Count\":7}}");
  ASSERT_TRUE(in.Made());
  {
    NmTest::CWatchdog dog(10, std::string("the option start on ") + NmTestVictims::HostileText(GetParam()));
    EXPECT_EQ(NmOption::InitializeOption(in.Path().c_str()), 0);
  }
  int count = 0;
  EXPECT_EQ(g_pOption->iGetInt("ModiTrgt/Repeat_Count", &count), 0);
  EXPECT_EQ(count, GetParam() == EnHostile::kLinkOutside ? 7 : 3);
  EXPECT_FALSE(in.Fired());
  EXPECT_TRUE(in.StillThere());
  // Nothing was set aside or written beside it.
  EXPECT_EQ(NmTestVictims::SortedNames(usr), std::vector<std::string>{"CfgApp"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, OptionBadCopyHostile, ::testing::ValuesIn(NmTestVictims::kAllHostile),
                         NmTestVictims::HostileParamName());

}  // namespace
