// The change set of a history: merge, clear and take, alone and on the history that owns it.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CwTestSupport.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CDilgInfoPriv.h"
#include "cwdata/SLrnChangeSet.h"
#include "CwErr.h"

using namespace NmCwFileV3;
using namespace CwTest;

namespace {

SLrnChangeSet Set(int studied, int mode, int seconds, unsigned blocks) {
  SLrnChangeSet s;
  if (studied >= 0) s.aStudy(studied);
  if (mode >= 0) s.aAddSeconds(mode, seconds);
  s.SettingPending = blocks;
  return s;
}

void ExpectSame(const SLrnChangeSet& got, const SLrnChangeSet& want) {
  for (int m = 0; m < SLrnChangeSet::kModes; ++m) {
    EXPECT_EQ(got.Studied[m], want.Studied[m]) << "mode " << m;
    EXPECT_EQ(got.AddedS[m], want.AddedS[m]) << "mode " << m;
  }
  EXPECT_EQ(got.SettingPending, want.SettingPending);
  ASSERT_EQ(got.Levels.size(), want.Levels.size());
  for (const SLrnChangeSet::SLevels& w : want.Levels) {
    const SLrnChangeSet::SLevels* g = got.aFindLevels(w.aId());
    ASSERT_NE(g, nullptr) << w.Nm << " " << w.BMs;
    for (int k = 0; k < SLrnChangeSet::kKinds; ++k) {
      EXPECT_EQ(g->aIsSet(k), w.aIsSet(k)) << w.Nm << ", kind " << k + 1;
      if (w.aIsSet(k)) {
        EXPECT_EQ(g->Level[k], w.Level[k]) << w.Nm << ", kind " << k + 1;
      }
    }
  }
}

// Levels of one dialogue as given, each kind -1 where not set (a set's order does not matter here).
SLrnChangeSet::SLevels Lv(const char* nm, int bms, int ls, int im = -1, int pr = -1) {
  SLrnChangeSet::SLevels l;
  l.Nm = nm;
  l.BMs = bms;
  l.EMs = bms + 1000;
  const int levels[SLrnChangeSet::kKinds] = {im, ls, pr};
  for (int k = 0; k < SLrnChangeSet::kKinds; ++k)
    if (levels[k] >= 0) l.Level[k] = levels[k], l.SetAt[k] = 1;
  return l;
}

// The learner sets the listening level of a dialogue (as Lv gives it) now.
void SetLs(SLrnChangeSet& s, const char* nm, int bms, int ls) { s.aSetLevel(nm, bms, bms + 1000, 1, ls); }

}  // namespace

