// Automatic paragraphing as a function of the dialogue times of courseware written and loaded
// through the built Norvel.so.
#include <gtest/gtest.h>

#include <map>

#include "base/tests/ScriptedPrompt.h"
#include "editor/FPlayMtrlModiPrgpAutoPrgp.h"
#include "views/tests/LinesCw.h"

using NmPlayCwModi::NmChpt::ComputePrgpDlmts;

namespace {

// n dialogues of 1000 ms; the silence before dialogue d is gaps[d], else base (0: touching).
std::vector<std::pair<int, int>> Times(int n, int base, const std::map<int, int>& gaps) {
  std::vector<std::pair<int, int>> t;
  int end = 0;
  for (int d = 0; d < n; ++d) {
    auto g = gaps.find(d);
    const int begin = end + (d == 0 ? 500 : (g == gaps.end() ? base : g->second));
    end = begin + 1000;
    t.emplace_back(begin, end);
  }
  return t;
}

// The middle of the silence before dialogue d.
int Before(const std::vector<std::pair<int, int>>& t, int d) { return (t[d - 1].second + t[d].first) / 2; }

}  // namespace

TEST(AutoPrgp, DelimitersFollowTheLongestSilences) {
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
  NmLinesTest::CLinesCw cws;
  struct SCase {
    const char* name;
    std::vector<std::pair<int, int>> times;
    std::vector<int> dlmtBefore;  // dialogues whose preceding silence holds a time, in order
  } cases[] = {
      {"43 dialogues: too few", Times(43, 500, {}), {}},
      {"44 touching dialogues: the start position stays", Times(44, 0, {}), {22}},
      {"100 dialogues: the three longest silences near the starts",
       Times(100, 100, {{27, 3000}, {48, 2500}, {79, 2800}, {10, 9000}, {60, 9000}}), {27, 48, 79}},
      {"a first paragraph past 39 dialogues is cut halfway",
       Times(65, 0, {{36, 1000}, {40, 2000}}), {20, 40}},
      {"two delimiters snap to one silence",
       Times(66, 0, {{26, 100}, {40, 100}, {30, 200}, {36, 200}, {33, 1000}}), {33, 33}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int len = c.times.back().second + 1000;
    NiCwIfo::ICwIfo* cw = cws.MakeTimes(c.times, len);
    ASSERT_NE(cw, nullptr) << cws.Error();
    ASSERT_EQ(cw->getIntfDilg()->iGetDilgCount(), static_cast<int>(c.times.size()));
    std::vector<int> expected;
    for (int d : c.dlmtBefore) expected.push_back(Before(c.times, d));
    std::vector<int> got;
    ComputePrgpDlmts(cw->getIntfDilg(), 22, &got);
    EXPECT_EQ(got, expected);
  }
}

TEST(AutoPrgp, TheCountChangesTheWindows) {
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
  NmLinesTest::CLinesCw cws;
  // 30 touching dialogues with one long silence before 17. With 10 a paragraph the starts 10 and
  // 20 may move 2 dialogues and do not reach it; with 15 the start 15 may move 3 and does.
  const auto times = Times(30, 0, {{17, 4000}});
  NiCwIfo::ICwIfo* cw = cws.MakeTimes(times, times.back().second + 1000);
  ASSERT_NE(cw, nullptr) << cws.Error();
  std::vector<int> got;
  ComputePrgpDlmts(cw->getIntfDilg(), 10, &got);
  EXPECT_EQ(got, (std::vector<int>{Before(times, 10), Before(times, 20)}));
  got.clear();
  ComputePrgpDlmts(cw->getIntfDilg(), 15, &got);
  EXPECT_EQ(got, (std::vector<int>{Before(times, 17)}));
}
