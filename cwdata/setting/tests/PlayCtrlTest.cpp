// Play controls, the shared rule part and the extension rule.
#include <gtest/gtest.h>

#include <string>

#include "cwdata/setting/CIPlayExtnRule.h"
#include "cwdata/setting/CSettingPlayCtrlDilg.h"
#include "cwdata/setting/CSettingPlayCtrlTime.h"
#include "cwdata/setting/SettingText.h"
#include "cwdata/setting/tests/SettingTestSupport.h"

using namespace NmMtrlHistSetting;
using SettingTest::CCaptureLog;
using SettingTest::CXmlIn;
using SettingTest::CXmlOut;

namespace {

// Written out as a number, so a changed value of the error code is noticed here.
constexpr int kErrSettingLoad = 0x10000011;

// Pairs a writer with its reader, so that one row checks both directions for one value.
struct SEnumCase {
  const char* (*toText)(int);
  int (*fromText)(const char*);
  int value;
  const char* text;
};

}  // namespace

// Covers each value of the four enumerations used by the play controls, which pins both the texts
// and their numbers. "Stop", "Dilg" and "Replay" occur in more than one table with different
// numbers, so the reader has to match the writer: "Replay" is 0 for PrgpEndOper but 2 for
// NxtDlgOper.
TEST(PlayCtrlEnumText, EveryPairWritesAndReadsBack) {
  const SEnumCase cases[] = {
      {MtrlEndToText, TextToMtrlEnd, 0, "Single"},
      {MtrlEndToText, TextToMtrlEnd, 1, "Lib"},
      {MtrlEndToText, TextToMtrlEnd, 2, "Stop"},
      {MtrlEndToText, TextToMtrlEnd, 3, "Dilg"},
      {PrgpEndOperToText, TextToPrgpEndOper, 0, "Replay"},
      {PrgpEndOperToText, TextToPrgpEndOper, 1, "Nxt"},
      {PrgpEndOperToText, TextToPrgpEndOper, 2, "Stop"},
      {PrgpEndOperToText, TextToPrgpEndOper, 3, "Dilg"},
      {NxtDlgOperToText, TextToNxtDlgOper, 0, "NxtDilg"},
      {NxtDlgOperToText, TextToNxtDlgOper, 1, "Pause"},
      {NxtDlgOperToText, TextToNxtDlgOper, 2, "Replay"},
      {CmpRltnToText, TextToCmpRltn, 0, ">="},
      {CmpRltnToText, TextToCmpRltn, 1, ">"},
      {CmpRltnToText, TextToCmpRltn, 2, "="},
      {CmpRltnToText, TextToCmpRltn, 3, "<="},
      {CmpRltnToText, TextToCmpRltn, 4, "<"},
  };
  for (const SEnumCase& c : cases) {
    EXPECT_STREQ(c.toText(c.value), c.text) << c.value;
    EXPECT_EQ(c.fromText(c.text), c.value) << c.text;
  }
}

// The values tried lie just past the end, below zero and far outside. The fallback is not 0
// everywhere: PrgpEndOper answers 1, so "Err!" turns into "Nxt" after a save and a load.
TEST(PlayCtrlEnumText, OutsideValuesAndUnknownTextsUseErrAndFallback) {
  // {writer, reader, value outside the table, fallback}
  const struct {
    const char* (*toText)(int);
    int (*fromText)(const char*);
    int outside;
    int fallback;
  } cases[] = {
      {MtrlEndToText, TextToMtrlEnd, 4, 0},
      {PrgpEndOperToText, TextToPrgpEndOper, -1, 1},
      {NxtDlgOperToText, TextToNxtDlgOper, 3, 0},
      {CmpRltnToText, TextToCmpRltn, 9, 0},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.toText(c.outside), "Err!");
    EXPECT_EQ(c.fromText("Err!"), c.fallback);
    // "Dilg" exists in two of the tables, so this also shows that the reader does not ignore case.
    EXPECT_EQ(c.fromText("dilg"), c.fallback);
  }
}

