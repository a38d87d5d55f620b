// The learning-mode settings of the history file as one tree.
#include <gtest/gtest.h>

#include <string>

#include "cwdata/setting/CSetting.h"
#include "cwdata/setting/tests/SettingTestSupport.h"

using namespace NmMtrlHistSetting;
using namespace NiCwIfo::NiV3::NiCwSetting;
using SettingTest::CCaptureLog;
using SettingTest::CXmlIn;
using SettingTest::CXmlOut;

namespace {

// Returns the text of the whole document, not just of the Setting element, so the result goes back
// in through LoadDocument and not through Load. In the tests below a save also clears the change
// mark, which matters wherever aIsChanged is checked afterwards.
std::string Save(CSetting& setting) {
  CXmlOut out("Setting");
  EXPECT_EQ(setting.aSaveToXmlElem(out.Elem()), 0);
  return out.Text();
}

// Takes a complete document as Save returns it. The helper is void because ASSERT_TRUE needs a
// void function; a failed assertion leaves only this helper, and the calling test runs on.
void LoadDocument(CSetting& setting, const std::string& docText) {
  auto in = CXmlIn::FromDocument(docText, "Setting");
  ASSERT_TRUE(in->Ok());
  EXPECT_EQ(setting.aLoadFromXmlElem(in->Elem()), 0);
}

// Takes just a Setting fragment, which CXmlIn wraps in the root element and the XML header. The
// fragment is printed on a parse failure, since several tests pass long literals.
void Load(CSetting& setting, const std::string& settingXml) {
  CXmlIn in(settingXml, "Setting");
  ASSERT_TRUE(in.Ok()) << settingXml;
  EXPECT_EQ(setting.aLoadFromXmlElem(in.Elem()), 0);
}

// The values a reset gives, per mode.
void ExpectDrawDictAndCtrlReset(ISettingDrawDilg* draw, ISettingDictionary* dict, ISettingPlayCtrlBase* ctrl) {
  // The control is taken through its base interface, so one check serves the Exten, Listen and
  // Imit modes.
  EXPECT_TRUE(draw->iGetShowTarget());
  EXPECT_TRUE(draw->iGetShowNative());
  EXPECT_TRUE(dict->iGetPopDict());
  // The reset value 3 differs from the 0 that an unreadable text gives, so the two cases can be
  // told apart.
  EXPECT_EQ(ctrl->iGetMtrlEnd(), 3);
  EXPECT_EQ(ctrl->iGetPrgpEndOper(), 1);
  EXPECT_TRUE(ctrl->iGetPrgpMode());
  EXPECT_EQ(ctrl->iGetPrgpRepeatTimes(), 1);
}

// Repeat times and interval are parameters because the modes reset differently: Listen expects 2
// and 1, Imit expects 1 and 0.
void ExpectDilgCtrl(ISettingPlayCtrlDilg* ctrl, int repeatTimes, int interval) {
  EXPECT_EQ(ctrl->iGetNxtDlgOper(), 0);
  EXPECT_EQ(ctrl->iGetRepeatTimes(), repeatTimes);
  EXPECT_EQ(ctrl->iGetIntervalBtwnDilgs(), interval);
  EXPECT_EQ(ctrl->iGetCmpRltn(), 0);
  EXPECT_EQ(ctrl->iGetCmpNum(), 0);
}

// Kept apart from ExpectAllReset so that a test can demand a reset of Listen while the other two
// modes hold loaded values.
void ExpectListenReset(CSetting& s) {
  ISettingListen* l = s.getIntfListen();
  ExpectDrawDictAndCtrlReset(l->getIntfDrawDilg(), l->getIntfDictionary(), l->getIntfPlayCtrl());
  ExpectDilgCtrl(l->getIntfPlayCtrl(), 2, 1);
  EXPECT_EQ(l->getIntfRulesMgr()->iGetRuleType(), 0);
  EXPECT_EQ(l->getIntfRulesMgr()->getIntfRuleSmpl()->getIntfRepeat()->iGetRptTms(), 3);
}

// The tempo of the Exten play rule is left unchecked on purpose: a reset does not touch it, so
// after Fill it would still be 85.
void ExpectAllReset(CSetting& s) {
  ISettingExtn* e = s.getIntfExtn();
  ExpectDrawDictAndCtrlReset(e->getIntfDrawDilg(), e->getIntfDictionary(), e->getIntfPlayCtrl());
  EXPECT_EQ(e->getIntfPlayRule()->iGetMtrlEnd(), 3);
  // The play rule has its own repeat count, which resets to 2, while the play control of the same
  // mode resets to 1.
  EXPECT_EQ(e->getIntfPlayRule()->iGetPrgpRepeatTimes(), 2);
  ExpectListenReset(s);
  ISettingImitate* i = s.getIntfImitate();
  ExpectDrawDictAndCtrlReset(i->getIntfDrawDilg(), i->getIntfDictionary(), i->getIntfPlayCtrl());
  ExpectDilgCtrl(i->getIntfPlayCtrl(), 1, 0);
}

// Changes every kind of value in every mode, away from its reset value.
void Fill(CSetting& s) {
  // The values from here on must stay inside the tables of the file format, because the round-trip
  // test demands that no "Err!" is written. They must also differ from the reset values, or a
  // reset that does nothing would pass.
  ISettingExtn* e = s.getIntfExtn();
  e->getIntfDrawDilg()->iSetShowNative(false);
  e->getIntfDictionary()->iSetPopDict(false);
  e->getIntfPlayCtrl()->iSetMtrlEnd(1);
  e->getIntfPlayCtrl()->iSetPrgpEndOper(0);
  e->getIntfPlayCtrl()->iSetPrgpRepeatTimes(4);
  e->getIntfPlayRule()->iSetTempo(85);
  e->getIntfPlayRule()->iSetNxtDlgOper(2);

  ISettingListen* l = s.getIntfListen();
  l->getIntfDrawDilg()->iSetShowTarget(false);
  l->getIntfPlayCtrl()->iSetNxtDlgOper(1);
  l->getIntfPlayCtrl()->iSetRepeatTimes(5);
  l->getIntfPlayCtrl()->iSetIntervalBtwnDilgs(3);
  l->getIntfPlayCtrl()->iSetCmpRltn(4);
  l->getIntfPlayCtrl()->iSetCmpNum(2);
  IPlayLstnRulesMgr* mgr = l->getIntfRulesMgr();
  mgr->iSetRuleType(5);
  mgr->getIntfRuleSmpl()->getIntfRepeat()->iSetPause(3, -1);
  mgr->getIntfRuleSmpl()->getIntfRepeat()->iSetNoise(2);
  // Gives each of the five medium rules its own values, so a mix-up between rules shows. The item
  // index kind % 3 runs 1, 2, 0, 1, 2 and so needs at least three items per rule. CmpNt runs from
  // 0 to 4; the out-of-table test uses 5 as a bad value.
  for (int kind = 1; kind <= 5; ++kind) {
    IPlayDilgRuleMedium* rule = mgr->getIntfRuleMedium(kind);
    rule->iSetPrgpRepeatTimes(kind + 10);
    IPlayDilgRuleItemMedium* item = rule->getIntfItem(kind % 3);
    item->iSetCmpNt(kind - 1);
    item->iSetCmpNum(kind);
    // kind % 4 gives 1, 2, 3, 0, 1, so each first argument from 0 to 3 occurs at least once.
    item->getIntfRepeat()->iSetPause(kind % 4, 5 * kind);
    item->getIntfRepeat()->iSetTempo(60 + kind);
  }
  IPlayDilgRuleCmplx* cmplx = mgr->getIntfRuleCmplx();
  // The angle brackets, ampersand and quotes force the writer to escape and the reader to restore
  // them.
  cmplx->getIntfItem(0)->iSetItemName("important <ones> & \"more\"");
  cmplx->getIntfItem(2)->iSetType(0);
  cmplx->iSetMtrlEnd(2);

  ISettingImitate* i = s.getIntfImitate();
  i->getIntfDrawDilg()->iSetShowTarget(false);
  i->getIntfDictionary()->iSetPopDict(false);
  i->getIntfPlayCtrl()->iSetPrgpMode(false);
  i->getIntfPlayCtrl()->iSetCmpRltn(2);
}

}  // namespace

