// The report of a stall benchmark's run: the meter's summary, its longest gap and how many gaps
// were over 50 ms.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/tests/StallMeter.h"

namespace NmBench {

inline void ReportStall(benchmark::State& state, const char* what, const NmTest::CStallMeter& meter) {
  std::fprintf(stderr, "  %s: %s\n", what, qPrintable(meter.Summary()));
  state.counters["stall_ms"] = meter.LongestMs();
  state.counters["over_50ms"] = meter.CountAbove(50);
}

}  // namespace NmBench
