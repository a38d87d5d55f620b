// Audio.so loaded by file name as the program does:
// - decoder mode 3 reading a 10-minute 44.1 kHz stereo MP3 through, beside
//   `ffmpeg -i in.mp3 -f s16le -y /dev/null` on the same file;
// - the file player at tempo 70 on the silent output for 10 s, with its CPU use (getrusage).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "outside/Audio.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/PlatformLibrary.h"
#include "platform/PlatformText.h"

using namespace NiDll::NiAudioDll;

namespace {

// Times the audio library's decoder and file player, with the ffmpeg command line as the yardstick
// for decoding. Library benchmarks get their interface from Intf, which loads and initialises the
// library once and yields null if loading, the version check or InitDll fails, so they test it
// first and skip. The generated MP3 is also made on first use and then shared. Decoder and player
// objects follow one order: create, Init, Open, use, Uninit.
const SAudioIntf* Intf() {
  static const SAudioIntf* intf = [] {
    // A driver already named in the environment wins. The default is set before the load, so the
    // library can find it whenever it looks.
    if (!std::getenv("TELLIMOR_AUDIO_DRIVER"))
      setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    const std::string dir = TELLIMOR_APP_DIR;
    void* h = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Audio.dll", dir));
    auto get = h ? reinterpret_cast<PFnGetAudioIntf>(NmPlatform::LibrarySymbol(h, "GetIntf")) : nullptr;
    const SAudioIntf* t = get ? get() : nullptr;
    // The version comes first: on a mismatch the short circuit keeps InitDll from being called
    // through an interface of another version.
    if (t && (t->GetIntfVersion() != kAudioIntfVersion || t->InitDll(nullptr) != 0))
      t = nullptr;
    return t;
  }();
  return intf;
}

const std::string& LongMp3() {
  static const std::string path = NmTestMedia::StereoMp3Seconds(600);
  return path;
}

// User plus system time of the whole process, so the library's own threads count too. Microseconds
// are scaled to seconds: 2 s and 500000 us give 2.5.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

void BM_DecoderMode3_Mp3_10min(benchmark::State& state) {
  if (!Intf() || LongMp3().empty()) {
    state.SkipWithError("Audio.so or the test file is missing");
    return;
  }
  const std::wstring path = NmPlatform::Utf8ToWide(LongMp3());
  std::vector<char> buf(576 * 2 * 2);  // one chunk of the export engine
  int64_t bytes = 0;
  for (auto _ : state) {
    // A new decoder for each iteration keeps opening the file inside the timing, as it is for each
    // ffmpeg run.
    std::unique_ptr<IAudioDecoder> d(Intf()->NewAudioDecoder(3));
    d->Init();
    if (d->Open(path.c_str()) != 0) {
      state.SkipWithError("open failed");
      return;
    }
    int n;
    while ((n = d->Read(buf.data(), static_cast<int>(buf.size()))) > 0)
      bytes += n;
    d->Uninit();
  }
  // This is the decoded PCM summed over all iterations, not the size of the MP3.
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DecoderMode3_Mp3_10min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FfmpegCli_S16le_Mp3_10min(benchmark::State& state) {
  if (LongMp3().empty()) {
    state.SkipWithError("the test file is missing");
    return;
  }
  const std::string cmd = "ffmpeg -nostdin -v error -i " + NmTestMedia::ShellQuote(LongMp3()) +
                          " -f s16le -y /dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
  }
}
// ffmpeg works in a child process, whose CPU time this process's clock does not include, so real
// time is the figure to compare.
BENCHMARK(BM_FfmpegCli_S16le_Mp3_10min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Plays 10 s at tempo 70, polling the position every 50 ms as the program's timers do.
void PlayTempo70(benchmark::State& state, const std::string& file) {
  if (!Intf() || file.empty()) {
    state.SkipWithError("Audio.so or the test file is missing");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<IAudioFilePlayer> p(Intf()->NewAudioFilePlayer());
    p->Init();
    if (p->Open(NmPlatform::Utf8ToWide(file).c_str()) != 0) {
      state.SkipWithError("open failed");
      return;
    }
    p->SetTempo(70);
    // Read after Open and SetTempo, so the CPU figure covers playback without the cost of opening.
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    p->Play();
    double pos = 0.0;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pos = p->GetPos();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    p->Close();
    p->Uninit();
    // 0.5 CPU seconds over 10 s of wall time give 5; several busy threads can push it past 100.
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
    state.counters["source_seconds_played"] = pos;
  }
}

void BM_PlayTempo70_Silent_10s_SpokenOgg(benchmark::State& state) {
  PlayTempo70(state, NmTestMedia::SpokenOgg());
}
BENCHMARK(BM_PlayTempo70_Silent_10s_SpokenOgg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PlayTempo70_Silent_10s_StereoMp3(benchmark::State& state) {
  PlayTempo70(state, LongMp3());
}
BENCHMARK(BM_PlayTempo70_Silent_10s_StereoMp3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
