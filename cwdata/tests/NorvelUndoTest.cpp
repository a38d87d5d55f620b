// Undo and redo of dialogue and paragraph edits on an editing-mode courseware, through the
// library's table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// The number written for one modification counter of the target's current version entry.
int Counter(const std::string& base, const char* name) {
  const std::string text = ReadBytes(base + ".mt1");
  const std::string open = std::string("<") + name + ">";
  // The search runs from the end because earlier version entries can hold the same element; the
  // last one counts.
  const size_t at = text.rfind(open);
  if (at == std::string::npos) return -1;
  // atoi stops at the "<" of the closing tag, so "<McBig>3</McBig>" gives 3.
  return std::atoi(text.c_str() + at + open.size());
}

// Gives each test its own folder with a target and a native script, no history, and the courseware
// open for editing. Members are destroyed in reverse order, so m_Cw is closed before m_Dir removes
// the folder under it; keep m_Dir declared first.
class NorvelUndo : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use m_Cw without
  // checking it.
  void SetUp() override {
    m_Base = m_Dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(m_Base, true, false));
    // A published version first: the author's own entry counts nothing.
    std::unique_ptr<ICwNet> net(Table()->NewCwNet());
    std::unique_ptr<ICwNetUploadTrgt> up(net->createIntfUploadTrgt());
    ASSERT_EQ(up->iLoadTrgtFile(W(m_Base).c_str()), 0);
    up->iAddVersion("me", 7, 3);
    ASSERT_EQ(up->iUpdateTrgtFile(), 0);
    m_Cw.reset(Table()->NewCwIfo());
    ASSERT_EQ(m_Cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
    // Taken after the version was added, so a file restored from these bytes still has the
    // published version.
    m_Pristine = ReadBytes(m_Base + ".mt1");
  }
  STempDir m_Dir;
  std::string m_Base;
  std::string m_Pristine;
  std::unique_ptr<ICwIfo> m_Cw;
};

// One row of the undo table: how to prepare the courseware, the edit to undo, and what the model,
// the written counter and iUndo have to show for it.
struct SEditCase {
  const char* what;
  std::function<void(ICwIfoModi*)> setup;  // applied and forgotten before the edit
  std::function<void(ICwIfoModi*)> edit;   // one undo step
  // An ASSERT inside this function leaves only the function; the undo and redo checks of the case
  // still run.
  std::function<void(ICwIfo*)> checkAfter;
  const char* counter;  // the target counter the step raises
  // The time that iUndo has to report. In these cases it is the middle of the first dialogue
  // touched (3000-4000 gives 3500), or where the delimiter stood before the undone move or split;
  // -1 for merges and for dialogues without times.
  int undoShowMs;
  // Dialogues inserted or deleted together count one each, so three inserted at once raise the
  // counter by 3.
  int raise = 1;  // by how much
};

