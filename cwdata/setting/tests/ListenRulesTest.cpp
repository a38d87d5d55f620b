// The listen rules: pause texts, the rules manager, medium and complex items, reset.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "cwdata/setting/CIPlayLstnRulesMgr.h"
#include "cwdata/setting/SettingText.h"
#include "cwdata/setting/tests/SettingTestSupport.h"

using namespace NmMtrlHistSetting;
using namespace NiCwIfo::NiV3::NiCwSetting;
using SettingTest::CCaptureLog;
using SettingTest::CXmlIn;
using SettingTest::CXmlOut;

namespace {

// Spelled out as a number instead of using the constant from SettingErr.h, so a changed code value
// makes the test fail.
constexpr int kErrPrivFormat = 0x10000015;

// Starts from {-1, -1} so that a getter which fills nothing shows up in the caller's comparison,
// and checks that the getter returns the very pointer it was given.
SPlayPause Pause(IPlayDilgRuleRepeat* r) {
  SPlayPause p = {-1, -1};
  EXPECT_EQ(r->iGetPause(&p), &p);
  return p;
}

// Saves into a fresh PlayRule element and returns its text. A successful save also clears the
// manager's changed state, which the callers below rely on.
std::string SaveMgr(CIPlayLstnRulesMgr& mgr) {
  CXmlOut out("PlayRule");
  EXPECT_EQ(mgr.aSaveToXmlElem(out.Elem()), 0);
  return out.Text();
}

}  // namespace

