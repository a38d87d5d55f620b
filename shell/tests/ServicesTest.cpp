// Settings holder, difficulty colours, folder getters, service objects and courseware error texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>
#include <vector>

#include "base/AppDirs.h"
#include "base/tests/ScriptedPrompt.h"
#include "options/IOption.h"
#include "options/tests/TestUtil.h"
#include "shell/AppServiceObjects.h"
#include "shell/AppSetting.h"
#include "shell/CErrorProcessing.h"
#include "shell/DiffColor.h"

using NmTest::CScriptedPrompt;

namespace {

CScriptedPrompt::FailHandler GTestFail() {
  return [](const std::string& m) { ADD_FAILURE() << m; };
}

struct SRgb {
  int r, g, b;
};

std::vector<SRgb> Table(int n) {
  InitDiffColorTable(n);
  std::vector<SRgb> out;
  for (short level = 0; level < 8; ++level) {
    const QColor c = GetDiffColor(level);
    out.push_back({c.red(), c.green(), c.blue()});
    EXPECT_EQ(c.alpha(), 255);
  }
  return out;
}

void ExpectTable(int n, const std::vector<SRgb>& expected) {
  SCOPED_TRACE("levels " + std::to_string(n));
  const std::vector<SRgb> got = Table(n);
  for (size_t i = 0; i < got.size(); ++i) {
    const SRgb want = i < expected.size() ? expected[i] : SRgb{0, 0, 0};
    EXPECT_EQ(got[i].r, want.r) << "level " << i;
    EXPECT_EQ(got[i].g, want.g) << "level " << i;
    EXPECT_EQ(got[i].b, want.b) << "level " << i;
  }
}

}  // namespace

TEST(DiffColor, BlackBeforeTheTableAndOutsideIt) {
  for (short level : {0, 1, 5, -1}) EXPECT_EQ(GetDiffColor(level), QColor(0, 0, 0)) << level;
  InitDiffColorTable(6);
  EXPECT_EQ(GetDiffColor(5), QColor(255, 0, 255));
  EXPECT_EQ(GetDiffColor(-1), QColor(0, 0, 0));
  EXPECT_EQ(GetDiffColor(6), QColor(0, 0, 0));
  EXPECT_EQ(GetDiffColor(-32768), QColor(0, 0, 0));
}

TEST(DiffColor, TablesByCount) {
  ExpectTable(6, {{0, 0, 0}, {85, 0, 0}, {170, 0, 0}, {255, 0, 0}, {255, 0, 127}, {255, 0, 255}});
  ExpectTable(0, {{0, 0, 0}});
  ExpectTable(-4, {{0, 0, 0}});
  ExpectTable(1, {{0, 0, 0}});
  ExpectTable(2, {{0, 0, 0}, {255, 0, 0}});
  ExpectTable(3, {{0, 0, 0}, {255, 0, 0}, {255, 0, 255}});
  ExpectTable(4, {{0, 0, 0}, {127, 0, 0}, {255, 0, 0}, {255, 0, 255}});
  ExpectTable(5, {{0, 0, 0}, {127, 0, 0}, {255, 0, 0}, {255, 0, 127}, {255, 0, 255}});
  ExpectTable(9, {{0, 0, 0}, {85, 0, 0}, {170, 0, 0}, {255, 0, 0}, {255, 0, 85}, {255, 0, 170}, {255, 0, 255}});
  // A smaller table after a larger one holds only its own levels.
  ExpectTable(2, {{0, 0, 0}, {255, 0, 0}});
}

