// The name searches of the matchers against the plain scans they replace: the same answers for
// every search, and the same merged lists from the three matchers, on random courseware.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cwdata/CDilgMatchV2MultiAux.h"
#include "cwdata/CDilgMatchV2OneToOne.h"
#include "cwdata/CDilgMatchV2Simple.h"
#include "platform/PlatformRandom.h"

using namespace NmMtrlIfoV3;

namespace {

typedef CDilgMatchV2Base::IMergDilgBase IMerg;
const int kNear = CDilgMatchV2Base::kMatchNearMs;

// The scans over the whole list, as the searches were written first.
int ScanByNameAndTime(const IMerg& list, const std::string& name, int b, int e, int start,
                      int* pos) {
  *pos = start;
  // The position was set from the start as given, before it is clamped, so a failed search hands
  // back the caller's own value: -1 stays -1.
  const int count = list.jGetCount();
  if (start < 0) start = 0;
  if (start >= count) return CDilgMatchV2Base::kFind_None;
  // Widened to long long because a late end time plus the near distance could overflow an int.
  const long long limit = static_cast<long long>(e) + kNear;
  for (int k = start; k < count; ++k) {
    const int kb = list.jGetBeginMs(k);
    const int ke = list.jGetEndMs(k);
    // The first entry that begins past the limit ends the search, whatever its name or state.
    // Where the list is out of time order, a fitting entry behind it is not reached, and the
    // indexed search has to give the same answer.
    if (kb > limit) return CDilgMatchV2Base::kFind_None;
    if (list.jIsMatched(k) || name != list.jGetName(k)) continue;
    // The first entry that fits in any of the three ways wins, so an overlap earlier in the list
    // is taken before an exact match further on.
    if (kb == b && ke == e) {
      *pos = k;
      return CDilgMatchV2Base::kFind_Exact;
    }
    // Either the begin or the end must fall inside the entry. A line that encloses it does
    // neither: 0 to 5000 around 1000 to 2000 goes on to the distance below, which gives 1000.
    if ((kb <= b && b < ke) || (kb < e && e <= ke)) {
      *pos = k;
      return CDilgMatchV2Base::kFind_Overlap;
    }
    long long d = (b <= kb) ? static_cast<long long>(kb) - b : static_cast<long long>(b) - ke;
    if (e <= kb)
      d = std::min(d, static_cast<long long>(kb) - e);
    else
      d = std::min(d, static_cast<long long>(e) - ke);
    if (d < kNear) {
      *pos = k;
      return CDilgMatchV2Base::kFind_Near;
    }
  }
  return CDilgMatchV2Base::kFind_None;
}

bool ScanByName(const IMerg& list, const std::string& name, int n, int start, int* pos) {
  *pos = start;
  const int count = list.jGetCount();
  if (start < 0) start = 0;
  if (start >= count) return false;
  int i = start;
  while (i < count && list.jIsMatched(i)) ++i;
  if (i >= count) return false;
  for (int k = i; k < count; ++k) {
    // A matched entry that holds a later native line is a barrier, since pairing beyond it would
    // cross the order of the two lists. With n = 4, an entry matched to native 7 ends the search.
    // Entry i is exempt because it is known to be unmatched.
    if (k > i && list.jIsMatched(k) && list.jGetNatvPos(k) > n) return false;
    if (name == list.jGetName(k)) {
      *pos = k;
      return true;
    }
  }
  return false;
}

// The matchers with their first two passes done by the scans; the other steps are theirs.
class CScanMatcher : public CDilgMatchV2Base {
 public:
  // Fills the base's lists directly instead of through a matcher's aMatch, so that the base's
  // steps can be run one by one.
  CScanMatcher(const TDilgMatchInList& trgt, const TDilgMatchInList& second) {
    m_Trgt = trgt;
    m_Second = second;
  }

  std::vector<SMergedDilg> aSimple() {
    CDilgMatchV2Simple::CMergedDilgsSimple view;
    uSeed(view.m_List);
    // The view reads the same vector that the passes write, so each assignment shows in the next
    // search. The lines left over are dropped here.
    if (!m_Second.empty()) uScanPasses(view.m_List, view, true, false);
    return view.m_List;
  }

  std::vector<SMergedDilg> aOneToOne() {
    CDilgMatchV2Simple::CMergedDilgsSimple view;
    std::vector<SMergedDilg>& merged = view.m_List;
    uSeed(merged);
    if (!m_Second.empty()) {
      // Takes all lines of the second list, flagged or not. Those without a partner become entries
      // of their own, and only then are neighbours joined.
      uInsertLone(merged, view, uScanPasses(merged, view, false, false));
      uJoinNeighbours(merged);
    }
    return merged;
  }

