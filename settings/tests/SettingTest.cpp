// The settings file, its play rules and presets, and the file access helper.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "base/tests/RecordingLog.h"
#include "options/tests/TestUtil.h"
#include "platform/FsCall.h"
#include "platform/PlatformText.h"
#include "platform/tests/Privileges.h"
#include "settings/CFileMode.h"
#include "settings/CSettingPlayRepeatRule.h"
#include "settings/ISetting.h"
#include "xmlstore/IXmlParser.h"

namespace {

using namespace NmSetting;

// Drives the settings object through a real file in a temporary folder: a test loads, changes
// values through the interfaces, saves, then compares the bytes on disk or loads them into a
// second object. Expected files are written with LF and turned into CRLF, the line ends a save
// produces. Failing loads and saves are brought about by fault rules, by file modes and by running
// as an unprivileged user; fault rules outlive the call that sets them, so each user clears them
// before looking at the results. The rule list and the pause texts are also tested directly,
// without a file.
std::wstring W(const std::string& s) { return NmPlatform::Utf8ToWide(s); }

// The first run's file with LF line ends, as the golden file holds it.
std::string Golden() { return NmTest::ReadFileBytes(TELLIMOR_TEST_DATA "/appSetting.golden"); }

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The input must have bare LF ends: a text
// that already holds CRLF would come out with two CRs per line.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// Each test gets its own fixture, and so an empty folder and a fresh log; the counts taken from
// the log cover all loads of that one test. path is built from dir, so dir has to be declared
// before it.
class SettingFile : public ::testing::Test {
 protected:
  // Makes a new object on each call, so whatever a second Load shows has come from the file and
  // not from memory. The status is only expected, not asserted: the object is returned after a
  // failed load too, because tests go on to check its defaults and save it.
  std::unique_ptr<ISetting> Load(int expected) {
    std::unique_ptr<ISetting> s(CreateSetting());
    EXPECT_EQ(s->LoadFromSettingFile(W(path).c_str()), expected);
    return s;
  }
  // Adds the XML header and converts the whole text, so bodies are given with LF only. A failed
  // ASSERT here leaves this helper, not the calling test.
  void Write(const std::string& body) { ASSERT_TRUE(NmTest::WriteFileBytes(path, WithCrLf(std::string(kHeader) + body))); }

  NmTest::CTempDir dir;
  std::string path = dir / "appSetting";
  NmTest::CScopedRecordingLog log;
};

// Checks only what survives a save, so it serves for fresh defaults and for presets read back from
// a file. The preset id is left out because it reads back as -1. The count is asserted first,
// since GetRule gives null outside the list and the loop would then call through it.
void ExpectPresets(ISettingPlayRuleMgr* rules) {
  ASSERT_EQ(rules->GetRuleCount(), 3);
  const char* names[] = {"Preset Simple", "Preset Listen", "Preset Speak"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(rules->GetRule(i)->GetName(), names[i]);
    EXPECT_TRUE(rules->GetRule(i)->IsBuildIn());
  }
  ISettingPlayRule* speak = rules->GetRule(2);
  ASSERT_EQ(speak->GetItemCount(), 2);
  EXPECT_EQ(speak->GetItem(1)->GetRepeatTimes(), 3);
  EXPECT_EQ(speak->GetItem(1)->GetPause().type, kPause_DilgPercent);
  EXPECT_EQ(speak->GetItem(1)->GetPause().value, 100);
  EXPECT_EQ(speak->GetItem(1)->GetTempo(), 70);
  ISettingPlayRule* listen = rules->GetRule(1);
  ASSERT_EQ(listen->GetItemCount(), 2);
  EXPECT_EQ(listen->GetItem(0)->GetPause().type, kPause_Seconds);
  EXPECT_EQ(listen->GetItem(0)->GetPause().value, 1);
  EXPECT_EQ(rules->GetRule(0)->GetItem(0)->GetPause().type, kPause_None);
}

TEST_F(SettingFile, FirstRunWritesDefaults) {
  std::unique_ptr<ISetting> s = Load(-1);
  // A first start lacks the settings file: information, not an error.
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Ifo, "not exist!"), 1);
  // The empty text stands for any message here: the first start may log nothing at all at error
  // level.
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, ""), 0);
  EXPECT_TRUE(s->GetGlbl()->GetShowTips());
  EXPECT_EQ(s->GetGlbl()->GetLrnMode(), 0);
  EXPECT_STREQ(s->GetGlbl()->GetLrnMtrl(), "");
  EXPECT_EQ(s->GetMtrlMake()->GetAudioQ(), kAudioQ_FM);
  ExpectPresets(s->GetPlayRuleMgr());
  // The id comes from the presets built in memory; the third preset has index 2. After the file is
  // read back below, the same rule has -1.
  EXPECT_EQ(s->GetPlayRuleMgr()->GetRule(2)->GetPresetId(), 2);

  EXPECT_EQ(s->UpdateToSettingFile(), 0);
  const std::string written = NmTest::ReadFileBytes(path);
  // Compares bytes, so a change in element order, indentation, pause padding or line ends shows up
  // here, and the golden file must then change along with the code.
  EXPECT_EQ(written, WithCrLf(Golden()));
  EXPECT_NE(written.find("<Pause>  1S</Pause>"), std::string::npos);
  EXPECT_NE(written.find("<Pause> 100D</Pause>"), std::string::npos);
  EXPECT_NE(written.find("\r\n  <ShowTips>true</ShowTips>"), std::string::npos) << "two spaces per level";

  // Read back: the same settings; the preset index is not stored.
  std::unique_ptr<ISetting> back = Load(0);
  ExpectPresets(back->GetPlayRuleMgr());
  EXPECT_EQ(back->GetPlayRuleMgr()->GetRule(2)->GetPresetId(), -1);
  // Saving what was just read must give the same bytes, or the file would drift with every run of
  // the program.
  EXPECT_EQ(back->UpdateToSettingFile(), 0);
  EXPECT_EQ(NmTest::ReadFileBytes(path), written);
}

