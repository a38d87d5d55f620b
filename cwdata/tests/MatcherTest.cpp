// The matchers that join target lines with native lines or history entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cwdata/CDilgMatchV2MultiAux.h"
#include "cwdata/CDilgMatchV2OneToOne.h"
#include "cwdata/CDilgMatchV2Simple.h"

using namespace NmMtrlIfoV3;

namespace {

// Builds one matcher input. The tests pass the line's position in its list as index, so the trgt
// and natv numbers expected below can be read as list positions.
SDilgMatchIn Line(int index, const std::string& name, int b, int e, bool flag = true,
                  bool picture = false) {
  SDilgMatchIn in;
  in.index = index;
  in.name = name;
  in.beginMs = b;
  in.endMs = e;
  in.flag = flag;
  in.isPicture = picture;
  return in;
}

// One merged entry as the matchers report it. In the expected lists, kind 1 is a pair agreeing in
// name and time, 2 a pair of equal names at other times, 3 a pair joined by time, 4 a lone target
// line and 5 a lone native line; the side that is missing holds -1.
struct SEntry {
  int kind, trgt, natv;
  bool operator==(const SEntry& o) const {
    return kind == o.kind && trgt == o.trgt && natv == o.natv;
  }
};

// gtest finds this operator when it prints a failed comparison; without it the entries would show
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const SEntry& e) {
  return os << "{" << e.kind << "," << e.trgt << "," << e.natv << "}";
}

// Serves the matchers whose uGetMergInfo has three outputs; CDilgMatchV2MultiAux also returns a
// list and needs EntriesMulti.
template <class TMatcher>
std::vector<SEntry> Entries(const TMatcher& m) {
  std::vector<SEntry> out;
  for (int i = 0; i < m.uGetMergCount(); ++i) {
    SEntry e{};
    m.uGetMergInfo(i, &e.kind, &e.trgt, &e.natv);
    out.push_back(e);
  }
  return out;
}

// When natives is given, one list is appended per entry, so natives[i] belongs to entry i as long
// as the caller passes an empty vector.
std::vector<SEntry> EntriesMulti(const CDilgMatchV2MultiAux& m,
                                 std::vector<std::vector<int>>* natives = nullptr) {
  std::vector<SEntry> out;
  for (int i = 0; i < m.uGetMergCount(); ++i) {
    SEntry e{};
    // Declared inside the loop so that no native numbers carry over from the entry before.
    std::vector<int> list;
    m.uGetMergInfo(i, &e.kind, &e.trgt, &e.natv, &list);
    out.push_back(e);
    if (natives) natives->push_back(list);
  }
  return out;
}

int CountKind(const std::vector<SEntry>& entries, int kind) {
  int n = 0;
  // The comparison binds tighter than +=, so an entry adds 1 or 0.
  for (const SEntry& e : entries) n += e.kind == kind;
  return n;
}

}  // namespace

