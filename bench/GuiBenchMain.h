// What the benchmarks of widgets share: their main (offscreen unless a platform is chosen), and
// for the stall benchmarks the runs and the report of the longest stall.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include "platform/PlatformMemory.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace NmBench {

// Runs the registered benchmarks in an application set up as the program's; atStart runs once
// the application is made, atEnd before it goes.
inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = nullptr,
                            const std::function<void()>& atStart = nullptr) {
  NmPlatform::KeepFreedMemory();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (atStart) atStart();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (atEnd) atEnd();
  return 0;
}

inline double MinOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
inline double MaxOf(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// One iteration a run, three runs, reported as min, median and max in milliseconds.
inline void ThreeRunsMinMax(benchmark::internal::Benchmark* b) {
  b->Iterations(1)
      ->Repetitions(3)
      ->ComputeStatistics("min", MinOf)
      ->ComputeStatistics("max", MaxOf)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace NmBench
