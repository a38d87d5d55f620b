// Splitting a two-hour courseware (22050 Hz Ogg, 3,000 dialogues, 40 paragraphs) into ten
// segments, beside ten ffmpeg stream copies of the same spans plus the same scripts written
// through the courseware data library alone; and the boundary choice over many paragraphs, alone
// and as the splitter's dialog runs it on the GUI thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "AppCwIfo.h"
#include "base/AppDirs.h"
#include "base/CGetHash.h"
#include "platform/PlatformFile.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "views/CwSplitWriter.h"
#include "views/CwSplitter.h"
#include "views/SplitEditer.h"
#include "views/SplitModel.h"
#include "views/tests/SplitCw.h"

namespace {

const int kLenMs = 2 * 3600 * 1000;
const int kPeriodMs = 2400, kToneMs = 1600;
const int kSegs = 10;

struct SFixture {
  QString base;  // the source courseware in the data folder
  std::unique_ptr<NiCwIfo::ICwGet> cw;
  std::unique_ptr<NmSplitter::VSplitEditer> segs;
  std::unique_ptr<QTemporaryDir> out;
  QString outBase;
  bool ok = false;
};

SFixture& Fx() {
  static SFixture f;
  static bool made = false;
  if (made) return f;
  made = true;
  QDir().mkpath(TELLIMOR_BENCH_DATA);
  NmSplitTest::BindCwLibrary(TELLIMOR_APP_DIR);
  NiDll::NiAudioDll::CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true);
  NmSplitTest::SSplitCwPlan plan;
  plan.dirBaseName = TELLIMOR_BENCH_DATA "/split2h";
  plan.lenMs = kLenMs;
  plan.periodMs = kPeriodMs;
  plan.toneMs = kToneMs;
  plan.dilgs = NmSplitTest::DilgsOnTones(kLenMs, kPeriodMs, kToneMs);
  for (int j = 0; j < 39; ++j) plan.dlmtMs.push_back((75 * (j + 1) - 1) * kPeriodMs + kToneMs + 400);
  const std::string ogg = plan.dirBaseName + ".ogg";
  // The two-hour audio is made once and kept; the scripts are written again.
  if (NmPlatform::FileExists(ogg)) {
    plan.audio = false;
    const std::string keep = ogg + ".keep";
    std::rename(ogg.c_str(), keep.c_str());
    const std::string e = NmSplitTest::MakeSplitCw(plan);
    std::rename(keep.c_str(), ogg.c_str());
    if (!e.empty()) return f;
  } else if (!NmSplitTest::MakeSplitCw(plan).empty()) {
    return f;
  }
  f.base = QString::fromStdString(plan.dirBaseName);
  f.cw.reset(NewCwGet());
  if (f.cw->iLoadFromDirBaseName(f.base.toStdWString().c_str()) != 0) return f;
  f.segs.reset(new NmSplitter::VSplitEditer);
  f.segs->resize(1000, 48);
  f.segs->iSetCwGet(f.cw.get());
  f.segs->uPrepareScale();
  f.segs->iSetSegCount(kSegs);
  f.out.reset(new QTemporaryDir);
  f.outBase = f.out->path() + "/split2h";
  // The cuts that BM_NorvelScriptsAlone hashes exist before any run.
  for (int s = 0; s < kSegs; ++s) {
    char cmd[2048];
    std::snprintf(cmd, sizeof cmd, "ffmpeg -nostdin -v error -y -ss %.3f -to %.3f -i \"%s.ogg\" -c copy \"%s_%d.ogg\"",
                  f.segs->jGetSegBeginMs(s) / 1000.0, f.segs->jGetSegEndMs(s) / 1000.0, f.base.toUtf8().constData(),
                  f.outBase.toUtf8().constData(), s + 1);
    if (std::system(cmd) != 0) return f;
  }
  f.ok = f.segs->jGetSegCount() == kSegs && f.cw->getIntfTrgtGet()->iGetDilgCount() == 3000 &&
         f.cw->getIntfTrgtGet()->iGetPrgpCount() == 40;
  return f;
}

