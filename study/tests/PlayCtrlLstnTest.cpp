// The listen controller over the in-memory courseware: the scope test and the repeat blocks of
// each rule kind, the pause arithmetic, the dialogue and paragraph moves.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/tests/RecordingLog.h"
#include "platform/PlatformText.h"
#include "settings/ISetting.h"
#include "study/CPlayCtrlLstn.h"
#include "playback/tests/support/FakeCw.h"

using namespace NmPlayCtrlV2;
using NmStudyTest::FakeCw;
using NmStudyTest::FakePlayDilgRuleRepeat;
using NmStudyTest::FakeRuleMedium;

namespace {

struct SStep {
  int type, dilg, begin, end;
  bool operator==(const SStep& o) const {
    return type == o.type && dilg == o.dilg && begin == o.begin && end == o.end;
  }
};
std::ostream& operator<<(std::ostream& os, const SStep& s) {
  return os << "{" << s.type << "," << s.dilg << "," << s.begin << "," << s.end << "}";
}
SStep S(const SPlayOper& o) { return SStep{o.type, o.dilgIndx, o.beginMs, o.endMs}; }

// Writes into the repeat block in place, so it changes the rule inside the courseware. The pause
// value is in the unit of its type, for instance whole seconds for kPause_Seconds.
void SetRepeat(FakePlayDilgRuleRepeat& r, int times, int pauseType, int pauseValue, int tempo, int noise = 0) {
  r.iSetRptTms(times);
  r.iSetPause(pauseType, pauseValue);
  r.iSetTempo(tempo);
  r.iSetNoise(noise);
}

class ListenCtrl : public ::testing::Test {
 protected:
  // The default rules are loaded before Start, since the complex rule looks its schemes up by name
  // in these settings.
  void SetUp() override {
    m_pSetting.reset(NmSetting::CreateSetting());
    m_pSetting->GetPlayRuleMgr()->LoadDefaultRules();
    Start();
  }
  // Binds the controller to the courseware as the listen player does.
  void Start() {
    // The settings and the courseware are given first, then iPrepare, and uLoadRule last. Each raw
    // pointer handed over here stays owned by the fixture.
    m_Ctrl.reset(new CPlayCtrlLstn(1));
    m_Ctrl->uSetSetting(m_pSetting.get());
    m_Ctrl->iSetCw(&m_Cw);
    m_Ctrl->iPrepare();
    m_Ctrl->uLoadRule();
  }
  // A new rule type is followed by uLoadRule to make the controller take up that rule. Later edits
  // inside the rule need no reload, as RelationsOfTheLevelTest shows.
  void UseRule(int type) {
    m_Cw.Rules().iSetRuleType(type);
    m_Ctrl->uLoadRule();
  }
  SPlayOper Fwd() {
    SPlayOper o;
    m_Ctrl->iFwdDilg(&o);
    return o;
  }
  SStep Dilg(int i, int type = kNxtOper_Seek) {
    auto* d = m_Cw.getIntfDilg();
    return SStep{type, i, d->iGetDilgBeginMs(i), d->iGetDilgEndMs(i)};
  }

