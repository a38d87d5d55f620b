// What the courseware library's own copy of the file layer notes (a mode change that the mount
// refuses) reaches the program's log as a warning, and the save still succeeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/tests/RecordingLog.h"
#include "platform/PlatformText.h"
#include "shell/CMtrlInfoV3DllWrapper.h"
#include "shell/tests/RecordingCwIfo.h"

TEST(LibraryNote, RefusedModeChangeInTheLibraryIsAWarningOfTheLog) {
  NmTest::CScopedRecordingLog log;
  NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::SetDll(
      NmPlatform::Utf8ToWide(std::string(TELLIMOR_APP_DIR) + "/Norvel.dll").c_str(), nullptr);
  char tmpl[] = "/tmp/libnote-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  // The library's copy of the layer reads its rules from the environment.
  ::setenv("TELLIMOR_FS_FAULT", "mode:1+:enosys", 1);
  const std::string made = NmTestCw::MakeTextCw(NmPlatform::Utf8ToWide(dir + "/cw"), {"one", "two"}, {"eins", ""});
  ::unsetenv("TELLIMOR_FS_FAULT");
  EXPECT_EQ(made, "");
  EXPECT_GE(log->Count(NmDbg::kDbgLvl_Wrn, "Cannot set the mode of " + dir + "/cw."), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, "Cannot set the mode of"),
            log->Count(NmDbg::kDbgLvl_Wrn, "Function not implemented"));
  std::system(("rm -rf '" + dir + "'").c_str());
}
