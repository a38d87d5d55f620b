// Sound start through a private PulseAudio server: the time from the file player's Play to the
// first sample of the tone on the null sink's monitor, over 20 plays (median, fastest, slowest).
// Audio.so is loaded by file name as the program does; the output is forced to PulseAudio.
// The argument is the monitor's fragment in ms: at 5 the null sink renders no more than 5 ms
// ahead, whatever the player asks; at 50 it renders what the player's stream asks of a device
// (its own delay is then in the figure, which may be late by up to about one fragment).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "outside/Audio.h"
#include "outside/testmedia/MonitorRecorder.h"
#include "outside/testmedia/TestMedia.h"
#include "outside/testmedia/TestSoundServer.h"
#include "platform/PlatformLibrary.h"
#include "platform/PlatformText.h"

using namespace NiDll::NiAudioDll;

namespace {

using Clock = std::chrono::steady_clock;

const SAudioIntf* Intf() {
  static const SAudioIntf* intf = [] {
    setenv("TELLIMOR_AUDIO_DRIVER", "pulse", 1);
    const std::string dir = TELLIMOR_APP_DIR;
    void* h = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Audio.dll", dir));
    auto get = h ? reinterpret_cast<PFnGetAudioIntf>(NmPlatform::LibrarySymbol(h, "GetIntf")) : nullptr;
    const SAudioIntf* t = get ? get() : nullptr;
    if (t && (t->GetIntfVersion() != kAudioIntfVersion || t->InitDll(nullptr) != 0))
      t = nullptr;
    return t;
  }();
  return intf;
}

void BM_SoundStart_FilePlayer_PulseMonitor(benchmark::State& state) {
  std::string why;
  NmTestMedia::CTestSoundServer* server = NmTestMedia::SharedSoundServer(&why);
  if (!server) {
    state.SkipWithError(("no PulseAudio server: " + why).c_str());
    return;
  }
  const std::string& path = NmTestMedia::ToneBurstsWav();
  if (!Intf() || path.empty()) {
    state.SkipWithError("Audio.so or the test file is missing");
    return;
  }
  NmTestMedia::CMonitorRecorder monitor;
  if (!monitor.Start(server->Address(), server->Monitor(), 44100, static_cast<int>(state.range(0)))) {
    state.SkipWithError(monitor.Why().c_str());
    return;
  }
  std::unique_ptr<IAudioFilePlayer> p(Intf()->NewAudioFilePlayer());
  if (!p || p->Open(NmPlatform::Utf8ToWide(path).c_str()) != 0) {
    state.SkipWithError("the player cannot open the tone");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    for (int k = 0; k < 20; ++k) {
      p->Seek(0.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      const Clock::time_point t0 = Clock::now();
      p->Play();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      p->Stop();
      monitor.WaitForTime(t0 + std::chrono::milliseconds(300), 2000);
      const std::vector<int16_t> s = monitor.Samples();
      const int64_t f = NmTestMedia::FirstLoudFrame(s, monitor.FrameAt(t0 - std::chrono::milliseconds(20)), 2000);
      if (f >= 0)
        ms.push_back(std::chrono::duration<double, std::milli>(monitor.TimeOfFrame(f) - t0).count());
    }
  }
  if (ms.empty()) {
    state.SkipWithError("nothing was heard");
    return;
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["fastest_ms"] = ms.front();
  state.counters["slowest_ms"] = ms.back();
  state.counters["plays_heard"] = static_cast<double>(ms.size());
}
BENCHMARK(BM_SoundStart_FilePlayer_PulseMonitor)
    ->Arg(5)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