TEST_F(SettingFile, ValuesRoundTrip) {
  std::unique_ptr<ISetting> s = Load(-1);
  s->GetGlbl()->SetShowTips(false);
  s->GetGlbl()->SetLrnMode(3);
  // The path holds characters that XML must escape and a letter of two UTF-8 bytes. The dot after
  // \xa9 also ends the hex escape; a hex digit in its place would be taken into it.
  s->GetGlbl()->SetLrnMtrl("/home/u/Courseware/film <1> & \xc3\xa9.mt1");
  s->GetMtrlMake()->SetAudioQ(kAudioQ_Phone);
  s->GetMtrlMake()->SetRawStffDir("/media/raw");
  // 99 is clamped to the count, 3, so the rule lands behind the presets and the list read back has
  // four.
  ISettingPlayRule* rule = s->GetPlayRuleMgr()->InsertRule(99);
  rule->SetName("Mine");
  ISettingPlayRuleRepeatItem* item = rule->InsertItem(0);
  item->SetRepeatTimes(4);
  // A negative value for this type is written with its sign, as "D-3A", and must come back as -3.
  item->SetPause(kPause_DilgPlus, -3);
  item->SetTempo(85);
  item->SetNoise(2);
  ASSERT_EQ(s->UpdateToSettingFile(), 0);

  std::unique_ptr<ISetting> back = Load(0);
  EXPECT_FALSE(back->GetGlbl()->GetShowTips());
  EXPECT_EQ(back->GetGlbl()->GetLrnMode(), 3);
  EXPECT_STREQ(back->GetGlbl()->GetLrnMtrl(), "/home/u/Courseware/film <1> & \xc3\xa9.mt1");
  EXPECT_EQ(back->GetMtrlMake()->GetAudioQ(), kAudioQ_Phone);
  EXPECT_STREQ(back->GetMtrlMake()->GetRawStffDir(), "/media/raw");
  ASSERT_EQ(back->GetPlayRuleMgr()->GetRuleCount(), 4);
  ISettingPlayRule* mine = back->GetPlayRuleMgr()->FindRule("Mine");
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(mine->GetItemCount(), 1);
  EXPECT_EQ(mine->GetItem(0)->GetRepeatTimes(), 4);
  EXPECT_EQ(mine->GetItem(0)->GetPause().type, kPause_DilgPlus);
  EXPECT_EQ(mine->GetItem(0)->GetPause().value, -3);
  EXPECT_EQ(mine->GetItem(0)->GetTempo(), 85);
  EXPECT_EQ(mine->GetItem(0)->GetNoise(), 2);
}

