// The export engines over the program folder's Audio, Zemlin and lame_enc libraries on a generated
// courseware of 10 minutes (200 dialogues of 2 s, one every 3 s, 44.1 kHz stereo Ogg Vorbis),
// beside the same work done by the ffmpeg and lame command-line tools:
// - dialogue export, Simple rule, repeat 1, no pause, against ffmpeg cutting the same spans
//   (atrim, concat) to s16le piped into `lame -r --cbr -b 128 -m j`;
// - time export of the whole file against `ffmpeg -i cw.ogg -f s16le - | lame -r --cbr -b 128 -m j`.
// - dialogue export of 500 abutting dialogues of 0.6 s (5 minutes, the whole file) against
//   `ffmpeg -i abut.ogg -f s16le - | lame -r --cbr -b 128 -m j` and against `lame -r --cbr -b 128
//   -m j` alone on the spans' PCM decoded beforehand (the same spans end to end), the three run
//   one after the other in every repetition.
// Wall time of one export per iteration; three repetitions (seven for the 500 dialogues) with their
// minimum, median and maximum.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppCwIfo.h"
#include "export/ExptEngine.h"
#include "export/tests/ToneCw.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CLameDllWrapper.h"
#include "shell/CZemlinDllWrapper.h"

namespace {

using namespace NmExptMp3::NsEngine;
using namespace NmExptMp3::NsRule;
using NmExptMp3::NsExptTxt::CIExptTxtRule;

const int kDilgs = 200;
const int kAbutDilgs = 500, kAbutMs = 600;

struct SSetup {
  std::string dir, base, ogg, error;
  std::unique_ptr<NiCwIfo::ICwIfo> cw;
  std::vector<NmExptTest::SToneDilg> dilgs;
};

SSetup& Setup() {
  static SSetup* s = [] {
    auto* x = new SSetup;
    if (!std::getenv("TELLIMOR_AUDIO_DRIVER")) setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    char t[] = "/tmp/exptbench-XXXXXX";
    if (!mkdtemp(t)) {
      x->error = "no temporary folder";
      return x;
    }
    x->dir = t;
    // The courseware and the outputs go with the run.
    std::atexit([] { std::system(("rm -rf '" + Setup().dir + "'").c_str()); });
    x->base = x->dir + "/cw";
    x->ogg = x->base + ".ogg";
    const std::string app = TELLIMOR_APP_DIR;
    NmExptTest::SToneCwPlan plan;
    plan.libDir = app;
    plan.dirBaseName = x->base;
    plan.lenMs = kDilgs * 3000;
    for (int i = 0; i < kDilgs; ++i)
      plan.dilgs.push_back({3000 * i + 500, 3000 * i + 2500, "line " + std::to_string(i), "Zeile"});
    plan.prgpDlmtMs = {plan.lenMs / 2};
    x->dilgs = plan.dilgs;
    x->error = NmExptTest::MakeToneCw(plan);
    if (!x->error.empty()) return x;
    x->cw = NmExptTest::LoadToneCw(app, x->base, &x->error);
    if (!x->cw) return x;
    if (NiDll::NiAudioDll::CAudioDllWrapper::SetDll((app + "/Audio.dll").c_str(), true) != 0) {
      x->error = "Audio.so does not load";
      return x;
    }
    NiDll::NiZemlin::CZemlinDllWrapper::SetDll((app + "/Zemlin.dll").c_str());
    try {
      NmExptMp3::LoadLameDll((app + "/lame_enc.dll").c_str());
    } catch (...) {
      x->error = "lame_enc.so does not load";
    }
    return x;
  }();
  return *s;
}

// The courseware of 500 abutting dialogues beside the other one (made after it, so the libraries
// are bound).
struct SAbutSetup {
  std::string base, ogg, raw, error;
  std::unique_ptr<NiCwIfo::ICwIfo> cw;
};

SAbutSetup& AbutSetup() {
  static SAbutSetup* s = [] {
    auto* x = new SAbutSetup;
    SSetup& first = Setup();
    if (!first.error.empty()) {
      x->error = first.error;
      return x;
    }
    x->base = first.dir + "/abut";
    x->ogg = x->base + ".ogg";
    const std::string app = TELLIMOR_APP_DIR;
    NmExptTest::SToneCwPlan plan;
    plan.libDir = app;
    plan.dirBaseName = x->base;
    plan.lenMs = kAbutDilgs * kAbutMs;
    for (int i = 0; i < kAbutDilgs; ++i)
      plan.dilgs.push_back({kAbutMs * i, kAbutMs * (i + 1), "line " + std::to_string(i), "Zeile"});
    plan.prgpDlmtMs = {plan.lenMs / 2};
    x->error = NmExptTest::MakeToneCw(plan);
    if (!x->error.empty()) return x;
    x->cw = NmExptTest::LoadToneCw(app, x->base, &x->error);
    // The spans' PCM, decoded once, for lame alone.
    x->raw = x->base + ".raw";
    if (x->cw && std::system(("ffmpeg -v error -y -i '" + x->ogg + "' -f s16le '" + x->raw + "'").c_str()) != 0)
      x->error = "ffmpeg cannot decode the spans";
    return x;
  }();
  return *s;
}

double Median(const std::vector<double>& in) {
  std::vector<double> v = in;
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One export of the courseware into out.mp3: its wall time in seconds, or -1 with *error.
template <class TEngine, class TRule>
double TimeExport(NiCwIfo::ICwIfo* cw, TRule& rule, const std::string& out, double* mp3Bytes, const char** error) {
  CIExptTxtRule txt;
  TEngine e;
  e.aInitialize();
  e.aSetCw(cw, &rule, &txt);
  const auto t0 = std::chrono::steady_clock::now();
  if (e.iStart(out) != 0) {
    *error = "the export does not start";
    return -1;
  }
  while (e.iIsExporting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto t1 = std::chrono::steady_clock::now();
  e.aStop(false);
  if (!e.iGetErrText().empty()) {
    *error = "the export failed";
    return -1;
  }
  std::ifstream f(out + ".mp3", std::ios::binary | std::ios::ate);
  *mp3Bytes = double(f.tellg());
  return std::chrono::duration<double>(t1 - t0).count();
}

// A shell command's wall time in seconds, or -1.
double TimeShell(const std::string& cmd, const std::string& mp3, double* mp3Bytes) {
  std::remove(mp3.c_str());
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = std::system(cmd.c_str());
  const auto t1 = std::chrono::steady_clock::now();
  if (rc != 0) return -1;
  std::ifstream f(mp3, std::ios::binary | std::ios::ate);
  *mp3Bytes = double(f.tellg());
  return std::chrono::duration<double>(t1 - t0).count();
}

std::string PipeToLame(const std::string& ogg, const std::string& mp3) {
  return "ffmpeg -v error -y -i '" + ogg + "' -f s16le - | lame --quiet -r --cbr -b 128 -m j - '" + mp3 + "'";
}

template <class TEngine, class TRule>
void RunEngine(benchmark::State& state, TRule& rule) {
  SSetup& s = Setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  double mp3Bytes = 0;
  for (auto _ : state) {
    const char* error = nullptr;
    const double seconds = TimeExport<TEngine>(s.cw.get(), rule, s.dir + "/engine", &mp3Bytes, &error);
    if (seconds < 0) {
      state.SkipWithError(error);
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["mp3_bytes"] = mp3Bytes;
}

void RunShell(benchmark::State& state, const std::string& cmd, const std::string& mp3) {
  SSetup& s = Setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  double mp3Bytes = 0;
  for (auto _ : state) {
    const double seconds = TimeShell(cmd, mp3, &mp3Bytes);
    if (seconds < 0) {
      state.SkipWithError("ffmpeg | lame failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["mp3_bytes"] = mp3Bytes;
}

// Every dialogue once, with no pause.
void OnceEachDialogue(CIExptDilgRule* rule) {
  IExptDilgRuleItem* it = rule->iInsertItem(0);
  it->iSetType(2);
  IExptDilgRuleItemRepeat* r = it->iInsertRepeat(0);
  r->iSetRptTms(1);
  r->iSetPause(0, 0);
}

void BM_DialogueExport_200Dilgs(benchmark::State& state) {
  CIExptDilgRule rule;
  OnceEachDialogue(&rule);
  RunEngine<CEngineDilg>(state, rule);
}

void BM_FfmpegLame_SameSpans(benchmark::State& state) {
  SSetup& s = Setup();
  const std::string script = s.dir + "/spans.txt", mp3 = s.dir + "/peer-spans.mp3";
  {
    std::ofstream f(script);
    for (size_t i = 0; i < s.dilgs.size(); ++i)
      f << "[0:a]atrim=start=" << s.dilgs[i].beginMs / 1000.0 << ":end=" << s.dilgs[i].endMs / 1000.0
        << ",asetpts=PTS-STARTPTS[a" << i << "];\n";
    for (size_t i = 0; i < s.dilgs.size(); ++i) f << "[a" << i << "]";
    f << "concat=n=" << s.dilgs.size() << ":v=0:a=1[out]\n";
  }
  RunShell(state,
           "ffmpeg -v error -y -i '" + s.ogg + "' -filter_complex_script '" + script +
               "' -map '[out]' -f s16le -ac 2 -ar 44100 - | lame --quiet -r --cbr -b 128 -m j - '" + mp3 + "'",
           mp3);
}

void BM_TimeExport_Whole(benchmark::State& state) {
  CIExptTimeRule rule;
  RunEngine<CEngineTime>(state, rule);
}

void BM_FfmpegLame_Whole(benchmark::State& state) {
  SSetup& s = Setup();
  const std::string mp3 = s.dir + "/peer-whole.mp3";
  RunShell(state, PipeToLame(s.ogg, mp3), mp3);
}

// The dialogue export of the 500 abutting dialogues (Simple rule, repeat 1, no pause, LRC
// written) and, right after it in the same repetition, ffmpeg piped into lame over the same audio
// and lame alone on its PCM: the iteration's time is the engine's; the counters give the peers'
// times and the ratios.
void BM_DialogueExport_500Abutting_VsLame(benchmark::State& state) {
  SAbutSetup& s = AbutSetup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  CIExptDilgRule rule;
  OnceEachDialogue(&rule);
  const std::string dir = Setup().dir;
  double engineBytes = 0, peerBytes = 0, peer = 0, lameBytes = 0, lame = 0;
  double engine = 0;
  for (auto _ : state) {
    const char* error = nullptr;
    engine = TimeExport<CEngineDilg>(s.cw.get(), rule, dir + "/abut-engine", &engineBytes, &error);
    if (engine < 0) {
      state.SkipWithError(error);
      return;
    }
    peer = TimeShell(PipeToLame(s.ogg, dir + "/abut-peer.mp3"), dir + "/abut-peer.mp3", &peerBytes);
    if (peer < 0) {
      state.SkipWithError("ffmpeg | lame failed");
      return;
    }
    lame = TimeShell("lame --quiet -r --cbr -b 128 -m j '" + s.raw + "' '" + dir + "/abut-lame.mp3' 2>/dev/null",
                     dir + "/abut-lame.mp3", &lameBytes);
    if (lame < 0) {
      state.SkipWithError("lame failed");
      return;
    }
    state.SetIterationTime(engine);
  }
  state.counters["peer_ms"] = peer * 1000;
  state.counters["vs_peer"] = engine / peer;
  state.counters["lame_ms"] = lame * 1000;
  state.counters["vs_lame"] = engine / lame;
  state.counters["mp3_bytes"] = engineBytes;
  state.counters["peer_mp3_bytes"] = peerBytes;
}

void Configure(benchmark::internal::Benchmark* b) {
  b->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
      ->ComputeStatistics("med", Median);
}

BENCHMARK(BM_DialogueExport_200Dilgs)->Apply(Configure);
BENCHMARK(BM_FfmpegLame_SameSpans)->Apply(Configure);
BENCHMARK(BM_TimeExport_Whole)->Apply(Configure);
BENCHMARK(BM_FfmpegLame_Whole)->Apply(Configure);
BENCHMARK(BM_DialogueExport_500Abutting_VsLame)->Apply(Configure)->Repetitions(7);

}  // namespace

BENCHMARK_MAIN();
