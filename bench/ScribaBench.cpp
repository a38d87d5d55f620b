// Loading a 10,000-line SRT and ASS file with charset detection, beside FFmpeg's SRT demuxer
// (reading every packet) and libass's ass_read_file on the same files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

extern "C" {
#include <ass/ass.h>
#include <libavformat/avformat.h>
}

#include "subtitles/CScribasLoader.h"
#include "subtitles/ScribaCommon.h"

namespace {

const int kLines = 10000;

// Cuts the time into its fields. ASS has hundredths, so f / 10 drops the last digit: 3,723,456 ms
// gives 01:02:03,456 for SRT and 1:02:03.45 for ASS.
std::string Clock(int ms, bool srt) {
  char buf[32];
  const int h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, f = ms % 1000;
  if (srt)
    std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d,%03d", h, m, s, f);
  else
    std::snprintf(buf, sizeof(buf), "%d:%02d:%02d.%02d", h, m, s, f / 10);
  return buf;
}

std::string LineText(int i) {
  static const char* const kWords[] = {"Bonjour à tous", "Déjà vu", "the café is open", "Ça va très bien",
                                       "see you tomorrow", "naïve façade", "where is the station?", "merci"};
  return std::string(kWords[i % 8]) + ", line " + std::to_string(i) + " " + kWords[(i * 3 + 1) % 8];
}

struct SFiles {
  std::string srt, ass;
  SFiles() {
    // The process id keeps two runs at the same time from writing each other's files.
    const std::string base = "/tmp/scriba-bench-" + std::to_string(getpid());
    srt = base + ".srt";
    ass = base + ".ass";
    FILE* f = std::fopen(srt.c_str(), "wb");
    for (int i = 0; i < kLines; ++i) {
      const int start = i * 2000, end = start + 1500;
      // Cue numbers start at 1 and a blank line ends each cue. The last cue runs from 05:33:18,000
      // to 05:33:19,500.
      std::fprintf(f, "%d\n%s --> %s\n%s\n\n", i + 1, Clock(start, true).c_str(), Clock(end, true).c_str(),
                   (i % 5 == 0 ? "<i>" + LineText(i) + "</i>" : LineText(i)).c_str());
    }
    std::fclose(f);
    f = std::fopen(ass.c_str(), "wb");
    std::fprintf(f,
                 "[Script Info]\nScriptType: v4.00+\nPlayResX: 640\nPlayResY: 480\n\n[V4+ Styles]\n"
                 "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                 "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                 "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                 "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,"
                 "2,10,10,10,1\n\n[Events]\n"
                 "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n");
    for (int i = 0; i < kLines; ++i) {
      const int start = i * 2000, end = start + 1500;
      // The fields follow the order of the Format line above. Text comes last, so the comma that
      // LineText puts in stays part of it. Every fifth line is italic, as in the SRT file; the
      // override needs no closing tag, since it ends with its event.
      std::fprintf(f, "Dialogue: 0,%s,%s,Default,,0,0,0,,%s%s\n", Clock(start, false).c_str(),
                   Clock(end, false).c_str(), i % 5 == 0 ? "{\\i1}" : "", LineText(i).c_str());
    }
    std::fclose(f);
  }
  ~SFiles() {
    std::remove(srt.c_str());
    std::remove(ass.c_str());
  }
};

const SFiles& Files() {
  static const SFiles files;
  return files;
}

void LoadWithScriba(benchmark::State& state, const std::string& path) {
  const std::wstring wpath = NmScriba::ToWide(path);
  // One loader serves all iterations. The count check also catches a load that added to the one
  // before: the second would report 20,000 lines.
  NmSubsLoaderImp::CScribasLoader loader;
  for (auto _ : state) {
    if (loader.iLoad(wpath.c_str(), L"") != 0 || loader.iGetDilgCount() != kLines) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loader.iGetDilgTxt(kLines - 1));
  }
}

void BM_ScribaSrt(benchmark::State& state) { LoadWithScriba(state, Files().srt); }
void BM_ScribaAss(benchmark::State& state) { LoadWithScriba(state, Files().ass); }

void BM_FfmpegSrtDemuxer(benchmark::State& state) {
  const AVInputFormat* srt = av_find_input_format("srt");
  AVPacket* pkt = av_packet_alloc();
  for (auto _ : state) {
    AVFormatContext* ctx = nullptr;
    // A named format spares FFmpeg the probing. The null ctx makes it allocate the context, which
    // it frees itself on failure, so the break leaves nothing to close.
    if (avformat_open_input(&ctx, Files().srt.c_str(), srt, nullptr) < 0) {
      state.SkipWithError("avformat_open_input failed");
      break;
    }
    int packets = 0;
    while (av_read_frame(ctx, pkt) >= 0) {
      ++packets;
      // The one packet is reused, so its data must be released before the next read fills it.
      av_packet_unref(pkt);
    }
    avformat_close_input(&ctx);
    if (packets != kLines) state.SkipWithError("wrong packet count");
  }
  av_packet_free(&pkt);
}

void BM_LibassReadFile(benchmark::State& state) {
  ASS_Library* lib = ass_library_init();
  // Swallows libass's messages, which could otherwise be printed inside the timed loop.
  ass_set_message_cb(lib, [](int, const char*, va_list, void*) {}, nullptr);
  for (auto _ : state) {
    ASS_Track* track = ass_read_file(lib, const_cast<char*>(Files().ass.c_str()), nullptr);
    if (!track || track->n_events != kLines) state.SkipWithError("ass_read_file failed");
    // Each read allocates a new track, and it has to go before the library that made it.
    if (track) ass_free_track(track);
  }
  ass_library_done(lib);
}

}  // namespace

BENCHMARK(BM_ScribaSrt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegSrtDemuxer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScribaAss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibassReadFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