  // The controller is declared last and so destroyed first, before the courseware and the settings
  // it was given.
  FakeCw m_Cw;
  std::unique_ptr<NmSetting::ISetting> m_pSetting;
  std::unique_ptr<CPlayCtrlLstn> m_Ctrl;
};

TEST_F(ListenCtrl, SimpleRuleWalksEveryDialogueWithOneBlock) {
  SetRepeat(m_Cw.Rules().Smpl().Repeat(), 2, kPause_Seconds, 3, 80, 5);
  EXPECT_TRUE(m_Ctrl->jHasDilgInScope());
  SPlayOper o;
  m_Ctrl->iSeekToBegin(&o);
  EXPECT_EQ(S(o), Dilg(0));
  ASSERT_EQ(o.items.size(), 1u);
  // The pause of 3 seconds arrives as 3000 ms; repeat count, tempo and noise pass through
  // unchanged.
  EXPECT_EQ(o.items[0], (SPlayItem{2, 3000, 80, 5}));
  for (int i = 1; i < 6; ++i) {
    o = Fwd();
    EXPECT_EQ(S(o), Dilg(i));
    EXPECT_EQ(o.items.size(), 1u);
  }
  o = Fwd();
  EXPECT_EQ(o.type, kNxtOper_MtrlEnded);
  EXPECT_EQ(o.dilgIndx, 5) << "only the type changes at the end";
}

TEST_F(ListenCtrl, ImportantOnlySkipsLowerDialogueButPlaysItOnceWhenClicked) {
  FakeRuleMedium& rule = m_Cw.Rules().Medium(kPlayRule_MImptOnly);
  // The items that come with the rule are removed first, so that only the ones added below decide.
  rule.ClearItems();
  auto* impt = rule.AddItem(kDilgClass_Impt, true, kCmpRltn_GE, 3);
  SetRepeat(impt->Repeat(), 2, kPause_Seconds, 1, 90);
  rule.AddItem(kDilgClass_Other, false);
  // Against the test >= 3, dialogue 1 with importance 2 is the only one that fails.
  const int importance[6] = {3, 2, 3, 4, 3, 5};
  for (int i = 0; i < 6; ++i) m_Cw.SetLevel(1, i, importance[i]);
  UseRule(kPlayRule_MImptOnly);

  SPlayOper o;
  m_Ctrl->iSeekToBegin(&o);
  EXPECT_EQ(S(o), Dilg(0));
  o = Fwd();
  EXPECT_EQ(S(o), Dilg(2)) << "dialogue 1 has importance 2";
  EXPECT_EQ(o.items, (std::vector<SPlayItem>{{2, 1000, 90, 0}}));

  // The false stands for a click on the dialogue: the position goes there although the rule leaves
  // it out. No item matches, so it gets a plain block of one play, no pause and tempo 100.
  m_Ctrl->iSeekToDilgIndx(1, false, &o);
  EXPECT_EQ(S(o), Dilg(1));
  EXPECT_EQ(o.items, (std::vector<SPlayItem>{{1, 0, 100, 0}}));

  m_Ctrl->iSeekToDilgIndx(1, true, &o);
  EXPECT_EQ(S(o), Dilg(2)) << "in scope: the next dialogue that passes";
}

// The Other item comes first in the list, yet dialogues of importance 3 or more must get the block
// of the Impt item. Other applies to what the enabled level items leave over.
TEST_F(ListenCtrl, OtherItemBeforeImportantItem) {
  FakeRuleMedium& rule = m_Cw.Rules().Medium(kPlayRule_MImpt);
  rule.ClearItems();
  SetRepeat(rule.AddItem(kDilgClass_Other, true)->Repeat(), 1, kPause_None, 0, 100);
  SetRepeat(rule.AddItem(kDilgClass_Impt, true, kCmpRltn_GE, 3)->Repeat(), 3, kPause_Seconds, 2, 70);
  // Disabled, but its test >= 0 would match every dialogue. If the flag were ignored, its block of
  // 9 plays at tempo 50 would show up.
  SetRepeat(rule.AddItem(kDilgClass_Diff, false, kCmpRltn_GE, 0)->Repeat(), 9, kPause_Seconds, 9, 50);
  const int importance[6] = {0, 3, 1, 5, 2, 3};
  for (int i = 0; i < 6; ++i) m_Cw.SetLevel(1, i, importance[i]);
  UseRule(kPlayRule_MImpt);

  const SPlayItem other{1, 0, 100, 0};
  const SPlayItem important{3, 2000, 70, 0};
  for (int i = 0; i < 6; ++i) {
    SPlayOper o;
    m_Ctrl->iSeekToDilgIndx(i, false, &o);
    EXPECT_EQ(S(o), Dilg(i));
    ASSERT_EQ(o.items.size(), 1u) << i;
    // Exactly one block is expected. Importance 0, 3, 1, 5, 2, 3 makes dialogues 1, 3 and 5
    // important and gives the others the plain block.
    EXPECT_EQ(o.items[0], importance[i] >= 3 ? important : other) << "dialogue " << i;
  }
}

TEST_F(ListenCtrl, FirstMatchingImportantItemEndsTheVisit) {
  FakeRuleMedium& rule = m_Cw.Rules().Medium(kPlayRule_MDiffImpt);
  rule.ClearItems();
  // The test >= 0 matches dialogue 3 at its standard level, so this block is the whole result and
  // the one of the Other item must not be added to it.
  SetRepeat(rule.AddItem(kDilgClass_Impt, true, kCmpRltn_GE, 0)->Repeat(), 2, kPause_None, 0, 100);
  SetRepeat(rule.AddItem(kDilgClass_Other, true)->Repeat(), 4, kPause_None, 0, 60);
  UseRule(kPlayRule_MDiffImpt);
  SPlayOper o;
  m_Ctrl->iSeekToDilgIndx(3, false, &o);
  EXPECT_EQ(o.items, (std::vector<SPlayItem>{{2, 0, 100, 0}}));
}

// Level 2 against number 2 under each relation.
TEST_F(ListenCtrl, RelationsOfTheLevelTest) {
  // Relation 7 does not exist and must match nothing, not fall back to one of the others.
  const struct {
    int relation;
    int number;
    bool inScope;
  } cases[] = {
      {kCmpRltn_GE, 2, true}, {kCmpRltn_GE, 3, false}, {kCmpRltn_GT, 2, false}, {kCmpRltn_GT, 1, true},
      {kCmpRltn_EQ, 2, true}, {kCmpRltn_EQ, 1, false}, {kCmpRltn_LE, 2, true},  {kCmpRltn_LE, 1, false},
      {kCmpRltn_LT, 2, false}, {kCmpRltn_LT, 3, true}, {7, 2, false},
  };
  // All dialogues get the same level, so one in scope means all are, and jHasDilgInScope gives the
  // result of the single comparison.
  for (int i = 0; i < 6; ++i) m_Cw.SetLevel(2, i, 2);
  FakeRuleMedium& rule = m_Cw.Rules().Medium(kPlayRule_MDiff);
  rule.ClearItems();
  auto* diff = rule.AddItem(kDilgClass_Diff, true);
  UseRule(kPlayRule_MDiff);
  for (const auto& c : cases) {
    // The item is edited after UseRule and not reloaded; the controller reads relation and number
    // at each call.
    diff->iSetCmpNt(c.relation);
    diff->iSetCmpNum(c.number);
    EXPECT_EQ(m_Ctrl->jHasDilgInScope(), c.inScope) << "relation " << c.relation << " number " << c.number;
  }
}

TEST_F(ListenCtrl, LevelKindNotKeptMatchesNothing) {
  FakeRuleMedium& rule = m_Cw.Rules().Medium(kPlayRule_MDiffOthr);
  rule.ClearItems();
  auto* diff = rule.AddItem(kDilgClass_Diff, true, kCmpRltn_GE, 4);
  // Picks the level kind the item compares, here kind 3, the one switched off further down.
  diff->iSetItemParam(3);
  UseRule(kPlayRule_MDiffOthr);
  // Kept, the speaking levels 5 - i: dialogues 0 and 1 pass.
  EXPECT_EQ(m_Ctrl->jGetPrgpScopeDilgCount(), 2);
  // With the kind gone no level can be read. The value -1 cut to an unsigned byte would be 255 and
  // pass >= 4, so all dialogues would wrongly be in scope.
  m_Cw.SetKindKept(3, false);
  EXPECT_FALSE(m_Ctrl->jHasDilgInScope()) << "-1 must not read as level 255";

  SPlayOper o;
  m_Ctrl->iSeekToBegin(&o);
  EXPECT_EQ(S(o), Dilg(0, kNxtOper_NoExist));
  // The search starts at dialogue 2 and finds nothing; the step then names dialogue 0, not the
  // index asked for.
  m_Ctrl->iSeekToDilgIndx(2, true, &o);
  EXPECT_EQ(o.type, kNxtOper_MtrlEnded);
  EXPECT_EQ(o.dilgIndx, 0);
}

// Seconds are multiplied by 1000, percent is length * value / 100 rounded down, and plus adds
// seconds to the length. So 50 % of 3001 ms is 1500, and 1 s plus 3000 ms is 4000. Negative
// results become 0, as with 3000 - 5000, and an unknown type gives no pause.
TEST_F(ListenCtrl, PauseToMilliseconds) {
  const struct {
    // Two rows guard the range. 7200000 * 300 is above the largest 32-bit int, so the product
    // needs a wider type although the result fits. With INT_MAX twice even the result is too large
    // and is capped at INT_MAX.
    int type, value, lengthMs, expected;
  } cases[] = {
      {kPause_None, 5, 3000, 0},
      {kPause_Seconds, 2, 3000, 2000},
      {kPause_DilgPercent, 50, 3001, 1500},
      {kPause_DilgPercent, 300, 7200000, 21600000},  // 2 160 000 000 before the division
      {kPause_DilgPercent, INT_MAX, INT_MAX, INT_MAX},
      {kPause_DilgPercent, -10, 1000, 0},
      {kPause_DilgPlus, 1, 3000, 4000},
      {kPause_DilgPlus, -5, 3000, 0},
      {9, 5, 3000, 0},
  };
  for (const auto& c : cases) {
    FakePlayDilgRuleRepeat repeat(3, c.type, c.value, 75, 4);
    SPlayItem item;
    // A static function that needs neither rule nor courseware, so the length is passed in
    // directly.
    CPlayCtrlLstn::uMakeRuleItem(&repeat, c.lengthMs, &item);
    EXPECT_EQ(item, (SPlayItem{3, c.expected, 75, 4})) << "type " << c.type << " value " << c.value;
  }
}

class ComplexRule : public ListenCtrl {
 protected:
  void SetUp() override {
    ListenCtrl::SetUp();
    // Item 0 is enabled with the test >= 0, so every dialogue that has a level matches and the
    // scheme name alone decides the blocks.
    auto* item = m_Cw.Rules().Cmplx().getIntfItem(0);
    item->iSetEn(true);
    item->iSetCmpNt(kCmpRltn_GE);
    item->iSetCmpNum(0);
    UseRule(kPlayRule_Cmplx);
  }
  // Renames the scheme of item 0 and seeks to dialogue 2. The name is looked up during the seek,
  // so the rule needs no reload between calls.
  std::vector<SPlayItem> ItemsFor(const char* scheme) {
    m_Cw.Rules().Cmplx().getIntfItem(0)->iSetItemName(scheme);
    SPlayOper o;
    m_Ctrl->iSeekToDilgIndx(2, false, &o);
    EXPECT_EQ(S(o), Dilg(2));
    return o.items;
  }
  // What the listening preset gives. It differs from "Preset Speak" in the second pause, 1000 ms
  // against 3000, so the tests can tell which scheme was used.
  const std::vector<SPlayItem> kListen{{1, 1000, 100, 0}, {3, 1000, 70, 0}};
};

TEST_F(ComplexRule, NamedSchemeGivesItsItems) {
  // "Preset Speak": {1, 1 s, 100}, {3, 100 % of the 3000 ms dialogue, 70}.
  EXPECT_EQ(ItemsFor("Preset Speak"), (std::vector<SPlayItem>{{1, 1000, 100, 0}, {3, 3000, 70, 0}}));
}

TEST_F(ComplexRule, MissingSchemeFallsBackToTheListeningPreset) {
  EXPECT_EQ(ItemsFor("No such scheme"), kListen);
}

TEST_F(ComplexRule, FallbackAlsoOverSettingsReadBackFromTheFile) {
  // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/study_setting_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/appSetting";
  {
    std::unique_ptr<NmSetting::ISetting> first(NmSetting::CreateSetting());
    // No file exists there yet, so the result is not checked. The call is still needed:
    // UpdateToSettingFile takes no path and writes to the one named here.
    first->LoadFromSettingFile(NmPlatform::Utf8ToWide(path).c_str());
    ASSERT_EQ(first->UpdateToSettingFile(), 0);
  }
  // This destroys the settings the controller was given, so uSetSetting has to follow before the
  // controller takes another step.
  m_pSetting.reset(NmSetting::CreateSetting());
  ASSERT_EQ(m_pSetting->LoadFromSettingFile(NmPlatform::Utf8ToWide(path).c_str()), 0);
  std::filesystem::remove_all(dir);
  NmSetting::ISettingPlayRuleMgr* mgr = m_pSetting->GetPlayRuleMgr();
  ASSERT_EQ(mgr->GetRuleCount(), 3);
  // With no preset ids after reading back, the fallback cannot find the listening preset by id and
  // needs another way to recognise it.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(mgr->GetRule(i)->GetPresetId(), -1) << "preset ids are not stored";
  m_Ctrl->uSetSetting(m_pSetting.get());
  EXPECT_EQ(ItemsFor("No such scheme"), kListen) << "not rule 0, \"Preset Simple\"";
}

TEST_F(ComplexRule, WithoutListeningPresetRuleZeroThenNothing) {
  NmSetting::ISettingPlayRuleMgr* mgr = m_pSetting->GetPlayRuleMgr();
  // Rule 1 is the listening preset. Without it the fallback takes rule 0, whose single block is
  // one play without a pause.
  mgr->DeleteRule(1);
  EXPECT_EQ(ItemsFor("No such scheme"), (std::vector<SPlayItem>{{1, 0, 100, 0}}));
  while (mgr->GetRuleCount() > 0) mgr->DeleteRule(0);
  // With no rules left the seek still reaches dialogue 2, as ItemsFor checks, but it carries no
  // blocks.
  EXPECT_TRUE(ItemsFor("No such scheme").empty());
}

// Sets paragraph mode with two plays on the simple rule, the one in use unless UseRule is called.
class ParagraphMode : public ListenCtrl {
 protected:
  void SetUp() override {
    ListenCtrl::SetUp();
    m_Cw.Rules().Smpl().iSetPrgpMode(true);
    m_Cw.Rules().Smpl().iSetPrgpRepeatTimes(2);
  }
};

TEST_F(ParagraphMode, RepeatTwiceThenParagraphOrCoursewareEnds) {
  const struct {
    int start;
    std::vector<int> dilgs;
    int endType;
  } cases[] = {
      {0, {1, 2, 0, 1, 2}, kNxtOper_PrgpEnded},
      {3, {4, 5, 3, 4, 5}, kNxtOper_MtrlEnded},
  };
  // Both rows use the same controller. Dialogues 0 to 2 end with PrgpEnded; 3 to 5 form the last
  // paragraph and so end the courseware.
  for (const auto& c : cases) {
    SPlayOper o;
    m_Ctrl->iSeekToDilgIndx(c.start, false, &o);
    m_Ctrl->iSeekToPrgpBeginDilgIndx(&o);  // a fresh counter on this paragraph
    for (int d : c.dilgs) {
      // Despite its name this moves the position, just as iFwdDilg does; each call continues from
      // the one before.
      m_Ctrl->iGetNxtOper(&o);
      EXPECT_EQ(S(o), Dilg(d)) << "from " << c.start;
    }
    m_Ctrl->iGetNxtOper(&o);
    EXPECT_EQ(o.type, c.endType) << "from " << c.start;
    EXPECT_EQ(o.dilgIndx, c.dilgs.back());
  }
}

TEST_F(ParagraphMode, RepeatCountOneEndsAfterOnePlay) {
  // The count includes the first play, so 1 means no repeat: dialogues 0, 1, 2 and then the end.
  m_Cw.Rules().Smpl().iSetPrgpRepeatTimes(1);
  SPlayOper o;
  m_Ctrl->iSeekToBegin(&o);
  EXPECT_EQ(S(Fwd()), Dilg(1));
  EXPECT_EQ(S(Fwd()), Dilg(2));
  EXPECT_EQ(Fwd().type, kNxtOper_PrgpEnded);
}

TEST_F(ParagraphMode, ForwardParagraphOnTheLastIsRefused) {
  NmTest::CScopedRecordingLog log;
  SPlayOper o;
  m_Ctrl->iSeekToDilgIndx(4, false, &o);
  SPlayOper before;
  m_Ctrl->jGetCurOper(&before);
  ASSERT_EQ(m_Ctrl->jGetCurPrgpIndx(), 1);
  EXPECT_FALSE(m_Ctrl->jCanFwdPrgp());
  EXPECT_EQ(m_Ctrl->iFwdPrgp(&o), -1);
  // A refused forward step is typed Continue here, while the first-generation controller answers
  // Stop. The return value of -1 marks the refusal in both.
  EXPECT_EQ(o.type, kNxtOper_Continue);
  EXPECT_EQ(o.dilgIndx, 4);
  SPlayOper after;
  m_Ctrl->jGetCurOper(&after);
  // The caller's operation was changed, but the controller's own record must be as it was before
  // the call.
  EXPECT_EQ(S(after), S(before));
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "should not be called, prgpMode: 1; curPrgpIndx:1, prgpCount:2\n"), 1);
  EXPECT_TRUE(log->Has("NmPlayCtrlV2::CPlayCtrlLstn::iFwdPrgp", "should not be called"));
}

