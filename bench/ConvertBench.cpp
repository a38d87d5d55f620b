// Vandrel's MP3-to-Ogg conversion against the ffmpeg command line, and lame_enc's encoding of
// PCM against the lame command line, on the same 10-minute inputs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "outside/LameEnc.h"
#include "outside/Vandrel.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/PlatformLibrary.h"

using namespace NiDll;

namespace {

// Times two encoding libraries against command-line tools given the same input. The inputs are
// made once, on first use: an MP3 from the test media, and a tone held as samples with a WAV copy
// for the lame command. Each benchmark resolves its entry points or builds its command before the
// loop. An SCpuCounter then adds CPU seconds as it goes out of scope, taken from this process for
// the libraries and from ended children for the commands.
const int kSeconds = 600;

void* LoadApp(const char* windowsName) {
  const std::string dir = TELLIMOR_APP_DIR;
  return NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName(windowsName, dir));
}

const std::string& Mp3() {
  static const std::string path = NmTestMedia::StereoMp3Seconds(kSeconds);
  return path;
}

std::string OutPath(const char* name) { return NmTestMedia::Folder() + "/" + name; }

// 10 minutes of 44.1 kHz stereo tones, in memory and as a WAV file for the command line.
const std::vector<int16_t>& Pcm() {
  static const std::vector<int16_t> pcm = [] {
    // 600 * 44100 is 26460000 frames, or 52920000 samples once both channels are counted.
    const size_t frames = size_t(kSeconds) * 44100;
    std::vector<int16_t> v(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
      // Left goes to even indexes and right to odd ones. Peaks of 12000 and 9000 fit in int16_t,
      // so the casts cannot overflow.
      v[2 * i] = int16_t(12000.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0));
      v[2 * i + 1] = int16_t(9000.0 * std::sin(2.0 * M_PI * 660.0 * double(i) / 44100.0));
    }
    return v;
  }();
  return pcm;
}

const std::string& Wav() {
  static const std::string path = [] {
    const std::string p = OutPath("bench10min.wav");
    const std::vector<int16_t>& pcm = Pcm();
    const uint32_t data = uint32_t(pcm.size() * 2);
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f)
      return std::string();
    // Both helpers write a value's bytes as they lie in memory. WAV fields are little-endian, so
    // this holds on little-endian hosts.
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own tag and size field: 36 remaining header bytes plus
    // 105840000 of data give 105840036.
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    // fclose flushes what is still buffered, so a full disk can show up only here; the path then
    // stays empty and BM_LameCli skips.
    return std::fclose(f) == 0 ? p : std::string();
  }();
  return path;
}

bool Run(const std::string& command) { return NmTestMedia::RunQuiet(command); }