TEST_F(SettingFile, AudioQualityNames) {
  Write("<Ver>1</Ver>\n<Glbl>\n  <ShowTips>true</ShowTips>\n</Glbl>\n<MtrlMake>\n  <AudioQ>fm</AudioQ>\n"
        "  <RawStffDir>d</RawStffDir>\n</MtrlMake>\n");
  std::unique_ptr<ISetting> s = Load(0);
  EXPECT_EQ(s->GetMtrlMake()->GetAudioQ(), kAudioQ_FM);
  // The setter takes any number and the getter returns it; the range only matters when the name is
  // written. So 9 is saved as "Err!", a name outside the table, which the next load reads as FM:
  // the 9 does not outlive the save.
  s->GetMtrlMake()->SetAudioQ(9);
  EXPECT_EQ(s->GetMtrlMake()->GetAudioQ(), 9);
  ASSERT_EQ(s->UpdateToSettingFile(), 0);
  EXPECT_NE(NmTest::ReadFileBytes(path).find("<AudioQ>Err!</AudioQ>"), std::string::npos);
  EXPECT_EQ(Load(0)->GetMtrlMake()->GetAudioQ(), kAudioQ_FM);
  for (int q = 0; q < 6; ++q) EXPECT_EQ(AudioQualityFromName(AudioQualityName(q)), q);
}

