// A damaged settings file is kept as appSetting.bad, and whatever stands at that name (a link, a
// second name of another file, a FIFO) is replaced, never written through or waited for. A fake
// home folder beside Usr/ stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "base/tests/RecordingLog.h"
#include "base/tests/Watchdog.h"
#include "options/tests/TestUtil.h"
#include "platform/PlatformText.h"
#include "platform/tests/VictimFiles.h"
#include "settings/ISetting.h"

namespace {

TEST(SettingBadCopy, WhatStandsAtTheBadNameIsReplacedNotWrittenThrough) {
  NmTest::CTempDir dir;
  NmTest::CScopedRecordingLog log;
  NmTestVictims::CFakeHome home(dir.Path());
  const std::string usr = dir / "Usr";
  ASSERT_EQ(::mkdir(usr.c_str(), 0755), 0);
  const std::string file = usr + "/appSetting", bad = file + ".bad";
  const std::string damaged = "<Ver>1</Ver>\r\n<Glbl>\r\n  <ShowTips>tr";
  using NmTestVictims::CFakeHome;
  for (int kind = 0; kind < CFakeHome::kPlantCount; ++kind) {
    const std::string what = CFakeHome::PlantText(kind);
    SCOPED_TRACE(what);
    ::unlink(bad.c_str());
    ASSERT_EQ(home.Plant(kind, bad, "appSetting.bad"), 0);
    ASSERT_TRUE(NmTest::WriteFileBytes(file, damaged));
    {
      NmTest::CWatchdog dog(10, std::string("the settings load with appSetting.bad as ") + what);
      std::unique_ptr<NmSetting::ISetting> s(NmSetting::CreateSetting());
      EXPECT_EQ(s->LoadFromSettingFile(NmPlatform::Utf8ToWide(file).c_str()), -1);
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
