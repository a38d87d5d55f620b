// Learning-mode settings of the history file, through a learning-mode courseware of the
// library's table.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "CwSettingIntf.h"
#include "NorvelTestSupport.h"

using namespace NiCwIfo::NiV3;
using namespace NiCwIfo::NiV3::NiCwSetting;
using namespace NorvelTest;

namespace {

// The pause is printed as its raw type and value, such as "1,5", so two dumps compare what the
// getters hand out and not how the file spells it. The zeroed struct keeps the text predictable
// should the getter leave a field alone.
void DumpRepeat(std::ostream& s, IPlayDilgRuleRepeat* r) {
  SPlayPause p{};
  r->iGetPause(&p);
  s << " rpt " << r->iGetRptTms() << " pause " << p.type << "," << p.value << " tempo "
    << r->iGetTempo() << " noise " << r->iGetNoise();
}

// Takes the base interface so that the extension's play rule and the simple, medium and complex
// rules all print through one function.
void DumpRuleBase(std::ostream& s, IPlayRuleBase* b) {
  s << " base " << b->iGetMtrlEnd() << " " << b->iGetPrgpEndOper() << " " << b->iGetNxtDlgOper()
    << " " << b->iGetPrgpMode() << " " << b->iGetPrgpRepeatTimes();
}

// Prints what the extension's control shares with the listen and imitate ones; DumpDilgCtrl calls
// this first and appends the fields of the richer interface.
void DumpCtrl(std::ostream& s, ISettingPlayCtrlBase* c) {
  s << " ctrl " << c->iGetMtrlEnd() << " " << c->iGetPrgpEndOper() << " " << c->iGetPrgpMode()
    << " " << c->iGetPrgpRepeatTimes();
}

void DumpDilgCtrl(std::ostream& s, ISettingPlayCtrlDilg* c) {
  DumpCtrl(s, c);
  s << " " << c->iGetNxtDlgOper() << " " << c->iGetRepeatTimes() << " "
    << c->iGetIntervalBtwnDilgs() << " " << c->iGetCmpRltn() << " " << c->iGetCmpNum();
}

// Covers what medium and complex items have in common. The caller adds the rest: the repeat
// settings for a medium item, the name for a complex one.
void DumpItem(std::ostream& s, IPlayDilgRuleItemBase* i) {
  s << " item " << i->iGetType() << " " << i->iGetEn() << " " << i->iGetCmpNt() << " "
    << i->iGetCmpNum();
}

// Every value of the tree as text.
std::string Dump(ICwIfoSetting* set) {
  // The text serves as the equality test for whole trees: one dump is taken before a save and one
  // after the reload. A setting that is not printed here can get lost without a failure, so a new
  // setting needs a line here as well as in Fill.
  std::ostringstream s;
  ISettingExtn* e = set->getIntfExtn();
  s << "extn draw " << e->getIntfDrawDilg()->iGetShowTarget() << e->getIntfDrawDilg()->iGetShowNative()
    << " dict " << e->getIntfDictionary()->iGetPopDict();
  DumpCtrl(s, e->getIntfPlayCtrl());
  DumpRuleBase(s, e->getIntfPlayRule());
  s << " tempo " << e->getIntfPlayRule()->iGetTempo() << "\n";
  ISettingListen* l = set->getIntfListen();
  s << "lstn draw " << l->getIntfDrawDilg()->iGetShowTarget() << l->getIntfDrawDilg()->iGetShowNative()
    << " dict " << l->getIntfDictionary()->iGetPopDict();
  DumpDilgCtrl(s, l->getIntfPlayCtrl());
  IPlayLstnRulesMgr* m = l->getIntfRulesMgr();
  s << " type " << m->iGetRuleType() << "\nsmpl";
  DumpRuleBase(s, m->getIntfRuleSmpl());
  DumpRepeat(s, m->getIntfRuleSmpl()->getIntfRepeat());
  // Medium rules are numbered from 1 to 5, while the items inside a rule count from 0. Fill uses
  // the same bounds.
  for (int k = 1; k <= 5; ++k) {
    IPlayDilgRuleMedium* r = m->getIntfRuleMedium(k);
    s << "\nmedium " << k;
    DumpRuleBase(s, r);
    for (int i = 0; i < r->iGetItemCount(); ++i) {
      DumpItem(s, r->getIntfItem(i));
      DumpRepeat(s, r->getIntfItem(i)->getIntfRepeat());
    }
  }
  IPlayDilgRuleCmplx* c = m->getIntfRuleCmplx();
  s << "\ncmplx";
  DumpRuleBase(s, c);
  for (int i = 0; i < c->iGetItemCount(); ++i) {
    DumpItem(s, c->getIntfItem(i));
    s << " '" << c->getIntfItem(i)->iGetItemName() << "'";
  }
  ISettingImitate* im = set->getIntfImitate();
  s << "\nimit draw " << im->getIntfDrawDilg()->iGetShowTarget()
    << im->getIntfDrawDilg()->iGetShowNative() << " dict " << im->getIntfDictionary()->iGetPopDict();
  DumpDilgCtrl(s, im->getIntfPlayCtrl());
  return s.str();
}

// Derives a set of values from k so that rules filled with different k differ. The remainders stay
// within 0 to 3 or 0 to 2, and the shift by 2 makes the first two fields differ for any k, which
// exposes a swap. With k = 9 the fields become 1, 3, 0, false and 19.
void FillRuleBase(IPlayRuleBase* b, int k) {
  b->iSetMtrlEnd(k % 4);
  b->iSetPrgpEndOper((k + 2) % 4);
  b->iSetNxtDlgOper(k % 3);
  b->iSetPrgpMode(k % 2 == 0);
  b->iSetPrgpRepeatTimes(10 + k);
}

// Works like FillRuleBase, but the counts start at 20, 30 and 40 so that no two of them match
// within one call. The interval is negative to prove that a sign survives the file: k = 2 gives
// counts 22, 32 and 42 and interval -2.
void FillCtrl(ISettingPlayCtrlDilg* c, int k) {
  c->iSetMtrlEnd(k % 4);
  c->iSetPrgpEndOper((k + 3) % 4);
  c->iSetPrgpMode(false);
  c->iSetPrgpRepeatTimes(20 + k);
  c->iSetNxtDlgOper((k + 1) % 3);
  c->iSetRepeatTimes(30 + k);
  c->iSetIntervalBtwnDilgs(-k);
  c->iSetCmpRltn((k + 1) % 5);
  c->iSetCmpNum(40 + k);
}

// Values away from every default; the five pauses of the text table.
void Fill(ICwIfoSetting* set) {
  ISettingExtn* e = set->getIntfExtn();
  e->getIntfDrawDilg()->iSetShowTarget(false);
  e->getIntfDictionary()->iSetPopDict(false);
  e->getIntfPlayCtrl()->iSetMtrlEnd(kMtrlEnd_Lib);
  e->getIntfPlayCtrl()->iSetPrgpEndOper(kPrgpEndOper_Stop);
  e->getIntfPlayCtrl()->iSetPrgpMode(false);
  e->getIntfPlayCtrl()->iSetPrgpRepeatTimes(7);
  FillRuleBase(e->getIntfPlayRule(), 1);
  e->getIntfPlayRule()->iSetTempo(85);
  ISettingListen* l = set->getIntfListen();
  l->getIntfDrawDilg()->iSetShowNative(false);
  FillCtrl(l->getIntfPlayCtrl(), 2);
  IPlayLstnRulesMgr* m = l->getIntfRulesMgr();
  m->iSetRuleType(kPlayRule_MDiffImpt);
  FillRuleBase(m->getIntfRuleSmpl(), 3);
  IPlayDilgRuleRepeat* r = m->getIntfRuleSmpl()->getIntfRepeat();
  r->iSetRptTms(4);
  r->iSetPause(kPause_Seconds, 5);
  r->iSetTempo(90);
  r->iSetNoise(2);
  // Pairs of pause type and value. The round-trip test looks for their spelling in the file, so a
  // changed pair needs its text there changed too.
  const int pauses[5][2] = {{2, 100}, {3, 3}, {3, -1}, {0, 0}, {1, 12}};
  for (int k = 1; k <= 5; ++k) {
    IPlayDilgRuleMedium* med = m->getIntfRuleMedium(k);
    FillRuleBase(med, 3 + k);
    for (int i = 0; i < med->iGetItemCount(); ++i) {
      IPlayDilgRuleItemMedium* it = med->getIntfItem(i);
      // Flipping the present state gives a value other than the initial one, whichever that was
      // for this item.
      it->iSetEn(!it->iGetEn());
      it->iSetCmpNt((k + i) % 5);
      it->iSetCmpNum(k * 10 + i);
      it->getIntfRepeat()->iSetRptTms(k + i);
      // The index moves on by one with each rule and each item and wraps after five, so the first
      // items of the five rules alone use every pair. Rule 2, item 1 gets index (2 + 1 - 1) % 5 =
      // 2, the pair 3, -1, which the round-trip test reads back by name.
      it->getIntfRepeat()->iSetPause(pauses[(k + i - 1) % 5][0], pauses[(k + i - 1) % 5][1]);
      it->getIntfRepeat()->iSetTempo(50 + k);
      it->getIntfRepeat()->iSetNoise(i);
    }
  }
  IPlayDilgRuleCmplx* c = m->getIntfRuleCmplx();
  FillRuleBase(c, 9);
  for (int i = 0; i < c->iGetItemCount(); ++i) {
    // The angle brackets and the ampersand have meaning in the tagged history file; the name comes
    // back intact only if writing and reading treat them as text.
    c->getIntfItem(i)->iSetItemName(("item <" + std::to_string(i) + "> & more").c_str());
    c->getIntfItem(i)->iSetCmpNt(4 - i);
  }
  ISettingImitate* im = set->getIntfImitate();
  im->getIntfDrawDilg()->iSetShowTarget(false);
  im->getIntfDrawDilg()->iSetShowNative(false);
  im->getIntfDictionary()->iSetPopDict(false);
  FillCtrl(im->getIntfPlayCtrl(), 3);
}

// Gives each test a courseware of its own in a new temporary folder, so a history changed by one
// test cannot reach another.
class NorvelSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Base = m_Dir.path + "/T/cw";
    // A fatal failure here makes the test framework skip the test body, which could do nothing
    // useful without the files.
    ASSERT_TRUE(MakeCw(m_Base, true, true));
  }
  std::unique_ptr<ICwIfo> Load() {
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    // This check cannot be an ASSERT, which returns no value and so does not compile in a function
    // that returns a pointer. A failed load is recorded, and the caller still receives the object.
    EXPECT_EQ(cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Lrn), 0);
    return cw;
  }
  STempDir m_Dir;
  std::string m_Base;
};

