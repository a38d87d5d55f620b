// Option start-up and the typed option access.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "options/IOption.h"
#include "options/mrv/MrvLog.h"
#include "options/mrv/OptionMgr.h"
#include "base/tests/RecordingLog.h"
#include "options/tests/TestUtil.h"
#include "platform/FsCall.h"

namespace {

// Gives each test a fresh folder with an empty Usr/ in it, and a recording log that is in place
// before the test body. Init is left to the tests, so that a test can first put a file or a link
// at the option path.
class OptionAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string usr = dir / "Usr";
    ASSERT_EQ(::mkdir(usr.c_str(), 0755), 0);
    file = usr + "/CfgApp";
  }
  void Init() { ASSERT_EQ(NmOption::InitializeOption(file.c_str()), 0); }

  NmTest::CTempDir dir;
  std::string file;
  NmTest::CScopedRecordingLog log;
};

TEST_F(OptionAccess, FreshStartGivesDefaultsAndGoldenFile) {
  Init();
  ASSERT_NE(g_pOption, nullptr);
  ASSERT_NE(g_pOptionMgr, nullptr);
  ASSERT_NE(mrv::log::GlobalSink, nullptr);
  // 23 is the sum of the three tables below: 4 texts, 6 whole numbers and 13 flags. A new default
  // needs a row there, a new count here and a new golden file.
  EXPECT_EQ(g_pOptionMgr->Options().size(), 23u);

  struct {
    const char* key;
    const char* text;
  } texts[] = {{"Lang/Target Language", "en"},
               {"Lang/Target Language Proficiency", "Novice"},
               {"Lang/Native Language", ""},
               {"Study/Cw Ended", "Repeat Lib"}};
  for (const auto& t : texts) {
    const char* out = nullptr;
    EXPECT_EQ(g_pOption->iGetText(t.key, &out), 0) << t.key;
    EXPECT_STREQ(out, t.text);
  }
  struct {
    const char* key;
    int value;
  } ints[] = {{"ModiTrgt/Repeat_Count", 3}, {"Plain/Begin_Offset", -3000}, {"Plain/Offset_Begin", -1000},
              {"Plain/Offset_End", -500},   {"Plain/Overlap", 200},        {"Plain/Pause_Added", 2}};
  for (const auto& t : ints) {
    int out = 0;
    EXPECT_EQ(g_pOption->iGetInt(t.key, &out), 0) << t.key;
    EXPECT_EQ(out, t.value) << t.key;
  }
  struct {
    const char* key;
    bool value;
  } bools[] = {{"App/Show Tips When Start", false},
               {"App/Ask Before Exit", true},
               {"App/Ask Before Close MtrlCreate Wizard", true},
               {"App/Ask Before Close MtrlCreate Main", true},
               {"Google/Auto Translate", true},
               {"ModiTrgt/Add_Auto", false},
               {"ModiTrgt/Pop_Window_Add", false},
               {"ModiTrgt/Repeat_Contin", false},
               {"Plain/Continue_Play", true},
               {"Plain/Offset", true},
               {"Plain/Start_Play_Click", false},
               {"Study/Auto Play When App Run", false},
               {"Study/Auto Play When Opened", true}};
  for (const auto& t : bools) {
    // Starts as the opposite of the expected value, so a getter that returns 0 without writing is
    // caught.
    bool out = !t.value;
    EXPECT_EQ(g_pOption->iGetBool(t.key, &out), 0) << t.key;
    EXPECT_EQ(out, t.value) << t.key;
  }

  EXPECT_EQ(g_pOption->iSaveToDisk(), 0);
  EXPECT_EQ(NmTest::ReadFileBytes(file), NmTest::ReadFileBytes(TELLIMOR_TEST_DATA "/CfgApp.golden"));
}