void BM_SplitterTenSegments(benchmark::State& state) {
  SFixture& f = Fx();
  if (!f.ok) {
    state.SkipWithError("no fixture");
    return;
  }
  // The writer reads the audio beside the courseware; the segments go there too.
  for (auto _ : state) {
    NmSplitter::CCwSplitWriter w;
    w.iSetCwGet(f.cw.get());
    if (w.iSplit(f.segs.get(), f.base) != 0) state.SkipWithError(w.jError().toUtf8().constData());
  }
}

void BM_FfmpegTenCuts(benchmark::State& state) {
  SFixture& f = Fx();
  if (!f.ok) {
    state.SkipWithError("no fixture");
    return;
  }
  for (auto _ : state) {
    for (int s = 0; s < kSegs; ++s) {
      char cmd[2048];
      std::snprintf(cmd, sizeof cmd, "ffmpeg -nostdin -v error -y -ss %.3f -to %.3f -i \"%s.ogg\" -c copy \"%s_%d.ogg\"",
                    f.segs->jGetSegBeginMs(s) / 1000.0, f.segs->jGetSegEndMs(s) / 1000.0, f.base.toUtf8().constData(),
                    f.outBase.toUtf8().constData(), s + 1);
      if (std::system(cmd) != 0) state.SkipWithError("ffmpeg failed");
    }
  }
}