  std::vector<SMergedDilgMulti> aMulti() {
    CDilgMatchV2MultiAux::CMergedDilgsMultiAux view;
    std::vector<SMergedDilgMulti>& merged = view.m_List;
    uSeed(merged);
    if (m_Second.empty()) return merged;
    std::vector<int> l4;
    int start = 0;
    for (int n : uScanPasses(merged, view, true, true)) {
      const SDilgMatchIn& in = m_Second[n];
      int k = 0;
      const bool found = uFindBestOverlap(view, in.beginMs, in.endMs, start, true, &k);
      // A leftover line is added to the entry it overlaps best, beside the native already there,
      // except that two pictures do not share an entry.
      if (found && !(in.isPicture && merged[k].natvIsPicture))
        merged[k].natives.push_back(n);
      else
        l4.push_back(n);
      start = k;
    }
    // Inserting waits until the loop is done, because new entries would shift the positions that
    // start and k refer to.
    uInsertLone(merged, view, l4);
    uJoinNeighbours(merged);
    // Lines were added in the order of the passes, not of the list; sorting makes the comparison
    // with the matcher's natives independent of that.
    for (SMergedDilgMulti& e : merged)
      if (e.natives.size() > 1) std::sort(e.natives.begin(), e.natives.end());
    return merged;
  }

 private:
  // The list and the view must be of the same entries, since a position found through the view
  // indexes the list. Returns the positions in the second list of the lines that no pass could
  // place.
  template <class TEntry>
  std::vector<int> uScanPasses(std::vector<TEntry>& merged, const IMerg& view, bool onlyFlagged,
                               bool gate) const {
    // Each list holds what one pass left for the next: l1 after name and time, l2 after name
    // alone, l3 after time alone.
    std::vector<int> l1, l2, l3;
    int start = 0;
    for (size_t n = 0; n < m_Second.size(); ++n) {
      const SDilgMatchIn& in = m_Second[n];
      if (onlyFlagged && !in.flag) continue;
      int k = 0;
      const int r = ScanByNameAndTime(view, in.name, in.beginMs, in.endMs, start, &k);
      if (r == kFind_None) {
        l1.push_back(static_cast<int>(n));
        continue;
      }
      uAssign(merged[k], r == kFind_Exact ? kMergKind_Same : kMergKind_ByName,
              static_cast<int>(n), in.isPicture);
      // The next search begins behind the entry just taken, so this pass pairs in rising order; a
      // miss leaves the start where it was.
      start = k + 1;
    }
    bool byName = true;
    if (gate) {
      // The name pass runs only if more than a tenth of the lines and more than five were paired.
      // 10 of 100 is not enough, 6 of 40 is. Lines skipped for their flag are not in l1 and so
      // count as paired here.
      const double total = static_cast<double>(m_Second.size());
      const double paired = total - static_cast<double>(l1.size());
      if (paired / total <= 0.1 || paired <= 5) byName = false;
    }
    if (byName) {
      start = 0;
      for (int n : l1) {
        const SDilgMatchIn& in = m_Second[n];
        int k = 0;
        if (ScanByName(view, in.name, n, start, &k)) {
          uAssign(merged[k], kMergKind_ByName, n, in.isPicture);
          // The start stays on the entry itself, as the name scan steps over matched entries at
          // its start.
          start = k;
        } else {
          l2.push_back(n);
        }
      }
    } else {
      // Without the name pass, all its lines go straight to the pass by time.
      l2.swap(l1);
    }
    start = 0;
    for (int n : l2) {
      const SDilgMatchIn& in = m_Second[n];
      int k = 0;
      if (uFindBestOverlap(view, in.beginMs, in.endMs, start, false, &k))
        uAssign(merged[k], kMergKind_ByTime, n, in.isPicture);
      else
        l3.push_back(n);
      start = k;
    }
    return l3;
  }
};

// Gives 0 to n - 1, so n must be above zero.
int Rnd(int n) { return NmPlatform::Rand15() % n; }

// A name from a small pool, so that names repeat; some are a prefix of another ("d1", "d12").
std::string PoolName(int pool) { return "d" + std::to_string(1 + Rnd(pool)); }

// Target lines mostly in time order with a few out of it; the second list takes target lines
// (same, shifted or far times; same, other or absent names), in a slightly shuffled order.
void RandomCourseware(int count, TDilgMatchInList* trgt, TDilgMatchInList* second) {
  // A pool of 1 gives every target line the same name, while a large one leaves most names rare.
  const int pool = 1 + Rnd(count + 1);
  trgt->clear();
  second->clear();
  int t = 0;
  for (int i = 0; i < count; ++i) {
    t += Rnd(4) == 0 ? Rnd(6000) : 500 + Rnd(2500);
    // About one line in fifteen begins anywhere up to the current time, which puts it out of order
    // and tests the early stop at the time limit.
    const int b = Rnd(15) == 0 ? Rnd(t + 1) : t;
    SDilgMatchIn in;
    in.index = i;
    in.name = PoolName(pool);
    in.beginMs = b;
    in.endMs = b + 200 + Rnd(3000);
    in.flag = Rnd(20) != 0;
    trgt->push_back(in);
  }
  // With no target lines this still gives 0 or 1 lines, so either list can be empty while the
  // other is not.
  const int lines = Rnd(count + count / 2 + 2);
  for (int j = 0; j < lines; ++j) {
    SDilgMatchIn in;
    in.index = j;
    in.flag = Rnd(12) != 0;
    in.isPicture = Rnd(6) == 0;
    if (!trgt->empty() && Rnd(5) != 0) {
      const SDilgMatchIn& of = (*trgt)[std::min<int>(count - 1, j * count / std::max(lines, 1))];
      const int kind = Rnd(6);
      in.name = kind == 0 ? "none" + std::to_string(j) : kind == 1 ? PoolName(pool) : of.name;
      if (kind == 2) in.name += std::to_string(Rnd(3));  // "d1" beside "d1", "d10", "d12"
      // A third of the lines keep their time, two ninths move by up to 10 s and the rest by up to
      // 2 s, to reach exact, near and far cases.
      const int shift = Rnd(3) == 0 ? 0 : Rnd(3) == 0 ? Rnd(20000) - 10000 : Rnd(4000) - 2000;
      in.beginMs = std::max(0, of.beginMs + shift);
      // Half of the unshifted lines also keep their length, which gives the identical times that
      // an exact match needs.
      const int stretch = shift == 0 && Rnd(2) ? 0 : Rnd(1000) - 500;
      in.endMs = in.beginMs + std::max(1, of.endMs - of.beginMs + stretch);
    } else {
      in.name = Rnd(2) ? PoolName(pool) : "miss" + std::to_string(j);
      in.beginMs = Rnd(t + 5000);
      in.endMs = in.beginMs + 100 + Rnd(3000);
    }
    second->push_back(in);
  }
  // Only neighbours are swapped, but a line swapped forward may be moved again in the next step.
  // Its index stays the one it was made with.
  for (int s = 0; s + 1 < lines; ++s)
    if (Rnd(8) == 0) std::swap((*second)[s], (*second)[s + 1]);
}

struct SSeen {
  int same = 0, byName = 0, byTime = 0, multi = 0;
  void aCount(int kind) {
    same += kind == kMergKind_Same;
    byName += kind == kMergKind_ByName;
    byTime += kind == kMergKind_ByTime;
  }
};

}  // namespace

