// Line operations of the translation mode on courseware of the built Norvel.so, loaded for
// editing: merges into and between native-only lines, the split over a free neighbour, the
// confirmations, the result flags, refusals and undo.
#include <gtest/gtest.h>

#include "base/tests/ScriptedPrompt.h"
#include "views/CTranDilgOper.h"
#include "views/tests/LinesCw.h"

using NmLinesTest::CLinesCw;
using NmLinesTest::Dump;
using NmLinesTest::SLine;
using NmPlayCwModi::NmTran::CTranDilgOper;

namespace {

// Members are destroyed in reverse order of declaration: the operation object goes first, then the
// courseware it was pointed at, and the prompt last. Keep that order, because m_Oper keeps working
// on the courseware handed to iSetCw and may not outlive it.
class TranDilgOper : public ::testing::Test {
 protected:
  // A failed build is reported with EXPECT, which does not end the test, so each caller still
  // asserts that the pointer is not null. On failure m_Oper is not given a new courseware.
  NiCwIfo::ICwIfo* Make(const std::vector<SLine>& lines) {
    NiCwIfo::ICwIfo* cw = m_Cws.Make(lines);
    EXPECT_NE(cw, nullptr) << m_Cws.Error();
    if (cw) m_Oper.iSetCw(cw);
    return cw;
  }
  // The kinds that matter here: 1 is a line with a target text, 3 the same with an unconfirmed
  // native text, 5 a native-only line. Dump prints the same number after the k.
  static int Kind(NiCwIfo::ICwIfo* cw, int i) {
    int kind = 0;
    cw->getIntfDilg()->iGetDilgMergInfo(i, &kind, nullptr, nullptr);
    return kind;
  }
  // Undoes one step; true when more steps remain.
  static bool Undo(NiCwIfo::ICwIfo* cw) {
    // Starts as true so that an undo which never writes the flag fails the EXPECT_FALSE checks of
    // the callers.
    bool more = true;
    int ms = 0;
    cw->getIntfModi()->iUndo(&more, &ms);
    return more;
  }

  // No test here expects a message, so one that reaches this callback fails the running test.
  NmTest::CScriptedPrompt m_Prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
  CLinesCw m_Cws;
  CTranDilgOper m_Oper;
};

}  // namespace

TEST_F(TranDilgOper, NativeOnlyLineFoldsIntoTheTargetLineBefore) {
  SLine pair{0, 1000, "Hi", "Hello"};
  pair.natvUnconfirmed = true;
  NiCwIfo::ICwIfo* cw = Make({pair, {1500, 1800, nullptr, "Thanks."}, {3000, 4000, "Bye", "Tschau"}});
  ASSERT_NE(cw, nullptr);
  ASSERT_EQ(Kind(cw, 0), 3);
  ASSERT_EQ(Kind(cw, 1), 5);
  const std::string before = Dump(cw);

  ASSERT_TRUE(m_Oper.jCanMergePrev(1));
  // Starts at -1, a value that neither a refusal (0) nor a merge (1) gives.
  int result = -1;
  EXPECT_EQ(m_Oper.iMergePrev(1, &result), 0);
  EXPECT_EQ(result, 1);
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  ASSERT_EQ(d->iGetDilgCount(), 2);
  EXPECT_STREQ(d->iGetDilgNatvTxt(0), "Hello Thanks.");
  EXPECT_STREQ(d->iGetDilgTrgtTxt(0), "Hi");
  EXPECT_EQ(Kind(cw, 0), 1);
  // Times are the target line's.
  EXPECT_EQ(d->iGetDilgBeginMs(0), 0);
  // The end stays 1000 although the absorbed line ran to 1800; a native-only line gives its text
  // but not its times.
  EXPECT_EQ(d->iGetDilgEndMs(0), 1000);
  EXPECT_STREQ(d->iGetDilgNatvTxt(1), "Tschau");
  // No step may remain: joining the text, confirming it and removing the line have to be undone
  // together.
  EXPECT_FALSE(Undo(cw));
  EXPECT_EQ(Dump(cw), before);
}

