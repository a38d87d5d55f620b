// One million log statements through the writer thread, against writing the same lines with
// fprintf to a FILE. Each run ends when the lines are in the file (the log's Stop writes the queue).
// CPU is that of the whole process, so the writer thread counts; at the end the two files of the
// last runs are compared byte for byte.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "base/CDbgLogMain.h"
#include "base/DbgGlobal.h"

namespace {

const int kStatements = 1000000;
const char* const kFunc = "NmSetting::CSetting::LoadFromSettingFile";

std::string BenchDir() {
  static std::string dir;
  if (dir.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tellimor-logbench-XXXXXX";
    if (::mkdtemp(&pattern[0])) dir = pattern;
  }
  return dir;
}

void BM_DbgLogWriter(benchmark::State& state) {
  const std::string path = BenchDir() + "/log.log";
  for (auto _ : state) {
    std::filesystem::remove(path);
    NmDbg::IDbgLog* log = NmDbg::CreateGlobalDbgLog();
    log->Open(path.c_str());
    for (int i = 0; i < kStatements; ++i)
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Set, 0, kFunc, "line %d of the benchmark, value %s\n", i, "ok");
    log->Stop();
    NmDbg::DeleteGlobalDbgLog();
  }
  state.SetItemsProcessed(state.iterations() * kStatements);
}

// The same with one log for all runs, as a program has it: the ring's pages that the first run
// touched are there for the later ones.
void BM_DbgLogWriterKept(benchmark::State& state) {
  const std::string path = BenchDir() + "/kept.log";
  NmDbg::IDbgLog* log = NmDbg::CreateGlobalDbgLog();
  for (auto _ : state) {
    std::filesystem::remove(path);
    log->Open(path.c_str());
    for (int i = 0; i < kStatements; ++i)
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Set, 0, kFunc, "line %d of the benchmark, value %s\n", i, "ok");
    log->Stop();
  }
  NmDbg::DeleteGlobalDbgLog();
  state.SetItemsProcessed(state.iterations() * kStatements);
}

void BM_Fprintf(benchmark::State& state) {
  const std::string path = BenchDir() + "/fprintf.log";
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < kStatements; ++i)
      std::fprintf(file, "\t%s:: line %d of the benchmark, value %s\n", kFunc, i, "ok");
    std::fclose(file);
  }
  state.SetItemsProcessed(state.iterations() * kStatements);
}

// Five repetitions of three runs each; compare the medians.
BENCHMARK(BM_DbgLogWriter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_DbgLogWriterKept)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_Fprintf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  const std::string printfPath = BenchDir() + "/fprintf.log";
  if (std::filesystem::exists(printfPath, ec)) {
    const std::string b = ReadBytes(printfPath);
    for (const char* name : {"log.log", "kept.log"}) {
      if (!std::filesystem::exists(BenchDir() + "/" + name, ec)) continue;
      const std::string a = ReadBytes(BenchDir() + "/" + name);
      std::printf("files: %s %zu bytes, fprintf %zu bytes, %s\n", name, a.size(), b.size(),
                  a == b ? "byte-identical" : "DIFFERENT");
    }
  }
  std::filesystem::remove_all(BenchDir(), ec);
  return 0;
}