TEST_F(ParagraphMode, ParagraphJumps) {
  SPlayOper o;
  m_Ctrl->iSeekToDilgIndx(1, false, &o);
  EXPECT_FALSE(m_Ctrl->jCanBwdPrgp());
  m_Ctrl->iBwdPrgp(&o);
  EXPECT_EQ(S(o), Dilg(1, kNxtOper_None)) << "refused: a copy typed none";
  EXPECT_EQ(m_Ctrl->iFwdPrgp(&o), 0);
  // The jump starts in the middle of the first paragraph and lands on the first dialogue of the
  // second, without playing dialogue 2.
  EXPECT_EQ(S(o), Dilg(3));
  EXPECT_EQ(m_Ctrl->jGetCurPrgpIndx(), 1);
  m_Ctrl->iBwdPrgp(&o);
  EXPECT_EQ(S(o), Dilg(0));
  EXPECT_EQ(m_Ctrl->jGetCurPrgpIndx(), 0);
}

TEST_F(ParagraphMode, BackwardStaysInTheParagraph) {
  SPlayOper o;
  m_Ctrl->iSeekToDilgIndx(4, false, &o);
  m_Ctrl->iBwdDilg(&o);
  EXPECT_EQ(S(o), Dilg(3));
  m_Ctrl->iBwdDilg(&o);
  EXPECT_EQ(S(o), Dilg(3)) << "the paragraph's first dialogue again, not 2";
}