TEST_F(OptionAccess, KindsOfGettersAndSetters) {
  Init();
  // Drops the lines of the start, so that the empty log expected below speaks for the getter
  // alone.
  log->Clear();
  bool b = true;
  EXPECT_EQ(g_pOption->iGetBool("Plain/Overlap", &b), -1);
  EXPECT_TRUE(b);
  EXPECT_TRUE(log->Lines().empty()) << "a getter of another kind logs nothing";

  // A setter does not change an option's kind: it returns -1, and the 200 read back further down
  // shows that none of the three refused writes got through.
  EXPECT_EQ(g_pOption->iSetBool("Plain/Overlap", true), -1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, "Attempt to set bool with non-bool value /Plain/Overlap/"), 1);
  EXPECT_EQ(g_pOption->iSetFloat("Plain/Overlap", 1.5), -1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, "Attempt to set double with non-double value /Plain/Overlap/"), 1);
  EXPECT_EQ(g_pOption->iSetText("Plain/Overlap", "x"), -1);
  int overlap = 0;
  EXPECT_EQ(g_pOption->iGetInt("Plain/Overlap", &overlap), 0);
  EXPECT_EQ(overlap, 200);

  EXPECT_EQ(g_pOption->iSetInt("Plain/Overlap", 300), 0);
  EXPECT_EQ(g_pOption->iGetInt("Plain/Overlap", &overlap), 0);
  EXPECT_EQ(overlap, 300);
  // Plain/Ratio is not among the defaults. The setter makes the missing key with the kind of its
  // value, so the getter of that kind can read it.
  EXPECT_EQ(g_pOption->iSetFloat("Plain/Ratio", 0.5), 0);
  double ratio = 0;
  EXPECT_EQ(g_pOption->iGetFloat("Plain/Ratio", &ratio), 0);
  EXPECT_EQ(ratio, 0.5);
  EXPECT_EQ(g_pOption->iSetText("Study/Cw Ended", "No Repeat"), 0);
  const char* text = nullptr;
  EXPECT_EQ(g_pOption->iGetText("Study/Cw Ended", &text), 0);
  EXPECT_STREQ(text, "No Repeat");
}

// An optional key that nobody set is read as absent by every getter: -1, the value untouched,
// the key not made, no line at Wrn or above and nothing on the standard streams.
TEST_F(OptionAccess, MissingOptionalKeyIsAbsentQuietly) {
  Init();
  const char* const key = "Translate/Service Url";
  const size_t before = g_pOptionMgr->Options().size();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const char* text = "unchanged";
  int i = 7;
  double d = 0.25;
  bool b = true;
  const int results[] = {g_pOption->iGetText(key, &text), g_pOption->iGetInt(key, &i),
                         g_pOption->iGetFloat(key, &d), g_pOption->iGetBool(key, &b)};
  // Both captures end before the first check, since a failure message printed during capture would
  // be swallowed and counted as output of the getters.
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  for (int r : results) EXPECT_EQ(r, -1);
  EXPECT_STREQ(text, "unchanged");
  EXPECT_EQ(i, 7);
  EXPECT_EQ(d, 0.25);
  EXPECT_TRUE(b);
  EXPECT_EQ(g_pOptionMgr->Options().size(), before);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  // The log was not cleared after Init, so these counts cover the start as well as the four reads.
  for (int level : {NmDbg::kDbgLvl_Wrn, NmDbg::kDbgLvl_Err, NmDbg::kDbgLvl_Ftl})
    EXPECT_EQ(log->Count(level, ""), 0) << "level " << level;
  // A key of another kind is still no fault either, and a key that is there still reads.
  int overlap = 0;
  EXPECT_EQ(g_pOption->iGetInt("Plain/Overlap", &overlap), 0);
  EXPECT_EQ(overlap, 200);
}

TEST_F(OptionAccess, MissingKeysAndRanges) {
  Init();
  const char* text = "unchanged";
  EXPECT_EQ(g_pOption->iGetText("Study/Missing", &text), -1);
  EXPECT_STREQ(text, "unchanged");
  EXPECT_EQ(g_pOptionMgr->Options().count("Study/Missing"), 0u);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Option value not found"), 0) << "a missing key is absent, not a fault";

  EXPECT_EQ(g_pOption->iSetBool("Study/New Flag", true), 0);
  EXPECT_EQ(g_pOption->iSaveToDisk(), 0);
  const std::string written = NmTest::ReadFileBytes(file);
  const size_t study = written.find("\t\"Study\" : {");
  ASSERT_NE(study, std::string::npos);
  EXPECT_NE(written.find("\t\t\"New Flag\" : true", study), std::string::npos);

  // 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits. The getter must refuse it and
  // leave the 7 alone.
  g_pOptionMgr->aGetOrNewOption("Plain/Big", mrv::Int)->SetInt(4294967297LL);
  int big = 7;
  EXPECT_EQ(g_pOption->iGetInt("Plain/Big", &big), -1);
  EXPECT_EQ(big, 7);
  g_pOptionMgr->aGetOption("Plain/Big")->SetInt(-2147483648LL);
  EXPECT_EQ(g_pOption->iGetInt("Plain/Big", &big), 0);
  EXPECT_EQ(big, -2147483647 - 1);

  // With no manager, reads, writes and the save give -1, while the interface pointer is still
  // there. The manager must be put back at the end; the checks in between are EXPECT and not
  // ASSERT, so a failed one does not skip that.
  mrv::COptionMgr* saved = g_pOptionMgr;
  g_pOptionMgr = nullptr;
  EXPECT_EQ(g_pOption->iSetInt("Plain/Overlap", 1), -1);
  EXPECT_EQ(g_pOption->iGetInt("Plain/Overlap", &big), -1);
  EXPECT_EQ(g_pOption->iSaveToDisk(), -1);
  EXPECT_NE(g_pOption->GetOptionIntf(), nullptr);
  g_pOptionMgr = saved;
}