// CPU seconds used so far by this process (who = RUSAGE_SELF) or by its ended children.
double CpuSeconds(int who) {
  rusage ru{};
  getrusage(who, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Reports the CPU time per iteration beside the wall-clock time: on a busy machine it is the
// steadier figure.
struct SCpuCounter {
  benchmark::State& state;
  int who;
  double start;
  SCpuCounter(benchmark::State& s, int w) : state(s), who(w), start(CpuSeconds(w)) {}
  ~SCpuCounter() {
    // A run skipped before its first iteration would otherwise divide by zero.
    if (state.iterations() > 0)
      state.counters["cpu_s"] = (CpuSeconds(who) - start) / double(state.iterations());
  }
};

void BM_VandrelMp3ToOgg(benchmark::State& state) {
  void* lib = LoadApp("Vandrel.dll");
  auto get = lib ? reinterpret_cast<NiFFmpeg::PFnGetConverterIntf>(NmPlatform::LibrarySymbol(lib, "GetConverterIntf"))
                 : nullptr;
  if (!get || Mp3().empty()) {
    state.SkipWithError("Vandrel.so or the MP3 is missing");
    return;
  }
  const NiFFmpeg::SConverterIntf* intf = get();
  intf->InitDll(nullptr);
  NiFFmpeg::IAudioTranscoder* t = intf->NewAudioTranscoder();
  t->iSetSampleRate(22050);
  t->iSetChannels(2);
  // The argument is in hundredths, as benchmark arguments are integers: -8 becomes -0.08 and 30
  // becomes 0.3.
  t->iSetQuality(double(state.range(0)) / 100.0);
  const std::string out = OutPath("vandrel.ogg");
  // Counting starts after loading and setup but lasts until the function returns, so the cleanup
  // below the loop is included.
  SCpuCounter cpu(state, RUSAGE_SELF);
  for (auto _ : state) {
    t->iReset();
    t->iSetInputFile(Mp3().c_str());
    t->iSetOutputFile(out.c_str());
    if (t->iStart() != 0) {
      state.SkipWithError("iStart failed");
      break;
    }
    // iStart returns before the conversion is done, so its end is polled; the sleep adds roughly 2
    // ms at most to a run.
    while (!t->jIsFinished())
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The order matters: the transcoder's code lives in the library, so it is deleted before
  // UninitDll, and the library is unloaded last.
  delete t;
  intf->UninitDll();
  std::remove(out.c_str());
  NmPlatform::FreeLibraryFile(lib);
}

void BM_FfmpegMp3ToOgg(benchmark::State& state) {
  const std::string out = OutPath("ffmpeg.ogg");
  const std::string cmd = "ffmpeg -nostdin -y -v error -i " + NmTestMedia::ShellQuote(Mp3()) +
                          " -ar 22050 -ac 2 -c:a libvorbis -q:a -0.8 " + NmTestMedia::ShellQuote(out);
  // The system counts only children that have ended and been waited for, which suits commands run
  // to completion.
  SCpuCounter cpu(state, RUSAGE_CHILDREN);
  for (auto _ : state)
    if (!Run(cmd)) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
  std::remove(out.c_str());
}

void BM_LameEncPcm(benchmark::State& state) {
  using namespace NiLameEnc;
  void* lib = LoadApp("lame_enc.dll");
  auto init = lib ? reinterpret_cast<PFnBeInitStream>(NmPlatform::LibrarySymbol(lib, "beInitStream")) : nullptr;
  auto encode = lib ? reinterpret_cast<PFnBeEncodeChunk>(NmPlatform::LibrarySymbol(lib, "beEncodeChunk")) : nullptr;
  auto deinit = lib ? reinterpret_cast<PFnBeDeinitStream>(NmPlatform::LibrarySymbol(lib, "beDeinitStream")) : nullptr;
  auto close = lib ? reinterpret_cast<PFnBeCloseStream>(NmPlatform::LibrarySymbol(lib, "beCloseStream")) : nullptr;
  if (!init || !encode || !deinit || !close) {
    state.SkipWithError("lame_enc.so is missing");
    return;
  }
  const std::vector<int16_t>& pcm = Pcm();
  const std::string out = OutPath("lame_enc.mp3");
  std::vector<uint8_t> buf(88200);
  SCpuCounter cpu(state, RUSAGE_SELF);
  for (auto _ : state) {
    BE_CONFIG c;
    // Fields not assigned below stay zero instead of holding stack contents.
    std::memset(&c, 0, sizeof c);
    c.dwConfig = BE_CONFIG_LAME;
    c.format.LHV1.dwStructVersion = 1;
    c.format.LHV1.dwStructSize = sizeof c;
    c.format.LHV1.dwSampleRate = 44100;
    c.format.LHV1.nMode = BE_MP3_MODE_JSTEREO;
    // 128 kbit/s at a constant rate in joint stereo matches --cbr -b 128 -m j in BM_LameCli.
    c.format.LHV1.dwBitrate = 128;
    c.format.LHV1.nPreset = LQP_CBR;
    c.format.LHV1.dwMpegVersion = MPEG1;
    c.format.LHV1.bPrivate = c.format.LHV1.bCopyright = c.format.LHV1.bOriginal = 1;
    c.format.LHV1.bNoRes = 1;
    uint32_t samples = 0, size = 0;
    HBE_STREAM h = 0;
    FILE* f = std::fopen(out.c_str(), "wb");
    // If the file cannot be opened, init is not called. If init fails there is no stream to close,
    // so only the file is released.
    if (!f || init(&c, &samples, &size, &h) != BE_ERR_SUCCESSFUL) {
      state.SkipWithError("beInitStream failed");
      if (f)
        std::fclose(f);
      break;
    }
    // The export's chunks: 576 frames, 1152 samples.
    for (size_t at = 0; at < pcm.size(); at += 1152) {
      uint32_t len = 0;
      // The length counts samples of both channels, not frames. 52920000 is not a multiple of
      // 1152, so min cuts the last chunk to the 576 samples left.
      encode(h, uint32_t(std::min<size_t>(1152, pcm.size() - at)), pcm.data() + at, buf.data(), &len);
      std::fwrite(buf.data(), 1, len, f);
    }
    uint32_t len = 0;
    // The encoder holds back some output until the end; this tail has to be written before the
    // stream is closed.
    deinit(h, buf.data(), &len);
    std::fwrite(buf.data(), 1, len, f);
    close(h);
    std::fclose(f);
  }
  std::remove(out.c_str());
  NmPlatform::FreeLibraryFile(lib);
}

void BM_LameCli(benchmark::State& state) {
  const std::string out = OutPath("lame_cli.mp3");
  // Building the command also creates the WAV, so that cost falls before the counter and the loop.
  const std::string cmd = "lame --quiet --cbr -b 128 -m j " + NmTestMedia::ShellQuote(Wav()) + " " +
                          NmTestMedia::ShellQuote(out);
  SCpuCounter cpu(state, RUSAGE_CHILDREN);
  for (auto _ : state)
    if (Wav().empty() || !Run(cmd)) {
      state.SkipWithError("lame failed");
      break;
    }
  std::remove(out.c_str());
}

}  // namespace

// Quality in hundredths: -8 is the preset's -0.08; 30 is what the ffmpeg command line really uses,
// since it drops a negative -q:a and keeps its default of 3.
BENCHMARK(BM_VandrelMp3ToOgg)->Arg(-8)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
// One iteration is a whole 10-minute conversion, so the three repetitions are what shows the
// spread.
BENCHMARK(BM_FfmpegMp3ToOgg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_LameEncPcm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_LameCli)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