// The scripts of the ten segments (target, native, history) with the hash of each cut, written
// through the courseware data library; the cuts are those of BM_FfmpegTenCuts.
void BM_NorvelScriptsAlone(benchmark::State& state) {
  SFixture& f = Fx();
  if (!f.ok) {
    state.SkipWithError("no fixture");
    return;
  }
  NiCwIfo::ICwGetTrgt* t = f.cw->getIntfTrgtGet();
  NiCwIfo::ICwGetNatv* n = f.cw->getIntfNatvGet();
  NiCwIfo::ICwGetPriv* p = f.cw->getIntfPrivGet();
  std::vector<int> ends;
  for (int j = 0; j + 1 < t->iGetPrgpCount(); ++j) {
    int ms = 0;
    t->iGetPrgpEndMs(j, &ms);
    ends.push_back(ms);
  }
  std::vector<std::pair<int, int>> times;
  for (int i = 0; i < t->iGetDilgCount(); ++i) times.emplace_back(t->iGetDilgBeginMs(i), t->iGetDilgEndMs(i));
  for (auto _ : state) {
    for (int s = 0; s < kSegs; ++s) {
      const int b = f.segs->jGetSegBeginMs(s), e = f.segs->jGetSegEndMs(s), len = e - b;
      const QString seg = f.outBase + "_" + QString::number(s + 1);
      const std::wstring wseg = seg.toStdWString();
      NmUtils::NmHash::CGetHash hasher;
      const char* hh = hasher.GetFileHash((seg + ".ogg").toStdWString().c_str(), 0);
      const std::string hash = QString::fromLatin1(hh ? hh : "").toUpper().toStdString();
      const std::vector<int> kept = NmSplitter::KeptDlmts(ends, b, e);
      const std::vector<int> dilgs = NmSplitter::SegDilgs(times, b, e);
      std::unique_ptr<NiCwIfo::ICwCreate> cr(NewCwCreate());
      NiCwIfo::ICwCreateTrgt* ct = cr->getIntfTrgtCreate();
      ct->iCreateTrgtFile(wseg.c_str(), int(kept.size()) + 1, int(dilgs.size()), "ogg", len);
      ct->iSetHash(hash.c_str());
      ct->iSetLang(t->iGetLang());
      ct->iSetGroupNm(t->iGetGroupNm());
      ct->iSetSubGroupNm(t->iGetCwNm());
      ct->iSetCwNm((std::string(t->iGetCwNm()) + "_" + std::to_string(s + 1)).c_str());
      for (size_t k = 0; k < kept.size(); ++k) ct->iSetPrgpDlmtMs(int(k), NmSplitter::ShiftDlmt(ends[size_t(kept[k])], b, len));
      for (size_t k = 0; k < dilgs.size(); ++k) {
        const int d = dilgs[k], i = int(k);
        ct->iSetDilgName(i, t->iGetDilgName(d));
        ct->iSetDilgBeginMs(i, NmSplitter::ShiftDilgBegin(t->iGetDilgBeginMs(d), b, len));
        ct->iSetDilgEndMs(i, NmSplitter::ShiftDilgEnd(t->iGetDilgEndMs(d), b, len));
        ct->iSetDilgOrigTxt(i, t->iGetDilgOrigTxt(d));
      }
      ct->iUpdateTrgtFile();
      NiCwIfo::ICwCreateNatv* cn = cr->getIntfNatvCreate();
      cn->iCreateNatvFile(wseg.c_str(), int(dilgs.size()));
      cn->iSetHash(hash.c_str());
      cn->iSetLang(n->iGetLang());
      for (size_t k = 0; k < dilgs.size(); ++k) {
        const int d = dilgs[k], i = int(k);
        cn->iSetDilgName(i, n->iGetDilgName(d));
        cn->iSetDilgBeginMs(i, NmSplitter::ShiftDilgBegin(n->iGetDilgBeginMs(d), b, len));
        cn->iSetDilgEndMs(i, NmSplitter::ShiftDilgEnd(n->iGetDilgEndMs(d), b, len));
        cn->iSetDilgTranTxt(i, n->iGetDilgTranTxt(d));
      }
      cn->iUpdateNatvFile();
      NiCwIfo::ICwCreatePriv* cp = cr->getIntfPrivCreate();
      cp->iCreatePrivFile(wseg.c_str(), int(dilgs.size()));
      cp->iSetHash(hash.c_str());
      for (size_t k = 0; k < dilgs.size(); ++k) {
        const int d = dilgs[k], i = int(k);
        cp->iSetDilgName(i, p->iGetDilgName(d));
        cp->iSetDilgBeginMs(i, NmSplitter::ShiftDilgBegin(p->iGetDilgBeginMs(d), b, len));
        cp->iSetDilgEndMs(i, NmSplitter::ShiftDilgEnd(p->iGetDilgEndMs(d), b, len));
        for (int kind = 1; kind <= 6; ++kind) cp->iSetDilgDiff(i, kind, p->iGetDilgDiff(d, kind));
      }
      cp->iUpdatePrivFile();
    }
  }
}

// Delimiter layouts of P paragraphs over lenMs: 0 equal paragraphs, the last delimiter at the
// audio's end (as a script may hold it); 1 equal over three quarters, then a clump (the most
// rounds of the duplicate removal).
std::vector<int> ManyDlmts(int prgps, int lenMs, int layout) {
  std::vector<int> out;
  for (int j = 0; j + 1 < prgps; ++j) {
    if (layout == 0)
      out.push_back(static_cast<int>(static_cast<long long>(lenMs) * (j + 1) / (prgps - 1)));
    else
      out.push_back(j < prgps * 3 / 4 ? static_cast<int>((j + 1) * (lenMs * 0.75 / (prgps * 0.75 + 1)))
                                      : lenMs * 3 / 4 + j);
  }
  return out;
}

const int kPrgpMs = 2000;

// One choice: args P, layout, count (0: the largest, P).
void BM_BoundChoice(benchmark::State& state) {
  const int prgps = static_cast<int>(state.range(0));
  const int lenMs = prgps * kPrgpMs;
  const std::vector<int> ends = ManyDlmts(prgps, lenMs, static_cast<int>(state.range(1)));
  const int n = state.range(2) > 0 ? static_cast<int>(state.range(2)) : prgps;
  for (auto _ : state) benchmark::DoNotOptimize(NmSplitter::ChooseSegBounds(ends, prgps, lenMs, n));
}

