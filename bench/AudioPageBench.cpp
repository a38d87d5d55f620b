// The editor's audio page over a two-hour courseware (22050 Hz mono Ogg, 3,000 dialogues) with the
// real Audio.so: the waveform view at 1600 x 200 pixels and zoom 2000 (32 s a window), its first
// draw, its repaints without decoding, scrolling by one window beside the ffmpeg command line
// decoding the same 32 s, and a full redraw of the thumbnail strip.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/AppDirs.h"
#include "shell/CAudioDllWrapper.h"
#include "views/AudioThumbnail.h"
#include "views/AudioWaveViews.h"
#include "views/tests/LinesCw.h"

namespace {

using NmDrawAudioWave::VDrawWaveModiTrgtDilg;

// Measures how quickly the waveform view and the thumbnail strip draw over a long courseware. Env
// prepares the shared data once: the audio file, the library binding and a courseware whose audio
// path links to that file. A failure there leaves cw null with an error text, which Ready turns
// into a skipped benchmark. The first-draw case makes a new view for each round, while the cursor,
// drag, selection and scroll cases share the one from Opened, so each sets the begin time it
// needs.
const int kLenMs = 2 * 3600 * 1000;
const int kDilgs = 3000;
const int kStepMs = kLenMs / kDilgs;  // 2400 ms: a dialogue of 1800 ms and a gap of 600
const int kZoom = 2000;
// Across 1600 pixels this is 20 ms per column, the figure behind the positions used below.
const int kSpanMs = 32000;

// A non-null cw means that the whole setup succeeded; otherwise error says why not. The pointer
// comes from cws, so the two are kept together for the life of the process.
struct SEnv {
  QTemporaryDir appDir;
  NmLinesTest::CLinesCw cws;
  NiCwIfo::ICwIfo* cw = nullptr;
  std::string ogg;
  std::string error;
};

// The two-hour Ogg, made once beside the benchmark: a tone whose loudness swings, so that the
// window is no silence.
std::string MakeOgg(std::string* error) {
  const std::string dir = TELLIMOR_BENCH_DATA;
  const std::string ogg = dir + "/audiopage2h22k.ogg";
  // The file is reused on its name alone, so a change to the sox or ffmpeg settings takes effect
  // only once the old file is deleted.
  if (QFile::exists(QString::fromStdString(ogg))) return ogg;
  QDir().mkpath(QString::fromStdString(dir));
  const std::string wav = dir + "/audiopage2h22k.wav";
  // Encoding goes to a .part name that is renamed only after ffmpeg succeeds, so an interrupted
  // run leaves nothing the check above would accept.
  const std::string cmd = "sox -n -r 22050 -c 1 -b 16 '" + wav + "' synth 7200 sine 300 tremolo 0.7 80 && " +
                          "ffmpeg -nostdin -loglevel error -y -i '" + wav + "' -c:a libvorbis -q:a 2 -f ogg '" + ogg +
                          ".part' && mv '" + ogg + ".part' '" + ogg + "'; rm -f '" + wav + "'";
  // The shell returns the status of the final rm, not of sox or ffmpeg, so the existence test is
  // what catches a failed step.
  if (std::system(cmd.c_str()) != 0 || !QFile::exists(QString::fromStdString(ogg))) {
    *error = "could not make " + ogg + " with sox and ffmpeg";
    return std::string();
  }
  return ogg;
}

SEnv* Env() {
  static SEnv* env = [] {
    auto* e = new SEnv;
    NmAppBase::SetAppDirs(e->appDir.path() + "/");
    e->ogg = MakeOgg(&e->error);
    if (e->ogg.empty()) return e;
    if (NiDll::NiAudioDll::CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.so", true) != 0) {
      e->error = "Audio.so did not load";
      return e;
    }
    std::vector<std::pair<int, int>> times;
    // Dialogue 2 runs from 4800 to 6600 ms; the last, 2999, ends at 7199400, inside the 7200000 ms
    // of audio.
    for (int i = 0; i < kDilgs; ++i) times.push_back({i * kStepMs, i * kStepMs + 1800});
    e->cw = e->cws.MakeTimes(times, kLenMs);
    if (!e->cw) {
      e->error = e->cws.Error();
      return e;
    }
    // The courseware's audio file is the generated Ogg.
    const wchar_t* audio = nullptr;
    e->cw->iGetAudioFile(&audio);
    const QString path = QString::fromWCharArray(audio ? audio : L"");
    // QFile::link does not overwrite, so a file already at that path has to go first.
    QFile::remove(path);
    if (path.isEmpty() || !QFile::link(QString::fromStdString(e->ogg), path)) {
      e->error = "could not link the courseware's audio file";
      e->cw = nullptr;
    }
    return e;
  }();
  return env;
}

// Handling events here keeps the pending show and resize work out of the timings. The courseware
// is set but not opened: callers still have to call iOpenCw, iRedraw and iSetBeginTime.
std::unique_ptr<VDrawWaveModiTrgtDilg> NewView(SEnv* e) {
  std::unique_ptr<VDrawWaveModiTrgtDilg> v(new VDrawWaveModiTrgtDilg(nullptr));
  v->resize(1600, 200);
  v->iSetCw(e->cw);
  v->show();
  QApplication::processEvents();
  return v;
}

bool Ready(benchmark::State& state, SEnv* e) {
  if (e->cw) return true;
  state.SkipWithError(e->error.c_str());
  return false;
}

// A begin for round i, spread over the audio.
int BeginOf(int64_t i) { return static_cast<int>((i * 7919 * 1000LL) % (kLenMs - kSpanMs)); }

void BM_WaveFirstDraw(benchmark::State& state) {
  SEnv* e = Env();
  if (!Ready(state, e)) return;
  int64_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<VDrawWaveModiTrgtDilg> v = NewView(e);
    state.ResumeTiming();
    v->iOpenCw();
    v->iRedraw(kZoom);
    // Round 1 gives 7919000 mod 7168000 = 751000 ms and round 2 gives 1502000, so successive
    // windows do not overlap and each needs other audio.
    v->iSetBeginTime(BeginOf(++i));
    // repaint() paints before it returns, whereas update() would only queue the work and leave it
    // outside the timing.
    v->repaint();
    state.PauseTiming();
    v.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WaveFirstDraw)->Unit(benchmark::kMillisecond)->Iterations(10);

struct SOpenView {
  std::unique_ptr<VDrawWaveModiTrgtDilg> v;
  int begin = 0;
};

SOpenView* Opened(SEnv* e) {
  static SOpenView* o = [e] {
    auto* s = new SOpenView;
    s->v = NewView(e);
    s->v->iOpenCw();
    s->v->iRedraw(kZoom);
    s->begin = 3600 * 1000;
    s->v->iSetBeginTime(s->begin);
    return s;
  }();
  return o;
}

void BM_WaveCursorStep(benchmark::State& state) {
  SEnv* e = Env();
  if (!Ready(state, e)) return;
  SOpenView* o = Opened(e);
  o->v->iSetBeginTime(o->begin);
  o->v->iSetPlayingPos(0, o->begin);
  int ms = o->begin;
  for (auto _ : state) {
    // 20 ms moves the cursor by one column. It wraps 100 ms before the window's end, so it stays
    // inside the window.
    ms += 20;
    if (ms >= o->begin + kSpanMs - 100) ms = o->begin;
    o->v->iSetPlayingPos(2, ms);
    o->v->repaint();
  }
  o->v->iSetPlayingPos(1, 0);
}
BENCHMARK(BM_WaveCursorStep)->Unit(benchmark::kMillisecond);

void BM_WaveBoundDragStep(benchmark::State& state) {
  SEnv* e = Env();
  if (!Ready(state, e)) return;
  SOpenView* o = Opened(e);
  VDrawWaveModiTrgtDilg* v = o->v.get();
  v->iSetBeginTime(o->begin);
  // The end of the first dialogue wholly in the window.
  const int first = (o->begin + kStepMs - 1) / kStepMs;
  // first is (3600000 + 2399) / 2400 = 1500, whose end lies 1800 ms into the window, near column
  // 90.
  const int x = v->ColumnOf(first * kStepMs + 1800);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(v, &press);
  // Had the press missed the boundary, the moves below would time something other than a drag.
  if (v->jDragMode() != VDrawWaveModiTrgtDilg::kDragEnd) {
    state.SkipWithError("the press took no dialogue end");
    return;
  }
  int k = 0;
  for (auto _ : state) {
    // The target cycles from x - 5 to x + 4, so successive moves differ, yet it stays well short
    // of the next dialogue, near column 120.
    const int to = x - 5 + (k++ % 10);
    QMouseEvent move(QEvent::MouseMove, QPointF(to, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &move);
    v->repaint();
  }
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 100), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(v, &release);
}
BENCHMARK(BM_WaveBoundDragStep)->Unit(benchmark::kMillisecond);

void BM_WaveSelectionChange(benchmark::State& state) {
  SEnv* e = Env();
  if (!Ready(state, e)) return;
  SOpenView* o = Opened(e);
  VDrawWaveModiTrgtDilg* v = o->v.get();
  v->iSetBeginTime(o->begin);
  // The rounds cycle through dialogues 1502 to 1507. The last ends at 3618600 ms, before the
  // window's end at 3632000, so selecting one gives no cause to scroll.
  const int first = (o->begin + kStepMs - 1) / kStepMs + 2;
  int k = 0;
  for (auto _ : state) {
    const int i = first + (k++ % 6);
    const NmGlblDef::SActvPos p{NmGlblDef::kActvPos_Dilg, i, i * kStepMs, i * kStepMs + 1800};
    v->iSetActvPos(&p);
    v->repaint();
  }
  // A scroll would mix the drawing of new audio into the repaint times, so the result is rejected.
  if (v->jBegin() != o->begin) state.SkipWithError("the selection scrolled the window");
}
BENCHMARK(BM_WaveSelectionChange)->Unit(benchmark::kMillisecond);

void BM_WaveScrollOneWindow(benchmark::State& state) {
  SEnv* e = Env();
  if (!Ready(state, e)) return;
  SOpenView* o = Opened(e);
  int64_t i = 0;
  for (auto _ : state) {
    o->v->iSetBeginTime(BeginOf(++i));
    o->v->repaint();
  }
}
BENCHMARK(BM_WaveScrollOneWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

// The peer: the ffmpeg command line decoding the same 32 s, started as a process per window.
void BM_FfmpegWindow(benchmark::State& state) {
  SEnv* e = Env();
  if (!Ready(state, e)) return;
  int64_t i = 0;
  for (auto _ : state) {
    // The count starts as in BM_WaveScrollOneWindow and both run 20 rounds, so the two cover the
    // same windows.
    const int b = BeginOf(++i);
    char t[32];
    std::snprintf(t, sizeof t, "%d.%03d", b / 1000, b % 1000);
    const std::string cmd = std::string("ffmpeg -nostdin -loglevel error -ss ") + t + " -t 32 -i '" + e->ogg +
                            "' -f s16le - > /dev/null";
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
  }
}
BENCHMARK(BM_FfmpegWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StripFullRedraw(benchmark::State& state) {
  SEnv* e = Env();
  if (!Ready(state, e)) return;
  NmThumbnail::WThumbnailModiDilg strip(nullptr);
  strip.resize(1600, 16);
  strip.iSetCw(e->cw);
  strip.show();
  QApplication::processEvents();
  strip.iOpenCw();
  strip.iSetWaveBlck(3600 * 1000, 3600 * 1000 + kSpanMs);
  if (strip.jDilgMap().size() != 1600u) {
    state.SkipWithError("the strip did not map its columns");
    return;
  }
  for (auto _ : state) {
    strip.wDrawImage(0);
    strip.repaint();
  }
}
BENCHMARK(BM_StripFullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when the QApplication is constructed, so this has to come first; a value
  // set by the caller is kept.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
