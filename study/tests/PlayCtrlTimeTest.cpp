// The time controller over paragraphs 0-60000, 60000-80000 and 80000-600000 of a 600 000 ms
// courseware.
#include <gtest/gtest.h>

#include "base/tests/RecordingLog.h"
#include "study/CPlayCtrlTime.h"
#include "playback/tests/support/FakeCw.h"

using namespace NmPlayCtrlV2;
using NmStudyTest::FakeCw;

namespace {

// Drives a CPlayCtrlTime over a fake courseware and compares each operation it hands out as a type
// with a begin and an end in milliseconds. The fixture opens every test with paragraph mode off
// and a repeat count of 2; a test then switches the mode on the rule, seeks to a position and asks
// for steps, jumps or the next operation. Position and repeat count live in the controller, so the
// order of calls inside a test matters. STime copies the three compared fields so that gtest can
// compare and print them.
struct STime {
  int type, begin, end;
  bool operator==(const STime& o) const { return type == o.type && begin == o.begin && end == o.end; }
};
std::ostream& operator<<(std::ostream& os, const STime& s) {
  return os << "{" << s.type << "," << s.begin << "," << s.end << "}";
}
STime T(const SPlayOperTime& o) { return STime{o.type, o.beginMs, o.endMs}; }

class TimeCtrl : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Cw.SetPrgpEnds({60000, 80000, 600000});
    Mode(false);
    m_Cw.ExtnRule().iSetPrgpRepeatTimes(2);
    Open();
  }
  // The courseware is attached before iPrepare. Tests that replace the paragraph table or take the
  // rule away call this again, so that the controller prepares over the changed data.
  void Open() {
    m_Ctrl.iSetCw(&m_Cw);
    m_Ctrl.iPrepare();
  }
  // Changes the flag on the rule only and does not tell the controller. The next seek picks it up,
  // while a span already running changes through iApplyPrgpMode.
  void Mode(bool on) { m_Cw.ExtnRule().iSetPrgpMode(on); }
  STime Seek(int ms) {
    SPlayOperTime o;
    m_Ctrl.iSeekToMs(ms, &o);
    return T(o);
  }
  STime Next() {
    SPlayOperTime o;
    m_Ctrl.iGetNxtOper(&o);
    return T(o);
  }

  FakeCw m_Cw;
  CPlayCtrlTime m_Ctrl;
};

TEST_F(TimeCtrl, PositionIsUnknownUntilTheFirstPositioning) {
  EXPECT_EQ(m_Ctrl.jGetCurPosMs(), -1);
  SPlayOperTime o;
  m_Ctrl.jGetCurOper(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_None, -1, -1}));
  EXPECT_EQ(m_Ctrl.jGetCurOper(nullptr), -1);
  Seek(1234);
  EXPECT_EQ(m_Ctrl.jGetCurPosMs(), 1234);
}

TEST_F(TimeCtrl, SeekEndsAtTheParagraphOrTheCourseware) {
  EXPECT_EQ(Seek(65000), (STime{kNxtOper_Seek, 65000, 600000}));
  Mode(true);
  EXPECT_EQ(Seek(65000), (STime{kNxtOper_Seek, 65000, 80000}));
  // 60000 is both the end of the first paragraph and the begin of the second. It counts as the
  // second, so the span ends at 80000.
  EXPECT_EQ(Seek(60000), (STime{kNxtOper_Seek, 60000, 80000})) << "a paragraph holds its begin";
  EXPECT_EQ(Seek(90000), (STime{kNxtOper_Seek, 90000, 600000}));
}

TEST_F(TimeCtrl, SwitchingParagraphModeChangesTheRunningSpanOnce) {
  Seek(65000);
  Mode(true);
  SPlayOperTime o;
  // Returns 1 when the end of the span changes and 0 when it already fits the mode. The begin is
  // the current position, 65000, and the type is Continue because playback need not move.
  EXPECT_EQ(m_Ctrl.iApplyPrgpMode(&o), 1);
  EXPECT_EQ(T(o), (STime{kNxtOper_Continue, 65000, 80000}));
  EXPECT_EQ(m_Ctrl.iApplyPrgpMode(&o), 0);
  Mode(false);
  EXPECT_EQ(m_Ctrl.iApplyPrgpMode(&o), 1);
  EXPECT_EQ(T(o), (STime{kNxtOper_Continue, 65000, 600000}));
}