// Every count 2 .. P once; the counter max_ms is the slowest count.
void BM_BoundChoiceEveryCount(benchmark::State& state) {
  const int prgps = static_cast<int>(state.range(0));
  const int lenMs = prgps * kPrgpMs;
  const std::vector<int> ends = ManyDlmts(prgps, lenMs, static_cast<int>(state.range(1)));
  double worst = 0;
  for (auto _ : state) {
    for (int n = 2; n <= prgps; ++n) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(NmSplitter::ChooseSegBounds(ends, prgps, lenMs, n));
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (ms > worst) worst = ms;
    }
  }
  state.counters["max_ms"] = worst;
}

// A courseware of P equal paragraphs (no audio file: the dialog opens without it), the last
// delimiter at the audio's end; made once per P.
QString ManyPrgpCw(int prgps) {
  static std::map<int, QString> made;
  static QTemporaryDir dir;
  auto it = made.find(prgps);
  if (it != made.end()) return it->second;
  NmSplitTest::BindCwLibrary(TELLIMOR_APP_DIR);
  NmSplitTest::SSplitCwPlan plan;
  plan.dirBaseName = (dir.path() + "/many" + QString::number(prgps)).toStdString();
  plan.lenMs = prgps * kPrgpMs;
  plan.audio = false;
  plan.natv = false;
  plan.priv = false;
  plan.dlmtMs = ManyDlmts(prgps, plan.lenMs, 0);
  const QString base = NmSplitTest::MakeSplitCw(plan).empty() ? QString::fromStdString(plan.dirBaseName) : QString();
  made[prgps] = base;
  return base;
}

// The dialog's iOpenCw: loading, the strip, the counts and the choice at the first count and at
// the starting one.
void BM_SplitterOpen(benchmark::State& state) {
  const QString base = ManyPrgpCw(static_cast<int>(state.range(0)));
  if (base.isEmpty()) {
    state.SkipWithError("no courseware");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<NmCwTools::ICwSplitter> d(NmCwTools::CreateCwSplitter(nullptr));
    d->resize(800, 260);
    if (d->iOpenCw(base.toStdWString().c_str()) != 0) state.SkipWithError("cannot open");
  }
}

// The part of BM_SplitterOpen that is the courseware data library's load alone.
void BM_CwLoadOnly(benchmark::State& state) {
  const QString base = ManyPrgpCw(static_cast<int>(state.range(0)));
  if (base.isEmpty()) {
    state.SkipWithError("no courseware");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
    if (cw->iLoadFromDirBaseName(base.toStdWString().c_str()) != 0) state.SkipWithError("cannot load");
  }
}

// The dialog's choice at the largest count offered, as the combo box runs it.
void BM_SplitterLargestCount(benchmark::State& state) {
  const QString base = ManyPrgpCw(static_cast<int>(state.range(0)));
  if (base.isEmpty()) {
    state.SkipWithError("no courseware");
    return;
  }
  NmSplitter::WCwSplitter d;
  d.resize(800, 260);
  if (d.iOpenCw(base.toStdWString().c_str()) != 0) {
    state.SkipWithError("cannot open");
    return;
  }
  QComboBox* combo = d.jCombo();
  for (auto _ : state) {
    combo->setCurrentIndex(combo->count() - 1);
    state.PauseTiming();
    combo->setCurrentIndex(0);
    state.ResumeTiming();
  }
  state.counters["count"] = combo->itemData(combo->count() - 1).toInt();
}

BENCHMARK(BM_BoundChoice)
    ->ArgsProduct({{2000, 4000, 10000}, {0, 1}, {0}})
    ->Args({10000, 1, 5000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_BoundChoiceEveryCount)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SplitterOpen)->Arg(2000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CwLoadOnly)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SplitterLargestCount)->Arg(2000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SplitterTenSegments)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FfmpegTenCuts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_NorvelScriptsAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir appDir;
  NmAppBase::SetAppDirs(appDir.path() + "/");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
