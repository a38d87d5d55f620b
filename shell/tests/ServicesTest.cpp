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

// Turns each message from the scripted prompt into a non-fatal failure, so the test runs on to its
// later expectations. The failure is recorded at this line and not in the calling test, so the
// message has to tell what went wrong.
CScriptedPrompt::FailHandler GTestFail() {
  return [](const std::string& m) { ADD_FAILURE() << m; };
}

struct SRgb {
  int r, g, b;
};

// Builds the shared table for n and reads back levels 0 to 7 whatever n is, so that levels past
// the end of a short table are seen too. The table stays in force after the return and is what
// later GetDiffColor calls see.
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

// Checks all eight levels read by Table. Levels without a row in expected must be black: with two
// rows, levels 2 to 7 are compared with 0, 0, 0. The trace adds the count to each failure, since
// several counts run in one test.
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

// The first loop needs a process in which no table has been built yet. TablesByCount leaves level
// 1 red, so running it earlier in the same process would make this loop fail.
TEST(DiffColor, BlackBeforeTheTableAndOutsideIt) {
  for (short level : {0, 1, 5, -1}) EXPECT_EQ(GetDiffColor(level), QColor(0, 0, 0)) << level;
  InitDiffColorTable(6);
  EXPECT_EQ(GetDiffColor(5), QColor(255, 0, 255));
  EXPECT_EQ(GetDiffColor(-1), QColor(0, 0, 0));
  // Six levels are numbered 0 to 5, so 6 is the first one past the end.
  EXPECT_EQ(GetDiffColor(6), QColor(0, 0, 0));
  // The lowest value a short can hold must be turned away like -1, without being used as an index.
  EXPECT_EQ(GetDiffColor(-32768), QColor(0, 0, 0));
}

// Red climbs to 255 first, then blue climbs while red stays full. With 6 levels red takes three
// steps of 85 and blue two, the half step 127.5 being cut to 127. Counts of 1, 0 and below give
// black throughout. With 9 the coloured rows end at level 6, and level 7 is expected to be black.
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

