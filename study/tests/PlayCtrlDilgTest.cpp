// The first-generation dialogue controller over the in-memory courseware: the scope test, the
// paragraph repeats and ends, the refused paragraph steps and the half-second rule.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "study/CPlayCtrlDilg.h"
#include "playback/tests/support/FakeCw.h"

using namespace NmPlayCtrl;
using NmStudyTest::FakeCw;
using NmStudyTest::FakePlayCtrlDilg;

namespace {

// The four fields of a play operation that the tests compare, with equality and printing so that
// gtest can show both sides of a mismatch.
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

// The standard courseware: two paragraphs (0-2, 3-5); speaking levels 5, 4, 3, 2, 1, 0.
class DilgCtrl : public ::testing::Test {
 protected:
  // Mode 2 has play-control settings, and kind 3 is the speaking level, so dialogue i has level 5
  // - i.
  void SetUp() override { Start(2, 3); }
  // Makes a new controller over the same courseware. Settings changed through Ctrl() belong to
  // m_Cw and survive the restart. The courseware has to be set before iPrepare.
  void Start(int mode, int kind) {
    m_Ctrl.reset(new CPlayCtrlDilg(mode, kind));
    m_Ctrl->iSetCw(&m_Cw);
    m_Ctrl->iPrepare();
  }
  FakePlayCtrlDilg& Ctrl() { return m_Cw.Setting().Imitate().Ctrl(); }
  // The expected times are read from the courseware itself, so the tests name dialogue numbers and
  // no milliseconds.
  SStep Seek(int d) {
    return SStep{kNxtOper_Seek, d, m_Cw.getIntfDilg()->iGetDilgBeginMs(d), m_Cw.getIntfDilg()->iGetDilgEndMs(d)};
  }
  SStep Typed(int type, int d) {
    SStep s = Seek(d);
    s.type = type;
    return s;
  }
  SStep Fwd() {
    SPlayOper o{};
    EXPECT_EQ(m_Ctrl->iFwdDilg(&o), 0);
    return S(o);
  }
  // Collects the dialogues the controller really visits, by walking forward until a step is not a
  // seek. It moves the current position, and an empty scope gives an empty list because the first
  // step is already NoExist.
  std::vector<int> Scope() {
    std::vector<int> in;
    SPlayOper o{};
    m_Ctrl->iSeekToBegin(&o);
    while (o.type == kNxtOper_Seek) {
      in.push_back(o.dilgIndx);
      m_Ctrl->iFwdDilg(&o);
    }
    return in;
  }

  // Declared before m_Ctrl so that it is destroyed after it; the controller is given a plain
  // pointer to this object.
  FakeCw m_Cw;
  std::unique_ptr<CPlayCtrlDilg> m_Ctrl;
};

TEST_F(DilgCtrl, ScopeFollowsTheCompareRuleOnTheSpeakingLevel) {
  // With level 5 - i, the row {3, 1} asks for 5 - i <= 1 and so keeps dialogues 4 and 5. The
  // relations run from 0 to 4 as >=, >, =, <= and <; other numbers match nothing.
  struct SCase {
    int rltn, num;
    std::vector<int> in;
  } cases[] = {
      {0, 0, {0, 1, 2, 3, 4, 5}},  // >= 0 keeps every dialogue
      {4, 0, {}},                  // < 0 keeps none
      {7, 0, {}},                  // no such relation
      {-1, 0, {}},
      {2, 3, {2}},     // = 3
      {1, 3, {0, 1}},  // > 3
      {3, 1, {4, 5}},  // <= 1
      {4, 2, {4, 5}},  // < 2
      {0, 4, {0, 1}},  // >= 4
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "relation " << c.rltn << " number " << c.num);
    // The settings change after iPrepare and the controller is not restarted, so it has to read
    // them at each call.
    Ctrl().iSetCmpRltn(c.rltn);
    Ctrl().iSetCmpNum(c.num);
    EXPECT_EQ(m_Ctrl->jGetScopeDilgCount(), static_cast<int>(c.in.size()));
    EXPECT_EQ(Scope(), c.in);
    if (c.in.empty()) {
      SPlayOper o{};
      m_Ctrl->iSeekToBegin(&o);
      // With nothing in scope the step still names dialogue 0 and carries its times; the type
      // alone tells the caller not to play it.
      EXPECT_EQ(S(o), Typed(kNxtOper_NoExist, 0));
    }
  }
}