TEST(LrnChangeSet, MergeKeepsBothCoursewaresChanges) {
  struct SCase {
    const char* what;
    SLrnChangeSet a, b;
    bool studied[4];
    int addedS[4];
    unsigned blocks;
  };
  const SCase cases[] = {
      {"other modes", Set(kLrnMode_Listen, kLrnMode_Listen, 60, 1), Set(kLrnMode_Extn, kLrnMode_Imit, 5, 4),
       {true, true, false, false}, {0, 60, 5, 0}, 5},
      {"the same mode", Set(kLrnMode_Listen, kLrnMode_Listen, 60, 2), Set(kLrnMode_Listen, kLrnMode_Listen, 30, 2),
       {false, true, false, false}, {0, 90, 0, 0}, 2},
      {"onto nothing", SLrnChangeSet(), Set(kLrnMode_Modify, -1, 0, 8),
       {false, false, false, true}, {0, 0, 0, 0}, 8},
      {"seconds held at the end", Set(-1, kLrnMode_Imit, INT_MAX - 5, 0), Set(-1, kLrnMode_Imit, 50, 0),
       {false, false, false, false}, {0, 0, INT_MAX, 0}, 0},
      {"seconds taken back", Set(-1, kLrnMode_Extn, 40, 0), Set(-1, kLrnMode_Extn, -40, 0),
       {false, false, false, false}, {0, 0, 0, 0}, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SLrnChangeSet a = c.a;
    a.aMerge(c.b);
    SLrnChangeSet want;
    for (int m = 0; m < SLrnChangeSet::kModes; ++m) {
      want.Studied[m] = c.studied[m];
      want.AddedS[m] = c.addedS[m];
    }
    want.SettingPending = c.blocks;
    ExpectSame(a, want);
    SLrnChangeSet b = c.b;
    b.aMerge(c.a);
    ExpectSame(b, want);
  }
}

TEST(LrnChangeSet, TwoFailuresInARowThenALandedSave) {
  SLrnChangeSet pending;
  // The first failed save: what it tried stays.
  pending.aMerge(Set(kLrnMode_Listen, kLrnMode_Listen, 60, 1));
  // More study, and the second save fails as well.
  pending.aMerge(Set(kLrnMode_Extn, kLrnMode_Listen, 15, 2));
  EXPECT_TRUE(pending.aGetAny());
  EXPECT_EQ(pending.aGetAddedS(kLrnMode_Listen), 75);
  EXPECT_TRUE(pending.aGetStudied(kLrnMode_Listen));
  EXPECT_TRUE(pending.aGetStudied(kLrnMode_Extn));
  EXPECT_EQ(pending.SettingPending, 3u);
  // Files that stand after a failure hold the seconds: the rest waits.
  pending.aClearAddedS();
  EXPECT_EQ(pending.aGetAddedS(kLrnMode_Listen), 0);
  EXPECT_TRUE(pending.aGetStudied(kLrnMode_Listen));
  EXPECT_TRUE(pending.aGetAny());
  pending.aClearModes();
  EXPECT_FALSE(pending.aGetAnyMode());
  EXPECT_EQ(pending.SettingPending, 3u);
  pending.aClear();
  EXPECT_FALSE(pending.aGetAny());
  ExpectSame(pending, SLrnChangeSet());
}

TEST(LrnChangeSet, TakeLeavesTheOtherClear) {
  SLrnChangeSet first = Set(kLrnMode_Imit, kLrnMode_Imit, 9, 16);
  SLrnChangeSet second = Set(kLrnMode_Listen, kLrnMode_Listen, 20, 1);
  const SLrnChangeSet want = second;
  first.aTake(second);
  ExpectSame(first, want);
  EXPECT_FALSE(second.aGetAny());
  first.aTake(first);
  ExpectSame(first, want);
  // Out of range modes are no change.
  first.aStudy(SLrnChangeSet::kModes);
  first.aAddSeconds(-1, 5);
  ExpectSame(first, want);
  EXPECT_FALSE(first.aGetStudied(-1));
  EXPECT_EQ(first.aGetAddedS(SLrnChangeSet::kModes), 0);
}

// Two histories: the one that takes the other's changes marks its own set from then on.
TEST(LrnChangeSet, HistoryTakesAndMarksItsOwn) {
  CTempDir dir;
  CCwIfoPriv a, b;
  a.aCreateNew(dir.WFile("a.mh1"));
  b.aCreateNew(dir.WFile("b.mh1"));
  ASSERT_EQ(b.aGetLrnMode().iBeginLrn(kLrnMode_Listen, 1000), 0);
  ASSERT_EQ(b.aGetLrnMode().iEndLrn(kLrnMode_Listen, 1040), 0);
  ASSERT_EQ(a.aGetLrnMode().iSetLrnPos(kLrnMode_Extn, 2), 0);
  a.aTakeFrom(b);
  EXPECT_FALSE(b.aGetChanges().aGetAny());
  EXPECT_EQ(a.aGetChanges().aGetAddedS(kLrnMode_Listen), 40);
  EXPECT_TRUE(a.aGetChanges().aGetStudied(kLrnMode_Listen));
  EXPECT_FALSE(a.aGetChanges().aGetStudied(kLrnMode_Extn));
  ASSERT_EQ(a.aGetLrnMode().iBeginLrn(kLrnMode_Imit, 2000), 0);
  ASSERT_EQ(a.aGetLrnMode().iEndLrn(kLrnMode_Imit, 2007), 0);
  EXPECT_EQ(a.aGetChanges().aGetAddedS(kLrnMode_Imit), 7);
  EXPECT_FALSE(b.aGetChanges().aGetAny());
  ASSERT_EQ(b.aGetLrnMode().iSetLrnPos(kLrnMode_Modify, 1), 0);
  EXPECT_TRUE(b.aGetChanges().aGetStudied(kLrnMode_Modify));
  EXPECT_FALSE(a.aGetChanges().aGetStudied(kLrnMode_Modify));
}

// Two failed writes in a row keep the change set; the one that lands leaves it to be cleared.
TEST(LrnChangeSet, HistoryKeepsItThroughTwoFailedWrites) {
  CTempDir dir;
  CCwIfoPriv priv;
  priv.aCreateNew(dir.WFile("none/h.mh1"));
  priv.aStartChangeSet();
  ASSERT_EQ(priv.aGetLrnMode().iBeginLrn(kLrnMode_Listen, 100), 0);
  ASSERT_EQ(priv.aGetLrnMode().iEndLrn(kLrnMode_Listen, 130), 0);
  EXPECT_EQ(priv.aUpdateToCwHistFile(false), kCwErr_PrivSave);
  ASSERT_EQ(priv.aGetLrnMode().iBeginLrn(kLrnMode_Listen, 200), 0);
  ASSERT_EQ(priv.aGetLrnMode().iEndLrn(kLrnMode_Listen, 205), 0);
  EXPECT_EQ(priv.aUpdateToCwHistFile(false), kCwErr_PrivSave);
  EXPECT_TRUE(priv.aHasChangeSet());
  EXPECT_EQ(priv.aGetChanges().aGetAddedS(kLrnMode_Listen), 35);
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("none")));
  EXPECT_EQ(priv.aUpdateToCwHistFile(false), 0);
  EXPECT_TRUE(priv.aHasChangeSet());
  priv.aClearChangeSet();
  EXPECT_FALSE(priv.aHasChangeSet());
  ExpectSame(priv.aGetChanges(), SLrnChangeSet());
}

