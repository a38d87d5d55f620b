// A library root of 5,000 courseware in 50 libraries without an index: from setting the root to
// the end of its parse worker, against TinyXML alone parsing the same 10,000 script files; and the
// longest wait of the GUI thread for the root's lock meanwhile.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <tinyxml.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "manager/tests/StavikTestSupport.h"

namespace {

const int kLibs = 50;
const int kPerLib = 100;

int Threads() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

class CBenchRoot {
 public:
  CBenchRoot() {
    StavikTest::EnsureApp();
    if (!m_Tmp.isValid()) std::abort();
    root = m_Tmp.path() + "/R";
    const QString one = m_Tmp.path() + "/one";
    if (!StavikTest::MakeCw(one, {StavikTest::HashOf(7), "One", {}, {}, true})) std::abort();
    const QByteArray mt1 = StavikTest::ReadFile(one + ".mt1"), mn1 = StavikTest::ReadFile(one + ".mn1");
    for (int l = 0; l < kLibs; ++l) {
      const QString dir = root + QString("/Lib%1").arg(l);
      QDir().mkpath(dir);
      for (int i = 0; i < kPerLib; ++i) {
        const QString base = dir + QString("/cw%1").arg(i);
        StavikTest::WriteFile(base + ".mt1", mt1);
        StavikTest::WriteFile(base + ".mn1", mn1);
        files.push_back((base + ".mt1").toStdString());
        files.push_back((base + ".mn1").toStdString());
      }
    }
    if (StavikTest::Table()->InitDll(&m_Dirs, nullptr, StavikTest::Norvel()) != 0) std::abort();
  }
  QString root;
  std::vector<std::string> files;

 private:
  QTemporaryDir m_Tmp;
  StavikTest::CTestAppDirs m_Dirs;
};

CBenchRoot& Root() {
  static CBenchRoot s_Root;
  return s_Root;
}

void BM_StavikRootToParsed(benchmark::State& state) {
  CBenchRoot& r = Root();
  NiDll::NiStavik::IStavik* mgr = StavikTest::Table()->GetStavik();
  const std::wstring root = StavikTest::W(r.root);
  double longestWaitMs = 0.0, firstWaitMs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    mgr->iSetRootDir(L"/nonexistent-stavik-bench");  // ends the previous root and its worker
    QFile::remove(r.root + "/Stavik.dat");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int idle = Threads();
    state.ResumeTiming();
    const auto set0 = std::chrono::steady_clock::now();
    mgr->iSetRootDir(root.c_str());
    const double setMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - set0).count();
    // The GUI thread looks an item up every millisecond while the worker parses. The first
    // look-up waits for the worker's first reading of the root (index and folder scan).
    bool first = true;
    while (Threads() > idle) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(mgr->iGetItemByRelFullName(L"\\Lib49\\cw99"));
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (first)
        firstWaitMs = std::max(firstWaitMs, ms + setMs);
      else
        longestWaitMs = std::max(longestWaitMs, ms);
      first = false;
    }
  }
  state.counters["longest_gui_wait_ms"] = longestWaitMs;
  state.counters["set_root_and_first_lookup_ms"] = firstWaitMs;
}
BENCHMARK(BM_StavikRootToParsed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TinyXmlParseScripts(benchmark::State& state) {
  CBenchRoot& r = Root();
  for (auto _ : state) {
    for (const std::string& f : r.files) {
      TiXmlDocument doc;
      benchmark::DoNotOptimize(doc.LoadFile(f.c_str()));
    }
  }
}
BENCHMARK(BM_TinyXmlParseScripts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
