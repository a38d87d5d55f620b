// Automatic paragraphing of 20,000 dialogues, 22 a paragraph: the computation reading the times
// of a courseware loaded through the program's adapter and the built Norvel.so, beside the same
// computation over the times held in a plain array (what the reads through the two interface
// layers cost).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "AppCwIfo.h"
#include "editor/FPlayMtrlModiPrgpAutoPrgp.h"
#include "views/tests/LinesCw.h"

namespace {

const int kDilgs = 20000;
const int kPerPrgp = 22;

// Dialogue times with silences of 100 to 3099 ms from a fixed linear congruential sequence.
std::vector<std::pair<int, int>> MakeTimes() {
  std::vector<std::pair<int, int>> t;
  unsigned seed = 12345;
  int end = 0;
  for (int d = 0; d < kDilgs; ++d) {
    seed = seed * 1103515245u + 12345u;
    const int begin = end + 100 + static_cast<int>((seed >> 16) % 3000);
    end = begin + 800 + static_cast<int>((seed >> 8) % 2000);
    t.emplace_back(begin, end);
  }
  return t;
}

template <class T>
T Default() {
  return T{};
}

#define NM_BENCH_DEFAULT_SLOT(kind, cls, result, name, params, args) \
  result name params override { return Default<result>(); }

// Every operation answers a default; the array below serves the three the computation reads.
class CDefaultDilg : public NiCwIfo::ICwIfoDilg {
 public:
  NM_SLOTS_CW_IFO_DILG(NM_BENCH_DEFAULT_SLOT, _)
};

class CArrayDilg : public CDefaultDilg {
 public:
  explicit CArrayDilg(const std::vector<std::pair<int, int>>& t) : m_T(t) {}
  int iGetDilgCount() override { return static_cast<int>(m_T.size()); }
  int iGetDilgBeginMs(int i) override { return m_T[i].first; }
  int iGetDilgEndMs(int i) override { return m_T[i].second; }

 private:
  const std::vector<std::pair<int, int>>& m_T;
};

const std::vector<std::pair<int, int>>& Times() {
  static const std::vector<std::pair<int, int>> t = MakeTimes();
  return t;
}

void BM_AutoPrgpNorvel(benchmark::State& state) {
  static NmLinesTest::CLinesCw cws;
  static NiCwIfo::ICwIfo* cw = cws.MakeTimes(Times(), Times().back().second + 1000);
  if (!cw) {
    state.SkipWithError(cws.Error().c_str());
    return;
  }
  size_t count = 0;
  for (auto _ : state) {
    std::vector<int> out;
    NmPlayCwModi::NmChpt::ComputePrgpDlmts(cw->getIntfDilg(), kPerPrgp, &out);
    count = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["delimiters"] = static_cast<double>(count);
  state.counters["dialogues"] = cw->getIntfDilg()->iGetDilgCount();
}
BENCHMARK(BM_AutoPrgpNorvel)->Unit(benchmark::kMillisecond);

void BM_AutoPrgpArray(benchmark::State& state) {
  CArrayDilg dilgs(Times());
  size_t count = 0;
  for (auto _ : state) {
    std::vector<int> out;
    NmPlayCwModi::NmChpt::ComputePrgpDlmts(&dilgs, kPerPrgp, &out);
    count = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["delimiters"] = static_cast<double>(count);
}
BENCHMARK(BM_AutoPrgpArray)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
