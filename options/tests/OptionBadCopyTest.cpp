// The start with a prepared Usr/: a damaged option file is kept as CfgApp.bad, and whatever
// stands at that name (a link, a second name of another file, a FIFO) is replaced, never written
// through or waited for. A fake home folder beside Usr/ stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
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
  struct SCase {
    const char* what;
    std::function<int()> make;
  };
  const SCase cases[] = {
      {"a link to a victim", [&] { return ::symlink((home / ".bashrc").c_str(), bad.c_str()); }},
      {"a link to a read-only victim", [&] { return ::symlink((home / "key.pem").c_str(), bad.c_str()); }},
      {"a link dangling into home", [&] { return ::symlink((home / "CfgApp.bad").c_str(), bad.c_str()); }},
      {"a second name of a victim", [&] { return ::link((home / "Song.mt1").c_str(), bad.c_str()); }},
      {"a FIFO", [&] { return ::mkfifo(bad.c_str(), 0600); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(bad.c_str());
    ASSERT_EQ(c.make(), 0);
    ASSERT_TRUE(NmTest::WriteFileBytes(file, damaged));
    {
      NmTest::CWatchdog dog(10, std::string("the option start with CfgApp.bad as ") + c.what);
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

}  // namespace