// Each row is written, compared as text and read back. Type 1 pads the number to three columns ("
// 5S"), type 2 to four (" 100D"), and type 3 carries a sign between its two letters ("D+3A").
// Longer numbers are not cut. Types 0 and 9 both become "N", which loses the value, so {0, 7}
// comes back as {0, 0}.
TEST(PauseText, WritesAndReadsEveryForm) {
  const struct {
    SPlayPause pause;
    const char* text;
    SPlayPause back;
  } rows[] = {
      {{1, 5}, "  5S", {1, 5}},
      {{2, 100}, " 100D", {2, 100}},
      {{3, 3}, "D+3A", {3, 3}},
      {{3, -1}, "D-1A", {3, -1}},
      {{1, -12}, "-12S", {1, -12}},
      {{2, 12345}, "12345D", {2, 12345}},
      {{1, INT_MIN}, "-2147483648S", {1, INT_MIN}},
      {{0, 7}, "N", {0, 0}},
      {{9, 1}, "N", {0, 0}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(PauseToText(r.pause), r.text) << r.pause.type << "," << r.pause.value;
    const SPlayPause back = TextToPause(r.text);
    EXPECT_EQ(back.type, r.back.type) << r.text;
    EXPECT_EQ(back.value, r.back.value) << r.text;
  }
}

// The last letter picks the type and the number before it is read up to the first character that
// does not fit: "7xD" gives 7, "x7D" gives 0. A leading N, an unknown last letter or more than 14
// characters gives type 0. Thirteen digits and an S still fit the length, but the number exceeds
// int and stops at INT_MAX.
TEST(PauseText, ReadsOddTextsAsNoPause) {
  const struct {
    const char* text;
    int type, value;
  } rows[] = {
      {"", 0, 0},
      {"12X", 0, 0},
      {"N5S", 0, 0},
      {"12345678901234S", 0, 0},  // 15 characters
      {"1234567890123S", 1, INT_MAX},  // 14 characters, saturated
      {"S", 1, 0},
      {"x7D", 2, 0},
      {"7xD", 2, 7},
      {"A", 3, 0},
      {"DA", 3, 0},
  };
  for (const auto& r : rows) {
    const SPlayPause p = TextToPause(r.text);
    EXPECT_EQ(p.type, r.type) << r.text;
    EXPECT_EQ(p.value, r.value) << r.text;
  }
}

TEST(RuleTypeText, KindFiveHasItsOwnTextAndClassesReadBack) {
  // Kind 5 is null because its text is not compared here; the round trip below still covers it.
  const char* kinds[] = {"Smpl", "MeImOly", "MeImpt", "MeDiff", "MeDiffOthr", nullptr, "Cmplx"};
  for (int k = 0; k < 7; ++k) {
    if (kinds[k]) {
      EXPECT_STREQ(PlayRuleTypeToText(k), kinds[k]);
    }
    // A text shared by two kinds would read back as the first of them in the table, so this check
    // also proves that kind 5 differs from kinds 0 to 4.
    EXPECT_EQ(TextToPlayRuleType(PlayRuleTypeToText(k)), k);
  }
  EXPECT_STREQ(PlayRuleTypeToText(7), "Err!");
  const char* classes[] = {"None", "Impt", "Diff", "Other"};
  for (int c = 0; c < 4; ++c) {
    EXPECT_STREQ(DilgClassToText(c), classes[c]);
    EXPECT_EQ(TextToDilgClass(classes[c]), c);
  }
  // The comparison is case sensitive, so "impt" is unknown and gives the fallback 0, not 1.
  EXPECT_EQ(TextToDilgClass("impt"), 0);
}

// Only kinds 1 to 5 have a medium rule; 0 and 6 are reached through the getters for the simple and
// complex rules. Callers may hold on to the pointers, since repeated calls return the same object,
// and no two kinds share one.
TEST(RulesMgr, HandsOutTheSameRulesAndNullForOtherKinds) {
  CIPlayLstnRulesMgr mgr;
  for (int kind : {0, 6, 7, -1}) EXPECT_EQ(mgr.getIntfRuleMedium(kind), nullptr) << kind;
  for (int kind = 1; kind <= 5; ++kind) {
    ASSERT_NE(mgr.getIntfRuleMedium(kind), nullptr);
    EXPECT_EQ(mgr.getIntfRuleMedium(kind), mgr.getIntfRuleMedium(kind));
    for (int other = 1; other < kind; ++other)
      EXPECT_NE(mgr.getIntfRuleMedium(kind), mgr.getIntfRuleMedium(other));
  }
  EXPECT_EQ(mgr.getIntfRuleSmpl(), mgr.getIntfRuleSmpl());
  EXPECT_EQ(mgr.getIntfRuleSmpl()->getIntfRepeat(), mgr.getIntfRuleSmpl()->getIntfRepeat());

  IPlayDilgRuleMedium* medium = mgr.getIntfRuleMedium(1);
  ASSERT_EQ(medium->iGetItemCount(), 3);
  EXPECT_EQ(medium->getIntfItem(3), nullptr);
  EXPECT_EQ(medium->getIntfItem(-1), nullptr);
  // No default item has class 0, so the lookup by type finds nothing and returns null.
  EXPECT_EQ(medium->getIntfItemByType(0), nullptr);
  // The default lists differ only in the Diff item: off in this medium rule, on in the complex
  // one.
  const bool mediumEn[] = {true, false, true};
  const bool cmplxEn[] = {true, true, true};
  for (int i = 0; i < 3; ++i) {
    // Index and class are one apart in the default list: index 0 is Impt with class 1, index 2 is
    // Other with class 3.
    EXPECT_EQ(medium->getIntfItem(i)->iGetType(), i + 1);
    EXPECT_EQ(medium->getIntfItem(i)->iGetEn(), mediumEn[i]);
    EXPECT_EQ(medium->getIntfItem(i)->iGetItemParam(), 2);
    EXPECT_EQ(mgr.getIntfRuleCmplx()->getIntfItem(i)->iGetEn(), cmplxEn[i]);
  }
  // Neither construction nor the getters above may count as a change.
  EXPECT_FALSE(mgr.aIsChanged());
}

// Shows when a load replaces the rule type and when it leaves it alone. Known texts give their
// table index, an unknown text gives 0, and an empty or missing Type keeps the old value.
TEST(RulesMgr, TypeSelection) {
  const struct {
    const char* xml;
    int expected;
  } rows[] = {
      {"<Type>MeDiffOthr</Type>", 4},
      {"<Type>Whatever</Type>", 0},
      {"<Type></Type>", 5},
      {"", 5},
      {"<Type>Cmplx</Type>", 6},
  };
  for (const auto& r : rows) {
    CIPlayLstnRulesMgr mgr;
    // Starting at 5, which no known or unknown text in the rows yields, tells a kept value apart
    // from a loaded one.
    mgr.iSetRuleType(5);
    CXmlIn in(std::string("<PlayRule>") + r.xml + "</PlayRule>", "PlayRule");
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(mgr.aLoadFromXmlElem(in.Elem()), 0);
    EXPECT_EQ(mgr.iGetRuleType(), r.expected) << r.xml;
  }

  CIPlayLstnRulesMgr mgr;
  // The setter does no range check, so 9 is stored as it is and becomes visible only as "Err!" in
  // the saved text.
  EXPECT_EQ(mgr.iSetRuleType(9), 0);
  EXPECT_EQ(mgr.iGetRuleType(), 9);
  const std::string text = SaveMgr(mgr);
  EXPECT_NE(text.find("<Type>Err!</Type>"), std::string::npos);
  auto in = CXmlIn::FromDocument(text, "PlayRule");
  CIPlayLstnRulesMgr back;
  // Set to 3 first, so the 0 found after the load must come from reading "Err!" as the fallback
  // and not from the initial value.
  back.iSetRuleType(3);
  ASSERT_EQ(back.aLoadFromXmlElem(in->Elem()), 0);
  EXPECT_EQ(back.iGetRuleType(), 0);
}

// A medium rule element without any Item fails with the private format code and stops the
// manager's load. Everything read before that point stays, the failing rule gets its default
// items, and the rules after it keep their old contents. The load is therefore not all or nothing.
TEST(RulesMgr, MediumRuleWithoutItemsStopsTheLoad) {
  CCaptureLog log;
  CIPlayLstnRulesMgr mgr;
  // The XML offers 3 for this same field, so a 9 after the load proves that kind 4 was never
  // reached.
  mgr.getIntfRuleMedium(4)->getIntfItem(0)->iSetCmpNum(9);
  CXmlIn in(
      "<PlayRule><Type>MeImpt</Type>"
      "<Smpl><MtrlEnd>Stop</MtrlEnd><Repeat RptTms=\"4\" Pause=\"  2S\" Tempo=\"90\" Noise=\"1\"/></Smpl>"
      "<MImpt><MtrlEnd>Lib</MtrlEnd></MImpt>"
      "<MDiffOthr><Item Type=\"Other\" En=\"true\" CmpNt=\"&lt;\" CmpNum=\"3\"/></MDiffOthr>"
      "</PlayRule>",
      "PlayRule");
  ASSERT_TRUE(in.Ok());
  EXPECT_EQ(mgr.aLoadFromXmlElem(in.Elem()), kErrPrivFormat);
  // Type and the simple rule are read before the medium rules, so their new values survive the
  // failure.
  EXPECT_EQ(mgr.iGetRuleType(), 2);
  EXPECT_EQ(mgr.getIntfRuleSmpl()->iGetMtrlEnd(), 2);
  EXPECT_EQ(mgr.getIntfRuleSmpl()->getIntfRepeat()->iGetRptTms(), 4);
  EXPECT_EQ(Pause(mgr.getIntfRuleSmpl()->getIntfRepeat()).value, 2);

  IPlayDilgRuleMedium* impt = mgr.getIntfRuleMedium(2);
  // The shared part of a rule is loaded ahead of its items, which is why Lib (1) has been taken
  // over although the items failed.
  EXPECT_EQ(impt->iGetMtrlEnd(), 1);
  ASSERT_EQ(impt->iGetItemCount(), 3);
  EXPECT_EQ(impt->getIntfItem(0)->iGetType(), 1);
  EXPECT_EQ(impt->getIntfItem(1)->iGetType(), 2);
  // The items rebuilt after the failure follow the defaults of this kind, with Diff switched off.
  EXPECT_FALSE(impt->getIntfItem(1)->iGetEn());
  EXPECT_EQ(impt->getIntfItem(2)->iGetType(), 3);

  // Kind 4 comes after the failing kind 2 and was not loaded.
  EXPECT_EQ(mgr.getIntfRuleMedium(4)->getIntfItem(0)->iGetCmpNum(), 9);
  // Two log lines are expected for one failure: the item list names the cause, then the manager
  // names the rule that failed.
  ASSERT_NE(log.Find("Cannot Get first play rule item!\n"), nullptr);
  const auto* line = log.Find("load play rule medium important!\n");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->level, 4);
  EXPECT_EQ(line->module, 5);
  EXPECT_EQ(line->indent, 3);
  EXPECT_EQ(line->func, "NmMtrlHistSetting::CIPlayLstnRulesMgr::aLoadFromXmlElem");
}