// Three outcomes are told apart: a missing or empty child keeps the field, a known text sets it,
// and an unknown text still changes it. For a flag, anything but "true" means false, even "1". For
// a number, the leading digits count: "3x" gives 3, " -4" gives -4 and "x" gives 0.
TEST(PlayCtrlDilg, LoadsChildTextsByTheirRules) {
  // Each row: children of PlayCtrl, then the expected fields after loading onto values that
  // differ from every outcome (MtrlEnd 2, PrgpEndOper 2, PrgpMode true, RepeatTimes 7).
  const struct {
    const char* xml;
    int mtrlEnd, prgpEndOper;
    bool prgpMode;
    int repeatTimes;
  } rows[] = {
      {"<MtrlEnd>Dilg</MtrlEnd>", 3, 2, true, 7},
      {"<MtrlEnd>dilg</MtrlEnd>", 0, 2, true, 7},
      {"<MtrlEnd></MtrlEnd>", 2, 2, true, 7},
      {"<PrgpEndOper>Next</PrgpEndOper>", 2, 1, true, 7},
      {"<PrgpMode>1</PrgpMode>", 2, 2, false, 7},
      {"<PrgpMode>true</PrgpMode>", 2, 2, true, 7},
      {"<PrgpMode/>", 2, 2, true, 7},
      {"<RepeatTimes>3x</RepeatTimes>", 2, 2, true, 3},
      {"<RepeatTimes>x</RepeatTimes>", 2, 2, true, 0},
      {"<RepeatTimes> -4</RepeatTimes>", 2, 2, true, -4},
      {"<RepeatTimes></RepeatTimes>", 2, 2, true, 7},
  };
  for (const auto& r : rows) {
    // A new control for each row keeps one row's result from leaking into the next. PrgpMode is
    // not set, because it is true from the start.
    CSettingPlayCtrlDilg ctrl;
    ctrl.iSetMtrlEnd(2);
    ctrl.iSetPrgpEndOper(2);
    ctrl.iSetRepeatTimes(7);
    CXmlIn in(std::string("<PlayCtrl>") + r.xml + "</PlayCtrl>", "PlayCtrl");
    ASSERT_TRUE(in.Ok()) << r.xml;
    EXPECT_EQ(ctrl.aLoadFromXmlElem(in.Elem()), 0);
    EXPECT_EQ(ctrl.iGetMtrlEnd(), r.mtrlEnd) << r.xml;
    EXPECT_EQ(ctrl.iGetPrgpEndOper(), r.prgpEndOper) << r.xml;
    EXPECT_EQ(ctrl.iGetPrgpMode(), r.prgpMode) << r.xml;
    EXPECT_EQ(ctrl.iGetRepeatTimes(), r.repeatTimes) << r.xml;
    // The setters above marked the control as changed, so this shows that a successful load clears
    // the mark.
    EXPECT_FALSE(ctrl.aIsChanged()) << r.xml;
  }
}

// Saving accepts a value outside its table and writes "Err!" for it, so the original 9 cannot be
// recovered and a later load gives the fallback. Plain numbers such as -3 are written without a
// range check and come back unchanged.
TEST(PlayCtrlDilg, WritesEveryChildInOrderAndOutsideValuesComeBackAsFallback) {
  CSettingPlayCtrlDilg ctrl;
  ctrl.iSetCmpRltn(9);
  ctrl.iSetNxtDlgOper(2);
  ctrl.iSetIntervalBtwnDilgs(-3);
  CXmlOut out("PlayCtrl");
  ASSERT_EQ(ctrl.aSaveSettingToXmlElem(out.Elem()), 0);
  EXPECT_FALSE(ctrl.aIsChanged());
  const std::string text = out.Text();
  const char* order[] = {"<MtrlEnd>Single</MtrlEnd>", "<PrgpEndOper>Nxt</PrgpEndOper>",
                         "<PrgpMode>true</PrgpMode>", "<PrgpRepeatTimes>1</PrgpRepeatTimes>",
                         "<NxtDlgOper>Replay</NxtDlgOper>", "<RepeatTimes>1</RepeatTimes>",
                         "<IntervalBtwnDilgs>-3</IntervalBtwnDilgs>", "<CmpRltn>Err!</CmpRltn>",
                         "<CmpNum>0</CmpNum>"};
  size_t pos = 0;
  for (const char* part : order) {
    // Each search begins at the last match, so a child written too early is reported as missing.
    const size_t at = text.find(part, pos);
    ASSERT_NE(at, std::string::npos) << part << "\n" << text;
    pos = at;
  }

  auto in = CXmlIn::FromDocument(text, "PlayCtrl");
  ASSERT_TRUE(in->Ok());
  CSettingPlayCtrlDilg back;
  // Set to 4 beforehand, so the 0 below must come from the load and not from the initial state.
  back.iSetCmpRltn(4);
  ASSERT_EQ(back.aLoadFromXmlElem(in->Elem()), 0);
  EXPECT_EQ(back.iGetCmpRltn(), 0);
  EXPECT_EQ(back.iGetNxtDlgOper(), 2);
  EXPECT_EQ(back.iGetIntervalBtwnDilgs(), -3);
}

// The time control shares the first four children with the dialogue control and has none of the
// others. It leaves them out on saving and ignores them on loading, without an error.
TEST(PlayCtrlTime, NeverWritesOrReadsTheDialogueChildren) {
  CSettingPlayCtrlTime ctrl;
  EXPECT_EQ(ctrl.iGetMtrlEnd(), 0);
  EXPECT_EQ(ctrl.iGetPrgpEndOper(), 1);
  EXPECT_TRUE(ctrl.iGetPrgpMode());
  EXPECT_EQ(ctrl.iGetPrgpRepeatTimes(), 1);
  EXPECT_FALSE(ctrl.aIsChanged());

  CXmlOut out("PlayCtrl");
  ASSERT_EQ(ctrl.aSaveSettingToXmlElem(out.Elem()), 0);
  const std::string text = out.Text();
  EXPECT_NE(text.find("<PrgpRepeatTimes>1</PrgpRepeatTimes>"), std::string::npos);
  // The opening bracket added below matters: "RepeatTimes>" alone would also be found inside the
  // PrgpRepeatTimes child, which has to be there.
  for (const char* absent : {"NxtDlgOper", "RepeatTimes>", "IntervalBtwnDilgs", "CmpRltn", "CmpNum"})
    EXPECT_EQ(text.find(std::string("<") + absent), std::string::npos) << absent;

  CXmlIn in("<PlayCtrl><MtrlEnd>Stop</MtrlEnd><NxtDlgOper>Pause</NxtDlgOper><RepeatTimes>5</RepeatTimes></PlayCtrl>",
            "PlayCtrl");
  ASSERT_TRUE(in.Ok());
  ASSERT_EQ(ctrl.aLoadFromXmlElem(in.Elem()), 0);
  EXPECT_EQ(ctrl.iGetMtrlEnd(), 2);
}