TEST_F(DilgCtrl, LevelOfAKindNotKeptIsOutOfScope) {
  // >= 0 would keep a level read as 255.
  m_Cw.SetKindKept(3, false);
  // The kind is dropped after iPrepare, so the answer must come from the courseware at the time of
  // the call and not from levels stored earlier.
  EXPECT_EQ(m_Ctrl->jGetScopeDilgCount(), 0);
  SPlayOper o{};
  m_Ctrl->iSeekToBegin(&o);
  EXPECT_EQ(o.type, kNxtOper_NoExist);
}

TEST_F(DilgCtrl, WithoutSettingsNothingIsInScopeAndNothingBreaks) {
  // This switches paragraph mode on in the settings of mode 2. The controller started next has
  // none, so the flag must have no effect on it.
  Ctrl().iSetPrgpMode(true);
  Start(5, 3);  // a mode that has no play-control settings
  ASSERT_EQ(m_Ctrl->jGetSetting(), nullptr);
  EXPECT_EQ(m_Ctrl->jGetScopeDilgCount(), 0);
  SPlayOper o{};
  m_Ctrl->iSeekToBegin(&o);
  EXPECT_EQ(S(o), Typed(kNxtOper_NoExist, 0));
  // With false as the second argument the seek goes to the dialogue named, in scope or not, which
  // is why it works with an empty scope.
  m_Ctrl->iSeekToDilgIndx(1, false, &o);
  EXPECT_EQ(S(o), Seek(1));
  // Paragraph mode reads as off, so the paragraph operations do nothing.
  EXPECT_EQ(m_Ctrl->iFwdPrgp(&o), -1);
  EXPECT_EQ(o.type, kNxtOper_Stop);
  m_Ctrl->iSeekToPrgpBeginDilgIndx(&o);
  // A step that does nothing hands out the current operation with its type changed to None, and
  // the position stays on dialogue 1.
  EXPECT_EQ(S(o), Typed(kNxtOper_None, 1));
  EXPECT_EQ(Fwd(), Typed(kNxtOper_MtrlEnded, 1));
  m_Ctrl->iBwdDilg(&o);
  EXPECT_EQ(S(o), Typed(kNxtOper_NoExist, 0));
  // The return value is 0 even at the end; the end is reported in the type.
  EXPECT_EQ(m_Ctrl->iGetNxtOper(&o), 0);
  EXPECT_EQ(o.type, kNxtOper_MtrlEnded);
}

TEST_F(DilgCtrl, ParagraphRepeatsThenEnds) {
  Ctrl().iSetPrgpMode(true);
  Ctrl().iSetPrgpRepeatTimes(2);
  SPlayOper o{};
  m_Ctrl->iSeekToDilgIndx(0, false, &o);
  ASSERT_EQ(S(o), Seek(0));
  // A repeat count of 2 means two plays in total, and the seek to dialogue 0 began the first.
  // After dialogues 1, 2, 0, 1, 2 the paragraph ends on 2, and a further step gives the same end
  // again.
  const std::vector<SStep> first = {Seek(1), Seek(2), Seek(0), Seek(1), Seek(2), Typed(kNxtOper_PrgpEnded, 2),
                                    Typed(kNxtOper_PrgpEnded, 2)};
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Fwd(), first[i]) << "step " << i;
  EXPECT_EQ(m_Ctrl->jGetCurPrgpIndx(), 0);

  // The last paragraph ends the courseware instead.
  m_Ctrl->iSeekToDilgIndx(3, false, &o);
  // Entering another paragraph starts a fresh count, so paragraph 1 also gets its two plays below.
  ASSERT_EQ(m_Ctrl->jGetCurPrgpIndx(), 1);
  const std::vector<SStep> last = {Seek(4), Seek(5), Seek(3), Seek(4), Seek(5), Typed(kNxtOper_MtrlEnded, 5)};
  for (size_t i = 0; i < last.size(); ++i) EXPECT_EQ(Fwd(), last[i]) << "step " << i;
}

