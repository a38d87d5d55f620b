// Splitting a two-hour courseware (22050 Hz Ogg, 3,000 dialogues, 40 paragraphs) into ten
// segments, beside ten ffmpeg stream copies of the same spans plus the same scripts written
// through the courseware data library alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AppCwIfo.h"
#include "base/AppDirs.h"
#include "base/CGetHash.h"
#include "platform/PlatformFile.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "views/CwSplitWriter.h"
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