// Setters mark a change without comparing old and new values, so setting CmpNum to its initial 0
// counts. They return the stored value.
TEST(PlayCtrl, SettersMarkEvenAnEqualValueAndNullElementsAreRefused) {
  CSettingPlayCtrlDilg dilg;
  EXPECT_EQ(dilg.iSetCmpNum(0), 0);
  EXPECT_TRUE(dilg.aIsChanged());
  EXPECT_EQ(dilg.iSetRepeatTimes(-5), -5);  // no range check
  EXPECT_EQ(dilg.aLoadFromXmlElem(nullptr), kErrSettingLoad);
  EXPECT_EQ(dilg.aSaveSettingToXmlElem(nullptr), kErrSettingLoad);
  // A refused load or save returns before it touches the changed state, so the pending change is
  // not lost.
  EXPECT_TRUE(dilg.aIsChanged());

  CSettingPlayCtrlTime time;
  EXPECT_TRUE(time.iSetPrgpMode(true));
  EXPECT_TRUE(time.aIsChanged());
  EXPECT_EQ(time.aLoadFromXmlElem(nullptr), kErrSettingLoad);
}

// Follows the extension rule through save, reset and load. The reset restores the shared rule
// fields but leaves the tempo, and a load without a Tempo child keeps the tempo as well.
TEST(ExtnRule, ResetKeepsTempoAndTempoIsKeptWhenMissing) {
  CIPlayExtnRule rule;
  // The shared fields are read through the base interface, the tempo through the rule itself.
  NiCwIfo::NiV3::NiCwSetting::IPlayRuleBase* base = &rule;
  EXPECT_EQ(base->iGetMtrlEnd(), 0);
  EXPECT_EQ(base->iGetPrgpRepeatTimes(), 2);
  EXPECT_EQ(rule.iGetTempo(), 100);
  EXPECT_FALSE(rule.aIsChanged());

  rule.iSetTempo(70);
  CXmlOut saved("PlayRule");
  ASSERT_EQ(rule.aSaveToXmlElem(saved.Elem()), 0);
  EXPECT_FALSE(rule.aIsChanged());
  rule.aSetDefault();
  EXPECT_TRUE(rule.aIsChanged());
  EXPECT_EQ(rule.iGetTempo(), 70);
  // The reset value 3 differs from the initial 0, so resetting a rule is not the same as
  // constructing a new one.
  EXPECT_EQ(base->iGetMtrlEnd(), 3);
  EXPECT_EQ(base->iGetPrgpEndOper(), 1);
  EXPECT_EQ(base->iGetNxtDlgOper(), 0);
  EXPECT_TRUE(base->iGetPrgpMode());
  EXPECT_EQ(base->iGetPrgpRepeatTimes(), 2);

  // The element was filled before the reset, so it still describes the rule as it was then, with
  // tempo 70.
  const std::string text = saved.Text();
  const char* order[] = {"<MtrlEnd>", "<PrgpEndOper>", "<PrgpMode>", "<PrgpRepeatTimes>",
                         "<NxtDlgOper>", "<Tempo>70</Tempo>"};
  size_t pos = 0;
  for (const char* part : order) {
    const size_t at = text.find(part, pos);
    ASSERT_NE(at, std::string::npos) << part;
    pos = at;
  }

  CXmlIn in("<PlayRule><MtrlEnd>Lib</MtrlEnd><PrgpMode>false</PrgpMode></PlayRule>", "PlayRule");
  ASSERT_TRUE(in.Ok());
  // 55 differs from both the initial 100 and the saved 70, so finding it after the load can only
  // mean that the field was left alone.
  rule.iSetTempo(55);
  ASSERT_EQ(rule.aLoadFromXmlElem(in.Elem()), 0);
  EXPECT_EQ(rule.iGetTempo(), 55);
  EXPECT_EQ(base->iGetMtrlEnd(), 1);
  EXPECT_FALSE(base->iGetPrgpMode());
  EXPECT_FALSE(rule.aIsChanged());
  // Null is refused with the load error code, as in the play controls.
  EXPECT_EQ(rule.aLoadFromXmlElem(nullptr), kErrSettingLoad);
}