TEST_F(ListenCtrl, BackwardOutsideParagraphMode) {
  SPlayOper o;
  m_Ctrl->iSeekToDilgIndx(4, false, &o);
  m_Ctrl->iBwdDilg(&o);
  EXPECT_EQ(S(o), Dilg(3));
  m_Ctrl->iBwdDilg(&o);
  EXPECT_EQ(S(o), Dilg(2)) << "crosses the paragraph";
  m_Ctrl->iSeekToDilgIndx(0, false, &o);
  m_Ctrl->iBwdDilg(&o);
  // At the first dialogue a step back gives that dialogue again as a seek, not an error type.
  EXPECT_EQ(S(o), Dilg(0));
}

TEST_F(ListenCtrl, ParagraphBeginOutsideParagraphModeIsACopyTypedNone) {
  SPlayOper o;
  m_Ctrl->iSeekToDilgIndx(2, false, &o);
  m_Ctrl->iSeekToPrgpBeginDilgIndx(&o);
  EXPECT_EQ(S(o), Dilg(2, kNxtOper_None));
  // The copy keeps the repeat blocks too; nothing but the type differs from the current operation.
  EXPECT_EQ(o.items.size(), 1u);
  EXPECT_EQ(m_Ctrl->jGetCurDilgIndx(), 2);
  SPlayOper cur;
  m_Ctrl->jGetCurOper(&cur);
  // None was written to the caller's copy alone; the stored operation is still the seek to
  // dialogue 2.
  EXPECT_EQ(cur.type, kNxtOper_Seek);
  EXPECT_EQ(m_Ctrl->jGetCurOper(nullptr), -1);
}

