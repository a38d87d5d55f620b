// The splitter's plain rules: boundary choice, segment numbers, time shifts and which
// delimiters and dialogues a segment keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "views/SplitModel.h"

using namespace NmSplitter;

namespace {

struct SBoundCase {
  const char* what;
  std::vector<int> dlmts;  // end times of paragraphs 0 .. P - 2
  int lenMs;
  int n;
  std::vector<int> bounds;
  bool evenSpread;
};

int Prgps(const SBoundCase& c) { return static_cast<int>(c.dlmts.size()) + 1; }

}  // namespace

TEST(SplitBounds, Table) {
  const std::vector<SBoundCase> cases = {
      {"nearest delimiter", {1000, 3000, 5000, 7000}, 10000, 2, {2}, false},
      {"equal distances take the lower index", {400, 600}, 1000, 2, {0}, false},
      {"equal distances, three segments", {900, 1100, 1900, 2100}, 3000, 3, {0, 2}, false},
      {"a delimiter at the audio length's distance is never taken", {20000}, 10000, 2, {-1}, false},
      {"shared nearest, first lowered", {100, 1500, 2900}, 3000, 3, {0, 1}, false},
      {"shared nearest, next raised", {50, 1500, 2950, 2960, 2970, 2980}, 3000, 3, {1, 2}, false},
      {"every delimiter taken", {1000, 2000, 3000}, 4000, 4, {0, 1, 2}, false},
      {"too many rounds end in the even spread",
       {5000, 20000, 20001, 20002, 20003, 20004, 20005, 20006, 20007}, 10000, 10,
       {0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
      {"early clump, first lowered", {1, 2, 3, 40000, 40001, 40002}, 30000, 3, {1, 2}, false},
  };
  for (const SBoundCase& c : cases) {
    bool even = !c.evenSpread;
    EXPECT_EQ(ChooseSegBounds(c.dlmts, Prgps(c), c.lenMs, c.n, &even), c.bounds) << c.what;
    EXPECT_EQ(even, c.evenSpread) << c.what;
  }
}

TEST(SplitBounds, EvenSpreadFormula) {
  // trunc(((k + 1) * P + 0.5) / n) - 1
  EXPECT_EQ(EvenSpreadBound(0, 7, 3), 1);
  EXPECT_EQ(EvenSpreadBound(1, 7, 3), 3);
  EXPECT_EQ(EvenSpreadBound(0, 10, 10), 0);
  EXPECT_EQ(EvenSpreadBound(2, 5, 4), 2);
  EXPECT_EQ(EvenSpreadBound(0, 3, 2), 0);
}

TEST(SplitBounds, BelowOneSegmentChoosesNothing) {
  EXPECT_TRUE(ChooseSegBounds({1000}, 2, 3000, 0).empty());
  EXPECT_TRUE(ChooseSegBounds({1000}, 2, 3000, 1).empty());
}

// Over many delimiter layouts (clumped, spread, at the ends) every count 2 .. P gives
// distinct, increasing boundaries on real delimiters.
TEST(SplitBounds, AlwaysDistinctAndIncreasing) {
  std::mt19937 gen(43);
  int evenSpreads = 0;
  for (int trial = 0; trial < 1200; ++trial) {
    const int prgps = 2 + static_cast<int>(gen() % 14);
    const int len = 1000 + static_cast<int>(gen() % 600000);
    std::vector<int> dlmts;
    const int mode = static_cast<int>(gen() % 3);
    int at = 0;
    for (int j = 0; j + 1 < prgps; ++j) {
      if (mode == 0) at += 1 + static_cast<int>(gen() % (len / prgps + 1));
      else if (mode == 1) at = len / 2 + j;
      else at = j < prgps / 2 ? 1 + j : len - prgps + j;
      dlmts.push_back(at < len ? at : len - 1);
    }
    for (int n = 2; n <= prgps; ++n) {
      bool even = false;
      const std::vector<int> b = ChooseSegBounds(dlmts, prgps, len, n, &even);
      evenSpreads += even ? 1 : 0;
      ASSERT_EQ(b.size(), size_t(n - 1));
      for (size_t k = 0; k < b.size(); ++k) {
        ASSERT_GE(b[k], 0) << "trial " << trial << " n " << n;
        ASSERT_LE(b[k], prgps - 2) << "trial " << trial << " n " << n;
        if (k > 0) {
          ASSERT_LT(b[k - 1], b[k]) << "trial " << trial << " n " << n;
        }
      }
    }
  }
  EXPECT_GT(evenSpreads, 0);
}

namespace {

// The boundary choice as first written: every round scans all pairs for the first repeated
// entry. Kept here as the reference that the quicker choice must agree with.
std::vector<int> RoundByRoundBounds(const std::vector<int>& dlmtEndMs, int prgpCount, int lenMs, int n,
                                    bool* evenSpread) {
  *evenSpread = false;
  std::vector<int> bounds;
  if (n < 1) return bounds;
  bounds.assign(static_cast<size_t>(n - 1), -1);
  const int dlmts = prgpCount - 1 < static_cast<int>(dlmtEndMs.size()) ? prgpCount - 1
                                                                        : static_cast<int>(dlmtEndMs.size());
  const int step = lenMs / n;
  for (int k = 0; k + 1 < n; ++k) {
    const long long target = static_cast<long long>(step) * (k + 1);
    int best = -1;
    long long bestDist = lenMs;
    for (int j = 0; j < dlmts; ++j) {
      const long long dist = std::llabs(dlmtEndMs[size_t(j)] - target);
      if (dist < bestDist) {
        bestDist = dist;
        best = j;
      }
    }
    bounds[size_t(k)] = best;
  }
  int rounds = 0;
  for (;;) {
    int first = -1;
    for (size_t i = 0; i < bounds.size() && first < 0; ++i)
      for (size_t j = i + 1; j < bounds.size(); ++j)
        if (bounds[i] == bounds[j]) {
          first = static_cast<int>(i);
          break;
        }
    if (first < 0) return bounds;
    if (++rounds > 2 * n) break;
    const int t = EvenSpreadBound(first, prgpCount, n);
    if (bounds[size_t(first)] > t)
      --bounds[size_t(first)];
    else
      ++bounds[size_t(first) + 1];
  }
  for (int k = 0; k + 1 < n; ++k) bounds[size_t(k)] = EvenSpreadBound(k, prgpCount, n);
  *evenSpread = true;
  return bounds;
}

// Delimiter layouts that stress the choice differently.
std::vector<int> Layout(int kind, int dlmts, int lenMs, std::mt19937& gen) {
  std::vector<int> out;
  int at = 0;
  for (int j = 0; j < dlmts; ++j) {
    switch (kind) {
      case 0:  // spread at random, sorted
        at += 1 + static_cast<int>(gen() % (2 * lenMs / (dlmts + 1) + 1));
        out.push_back(at);
        break;
      case 1:  // one clump in the middle
        out.push_back(lenMs / 2 + j);
        break;
      case 2:  // clumps at both ends
        out.push_back(j < dlmts / 2 ? 1 + j : lenMs - dlmts + j);
        break;
      case 3:  // even over three quarters, then a clump
        out.push_back(j < dlmts * 3 / 4 ? static_cast<int>((j + 1) * (lenMs * 0.75 / (dlmts * 0.75 + 1)))
                                        : lenMs * 3 / 4 + j);
        break;
      case 4:  // unsorted, with repeats, at 0, at the end and beyond it
        out.push_back(static_cast<int>(gen() % 5) == 0 ? (static_cast<int>(gen() % 3) == 0 ? 0 : lenMs + static_cast<int>(gen() % 3) - 1)
                                                       : static_cast<int>(gen() % static_cast<unsigned>(lenMs)));
        break;
      default:  // few distinct times
        out.push_back(static_cast<int>(1 + gen() % 4) * lenMs / 5);
        break;
    }
  }
  return out;
}

}  // namespace

// The quicker choice gives the boundaries of the round-by-round scan on every input: layouts of
// every kind, counts beyond the paragraphs, fewer delimiters than paragraphs and odd lengths.
TEST(SplitBounds, SameAsTheRoundByRoundScan) {
  std::mt19937 gen(20261216);
  int compared = 0, evenSpreads = 0;
  for (int trial = 0; trial < 1200; ++trial) {
    const int kind = trial % 6;
    const int prgps = 1 + static_cast<int>(gen() % (trial % 20 == 0 ? 100 : 30));
    const int lenMs = trial % 50 == 0 ? static_cast<int>(gen() % 3) : 1000 + static_cast<int>(gen() % 900000);
    int dlmts = prgps - 1;
    if (trial % 7 == 0) dlmts = dlmts / 2;  // a list shorter than the paragraphs say
    const std::vector<int> ends = Layout(kind, dlmts, lenMs > 0 ? lenMs : 1, gen);
    const int most = prgps + 2;
    const int step = most > 60 ? most / 20 : 1;
    for (int n = 0; n <= most; n += step) {
      bool evenOld = false, evenNew = false;
      const std::vector<int> want = RoundByRoundBounds(ends, prgps, lenMs, n, &evenOld);
      const std::vector<int> got = ChooseSegBounds(ends, prgps, lenMs, n, &evenNew);
      ASSERT_EQ(got, want) << "trial " << trial << " kind " << kind << " P " << prgps << " n " << n;
      ASSERT_EQ(evenNew, evenOld) << "trial " << trial << " n " << n;
      ++compared;
      evenSpreads += evenOld ? 1 : 0;
    }
  }
  // The table reached both ways out of the rounds.
  EXPECT_GT(compared, 5000);
  EXPECT_GT(evenSpreads, 50);
  EXPECT_GT(compared - evenSpreads, 2500);
}

// Many rounds over a late clump: a search of all pairs for the repeated entry in each round takes
// about ten seconds here (its work grows with the cube of the count); the choice takes
// milliseconds, and the bound lies far from both.
TEST(SplitBounds, LargeCountsStayQuick) {
  const int prgps = 3000, lenMs = prgps * 10000;
  std::mt19937 gen(5);
  const std::vector<int> ends = Layout(3, prgps - 1, lenMs, gen);
  for (int n : {prgps / 2, prgps - 50, prgps}) {
    bool even = false;
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<int> b = ChooseSegBounds(ends, prgps, lenMs, n, &even);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 1000.0) << "n " << n;
    ASSERT_EQ(b.size(), size_t(n - 1));
    for (size_t k = 1; k < b.size(); ++k) ASSERT_LT(b[k - 1], b[k]) << "n " << n << " k " << k;
  }
}

TEST(SplitBounds, OfferedDelimitersLieInsideTheAudio) {
  struct SCase {
    const char* what;
    std::vector<int> ends;
    int lenMs;
    std::vector<int> offered;
  };
  const SCase cases[] = {
      {"all inside", {1000, 2000, 3000}, 4000, {0, 1, 2}},
      {"at 0 and at the end", {0, 1000, 2000, 4000}, 4000, {1, 2}},
      {"1 ms is inside", {1, 2000, 3999}, 4000, {0, 1, 2}},
      {"below 0 and beyond the end", {-5, 1000, 4001}, 4000, {1}},
      {"a repeat and a step back", {1000, 1000, 500, 2000}, 4000, {0, 3}},
      {"none", {0, 4000}, 4000, {}},
      {"no audio", {0, 0, 0}, 0, {}},
  };
  for (const SCase& c : cases) EXPECT_EQ(OfferedDlmts(c.ends, c.lenMs), c.offered) << c.what;
}

TEST(SplitNumbers, PaddedFromTenSegments) {
  EXPECT_EQ(SegNumberText(1, 9), "1");
  EXPECT_EQ(SegNumberText(9, 9), "9");
  EXPECT_EQ(SegNumberText(1, 10), "01");
  EXPECT_EQ(SegNumberText(9, 10), "09");
  EXPECT_EQ(SegNumberText(10, 10), "10");
  EXPECT_EQ(SegNumberText(12, 40), "12");
}

TEST(SplitShift, Table) {
  struct SCase {
    int ms, start, len, begin, end, dlmt;
  };
  const SCase cases[] = {
      {5000, 2000, 10000, 3000, 3000, 3000},  // inside
      {1000, 2000, 10000, 0, 10000, 0},      // before the start
      {12000, 2000, 10000, 9900, 10000, 10000},  // at the length
      {13000, 2000, 10000, 9900, 10000, 10000},  // beyond it
      {11999, 2000, 10000, 9999, 9999, 9999},
      {5000, 2000, 60, 0, 60, 60},  // a cut shorter than 100 ms
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(ShiftDilgBegin(c.ms, c.start, c.len), c.begin) << c.ms;
    EXPECT_EQ(ShiftDilgEnd(c.ms, c.start, c.len), c.end) << c.ms;
    EXPECT_EQ(ShiftDlmt(c.ms, c.start, c.len), c.dlmt) << c.ms;
  }
}

TEST(SplitSegment, DelimitersNearTheEdgesAreDropped) {
  const std::vector<int> dlmts = {10000, 30000, 50000, 69000, 90000};
  // [0, 90000]: 10000 lies too near the start; 69000 is 21000 before the end and stays; the scan
  // stops at 90000, the end itself.
  EXPECT_EQ(KeptDlmts(dlmts, 0, 90000), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(KeptDlmts(dlmts, 0, 85000), (std::vector<int>{1, 2}));
  EXPECT_EQ(KeptDlmts(dlmts, 30000, 200000), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(KeptDlmts(dlmts, 31000, 60000), (std::vector<int>{}));
  EXPECT_EQ(KeptDlmts(dlmts, 0, 19999), (std::vector<int>{}));
}

TEST(SplitSegment, DialoguesThatShareTimeWithTheSpan) {
  const std::vector<std::pair<int, int>> d = {{0, 1000}, {2000, 3000}, {4000, 6000}, {7000, 8000}, {9000, 9000}};
  struct SCase {
    const char* what;
    int begin, end;
    std::vector<int> dilgs;
  };
  const SCase cases[] = {
      {"a straddling dialogue belongs to both, earlier", 0, 5000, {0, 1, 2}},
      {"a straddling dialogue belongs to both, later", 5000, 9500, {2, 3, 4}},
      {"a gap", 1001, 1999, {}},
      {"one ending at the span's begin and one beginning at its end do not", 3000, 4000, {}},
      {"a dialogue ending at the cut stays in the earlier segment", 1000, 2500, {1}},
      {"one millisecond of a dialogue", 5999, 6500, {2}},
      {"a dialogue without length belongs where it begins", 9000, 9500, {4}},
      {"and not to the span that ends there", 8500, 9000, {}},
  };
  for (const SCase& c : cases) EXPECT_EQ(SegDilgs(d, c.begin, c.end), c.dilgs) << c.what;
}
