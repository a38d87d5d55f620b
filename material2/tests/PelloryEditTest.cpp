// The edit commands of the editable material, with undo and redo, through dlopen.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "material2/tests/Mf2TestSupport.h"
#include "material2/tests/PelloryLibSupport.h"

using namespace PelloryTest;
using Mf2Test::CTempDir;
using NiCwIfo::NmV2::IMtrlInfo;

namespace {

// Six dialogues from 1000 i to 1000 i + 800 with texts o<i>, in paragraphs ending at 2000, 4000, 6000.
void MakeSix(const std::wstring& base) {
  // The null history path means that no history is made here, so the cases below start without
  // flags.
  auto c = NewCreate();
  c->iCreateFiles(base.c_str(), nullptr, 3, 6, L"ogg", "", 0);
  NiCwIfo::NmV2::IMtrlInfoCreateFixed* f = c->getIntfFixedCreate();
  for (int p = 0; p < 3; ++p) f->iSetPrgpInfo(p, 2000 * p, 2000 * p + 2000);
  for (int i = 0; i < 6; ++i) {
    f->iSetDilgBeginMs(i, 1000 * i);
    f->iSetDilgEndMs(i, 1000 * i + 800);
    f->iSetDilgOrigTxt(i, (L"o" + std::to_wstring(i)).c_str());
  }
  ASSERT_EQ(c->iSaveToFiles(), 0u);
}

// The starting values differ from what an empty list answers, which is false and -1. A call that
// leaves its outputs untouched is therefore noticed.
struct SUndo {
  bool more = true;
  int focus = -2;
};

// The call answers 0 even when there is nothing to undo. Callers tell that case by a focus of -1,
// and more says whether another step can still be undone.
SUndo Undo(IMtrlInfo* m) {
  SUndo u;
  EXPECT_EQ(m->getIntfModify()->iUndo(&u.more, &u.focus), 0);
  return u;
}

SUndo Redo(IMtrlInfo* m) {
  SUndo u;
  EXPECT_EQ(m->getIntfModify()->iRedo(&u.more, &u.focus), 0);
  return u;
}

// The delimiter of a paragraph is its end time, so a fresh material from MakeSix gives 2000, 4000,
// 6000.
std::vector<int> Delimiters(IMtrlInfo* m) {
  std::vector<int> out;
  for (int p = 0; p < m->getIntfFixed()->iGetPrgpCount(); ++p) {
    int ms = 0;
    m->getIntfModify()->iGetPrgpDlmtMs(p, &ms);
    out.push_back(ms);
  }
  return out;
}

}  // namespace

