// Delete, split and merge of target dialogues on courseware of the built Norvel.so, loaded for
// editing: the resulting texts and times, the refusals and the undo steps.
#include <gtest/gtest.h>

#include "base/tests/ScriptedPrompt.h"
#include "shell/CwIfoDlls.h"
#include "views/CTrgtDilgOper.h"
#include "views/tests/LinesCw.h"

using NmLinesTest::CLinesCw;
using NmLinesTest::Dump;
using NmLinesTest::SLine;
using NmPlayCwModi::NmDilg::CTrgtDilgOper;

namespace {

// The operation object is declared after the courseware holder and is therefore destroyed before
// it. The edit calls tested here have no result flag, so a refusal shows only in an unchanged
// dump.
class TrgtDilgOper : public ::testing::Test {
 protected:
  // Points m_Oper at the new courseware, which must happen before an operation is called. The
  // check for null does not stop the test, so callers assert on the result themselves.
  NiCwIfo::ICwIfo* Make(const std::vector<SLine>& lines) {
    NiCwIfo::ICwIfo* cw = m_Cws.Make(lines);
    EXPECT_NE(cw, nullptr) << m_Cws.Error();
    if (cw) m_Oper.iSetCw(cw);
    return cw;
  }
  // A message that arrives here fails the test, so the edits and refusals below have to run
  // without one.
  NmTest::CScriptedPrompt m_Prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
  CLinesCw m_Cws;
  CTrgtDilgOper m_Oper;
};

}  // namespace