// Loads items in both stored forms, then saves and checks the text. Items may repeat a class and
// keep their document order. Values read from children are written back as attributes, so a load
// followed by a save moves the child form to the attribute form.
TEST(RulesMgr, ItemsLoadFromAttributesOrChildrenAndWriteBackInOrder) {
  CIPlayLstnRulesMgr mgr;
  CXmlIn in(
      "<PlayRule>"
      "<MImptOnly>"
      "<Item Type=\"Impt\" En=\"true\" CmpNt=\"&gt;\" CmpNum=\"2\"><Repeat RptTms=\"5\" Pause=\"D+3A\" Tempo=\"70\" Noise=\"0\"/></Item>"
      "<Item><Type>Impt</Type><En>false</En><CmpNt>=</CmpNt><CmpNum>4</CmpNum>"
      "<Repeat><RptTms>6</RptTms><Pause> 100D</Pause><Tempo>120</Tempo><Noise>2</Noise></Repeat></Item>"
      "<Item Type=\"Nobody\" En=\"TRUE\"/>"
      "</MImptOnly>"
      "<Cmplx><Item Type=\"Diff\" En=\"true\" CmpNt=\"&lt;=\" CmpNum=\"1\"><ItemName>hard ones</ItemName></Item></Cmplx>"
      "</PlayRule>",
      "PlayRule");
  ASSERT_TRUE(in.Ok());
  ASSERT_EQ(mgr.aLoadFromXmlElem(in.Elem()), 0);
  EXPECT_FALSE(mgr.aIsChanged());

  IPlayDilgRuleMedium* rule = mgr.getIntfRuleMedium(1);
  ASSERT_EQ(rule->iGetItemCount(), 3);
  // With two Impt items in the list, the lookup by type returns the first one.
  EXPECT_EQ(rule->getIntfItemByType(1), rule->getIntfItem(0));
  // "Nobody" is not a known class and was loaded as 0, so here a lookup for class 0 does find an
  // item, unlike in a default list.
  EXPECT_EQ(rule->getIntfItemByType(0), rule->getIntfItem(2));
  EXPECT_EQ(rule->getIntfItemByType(2), nullptr);

  IPlayDilgRuleItemMedium* first = rule->getIntfItem(0);
  EXPECT_TRUE(first->iGetEn());
  EXPECT_EQ(first->iGetCmpNt(), 1);
  EXPECT_EQ(first->iGetCmpNum(), 2);
  EXPECT_EQ(first->getIntfRepeat()->iGetRptTms(), 5);
  // "D+3A" splits into type 3 and value 3; the plus sign is only part of the text.
  EXPECT_EQ(Pause(first->getIntfRepeat()).type, 3);
  EXPECT_EQ(Pause(first->getIntfRepeat()).value, 3);
  EXPECT_EQ(first->getIntfRepeat()->iGetTempo(), 70);

  IPlayDilgRuleItemMedium* second = rule->getIntfItem(1);
  EXPECT_FALSE(second->iGetEn());
  EXPECT_EQ(second->iGetCmpNt(), 2);
  EXPECT_EQ(second->iGetCmpNum(), 4);
  EXPECT_EQ(second->getIntfRepeat()->iGetRptTms(), 6);
  EXPECT_EQ(Pause(second->getIntfRepeat()).type, 2);
  EXPECT_EQ(Pause(second->getIntfRepeat()).value, 100);
  EXPECT_EQ(second->getIntfRepeat()->iGetTempo(), 120);
  EXPECT_EQ(second->getIntfRepeat()->iGetNoise(), 2);

  IPlayDilgRuleItemMedium* third = rule->getIntfItem(2);
  EXPECT_EQ(third->iGetType(), 0);
  // "TRUE" does not count as true, since the text has to be "true" in lower case.
  EXPECT_FALSE(third->iGetEn());
  // An item without a Repeat child keeps the values it was constructed with, here one play.
  EXPECT_EQ(third->getIntfRepeat()->iGetRptTms(), 1);

  IPlayDilgRuleCmplx* cmplx = mgr.getIntfRuleCmplx();
  ASSERT_EQ(cmplx->iGetItemCount(), 1);
  EXPECT_STREQ(cmplx->getIntfItem(0)->iGetItemName(), "hard ones");
  EXPECT_EQ(cmplx->getIntfItem(0)->iGetCmpNt(), 3);

  const std::string text = SaveMgr(mgr);
  // The first entry is Smpl because the XML had no Type and the manager kept its initial 0. The
  // Repeat entries stop before the closing bracket, so they match however the element is closed.
  const char* order[] = {
      "<Type>Smpl</Type>",
      "<MImptOnly>",
      "<Item Type=\"Impt\" En=\"true\" CmpNt=\"&gt;\" CmpNum=\"2\">",
      "<Repeat RptTms=\"5\" Pause=\"D+3A\" Tempo=\"70\" Noise=\"0\"",
      "<Item Type=\"Impt\" En=\"false\" CmpNt=\"=\" CmpNum=\"4\">",
      "<Repeat RptTms=\"6\" Pause=\" 100D\" Tempo=\"120\" Noise=\"2\"",
      "<Item Type=\"None\" En=\"false\" CmpNt=\"&gt;=\" CmpNum=\"0\">",
      "<MImpt>", "<MDiff>", "<MDiffOthr>", "<MDiffImpt>",
      "<Cmplx>",
      "<Item Type=\"Diff\" En=\"true\" CmpNt=\"&lt;=\" CmpNum=\"1\">",
      "<ItemName>hard ones</ItemName>",
  };
  size_t pos = 0;
  for (const char* part : order) {
    // Searching from the previous match makes this a check of order and not just of presence.
    const size_t at = text.find(part, pos);
    ASSERT_NE(at, std::string::npos) << part << "\n" << text;
    pos = at;
  }
  EXPECT_FALSE(mgr.aIsChanged());
}

