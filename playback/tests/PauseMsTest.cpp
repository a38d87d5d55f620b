// The pause in ms of a pause rule for a dialogue length.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "playback/TIPlaySoundDilgLstnV2.h"

namespace {

struct SPauseCase {
  int type, value, lengthMs, expected;
};

class PauseMs : public testing::TestWithParam<SPauseCase> {};

TEST_P(PauseMs, FromRuleAndLength) {
  const SPauseCase c = GetParam();
  EXPECT_EQ(NmPlaySoundV2::PauseMsOf(SPlayPause{c.type, c.value}, c.lengthMs), c.expected)
      << "{" << c.type << ", " << c.value << "} over " << c.lengthMs << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PauseMs,
    testing::Values(SPauseCase{0, 7, 3000, 0},                // none, whatever the value
                    SPauseCase{1, 3, 3000, 3000},             // seconds
                    SPauseCase{1, -2, 3000, 0},               // never negative
                    SPauseCase{1, INT_MAX, 3000, INT_MAX},    // clamped
                    SPauseCase{2, 100, 3000, 3000},           // 100 % = once the length
                    SPauseCase{2, 70, 1001, 700},             // truncated: 700.7
                    SPauseCase{2, 33, 101, 33},               // 33.33
                    SPauseCase{2, 300, 7200000, 21600000},    // two hours at 300 %: no overflow
                    SPauseCase{2, INT_MAX, INT_MAX, INT_MAX}, // clamped
                    SPauseCase{3, 1, 3000, 4000},             // length + 1 s
                    SPauseCase{3, -5, 3000, 0},               // "DilgLen-5Sec" on 3 s: no wait
                    SPauseCase{3, -3, 3000, 0},               // exactly 0
                    SPauseCase{3, -1, 3000, 2000},
                    SPauseCase{3, 5, INT_MAX, INT_MAX},       // clamped
                    SPauseCase{9, 1, 1234, 1234}),            // an unknown type: the length
    [](const testing::TestParamInfo<SPauseCase>& info) {
      auto n = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
      return "type" + n(info.param.type) + "_value" + n(info.param.value) + "_len" + n(info.param.lengthMs);
    });

}  // namespace