// An empty element must wipe everything Fill has set. Filling first is what makes the check
// meaningful, since a reset that does nothing would leave the filled values behind.
TEST(Setting, EmptySettingGivesTheResetTable) {
  CSetting s;
  Fill(s);
  Load(s, "<Setting/>");
  ExpectAllReset(s);
  // The loaded text lacked all three modes, so the setting counts as changed and differs from its
  // file until the next save.
  EXPECT_TRUE(s.aIsChanged());

  const std::string text = Save(s);
  EXPECT_FALSE(s.aIsChanged());
  // The save writes out the modes and rules in full although the loaded element was empty.
  for (const char* part : {"<Exten>", "<Listen>", "<Imit>", "<PlayRule>", "<MDiffImpt>", "<Cmplx>"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

// Saves a tree with changed values and a list of unusual length, loads the text into a second
// object and saves that. Equal texts show that loading loses nothing the writer puts out.
TEST(Setting, SaveLoadSaveOfAFullTreeIsByteIdentical) {
  CSetting s;
  s.aSetDefault();
  // Extra items so that the lists are not the defaults.
  Load(s,
       "<Setting><Listen><PlayRule><MImpt>"
       "<Item Type=\"Impt\" En=\"true\" CmpNt=\"&gt;\" CmpNum=\"1\"><Repeat RptTms=\"2\" Pause=\"  5S\" Tempo=\"90\" Noise=\"0\"/></Item>"
       "<Item Type=\"Impt\" En=\"false\" CmpNt=\"&lt;\" CmpNum=\"3\"><Repeat RptTms=\"4\" Pause=\"D+3A\" Tempo=\"75\" Noise=\"1\"/></Item>"
       "<Item Type=\"Diff\" En=\"true\" CmpNt=\"=\" CmpNum=\"2\"><Repeat RptTms=\"1\" Pause=\" 100D\" Tempo=\"100\" Noise=\"0\"/></Item>"
       "<Item Type=\"Other\" En=\"false\" CmpNt=\"&lt;=\" CmpNum=\"0\"><Repeat RptTms=\"1\" Pause=\"D-1A\" Tempo=\"100\" Noise=\"0\"/></Item>"
       "</MImpt></PlayRule></Listen></Setting>");
  // Must follow Load, which starts with a reset and would undo these values. Fill only alters
  // existing items, so the four loaded ones stay four.
  Fill(s);
  const std::string first = Save(s);

  CSetting back;
  LoadDocument(back, first);
  // A document that holds the whole tree loads without a change mark, unlike the empty element in
  // the test above.
  EXPECT_FALSE(back.aIsChanged());
  const std::string second = Save(back);
  EXPECT_EQ(first, second);

  // The pause texts as they stand in the file.
  for (const char* part : {"Pause=\"  5S\"", "Pause=\" 100D\"", "Pause=\"D+3A\"", "Pause=\"D-1A\"", "Pause=\"N\"",
                           "<PrgpEndOper>Replay</PrgpEndOper>", "Type=\"None\"", "<Type>MeDiffImpt</Type>",
                           "<ItemName>important &lt;ones&gt; &amp; &quot;more&quot;</ItemName>"})
    EXPECT_NE(first.find(part), std::string::npos) << part;
  // Four items from the loaded MImpt list, three in each of the other four medium rules and three
  // in the Cmplx rule make 19. The space after "<Item" keeps ItemName elements out of the count.
  EXPECT_EQ(SettingTest::Count(first, "<Item "), 4u + 3u * 4u + 3u);
  EXPECT_EQ(first.find("Err!"), std::string::npos);

  // Equal texts alone would not show a value that the first save already wrote wrongly, so a few
  // getters are compared with what Fill set.
  EXPECT_EQ(back.getIntfExtn()->getIntfPlayCtrl()->iGetPrgpEndOper(), 0);
  EXPECT_STREQ(back.getIntfListen()->getIntfRulesMgr()->getIntfRuleCmplx()->getIntfItem(0)->iGetItemName(),
               "important <ones> & \"more\"");
  EXPECT_EQ(back.getIntfListen()->getIntfRulesMgr()->iGetRuleType(), 5);
  EXPECT_EQ(back.getIntfExtn()->getIntfPlayRule()->iGetTempo(), 85);
  EXPECT_FALSE(back.getIntfImitate()->getIntfPlayCtrl()->iGetPrgpMode());
  EXPECT_EQ(back.getIntfListen()->getIntfPlayCtrl()->iGetCmpRltn(), 4);
}

// Setters accept numbers that have no text in the file format; the save writes "Err!" for them,
// and the next load replaces each with the fallback of its field.
TEST(Setting, OutOfTableValuesAreWrittenErrAndReadBackAsFallback) {
  CSetting s;
  s.aSetDefault();
  ISettingPlayCtrlDilg* ctrl = s.getIntfListen()->getIntfPlayCtrl();
  ctrl->iSetMtrlEnd(4);
  ctrl->iSetPrgpEndOper(-1);
  ctrl->iSetNxtDlgOper(3);
  ctrl->iSetCmpRltn(9);
  IPlayLstnRulesMgr* mgr = s.getIntfListen()->getIntfRulesMgr();
  mgr->iSetRuleType(9);
  mgr->getIntfRuleMedium(2)->getIntfItem(0)->iSetType(7);
  mgr->getIntfRuleMedium(2)->getIntfItem(0)->iSetCmpNt(5);
  s.getIntfExtn()->getIntfPlayRule()->iSetMtrlEnd(12);
  const std::string text = Save(s);
  // Four bad values in the play control, one rule type, two in the medium rule item and one in the
  // Exten play rule give 8.
  EXPECT_EQ(SettingTest::Count(text, "Err!"), 8u) << text;

  CSetting back;
  // Filled first so that a fallback cannot be confused with a value left over in the object.
  Fill(back);
  LoadDocument(back, text);
  ISettingPlayCtrlDilg* got = back.getIntfListen()->getIntfPlayCtrl();
  // The fallback for an unreadable text is 0 here, not the reset value 3. For PrgpEndOper below it
  // is 1, the same as its reset value.
  EXPECT_EQ(got->iGetMtrlEnd(), 0);
  EXPECT_EQ(got->iGetPrgpEndOper(), 1);
  EXPECT_EQ(got->iGetNxtDlgOper(), 0);
  EXPECT_EQ(got->iGetCmpRltn(), 0);
  IPlayLstnRulesMgr* gotMgr = back.getIntfListen()->getIntfRulesMgr();
  EXPECT_EQ(gotMgr->iGetRuleType(), 0);
  EXPECT_EQ(gotMgr->getIntfRuleMedium(2)->getIntfItem(0)->iGetType(), 0);
  EXPECT_EQ(gotMgr->getIntfRuleMedium(2)->getIntfItem(0)->iGetCmpNt(), 0);
  EXPECT_EQ(back.getIntfExtn()->getIntfPlayRule()->iGetMtrlEnd(), 0);
}

TEST(Setting, MissingImitKeepsItsResetValues) {
  CSetting s;
  Fill(s);
  Load(s,
       "<Setting><Exten><DrawDilg><ShowTarget>false</ShowTarget></DrawDilg></Exten>"
       "<Listen><Dict><PopDict>false</PopDict></Dict></Listen></Setting>");
  EXPECT_FALSE(s.getIntfExtn()->getIntfDrawDilg()->iGetShowTarget());
  EXPECT_FALSE(s.getIntfListen()->getIntfDictionary()->iGetPopDict());
  ISettingImitate* i = s.getIntfImitate();
  ExpectDrawDictAndCtrlReset(i->getIntfDrawDilg(), i->getIntfDictionary(), i->getIntfPlayCtrl());
  ExpectDilgCtrl(i->getIntfPlayCtrl(), 1, 0);
}

// One bad value deep in a play rule costs the whole Listen mode: ShowNative and RepeatTimes, valid
// in themselves, go back to reset as well. Exten before it and Imit after it keep what was loaded.
TEST(Setting, BadListenRuleResetsTheWholeListenModeOnly) {
  // Must exist before Load, because it records only while it is the global log.
  CCaptureLog log;
  CSetting s;
  Load(s,
       "<Setting>"
       "<Exten><Dict><PopDict>false</PopDict></Dict></Exten>"
       "<Listen><DrawDilg><ShowNative>false</ShowNative></DrawDilg>"
       "<PlayCtrl><RepeatTimes>9</RepeatTimes></PlayCtrl>"
       "<PlayRule><Type>Cmplx</Type><MDiff><MtrlEnd>Lib</MtrlEnd></MDiff></PlayRule></Listen>"
       "<Imit><PlayCtrl><CmpNum>4</CmpNum></PlayCtrl></Imit>"
       "</Setting>");
  EXPECT_FALSE(s.getIntfExtn()->getIntfDictionary()->iGetPopDict());
  EXPECT_EQ(s.getIntfImitate()->getIntfPlayCtrl()->iGetCmpNum(), 4);
  ExpectListenReset(s);
  EXPECT_EQ(s.getIntfListen()->getIntfRulesMgr()->getIntfRuleMedium(3)->iGetItemCount(), 3);

  const auto* line = log.Find("load listen play rule error!\n");
  // An assertion, not an expectation, since the next lines dereference the pointer.
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->level, 4);
  EXPECT_EQ(line->indent, 3);
  EXPECT_EQ(line->func, "NmMtrlHistSetting::CSettingLstn::aLoadFromXmlElem");
  EXPECT_NE(log.Find("load play rule medium difficult!\n"), nullptr);
}

// The comparison is exact: "TRUE" in capitals reads as false, while an element without text leaves
// the reset value true in place.
TEST(Setting, BooleansAreTrueOnlyForTrueAndEmptyKeeps) {
  CSetting s;
  Load(s,
       "<Setting><Exten><DrawDilg><ShowTarget>false</ShowTarget><ShowNative>TRUE</ShowNative></DrawDilg></Exten>"
       "<Listen><DrawDilg><ShowNative></ShowNative></DrawDilg></Listen></Setting>");
  EXPECT_FALSE(s.getIntfExtn()->getIntfDrawDilg()->iGetShowTarget());
  EXPECT_FALSE(s.getIntfExtn()->getIntfDrawDilg()->iGetShowNative());
  EXPECT_TRUE(s.getIntfListen()->getIntfDrawDilg()->iGetShowNative());
}

TEST(Setting, SecondLoadStartsFromTheResetValues) {
  CSetting s;
  // These pointers are taken before the first load and used after the second. A load must
  // therefore reset the objects in place and not replace them, or callers holding an interface
  // would be left with a dead one.
  ISettingExtn* extn = s.getIntfExtn();
  ISettingListen* lstn = s.getIntfListen();
  IPlayLstnRulesMgr* mgr = lstn->getIntfRulesMgr();
  Load(s,
       "<Setting><Exten><PlayCtrl><MtrlEnd>Stop</MtrlEnd></PlayCtrl><PlayRule><Tempo>60</Tempo></PlayRule></Exten>"
       "<Listen><PlayRule><Type>MeDiff</Type></PlayRule></Listen></Setting>");
  EXPECT_EQ(extn->getIntfPlayCtrl()->iGetMtrlEnd(), 2);
  EXPECT_EQ(mgr->iGetRuleType(), 3);

  Load(s, "<Setting><Imit/></Setting>");
  EXPECT_EQ(s.getIntfExtn(), extn);
  EXPECT_EQ(s.getIntfListen(), lstn);
  EXPECT_EQ(lstn->getIntfRulesMgr(), mgr);
  EXPECT_EQ(extn->getIntfPlayCtrl()->iGetMtrlEnd(), 3);
  EXPECT_EQ(mgr->iGetRuleType(), 0);
  EXPECT_EQ(extn->getIntfPlayRule()->iGetTempo(), 60);  // a reset leaves the tempo
}

TEST(Setting, SetterOnALoadedSettingMarksItAndASaveClearsIt) {
  CSetting s;
  s.aSetDefault();
  const std::string text = Save(s);
  CSetting loaded;
  LoadDocument(loaded, text);
  EXPECT_FALSE(loaded.aIsChanged());
  // The value is already true, so this shows that a setter marks the setting even when nothing
  // differs.
  EXPECT_TRUE(loaded.getIntfListen()->getIntfDrawDilg()->iSetShowTarget(true));
  EXPECT_TRUE(loaded.aIsChanged());
  Save(loaded);
  EXPECT_FALSE(loaded.aIsChanged());
  loaded.getIntfImitate()->getIntfDictionary()->iSetPopDict(true);
  EXPECT_TRUE(loaded.aIsChanged());
  EXPECT_EQ(loaded.aSetDefault(), 0);
  // aSetDefault does not clear the mark; in this test only a save or a complete load leaves it
  // unset.
  EXPECT_TRUE(loaded.aIsChanged());
}

// A null element loads like an empty one and returns 0, whereas saving into null is refused with
// an error code.
TEST(Setting, NullElementsLeaveTheResetValues) {
  CSetting s;
  Fill(s);
  EXPECT_EQ(s.aLoadFromXmlElem(nullptr), 0);
  ExpectAllReset(s);
  EXPECT_EQ(s.aSaveToXmlElem(nullptr), 0x10000011);
}