TEST_F(NorvelSetting, FullTreeSavesLoadsAndSavesTheSameBytes) {
  std::string written;
  std::string dumped;
  {
    // The block ends this object's life before the second load, so what is compared later can come
    // only from the disk.
    std::unique_ptr<ICwIfo> cw = Load();
    Fill(cw->getIntfPriv()->getIntfSetting());
    dumped = Dump(cw->getIntfPriv()->getIntfSetting());
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
    written = ReadBytes(m_Base + ".mh1");
  }
  // Five of these texts belong to the pairs in Fill and "  5S" to the simple rule. The padding
  // blanks are part of the match.
  for (const char* pause : {"\"  5S\"", "\" 100D\"", "\"D+3A\"", "\"D-1A\"", "\"N\"", "\" 12S\""})
    EXPECT_NE(written.find(std::string("Pause=") + pause), std::string::npos) << pause;
  EXPECT_EQ(written.find("Err!"), std::string::npos);

  std::unique_ptr<ICwIfo> cw = Load();
  ICwIfoSetting* set = cw->getIntfPriv()->getIntfSetting();
  // Equal dumps show that both trees agree; the literal checks below also pin two pauses to the
  // numbers that Fill passed in.
  EXPECT_EQ(Dump(set), dumped);
  SPlayPause p{};
  set->getIntfListen()->getIntfRulesMgr()->getIntfRuleSmpl()->getIntfRepeat()->iGetPause(&p);
  EXPECT_EQ(p.type, 1);
  EXPECT_EQ(p.value, 5);
  IPlayDilgRuleMedium* med = set->getIntfListen()->getIntfRulesMgr()->getIntfRuleMedium(2);
  ASSERT_GE(med->iGetItemCount(), 2);
  med->getIntfItem(1)->getIntfRepeat()->iGetPause(&p);
  EXPECT_EQ(p.type, 3);
  EXPECT_EQ(p.value, -1);

  // Nothing changed: the history is not written again.
  const SFileState before(m_Base + ".mh1");
  ASSERT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_TRUE(SFileState(m_Base + ".mh1") == before);

  // A setter marks the tree changed even with the same value; the rewrite is byte-identical.
  set->getIntfImitate()->getIntfDrawDilg()->iSetShowTarget(false);
  ASSERT_EQ(cw->iUpdateToFiles(), 0);
  // The file state covers more than the bytes, so it tells a rewrite with equal content from no
  // write at all. The next check then compares the bytes alone.
  EXPECT_FALSE(SFileState(m_Base + ".mh1") == before);
  EXPECT_EQ(ReadBytes(m_Base + ".mh1"), written);
}