// A repeat count of 2 means two plays in all. Seek(65000) starts the first, the first Next()
// starts the second from the paragraph's begin at 60000, and the second Next() reports the end.
// Only the last paragraph ends with MtrlEnded.
TEST_F(TimeCtrl, ParagraphRepeatsThenEnds) {
  Mode(true);
  const struct {
    int ms;
    STime again;
    int endType;
  } cases[] = {
      {65000, {kNxtOper_Seek, 60000, 80000}, kNxtOper_PrgpEnded},
      {100000, {kNxtOper_Seek, 80000, 600000}, kNxtOper_MtrlEnded},
  };
  for (const auto& c : cases) {
    Seek(c.ms);
    EXPECT_EQ(Next(), c.again) << c.ms;
    const STime end = Next();
    EXPECT_EQ(end.type, c.endType) << c.ms;
    EXPECT_EQ(end.begin, c.again.begin) << "the range stays";
  }
}

TEST_F(TimeCtrl, SeekInsideTheParagraphKeepsTheRepeatCounter) {
  Mode(true);
  Seek(65000);
  EXPECT_EQ(Next().type, kNxtOper_Seek);
  // 70000 lies in the same paragraph as 65000, so the play already counted stays counted and the
  // next call ends the paragraph.
  Seek(70000);
  EXPECT_EQ(Next().type, kNxtOper_PrgpEnded);
  Seek(90000);
  EXPECT_EQ(Next().type, kNxtOper_Seek) << "another paragraph starts counting afresh";
}

TEST_F(TimeCtrl, OneParagraphOrNoParagraphModeEndsAtOnce) {
  Seek(65000);
  EXPECT_EQ(Next().type, kNxtOper_MtrlEnded);
  // With a single paragraph the repeat count of 2 has no effect, even in paragraph mode.
  m_Cw.SetPrgpEnds({600000});
  Mode(true);
  Open();
  Seek(65000);
  EXPECT_EQ(Next().type, kNxtOper_MtrlEnded);
}

// Steps are cut at the bounds of the paragraph, or of the courseware when the mode is off. From
// 78000 in paragraph mode, 83000 is cut to 80000 and leaves an empty span; from 62000 back, 57000
// is raised to 60000.
TEST_F(TimeCtrl, FiveSecondSteps) {
  const struct {
    bool prgpMode;
    int at;
    bool forward;
    STime expected;
  } cases[] = {
      {true, 78000, true, {kNxtOper_Seek, 80000, 80000}},
      {true, 70000, true, {kNxtOper_Seek, 75000, 80000}},
      {true, 62000, false, {kNxtOper_Seek, 60000, 80000}},
      {true, 2000, false, {kNxtOper_Seek, 0, 60000}},
      {false, 3000, false, {kNxtOper_Seek, 0, 600000}},
      {false, 70000, false, {kNxtOper_Seek, 65000, 600000}},
      {false, 598000, true, {kNxtOper_Seek, 600000, 600000}},
      {false, 78000, true, {kNxtOper_Seek, 83000, 600000}},
  };
  for (const auto& c : cases) {
    Mode(c.prgpMode);
    // Seeking after the mode change gives each row its own position and span, independent of the
    // row before.
    Seek(c.at);
    SPlayOperTime o;
    if (c.forward)
      m_Ctrl.iFwd5S(&o);
    else
      m_Ctrl.iBwd5S(&o);
    EXPECT_EQ(T(o), c.expected) << (c.forward ? "forward from " : "back from ") << c.at;
    EXPECT_EQ(m_Ctrl.jGetCurPosMs(), c.expected.begin);
  }
}