// Each search with the index built once gives the scan's answer and position, while entries are
// matched one after another as the passes do it.
TEST(MatcherNameSearch, SearchesAnswerAsTheScans) {
  // A fixed seed repeats the same rounds in each run, so the round named in a failure can be found
  // again.
  NmPlatform::SeedRand15(4711);
  int found = 0, missed = 0;
  for (int round = 0; round < 200; ++round) {
    TDilgMatchInList trgt, second;
    RandomCourseware(1 + Rnd(60), &trgt, &second);
    CDilgMatchV2Simple::CMergedDilgsSimple view;
    for (const SDilgMatchIn& in : trgt) {
      SMergedDilg e;
      e.kind = kMergKind_TrgtOnly;
      e.trgt = in.index;
      e.name = in.name;
      e.beginMs = in.beginMs;
      e.endMs = in.endMs;
      view.m_List.push_back(e);
    }
    // Built once, before anything is matched. The loop changes only kind and native position,
    // never names or times, so the index must not hold on to the matched state.
    const CDilgNameIndex index(view);
    const int count = view.jGetCount();
    for (const SDilgMatchIn& in : second) {
      // Runs from -1 to count + 1, to cover a start before the list and past its end.
      const int start = Rnd(count + 3) - 1;
      const int n = Rnd(static_cast<int>(second.size()) + 2) - 1;
      // No start can be -9, so a search that fails to write its position is noticed.
      int p1 = -9, p2 = -9, q1 = -9, q2 = -9;
      const int r1 = CDilgMatchV2Base::uFindByNameAndTime(view, index, in.name, in.beginMs,
                                                          in.endMs, start, &p1);
      const int r2 = ScanByNameAndTime(view, in.name, in.beginMs, in.endMs, start, &p2);
      ASSERT_EQ(r1, r2) << "round " << round << " " << in.name << " from " << start;
      ASSERT_EQ(p1, p2) << "round " << round << " " << in.name << " from " << start;
      const bool f1 = CDilgMatchV2Base::uFindByName(view, index, in.name, n, start, &q1);
      const bool f2 = ScanByName(view, in.name, n, start, &q2);
      ASSERT_EQ(f1, f2) << "round " << round << " " << in.name << " n " << n << " from " << start;
      ASSERT_EQ(q1, q2) << "round " << round << " " << in.name << " n " << n << " from " << start;
      (f2 ? found : missed) += 1;
      // Match the entry found, or any entry, with a native position of its own.
      const int k = r2 != CDilgMatchV2Base::kFind_None ? p2 : f2 ? q2 : Rnd(count);
      // Done after both pairs of searches, so that all four see the same state. The random native
      // position puts barriers on either side of the later n.
      view.m_List[k].kind = kMergKind_ByName;
      view.m_List[k].natv = Rnd(static_cast<int>(second.size()) + 1);
    }
  }
  // Guards against a test that passes because the name search hardly ever hit, or hardly ever
  // missed.
  EXPECT_GT(found, 500);
  EXPECT_GT(missed, 500);
}