// Texts are joined in line order whichever line survives. Merging 'B' forward into 'Yo'/'Z' gives
// "B Z" on 3000-4000, while two native-only lines become "A B" with the times of the earlier one,
// 1500-1600. The joining blank is added even after an empty text, so 'Hi' ends up with " A".
TEST_F(TranDilgOper, MergesKeepTheTextOnTheLineThatHasATargetLine) {
  struct SCase {
    const char* name;
    bool next;
    int index;
    std::string after;
  } cases[] = {
      // 0 target 'Hi'/'' , 1 'A' and 2 'B' native-only, 3 target 'Yo'/'Z'.
      {"two native-only lines, after", true, 1,
       "0-1000 Hi| k1\n1500-1600 |A B k5\n3000-4000 Yo|Z k1\n"},
      {"two native-only lines, before", false, 2,
       "0-1000 Hi| k1\n1500-1600 |A B k5\n3000-4000 Yo|Z k1\n"},
      {"native-only into the target line after", true, 2,
       "0-1000 Hi| k1\n1500-1600 |A k5\n3000-4000 Yo|B Z k1\n"},
      {"empty native side takes a trailing blank", true, 0,
       "0-1000 Hi| A k1\n1700-1800 |B k5\n3000-4000 Yo|Z k1\n"},
      {"native-only into the target line before", false, 1,
       "0-1000 Hi| A k1\n1700-1800 |B k5\n3000-4000 Yo|Z k1\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own courseware, so a failing case cannot spoil the starting state or the
    // undo list of the next one.
    NiCwIfo::ICwIfo* cw = Make({{0, 1000, "Hi", ""},
                                {1500, 1600, nullptr, "A"},
                                {1700, 1800, nullptr, "B"},
                                {3000, 4000, "Yo", "Z"}});
    ASSERT_NE(cw, nullptr);
    const std::string before = Dump(cw);
    ASSERT_EQ(before, "0-1000 Hi| k1\n1500-1600 |A k5\n1700-1800 |B k5\n3000-4000 Yo|Z k1\n");
    EXPECT_TRUE(c.next ? m_Oper.jCanMergeNext(c.index) : m_Oper.jCanMergePrev(c.index));
    int result = 0;
    if (c.next)
      m_Oper.iMergeNext(c.index, &result);
    else
      m_Oper.iMergePrev(c.index, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Dump(cw), c.after);
    EXPECT_FALSE(Undo(cw));
    EXPECT_EQ(Dump(cw), before);
  }
}

TEST_F(TranDilgOper, SplitSpreadsTheTextOverAFreeNeighbourAndConfirmsBoth) {
  SLine first{0, 1000, "Guten Morgen. Wie geht's?", "Good morning. How are you?"};
  first.natvUnconfirmed = true;
  NiCwIfo::ICwIfo* cw = Make({first, {1200, 2000, "Danke", ""}, {2500, 3000, "Bitte", "Please"}});
  ASSERT_NE(cw, nullptr);
  ASSERT_EQ(Kind(cw, 0), 3);
  const std::string before = Dump(cw);
  ASSERT_TRUE(m_Oper.jCanSplit(0));
  int result = 0;
  EXPECT_EQ(m_Oper.iSplit(0, &result), 0);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Dump(cw),
            "0-1000 Guten Morgen. Wie geht's?|Good morning. k1\n"
            "1200-2000 Danke|How are you? k1\n"
            "2500-3000 Bitte|Please k1\n");
  EXPECT_FALSE(Undo(cw));
  EXPECT_EQ(Dump(cw), before);
}

// No line follows index 2, so the free line before is used and the reading order decides the
// halves: the earlier line gets "Good morning." and the split line keeps "How are you?".
TEST_F(TranDilgOper, SplitOnTheLastLineGivesTheFirstPartToTheLineBefore) {
  NiCwIfo::ICwIfo* cw = Make({{0, 1000, "Eins", "One."}, {1200, 2000, "Zwei", ""},
                              {2500, 3000, "Drei", "Good morning. How are you?"}});
  ASSERT_NE(cw, nullptr);
  ASSERT_TRUE(m_Oper.jCanSplit(2));
  int result = 0;
  m_Oper.iSplit(2, &result);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Dump(cw),
            "0-1000 Eins|One. k1\n1200-2000 Zwei|Good morning. k1\n2500-3000 Drei|How are you? k1\n");
}