TEST(ErrorText, OneTableOverTheCodes) {
  const QString name = "X/cw";
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0x10000000, "Unknown error!"},
      {0x10000001, "Application bug, please contact us!"},
      {0x10000002, "Incorrect directory \"X/cw\"!"},
      {0x10000003, "Target language script file has invalid dialogue."},
      {0x10000004, "Native language script file has invalid dialogue."},
      {0x10000005, "Unknown error when opening \"X/cw\"!"},
      {0x10000006, "\"X/cw.mt1\" does not exist!"},
      {0x10000007, "Cannot read the target language script file \"X/cw.mt1\"!"},
      {0x10000008, "\"X/cw.mt1\" is unwritable, make sure the courseware exists!"},
      {0x10000009, "Cannot parse this version of .mt1 file.\nPlease update this software"},
      {0x1000000A, "Cannot parse this version of .mt1 file.\nPlease update this software"},
      {0x1000000B, "The target language script file X/cw is not loaded!"},
      {0x1000000C, "Unknown error when opening \"X/cw\"!"},
      {0x1000000D, "Cannot read the native language script file \"X/cw.mn1\"!"},
      {0x1000000E, "\"X/cw.mn1\" is unwritable, make sure the courseware exists!"},
      {0x1000000F, "Cannot parse this version of native language script file.\nPlease update this software"},
      {0x10000010, "Cannot parse this version of native language script file.\nPlease update this software"},
      {0x10000011, "Unknown error when opening \"X/cw\"!"},
      {0x10000012, "hist file \"X/cw\" is unreadable!"},
      {0x10000013, "hist file \"X/cw\" is unwritable, make sure the courseware exists!"},
      {0x10000014, "This version cannot parse the history file. Please update this software"},
      {0x10000015, "This version cannot parse the history file. Please update this software"},
      {0x10000016, "Translation file of courseware \"X/cw\" does not exist!"},
      {0x10000017, "History file of \"X/cw\" does not exist!"},
      {0x10000018, "Hash name error."},
      {0x10000019, "Unknown error when opening \"X/cw\"!"},
      {0x1000001A, "Cannot parse the file.\nPlease update this software"},
      {0x1000001B, "\"X/cw.*\" is unwritable, make sure the courseware exists!"},
      {0x1000001C, "The courseware \"X/cw\" is not open, so it cannot be written to disk!"},
      {0x1000001D, "The name of the courseware \"X/cw\" is too long: a courseware name has at most 243 bytes."},
      {0x1000001E,
       "Another Tellimor saved the learning of \"X/cw\" since this one opened it, so this learning is not "
       "saved over it.\nPlease open the courseware again."},
      {0x1000001F, "Another Tellimor is saving the courseware \"X/cw\"; try again in a moment."},
      {0, ""},
      {0x10000020, ""},
      {0x10100001, ""},
      {0x0FFFFFFF, ""},
      {-1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NiCwIfo::CErrorProcessing::GetErrorText(c.code, name).toStdString(), c.text) << std::hex << c.code;
  // Texts without a name ignore it; a name with a percent sign is taken as it is.
  EXPECT_EQ(NiCwIfo::CErrorProcessing::GetErrorText(0x10000018, "%1 a").toStdString(), "Hash name error.");
  EXPECT_EQ(NiCwIfo::CErrorProcessing::GetErrorText(0x10000006, "50%2").toStdString(), "\"50%2.mt1\" does not exist!");
  EXPECT_EQ(NiCwIfo::CErrorProcessing::GetErrorText(0x1000001D, "50%1%2").toStdString(),
            "The name of the courseware \"50%1%2\" is too long: a courseware name has at most 243 bytes.");
}

TEST(ErrorText, ShowErrorBoxOnlyForCoursewareCodes) {
  CScriptedPrompt prompt(GTestFail());
  for (int code : {0, 0x10000020, 0x10100001, 0x0FFFFFFF}) NiCwIfo::CErrorProcessing::ShowError(code, "X/cw", nullptr);
  EXPECT_TRUE(prompt.Calls().empty());
  NiCwIfo::CErrorProcessing::ShowError(0x10000006, "X/cw", nullptr);
  NiCwIfo::CErrorProcessing::ShowError(0x1000001C, "Y", nullptr);
  ASSERT_EQ(prompt.Calls().size(), 2u);
  const NmTest::SPromptCall& box = prompt.Calls()[0];
  EXPECT_EQ(box.type, NmTest::EnPromptCall::Box);
  EXPECT_EQ(box.kind, QMessageBox::Warning);
  EXPECT_EQ(box.title, QString("Error"));
  EXPECT_EQ(box.text, QString("\"X/cw.mt1\" does not exist!"));
  EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(box.defaultButton, QMessageBox::Ok);
  EXPECT_EQ(prompt.Calls()[1].text, QString("The courseware \"Y\" is not open, so it cannot be written to disk!"));
}

class ShellFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(NmAppBase::SetAppDirs(QString::fromStdString(m_Dir.Path())), 0);
    appDir = QString::fromStdString(m_Dir.Path()) + "/";
  }
  NmTest::CTempDir m_Dir;
  QString appDir;
};

TEST_F(ShellFolders, GettersEndInSlashAndTouchNoDisk) {
  EXPECT_EQ(GetAppDir(), appDir);
  EXPECT_EQ(GetDllDir(), appDir);
  EXPECT_EQ(GetUsrDir(), appDir + "Usr/");
  EXPECT_EQ(GetImagesDir(), appDir + "images/");
  EXPECT_EQ(GetNetTmpDir(), appDir + "tmp/Network/");
  EXPECT_TRUE(QDir(appDir + "tmp/").exists());
  EXPECT_FALSE(QDir(GetNetTmpDir()).exists());
}