// The three matchers give the merged lists that the scans give, entry by entry.
TEST(MatcherNameSearch, MatchersPairAsTheScans) {
  NmPlatform::SeedRand15(1234);
  SSeen seen;
  for (int round = 0; round < 300; ++round) {
    TDilgMatchInList trgt, second;
    RandomCourseware(Rnd(80), &trgt, &second);
    // One scanner serves all three comparisons, as each of its methods starts from a fresh list.
    CScanMatcher scan(trgt, second);

    CDilgMatchV2Simple simple;
    simple.aMatch(trgt, second);
    const std::vector<SMergedDilg> s = scan.aSimple();
    // Stops the test on a different length, before the loop could read past the end of the scan's
    // list.
    ASSERT_EQ(simple.uGetMergCount(), static_cast<int>(s.size())) << "round " << round;
    for (int i = 0; i < simple.uGetMergCount(); ++i) {
      int kind = 0, t = 0, n = 0;
      simple.uGetMergInfo(i, &kind, &t, &n);
      ASSERT_EQ(kind, s[i].kind) << "round " << round << " entry " << i;
      ASSERT_EQ(t, s[i].trgt) << "round " << round << " entry " << i;
      ASSERT_EQ(n, s[i].natv) << "round " << round << " entry " << i;
      // The tally by kind comes from the simple matcher alone; the other two are only compared.
      seen.aCount(kind);
    }

    CDilgMatchV2OneToOne one;
    one.aMatch(trgt, second);
    const std::vector<SMergedDilg> o = scan.aOneToOne();
    ASSERT_EQ(one.uGetMergCount(), static_cast<int>(o.size())) << "round " << round;
    for (int i = 0; i < one.uGetMergCount(); ++i) {
      int kind = 0, t = 0, n = 0;
      one.uGetMergInfo(i, &kind, &t, &n);
      ASSERT_EQ(kind, o[i].kind) << "round " << round << " entry " << i;
      ASSERT_EQ(t, o[i].trgt) << "round " << round << " entry " << i;
      ASSERT_EQ(n, o[i].natv) << "round " << round << " entry " << i;
    }

    CDilgMatchV2MultiAux multi;
    multi.aMatch(trgt, second);
    const std::vector<SMergedDilgMulti> m = scan.aMulti();
    ASSERT_EQ(multi.uGetMergCount(), static_cast<int>(m.size())) << "round " << round;
    for (int i = 0; i < multi.uGetMergCount(); ++i) {
      int kind = 0, t = 0, n = 0;
      std::vector<int> natives;
      multi.uGetMergInfo(i, &kind, &t, &n, &natives);
      ASSERT_EQ(kind, m[i].kind) << "round " << round << " entry " << i;
      ASSERT_EQ(t, m[i].trgt) << "round " << round << " entry " << i;
      ASSERT_EQ(n, m[i].natv) << "round " << round << " entry " << i;
      // Compares the natives in their order as well, not just as a set.
      ASSERT_EQ(natives, m[i].natives) << "round " << round << " entry " << i;
      seen.multi += natives.size() > 1;
    }
  }
  // The rounds reach every kind of pairing.
  EXPECT_GT(seen.same, 100);
  EXPECT_GT(seen.byName, 100);
  EXPECT_GT(seen.byTime, 100);
  EXPECT_GT(seen.multi, 10);
  
}