TEST_F(TimeCtrl, ForwardPastTheParagraphEndIsLogged) {
  NmTest::CScopedRecordingLog log;
  Mode(true);
  Seek(78000);
  SPlayOperTime o;
  m_Ctrl.iFwd5S(&o);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Dbg, "prgp  or cw end reached.\n"), 1);
  // The empty span's end counts as one more play of the paragraph.
  EXPECT_EQ(Next(), (STime{kNxtOper_Seek, 60000, 80000}));
}

TEST_F(TimeCtrl, ParagraphJumps) {
  SPlayOperTime o;
  Seek(65000);
  // A jump that cannot be made answers None with the span unchanged, both here and going back from
  // the first paragraph below.
  m_Ctrl.iFwdPrgp(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_None, 65000, 600000})) << "paragraph mode off";
  Mode(true);
  Seek(30000);
  EXPECT_FALSE(m_Ctrl.jCanBwdPrgp());
  m_Ctrl.iBwdPrgp(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_None, 30000, 60000}));
  m_Ctrl.iFwdPrgp(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_Seek, 60000, 80000}));
  EXPECT_EQ(m_Ctrl.jGetCurPosMs(), 60000);
  // The jump before moved the position to 60000, so a second one goes on to the third paragraph
  // without a seek in between.
  m_Ctrl.iFwdPrgp(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_Seek, 80000, 600000}));
  EXPECT_FALSE(m_Ctrl.jCanFwdPrgp());
  m_Ctrl.iSeekToBegin(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_Seek, 0, 60000}));
  Mode(false);
  m_Ctrl.iSeekToBegin(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_Seek, 0, 600000}));
}

TEST_F(TimeCtrl, ReportedPositionIsCutAtTheParagraphEnd) {
  Mode(true);
  Seek(65000);
  // 90000 lies past the paragraph 60000-80000 and is stored as 80000. With the mode off the same
  // report is kept whole, without a new seek.
  m_Ctrl.iSetCurPosMs(90000);
  EXPECT_EQ(m_Ctrl.jGetCurPosMs(), 80000);
  Mode(false);
  m_Ctrl.iSetCurPosMs(90000);
  EXPECT_EQ(m_Ctrl.jGetCurPosMs(), 90000);
}

// Hot keys can reach the controller before a rule exists: everything answers as outside
// paragraph mode and nothing reads the rule.
TEST_F(TimeCtrl, WithoutRuleEveryOperationIsOutsideParagraphMode) {
  m_Cw.Setting().Extn().SetNoRule(true);
  // The flag is switched on deliberately: with no rule to be had it must make no difference.
  Mode(true);
  Open();
  SPlayOperTime o;
  EXPECT_EQ(Seek(65000), (STime{kNxtOper_Seek, 65000, 600000}));
  EXPECT_FALSE(m_Ctrl.jCanBwdPrgp());
  EXPECT_FALSE(m_Ctrl.jCanFwdPrgp());
  m_Ctrl.iFwdPrgp(&o);
  EXPECT_EQ(o.type, kNxtOper_None);
  m_Ctrl.iBwdPrgp(&o);
  EXPECT_EQ(o.type, kNxtOper_None);
  EXPECT_EQ(m_Ctrl.iApplyPrgpMode(&o), 0);
  m_Ctrl.iFwd5S(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_Seek, 70000, 600000}));
  m_Ctrl.iBwd5S(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_Seek, 65000, 600000}));
  // The paragraph table is still used without a rule, so 65000 goes back to 60000, but the span
  // runs on to the end of the courseware.
  m_Ctrl.iSeekToPrgpBegin(&o);
  EXPECT_EQ(T(o), (STime{kNxtOper_Seek, 60000, 600000}));
  m_Ctrl.iSetCurPosMs(90000);
  EXPECT_EQ(m_Ctrl.jGetCurPosMs(), 90000);
  EXPECT_EQ(Next().type, kNxtOper_MtrlEnded);
}

}  // namespace