TEST_F(OptionAccess, LanguageSettingsWithoutDialog) {
  Init();
  NmOption::IOptionIntf* intf = g_pOption->GetOptionIntf();
  const char* out = nullptr;
  EXPECT_EQ(intf->iGetTrgtLang(&out), 0);
  EXPECT_STREQ(out, "en");
  // A stored text that is no proficiency code gives 0 with an empty string, not -1. Advanced, set
  // below, is passed through as it is.
  EXPECT_EQ(intf->iGetTrgtLangProfcy(&out), 0);
  EXPECT_STREQ(out, "") << "Novice is not a proficiency code";
  g_pOption->iSetText("Lang/Target Language Proficiency", "Advanced");
  EXPECT_EQ(intf->iGetTrgtLangProfcy(&out), 0);
  EXPECT_STREQ(out, "Advanced");
  // No application object: no dialog, the unset language stays unset.
  EXPECT_EQ(intf->iGetNatvLang(&out), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(intf->iAskLangSetting(), 0);
  g_pOption->iSetText("Lang/Native Language", "xx");
  // Here -1 does not mean that out is untouched: the stored text is handed out all the same.
  // iGetText, in contrast, leaves its output alone for a missing key.
  EXPECT_EQ(intf->iGetNatvLang(&out), -1);
  EXPECT_STREQ(out, "xx");
}

TEST_F(OptionAccess, TextsOutliveTheReadingThreadAndLaterSets) {
  Init();
  const char* workerText = nullptr;
  const char* workerLang = nullptr;
  int workerNatv = 0;
  const char* workerNatvOut = nullptr;
  std::thread worker([&] {
    g_pOption->iGetText("Study/Cw Ended", &workerText);
    g_pOption->GetOptionIntf()->iGetTrgtLang(&workerLang);
    workerNatv = g_pOption->GetOptionIntf()->iGetNatvLang(&workerNatvOut);
  });
  // The join makes the worker's writes visible here. It also ends the worker's thread-local
  // storage, so a pointer into such storage would dangle from now on.
  worker.join();
  // Read after the worker has ended: its texts are the manager's, not the thread's.
  const char* before = nullptr;
  ASSERT_EQ(g_pOption->iGetText("Study/Cw Ended", &before), 0);
  // Too long for the usual small-string buffer, so a string changed in place would have to move
  // its text, and the pointers read earlier would no longer hold.
  g_pOption->iSetText("Study/Cw Ended", "a much longer text that needs its own allocation on the heap");
  EXPECT_STREQ(workerText, "Repeat Lib");
  EXPECT_STREQ(workerLang, "en");
  EXPECT_EQ(workerNatv, -1);
  EXPECT_STREQ(workerNatvOut, "");
  // A text read before a set stays as it was; the new one is another copy.
  EXPECT_STREQ(before, "Repeat Lib");
  const char* after = nullptr;
  ASSERT_EQ(g_pOption->iGetText("Study/Cw Ended", &after), 0);
  EXPECT_STREQ(after, "a much longer text that needs its own allocation on the heap");
  EXPECT_STREQ(before, "Repeat Lib");

  // The same text gives the same pointer, on any thread: reading does not grow the copies.
  const char* a = nullptr;
  const char* b = nullptr;
  g_pOption->iGetText("Lang/Target Language", &a);
  std::thread([&] { g_pOption->iGetText("Lang/Target Language", &b); }).join();
  // EXPECT_EQ on two const char pointers compares addresses, unlike EXPECT_STREQ. Equal text must
  // mean one shared copy, also between iGetText and iGetTrgtLang and between a worker and the main
  // thread.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, workerLang);
  EXPECT_EQ(before, workerText);
}

TEST_F(OptionAccess, SaveThroughSymbolicLinkWritesItsTarget) {
  const std::string real = dir / "profile";
  ASSERT_EQ(::mkdir(real.c_str(), 0755), 0);
  const std::string target = real + "/CfgApp.json";
  ASSERT_TRUE(NmTest::WriteFileBytes(target, "{\"Plain\":{\"Overlap\":300}}"));
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  // A relative link is resolved from the folder that holds it, here as Usr/../profile/CfgApp.json.
  // Resolving it from the working directory would miss the target.
  ASSERT_EQ(::symlink("../profile/CfgApp.json", file.c_str()), 0);
  Init();
  int overlap = 0;
  EXPECT_EQ(g_pOption->iGetInt("Plain/Overlap", &overlap), 0);
  EXPECT_EQ(overlap, 300);
  ASSERT_EQ(g_pOption->iSaveToDisk(), 0);
  struct stat st;
  // lstat looks at the link itself, while the stat further down follows it. A save that renamed a
  // new file over the link would fail here.
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  const std::string saved = NmTest::ReadFileBytes(target);
  EXPECT_NE(saved.find("\"Overlap\" : 300"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Ask Before Exit"), std::string::npos);
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The save must keep the permissions the target had, here 0600, even if it puts a new file in
  // its place.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(NmTest::EntriesOf(real), std::vector<std::string>{"CfgApp.json"});
}

TEST_F(OptionAccess, UnwritableUserFolderKeepsTheOldFile) {
  Init();
  ASSERT_EQ(g_pOption->iSaveToDisk(), 0);
  const std::string before = NmTest::ReadFileBytes(file);
  // Makes the options in memory differ from the file, so a save that did go through would change
  // the bytes.
  ASSERT_EQ(g_pOption->iSetBool("App/Ask Before Exit", false), 0);
  ::chmod((dir / "Usr").c_str(), 0555);
  // Permission bits do not stop root, so the save runs without privileges. The lambda gives 0 when
  // the save fails, which is the expected outcome.
  const int r = NmTest::RunUnprivileged([] { return g_pOption->iSaveToDisk() == -1 ? 0 : 1; });
  ::chmod((dir / "Usr").c_str(), 0755);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(NmTest::ReadFileBytes(file), before);
  const std::vector<std::string> entries = NmTest::EntriesOf(dir / "Usr");

  // A write that fails: the save reports failure, the old content stays, nothing is left.
  NmPlatform::SetFaultRules("write:1:eio");
  // The folder is writable again, so this failure comes from the fault rule. The names listed just
  // before must come back unchanged, which rules out a leftover temporary file.
  EXPECT_EQ(g_pOption->iSaveToDisk(), -1);
  NmPlatform::SetFaultRules("");
  EXPECT_EQ(NmTest::EntriesOf(dir / "Usr"), entries);
  EXPECT_EQ(NmTest::ReadFileBytes(file), before);
  EXPECT_GE(log->Count(NmDbg::kDbgLvl_Err, "Unknown fatal error has occurred"), 1);
}

TEST_F(OptionAccess, BrokenUserFileLeavesDefaults) {
  NmTest::WriteFileBytes(file, "{\"ModiTrgt\":{\"Repeat_Count\":\"3\",\"Repeat_Contin\":true}}");
  Init();
  int count = 0;
  EXPECT_EQ(g_pOption->iGetInt("ModiTrgt/Repeat_Count", &count), 0);
  // 3 is the default as well as the text in the file, so the value alone proves nothing. The
  // single log line at the end shows that the text was refused, not converted.
  EXPECT_EQ(count, 3);
  bool contin = false;
  EXPECT_EQ(g_pOption->iGetBool("ModiTrgt/Repeat_Contin", &contin), 0);
  // true replaces the default false: one bad value does not stop its neighbour in the same section
  // from being read.
  EXPECT_TRUE(contin);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Attempt to retrieve int with non-int value /ModiTrgt/Repeat_Count/"), 1);
}

}  // namespace