TEST_F(SettingFile, NewerVersionIsKeptAsBadAndOverwritten) {
  // This file parses well and is refused for its version alone. ShowTips false and LrnMode 5 both
  // differ from the defaults, so the checks below show that nothing was taken from it.
  Write("<Ver>2</Ver>\n<Glbl>\n  <ShowTips>false</ShowTips>\n  <LrnMode>5</LrnMode>\n</Glbl>\n<MtrlMake>\n"
        "  <RawStffDir>d</RawStffDir>\n</MtrlMake>\n");
  const std::string original = NmTest::ReadFileBytes(path);
  std::unique_ptr<ISetting> s = Load(-1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Version error"), 1);
  EXPECT_TRUE(s->GetGlbl()->GetShowTips());
  EXPECT_EQ(s->GetGlbl()->GetLrnMode(), 0);
  EXPECT_EQ(NmTest::ReadFileBytes(path + ".bad"), original);
  s->GetGlbl()->SetLrnMode(1);
  ASSERT_EQ(s->UpdateToSettingFile(), 0);
  EXPECT_NE(NmTest::ReadFileBytes(path).find("<LrnMode>1</LrnMode>"), std::string::npos);
  // The save replaces the settings file but must leave the copy alone, as it is now the only place
  // that holds the newer version's settings.
  EXPECT_EQ(NmTest::ReadFileBytes(path + ".bad"), original);
}

TEST_F(SettingFile, UnparsableFileIsKeptAsBad) {
  // Written directly, not through Write: the text already has CRLF ends and must stop in the
  // middle of a value, without a closing tag.
  ASSERT_TRUE(NmTest::WriteFileBytes(path, "<Ver>1</Ver>\r\n<Glbl>\r\n  <ShowTips>tr"));
  std::unique_ptr<ISetting> s = Load(-1);
  EXPECT_EQ(NmTest::ReadFileBytes(path + ".bad"), "<Ver>1</Ver>\r\n<Glbl>\r\n  <ShowTips>tr");
  ExpectPresets(s->GetPlayRuleMgr());
  EXPECT_EQ(s->UpdateToSettingFile(), 0);
  EXPECT_EQ(NmTest::ReadFileBytes(path), WithCrLf(Golden()));
}

// A file that could not be read, also when read once more, or whose status could not be
// queried, is no damaged file: the run keeps to the defaults, nothing is set aside, and no save
// of the run writes over it. A fault that the second read does not meet loads the file as it is.
TEST_F(SettingFile, FileThatCannotBeReadIsLeftAsItIs) {
  // All of these values differ from the defaults (true, 0, FM), so each case can tell a file that
  // was read from one that was not.
  Write("<Ver>1</Ver>\n<Glbl>\n  <ShowTips>false</ShowTips>\n  <LrnMode>2</LrnMode>\n</Glbl>\n<MtrlMake>\n"
        "  <AudioQ>CD</AudioQ>\n  <RawStffDir>raw</RawStffDir>\n</MtrlMake>\n");
  const std::string original = NmTest::ReadFileBytes(path);
  // Each try reads the bytes, then once more to find the end. The load asks for the file's
  // status first, then for its mode.
  const struct {
    const char* what;
    // Each rule names a call, which occurrence of it is hit ("1+" means from the first on) and
    // what happens. For "both end reads fail", reads 1 and 2 belong to the first try and 3 and 4
    // to the second, so faults at 2 and 4 spoil both tries.
    std::vector<const char*> faults;
    // The expected GetReadError, which also picks the branch below: 0 means the load succeeded
    // after all. A short read has no error number of its own and is reported as EIO.
    int readError;
  } cases[] = {
      {"the first read fails", {"read:1:eio"}, 0},
      {"the first try's end read fails", {"read:2:eio"}, 0},
      {"the first read is short", {"read:1:short"}, 0},
      {"both tries fail", {"read:1:eio", "read:3:eio"}, EIO},
      {"both end reads fail", {"read:2:eio", "read:4:eio"}, EIO},
      {"every read fails", {"read:1+:eio"}, EIO},
      {"every read is short", {"read:1+:short"}, EIO},
      {"the first status query fails", {"stat:1:eio"}, EIO},
      {"the mode's status query fails", {"stat:2:eio"}, EIO},
      {"every status query fails", {"stat:1+:eio"}, EIO},
      {"every status query is refused", {"stat:1+:eacces"}, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string rules;
    // Joins the faults with ";" and adds the file name to each, giving for example
    // "read:2:eio:appSetting;read:4:eio:appSetting".
    for (const char* f : c.faults) rules += std::string(rules.empty() ? "" : ";") + f + ":appSetting";
    NmPlatform::SetFaultRules(rules);
    std::unique_ptr<ISetting> s(CreateSetting());
    const int loaded = s->LoadFromSettingFile(W(path).c_str());
    // Cleared before the save, so that the -1 expected from UpdateToSettingFile further down comes
    // from the error the load remembered and not from a fault still at work.
    NmPlatform::SetFaultRules("");
    EXPECT_EQ(s->GetReadError(), c.readError);
    s->GetGlbl()->SetLrnMtrl("changed in the run");
    if (c.readError == 0) {
      EXPECT_EQ(loaded, 0);
      EXPECT_EQ(s->GetGlbl()->GetLrnMode(), 2);
      EXPECT_EQ(s->GetMtrlMake()->GetAudioQ(), kAudioQ_CD);
      EXPECT_EQ(s->UpdateToSettingFile(), 0);
      EXPECT_NE(NmTest::ReadFileBytes(path).find("changed in the run"), std::string::npos);
      // The save has changed the file; the next case needs the first bytes again.
      ASSERT_TRUE(NmTest::WriteFileBytes(path, original));
    } else {
      EXPECT_EQ(loaded, -1);
      EXPECT_EQ(s->GetGlbl()->GetLrnMode(), 0);
      EXPECT_EQ(s->GetMtrlMake()->GetAudioQ(), kAudioQ_FM);
      ExpectPresets(s->GetPlayRuleMgr());
      EXPECT_EQ(s->UpdateToSettingFile(), -1);
      EXPECT_EQ(NmTest::ReadFileBytes(path), original);
      // The next load that reads it writes again.
      EXPECT_EQ(s->LoadFromSettingFile(W(path).c_str()), 0);
      EXPECT_EQ(s->GetReadError(), 0);
      EXPECT_EQ(s->GetGlbl()->GetLrnMode(), 2);
    }
    // Neither a ".bad" copy nor any other file may be left in the folder, whether the load
    // succeeded or failed.
    EXPECT_EQ(NmTest::EntriesOf(dir.Path()), std::vector<std::string>{"appSetting"});
  }
}

TEST_F(SettingFile, MissingParts) {
  // A missing Glbl or MtrlMake part makes the load return -1. A value missing inside a part, as in
  // the third file of this test, is only logged and the load still returns 0.
  Write("<Ver>1</Ver>\n<MtrlMake>\n  <RawStffDir>d</RawStffDir>\n</MtrlMake>\n");
  Load(-1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Cannot get the global element!"), 1);

  Write("<Ver>1</Ver>\n<Glbl>\n  <ShowTips>false</ShowTips>\n</Glbl>\n");
  std::unique_ptr<ISetting> s = Load(-1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Cannot get the mtrl make!"), 1);
  EXPECT_FALSE(s->GetGlbl()->GetShowTips()) << "the global part as read";

  Write("<Ver>1</Ver>\n<Glbl>\n  <LrnMode>4</LrnMode>\n</Glbl>\n<MtrlMake>\n  <AudioQ>AM</AudioQ>\n</MtrlMake>\n");
  s = Load(0);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Cannot get show tips xml elem!"), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Cannot get raw stff dir xml elem!"), 1);
  EXPECT_TRUE(s->GetGlbl()->GetShowTips());
  EXPECT_EQ(s->GetGlbl()->GetLrnMode(), 0) << "reading stops at the missing ShowTips";
  EXPECT_EQ(s->GetMtrlMake()->GetAudioQ(), kAudioQ_AM);
  EXPECT_STREQ(s->GetMtrlMake()->GetRawStffDir(), "");
  // The file has no PlayRule element, so the presets stay. An empty PlayRule element is different:
  // it gives an empty list, as RuleLists checks.
  ExpectPresets(s->GetPlayRuleMgr());
}

TEST_F(SettingFile, RuleLists) {
  Write("<Ver>1</Ver>\n<Glbl>\n  <ShowTips>true</ShowTips>\n</Glbl>\n<MtrlMake>\n  <RawStffDir />\n</MtrlMake>\n"
        "<PlayRule />\n");
  EXPECT_EQ(Load(0)->GetPlayRuleMgr()->GetRuleCount(), 0);

  // A rule without BuildIn is left out; the rules after it still load.
  Write("<Ver>1</Ver>\n<Glbl>\n  <ShowTips>true</ShowTips>\n</Glbl>\n<MtrlMake>\n  <RawStffDir />\n</MtrlMake>\n"
        "<PlayRule>\n"
        "  <Rule>\n    <BuildIn>false</BuildIn>\n    <Name>First</Name>\n"
        "    <Item>\n      <RptTms>2</RptTms>\n      <Pause>D+1A</Pause>\n    </Item>\n  </Rule>\n"
        "  <Rule>\n    <Name>Broken</Name>\n  </Rule>\n"
        "  <Rule>\n    <BuildIn>true</BuildIn>\n    <Name>Third</Name>\n"
        "    <Item>\n      <Pause></Pause>\n      <Tempo>50</Tempo>\n    </Item>\n    <Item />\n  </Rule>\n"
        "</PlayRule>\n");
  // Returns 0 although the middle rule is skipped: the rule list's own -1 does not become the
  // status of the load.
  std::unique_ptr<ISetting> s = Load(0);
  ISettingPlayRuleMgr* rules = s->GetPlayRuleMgr();
  ASSERT_EQ(rules->GetRuleCount(), 2);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Load rule from xml elem error!"), 1);
  EXPECT_STREQ(rules->GetRule(0)->GetName(), "First");
  EXPECT_FALSE(rules->GetRule(0)->IsBuildIn());
  EXPECT_EQ(rules->GetRule(0)->GetItem(0)->GetRepeatTimes(), 2);
  EXPECT_EQ(rules->GetRule(0)->GetItem(0)->GetPause().type, kPause_DilgPlus);
  // First's item has no Tempo and keeps the default of 100. In the same way the empty Item of
  // Third still counts as an item, with one repeat.
  EXPECT_EQ(rules->GetRule(0)->GetItem(0)->GetTempo(), 100);
  ISettingPlayRule* third = rules->GetRule(1);
  EXPECT_STREQ(third->GetName(), "Third");
  ASSERT_EQ(third->GetItemCount(), 2);
  EXPECT_EQ(third->GetItem(0)->GetPause().type, kPause_None);
  EXPECT_EQ(third->GetItem(0)->GetTempo(), 50);
  EXPECT_EQ(third->GetItem(1)->GetRepeatTimes(), 1);
}

TEST(PlayRules, IndexOperations) {
  CISettingPlayRepeatRuleMgr rules;
  rules.LoadDefaultRules();
  // -5 is clamped to 0 and moves the presets to 1, 2 and 3; 99 is then clamped to the count, 4.
  // The list is now the new rule, Simple, Listen, Speak and the second new rule. The returned
  // pointers outlast later inserts, because the list holds its rules through unique_ptr and a
  // growing vector moves only those.
  ISettingPlayRule* front = rules.InsertRule(-5);
  EXPECT_EQ(rules.GetRule(0), front);
  EXPECT_STREQ(front->GetName(), "Undefined");
  EXPECT_FALSE(front->IsBuildIn()) << "an inserted rule is the learner's own";
  EXPECT_EQ(front->GetPresetId(), -1);
  ISettingPlayRule* back = rules.InsertRule(99);
  EXPECT_EQ(rules.GetRule(4), back);
  EXPECT_EQ(rules.GetRule(5), nullptr);
  EXPECT_EQ(rules.GetRule(-1), nullptr);
  back->SetName("Preset Listen");
  EXPECT_EQ(rules.FindRule("Preset Listen"), rules.GetRule(2)) << "the earlier of two";
  EXPECT_EQ(rules.FindRule("preset listen"), nullptr);

  ISettingPlayRule* listen = rules.GetRule(2);
  // The count itself is one past the last item. Deleting there, or at -1, changes nothing and
  // still returns 0, so the status cannot tell whether an item was removed.
  EXPECT_EQ(listen->DeleteItem(listen->GetItemCount()), 0);
  EXPECT_EQ(listen->GetItemCount(), 2);
  EXPECT_EQ(listen->DeleteItem(-1), 0);
  ISettingPlayRuleRepeatItem* first = listen->InsertItem(-3);
  EXPECT_EQ(listen->GetItem(0), first);
  EXPECT_EQ(first->GetRepeatTimes(), 1);
  EXPECT_EQ(first->GetTempo(), 100);
  // With the inserted item the tempos are 100, 100, 70. Removing the front one leaves 100, 70, the
  // preset's own two items in their order.
  EXPECT_EQ(listen->DeleteItem(0), 0);
  EXPECT_EQ(listen->GetItem(0)->GetTempo(), 100);
  EXPECT_EQ(listen->GetItem(1)->GetTempo(), 70);
  EXPECT_EQ(listen->GetItem(2), nullptr);

  EXPECT_EQ(rules.DeleteRule(7), 0);
  EXPECT_EQ(rules.GetRuleCount(), 5);
  // Destroys the rule that front points to, so front must not be used from here on.
  // LoadDefaultRules below does the same to back and listen.
  EXPECT_EQ(rules.DeleteRule(0), 0);
  EXPECT_STREQ(rules.GetRule(0)->GetName(), "Preset Simple");
  EXPECT_EQ(rules.LoadDefaultRules(), 0);
  EXPECT_EQ(rules.GetRuleCount(), 3);
}

TEST(PlayRules, PauseTexts) {
  const struct {
    const char* text;
    // Plain numbers, so that types outside the enum can be tested too: 0 is no pause, 1 seconds
    // (S), 2 percent (D), 3 plus (D..A). A text that fits no form reads as type 0 with value 0; a
    // lone "S" is still seconds, with value 0.
    int type;
    int value;
  } reads[] = {
      {"  1S", 1, 1},  {" 100D", 2, 100}, {"D-3A", 3, -3}, {"D+1A", 3, 1},   {"N", 0, 0},
      {"X", 0, 0},     {"S", 1, 0},       {"", 0, 0},      {"Nonsense S", 0, 0},
      {"123456789012345", 0, 0}, {"12345678901234", 0, 0}, {"          -12S", 1, -12},
  };
  for (const auto& r : reads) {
    const SPlayPause p = TextToPause(r.text);
    EXPECT_EQ(p.type, r.type) << r.text;
    EXPECT_EQ(p.value, r.value) << r.text;
  }
  EXPECT_EQ(TextToPause(nullptr).type, 0);

  const struct {
    int type;
    // The field widths are minimums: 1 becomes "  1S", while -12345 takes the room it needs. The
    // plus form always has a sign, so 0 gives "D+0A". The smallest int is spelled -2147483647 - 1
    // because 2147483648 does not fit an int.
    int value;
    const char* text;
  } writes[] = {{0, 5, "N"},        {1, 1, "  1S"},         {2, 100, " 100D"}, {3, 1, "D+1A"},
                {3, -3, "D-3A"},    {3, 0, "D+0A"},         {7, 1, "N"},       {1, -12345, "-12345S"},
                {2, 2147483647, "2147483647D"}, {3, -2147483647 - 1, "D-2147483648A"}};
  for (const auto& w : writes) {
    EXPECT_EQ(PauseToText(SPlayPause{w.type, w.value}), w.text) << w.type << " " << w.value;
    const SPlayPause back = TextToPause(PauseToText(SPlayPause{w.type, w.value}).c_str());
    // Only types 1 to 3 keep their value through the text. The others are written as "N", so {0,
    // 5} and {7, 1} both come back as type 0 and lose their number.
    if (w.type >= 1 && w.type <= 3) {
      EXPECT_EQ(back.type, w.type);
      EXPECT_EQ(back.value, w.value);
    } else {
      EXPECT_EQ(back.type, 0);
    }
  }
}

TEST_F(SettingFile, LoadingTwiceSavesToTheSecondPath) {
  const std::string other = dir / "second";
  std::unique_ptr<ISetting> s(CreateSetting());
  // Neither file exists, so both loads leave the defaults, and their status is of no interest
  // here. Even a load that finds no file sets the path for the next save.
  s->LoadFromSettingFile(W(path).c_str());
  s->LoadFromSettingFile(W(other).c_str());
  ASSERT_EQ(s->UpdateToSettingFile(), 0);
  EXPECT_TRUE(NmTest::PathExists(other));
  EXPECT_FALSE(NmTest::PathExists(path));

  // Without any load nothing is written.
  std::unique_ptr<ISetting> fresh(CreateSetting());
  // Without a load there is no path to write to; that counts as success, not as a failed save.
  EXPECT_EQ(fresh->UpdateToSettingFile(), 0);
}

TEST_F(SettingFile, FailedSaveKeepsState) {
  std::unique_ptr<ISetting> s = Load(-1);
  // Made only after the load, which therefore still met a missing file. The rmdir below works on
  // an empty folder only, so it also shows that the failed save left nothing inside.
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);  // a folder where the file should go
  s->GetGlbl()->SetLrnMode(7);
  EXPECT_EQ(s->UpdateToSettingFile(), -1);
  EXPECT_EQ(s->GetGlbl()->GetLrnMode(), 7);
  ASSERT_EQ(::rmdir(path.c_str()), 0);
  EXPECT_EQ(s->UpdateToSettingFile(), 0);
  EXPECT_NE(NmTest::ReadFileBytes(path).find("<LrnMode>7</LrnMode>"), std::string::npos);
}

TEST_F(SettingFile, ReadOnlyFileIsMadeWritableWithoutRoot) {
  NmTest::GiveToNobody(dir.Path());
  const std::string golden = WithCrLf(Golden());
  // Root passes permission checks, so the modes would mean nothing to it. The steps report by
  // number, and the number that arrives in r names the step that went wrong.
  const int r = NmTest::RunUnprivileged([&] {
    if (!NmTest::WriteFileBytes(path, golden)) return 1;
    ::chmod(path.c_str(), 0444);
    if (NmUtils::NmFile::CFileMode::GetFileMode(W(path).c_str()) != NmUtils::NmFile::kFileMode_ReadOnly) return 2;
    std::unique_ptr<ISetting> s(CreateSetting());
    if (s->LoadFromSettingFile(W(path).c_str()) != 0) return 3;
    struct stat st;
    // The load itself must have added the owner's write bit to the 0444 file, so that the later
    // save can write.
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 0200) == 0) return 4;
    ::chmod(path.c_str(), 0000);
    if (NmUtils::NmFile::CFileMode::GetFileMode(W(path).c_str()) != NmUtils::NmFile::kFileMode_None) return 5;
    // An owner may change the mode of a file that he can neither read nor write, so even 0000 can
    // be turned into read and write.
    if (NmUtils::NmFile::CFileMode::CheckChangeToRW(W(path).c_str()) != NmUtils::NmFile::kFileMode_ReadWrite) return 6;
    return 0;
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(NmUtils::NmFile::CFileMode::GetFileMode(W(dir / "missing").c_str()), NmUtils::NmFile::kFileMode_NotExist);
}

// A readable settings file whose mode cannot be changed is read whatever its mode; its save then
// fails or succeeds on its own: through a folder that takes a new file it writes, in one that
// takes none the file stays as it was. Run as nobody when the tests run as root.
void ExpectReadWhateverItsMode(const std::string& folder, const std::string& path, bool otherOwner,
                               const char* faults) {
  const std::string original = WithCrLf(std::string(kHeader) +
                                        "<Ver>1</Ver>\n<Glbl>\n  <ShowTips>false</ShowTips>\n  <LrnMode>2</LrnMode>\n"
                                        "</Glbl>\n<MtrlMake>\n  <AudioQ>CD</AudioQ>\n  <RawStffDir>raw</RawStffDir>\n"
                                        "</MtrlMake>\n");
  NmTest::GiveToNobody(folder);
  // Both rounds start from a new file with the same bytes. The old one is unlinked first, because
  // its owner and mode would otherwise carry over from the round before.
  for (const bool folderTakesFiles : {true, false}) {
    SCOPED_TRACE(folderTakesFiles ? "a folder that takes a new file" : "a folder that takes none");
    ::unlink(path.c_str());
    ASSERT_TRUE(NmTest::WriteFileBytes(path, original));
    if (otherOwner) {
      // A file of root's with mode 0644 can be read by nobody, but neither written nor given
      // another mode. Only root can hand a file to root, so the caller has to check for that right
      // first.
      ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    } else {
      NmTest::GiveToNobody(path);
      ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }
    const int r = NmTest::RunUnprivileged([&] {
      // Without its write bit the folder takes no new entries even from its owner, while the file
      // inside can still be read.
      if (!folderTakesFiles && ::chmod(folder.c_str(), 0555) != 0) return 1;
      NmPlatform::SetFaultRules(faults);
      std::unique_ptr<ISetting> s(CreateSetting());
      const int loaded = s->LoadFromSettingFile(W(path).c_str());
      const int readError = s->GetReadError();
      s->GetGlbl()->SetLrnMtrl("changed in the run");
      const int saved = s->UpdateToSettingFile();
      // Faults and folder mode are put back before the first return that follows, so a failing
      // check does not leave a locked folder to the next round. That is why the results are kept
      // in variables and judged afterwards.
      NmPlatform::SetFaultRules("");
      ::chmod(folder.c_str(), 0755);
      if (loaded != 0 || readError != 0) return 2;
      if (s->GetGlbl()->GetLrnMode() != 2 || s->GetMtrlMake()->GetAudioQ() != kAudioQ_CD) return 3;
      const std::string text = NmTest::ReadFileBytes(path);
      if (folderTakesFiles) {
        if (saved != 0) return 4;
        // CD was only in the file, not among the defaults. Finding it next to the changed text
        // proves that the save carried over what had been read.
        if (text.find("changed in the run") == std::string::npos || text.find("<AudioQ>CD</AudioQ>") == std::string::npos)
          return 5;
      } else {
        if (saved != -1) return 6;
        if (text != original) return 7;
      }
      return 0;
    });
    // 2, 3: not read; 4, 5: the save through the folder failed or lost what was read; 6, 7: the
    // save that could not be made wrote over the file.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(NmTest::EntriesOf(folder), std::vector<std::string>{"appSetting"});
  }
}

TEST_F(SettingFile, ReadableFileOnAMountThatRefusesModesIsRead) {
  // Refuses each mode change on the settings file with EPERM, from the first on, as a mount
  // without Unix modes may do. The file belongs to the user here, so only the fault stands in the
  // way.
  ExpectReadWhateverItsMode(dir.Path(), path, false, "mode:1+:eperm:appSetting");
}

TEST_F(SettingFile, ReadableFileOfAnotherUserIsRead) {
  // Skipped where the tests cannot act as a second user, since the helper must give the file to
  // root and then load it as someone else.
  if (!NmTestPriv::CanActAsAnotherUser()) GTEST_SKIP() << NmTestPriv::kNoOtherUser;
  ExpectReadWhateverItsMode(dir.Path(), path, true, "");
}

}  // namespace