// Each case gets a new object loaded from "a" and none of them saves, so the cases don't depend on
// their order. Material "b" has the same content and serves the case that loads a second material.
TEST(PelloryEdit, Commands) {
  CTempDir dir;
  MakeSix(dir.WPath("a"));
  MakeSix(dir.WPath("b"));
  const struct {
    const char* what;
    std::function<void(IMtrlInfo*)> run;
  } cases[] = {
      {"repeated begins are one step",
       [](IMtrlInfo* m) {
         // The three calls fold into one step that keeps the value from before the first, so a
         // single undo goes from 1200 straight back to 4000. Dialogue 4 also keeps its index
         // although it now begins before dialogue 2.
         for (int ms : {1000, 1100, 1200}) m->getIntfModify()->iSetDilgBeginMs(4, ms);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgBeginMs(4), 1200);
         SUndo u = Undo(m);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgBeginMs(4), 4000);
         // The focus is the begin time as the edit had left it, not the 4000 that the undo brings
         // back.
         EXPECT_EQ(u.focus, 1200);
         EXPECT_FALSE(u.more);
       }},
      {"begin and end of one dialogue fold",
       [](IMtrlInfo* m) {
         m->getIntfModify()->iSetDilgBeginMs(2, 2100);
         m->getIntfModify()->iSetDilgEndMs(2, 2700);
         m->getIntfModify()->iSetDilgEndMs(3, 3700);  // another dialogue: a second step
         // The first undo takes back dialogue 3 alone. The step of dialogue 2 is still there,
         // hence the true, and the second undo restores its begin and end together.
         EXPECT_TRUE(Undo(m).more);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgEndMs(3), 3800);
         EXPECT_FALSE(Undo(m).more);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgBeginMs(2), 2000);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgEndMs(2), 2800);
         SUndo r = Redo(m);
         EXPECT_TRUE(r.more);
         // Redo puts the focus on the begin time it has just set again, and the step of dialogue 3
         // remains to be redone.
         EXPECT_EQ(r.focus, 2100);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgEndMs(2), 2700);
       }},
      {"a group is one step and its history record goes with it",
       [](IMtrlInfo* m) {
         // Setting a learning flag is not an edit step: after the group is undone below, no
         // further step is left and the flag is still set.
         m->getIntfHist()->iSetDilgLrnFlag(3, 1, 1);
         NiCwIfo::NmV2::IMtrlInfoModify* e = m->getIntfModify();
         e->iBeginGroup();
         e->iInsertDilg(1, 500, 900);
         e->iSetDilgOrigTxt(1, L"new");
         e->iEndGroup();
         EXPECT_EQ(m->getIntfFixed()->iGetDilgCount(), 7);
         EXPECT_STREQ(m->getIntfFixed()->iGetDilgOrigTxt(1), L"new");
         // The new dialogue takes index 1 and starts with a clear flag, while the flag set before
         // moves to index 2 with its dialogue.
         EXPECT_FALSE(m->getIntfHist()->iGetDilgLrnFlag(3, 1));
         EXPECT_TRUE(m->getIntfHist()->iGetDilgLrnFlag(3, 2));
         int first = -1, last = -1;
         // Paragraph 0 runs from 0 to 2000 and now holds the dialogues that begin at 0, 500 and
         // 1000, so its last index goes from 1 to 2.
         m->getIntfFixed()->iGetPrgpDilgRange(0, &first, &last);
         EXPECT_EQ(last, 2);  // the map follows the new dialogue
         SUndo u = Undo(m);
         EXPECT_FALSE(u.more);
         EXPECT_EQ(u.focus, 500);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgCount(), 6);
         EXPECT_STREQ(m->getIntfFixed()->iGetDilgOrigTxt(1), L"o1");
         EXPECT_TRUE(m->getIntfHist()->iGetDilgLrnFlag(3, 1));
       }},
      {"a new edit after an undo empties the redo list",
       [](IMtrlInfo* m) {
         m->getIntfModify()->iSetDilgBeginMs(0, 10);
         Undo(m);
         m->getIntfModify()->iSetDilgEndMs(3, 3900);
         // The undone begin time can't be redone once the end of dialogue 3 has changed, so Redo
         // finds an empty list and changes nothing.
         SUndo r = Redo(m);
         EXPECT_EQ(r.focus, -1);
         EXPECT_FALSE(r.more);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgBeginMs(0), 0);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgEndMs(3), 3900);
       }},
      {"deleting a dialogue is undone with its times and text",
       [](IMtrlInfo* m) {
         m->getIntfModify()->iDelDilg(2);
         EXPECT_STREQ(m->getIntfFixed()->iGetDilgOrigTxt(2), L"o3");
         SUndo u = Undo(m);
         // The focus goes to the begin of the dialogue that has come back.
         EXPECT_EQ(u.focus, 2000);
         EXPECT_STREQ(m->getIntfFixed()->iGetDilgOrigTxt(2), L"o2");
         EXPECT_EQ(m->getIntfFixed()->iGetDilgEndMs(2), 2800);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgCount(), 6);
       }},
      {"shifts of one range fold",
       [](IMtrlInfo* m) {
         // Both ends of the range count, so dialogues 1 and 2 move by 100 + 50 = 150 and dialogue
         // 3 stays at 3000. One undo takes back both shifts.
         m->getIntfModify()->iShiftDilgTime(1, 2, 100);
         m->getIntfModify()->iShiftDilgTime(1, 2, 50);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgBeginMs(2), 2150);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgBeginMs(3), 3000);
         SUndo u = Undo(m);
         EXPECT_FALSE(u.more);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgBeginMs(1), 1000);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgEndMs(2), 2800);
       }},
      {"shifts past the range of times are clamped and undone exactly",
       [](IMtrlInfo* m) {
         NiCwIfo::NmV2::IMtrlInfoFixed* f = m->getIntfFixed();
         // The latest end is 5800, so the whole range can move by INT_MAX - 5800 at most. The
         // second call then finds no room left and moves nothing.
         m->getIntfModify()->iShiftDilgTime(0, 5, INT_MAX);
         m->getIntfModify()->iShiftDilgTime(0, 5, INT_MAX);
         EXPECT_EQ(f->iGetDilgEndMs(5), INT_MAX);
         EXPECT_EQ(f->iGetDilgBeginMs(0), INT_MAX - 5800);
         // The clamped distance is the same for the whole range. If each time were clamped by
         // itself, the late dialogues would pile up at INT_MAX and lose their lengths and
         // distances.
         for (int i = 0; i < 6; ++i) {
           EXPECT_EQ(f->iGetDilgEndMs(i) - f->iGetDilgBeginMs(i), 800) << i;
           if (i > 0) {
             EXPECT_EQ(f->iGetDilgBeginMs(i) - f->iGetDilgBeginMs(i - 1), 1000) << i;
           }
         }
         // The step must hold the distance really moved and not the one asked for, or the undo
         // would miss the old times.
         SUndo u = Undo(m);
         EXPECT_FALSE(u.more);
         EXPECT_EQ(f->iGetDilgBeginMs(1), 1000);
         EXPECT_EQ(f->iGetDilgEndMs(5), 5800);
         m->getIntfModify()->iShiftDilgTime(2, 3, INT_MIN);
         EXPECT_EQ(f->iGetDilgBeginMs(2), INT_MIN + 2000);
         // After the first shift dialogue 2 begins 2000 above INT_MIN, so this one moves the range
         // by just those 2000. The end of dialogue 3 was 3800 above INT_MIN and lands at 1800
         // above it.
         m->getIntfModify()->iShiftDilgTime(2, 3, INT_MIN);
         EXPECT_EQ(f->iGetDilgBeginMs(2), INT_MIN);
         EXPECT_EQ(f->iGetDilgEndMs(3), INT_MIN + 1800);
         EXPECT_EQ(f->iGetDilgBeginMs(4), 4000);
         Undo(m);
         EXPECT_EQ(f->iGetDilgBeginMs(2), 2000);
         EXPECT_EQ(f->iGetDilgEndMs(3), 3800);
       }},
      {"merging one paragraph with itself does nothing",
       [](IMtrlInfo* m) {
         EXPECT_EQ(m->getIntfModify()->iMergePrgp(2, 2), 0);
         // Paragraph 3 doesn't exist, since the indices end at 2. Such a range also answers 0,
         // changes nothing and leaves no step behind.
         EXPECT_EQ(m->getIntfModify()->iMergePrgp(1, 3), 0);
         EXPECT_EQ(Delimiters(m), (std::vector<int>{2000, 4000, 6000}));
         SUndo u = Undo(m);
         EXPECT_EQ(u.focus, -1);
         EXPECT_FALSE(u.more);
       }},
      {"undoing a merge restores the delimiters",
       [](IMtrlInfo* m) {
         // The range includes both ends, so all three paragraphs become one that ends at 6000.
         m->getIntfModify()->iMergePrgp(0, 2);
         EXPECT_EQ(Delimiters(m), (std::vector<int>{6000}));
         Undo(m);
         EXPECT_EQ(Delimiters(m), (std::vector<int>{2000, 4000, 6000}));
         Redo(m);
         EXPECT_EQ(Delimiters(m), (std::vector<int>{6000}));
       }},
      {"a paragraph break and delimiter moves",
       [](IMtrlInfo* m) {
         // The break falls inside the paragraph from 2000 to 4000 and splits it in two.
         m->getIntfModify()->iInsertPrgpBreak(2500);
         EXPECT_EQ(Delimiters(m), (std::vector<int>{2000, 2500, 4000, 6000}));
         m->getIntfModify()->iSetPrgpDlmtMs(0, 2100);
         m->getIntfModify()->iSetPrgpDlmtMs(0, 2200);
         // The two moves of delimiter 0 fold into one step with focus 2200, and its undo goes back
         // to 2000. The break before them stays a step of its own, with its time as the focus.
         SUndo u = Undo(m);
         EXPECT_EQ(u.focus, 2200);
         EXPECT_EQ(Delimiters(m), (std::vector<int>{2000, 2500, 4000, 6000}));
         u = Undo(m);
         EXPECT_EQ(u.focus, 2500);
         EXPECT_EQ(Delimiters(m), (std::vector<int>{2000, 4000, 6000}));
         int ms = 0;
         // An index past the end answers -1 but still fills in the last delimiter, 6000.
         EXPECT_EQ(m->getIntfModify()->iGetPrgpDlmtMs(9, &ms), -1);
         EXPECT_EQ(ms, 6000);
       }},
      {"loading another material clears the lists",
       [&dir](IMtrlInfo* m) {
         // This leaves a finished step and an open group with an edit in it, so the load below has
         // both to clear.
         m->getIntfModify()->iSetDilgBeginMs(4, 1200);
         m->getIntfModify()->iBeginGroup();
         m->getIntfModify()->iSetDilgBeginMs(5, 5500);
         ASSERT_EQ(m->iLoadFromFiles(dir.WPath("b").c_str(), dir.Path("b").c_str()), 0u);
         SUndo u = Undo(m);
         EXPECT_FALSE(u.more);
         EXPECT_EQ(u.focus, -1);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgBeginMs(4), 4000);
         EXPECT_EQ(m->getIntfFixed()->iGetDilgBeginMs(5), 5000);
         // Group mode ended too: the next edit is its own step.
         m->getIntfModify()->iSetDilgEndMs(0, 700);
         m->getIntfModify()->iSetDilgEndMs(1, 1700);
         // In a group the two edits would be a single step and nothing would remain after one
         // undo.
         EXPECT_TRUE(Undo(m).more);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = NewMtrl();
    ASSERT_EQ(m->iLoadFromFiles(dir.WPath("a").c_str(), dir.Path("a").c_str()), 0u);
    c.run(m.get());
  }
}
