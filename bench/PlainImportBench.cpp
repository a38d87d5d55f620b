// The editor's plain-text import of 20,000 lines into a courseware of 5,000 timed dialogues, its
// undo and its redo, beside the data library's editing load of the imported courseware.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/AppDirs.h"
#include "base/PromptService.h"
#include "bench/GuiBenchMain.h"
#include "editor/PlainImport.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "views/tests/LinesCw.h"

namespace {

const int kDilgs = 5000;
const int kLines = 20000;
const int kLenMs = kDilgs * 2000;

// Answers Yes to every question; shows nothing.
class CYesPrompt : public NmPrompt::IPromptService {
 public:
  QMessageBox::StandardButton Box(const NmPrompt::SBoxRequest&) override { return QMessageBox::Yes; }
  QString OpenFile(const NmPrompt::SFileRequest&) override { return QString(); }
  QStringList OpenFiles(const NmPrompt::SFileRequest&) override { return QStringList(); }
  QString SaveFile(const NmPrompt::SFileRequest&) override { return QString(); }
  QString Folder(const NmPrompt::SFileRequest&) override { return QString(); }
  int ExecDialog(QDialog*) override { return 0; }
};

struct SEnv {
  QTemporaryDir appDir;
  CYesPrompt prompt;
  NmLinesTest::CLinesCw cws;
  std::wstring base;      // the courseware of timed dialogues
  std::wstring imported;  // the same after the import, saved
  QString text;
  QWidget parent;
};

SEnv* Env() {
  static SEnv* env = [] {
    auto* e = new SEnv;
    NmPrompt::SetPromptService(&e->prompt);
    NmAppBase::SetAppDirs(e->appDir.path() + "/");
    NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetDll(
        QString(TELLIMOR_APP_DIR "/scriba.dll").toStdWString().c_str());
    e->text = e->appDir.path() + "/plain.txt";
    QFile f(e->text);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return e;
    for (int i = 0; i < kLines; ++i)
      f.write(QString("This is the plain line number %1. It has a second sentence.\n").arg(i).toUtf8());
    f.close();
    std::vector<std::pair<int, int>> times;
    for (int i = 0; i < kDilgs; ++i) times.emplace_back(i * 2000, i * 2000 + 1500);
    NiCwIfo::ICwIfo* cw = e->cws.MakeTimes(times, kLenMs);
    if (!cw) return e;
    e->base = cw->iGetDirBaseName();
    // The imported courseware as a copy of its own, for the load.
    NiCwIfo::ICwIfo* copy = e->cws.MakeTimes(times, kLenMs);
    if (copy && NmModiFrame::ImportPlainText(&e->parent, copy, e->text, "UTF-8") == 0 &&
        copy->iUpdateToFiles() == 0)
      e->imported = copy->iGetDirBaseName();
    e->parent.resize(1280, 800);
    e->parent.show();
    return e;
  }();
  return env;
}

// A fresh editing load of the timed courseware.
std::unique_ptr<NiCwIfo::ICwIfo> LoadTimed(SEnv* env) {
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  if (cw->iLoadFromDirBaseName(env->base.c_str(), kCwLoad_Modi) != 0) cw.reset();
  return cw;
}

bool Ready(SEnv* env, benchmark::State& state) {
  if (env->base.empty() || env->imported.empty()) {
    state.SkipWithError("courseware or text not made");
    return false;
  }
  return true;
}

void BM_PlainImport(benchmark::State& state) {
  SEnv* env = Env();
  if (!Ready(env, state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    auto cw = LoadTimed(env);
    state.ResumeTiming();
    if (!cw || NmModiFrame::ImportPlainText(&env->parent, cw.get(), env->text, "UTF-8") != 0) {
      state.SkipWithError("import failed");
      return;
    }
    state.PauseTiming();
    state.counters["dilgs"] = cw->getIntfDilg()->iGetDilgCount();
    cw.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainImport)->Unit(benchmark::kMillisecond)->Iterations(1);

// A fresh load of the timed courseware with the text imported (untimed), or null after an error
// that the benchmark is given.
std::unique_ptr<NiCwIfo::ICwIfo> LoadImported(SEnv* env, benchmark::State& state) {
  auto cw = LoadTimed(env);
  if (!cw || NmModiFrame::ImportPlainText(&env->parent, cw.get(), env->text, "UTF-8") != 0) {
    state.SkipWithError("import failed");
    cw.reset();
  }
  return cw;
}

// Undo (redo false) or redo (true) of the import, timed alone.
void UndoRedoImport(benchmark::State& state, bool redo) {
  SEnv* env = Env();
  if (!Ready(env, state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    auto cw = LoadImported(env, state);
    if (!cw) return;
    bool more = false;
    int ms = 0;
    if (redo) cw->getIntfModi()->iUndo(&more, &ms);
    state.ResumeTiming();
    if (redo)
      cw->getIntfModi()->iRedo(&more, &ms);
    else
      cw->getIntfModi()->iUndo(&more, &ms);
    state.PauseTiming();
    state.counters["dilgs"] = cw->getIntfDilg()->iGetDilgCount();
    cw.reset();
    state.ResumeTiming();
  }
}

void BM_PlainImportUndo(benchmark::State& state) { UndoRedoImport(state, false); }
BENCHMARK(BM_PlainImportUndo)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainImportRedo(benchmark::State& state) { UndoRedoImport(state, true); }
BENCHMARK(BM_PlainImportRedo)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer: the imported courseware loaded for editing.
void BM_NorvelEditLoadImported(benchmark::State& state) {
  SEnv* env = Env();
  if (!Ready(env, state)) return;
  for (auto _ : state) {
    std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
    benchmark::DoNotOptimize(cw->iLoadFromDirBaseName(env->imported.c_str(), kCwLoad_Modi));
  }
}
BENCHMARK(BM_NorvelEditLoadImported)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return NmBench::RunGuiBenchmarks(argc, argv); }