// The levels of two openings' dialogues, named and unnamed (matched by times): both sets' stay,
// the one set last where both set one; a clear of the modes or of the seconds leaves them.
TEST(LrnChangeSet, LevelsOfBothStayTheOneSetLastWhereBothSetOne) {
  SLrnChangeSet a, b;
  SetLs(a, "AAAAAAAA", 0, 3);
  SetLs(a, "", 1000, 1);
  SetLs(a, "AAAAAAAA", 0, 4);  // set again: replaces
  SetLs(b, "AAAAAAAA", 0, 5);
  SetLs(b, "BBBBBBBB", 2000, 2);
  SetLs(b, "", 3000, 2);
  SetLs(a, "CCCCCCCC", 4000, 6);
  SetLs(b, "CCCCCCCC", 4000, 7);
  SetLs(b, "", 1000, 2);
  SetLs(a, "CCCCCCCC", 4000, 8);  // a's again, after b's
  EXPECT_TRUE(a.aGetAny());
  EXPECT_FALSE(a.aGetAnyMode());
  SLrnChangeSet want;
  for (const SLrnChangeSet::SLevels& l : {Lv("AAAAAAAA", 0, 5), Lv("", 1000, 2), Lv("BBBBBBBB", 2000, 2),
                                          Lv("", 3000, 2), Lv("CCCCCCCC", 4000, 8)})
    want.Levels.push_back(l);
  {
    SCOPED_TRACE("a into b: the same");
    SLrnChangeSet ba = b;
    ba.aMerge(a);
    ExpectSame(ba, want);
  }
  SLrnChangeSet joined = a;
  joined.aMerge(b);
  ExpectSame(joined, want);
  joined.aMerge(joined);
  ExpectSame(joined, want);
  joined.aStudy(kLrnMode_Listen);
  joined.aAddSeconds(kLrnMode_Listen, 30);
  joined.aClearAddedS();
  joined.aClearModes();
  ExpectSame(joined, want);
  SLrnChangeSet taken;
  taken.aTake(joined);
  ExpectSame(taken, want);
  EXPECT_FALSE(joined.aGetAny());
  taken.aClear();
  EXPECT_FALSE(taken.aGetAny());
}

namespace {

// A history's entries: name (with its control characters) and level, at 1 s steps.
CDilgInfoPriv Entries(const std::vector<std::pair<std::string, int>>& entries) {
  CDilgInfoPriv d;
  d.aInitDilgs(static_cast<int>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const int at = static_cast<int>(i);
    d.aSetDilgName(at, entries[i].first.c_str());
    d.aSetDilgBeginMs(at, 1000 * at);
    d.aSetDilgEndMs(at, 1000 * at + 1000);
    d.aSetDiff(at, 2, static_cast<uint8_t>(entries[i].second));
  }
  return d;
}

std::string Text(const CDilgInfoPriv& d) {
  std::string out;
  for (int i = 0; i < d.aGetDilgCount(); ++i)
    out += std::string(d.aGetDilgName(i)) + "=" + std::to_string(d.aGetDiff(i, 2)) + " ";
  return out;
}

}  // namespace