TEST_F(ShellFolders, ServiceObjectsGiveTheProgramFolders) {
  NiDll::NiQuendel::CQuendelIAppDirs stavik;
  NiDll::NiDict::CDictIAppDirs dict;
  NiDll::NiNetwork::CNetworkIAppNetInterface net;
  NiDll::NiStavik::IAppDirs* s = &stavik;
  NiDll::NiDict::IAppDirs* d = &dict;
  NiDll::NiNetwork::IAppNetInterface* n = &net;
  for (const QString& dir : {s->GetDllDir(), d->GetAppDir(), d->GetDataDir(), n->GetDllDir()}) {
    EXPECT_EQ(dir, appDir);
    EXPECT_TRUE(dir.endsWith('/'));
  }
  EXPECT_EQ(s->GetImagesDir(), appDir + "images/");
  EXPECT_EQ(n->GetImagesDir(), appDir + "images/");
  EXPECT_EQ(n->GetUsrDir(), appDir + "Usr/");
  EXPECT_EQ(n->GetNetTmpDir(), appDir + "tmp/Network/");
}

TEST_F(ShellFolders, LanguagesWithoutOptionsAreEmpty) {
  ASSERT_EQ(g_pOption, nullptr);
  CScriptedPrompt prompt(GTestFail());
  NiDll::NiNetwork::CNetworkIAppNetInterface net;
  EXPECT_EQ(net.GetTrgtLang(), QString());
  EXPECT_EQ(net.GetNatvLang(), QString());
  EXPECT_EQ(net.GetTrgtLangProfcy(), QString());
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(ShellFolders, KnownTargetLanguageAnswersWithoutPrompt) {
  ASSERT_EQ(NmOption::InitializeOption((m_Dir / "Usr/CfgApp").c_str()), 0);
  ASSERT_EQ(g_pOption->iSetText("Lang/Target Language", "de"), 0);
  ASSERT_EQ(g_pOption->iSetText("Lang/Native Language", "ja"), 0);
  ASSERT_EQ(g_pOption->iSetText("Lang/Target Language Proficiency", "Advanced"), 0);
  CScriptedPrompt prompt(GTestFail());
  NiDll::NiNetwork::IAppNetInterface* net = new NiDll::NiNetwork::CNetworkIAppNetInterface;
  EXPECT_EQ(net->GetTrgtLang(), QString("de"));
  EXPECT_EQ(net->GetNatvLang(), QString("ja"));
  EXPECT_EQ(net->GetTrgtLangProfcy(), QString("Advanced"));
  EXPECT_TRUE(prompt.Calls().empty());
  delete static_cast<NiDll::NiNetwork::CNetworkIAppNetInterface*>(net);
}

TEST_F(ShellFolders, SettingsHolder) {
  // Nothing made: releasing does nothing.
  ReleaseAppSetting();
  EXPECT_EQ(g_pSetting, nullptr);

  // Without a file: defaults, and nothing is written at release.
  InitAppSetting(nullptr);
  ASSERT_NE(g_pSetting, nullptr);
  EXPECT_EQ(g_pSettingGlbl, g_pSetting->GetGlbl());
  EXPECT_EQ(g_pSettingMtrlMake, g_pSetting->GetMtrlMake());
  EXPECT_NE(g_pSetting->GetPlayRuleMgr(), nullptr);
  EXPECT_TRUE(g_pSettingGlbl->GetShowTips());
  g_pSettingGlbl->SetShowTips(false);
  ReleaseAppSetting();
  EXPECT_EQ(g_pSetting, nullptr);
  EXPECT_EQ(g_pSettingGlbl, nullptr);
  EXPECT_EQ(g_pSettingMtrlMake, nullptr);
  EXPECT_TRUE(QDir(GetUsrDir()).entryList(QDir::Files).isEmpty());

  // With a file not there yet: defaults, written back at release and read at the next start.
  const std::wstring path = (GetUsrDir() + "appSetting").toStdWString();
  InitAppSetting(path.c_str());
  ASSERT_NE(g_pSettingGlbl, nullptr);
  EXPECT_TRUE(g_pSettingGlbl->GetShowTips());
  g_pSettingGlbl->SetShowTips(false);
  g_pSettingMtrlMake->SetRawStffDir("/raw/");
  ReleaseAppSetting();
  EXPECT_TRUE(QFile::exists(GetUsrDir() + "appSetting"));
  InitAppSetting(path.c_str());
  EXPECT_FALSE(g_pSettingGlbl->GetShowTips());
  EXPECT_STREQ(g_pSettingMtrlMake->GetRawStffDir(), "/raw/");
  ReleaseAppSetting();
}