TEST_F(TrgtDilgOper, MergeEitherWayJoinsTextsAndTimesInOneUndoStep) {
  struct SCase {
    const char* name;
    const char* natv0;
    int (CTrgtDilgOper::*op)(int);
    int index;
    const char* natvMerged;
  } cases[] = {
      {"next on the first", "Hallo", &CTrgtDilgOper::iMergeNext, 0, "Hallo Welt"},
      {"previous on the second", "Hallo", &CTrgtDilgOper::iMergePrev, 1, "Hallo Welt"},
      {"empty native side, next", "", &CTrgtDilgOper::iMergeNext, 0, " Welt"},
      {"empty native side, previous", "", &CTrgtDilgOper::iMergePrev, 1, " Welt"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    NiCwIfo::ICwIfo* cw = Make({{0, 1000, "Hello", c.natv0}, {1200, 2000, "world", "Welt"},
                                {3000, 4000, "again", "wieder"}});
    ASSERT_NE(cw, nullptr);
    const std::string before = Dump(cw);
    // The query has to match the operation of the case, so it is chosen by comparing the member
    // pointer.
    EXPECT_TRUE((c.op == &CTrgtDilgOper::iMergeNext) ? m_Oper.jCanMergeNext(c.index)
                                                     : m_Oper.jCanMergePrev(c.index));
    EXPECT_EQ((m_Oper.*c.op)(c.index), 0);
    NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
    ASSERT_EQ(d->iGetDilgCount(), 3 - 1);
    EXPECT_STREQ(d->iGetDilgTrgtTxt(0), "Hello world");
    EXPECT_STREQ(d->iGetDilgNatvTxt(0), c.natvMerged);
    EXPECT_EQ(d->iGetDilgBeginMs(0), 0);
    EXPECT_EQ(d->iGetDilgEndMs(0), 2000);
    // The third line moves up from index 2 to index 1 with its text untouched.
    EXPECT_STREQ(d->iGetDilgTrgtTxt(1), "again");
    // One undo brings both dialogues back as they were, and nothing else is left to undo.
    bool more = true;
    int ms = 0;
    EXPECT_EQ(cw->getIntfModi()->iUndo(&more, &ms), 0);
    EXPECT_EQ(Dump(cw), before);
    EXPECT_FALSE(more);
  }
}

// The middle is rounded down: 1000-2001 is cut at 1500 and 0-3 at 1. A sentence end or comma stays
// with the first half, and a single word is not cut, so the second line then gets an empty target
// text. White space around the cut is dropped on both sides, as the case with two blanks and a tab
// shows.
TEST_F(TrgtDilgOper, SplitCutsTimeInTheMiddleAndTextAtTheStrongestBreak) {
  struct SCase {
    int b, e;
    const char* text;
    int cut;
    const char* first;
    const char* second;
  } cases[] = {
      {1000, 2001, "Good morning. How are you?", 1500, "Good morning.", "How are you?"},
      {1000, 2001, "Hello", 1500, "Hello", ""},
      {0, 3, "one, two", 1, "one,", "two"},
      // A cut at a blank leaves no blank at either side of it.
      {1000, 2001, "Le caf\u00e9 est tr\u00e8s chaud ce matin", 1500, "Le caf\u00e9 est tr\u00e8s",
       "chaud ce matin"},
      {1000, 2001, "first half  \t second half", 1500, "first half", "second half"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The second line lies well behind the first and serves as a witness: it must only move from
    // index 1 to index 2.
    NiCwIfo::ICwIfo* cw = Make({{c.b, c.e, c.text, "nativ"}, {5000, 6000, "last", "letzte"}});
    ASSERT_NE(cw, nullptr);
    const std::string before = Dump(cw);
    ASSERT_TRUE(m_Oper.jCanSplit(0));
    EXPECT_EQ(m_Oper.iSplit(0), 0);
    NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
    ASSERT_EQ(d->iGetDilgCount(), 3);
    EXPECT_EQ(d->iGetDilgBeginMs(0), c.b);
    // The first half ends exactly where the second begins, so the split leaves neither a gap nor
    // an overlap, and the outer times stay as they were.
    EXPECT_EQ(d->iGetDilgEndMs(0), c.cut);
    EXPECT_EQ(d->iGetDilgBeginMs(1), c.cut);
    EXPECT_EQ(d->iGetDilgEndMs(1), c.e);
    EXPECT_STREQ(d->iGetDilgTrgtTxt(0), c.first);
    EXPECT_STREQ(d->iGetDilgTrgtTxt(1), c.second);
    // The native text stays with the first half.
    EXPECT_STREQ(d->iGetDilgNatvTxt(0), "nativ");
    EXPECT_STREQ(d->iGetDilgNatvTxt(1), "");
    EXPECT_STREQ(d->iGetDilgTrgtTxt(2), "last");
    bool more = true;
    int ms = 0;
    cw->getIntfModi()->iUndo(&more, &ms);
    EXPECT_EQ(Dump(cw), before);
    EXPECT_FALSE(more);
  }
}

TEST_F(TrgtDilgOper, RefusedEditsChangeNothing) {
  NiCwIfo::ICwIfo* cw = Make({{0, 1000, "first", "a"},
                              {1200, 2000, "picture", "b", true},
                              {2200, 3000, "middle", "c"},
                              {3100, 3200, nullptr, "native only"},
                              {3500, 4000, "last", "d"}});
  ASSERT_NE(cw, nullptr);
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  ASSERT_EQ(d->iGetDilgCount(), 5);
  ASSERT_TRUE(d->iGetDilgTrgtVobSubExist(1));
  int kind = 0;
  d->iGetDilgMergInfo(3, &kind, nullptr, nullptr);
  ASSERT_EQ(kind, 5);
  const std::string before = Dump(cw);

  // The allowed values are taken when the table is built, on the untouched courseware, and the
  // loop then calls each operation in spite of the refusal.
  struct SCase {
    const char* name;
    bool allowed;
    int (CTrgtDilgOper::*op)(int);
    int index;
  } cases[] = {
      {"merge before on the first", m_Oper.jCanMergePrev(0), &CTrgtDilgOper::iMergePrev, 0},
      {"merge after on the last", m_Oper.jCanMergeNext(4), &CTrgtDilgOper::iMergeNext, 4},
      {"split of a picture", m_Oper.jCanSplit(1), &CTrgtDilgOper::iSplit, 1},
      {"merge after into a picture", m_Oper.jCanMergeNext(0), &CTrgtDilgOper::iMergeNext, 0},
      {"merge before of a picture", m_Oper.jCanMergePrev(1), &CTrgtDilgOper::iMergePrev, 1},
      {"merge before into a picture", m_Oper.jCanMergePrev(2), &CTrgtDilgOper::iMergePrev, 2},
      {"merge after of a picture", m_Oper.jCanMergeNext(1), &CTrgtDilgOper::iMergeNext, 1},
      {"split of a native-only line", m_Oper.jCanSplit(3), &CTrgtDilgOper::iSplit, 3},
      {"merge after into a native-only line", m_Oper.jCanMergeNext(2), &CTrgtDilgOper::iMergeNext, 2},
      {"merge before into a native-only line", m_Oper.jCanMergePrev(4), &CTrgtDilgOper::iMergePrev, 4},
      {"merge after out of range", m_Oper.jCanMergeNext(7), &CTrgtDilgOper::iMergeNext, 7},
      {"split out of range", m_Oper.jCanSplit(-1), &CTrgtDilgOper::iSplit, -1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.allowed);
    // A refused edit still returns 0, so the return value cannot be used to learn whether
    // something was changed.
    EXPECT_EQ((m_Oper.*c.op)(c.index), 0);
    EXPECT_EQ(Dump(cw), before);
  }
  // What is allowed on the same courseware.
  EXPECT_TRUE(m_Oper.jCanSplit(0));
  EXPECT_TRUE(m_Oper.jCanSplit(4));
  EXPECT_TRUE(m_Oper.jCanDelDilg(1));
  bool more = true;
  int ms = 0;
  // The refusals must not have left a step that an undo would now play back into the courseware.
  cw->getIntfModi()->iUndo(&more, &ms);
  EXPECT_EQ(Dump(cw), before);
}

// The remaining line keeps its own times, 2000-3000, and does not move up into the freed range.
// Undo has to bring back the deleted line with both texts and its times.
TEST_F(TrgtDilgOper, DeleteIsOneUndoStepOfItsOwn) {
  NiCwIfo::ICwIfo* cw = Make({{0, 1000, "one", "eins"}, {2000, 3000, "two", "zwei"}});
  ASSERT_NE(cw, nullptr);
  const std::string before = Dump(cw);
  EXPECT_EQ(m_Oper.iDelDilg(0), 0);
  EXPECT_EQ(Dump(cw), "2000-3000 two|zwei k1\n");
  bool more = true;
  int ms = 0;
  cw->getIntfModi()->iUndo(&more, &ms);
  EXPECT_EQ(Dump(cw), before);
  EXPECT_FALSE(more);
}

TEST_F(TrgtDilgOper, SplitTextWithoutTargetLineFails) {
  NiCwIfo::ICwIfo* cw = Make({{0, 1000, "one", "eins"}, {1500, 1800, nullptr, "allein"}});
  ASSERT_NE(cw, nullptr);
  // Filled beforehand so that the empty second half proves the call clears its output.
  std::string first = "x", second = "y";
  EXPECT_EQ(m_Oper.iSplitTrgtTxt(1, first, second), -1);
  EXPECT_EQ(m_Oper.iSplitTrgtTxt(0, first, second), 0);
  EXPECT_EQ(first, "one");
  EXPECT_EQ(second, "");
}

// Each half needs at least 1 ms. For 1000-1001 the middle rounds down to 1000 and the first half
// would be empty, while 1000-1002 is cut at 1001 into two halves of 1 ms. A line with both times
// at -1 has no length and is refused as well.
TEST_F(TrgtDilgOper, SplitNeedsTwoMilliseconds) {
  struct SCase {
    int b, e;
    bool allowed;
  } cases[] = {{1000, 1000, false}, {1000, 1001, false}, {1000, 1002, true}, {-1, -1, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.b) + "-" + std::to_string(c.e));
    NiCwIfo::ICwIfo* cw = Make({{c.b, c.e, "short. line", "kurz"}, {5000, 6000, "last", "letzte"}});
    ASSERT_NE(cw, nullptr);
    const std::string before = Dump(cw);
    EXPECT_EQ(m_Oper.jCanSplit(0), c.allowed);
    // Called for the refused cases too: the return is 0 either way, and only the dump shows that
    // nothing happened.
    EXPECT_EQ(m_Oper.iSplit(0), 0);
    NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
    if (!c.allowed) {
      EXPECT_EQ(Dump(cw), before);
      continue;
    }
    ASSERT_EQ(d->iGetDilgCount(), 3);
    for (int i = 0; i < 2; ++i) EXPECT_LT(d->iGetDilgBeginMs(i), d->iGetDilgEndMs(i)) << i;
  }
}

// With a length of -1, an edit that limited times to the audio length would damage them. The split
// must cut 3000-5000 at 4000 and still end at 5000, and both merges must reach from 1000 to 5000.
TEST_F(TrgtDilgOper, EditsWithUnknownAudioLengthKeepTheTimes) {
  struct SCase {
    const char* name;
    int (CTrgtDilgOper::*op)(int);
    int index;
    const char* after;
  } cases[] = {
      {"split", &CTrgtDilgOper::iSplit, 1,
       "1000-2000 Hello.|Hallo k1\n3000-4000 Good day.|Guten Tag k1\n4000-5000 Bye.| k1\n"},
      {"merge before", &CTrgtDilgOper::iMergePrev, 1, "1000-5000 Hello. Good day. Bye.|Hallo Guten Tag k1\n"},
      {"merge after", &CTrgtDilgOper::iMergeNext, 0, "1000-5000 Hello. Good day. Bye.|Hallo Guten Tag k1\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The creator stores -1 when it cannot measure the audio.
    NiCwIfo::ICwIfo* cw = m_Cws.Make({{1000, 2000, "Hello.", "Hallo"}, {3000, 5000, "Good day. Bye.", "Guten Tag"}}, -1);
    ASSERT_NE(cw, nullptr) << m_Cws.Error();
    ASSERT_EQ(cw->getIntfGlbl()->iGetAuLenMs(), -1);
    m_Oper.iSetCw(cw);
    EXPECT_EQ((m_Oper.*c.op)(c.index), 0);
    EXPECT_EQ(Dump(cw), c.after);
    // What was saved loads back the same.
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
    // A second, independent courseware object reads the saved files, so the comparison does not
    // depend on what the edited one still holds in memory.
    std::unique_ptr<NiCwIfo::ICwIfo> again(NewCwIfo());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->iLoadFromDirBaseName(cw->iGetDirBaseName(), kCwLoad_Modi), 0);
    EXPECT_EQ(Dump(again.get()), c.after);
  }
}
