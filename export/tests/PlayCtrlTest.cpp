// The export play controllers over an in-memory courseware.
#include <gtest/gtest.h>

#include <vector>

#include "export/ExptPlayCtrl.h"
#include "playback/tests/support/FakeCw.h"

namespace {

using namespace NmExptMp3::NsEngine;
using namespace NmExptMp3::NsRule;
using NmStudyTest::FakeCw;

// Three dialogues of 3000 ms in two paragraphs: 0 | 1, 2.
void ThreeDilgs(FakeCw* cw) {
  // The paragraph end at 3500 falls in the gap between dialogues 0 and 1 (3000 to 4000), so no
  // dialogue crosses a paragraph border.
  cw->ClearDilgs();
  cw->AddDilg(0, 3000, "one", "eins");
  cw->AddDilg(4000, 7000, "two", "zwei");
  cw->AddDilg(8000, 11000, "three", "drei");
  cw->SetPrgpEnds({3500, 20000});
  cw->SetAudioLenMs(20000);
}

std::vector<SExptOper> Opers(const CPlayCtrlExptDilg& c) {
  std::vector<SExptOper> v;
  for (int i = 0; i < c.aGetOperCount(); ++i) {
    SExptOper o{};
    // A read that fails is reported but does not stop the loop, so the vector still gets
    // aGetOperCount entries.
    EXPECT_EQ(c.aGetOper(i, &o), 0);
    v.push_back(o);
  }
  return v;
}

// Appends at the end, so items are tried in the order of the calls. The repeat returned is where a
// caller sets tempo or pause.
IExptDilgRuleItemRepeat* AddItem(CIExptDilgRule* rule, int type, int rel = 0, int num = 0) {
  IExptDilgRuleItem* it = rule->iInsertItem(rule->iGetItemCount());
  it->iSetType(type);
  it->iSetCmpRltn(rel);
  it->iSetCmpNum(num);
  return it->iInsertRepeat(0);
}

TEST(ExptPlayCtrl, DialogueOperationsTable) {
  struct SCase {
    const char* what;
    int pauseType, pauseValue;
    int wantPauseMs;
  } cases[] = {
      {"default repeat", 1, 2, 2000}, {"percent 50", 2, 50, 1500},     {"length minus 5 s", 3, -5, 0},
      {"length plus 1 s", 3, 1, 4000}, {"none", 0, 7, 0},              {"type outside 0-3", 4, 3, 0},
      {"negative type", -1, 3, 0},
  };
  // For 3000 ms, 50 percent gives 1500, one second more 4000, and five seconds less would be
  // -2000, held at 0. Types other than 1 to 3 give no pause, whatever the value.
  for (const auto& c : cases) {
    FakeCw cw;
    ThreeDilgs(&cw);
    CIExptDilgRule rule;
    IExptDilgRuleItemRepeat* r = AddItem(&rule, 2);
    r->iSetPause(c.pauseType, c.pauseValue);
    CPlayCtrlExptDilg ctrl;
    ASSERT_EQ(ctrl.aBuild(&cw, &rule), 0);
    const auto ops = Opers(ctrl);
    ASSERT_EQ(ops.size(), 3u) << c.what;
    for (int d = 0; d < 3; ++d) {
      const SExptOper& o = ops[size_t(d)];
      EXPECT_EQ(o.Type, 0);
      EXPECT_EQ(o.Indx, d);
      EXPECT_EQ(o.RptTms, 1) << c.what;
      EXPECT_EQ(o.BeginMs, d * 4000);
      EXPECT_EQ(o.LenMs, 3000);
      EXPECT_EQ(o.PauseMs, c.wantPauseMs) << c.what;
      EXPECT_EQ(o.Tempo, 100);
    }
  }
}

TEST(ExptPlayCtrl, TypeZeroAfterTypeTwoAddsBothAndEndsTheSearch) {
  FakeCw cw;
  ThreeDilgs(&cw);
  cw.SetLevel(1, 1, 5);  // dialogue 1 important
  CIExptDilgRule rule;
  AddItem(&rule, 2)->iSetTempo(80);
  AddItem(&rule, 0, 0, 3)->iSetTempo(90);  // importance >= 3: dialogue 1 only
  AddItem(&rule, 2)->iSetTempo(70);        // not tried after a match
  AddItem(&rule, 7)->iSetTempo(60);        // unknown type: skipped
  CPlayCtrlExptDilg ctrl;
  ctrl.aBuild(&cw, &rule);
  std::vector<std::pair<int, int>> got;
  for (const auto& o : Opers(ctrl)) got.push_back({o.Indx, o.Tempo});
  // Dialogue 1 takes 80 from the first item and 90 from the second, which ends its search.
  // Dialogues 0 and 2 fail the second item and go on to the third for 70.
  const std::vector<std::pair<int, int>> want = {{0, 80}, {0, 70}, {1, 80}, {1, 90}, {2, 80}, {2, 70}};
  EXPECT_EQ(got, want);
  // An unknown level kind (-1) counts as 255.
  cw.SetKindKept(2, false);
  CIExptDilgRule r2;
  IExptDilgRuleItem* it = r2.iInsertItem(0);
  it->iSetType(1);
  it->iSetOption(2);
  it->iSetCmpRltn(2);
  it->iSetCmpNum(255);
  it->iInsertRepeat(0);
  // Built again on the same controller: a count of 3 shows that the six earlier operations are
  // gone and that 255 passes for each dialogue.
  ctrl.aBuild(&cw, &r2);
  EXPECT_EQ(ctrl.aGetOperCount(), 3);
}

// A group holds the first and last index into the operations, not the dialogues. With levels 0, 5,
// 5 and number 5, dialogues 1 and 2 become operations 0 and 1, so paragraph 0 gives {-1, -1} and
// paragraph 1 {0, 1}. An empty selection without paragraph mode is still one group, {0, -1}.
TEST(ExptPlayCtrl, GroupsTable) {
  struct SCase {
    const char* what;
    bool prgpMode;
    int number;  // importance >= number selects
    std::vector<int> levels;
    std::vector<std::pair<int, int>> want;
  } cases[] = {
      {"one group", false, 0, {0, 0, 0}, {{0, 2}}},
      {"off, nothing selected", false, 9, {0, 0, 0}, {{0, -1}}},
      {"by paragraph", true, 0, {0, 0, 0}, {{0, 0}, {1, 2}}},
      {"unselected paragraph", true, 5, {0, 5, 5}, {{-1, -1}, {0, 1}}},
      {"second paragraph empty", true, 5, {5, 0, 0}, {{0, 0}, {-1, -1}}},
  };
  for (const auto& c : cases) {
    FakeCw cw;
    ThreeDilgs(&cw);
    for (int d = 0; d < 3; ++d) cw.SetLevel(1, d, c.levels[size_t(d)]);
    CIExptDilgRule rule;
    rule.iSetPrgpMode(c.prgpMode);
    AddItem(&rule, 0, 0, c.number);
    CPlayCtrlExptDilg ctrl;
    ctrl.aBuild(&cw, &rule);
    std::vector<std::pair<int, int>> got;
    for (int g = 0; g < ctrl.aGetGroupCount(); ++g) {
      int f = 0, l = 0;
      EXPECT_EQ(ctrl.aGetGroup(g, &f, &l), 0);
      got.push_back({f, l});
    }
    EXPECT_EQ(got, c.want) << c.what;
    // An index below zero or past the end returns -1 and leaves the outputs alone; 42 and 77 would
    // show a write.
    int f = 42;
    EXPECT_EQ(ctrl.aGetGroup(ctrl.aGetGroupCount(), &f, &f), -1);
    EXPECT_EQ(f, 42);
    SExptOper o{};
    o.Indx = 77;
    EXPECT_EQ(ctrl.aGetOper(-1, &o), -1);
    EXPECT_EQ(o.Indx, 77);
  }
}

TEST(ExptPlayCtrl, SpansTable) {
  struct SCase {
    const char* what;
    bool prgpMode;
    int repeats;
    bool noPrgps;
    std::vector<std::vector<int>> want;  // first, last, begin, end
  } cases[] = {
      {"off", false, 3, false, {{0, 2, 0, 20000}}},
      {"paragraph repeats 1", true, 1, false, {{0, 2, 0, 20000}}},
      {"paragraph repeats 2", true, 2, false, {{0, 0, 0, 3500}, {1, 2, 3500, 20000}}},
      {"no paragraphs", true, 3, true, {}},
  };
  // Spans follow the paragraphs only when paragraph mode is on and they repeat more than once;
  // otherwise one span covers the whole audio.
  for (const auto& c : cases) {
    FakeCw cw;
    ThreeDilgs(&cw);
    if (c.noPrgps) cw.SetPrgpEnds({});
    CIExptTimeRule rule;
    rule.iSetPrgpMode(c.prgpMode);
    rule.iSetPrgpRptTms(c.repeats);
    CPlayCtrlExptTime ctrl;
    ASSERT_EQ(ctrl.aBuild(&cw, &rule), 0);
    std::vector<std::vector<int>> got;
    for (int i = 0; i < ctrl.aGetSpanCount(); ++i) {
      SExptOper s{};
      EXPECT_EQ(ctrl.aGetSpan(i, &s), 0);
      EXPECT_EQ(s.Type, 0);
      // Spans reuse SExptOper with other meanings: RptTms holds the last dialogue and LenMs the
      // end time, so the second paragraph has 20000 there, not its length of 16500.
      got.push_back({s.Indx, s.RptTms, s.BeginMs, s.LenMs});
    }
    EXPECT_EQ(got, c.want) << c.what;
  }
  // With paragraph mode and no paragraphs the dialogue controller has no group either.
  FakeCw cw;
  ThreeDilgs(&cw);
  cw.SetPrgpEnds({});
  CIExptDilgRule rule;
  rule.iSetPrgpMode(true);
  rule.iSetPrgpRptTms(3);
  AddItem(&rule, 2);
  CPlayCtrlExptDilg ctrl;
  ctrl.aBuild(&cw, &rule);
  // One operation per dialogue still: the paragraph repeat count of 3 does not multiply them.
  EXPECT_EQ(ctrl.aGetOperCount(), 3);
  EXPECT_EQ(ctrl.aGetGroupCount(), 0);
}

}  // namespace