// Search 1 over one entry [1000, 2000] named "a": the 2000 ms tolerance is exclusive.
TEST(MatcherSearch, NameAndTimeTolerance) {
  // The list is filled by hand, which tests the search without running aMatch.
  CDilgMatchV2Simple::CMergedDilgsSimple list;
  SMergedDilg e;
  e.kind = kMergKind_TrgtOnly;
  e.trgt = 0;
  e.name = "a";
  e.beginMs = 1000;
  e.endMs = 2000;
  list.m_List.push_back(e);
  // The rows set overlap apart from nearness: 500-1200 has its end inside the entry and overlaps,
  // while 0-4500 has both ends outside and is only near, because its begin lies 1000 ms from the
  // entry's begin.
  struct {
    const char* name;
    int b, e, expect;
  } cases[] = {
      {"a", 1000, 2000, CDilgMatchV2Base::kFind_Exact},
      {"a", 1500, 2500, CDilgMatchV2Base::kFind_Overlap},
      {"a", 500, 1200, CDilgMatchV2Base::kFind_Overlap},
      {"a", 3999, 5000, CDilgMatchV2Base::kFind_Near},   // 1999 ms after the end
      {"a", 4000, 5000, CDilgMatchV2Base::kFind_None},   // 2000 ms after the end
      {"a", -1500, -999, CDilgMatchV2Base::kFind_Near},  // ends 1999 ms before the begin
      {"a", -1500, -1000, CDilgMatchV2Base::kFind_None},
      {"a", -1500, 4500, CDilgMatchV2Base::kFind_None},  // encloses, both ends 2500 away
      {"a", 0, 4500, CDilgMatchV2Base::kFind_Near},      // encloses, one end 1000 away
      {"b", 1000, 2000, CDilgMatchV2Base::kFind_None},
  };
  for (const auto& c : cases) {
    // The start value -7 is no list position, so the 0 expected below shows that the search wrote
    // pos, also in the rows that find nothing.
    int pos = -7;
    EXPECT_EQ(CDilgMatchV2Base::uFindByNameAndTime(list, c.name, c.b, c.e, 0, &pos), c.expect)
        << c.name << " " << c.b << "-" << c.e;
    EXPECT_EQ(pos, 0);
  }
}

TEST(MatcherOneToOne, SameNamesAndTimesAreKindOneInTargetOrder) {
  CDilgMatchV2OneToOne m;
  m.aMatch({Line(0, "a", 0, 1000), Line(1, "b", 2000, 3000), Line(2, "c", 4000, 5000)},
           {Line(0, "a", 0, 1000), Line(1, "b", 2000, 3000), Line(2, "c", 4000, 5000)});
  EXPECT_EQ(Entries(m), (std::vector<SEntry>{{1, 0, 0}, {1, 1, 1}, {1, 2, 2}}));
  // The matcher reports done as soon as aMatch returns; there is no further step to call.
  EXPECT_TRUE(m.aGetIsDone());
}

TEST(MatcherOneToOne, CasesOfTheSteps) {
  // The gaps decide these cases. Name "b" pairs although its native line begins 9000 ms after the
  // target's end. Lone line "x" joins "t" when it begins 500 ms after t's end (12500 - 12000) but
  // not at 3000 ms (15000 - 12000).
  struct {
    const char* what;
    TDilgMatchInList trgt, natv;
    // Order counts in the comparison. Where "t" and "x" stay apart, the lone native line is listed
    // before the lone target line, although it begins later.
    std::vector<SEntry> expect;
  } cases[] = {
      {"other names, same times: by time",
       {Line(0, "a", 0, 1000), Line(1, "b", 2000, 3000)},
       {Line(0, "x", 0, 1000), Line(1, "y", 2000, 3000)},
       {{3, 0, 0}, {3, 1, 1}}},
      {"right name far in time: by name",
       {Line(0, "a", 0, 1000), Line(1, "b", 20000, 21000)},
       {Line(0, "a", 0, 1000), Line(1, "b", 30000, 31000)},
       {{1, 0, 0}, {2, 1, 1}}},
      {"empty second list: all target-only",
       {Line(0, "a", 0, 1000), Line(1, "b", 2000, 3000)},
       {},
       {{4, 0, -1}, {4, 1, -1}}},
      {"target-only between matched lines joins a near lone line",
       {Line(0, "a", 1000, 2000), Line(1, "t", 10000, 12000), Line(2, "b", 20000, 21000)},
       {Line(0, "a", 1000, 2000), Line(1, "x", 12500, 14000), Line(2, "b", 20000, 21000)},
       {{1, 0, 0}, {3, 1, 1}, {1, 2, 2}}},
      {"the same lone line farther away stays apart",
       {Line(0, "a", 1000, 2000), Line(1, "t", 10000, 12000), Line(2, "b", 20000, 21000)},
       {Line(0, "a", 1000, 2000), Line(1, "x", 15000, 16000), Line(2, "b", 20000, 21000)},
       {{1, 0, 0}, {5, -1, 1}, {4, 1, -1}, {1, 2, 2}}},
      {"a lone line before the first target line",
       {Line(0, "a", 10000, 11000)},
       {Line(0, "x", 1000, 2000), Line(1, "a", 10000, 11000)},
       {{5, -1, 0}, {1, 0, 1}}},
  };
  for (auto& c : cases) {
    // A new matcher for each case keeps the results independent.
    CDilgMatchV2OneToOne m;
    m.aMatch(c.trgt, c.natv);
    EXPECT_EQ(Entries(m), c.expect) << c.what;
  }
}

