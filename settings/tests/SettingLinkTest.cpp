// A settings file that is a link the learner made to a read-only file: the load gives that file
// the write access its save needs, as for a plain file, and the link stays a link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "options/tests/TestUtil.h"
#include "platform/PlatformText.h"
#include "settings/ISetting.h"

namespace {

TEST(SettingLink, ReadOnlyFileBehindTheLearnersLinkLoadsAndStaysLinked) {
  NmTest::CTempDir dir;
  NmTest::GiveToNobody(dir.Path());
  const std::string real = dir / "mine.xml", link = dir / "appSetting";
  const std::string text = NmTest::ReadFileBytes(TELLIMOR_TEST_DATA "/appSetting.golden");
  ASSERT_FALSE(text.empty());
  const int r = NmTest::RunUnprivileged([&] {
    if (!NmTest::WriteFileBytes(real, text) || ::chmod(real.c_str(), 0444) != 0) return 1;
    if (::symlink("mine.xml", link.c_str()) != 0) return 2;
    std::unique_ptr<NmSetting::ISetting> s(NmSetting::CreateSetting());
    if (s->LoadFromSettingFile(NmPlatform::Utf8ToWide(link).c_str()) != 0) return 3;
    struct stat st;
    if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 4;
    if (::stat(real.c_str(), &st) != 0 || (st.st_mode & 0777) != 0644) return 5;
    s->GetGlbl()->SetLrnMode(5);
    if (s->UpdateToSettingFile() != 0) return 6;
    if (NmTest::ReadFileBytes(real).find("<LrnMode>5</LrnMode>") == std::string::npos) return 7;
    return ::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? 0 : 8;
  });
  EXPECT_EQ(r, 0);
}

}  // namespace
