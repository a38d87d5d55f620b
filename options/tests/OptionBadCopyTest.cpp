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
#include "options/tests/BadCopyCheck.h"

namespace {

TEST(OptionBadCopy, WhatStandsAtTheBadNameIsReplacedNotWrittenThrough) {
  NmTest::CTempDir dir;
  NmTest::CScopedRecordingLog log;
  const std::string damaged = "{\"App\":{\"Ask Before Ex";
  NmTest::ExpectBadCopyReplacesWhatStandsAtItsName(dir.Path(), "CfgApp", damaged, [](const std::string& file) {
    EXPECT_EQ(NmOption::InitializeOption(file.c_str()), 0);
  });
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