TEST(MatcherSimple, TouchingLinesAreNotPairedAndTimeOnlyGivesKindThree) {
  CDilgMatchV2Simple m;
  // a and h1 share no time, since one ends at 1000 where the other begins, whereas b and h2 share
  // 5500 to 6000, which is enough for a pair despite their different names.
  m.aMatch({Line(0, "a", 0, 1000), Line(1, "b", 5000, 6000), Line(2, "c", 9000, 9500)},
           {Line(0, "h1", 1000, 2000), Line(1, "h2", 5500, 7000), Line(2, "c", 9000, 9500)});
  // h1 only touches a, h2 overlaps b, c agrees; lone history entries are not kept.
  EXPECT_EQ(Entries(m), (std::vector<SEntry>{{4, 0, -1}, {3, 1, 1}, {1, 2, 2}}));
}

TEST(MatcherSimple, UnflaggedLinesAreDropped) {
  CDilgMatchV2Simple m;
  // Name and times agree, so only the false flag keeps this from being a pair of kind 1.
  m.aMatch({Line(0, "a", 0, 1000)}, {Line(0, "a", 0, 1000, false)});
  EXPECT_EQ(Entries(m), (std::vector<SEntry>{{4, 0, -1}}));
  // The 9s must be overwritten: index 1 is just past the single entry, and the refused call still
  // resets kind to 0 and both indexes to -1.
  int kind = 9, t = 9, n = 9;
  EXPECT_EQ(m.uGetMergInfo(1, &kind, &t, &n), -1);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(t, -1);
  EXPECT_EQ(n, -1);
}

// Right name, begin 1999 or 2000 ms after the target's end: paired by name and time only in the
// first case; in the second the name pass is closed (few lines) and the join by time takes it.
TEST(MatcherMulti, NearToleranceEdge) {
  {
    // The gap is 3999 - 2000 = 1999, just under the exclusive limit. The ranges do not overlap, so
    // the pair gets kind 2 and not 1.
    CDilgMatchV2MultiAux m;
    m.aMatch({Line(0, "a", 1000, 2000)}, {Line(0, "a", 3999, 5000)});
    EXPECT_EQ(EntriesMulti(m), (std::vector<SEntry>{{2, 0, 0}}));
  }
  {
    // A gap of exactly 2000 is too wide for the name search but still accepted by the join by
    // time, so that limit is inclusive.
    CDilgMatchV2MultiAux m;
    m.aMatch({Line(0, "a", 1000, 2000)}, {Line(0, "a", 4000, 5000)});
    EXPECT_EQ(EntriesMulti(m), (std::vector<SEntry>{{3, 0, 0}}));
  }
  {
    // At 2001 both limits are passed, and each line stands alone although the names are equal.
    CDilgMatchV2MultiAux m;
    m.aMatch({Line(0, "a", 1000, 2000)}, {Line(0, "a", 4001, 5000)});
    EXPECT_EQ(EntriesMulti(m), (std::vector<SEntry>{{4, 0, -1}, {5, -1, 0}}));
  }
}