TEST_F(ListenCtrl, CoursewareWithoutDialoguesOrIndicesOutside) {
  SPlayOper o;
  for (bool inScope : {true, false}) {
    // The courseware has dialogues 0 to 5, so 6 is the first index past the end. The outcome must
    // be the same with and without the scope search.
    for (int bad : {-1, 6, 99}) {
      m_Ctrl->iSeekToDilgIndx(bad, inScope, &o);
      EXPECT_EQ(o.type, kNxtOper_MtrlEnded) << bad;
      EXPECT_EQ(o.dilgIndx, 0) << "no step names a dialogue that does not exist";
    }
  }
  m_Cw.ClearDilgs();
  m_Cw.SetPrgpEnds({600000});
  // The courseware was changed underneath the controller, so a new one is bound and prepared.
  Start();
  EXPECT_FALSE(m_Ctrl->jHasDilgInScope());
  m_Ctrl->iSeekToBegin(&o);
  // In an empty courseware, seeking to the begin and stepping back report NoExist, while stepping
  // forward and seeking to an index report MtrlEnded.
  EXPECT_EQ(o.type, kNxtOper_NoExist);
  EXPECT_EQ(o.dilgIndx, 0);
  EXPECT_EQ(Fwd().type, kNxtOper_MtrlEnded);
  m_Ctrl->iBwdDilg(&o);
  EXPECT_EQ(o.type, kNxtOper_NoExist);
  m_Ctrl->iSeekToDilgIndx(0, true, &o);
  EXPECT_EQ(o.type, kNxtOper_MtrlEnded);
  m_Ctrl->iSeekToDilgIndx(0, false, &o);
  EXPECT_EQ(o.type, kNxtOper_MtrlEnded) << "a restored position in an empty courseware";
  // The paragraph index stays at 0 and does not become -1, even with no dialogue to place it.
  EXPECT_EQ(m_Ctrl->jGetCurPrgpIndx(), 0);
  EXPECT_EQ(m_Ctrl->jGetPrgpScopeDilgCount(), 0);
}

}  // namespace