// Every case takes the same path: edit, undo, redo, undo, one undo too many, redo. CwSnapshot
// judges the open model and Counter the file written after a step, since a counter is not visible
// in the snapshot.
TEST_F(NorvelUndo, DialogueAndParagraphEditsUndoAndRedo) {
  auto none = [](ICwIfoModi*) {};
  // 4500 lies between dialogue 1 (ends at 4000) and dialogue 2 (begins at 5000), so the paragraphs
  // hold dialogues 0..1 and 2.
  auto split2 = [](ICwIfoModi* m) { m->iInsertPrgp(4500); };
  const SEditCase cases[] = {
      {"insert a dialogue", none,
       [](ICwIfoModi* m) { m->iInsDilg(1, 2200, 2800, "Abcdefgh"); },
       [](ICwIfo* cw) {
         ICwIfoDilg* d = cw->getIntfDilg();
         ASSERT_EQ(d->iGetDilgCount(), 4);
         EXPECT_EQ(d->iGetDilgBeginMs(1), 2200);
         EXPECT_EQ(d->iGetDilgEndMs(1), 2800);
         EXPECT_STREQ(d->iGetDilgTrgtName(1), "Abcdefgh");
         // The former dialogue 1 has moved up by one.
         EXPECT_STREQ(d->iGetDilgTrgtTxt(2), "target 1");
       },
       "McBig", 2500},
      {"delete a dialogue", none, [](ICwIfoModi* m) { m->iDelDilg(1); },
       [](ICwIfo* cw) {
         ICwIfoDilg* d = cw->getIntfDilg();
         ASSERT_EQ(d->iGetDilgCount(), 2);
         // The former dialogue 2 moves down to index 1, and its native text has to move with it.
         EXPECT_STREQ(d->iGetDilgTrgtTxt(1), "target 2");
         EXPECT_STREQ(d->iGetDilgNatvTxt(1), "native 2");
       },
       "McBig", 3500},
      {"delete a confirmed dialogue", [](ICwIfoModi* m) { m->iConfTranDilg(1, false); },
       [](ICwIfoModi* m) { m->iDelDilg(1); },
       [](ICwIfo* cw) { EXPECT_EQ(cw->getIntfDilg()->iGetDilgCount(), 2); }, "McBig", 3500},
      {"delete the first dialogue", none, [](ICwIfoModi* m) { m->iDelDilg(0); },
       [](ICwIfo* cw) {
         ASSERT_EQ(cw->getIntfDilg()->iGetDilgCount(), 2);
         EXPECT_STREQ(cw->getIntfDilg()->iGetDilgTrgtTxt(0), "target 1");
       },
       "McBig", 1500},
      {"split a paragraph", none, split2,
       [](ICwIfo* cw) {
         ICwIfoPrgp* p = cw->getIntfPrgp();
         ASSERT_EQ(p->iGetPrgpCount(), 2);
         int first = -1, last = -1, end = -1;
         p->iGetPrgpDilgRange(1, &first, &last);
         EXPECT_EQ(first, 2);
         EXPECT_EQ(last, 2);
         p->iGetPrgpEndMs(0, &end);
         EXPECT_EQ(end, 4500);
       },
       "McMsc", 4500},
      {"merge two paragraphs", split2, [](ICwIfoModi* m) { m->iMergePrgp(0, 1); },
       [](ICwIfo* cw) { EXPECT_EQ(cw->getIntfPrgp()->iGetPrgpCount(), 1); }, "McMsc", -1},
      {"merge three paragraphs",
       [](ICwIfoModi* m) {
         // Paragraphs ending at 2500, 4500 and 10000; the merge names the first and last of them,
         // both included.
         m->iInsertPrgp(4500);
         m->iInsertPrgp(2500);
       },
       [](ICwIfoModi* m) { m->iMergePrgp(0, 2); },
       [](ICwIfo* cw) { EXPECT_EQ(cw->getIntfPrgp()->iGetPrgpCount(), 1); }, "McMsc", -1},
      {"move a delimiter twice is one step", split2,
       [](ICwIfoModi* m) {
         // 3500 lies inside dialogue 1, so a delimiter need not stand in a gap. Both moves join
         // into one step: its undo goes back to 4500, not to 3500.
         m->iSetPrgpDlmtMs(0, 3500);
         m->iSetPrgpDlmtMs(0, 2500);
       },
       [](ICwIfo* cw) {
         ICwIfoPrgp* p = cw->getIntfPrgp();
         ASSERT_EQ(p->iGetPrgpCount(), 2);
         int first = -1, last = -1, end = -1;
         p->iGetPrgpEndMs(0, &end);
         EXPECT_EQ(end, 2500);
         p->iGetPrgpDilgRange(1, &first, &last);
         // With the delimiter at 2500, dialogue 1 (from 3000) falls into the second paragraph.
         EXPECT_EQ(first, 1);
         EXPECT_EQ(last, 2);
       },
       "McMsc", 4500},
      {"insert three unbound dialogues at once", none,
       [](ICwIfoModi* m) { m->iInsDilgs(1, 3, nullptr, nullptr); },
       [](ICwIfo* cw) {
         ICwIfoDilg* d = cw->getIntfDilg();
         ASSERT_EQ(d->iGetDilgCount(), 6);
         // A set drops duplicates, so six names left means that the three generated ones differ
         // from each other and from the old ones.
         std::set<std::string> names;
         for (int i = 0; i < 6; ++i) names.insert(d->iGetDilgTrgtName(i));
         EXPECT_EQ(names.size(), 6u);
         for (int i = 1; i <= 3; ++i) {
           // Without begin and end arrays the new dialogues have no times, which reads as -1, and
           // their undo has no time to show.
           EXPECT_EQ(d->iGetDilgBeginMs(i), -1);
           EXPECT_EQ(d->iGetDilgEndMs(i), -1);
           EXPECT_STREQ(d->iGetDilgTrgtTxt(i), "");
           EXPECT_STREQ(d->iGetDilgNatvName(i), d->iGetDilgTrgtName(i));
         }
         EXPECT_STREQ(d->iGetDilgTrgtTxt(0), "target 0");
         // The old dialogues 1 and 2 move up by three, to 4 and 5, in both lines.
         EXPECT_STREQ(d->iGetDilgTrgtTxt(4), "target 1");
         EXPECT_STREQ(d->iGetDilgNatvTxt(5), "native 2");
       },
       "McBig", -1, 3},
      {"insert two timed dialogues at the end at once", none,
       [](ICwIfoModi* m) {
         const int begins[] = {7000, 8000};
         const int ends[] = {7500, 8500};
         m->iInsDilgs(3, 2, begins, ends);
       },
       [](ICwIfo* cw) {
         ICwIfoDilg* d = cw->getIntfDilg();
         ASSERT_EQ(d->iGetDilgCount(), 5);
         EXPECT_EQ(d->iGetDilgBeginMs(3), 7000);
         EXPECT_EQ(d->iGetDilgEndMs(4), 8500);
         // Only one pair of arrays is passed, so the native line has to take its times from it
         // too.
         EXPECT_EQ(d->iGetDilgNatvBeginMs(4), 8000);
         int first = -1, last = -1;
         cw->getIntfPrgp()->iGetPrgpDilgRange(0, &first, &last);
         // The only paragraph grows to hold the dialogues added at its end.
         EXPECT_EQ(last, 4);
       },
       "McBig", 7250, 2},
      {"delete two dialogues at once", none, [](ICwIfoModi* m) { m->iDelDilgs(1, 2); },
       [](ICwIfo* cw) {
         ICwIfoDilg* d = cw->getIntfDilg();
         ASSERT_EQ(d->iGetDilgCount(), 1);
         EXPECT_STREQ(d->iGetDilgTrgtTxt(0), "target 0");
         // The lines must still be paired after the delete, not just equally long.
         EXPECT_STREQ(d->iGetDilgNatvName(0), d->iGetDilgTrgtName(0));
       },
       "McBig", 3500, 2},
      {"delete a confirmed dialogue and its neighbour at once",
       [](ICwIfoModi* m) { m->iConfTranDilg(1, false); },
       [](ICwIfoModi* m) { m->iDelDilgs(0, 2); },
       [](ICwIfo* cw) {
         // The range covers a confirmed and an unconfirmed dialogue, 0 and 1, and still has to be
         // a single step.
         ASSERT_EQ(cw->getIntfDilg()->iGetDilgCount(), 1);
         EXPECT_STREQ(cw->getIntfDilg()->iGetDilgTrgtTxt(0), "target 2");
       },
       "McBig", 1500, 2},
      {"delete every dialogue at once", none, [](ICwIfoModi* m) { m->iDelDilgs(0, 3); },
       [](ICwIfo* cw) { EXPECT_EQ(cw->getIntfDilg()->iGetDilgCount(), 0); }, "McBig", 1500, 3},
  };
  for (const SEditCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(m_Cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
    ICwIfoModi* m = m_Cw->getIntfModi();
    c.setup(m);
    // Closes the setup's step before the lists are cleared, so that the edit is the only thing
    // iUndo can find.
    m->iEndCommand();
    m->iClearUndoRedoList();
    ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
    // The setup was saved first, so its own count is already in this base value; split2, for
    // instance, edits paragraphs just as the McMsc cases do.
    const int counted = Counter(m_Base, c.counter);
    const std::string before = CwSnapshot(m_Cw.get());

    c.edit(m);
    const std::string after = CwSnapshot(m_Cw.get());
    // Were the two snapshots equal, the comparison after the undo would prove nothing.
    EXPECT_NE(after, before);
    c.checkAfter(m_Cw.get());
    ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
    EXPECT_EQ(Counter(m_Base, c.counter), counted + c.raise);

    // Both start with values the call must replace: a single step leaves more false, and -2 is not
    // an expected time in any case.
    bool more = true;
    int ms = -2;
    EXPECT_EQ(m->iUndo(&more, &ms), 0);
    EXPECT_FALSE(more);
    EXPECT_EQ(ms, c.undoShowMs);
    EXPECT_EQ(CwSnapshot(m_Cw.get()), before);
    // Written again so that the file can show that the undo took the count back.
    ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
    EXPECT_EQ(Counter(m_Base, c.counter), counted);

    EXPECT_EQ(m->iRedo(&more, &ms), 0);
    EXPECT_FALSE(more);
    EXPECT_EQ(CwSnapshot(m_Cw.get()), after);
    ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
    EXPECT_EQ(Counter(m_Base, c.counter), counted);  // redo counts nothing

    m->iUndo(&more, &ms);
    EXPECT_EQ(CwSnapshot(m_Cw.get()), before);
    // An undo with an empty list reports -1 and changes nothing; the redo after it shows that the
    // redo list survived as well.
    m->iUndo(&more, &ms);  // nothing left
    EXPECT_EQ(ms, -1);
    EXPECT_EQ(CwSnapshot(m_Cw.get()), before);
    m->iRedo(&more, &ms);
    EXPECT_EQ(CwSnapshot(m_Cw.get()), after);
    // Restore the files for the next case.
    WriteBytes(m_Base + ".mt1", m_Pristine);
  }
}

// Several structural edits as one group, and a sequence of steps undone to the start.
TEST_F(NorvelUndo, StepsUndoInOrderBackToTheLoadedState) {
  ICwIfoModi* m = m_Cw->getIntfModi();
  const std::string s0 = CwSnapshot(m_Cw.get());
  // Step one of three. The group below is step two and the delimiter move step three, each with
  // its own snapshot, so an undo that takes back too much or too little shows at once.
  m->iInsDilg(3, 7000, 8000, nullptr);
  const std::string s1 = CwSnapshot(m_Cw.get());
  m->iBeginCommand();
  m->iInsertPrgp(4500);
  m->iDelDilg(0);
  // Dialogue 0 has just been deleted, so index 0 is now the former dialogue 1.
  m->iSetDilgTrgtTxt(0, "changed");
  m->iEndCommand();
  const std::string s2 = CwSnapshot(m_Cw.get());
  // Moves the delimiter from 4500 past the dialogue at 5000-6000 and before the one at 7000, so
  // the undo must also give that dialogue back to its paragraph.
  m->iSetPrgpDlmtMs(0, 6500);
  const std::string s3 = CwSnapshot(m_Cw.get());
  // Three at first, one inserted, one deleted.
  EXPECT_EQ(m_Cw->getIntfDilg()->iGetDilgCount(), 3);

  bool more = false;
  int ms = 0;
  m->iUndo(&more, &ms);
  // The steps for s1 and s0 are still in the list.
  EXPECT_TRUE(more);
  EXPECT_EQ(CwSnapshot(m_Cw.get()), s2);
  m->iUndo(&more, &ms);
  EXPECT_TRUE(more);
  EXPECT_EQ(CwSnapshot(m_Cw.get()), s1);
  m->iUndo(&more, &ms);
  EXPECT_FALSE(more);
  EXPECT_EQ(CwSnapshot(m_Cw.get()), s0);
  m->iRedo(&more, &ms);
  m->iRedo(&more, &ms);
  // Two of three steps are redone; the delimiter move is left.
  EXPECT_TRUE(more);
  EXPECT_EQ(CwSnapshot(m_Cw.get()), s2);
  m->iRedo(&more, &ms);
  EXPECT_FALSE(more);
  EXPECT_EQ(CwSnapshot(m_Cw.get()), s3);

  // What was redone is written and loads back as it stands.
  ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
  // A second opening has only the files to go by, so it shows what was written and not what m_Cw
  // holds in memory.
  std::unique_ptr<ICwIfo> again(Table()->NewCwIfo());
  ASSERT_EQ(again->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
  EXPECT_EQ(CwSnapshot(again.get()), s3);
}

// The script replaced as the plain-text import does it: every dialogue deleted, new ones
// inserted and their texts set, one step; undone, the courseware is written as it was loaded.
TEST_F(NorvelUndo, DialoguesReplacedAtOnceUndoInOneStep) {
  ICwIfoModi* m = m_Cw->getIntfModi();
  const std::string s0 = CwSnapshot(m_Cw.get());
  // Without the group, the delete, the insert and the texts would not be sure to form one step,
  // and the single undo below could stop halfway.
  m->iBeginCommand();
  m->iDelDilgs(0, 3);
  // The list is empty at this point, so 0 is both its start and its end.
  m->iInsDilgs(0, 4, nullptr, nullptr);
  for (int k = 0; k < 4; ++k) m->iSetDilgTrgtTxt(k, ("line " + std::to_string(k)).c_str());
  m->iEndCommand();
  const std::string s1 = CwSnapshot(m_Cw.get());
  ICwIfoDilg* d = m_Cw->getIntfDilg();
  ASSERT_EQ(d->iGetDilgCount(), 4);
  EXPECT_STREQ(d->iGetDilgTrgtTxt(3), "line 3");
  // The new dialogues take no native text over from the deleted ones.
  EXPECT_STREQ(d->iGetDilgNatvTxt(3), "");

  bool more = true;
  int ms = 0;
  m->iUndo(&more, &ms);
  EXPECT_FALSE(more);
  // The middle of 1000-2000, the first dialogue deleted.
  EXPECT_EQ(ms, 1500);
  EXPECT_EQ(CwSnapshot(m_Cw.get()), s0);
  ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
  std::unique_ptr<ICwIfo> again(Table()->NewCwIfo());
  ASSERT_EQ(again->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
  EXPECT_EQ(CwSnapshot(again.get()), s0);

  m->iRedo(&more, &ms);
  EXPECT_FALSE(more);
  EXPECT_EQ(CwSnapshot(m_Cw.get()), s1);
  ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
  ASSERT_EQ(again->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
  EXPECT_EQ(CwSnapshot(again.get()), s1);
}

// The same replacement over three paragraphs of one dialogue each: the paragraphs it empties join
// in the same step, so that none is written without dialogues; one undo gives them all back.
TEST_F(NorvelUndo, DialoguesReplacedAtOnceLeaveNoEmptyParagraph) {
  ICwIfoModi* m = m_Cw->getIntfModi();
  // 2500 and 4500 fall into the gaps between the dialogues, so each paragraph gets exactly one.
  ASSERT_EQ(m->iInsertPrgp(2500), 0);
  ASSERT_EQ(m->iInsertPrgp(4500), 0);
  m->iEndCommand();
  m->iClearUndoRedoList();
  ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
  // Read after the setup was saved, so the bytes include the counts of the two splits.
  const std::string files0 = ReadBytes(m_Base + ".mt1");
  const std::string s0 = CwSnapshot(m_Cw.get());
  ASSERT_EQ(m_Cw->getIntfPrgp()->iGetPrgpCount(), 3);

  m->iBeginCommand();
  m->iDelDilgs(0, 3);
  m->iInsDilgs(0, 2, nullptr, nullptr);
  m->iSetDilgTrgtTxt(0, "line 0");
  m->iSetDilgTrgtTxt(1, "line 1");
  m->iEndCommand();
  ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
  std::unique_ptr<ICwIfo> again(Table()->NewCwIfo());
  ASSERT_EQ(again->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
  ICwIfoPrgp* p = again->getIntfPrgp();
  EXPECT_EQ(p->iGetPrgpCount(), 1);
  for (int i = 0; i < p->iGetPrgpCount(); ++i) {
    int first = -1, last = -1;
    p->iGetPrgpDilgRange(i, &first, &last);
    // first keeps or gets -1 for a paragraph without dialogues.
    EXPECT_NE(first, -1) << "paragraph " << i;
  }
  EXPECT_EQ(again->getIntfDilg()->iGetDilgCount(), 2);

  bool more = true;
  int ms = 0;
  m->iUndo(&more, &ms);
  EXPECT_FALSE(more);
  EXPECT_EQ(CwSnapshot(m_Cw.get()), s0);
  ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
  // Equal bytes ask for more than an equal snapshot: the counters must be back at their old values
  // too.
  EXPECT_EQ(ReadBytes(m_Base + ".mt1"), files0);
}

// A dialogue inserted at the end, as one after the others, logs no error, nor do its undo and
// redo.
TEST_F(NorvelUndo, InsertAtTheEndLogsNoError) {
  // Lines of every module are kept, at the default error level.
  CErrorLog errors(-1, true);
  Table()->InitDll(&errors);
  ICwIfoModi* m = m_Cw->getIntfModi();
  EXPECT_EQ(m->iInsDilg(3, 7000, 8000, nullptr), 0);
  // The first insert made four dialogues, so 4 is again the position after the last one.
  EXPECT_EQ(m->iInsDilg(4, 8500, 9000, "Abcdefgh"), 0);
  bool more = false;
  int ms = 0;
  m->iUndo(&more, &ms);
  m->iRedo(&more, &ms);
  // The log is a local object whose AddRef and Release do nothing, so it has to be taken out of
  // the library before it goes out of scope.
  Table()->InitDll(nullptr);
  EXPECT_EQ(m_Cw->getIntfDilg()->iGetDilgCount(), 5);
  EXPECT_STREQ(m_Cw->getIntfDilg()->iGetDilgTrgtName(4), "Abcdefgh");
  // Comparing with an empty list makes a failure print the lines that were logged.
  EXPECT_EQ(errors.errors, std::vector<std::string>());
}

// Edits the model refuses return kCwErr_BadArg and leave nothing to undo: neither the courseware,
// nor the lists, nor a counter changes; a pending edit stays pending.
TEST_F(NorvelUndo, RefusedEditsAreNeitherRecordedNorCounted) {
  struct SCase {
    const char* what;
    std::function<int(ICwIfoModi*)> edit;
  };
  // Every case meets the same courseware: 10000 ms of audio, dialogues 0..2, and paragraphs [0,
  // 4500] and [4500, 10000]. Hence the only movable delimiter is number 0, inserts may go at 0..3,
  // and deleting two from index 2 reaches past the end.
  const SCase cases[] = {
      {"merge up to a paragraph that does not exist",
       [](ICwIfoModi* m) { return m->iMergePrgp(0, 6); }},
      {"merge from a negative paragraph", [](ICwIfoModi* m) { return m->iMergePrgp(-1, 1); }},
      {"split at the start of the audio", [](ICwIfoModi* m) { return m->iInsertPrgp(0); }},
      {"split at its end", [](ICwIfoModi* m) { return m->iInsertPrgp(10000); }},
      {"split before it", [](ICwIfoModi* m) { return m->iInsertPrgp(-5); }},
      {"split after it", [](ICwIfoModi* m) { return m->iInsertPrgp(12000); }},
      {"split at an existing delimiter", [](ICwIfoModi* m) { return m->iInsertPrgp(4500); }},
      {"delimiter at 0", [](ICwIfoModi* m) { return m->iSetPrgpDlmtMs(0, 0); }},
      {"delimiter at the end", [](ICwIfoModi* m) { return m->iSetPrgpDlmtMs(0, 10000); }},
      {"delimiter after the last paragraph",
       [](ICwIfoModi* m) { return m->iSetPrgpDlmtMs(1, 5000); }},
      {"delete a dialogue that does not exist", [](ICwIfoModi* m) { return m->iDelDilg(3); }},
      {"insert past the end", [](ICwIfoModi* m) { return m->iInsDilg(4, 8000, 9000, nullptr); }},
      {"time of a dialogue that does not exist",
       [](ICwIfoModi* m) { return m->iSetDilgBeginMs(7, 100); }},
      {"boundary of a negative dialogue",
       [](ICwIfoModi* m) { return m->iSetDilgBoundaryMs(-1, 100); }},
      {"dialogues inserted before a negative one",
       [](ICwIfoModi* m) { return m->iInsDilgs(-1, 2, nullptr, nullptr); }},
      {"dialogues inserted past the end",
       [](ICwIfoModi* m) { return m->iInsDilgs(4, 1, nullptr, nullptr); }},
      {"a negative number of dialogues inserted",
       [](ICwIfoModi* m) { return m->iInsDilgs(0, -2, nullptr, nullptr); }},
      {"dialogues deleted past the end", [](ICwIfoModi* m) { return m->iDelDilgs(2, 2); }},
      {"dialogues deleted from a negative one", [](ICwIfoModi* m) { return m->iDelDilgs(-1, 2); }},
      {"a negative number of dialogues deleted", [](ICwIfoModi* m) { return m->iDelDilgs(0, -1); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(m_Cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
    ICwIfoModi* m = m_Cw->getIntfModi();
    ASSERT_EQ(m->iInsertPrgp(4500), 0);
    m->iEndCommand();
    // The split that sets up the case must not be undoable, or the undo below would take it back.
    m->iClearUndoRedoList();
    ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
    const std::string written = ReadBytes(m_Base + ".mt1");
    const std::string before = CwSnapshot(m_Cw.get());

    EXPECT_EQ(c.edit(m), kCwErr_BadArg);
    EXPECT_EQ(CwSnapshot(m_Cw.get()), before);
    ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
    EXPECT_EQ(ReadBytes(m_Base + ".mt1"), written);  // no counter moved
    bool more = true;
    int ms = 0;
    // An undo with nothing recorded still returns 0; the empty list shows in more and in -1 for
    // the time.
    EXPECT_EQ(m->iUndo(&more, &ms), 0);
    EXPECT_FALSE(more);
    EXPECT_EQ(ms, -1);
    EXPECT_EQ(CwSnapshot(m_Cw.get()), before);
    ICwIfoPrgp* p = m_Cw->getIntfPrgp();
    ASSERT_EQ(p->iGetPrgpCount(), 2);
    int end0 = -1, end1 = -1;
    p->iGetPrgpEndMs(0, &end0);
    p->iGetPrgpEndMs(1, &end1);
    EXPECT_EQ(end0, 4500);
    EXPECT_EQ(end1, 10000);
    WriteBytes(m_Base + ".mt1", m_Pristine);
  }

  // A refusal between two moves of the same delimiter: the moves stay one step, undone at once.
  ASSERT_EQ(m_Cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
  ICwIfoModi* m = m_Cw->getIntfModi();
  ASSERT_EQ(m->iInsertPrgp(4500), 0);
  // Closes the split as a step of its own. The list is not cleared here, which is why more is true
  // after the moves are undone.
  m->iEndCommand();
  const std::string split = CwSnapshot(m_Cw.get());
  EXPECT_EQ(m->iSetPrgpDlmtMs(0, 3500), 0);
  EXPECT_EQ(m->iSetPrgpDlmtMs(0, 0), kCwErr_BadArg);
  EXPECT_EQ(m->iSetPrgpDlmtMs(0, 2500), 0);
  bool more = false;
  int ms = 0;
  m->iUndo(&more, &ms);
  EXPECT_TRUE(more);
  // The delimiter's place before the first move, not the 3500 between the two.
  EXPECT_EQ(ms, 4500);
  EXPECT_EQ(CwSnapshot(m_Cw.get()), split);
}

// Each editing operation writes "++\n" on entry and "--\n" on exit (level 1, its own name).
// Paragraphs [0, 2500], [2500, 4500], [4500, end], one dialogue each: no edit leaves a paragraph
// without length, and one left without dialogues joins its neighbour in the same undo step.
TEST_F(NorvelUndo, NoParagraphIsLeftEmpty) {
  // Loads the files afresh and returns the editing interface with an empty undo list. It uses
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  auto split3 = [this]() {
    EXPECT_EQ(m_Cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
    ICwIfoModi* m = m_Cw->getIntfModi();
    EXPECT_EQ(m->iInsertPrgp(2500), 0);
    EXPECT_EQ(m->iInsertPrgp(4500), 0);
    m->iEndCommand();
    m->iClearUndoRedoList();
    return m;
  };
  // Gives the paragraphs' ends as text, "2500 4500 10000 " right after split3; each end is
  // followed by a space.
  auto ends = [](ICwIfoPrgp* p) {
    std::string s;
    for (int i = 0; i < p->iGetPrgpCount(); ++i) {
      int end = -1;
      p->iGetPrgpEndMs(i, &end);
      s += std::to_string(end) + " ";
    }
    return s;
  };

  // Moves onto or past a neighbouring delimiter are refused like any other bad delimiter.
  const struct {
    int prgp, ms;
  } moves[] = {{0, 4500}, {0, 6000}, {1, 2500}, {1, 1000}};
  ICwIfoModi* m = split3();
  const std::string split = CwSnapshot(m_Cw.get());
  for (const auto& mv : moves) {
    SCOPED_TRACE(std::to_string(mv.prgp) + " to " + std::to_string(mv.ms));
    EXPECT_EQ(m->iSetPrgpDlmtMs(mv.prgp, mv.ms), kCwErr_BadArg);
    EXPECT_EQ(CwSnapshot(m_Cw.get()), split);
  }
  bool more = true;
  int ms = 0;
  // The list was cleared in split3, so a refused move that had been recorded would show up here.
  m->iUndo(&more, &ms);
  EXPECT_FALSE(more);

  const struct {
    const char* what;
    int dilg;
    bool grouped;  // inside the caller's own group
    // The ends show which delimiter went. Deleting dialogue 0 or 1 drops 2500, so the first two
    // paragraphs become [0, 4500]; deleting dialogue 2 drops 4500 and leaves [2500, 10000].
    const char* ends;
  } deletes[] = {{"first paragraph's only dialogue", 0, false, "4500 10000 "},
                 {"middle paragraph's only dialogue", 1, false, "4500 10000 "},
                 {"last paragraph's only dialogue", 2, false, "2500 10000 "},
                 {"middle one inside a group", 1, true, "4500 10000 "}};
  for (const auto& d : deletes) {
    SCOPED_TRACE(d.what);
    m = split3();
    const std::string before = CwSnapshot(m_Cw.get());
    // In the caller's group, the joining of the paragraphs must not close the group or start a
    // step of its own.
    if (d.grouped) m->iBeginCommand();
    EXPECT_EQ(m->iDelDilg(d.dilg), 0);
    if (d.grouped) m->iEndCommand();
    ICwIfoPrgp* p = m_Cw->getIntfPrgp();
    EXPECT_EQ(ends(p), d.ends);
    for (int i = 0; i < p->iGetPrgpCount(); ++i) {
      int first = -1, last = -1;
      p->iGetPrgpDilgRange(i, &first, &last);
      EXPECT_NE(first, -1) << "paragraph " << i;
    }
    ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
    {
      std::unique_ptr<ICwIfo> again(Table()->NewCwIfo());
      ASSERT_EQ(again->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
      // The ends also have to come back from the files, not only from the open model.
      EXPECT_EQ(ends(again->getIntfPrgp()), d.ends);
    }
    // One undo gives back the dialogue and the paragraph.
    more = true;
    m->iUndo(&more, &ms);
    EXPECT_FALSE(more);
    EXPECT_EQ(CwSnapshot(m_Cw.get()), before);
    m->iRedo(&more, &ms);
    EXPECT_EQ(ends(p), d.ends);
    // The next split3 loads these files and would otherwise start from the courseware with a
    // dialogue missing.
    WriteBytes(m_Base + ".mt1", m_Pristine);
  }
}

// The log keeps one module's lines at one level, with the function's name before each text. The
// whole list is compared, so a missing exit line, a wrong order or an extra line at that level
// fails the test.
TEST_F(NorvelUndo, EditingOperationsLogEntryAndExit) {
  CErrorLog trace(NmDbg::kDbgMod_Nrv, true, NmDbg::kDbgLvl_Vrb);
  Table()->InitDll(&trace);
  ICwIfoModi* m = m_Cw->getIntfModi();
  m->iSetDilgBeginMs(0, 1200);
  m->iMergePrgp(0, 6);  // refused: still entered and left
  bool more = false;
  int ms = 0;
  m->iUndo(&more, &ms);
  // Put back before the comparison, so that no later call can write to the local log.
  Table()->InitDll(nullptr);
  const std::vector<std::string> expected = {
      "NiiNorvel::CICwIfoModi::iSetDilgBeginMs|++\n",
      "NiiNorvel::CICwIfoModi::iSetDilgBeginMs|--\n",
      "NiiNorvel::CICwIfoModi::iMergePrgp|++\n",
      "NiiNorvel::CICwIfoModi::iMergePrgp|--\n",
      "NiiNorvel::CICwIfoModi::iUndo|++\n",
      "NiiNorvel::CICwIfoModi::iUndo|--\n"};
  EXPECT_EQ(trace.errors, expected);
}

}  // namespace