TEST_F(NorvelSetting, EmptySettingGivesTheResetValuesAndIsWrittenOnce) {
  {
    std::unique_ptr<ICwIfo> cw = Load();
    // This save of an unedited courseware supplies the complete block that the emptied file must
    // grow back into.
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
  }
  const std::string full = ReadBytes(m_Base + ".mh1");
  const size_t open = full.find("<Setting>");
  const size_t close = full.find("</Setting>");
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  std::string empty = full;
  // The 10 is the length of the closing tag, so the cut takes in both tags: with open at 100 and
  // close at 500 it removes 410 characters. Both positions are checked first because the
  // arithmetic is meaningless when a tag is not found.
  empty.replace(open, close + 10 - open, "<Setting/>");
  WriteBytes(m_Base + ".mh1", empty);

  std::unique_ptr<ICwIfo> cw = Load();
  ICwIfoSetting* set = cw->getIntfPriv()->getIntfSetting();
  ISettingExtn* e = set->getIntfExtn();
  EXPECT_TRUE(e->getIntfDrawDilg()->iGetShowTarget());
  EXPECT_TRUE(e->getIntfDrawDilg()->iGetShowNative());
  EXPECT_TRUE(e->getIntfDictionary()->iGetPopDict());
  EXPECT_EQ(e->getIntfPlayCtrl()->iGetMtrlEnd(), kMtrlEnd_Dilg);
  EXPECT_EQ(e->getIntfPlayCtrl()->iGetPrgpEndOper(), kPrgpEndOper_Nxt);
  EXPECT_TRUE(e->getIntfPlayCtrl()->iGetPrgpMode());
  EXPECT_EQ(e->getIntfPlayCtrl()->iGetPrgpRepeatTimes(), 1);
  EXPECT_EQ(e->getIntfPlayRule()->iGetMtrlEnd(), kMtrlEnd_Dilg);
  EXPECT_EQ(e->getIntfPlayRule()->iGetPrgpRepeatTimes(), 2);
  struct SDilgMode {
    const char* what;
    ISettingPlayCtrlDilg* ctrl;
    int repeat, interval;
  };
  // Listen and imitate share their reset values except for the repeat count and the interval,
  // which are the two numbers in each row.
  const SDilgMode modes[] = {
      {"listen", set->getIntfListen()->getIntfPlayCtrl(), 2, 1},
      {"imitate", set->getIntfImitate()->getIntfPlayCtrl(), 1, 0},
  };
  for (const SDilgMode& m : modes) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(m.ctrl->iGetMtrlEnd(), kMtrlEnd_Dilg);
    EXPECT_EQ(m.ctrl->iGetPrgpEndOper(), kPrgpEndOper_Nxt);
    EXPECT_TRUE(m.ctrl->iGetPrgpMode());
    EXPECT_EQ(m.ctrl->iGetPrgpRepeatTimes(), 1);
    EXPECT_EQ(m.ctrl->iGetNxtDlgOper(), kNxtDlgOper_NxtDilg);
    EXPECT_EQ(m.ctrl->iGetRepeatTimes(), m.repeat);
    EXPECT_EQ(m.ctrl->iGetIntervalBtwnDilgs(), m.interval);
    EXPECT_EQ(m.ctrl->iGetCmpRltn(), kCmpRltn_GE);
    EXPECT_EQ(m.ctrl->iGetCmpNum(), 0);
  }
  IPlayLstnRulesMgr* rules = set->getIntfListen()->getIntfRulesMgr();
  EXPECT_EQ(rules->iGetRuleType(), kPlayRule_Smpl);
  SPlayPause p{};
  rules->getIntfRuleSmpl()->getIntfRepeat()->iGetPause(&p);
  EXPECT_EQ(rules->getIntfRuleSmpl()->getIntfRepeat()->iGetRptTms(), 3);
  EXPECT_EQ(p.type, kPause_Seconds);
  EXPECT_EQ(p.value, 3);
  // The item is looked up by its class and not by position, and the null check must precede the
  // first use.
  IPlayDilgRuleItemMedium* diff = rules->getIntfRuleMedium(3)->getIntfItemByType(kDilgClass_Diff);
  ASSERT_NE(diff, nullptr);
  EXPECT_EQ(diff->getIntfRepeat()->iGetTempo(), 80);

  // The reset counts as a change: the next save writes the complete block once, and from
  // then on an unchanged courseware leaves its history alone.
  ASSERT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_EQ(ReadBytes(m_Base + ".mh1"), full);
  std::unique_ptr<ICwIfo> again = Load();
  // Taken after the load and before the save, so the comparison judges the save alone.
  const SFileState before(m_Base + ".mh1");
  ASSERT_EQ(again->iUpdateToFiles(), 0);
  EXPECT_TRUE(SFileState(m_Base + ".mh1") == before);
}

