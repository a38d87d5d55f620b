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
#include "options/tests/BadCopyCheck.h"
#include "settings/ISetting.h"

namespace {

TEST(SettingBadCopy, WhatStandsAtTheBadNameIsReplacedNotWrittenThrough) {
  NmTest::CTempDir dir;
  NmTest::CScopedRecordingLog log;
  const std::string damaged = "<Ver>1</Ver>\r\n<Glbl>\r\n  <ShowTips>tr";
  NmTest::ExpectBadCopyReplacesWhatStandsAtItsName(dir.Path(), "appSetting", damaged, [](const std::string& file) {
    std::unique_ptr<NmSetting::ISetting> s(NmSetting::CreateSetting());
    EXPECT_EQ(s->LoadFromSettingFile(NmPlatform::Utf8ToWide(file).c_str()), -1);
  });
}

}  // namespace
