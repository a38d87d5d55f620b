// Playback CPU through the whole study stack: the extension frame at tempo 70 (chosen in its
// tempo combo) and the listen frame, each playing a ten-minute spoken courseware for 30 s over the
// real courseware data library and Audio.so on its silent output; beside them the audio library's
// file player alone at tempo 70 on the same file. Process CPU time (getrusage) over wall time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <memory>

#include "AppCwIfo.h"
#include "bench/GuiBenchMain.h"
#include "bench/SpokenBenchFixture.h"
#include "playback/TIPlaySoundDilgLstnV2.h"
#include "playback/TIPlaySoundTimeV2.h"
#include "playback/TPlayRuleCombos.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "study/ILrnModeFrame.h"
#include "study/WPlayCwExtn.h"
#include "study/WPlayCwListen.h"

using Clock = std::chrono::steady_clock;

namespace {

const int kPlayS = 30;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Made once: the environment and a spoken courseware of at least ten minutes.
NmBench::SSpokenFixture& Fixture() {
  static NmBench::SSpokenFixture f = NmBench::MakeSpokenFixture(
      "TenMinutes", 600,
      {{"Good morning, how did you sleep?", "Guten Morgen, wie hast du geschlafen?"},
       {"The train leaves at half past seven.", "Der Zug faehrt um halb acht."},
       {"Could you show me the way to the museum?", "Kannst du mir den Weg zum Museum zeigen?"},
       {"We are going to the market on Saturday.", "Wir gehen am Samstag auf den Markt."},
       {"My sister works in a small bookshop.", "Meine Schwester arbeitet in einem kleinen Buchladen."},
       {"It has been raining since yesterday.", "Es regnet seit gestern."},
       {"Please speak a little more slowly.", "Bitte sprich etwas langsamer."},
       {"Thank you, that was very kind of you.", "Danke, das war sehr nett von dir."}});
  return f;
}

void Report(benchmark::State& state, double cpu, double wall, double sourceS) {
  state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
  state.counters["source_seconds_played"] = sourceS;
}

// Plays the frame of the kind for 30 s, from the beginning.
void PlayFrame(benchmark::State& state, int kind) {
  NmBench::SSpokenFixture& f = Fixture();
  if (!f.error.isEmpty()) {
    state.SkipWithError(f.error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<NiCwIfo::ICwIfo> cw = f.env->LoadCw(f.base);
    std::unique_ptr<NmLrnMode::ILrnModeFrame> frame(NmLrnMode::CreateLrnModeFrame(kind, nullptr));
    if (!cw || !frame) {
      state.SkipWithError("the courseware or the frame is missing");
      return;
    }
    frame->resize(1100, 720);
    frame->iSetCw(cw.get());
    frame->iSetSetting(g_pSetting);
    frame->show();
    if (frame->iActivate() != 0) {
      state.SkipWithError("the frame cannot open the courseware");
      return;
    }
    if (kind == NmLrnMode::kLrnMode_Extn) {
      auto* player = frame->findChild<NmPlayCw::WPlayCwExtn*>();
      QComboBox* tempo = player ? player->jGetPlaySound()->TempoCombo()->Combo() : nullptr;
      if (!tempo || tempo->findText("70% Slow") < 0) {
        state.SkipWithError("no tempo combo");
        return;
      }
      tempo->setCurrentIndex(tempo->findText("70% Slow"));
    } else {
      // One play a dialogue without pauses, so that the audio runs as long as in the other two.
      auto* player = frame->findChild<NmPlayCw::WPlayCwListen*>();
      QComboBox* repeat = player ? player->jGetPlaySound()->RepeatTimesCombo()->Combo() : nullptr;
      QComboBox* pause = player ? player->jGetPlaySound()->PauseCombo()->Combo() : nullptr;
      if (!repeat || !pause || repeat->findText("1") < 0 || pause->findText("None") < 0) {
        state.SkipWithError("no repeat or pause combo");
        return;
      }
      repeat->setCurrentIndex(repeat->findText("1"));
      pause->setCurrentIndex(pause->findText("None"));
    }
    QTest::qWait(200);
    const double cpu0 = CpuSeconds();
    const Clock::time_point t0 = Clock::now();
    frame->iCtrlPlay(true);
    QTest::qWait(kPlayS * 1000);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    const int posMs = frame->jGetActvPosMs();
    if (auto* listen = frame->findChild<NmPlayCw::WPlayCwListen*>())
      state.counters["dialogue_reached"] = listen->jGetCurPos();
    frame->iCtrlStop();
    frame->iCloseCw();
    Report(state, cpu, wall, posMs / 1000.0);
  }
}

void BM_ExtnFrameTempo70_30s(benchmark::State& state) { PlayFrame(state, NmLrnMode::kLrnMode_Extn); }
BENCHMARK(BM_ExtnFrameTempo70_30s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ListenFrame_30s(benchmark::State& state) { PlayFrame(state, NmLrnMode::kLrnMode_Listen); }
BENCHMARK(BM_ListenFrame_30s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The file player alone at tempo 70 on the same file, polled every 50 ms as the program's timers do.
void BM_AudioPlayerTempo70_30s(benchmark::State& state) {
  NmBench::SSpokenFixture& f = Fixture();
  if (!f.error.isEmpty()) {
    state.SkipWithError(f.error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<NiDll::NiAudioDll::IAudioFilePlayer> p(NiDll::NiAudioDll::CAudioDllWrapper::NewAudioFilePlayer());
    if (!p || p->Open((f.base + ".ogg").toStdWString().c_str()) != 0) {
      state.SkipWithError("the file player cannot open the audio");
      return;
    }
    p->SetTempo(70);
    const double cpu0 = CpuSeconds();
    const Clock::time_point t0 = Clock::now();
    p->Play();
    double pos = 0;
    while (Clock::now() - t0 < std::chrono::seconds(kPlayS)) {
      QTest::qWait(50);
      pos = p->GetPos();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    p->Close();
    p->Uninit();
    Report(state, cpu, wall, pos);
  }
}
BENCHMARK(BM_AudioPlayerTempo70_30s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return NmBench::RunGuiBenchmarks(argc, argv, [] {
    Fixture().prompt.reset();
    Fixture().env.reset();
  });
}