// A name and the same name as the file keeps it (control characters left out) stand for one
// dialogue: set again it replaces, joined it stays once.
TEST(LrnChangeSet, ANameAndItsWrittenFormAreOneDialogue) {
  SLrnChangeSet a, b;
  SetLs(b, "ABCD\x02", 0, 5);
  SetLs(a, "AB\x01" "CD", 0, 3);
  SetLs(a, "ABCD", 0, 4);
  SetLs(b, "\x03", 2000, 1);  // no name left: its times
  SetLs(b, "", 2000, 2);
  SLrnChangeSet want;
  want.Levels = {Lv("ABCD", 0, 4), Lv("", 2000, 2)};
  a.aMerge(b);
  ExpectSame(a, want);
}

// The levels set, in any order, onto another copy of the history: each at its dialogue's entry
// (by its name as the file keeps it; by its times where it has none), one entry per dialogue,
// the later of two entries of one dialogue on disk standing.
TEST(LrnChangeSet, LevelsSetInAnyOrderFindTheirDialoguesEntries) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, int>> disk;
    std::vector<SLrnChangeSet::SLevels> mine;
    const char* merged;
  } cases[] = {
      {"out of order", {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 1}},
       {Lv("D", 3000, 4), Lv("B", 1000, 2), Lv("C", 2000, 3), Lv("A", 0, 1)}, "A=1 B=2 C=3 D=4 E=1 "},
      {"a dialogue without an entry", {{"A", 0}, {"C", 0}}, {Lv("C", 1000, 3), Lv("B", 500, 2)},
       "A=0 B=2 C=3 "},
      {"two entries of one name on disk", {{"A", 1}, {"B", 2}, {"B", 3}, {"C", 0}}, {Lv("C", 3000, 5)},
       "A=1 B=3 C=5 "},
      {"two of one name, one set", {{"B", 2}, {"A", 0}, {"B", 3}}, {Lv("B", 0, 6), Lv("A", 1000, 1)},
       "A=1 B=6 "},
      {"a name the writer changes", {{"A", 0}, {"B", 0}}, {Lv("B\x01", 1000, 4), Lv("A", 0, 2)}, "A=2 B=4 "},
      {"no names: by times", {{"", 0}, {"", 0}, {"", 0}}, {Lv("", 2000, 3), Lv("", 0, 1)}, "=1 =0 =3 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDilgInfoPriv disk = Entries(c.disk);
    CDilgInfoPriv merged;
    merged.aMergeFrom(disk, c.mine);
    EXPECT_EQ(Text(merged), c.merged);
  }
}

// A level set before the same kind of the same dialogue in a later set is no change any more: a
// kind set after it, or of another kind or dialogue, or the same moment, stays; a dialogue left
// with no kind set goes.
TEST(LrnChangeSet, LevelsSetBeforeALaterOneAreNoChange) {
  SLrnChangeSet carried, later;
  SetLs(carried, "AAAAAAAA", 0, 4);
  carried.aSetLevel("AAAAAAAA", 0, 1000, 0, 1);  // its importance too
  SetLs(carried, "BBBBBBBB", 2000, 3);
  SetLs(carried, "", 3000, 5);
  SetLs(later, "AAAAAAAA", 0, 2);
  SetLs(later, "", 3000, 6);
  later.aSetLevel("BBBBBBBB", 2000, 3000, 2, 5);  // another kind of B
  SetLs(carried, "CCCCCCCC", 4000, 7);            // after all of later's
  SetLs(later, "CCCCCCCC", 4000, 1);
  SetLs(carried, "CCCCCCCC", 4000, 8);
  SLrnChangeSet landed;
  landed.aMergeLevels(later);
  landed.aMergeLevels(carried);  // the moments only: the later of each kind
  carried.aStudy(kLrnMode_Listen);
  carried.aDropLevelsBefore(later);
  SLrnChangeSet want;
  want.Studied[kLrnMode_Listen] = true;
  want.Levels = {Lv("AAAAAAAA", 0, -1, 1), Lv("BBBBBBBB", 2000, 3), Lv("CCCCCCCC", 4000, 8)};
  ExpectSame(carried, want);
  // Against itself, or against a set that holds its own moments (they landed): all stays.
  SLrnChangeSet again = carried;
  again.aDropLevelsBefore(again);
  ExpectSame(again, want);
  again.aDropLevelsBefore(landed);
  ExpectSame(again, want);
  EXPECT_FALSE(landed.aGetAnyMode());
  // A level set after all of them beats each of its kind.
  landed.aSetLevel("CCCCCCCC", 4000, 5000, 1, 2);
  again.aDropLevelsBefore(landed);
  want.Levels.pop_back();
  ExpectSame(again, want);
}