// The reset goes back to rule type 0 and sets fixed values in the simple rule, the five medium
// rules and the complex rule. It changes values inside the existing items and counts as a change
// that still has to be saved.
TEST(RulesMgr, ResetFromDefaultItems) {
  CIPlayLstnRulesMgr mgr;
  mgr.iSetRuleType(4);
  mgr.getIntfRuleSmpl()->getIntfRepeat()->iSetNoise(6);
  mgr.aSetDefault();
  EXPECT_TRUE(mgr.aIsChanged());
  EXPECT_EQ(mgr.iGetRuleType(), 0);

  IPlayDilgRuleSmpl* smpl = mgr.getIntfRuleSmpl();
  EXPECT_EQ(smpl->iGetMtrlEnd(), 3);
  EXPECT_EQ(smpl->iGetPrgpEndOper(), 1);
  EXPECT_EQ(smpl->iGetNxtDlgOper(), 0);
  EXPECT_TRUE(smpl->iGetPrgpMode());
  EXPECT_EQ(smpl->iGetPrgpRepeatTimes(), 2);
  EXPECT_EQ(smpl->getIntfRepeat()->iGetRptTms(), 3);
  EXPECT_EQ(smpl->getIntfRepeat()->iGetTempo(), 100);
  EXPECT_EQ(Pause(smpl->getIntfRepeat()).type, 1);
  EXPECT_EQ(Pause(smpl->getIntfRepeat()).value, 3);
  // Noise is not part of the reset, so the 6 set above remains.
  EXPECT_EQ(smpl->getIntfRepeat()->iGetNoise(), 6);

  // Per kind, for the Impt, Diff and Other items: En, CmpNum, plays, pause {type, value}, tempo.
  const struct {
    int kind;
    bool en[3];
    int cmpNum[3];
    int plays[3];
    int pauseType[3];
    int pauseValue[3];
    int tempo[3];
  } rows[] = {
      {1, {true, false, false}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {100, 100, 100}},
      {2, {true, false, true}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {100, 100, 100}},
      {3, {true, true, true}, {1, 1, 0}, {2, 2, 1}, {2, 2, 0}, {100, 100, 0}, {100, 80, 100}},
      {4, {false, true, true}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {100, 100, 100}},
      {5, {true, true, true}, {1, 1, 0}, {2, 2, 1}, {2, 2, 0}, {100, 100, 0}, {100, 80, 100}},
  };
  for (const auto& r : rows) {
    IPlayDilgRuleMedium* rule = mgr.getIntfRuleMedium(r.kind);
    ASSERT_EQ(rule->iGetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
      // Looked up by class and not by index, because the reset is tied to the class of an item and
      // not to its place.
      IPlayDilgRuleItemMedium* item = rule->getIntfItemByType(i + 1);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->iGetEn(), r.en[i]) << "kind " << r.kind << " item " << i;
      EXPECT_EQ(item->iGetCmpNum(), r.cmpNum[i]) << "kind " << r.kind << " item " << i;
      EXPECT_EQ(item->getIntfRepeat()->iGetRptTms(), r.plays[i]) << "kind " << r.kind << " item " << i;
      EXPECT_EQ(Pause(item->getIntfRepeat()).type, r.pauseType[i]) << "kind " << r.kind << " item " << i;
      EXPECT_EQ(Pause(item->getIntfRepeat()).value, r.pauseValue[i]) << "kind " << r.kind << " item " << i;
      EXPECT_EQ(item->getIntfRepeat()->iGetTempo(), r.tempo[i]) << "kind " << r.kind << " item " << i;
    }
  }
  IPlayDilgRuleCmplx* cmplx = mgr.getIntfRuleCmplx();
  // Same compare numbers as kinds 3 and 5, again in the order Impt, Diff, Other.
  const int cmplxCmpNum[] = {1, 1, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(cmplx->getIntfItemByType(i + 1)->iGetEn());
    EXPECT_EQ(cmplx->getIntfItemByType(i + 1)->iGetCmpNum(), cmplxCmpNum[i]);
  }
}

