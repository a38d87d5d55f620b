// One courseware made from a 10-minute film (320x240 video, two 44.1 kHz stereo AAC tracks,
// the second chosen) and a 300-cue SRT, from Start to Finished on the single conversion page
// over the real libraries, against the ffmpeg command line converting the same track. The run
// is split into the audio conversion (the converter's start to the tick that sees it finished),
// the tick that writes the scripts, and the rest (the other ticks and their 50 ms waits); the
// longest stall of the GUI thread is taken from a 5 ms heartbeat timer and from the gaps
// between the page's own control ticks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/tests/ScriptedPrompt.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/EuAudioQuality.h"
#include "creation/TAudioQuality.h"
#include "creation/VPageConvertRuns.h"
#include "bench/FilmBenchInputs.h"
#include "bench/GuiBenchMain.h"
#include "creation/tests/CreationRunSupport.h"
#include "outside/Vandrel.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/CFfmpegAudioWrapper.h"

#include <QComboBox>

using namespace NmCwCreate;
using namespace NmCreationTest;

namespace {

const int kSeconds = 600;
const int kCues = 300;

using SInputs = NmBench::SFilmInputs;

SInputs& Inputs() {
  static SInputs* in = [] {
    auto* s = new SInputs;
    NmBench::MakeFilmInputs(s, kSeconds, kCues);
    return s;
  }();
  return *in;
}

double CpuSeconds(int who) {
  rusage ru{};
  getrusage(who, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The library's transcoder, timed: when it started and when it was first seen finished. A
// quality of its own replaces the preset's when set.
class CTimedTranscoder : public NiDll::NiFFmpeg::IAudioTranscoder {
 public:
  CTimedTranscoder(NiDll::NiFFmpeg::IAudioTranscoder* real, double quality, QElapsedTimer* clock)
      : m_real(real), m_quality(quality), m_clock(clock) {}
  ~CTimedTranscoder() override { delete m_real; }
  int iSetCallback(NiDll::NiFFmpeg::IFFmpegCallback* cb) override { return m_real->iSetCallback(cb); }
  int iSetSampleRate(int r) override { return m_real->iSetSampleRate(r); }
  int iSetChannels(int c) override { return m_real->iSetChannels(c); }
  int iSetQuality(double q) override { return m_real->iSetQuality(m_quality > -1 ? m_quality : q); }
  int iReset() override { return m_real->iReset(); }
  int iSetInputFile(const char* p) override { return m_real->iSetInputFile(p); }
  int iSetOutputFile(const char* p) override { return m_real->iSetOutputFile(p); }
  int iSelectAudioStream(int i) override { return m_real->iSelectAudioStream(i); }
  int iStart() override {
    startedMs = m_clock->nsecsElapsed() / 1e6;
    return m_real->iStart();
  }
  bool jIsFinished() override {
    const bool done = m_real->jIsFinished();
    if (done && finishedMs < 0) finishedMs = m_clock->nsecsElapsed() / 1e6;
    return done;
  }
  double jGetProgress() override { return m_real->jGetProgress(); }
  int iStop() override { return m_real->iStop(); }

  double startedMs = -1, finishedMs = -1;

 private:
  NiDll::NiFFmpeg::IAudioTranscoder* m_real;
  double m_quality;
  QElapsedTimer* m_clock;
};

// The program's run at the FM preset; range(0) > 0 forces that Vorbis quality (in hundredths).
void BM_WizardFilmRun(benchmark::State& state) {
  SInputs& in = Inputs();
  if (!in.ok) {
    state.SkipWithError("inputs or libraries missing");
    return;
  }
  const double forced = state.range(0) > 0 ? double(state.range(0)) / 100.0 : -2;
  NmTest::CScriptedPrompt prompt([](const std::string& m) { std::fprintf(stderr, "unexpected: %s\n", m.c_str()); });
  double convertMs = 0, writeMs = 0, restMs = 0, stallMs = 0, tickGapMs = 0, cpu = 0;
  int tickGapStep = -1;
  for (auto _ : state) {
    NmBench::ClearLibrary(in);
    NsRawSttf::CRawSttfSingle2Sub rec;
    NmBench::DescribeFilmRun(in, &rec);
    CSingleRunWizard w;
    w.Page()->SetRawStffSngl(&rec);
    if (!ChooseLibraryAndGoOn(w, in.folder.lib)) {
      state.SkipWithError("output place refused");
      break;
    }
    w.Page()->AudioQuality()->PresetList()->setCurrentIndex(NmConvert::kAudioQ_FM);
    QElapsedTimer clock;
    CTimedTranscoder* timed = nullptr;
    NmConvert::VPageConvertBase::SetTranscoderFactory([&] {
      timed = new CTimedTranscoder(NiDll::NiFFmpeg::CFfmpegAudioWrapper::NewAudioTranscoder(), forced, &clock);
      return timed;
    });
    double lastBeat = 0, maxBeat = 0, lastTick = -1, maxTick = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const double now = clock.nsecsElapsed() / 1e6;
      maxBeat = std::max(maxBeat, now - lastBeat);
      lastBeat = now;
    });
    // Connected after the page's own slot: runs when a tick's work is done. The page restarts
    // its 50 ms timer at the end of a tick, so a tick's work is its end less the previous
    // tick's end less 50 ms.
    int lastStep = -1, maxTickStep = -1;
    double writeTickMs = -1;
    QObject::connect(w.Page()->ControlTimer(), &QTimer::timeout, [&] {
      const double now = clock.nsecsElapsed() / 1e6;
      const int step = w.Page()->aGetConvertStep();
      if (lastTick >= 0 && now - lastTick > maxTick) {
        maxTick = now - lastTick;
        maxTickStep = step;
      }
      if (lastStep == NmConvert::kConvStep_Subtitles && step == NmConvert::kConvStep_OneDone)
        writeTickMs = now - lastTick - w.Page()->ControlTimer()->interval();
      lastTick = now;
      lastStep = step;
    });
    bool finished = false;
    double endMs = 0, startedMs = -1, audioDoneMs = -1;
    // The page deletes its transcoder right after this signal: its times are taken here.
    QObject::connect(w.Page(), &NmConvert::VPageConvertBase::sigConvertingStateChanged, [&](EuConvertStatus s) {
      if (s == kConvStts_Converting) return;
      finished = s == kConvStts_Finished && timed;
      endMs = clock.nsecsElapsed() / 1e6;
      if (timed) {
        startedMs = timed->startedMs;
        audioDoneMs = timed->finishedMs;
      }
      QCoreApplication::exit(0);
    });
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    clock.start();
    beat.start();
    w.Page()->StartButton()->click();
    QCoreApplication::exec();
    beat.stop();
    cpu += CpuSeconds(RUSAGE_SELF) - cpu0;
    NmConvert::VPageConvertBase::SetTranscoderFactory(nullptr);
    if (!finished || audioDoneMs < 0) {
      state.SkipWithError("the run did not finish");
      break;
    }
    state.SetIterationTime(endMs / 1000.0);
    convertMs += audioDoneMs - startedMs;
    writeMs += writeTickMs;
    restMs += endMs - (audioDoneMs - startedMs) - writeTickMs;
    stallMs = std::max(stallMs, maxBeat);
    if (maxTick > tickGapMs) {
      tickGapMs = maxTick;
      tickGapStep = maxTickStep;
    }
  }
  const double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["convert_s"] = convertMs / n / 1000.0;
  state.counters["write_s"] = writeMs / n / 1000.0;
  state.counters["ticks_s"] = restMs / n / 1000.0;
  state.counters["cpu_s"] = cpu / n;
  state.counters["stall_ms"] = stallMs;
  state.counters["tick_gap_ms"] = tickGapMs;
  // The run step after the tick that ended the longest gap.
  state.counters["tick_gap_step"] = tickGapStep;
}

void BM_FfmpegFilmTrack2(benchmark::State& state) {
  SInputs& in = Inputs();
  if (!in.ok) {
    state.SkipWithError("inputs missing");
    return;
  }
  const std::string out = (in.folder.src + "/ffmpeg.ogg").toStdString();
  const std::string cmd = "ffmpeg -nostdin -y -v error -i " + NmTestMedia::ShellQuote(in.film.toStdString()) +
                          " -map 0:a:1 -ar 22050 -ac 2 -c:a libvorbis -q:a " + std::to_string(state.range(0)) + " " +
                          NmTestMedia::ShellQuote(out);
  const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    if (!NmTestMedia::RunQuiet(cmd)) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
  }
  state.counters["cpu_s"] = (CpuSeconds(RUSAGE_CHILDREN) - cpu0) / double(std::max<int64_t>(1, state.iterations()));
  std::remove(out.c_str());
}

// 0: the FM preset's own quality (-0.08); 30: quality 0.3, ffmpeg's -q:a 3.
BENCHMARK(BM_WizardFilmRun)->Arg(0)->Arg(30)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegFilmTrack2)->Arg(3)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return NmBench::RunGuiBenchmarks(argc, argv); }
