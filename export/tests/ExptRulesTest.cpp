// The export rules: defaults, insertion and deletion bounds, the text rule's LRC answer.
#include <gtest/gtest.h>

#include <memory>

#include "export/ExptRules.h"

namespace {

using namespace NmExptMp3::NsRule;
using NmExptMp3::NsExptTxt::CIExptTxtRule;

TEST(ExptRules, NewObjectsHoldTheirDefaults) {
  CIExptDilgRule rule;
  CIExptDilgRuleItem item;
  CIExptDilgRuleItemRepeat rep;
  CIExptTimeRule time;
  // Seeded with values that no default uses, so the rows expecting 1 and 2 prove that iGetPause
  // filled in both fields.
  SPlayPause p{-9, -9};
  ASSERT_EQ(rep.iGetPause(&p), &p);
  struct {
    const char* what;
    int got, want;
  } cases[] = {
      {"rule items", rule.iGetItemCount(), 0},      {"rule prgp mode", rule.iIsPrgpMode(), 0},
      {"rule prgp repeats", rule.iGetPrgpRptTms(), 1}, {"item type", item.iGetType(), 1},
      {"item enabled", item.iIsEnable(), 1},        {"item option", item.iGetOption(), 2},
      {"item relation", item.iGetCmpRltn(), 0},     {"item number", item.iGetCmpNum(), 0},
      {"item repeats", item.iGetRepeatCount(), 0},  {"repeat times", rep.iGetRptTms(), 1},
      {"pause type", p.type, 1},                    {"pause value", p.value, 2},
      {"repeat tempo", rep.iGetTempo(), 100},       {"repeat noise", rep.iGetNoise(), 0},
      {"time prgp mode", time.iIsPrgpMode(), 0},    {"time prgp repeats", time.iGetPrgpRptTms(), 1},
      {"time tempo", time.iGetTempo(), 100},        {"time option", time.iGetOption(), 0},
  };
  // EXPECT rather than ASSERT, so one wrong default does not hide the rows after it.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ExptRules, InsertAtTheCountAppendsOutsideTheRangeNothingChanges) {
  CIExptDilgRule rule;
  IExptDilgRuleItem* a = rule.iInsertItem(0);
  ASSERT_NE(a, nullptr);
  a->iSetType(2);
  IExptDilgRuleItem* b = rule.iInsertItem(1);  // at the count: appended
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(rule.iGetItem(1), b);
  EXPECT_EQ(rule.iGetItem(0), a);
  // With two items, index 2 would still append and 3 is the first one refused; a null result must
  // leave the count alone.
  EXPECT_EQ(rule.iInsertItem(3), nullptr);  // count + 1
  EXPECT_EQ(rule.iInsertItem(-1), nullptr);
  EXPECT_EQ(rule.iGetItemCount(), 2);
  EXPECT_EQ(rule.iGetItem(-1), nullptr);
  EXPECT_EQ(rule.iGetItem(2), nullptr);
  // Deletion answers 0 for a bad index as well as for a good one, so only the count shows whether
  // anything was removed.
  EXPECT_EQ(rule.iDeleteItem(2), 0);
  EXPECT_EQ(rule.iDeleteItem(-1), 0);
  EXPECT_EQ(rule.iGetItemCount(), 2);
  // Inserting at 0 shifts a to 1 and b to 2, and deleting 0 shifts them back. Comparing pointers
  // also requires items to keep their address while the list moves.
  IExptDilgRuleItem* front = rule.iInsertItem(0);
  EXPECT_EQ(rule.iGetItem(0), front);
  EXPECT_EQ(rule.iDeleteItem(0), 0);
  EXPECT_EQ(rule.iGetItem(0), a);

  // Repeats keep the same bounds as items: with two present, index 3 is refused and deleting 5
  // changes nothing, though it answers 0.
  IExptDilgRuleItemRepeat* r0 = a->iInsertRepeat(0);
  ASSERT_NE(r0, nullptr);
  IExptDilgRuleItemRepeat* r1 = a->iInsertRepeat(1);
  ASSERT_NE(r1, nullptr);
  EXPECT_EQ(a->iGetRepeat(1), r1);
  EXPECT_EQ(a->iInsertRepeat(3), nullptr);
  EXPECT_EQ(a->iInsertRepeat(-1), nullptr);
  EXPECT_EQ(a->iGetRepeatCount(), 2);
  EXPECT_EQ(a->iDeleteRepeat(5), 0);
  EXPECT_EQ(a->iGetRepeatCount(), 2);
  EXPECT_EQ(a->iDeleteRepeat(0), 0);
  EXPECT_EQ(a->iGetRepeat(0), r1);
  EXPECT_EQ(rule.iClearItems(), 0);
  EXPECT_EQ(rule.iGetItemCount(), 0);
}

// The expected answer is lrc && (trgt || natv): LRC with neither text chosen gives false, and so
// do chosen texts without the LRC flag.
TEST(ExptRules, LrcOnlyWithAChosenText) {
  struct {
    bool lrc, trgt, natv, want;
  } cases[] = {{true, true, false, true},  {true, false, true, true},  {true, true, true, true},
               {true, false, false, false}, {false, true, true, false}};
  for (const auto& c : cases) {
    CIExptTxtRule r(c.lrc, c.trgt, c.natv, false);
    EXPECT_EQ(r.iIsExptLrc(), c.want) << c.lrc << c.trgt << c.natv;
  }
  CIExptTxtRule editorDefault;
  EXPECT_TRUE(editorDefault.iIsExptLrc());
  EXPECT_TRUE(editorDefault.iIsTrgtTxt());
  EXPECT_FALSE(editorDefault.iIsNatvTxt());
}

}  // namespace