// The reset neither adds nor removes items. After a load that left a single Other item, the Impt
// and Diff steps find nothing to change and must cope with the null lookup.
TEST(RulesMgr, ResetSkipsClassesARuleDoesNotHold) {
  CIPlayLstnRulesMgr mgr;
  CXmlIn in("<PlayRule><MDiff><Item Type=\"Other\" En=\"false\" CmpNt=\"=\" CmpNum=\"5\"/></MDiff></PlayRule>",
            "PlayRule");
  ASSERT_TRUE(in.Ok());
  ASSERT_EQ(mgr.aLoadFromXmlElem(in.Elem()), 0);
  mgr.aSetDefault();
  IPlayDilgRuleMedium* rule = mgr.getIntfRuleMedium(3);
  ASSERT_EQ(rule->iGetItemCount(), 1);
  IPlayDilgRuleItemMedium* item = rule->getIntfItem(0);
  EXPECT_TRUE(item->iGetEn());
  // For an Other item the reset switches it on but leaves the compare number, so the loaded 5
  // stays; the 0 in the table of the previous test is simply the initial value.
  EXPECT_EQ(item->iGetCmpNum(), 5);
  EXPECT_EQ(item->getIntfRepeat()->iGetRptTms(), 1);
}

// The changed state is gathered from the bottom up: a setter on a repeat, on an item or on a rule
// is enough to mark the manager. One save has to clear all these levels, or the manager would
// still report a change.
TEST(RulesMgr, SetterOnAnItemMarksTheManagerAndASaveClearsIt) {
  CIPlayLstnRulesMgr mgr;
  EXPECT_FALSE(mgr.aIsChanged());
  mgr.getIntfRuleMedium(5)->getIntfItem(2)->getIntfRepeat()->iSetNoise(0);
  EXPECT_TRUE(mgr.aIsChanged());
  SaveMgr(mgr);
  EXPECT_FALSE(mgr.aIsChanged());
  // The name setter returns 0 for success, while iSetPrgpMode below returns the value that was
  // set.
  EXPECT_EQ(mgr.getIntfRuleCmplx()->getIntfItem(0)->iSetItemName("x"), 0);
  EXPECT_TRUE(mgr.aIsChanged());
  SaveMgr(mgr);
  EXPECT_FALSE(mgr.aIsChanged());
  EXPECT_TRUE(mgr.getIntfRuleMedium(3)->iSetPrgpMode(true));
  EXPECT_TRUE(mgr.aIsChanged());
}