TEST_F(DilgCtrl, OutsideParagraphModeTheCoursewareRunsThrough) {
  Ctrl().iSetCmpRltn(3);  // <= 3: dialogues 2 to 5
  Ctrl().iSetCmpNum(3);
  SPlayOper o{};
  m_Ctrl->iSeekToBegin(&o);
  EXPECT_EQ(S(o), Seek(2));
  EXPECT_EQ(Fwd(), Seek(3));
  // Going from dialogue 2 to 3 crosses into the second paragraph with no end reported, and the
  // paragraph index follows.
  EXPECT_EQ(m_Ctrl->jGetCurPrgpIndx(), 1);
  m_Ctrl->iBwdDilg(&o);
  EXPECT_EQ(S(o), Seek(2));
  m_Ctrl->iBwdDilg(&o);  // nothing before: the first in scope
  EXPECT_EQ(S(o), Seek(2));
  m_Ctrl->iSeekToDilgIndx(5, false, &o);
  EXPECT_EQ(Fwd(), Typed(kNxtOper_MtrlEnded, 5));
  // A position outside the scope, then on to the next one inside.
  m_Ctrl->iSeekToDilgIndx(0, false, &o);
  EXPECT_EQ(S(o), Seek(0));
  EXPECT_EQ(Fwd(), Seek(2));
  // In scope from a dialogue past the last one in scope.
  Ctrl().iSetCmpRltn(2);  // = 3: only dialogue 2
  // With true the search goes forward from the index given. Dialogue 2 lies behind 3, so nothing
  // is found and the step names dialogue 0; starting from 1 it finds 2.
  m_Ctrl->iSeekToDilgIndx(3, true, &o);
  EXPECT_EQ(S(o), Typed(kNxtOper_MtrlEnded, 0));
  m_Ctrl->iSeekToDilgIndx(1, true, &o);
  EXPECT_EQ(S(o), Seek(2));
}

TEST_F(DilgCtrl, RefusedAndEmptyParagraphSteps) {
  NmTest::CScopedRecordingLog log;
  Ctrl().iSetPrgpMode(true);
  SPlayOper o{};
  m_Ctrl->iSeekToDilgIndx(4, false, &o);
  SPlayOper before{};
  // Taken before the refused step, to show that the Stop written to the caller's operation does
  // not reach the controller's own record.
  m_Ctrl->jGetCurOper(&before);
  EXPECT_EQ(m_Ctrl->iFwdPrgp(&o), -1);
  EXPECT_EQ(o.type, kNxtOper_Stop);
  EXPECT_EQ(o.dilgIndx, 4);
  SPlayOper after{};
  m_Ctrl->jGetCurOper(&after);
  EXPECT_EQ(S(after), S(before));
  // The whole text is matched, uneven spacing included, and must be logged exactly once.
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "should not be called, prgpMode: 1; curPrgpIndx:1, prgpCount:2\n"), 1);

  m_Ctrl->iBwdPrgp(&o);
  EXPECT_EQ(S(o), Seek(0));
  EXPECT_EQ(m_Ctrl->jGetCurPrgpIndx(), 0);
  m_Ctrl->iBwdPrgp(&o);  // already on the first paragraph
  EXPECT_EQ(S(o), Typed(kNxtOper_None, 0));
  EXPECT_EQ(m_Ctrl->iFwdPrgp(&o), 0);
  EXPECT_EQ(S(o), Seek(3));
  m_Ctrl->iSeekToPrgpEndDilgIndx(&o);
  EXPECT_EQ(S(o), Seek(5));
  m_Ctrl->iSeekToPrgpBeginDilgIndx(&o);
  EXPECT_EQ(S(o), Seek(3));

  // The second paragraph holds nothing in scope: its begin falls back to the previous paragraph.
  Ctrl().iSetCmpRltn(1);  // > 3: dialogues 0 and 1
  Ctrl().iSetCmpNum(3);
  // Levels above 3 belong to dialogues 0 and 1, both in the first paragraph, while the position is
  // still in the second. The count covers the current paragraph and so is 0.
  EXPECT_EQ(m_Ctrl->jGetPrgpScopeDilgCount(), 0);
  m_Ctrl->iSeekToPrgpBeginDilgIndx(&o);
  EXPECT_EQ(S(o), Seek(0));
  EXPECT_TRUE(log->Has("NmPlayCtrl::CPlayCtrlDilg::iSeekToPrgpBeginDilgIndx", "current prgp must have valid dilg\n"));
  EXPECT_EQ(m_Ctrl->jGetPrgpScopeDilgCount(), 2);
  m_Ctrl->iSeekToPrgpLastScopeDilg(&o);
  // Dialogue 2 also belongs to this paragraph but has level 3, so the last one in scope is 1.
  EXPECT_EQ(S(o), Seek(1));

  // Outside paragraph mode the paragraph steps do nothing.
  Ctrl().iSetPrgpMode(false);
  m_Ctrl->iBwdPrgp(&o);
  EXPECT_EQ(S(o), Typed(kNxtOper_None, 1));
  m_Ctrl->iSeekToPrgpEndDilgIndx(&o);
  EXPECT_EQ(S(o), Typed(kNxtOper_None, 1));
  EXPECT_EQ(m_Ctrl->jGetCurOper(nullptr), -1);
}