TEST_F(TranDilgOper, RefusalsLeaveTheCoursewareAndTheFlagAlone) {
  NiCwIfo::ICwIfo* cw = Make({{0, 1000, "Eins", "One"},
                              {1200, 2000, "Zwei", "Good morning. How are you?"},
                              {2500, 3000, "Drei", "Three"},
                              {3100, 3200, nullptr, "alone"},
                              {4000, 5000, "Vier", "Four"}});
  ASSERT_NE(cw, nullptr);
  const std::string before = Dump(cw);
  // The allowed values are all computed while the table is built, before an operation has run.
  // They stay valid through the loop only because no refused call may change the courseware.
  struct SCase {
    const char* name;
    bool allowed;
    int (CTranDilgOper::*op)(int, int*);
    int index;
  } cases[] = {
      {"one word", m_Oper.jCanSplit(0), &CTranDilgOper::iSplit, 0},
      {"both neighbours filled", m_Oper.jCanSplit(1), &CTranDilgOper::iSplit, 1},
      {"delete of a line with a target line", m_Oper.jCanDelDilg(0), &CTranDilgOper::iDelDilg, 0},
      {"merge before on line 0", m_Oper.jCanMergePrev(0), &CTranDilgOper::iMergePrev, 0},
      {"merge after on the last line", m_Oper.jCanMergeNext(4), &CTranDilgOper::iMergeNext, 4},
      {"merge of two target lines, before", m_Oper.jCanMergePrev(1), &CTranDilgOper::iMergePrev, 1},
      {"merge of two target lines, after", m_Oper.jCanMergeNext(0), &CTranDilgOper::iMergeNext, 0},
      {"merge after out of range", m_Oper.jCanMergeNext(9), &CTranDilgOper::iMergeNext, 9},
      {"delete out of range", m_Oper.jCanDelDilg(-1), &CTranDilgOper::iDelDilg, -1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.allowed);
    // The 7 shows that a refused call does write the flag: it has to come back as 0. The return
    // value is 0 as well, so only the flag tells a refusal from a done edit.
    int result = 7;
    EXPECT_EQ((m_Oper.*c.op)(c.index, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Dump(cw), before);
  }
  // The native-only line is deleted, as one step.
  ASSERT_TRUE(m_Oper.jCanDelDilg(3));
  int result = 0;
  m_Oper.iDelDilg(3, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgCount(), 4);
  // This also covers the refusals above: a step recorded by one of them would still be waiting
  // after the delete is undone.
  EXPECT_FALSE(Undo(cw));
  EXPECT_EQ(Dump(cw), before);
}

TEST_F(TranDilgOper, NativeTextQueries) {
  NiCwIfo::ICwIfo* cw = Make({{0, 100, nullptr, "A, b"}, {1000, 2000, "Eins", "One"}, {3000, 4000, "Zwei", "Two"}});
  ASSERT_NE(cw, nullptr);
  ASSERT_EQ(Kind(cw, 0), 5);
  // The learner emptied line 1.
  cw->getIntfModi()->iSetDilgNatvTxt(1, "");
  cw->getIntfModi()->iClearUndoRedoList();
  EXPECT_TRUE(m_Oper.jHasNatvTxt(0));
  EXPECT_FALSE(m_Oper.jHasNatvTxt(1));
  EXPECT_FALSE(m_Oper.jHasNatvTxt(5));
  std::string first, second;
  // The cut falls behind the comma, which stays with the first half, and the blank after it is
  // dropped: "A, b" gives "A," and "b".
  EXPECT_EQ(m_Oper.iSplitNatvTxt(0, first, second), 0);
  EXPECT_EQ(first, "A,");
  EXPECT_EQ(second, "b");
  EXPECT_EQ(m_Oper.iSplitNatvTxt(5, first, second), -1);
  // A cut at a blank or a line break keeps no white space at the end of the first half.
  cw->getIntfModi()->iSetDilgNatvTxt(1, "Le caf\xC3\xA9 est tr\xC3\xA8s chaud ce matin");
  // Without punctuation the cut falls at a blank, here leaving 16 and 14 characters. The accented
  // letters are two UTF-8 bytes each and must come through whole.
  EXPECT_EQ(m_Oper.iSplitNatvTxt(1, first, second), 0);
  EXPECT_EQ(first, "Le caf\xC3\xA9 est tr\xC3\xA8s");
  EXPECT_EQ(second, "chaud ce matin");
  cw->getIntfModi()->iSetDilgNatvTxt(1, "One line\r\nand the next");
  // Both characters of the CR LF pair are dropped, so no CR is left at the end of "One line".
  EXPECT_EQ(m_Oper.iSplitNatvTxt(1, first, second), 0);
  EXPECT_EQ(first, "One line");
  EXPECT_EQ(second, "and the next");
  cw->getIntfModi()->iSetDilgNatvTxt(1, "");
  cw->getIntfModi()->iClearUndoRedoList();
  // A native-only line splits onto the empty line after it, which is confirmed; it keeps its kind.
  int result = 0;
  m_Oper.iSplit(0, &result);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Dump(cw), "0-100 |A, k5\n1000-2000 Eins|b k1\n3000-4000 Zwei|Two k1\n");
}