// 100 native lines with the target names; `paired` of them agree in time, the others lie
// 5 s late. With 8 paired the name pass is skipped, with 11 it pairs the rest.
TEST(MatcherMulti, NamePassGate) {
  // The gate lies somewhere above 8 and at or below 11 pairs in 100 lines; the test does not fix
  // the exact limit.
  for (int paired : {8, 11}) {
    TDilgMatchInList trgt, natv;
    for (int i = 0; i < 100; ++i) {
      const std::string name = "n" + std::to_string(i);
      trgt.push_back(Line(i, name, i * 10000, i * 10000 + 1000));
      // A shifted line begins 4000 ms after its own target's end and ends 4000 ms before the next
      // target's begin. Both exceed the 2000 ms tolerance, so only the name pass can pair it.
      const int shift = i < paired ? 0 : 5000;
      natv.push_back(Line(i, name, i * 10000 + shift, i * 10000 + 1000 + shift));
    }
    CDilgMatchV2MultiAux m;
    m.aMatch(trgt, natv);
    const std::vector<SEntry> e = EntriesMulti(m);
    EXPECT_EQ(CountKind(e, 1), paired) << paired;
    if (paired == 8) {
      EXPECT_EQ(CountKind(e, 2), 0);
      // The 100 - 8 = 92 unpaired names appear twice, once as lone target lines and once as lone
      // native lines.
      EXPECT_EQ(CountKind(e, 4), 92);
      EXPECT_EQ(CountKind(e, 5), 92);
    } else {
      EXPECT_EQ(CountKind(e, 2), 89);
      // 11 + 89 pairs make 100 entries, so no lone line is left on either side.
      EXPECT_EQ(static_cast<int>(e.size()), 100);
    }
  }
}

TEST(MatcherMulti, SecondLineBesideOneTarget) {
  // Two text lines overlapping one target line: both stand beside it.
  {
    CDilgMatchV2MultiAux m;
    m.aMatch({Line(0, "t", 1000, 5000)}, {Line(0, "x", 1000, 3000), Line(1, "y", 3000, 5000)});
    std::vector<std::vector<int>> natives;
    EXPECT_EQ(EntriesMulti(m, &natives), (std::vector<SEntry>{{3, 0, 0}}));
    // The entry's natv names just the first line; the second is found only through the list.
    EXPECT_EQ(natives[0], (std::vector<int>{0, 1}));
  }
  // Two pictures: the first is the partner, the second a lone entry.
  {
    CDilgMatchV2MultiAux m;
    m.aMatch({Line(0, "t", 1000, 5000)},
             {Line(0, "x", 1000, 3000, true, true), Line(1, "y", 3000, 5000, true, true)});
    std::vector<std::vector<int>> natives;
    EXPECT_EQ(EntriesMulti(m, &natives), (std::vector<SEntry>{{3, 0, 0}, {5, -1, 1}}));
    // A lone native entry also carries a list, holding its own number.
    EXPECT_EQ(natives[1], (std::vector<int>{1}));
  }
  // A native line without valid content is left out.
  {
    CDilgMatchV2MultiAux m;
    // Not even a lone entry of kind 5 comes out for the unflagged line.
    m.aMatch({Line(0, "t", 1000, 5000)}, {Line(0, "t", 1000, 5000, false)});
    EXPECT_EQ(EntriesMulti(m), (std::vector<SEntry>{{4, 0, -1}}));
  }
}

TEST(MatcherMulti, MatchReplacesThePreviousResult) {
  CDilgMatchV2MultiAux m;
  EXPECT_EQ(m.uGetMergCount(), 0);
  m.aMatch({Line(0, "a", 0, 1000), Line(1, "b", 2000, 3000)}, {});
  EXPECT_EQ(m.uGetMergCount(), 2);
  // Were results appended, the two lone entries of the first run would still precede this pair.
  m.aMatch({Line(0, "a", 0, 1000)}, {Line(0, "a", 0, 1000)});
  EXPECT_EQ(EntriesMulti(m), (std::vector<SEntry>{{1, 0, 0}}));
}