TEST_F(DilgCtrl, SeekingInsideTheParagraphKeepsItsRepeatCount) {
  Ctrl().iSetPrgpMode(true);
  Ctrl().iSetPrgpRepeatTimes(2);
  SPlayOper o{};
  m_Ctrl->iSeekToDilgIndx(0, false, &o);
  Fwd();
  Fwd();
  EXPECT_EQ(Fwd(), Seek(0));  // second play of the paragraph
  m_Ctrl->iSeekToDilgIndx(2, false, &o);  // same paragraph: the count stays
  // Had the seek to dialogue 2 reset the count, this step would go back to dialogue 0 for another
  // play.
  EXPECT_EQ(Fwd(), Typed(kNxtOper_PrgpEnded, 2));
  m_Ctrl->iSeekToPrgpBeginDilgIndx(&o);  // resets it
  Fwd();
  Fwd();
  EXPECT_EQ(Fwd(), Seek(0));
}

// For kind 2, a gap from 0 to 499 ms gives Continue, while 500 ms or an overlap gives Seek. Kind 3
// gives Seek whatever the gap.
TEST(DilgCtrlNext, HalfSecondRuleOnlyForOtherLevelKinds) {
  struct SCase {
    int kind, gapMs, type;
  } cases[] = {
      {2, 499, kNxtOper_Continue}, {2, 500, kNxtOper_Seek}, {2, 0, kNxtOper_Continue},
      {2, -1, kNxtOper_Seek},  // overlaps the previous dialogue
      {3, 499, kNxtOper_Seek},   {3, 0, kNxtOper_Seek},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " gap " << c.gapMs);
    FakeCw cw;
    cw.ClearDilgs();
    cw.AddDilg(1000, 2000);
    // The gap is measured from the previous end at 2000 ms; -1 makes this dialogue begin at 1999.
    cw.AddDilg(2000 + c.gapMs, 4000);
    cw.SetPrgpEnds({600000});
    CPlayCtrlDilg ctrl(2, c.kind);
    ctrl.iSetCw(&cw);
    ctrl.iPrepare();
    SPlayOper o{};
    ctrl.iSeekToBegin(&o);
    ASSERT_EQ(o.dilgIndx, 0);
    ASSERT_EQ(ctrl.iGetNxtOper(&o), 0);
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.dilgIndx, 1);
    // Continue still carries the times of the next dialogue, so it differs from a seek in the type
    // alone.
    EXPECT_EQ(o.beginMs, 2000 + c.gapMs);
    SPlayOper cur{};
    ctrl.jGetCurOper(&cur);
    EXPECT_EQ(cur.type, kNxtOper_Seek);  // the controller's own record stays a seek
    EXPECT_EQ(ctrl.iGetNxtOper(nullptr), -1);
  }
}

}  // namespace