// What the learner needs from each courseware error: the file it names (in quotes where it is a
// path) and the words of its reason. Codes that name the same thing for the same reason may share
// a text; any two that differ in either never do.
TEST(ErrorText, EachCodeNamesItsFileAndItsReason) {
  const QString name = "X/cw";
  const struct {
    int code;
    const char* names;   // what the text holds of the name; empty when it names nothing
    const char* reason;  // words of the reason, each of them in the text ("|" between)
  } cases[] = {
      {0x10000000, "", "Unknown error"},
      {0x10000001, "", "bug"},
      {0x10000002, "\"X/cw\"", "Incorrect|directory"},
      {0x10000003, "", "Target language|invalid dialogue"},
      {0x10000004, "", "Native language|invalid dialogue"},
      {0x10000005, "\"X/cw\"", "Unknown error|open"},
      {0x10000006, "\"X/cw.mt1\"", "not exist"},
      {0x10000007, "\"X/cw.mt1\"", "Cannot read|target language"},
      {0x10000008, "\"X/cw.mt1\"", "unwritable"},
      {0x10000009, "", ".mt1|version|update"},
      {0x1000000A, "", ".mt1|version|update"},
      {0x1000000B, "X/cw", "target language|not loaded"},
      {0x1000000C, "\"X/cw\"", "Unknown error|open"},
      {0x1000000D, "\"X/cw.mn1\"", "Cannot read|native language"},
      {0x1000000E, "\"X/cw.mn1\"", "unwritable"},
      {0x1000000F, "", "native language|version|update"},
      {0x10000010, "", "native language|version|update"},
      {0x10000011, "\"X/cw\"", "Unknown error|open"},
      {0x10000012, "\"X/cw\"", "hist|unreadable"},
      {0x10000013, "\"X/cw\"", "hist|unwritable"},
      {0x10000014, "", "history|version|update"},
      {0x10000015, "", "history|version|update"},
      {0x10000016, "\"X/cw\"", "Translation|not exist"},
      {0x10000017, "\"X/cw\"", "History|not exist"},
      {0x10000018, "", "Hash name"},
      {0x10000019, "\"X/cw\"", "Unknown error|open"},
      {0x1000001A, "", "Cannot parse|update"},
      {0x1000001B, "\"X/cw.*\"", "unwritable"},
      {0x1000001C, "\"X/cw\"", "not open|written"},
      {0x1000001D, "\"X/cw\"", "too long|243 bytes"},
      {0x1000001E, "\"X/cw\"", "Another Tellimor|not saved|open the courseware again"},
      {0x1000001F, "\"X/cw\"", "Another Tellimor|saving|try again"},
      {0x10000020, "\"X/cw\"", "replaced since it was opened|not saved"},
  };
  // Each row is checked alone first: there must be a text, its marker must be filled, and the name
  // and the reason must be found in it.
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::number(c.code, 16).toStdString());
    const QString text = NiCwIfo::CErrorProcessing::GetErrorText(c.code, name);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains("%1")) << text.toStdString();
    // The quotes are part of what is searched for, so "X/cw" with its closing quote does not match
    // a text that names "X/cw.mt1". Rows with an empty name require the opposite, that the name
    // given is not in the text at all.
    if (*c.names)
      EXPECT_TRUE(text.contains(c.names)) << text.toStdString();
    else
      EXPECT_FALSE(text.contains(name)) << text.toStdString();
    // The words are looked for one by one, in any order and in any letter case, so a text may be
    // reworded around them.
    for (const QString& word : QString(c.reason).split('|'))
      EXPECT_TRUE(text.contains(word, Qt::CaseInsensitive)) << text.toStdString() << " lacks " << word.toStdString();
  }
  // Compares each row with each other row. Rows with the same name and reason are skipped, which
  // covers a row against itself and pairs such as 0x10000009 and 0x1000000A. If one field differs,
  // the two texts must differ as well.
  for (const auto& a : cases)
    for (const auto& b : cases)
      if (std::string(a.names) != b.names || std::string(a.reason) != b.reason) {
        EXPECT_NE(NiCwIfo::CErrorProcessing::GetErrorText(a.code, name).toStdString(),
                  NiCwIfo::CErrorProcessing::GetErrorText(b.code, name).toStdString())
            << std::hex << a.code << " " << b.code;
      }
  // Codes outside the table have no text.
  for (int code : {0, 0x10000021, 0x10100001, 0x0FFFFFFF, -1})
    EXPECT_TRUE(NiCwIfo::CErrorProcessing::GetErrorText(code, name).isEmpty()) << std::hex << code;
  // A text without a name ignores it; a name with a percent sign is taken as it is.
  EXPECT_FALSE(NiCwIfo::CErrorProcessing::GetErrorText(0x10000018, "%1 a").contains("%1 a"));
  // QString::arg fills the lowest numbered marker it finds, including one that came in with an
  // earlier argument. A name holding %2 or %1 would be damaged by a further arg() call after it
  // was put in.
  EXPECT_TRUE(NiCwIfo::CErrorProcessing::GetErrorText(0x10000006, "50%2").contains("\"50%2.mt1\""));
  EXPECT_TRUE(NiCwIfo::CErrorProcessing::GetErrorText(0x1000001D, "50%1%2").contains("\"50%1%2\""));
}

