// Opening the editor page in Dialog mode on a courseware of 5,000 dialogues, up to its first
// laid-out script page and waveform, beside the data library's editing load of the same files.
// The audio player is the tests' fake one: the measure is the page, not the decoder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/AppDirs.h"
#include "base/GlblDefMeta.h"
#include "base/HotKeyTable.h"
#include "bench/GuiBenchMain.h"
#include "editor/WModiContainerV2.h"
#include "playback/tests/PlaybackTestEnv.h"
#include "shell/CwIfoDlls.h"
#include "views/tests/LinesCw.h"

namespace {

const int kDilgs = 5000;
const int kLenMs = kDilgs * 2000;

struct SEnv {
  QTemporaryDir appDir;
  NmPlayTest::CFakeEnv fakes;
  NmLinesTest::CLinesCw cws;
  std::wstring base;
};

SEnv* Env() {
  static SEnv* env = [] {
    auto* e = new SEnv;
    NmAppBase::InitGlobalHotKey();
    NmGlblDef::RegisterMetaTypes();
    NmAppBase::SetAppDirs(e->appDir.path() + "/");
    QDir().mkpath(GetImagesDir());
    const QDir built(TELLIMOR_APP_DIR "/images");
    for (const QString& png : built.entryList({"*.png"})) QFile::copy(built.filePath(png), GetImagesDir() + png);
    e->fakes.pool.SetLength(kLenMs / 1000.0);
    std::vector<std::pair<int, int>> times;
    for (int i = 0; i < kDilgs; ++i) times.emplace_back(i * 2000, i * 2000 + 1500);
    NiCwIfo::ICwIfo* cw = e->cws.MakeTimes(times, kLenMs);
    if (cw) e->base = cw->iGetDirBaseName();
    return e;
  }();
  return env;
}

void BM_NorvelEditLoad(benchmark::State& state) {
  SEnv* env = Env();
  if (env->base.empty()) {
    state.SkipWithError("courseware not made");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
    benchmark::DoNotOptimize(cw->iLoadFromDirBaseName(env->base.c_str(), kCwLoad_Modi));
  }
}
BENCHMARK(BM_NorvelEditLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

// As in the program: the page is made inside the study page's stack of a window already shown,
// opened, stacked and made current.
void BM_PageOpenDialog(benchmark::State& state) {
  SEnv* env = Env();
  if (env->base.empty()) {
    state.SkipWithError("courseware not made");
    return;
  }
  QStackedWidget window;
  auto* study = new QWidget(&window);
  window.addWidget(study);
  window.resize(1280, 800);
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    auto* page = new NmModify::WModiContainerV2(&window);
    page->iOpenCw(env->base.c_str(), 1, 600000);
    window.addWidget(page);
    window.setCurrentWidget(page);
    QApplication::processEvents();
    state.PauseTiming();
    window.setCurrentWidget(study);
    delete page;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PageOpenDialog)->Unit(benchmark::kMillisecond)->Iterations(10);

// The page as its own window: a fresh backing store at every open.
void BM_PageOpenDialogOwnWindow(benchmark::State& state) {
  SEnv* env = Env();
  if (env->base.empty()) {
    state.SkipWithError("courseware not made");
    return;
  }
  for (auto _ : state) {
    auto page = std::make_unique<NmModify::WModiContainerV2>(nullptr);
    page->resize(1280, 800);
    page->iOpenCw(env->base.c_str(), 1, 600000);
    page->show();
    QApplication::processEvents();
    state.PauseTiming();
    page.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PageOpenDialogOwnWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return NmBench::RunGuiBenchmarks(argc, argv); }
