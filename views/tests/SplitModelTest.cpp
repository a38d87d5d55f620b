// The splitter's plain rules: boundary choice, segment numbers, time shifts and which
// delimiters and dialogues a segment keeps.
#include <gtest/gtest.h>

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
  for (int trial = 0; trial < 3000; ++trial) {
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

TEST(SplitSegment, StraddlingDialogueBelongsToBoth) {
  const std::vector<std::pair<int, int>> d = {{0, 1000}, {2000, 3000}, {4000, 6000}, {7000, 8000}};
  EXPECT_EQ(SegDilgs(d, 0, 5000), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(SegDilgs(d, 5000, 9000), (std::vector<int>{2, 3}));
  EXPECT_EQ(SegDilgs(d, 1001, 1999), (std::vector<int>{}));
  // Touching ends belong.
  EXPECT_EQ(SegDilgs(d, 3000, 4000), (std::vector<int>{1, 2}));
}