// The codes in the loop lie just below the first known code, just past the last one and further
// off. They must open no box, in line with the empty text GetErrorText gives for them.
TEST(ErrorText, ShowErrorBoxOnlyForCoursewareCodes) {
  CScriptedPrompt prompt(GTestFail());
  for (int code : {0, 0x10000021, 0x10100001, 0x0FFFFFFF}) NiCwIfo::CErrorProcessing::ShowError(code, "X/cw", nullptr);
  EXPECT_TRUE(prompt.Calls().empty());
  NiCwIfo::CErrorProcessing::ShowError(0x10000006, "X/cw", nullptr);
  NiCwIfo::CErrorProcessing::ShowError(0x1000001C, "Y", nullptr);
  // Fatal on purpose, because the lines below index the first and second call.
  ASSERT_EQ(prompt.Calls().size(), 2u);
  const NmTest::SPromptCall& box = prompt.Calls()[0];
  EXPECT_EQ(box.type, NmTest::EnPromptCall::Box);
  EXPECT_EQ(box.kind, QMessageBox::Warning);
  EXPECT_EQ(box.title, QString("Error"));
  EXPECT_EQ(box.text, NiCwIfo::CErrorProcessing::GetErrorText(0x10000006, "X/cw"));
  EXPECT_TRUE(box.text.contains("\"X/cw.mt1\""));
  EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(box.defaultButton, QMessageBox::Ok);
  // The second box must carry its own code and name, with nothing kept from the first.
  EXPECT_EQ(prompt.Calls()[1].text, NiCwIfo::CErrorProcessing::GetErrorText(0x1000001C, "Y"));
}

// Gives each test its own temporary program folder and points the global folders at it. appDir is
// the expected prefix, with the closing slash that the getters also return.
class ShellFolders : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no test works on folders that
  // were not set.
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
  // The folder tmp/ exists once SetAppDirs has run, but tmp/Network/ does not, although its getter
  // was called just above. Code that writes there cannot rely on the getter to create it.
  EXPECT_TRUE(QDir(appDir + "tmp/").exists());
  EXPECT_FALSE(QDir(GetNetTmpDir()).exists());
}

TEST_F(ShellFolders, ServiceObjectsGiveTheProgramFolders) {
  NiDll::NiQuendel::CQuendelIAppDirs stavik;
  NiDll::NiDict::CDictIAppDirs dict;
  NiDll::NiNetwork::CNetworkIAppNetInterface net;
  // The calls go through interface pointers, so what is tested is the answer a user of the
  // interface gets.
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
  // The empty answers below are those for missing options, so the test stops if options are
  // already set up.
  ASSERT_EQ(g_pOption, nullptr);
  CScriptedPrompt prompt(GTestFail());
  NiDll::NiNetwork::CNetworkIAppNetInterface net;
  // Qt compares a null and an empty string as equal, so either one passes.
  EXPECT_EQ(net.GetTrgtLang(), QString());
  EXPECT_EQ(net.GetNatvLang(), QString());
  EXPECT_EQ(net.GetTrgtLangProfcy(), QString());
  EXPECT_TRUE(prompt.Calls().empty());
}

// The options must be set up and filled before the first question. No dialog is queued in the
// prompt, and the last check requires that none was asked for.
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
  // Deleted as the type it was created as, so the right destructor runs whatever the interface
  // declares.
  delete static_cast<NiDll::NiNetwork::CNetworkIAppNetInterface*>(net);
}

TEST_F(ShellFolders, SettingsHolder) {
  // Nothing made: releasing does nothing.
  ReleaseAppSetting();
  EXPECT_EQ(g_pSetting, nullptr);

  // Without a file: defaults, and nothing is written at release.
  InitAppSetting(nullptr);
  ASSERT_NE(g_pSetting, nullptr);
  // The two shortcut pointers refer to parts of g_pSetting, so they are usable only between
  // InitAppSetting and ReleaseAppSetting. The release sets all three to null.
  EXPECT_EQ(g_pSettingGlbl, g_pSetting->GetGlbl());
  EXPECT_EQ(g_pSettingMtrlMake, g_pSetting->GetMtrlMake());
  EXPECT_NE(g_pSetting->GetPlayRuleMgr(), nullptr);
  EXPECT_TRUE(g_pSettingGlbl->GetShowTips());
  // Changed from its default so that the next start, which must show true again, proves that
  // nothing was carried over.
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
  // This start has to read the file the last release wrote. Both values differ from what a start
  // without a file gives or were set by hand, so they can be told from defaults.
  InitAppSetting(path.c_str());
  EXPECT_FALSE(g_pSettingGlbl->GetShowTips());
  // Compares the characters, not the pointers.
  EXPECT_STREQ(g_pSettingMtrlMake->GetRawStffDir(), "/raw/");
  ReleaseAppSetting();
}