// Numbers with no entry in the file's text tables must not stop a save. They are stored as a
// marker, and the next load replaces them with a usable value.
TEST_F(NorvelSetting, OutOfTableValuesAreWrittenErrAndReadAsTheFallback) {
  {
    std::unique_ptr<ICwIfo> cw = Load();
    ICwIfoSetting* set = cw->getIntfPriv()->getIntfSetting();
    set->getIntfListen()->getIntfRulesMgr()->iSetRuleType(9);
    set->getIntfListen()->getIntfPlayCtrl()->iSetCmpRltn(9);
    set->getIntfImitate()->getIntfPlayCtrl()->iSetMtrlEnd(7);
    set->getIntfExtn()->getIntfPlayCtrl()->iSetPrgpEndOper(-1);
    set->getIntfExtn()->getIntfPlayRule()->iSetNxtDlgOper(5);
    IPlayDilgRuleItemMedium* it = set->getIntfListen()->getIntfRulesMgr()->getIntfRuleMedium(1)->getIntfItem(0);
    ASSERT_NE(it, nullptr);
    it->iSetType(8);
    it->getIntfRepeat()->iSetPause(9, 1);
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
  }
  const std::string text = ReadBytes(m_Base + ".mh1");
  size_t count = 0;
  for (size_t at = text.find("Err!"); at != std::string::npos; at = text.find("Err!", at + 1))
    ++count;
  // Seven bad values are set above and exactly six markers are expected in the whole file, so do
  // not assume one marker for each setter when adding a case.
  EXPECT_EQ(count, 6u) << text;
  EXPECT_NE(text.find("<Type>Err!</Type>"), std::string::npos);
  EXPECT_NE(text.find("Type=\"Err!\""), std::string::npos);

  std::unique_ptr<ICwIfo> cw = Load();
  ICwIfoSetting* set = cw->getIntfPriv()->getIntfSetting();
  EXPECT_EQ(set->getIntfListen()->getIntfRulesMgr()->iGetRuleType(), kPlayRule_Smpl);
  EXPECT_EQ(set->getIntfListen()->getIntfPlayCtrl()->iGetCmpRltn(), kCmpRltn_GE);
  // The fallback for an unreadable value need not be the reset value: this field gives
  // kMtrlEnd_Single here but kMtrlEnd_Dilg when the whole block is empty.
  EXPECT_EQ(set->getIntfImitate()->getIntfPlayCtrl()->iGetMtrlEnd(), kMtrlEnd_Single);
  EXPECT_EQ(set->getIntfExtn()->getIntfPlayCtrl()->iGetPrgpEndOper(), kPrgpEndOper_Nxt);
  EXPECT_EQ(set->getIntfExtn()->getIntfPlayRule()->iGetNxtDlgOper(), kNxtDlgOper_NxtDilg);
  // Fetched by position, since the item's type was itself overwritten and no longer identifies it.
  IPlayDilgRuleItemMedium* it = set->getIntfListen()->getIntfRulesMgr()->getIntfRuleMedium(1)->getIntfItem(0);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->iGetType(), kDilgClass_None);
  SPlayPause p{};
  it->getIntfRepeat()->iGetPause(&p);
  EXPECT_EQ(p.type, 0);
  // The pause was set with value 1, but the value is dropped together with its unknown type.
  EXPECT_EQ(p.value, 0);
}

}  // namespace
