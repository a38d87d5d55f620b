// The length of a 10-minute 44.1 kHz stereo MP3, as the creation wizards ask for it on every file
// chosen: GetAudioLenMs through the audio library's binding (Audio.so loaded by file name from the
// program folder), beside `ffprobe -v error -show_entries format=duration` on the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "outside/testmedia/TestMedia.h"
#include "platform/PlatformText.h"
#include "shell/CAudioDllWrapper.h"

using NiDll::NiAudioDll::CAudioDllWrapper;

namespace {

bool LoadAudio() {
  static const bool loaded = [] {
    if (!std::getenv("TELLIMOR_AUDIO_DRIVER")) setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    return CAudioDllWrapper::SetDll((std::string(TELLIMOR_APP_DIR) + "/Audio.dll").c_str(), true) == 0;
  }();
  return loaded;
}

const std::string& LongMp3() {
  static const std::string path = NmTestMedia::StereoMp3Seconds(600);
  return path;
}

void BM_GetAudioLenMs_Mp3_10min(benchmark::State& state) {
  if (!LoadAudio() || LongMp3().empty()) {
    state.SkipWithError("Audio.so or the test file is missing");
    return;
  }
  const std::wstring path = NmPlatform::Utf8ToWide(LongMp3());
  int ms = 0;
  for (auto _ : state) {
    ms = NiDll::NiAudioDll::GetAudioLenMs(path.c_str());
    benchmark::DoNotOptimize(ms);
  }
  state.counters["length_ms"] = ms;
}
BENCHMARK(BM_GetAudioLenMs_Mp3_10min)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The command's output is read, as a caller of ffprobe would read it.
void BM_Ffprobe_Duration_Mp3_10min(benchmark::State& state) {
  if (LongMp3().empty()) {
    state.SkipWithError("the test file is missing");
    return;
  }
  const std::string command =
      "ffprobe -v error -show_entries format=duration " + NmTestMedia::ShellQuote(LongMp3()) + " 2>/dev/null";
  double seconds = 0;
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      state.SkipWithError("ffprobe cannot be started");
      return;
    }
    char line[256];
    while (std::fgets(line, sizeof(line), pipe))
      if (std::sscanf(line, "duration=%lf", &seconds) == 1) benchmark::DoNotOptimize(seconds);
    if (pclose(pipe) != 0) {
      state.SkipWithError("ffprobe failed");
      return;
    }
  }
  state.counters["length_ms"] = seconds * 1000.0;
}
BENCHMARK(BM_Ffprobe_Duration_Mp3_10min)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
