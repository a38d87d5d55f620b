// vobsub.so's loader against FFmpeg's vobsub demuxer with its dvdsub decoder on one generated pair
// of 1,000 pictures, and vobsub.so's ripper against dd reading the VOB files of a 2-minute
// VIDEO_TS fixture.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "cwdata/vobsub/tests/SpuTestPacket.h"
#include "outside/VobSub.h"
#include "outside/testmedia/TestMedia.h"
#include "outside/vobsub/tests/DvdFixture.h"
#include "outside/vobsub/tests/VobSubPairWriter.h"
#include "platform/PlatformLibrary.h"

namespace {

namespace fs = std::filesystem;
using namespace NiDll;

const int kPictures = 1000;

const NiVobSubDll::SVobSubIntf* Intf() {
  // Looked up once; a failure is kept as null too, and the benchmarks that need the library test
  // for it and skip.
  static const NiVobSubDll::SVobSubIntf* intf = [] {
    const std::string dir = TELLIMOR_APP_DIR;
    void* h = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("vobsub.dll", dir));
    // The cast gives this return the same type as the last one; a bare nullptr would break the
    // lambda's deduced return type.
    if (!h) return static_cast<const NiVobSubDll::SVobSubIntf*>(nullptr);
    auto get = reinterpret_cast<NiVobSubDll::PFnGetVobSubIntf>(NmPlatform::LibrarySymbol(h, "GetIntf"));
    return get ? get() : nullptr;
  }();
  return intf;
}

// A subtitle-like picture: two lines of "letters" 460 x 70 pixels, outlined, different per picture.
SpuTest::SPicture Letters(int seed) {
  // The canvas starts as colour 0. The two lines fill rows 8 to 35 and 44 to 71, in columns 10 to
  // 469.
  SpuTest::SPicture pic(480, 80, 0);
  for (int line = 0; line < 2; ++line)
    for (int x = 10; x < 470; ++x) {
      // Columns are grouped in cells of nine and every fifth cell stays empty. With seed 0, the
      // first line is blank at x = 45 to 53, where x / 9 is 5.
      if ((x / 9 + seed + line) % 5 == 0) continue;  // spaces between words
      for (int y = 8 + 36 * line; y < 36 + 36 * line; ++y) {
        // Diagonal stripes repeat every 7 pixels: two of colour 1, one of colour 2 beside them,
        // four left at 0. The seed shifts the stripes as well as the gaps.
        const bool stroke = (x + y + seed) % 7 < 2;
        if (stroke) pic.Set(x, y, 1);
        else if ((x + y + seed) % 7 == 2) pic.Set(x, y, 2);
      }
    }
  return pic;
}

// base.idx / base.sub of 1,000 pictures, one every 3 s.
const std::string& PairBase() {
  // Written once and shared by both readers, so they work on the same files. An empty string means
  // that one of the files could not be saved, and the benchmarks then skip.
  static const std::string base = [] {
    const std::string b = NmTestMedia::Folder() + "/bench1000";
    VobSubTest::CPsWriter ps;
    std::string idx = "# VobSub index file, v7\nsize: 720x480\n" + VobSubTest::PaletteLine() + "langidx: 0\nid: en, index: 0\n";
    for (int i = 0; i < kPictures; ++i) {
      SpuTest::SOptions o;
      o.stopDelay = 176;
      o.x1 = 120;
      o.y1 = 380;
      const int64_t ms = 1000 + 3000 * int64_t(i);
      // The time is passed in ticks of the 90 kHz MPEG clock: the first picture's 1000 ms becomes
      // 90000. The returned position goes into the index line with the same time, so the entry
      // points at its own packet.
      const uint64_t pos = ps.AddPacket(SpuTest::BuildPacket(Letters(i), o).bytes, 0, ms * 90);
      idx += VobSubTest::IdxTimestamp(ms, pos);
    }
    if (!VobSubTest::SaveText(b + ".idx", idx) || !ps.Save(b + ".sub")) return std::string();
    return b;
  }();
  return base;
}

void BM_VobSubLoaderRead(benchmark::State& state) {
  const std::string base = PairBase();
  if (!Intf() || base.empty()) return state.SkipWithError("no library or no pair");
  // Widens byte by byte, which is right for an ASCII path.
  const std::wstring wbase(base.begin(), base.end());
  int64_t pixels = 0;
  for (auto _ : state) {
    // A new loader for each pass, so that loading the pair is part of every measurement, as
    // opening the input is in BM_FfmpegVobSubRead.
    std::unique_ptr<NiVobSubDll::IVobSubLoader> l(Intf()->NewVobSubLoader());
    if (l->iLoad(wbase.c_str()) != 0) return state.SkipWithError("load failed");
    // The index declares a single language, number 0; it is selected before the dialogues are
    // counted and read.
    l->iSetLangIndx(0);
    const int n = l->iGetDilgCount();
    for (int i = 0; i < n; ++i) {
      benchmark::DoNotOptimize(l->iGetDilgBeginMs(i) + l->iGetDilgEndMs(i));
      const unsigned char* data;
      int len, dataLen;
      l->iGetDilgPacket(i, &data, &len, &dataLen);
      int left, top, right, bottom;
      const unsigned int* px;
      // Right and bottom count as exclusive edges, so the product is width times height. Pictures
      // whose image call fails add nothing to the sum.
      if (l->iGetDilgImage(i, &left, &top, &right, &bottom, &px) == 0) pixels += int64_t(right - left) * (bottom - top);
    }
  }
  // The sum runs over all passes; kAvgIterations divides it by their number, giving the pixels of
  // one pass. The FFmpeg run reports the same counter, so the two can be compared for equal work.
  state.counters["pixels"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}

void BM_FfmpegVobSubRead(benchmark::State& state) {
  const std::string base = PairBase();
  if (base.empty()) return state.SkipWithError("no pair");
  const std::string idx = base + ".idx";
  int64_t pixels = 0;
  for (auto _ : state) {
    AVFormatContext* fmt = nullptr;
    // The demuxer is named instead of probed; it is given the .idx and finds the .sub beside it.
    if (avformat_open_input(&fmt, idx.c_str(), av_find_input_format("vobsub"), nullptr) < 0)
      return state.SkipWithError("open failed");
    avformat_find_stream_info(fmt, nullptr);
    const AVStream* st = fmt->streams[0];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    avcodec_open2(dec, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(fmt, pkt) >= 0) {
      AVSubtitle sub;
      int got = 0;
      // A packet can decode without error and still yield no subtitle; sub is read and freed only
      // when got is set.
      if (avcodec_decode_subtitle2(dec, &sub, &got, pkt) >= 0 && got) {
        benchmark::DoNotOptimize(sub.end_display_time + pkt->pts);
        for (unsigned r = 0; r < sub.num_rects; ++r) pixels += int64_t(sub.rects[r]->w) * sub.rects[r]->h;
        avsubtitle_free(&sub);
      }
      // The same packet is reused for the next read, so its data is released first.
      av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
  }
  state.counters["pixels"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}

// The 2-minute disc: one picture every 4 s.
const std::string& DiscRoot() {
  static const std::string root = [] {
    // A missing tool gives an empty root, which makes both disc benchmarks skip instead of fail.
    // The result is kept, so the disc is built at most once per run.
    if (!VobSubTest::MissingDvdTool().empty()) return std::string();
    const std::string work = NmTestMedia::Folder() + "/dvdwork";
    fs::create_directories(work);
    std::vector<double> times;
    // Times 1, 5, 9 and so on to 117 s: 30 pictures, the last 3 s before the end of the disc.
    for (double t = 1.0; t < 118.0; t += 4.0) times.push_back(t);
    const std::string r = NmTestMedia::Folder() + "/Bench2min";
    return VobSubTest::BuildDvdFolder(work, r, 120, times).empty() ? r : std::string();
  }();
  return root;
}

// Turns the ripper's callbacks into a blocking wait. The end of a rip arrives through OnError,
// whose code 0 is taken as success; log and progress calls are ignored.
class CWaitCallback : public NiDVDRipper::IDVDSubRipper::IDVDSubRipperCallback {
 public:
  int OnLog(int, int, const char*) override { return 0; }
  int OnProgress(double) override { return 0; }
  int OnError(int code) override {
    // The code and the flag change under one lock, so Wait cannot see done without the result that
    // belongs to it.
    std::lock_guard<std::mutex> lock(m);
    result = code;
    done = true;
    cv.notify_all();
    return 0;
  }
  int Wait() {
    std::unique_lock<std::mutex> lock(m);
    // The predicate covers spurious wake-ups and a rip that ends before Wait is entered: done is
    // then already true and the wait returns at once.
    cv.wait(lock, [this] { return done; });
    // Cleared for the next rip; otherwise the next Wait would return at once with the old result.
    done = false;
    return result;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  int result = -1;
};

void BM_VobSubRip2Min(benchmark::State& state) {
  const std::string root = DiscRoot();
  if (!Intf() || root.empty()) return state.SkipWithError("no library or no disc (tools missing)");
  // iSearchDVD takes no path, so the disc's folder is given through the environment before the
  // ripper is made.
  setenv("TELLIMOR_DVD_PATH", root.c_str(), 1);
  const std::string out = NmTestMedia::Folder() + "/rip";
  // Declared before the ripper, so it is destroyed after it and the pointer given to iSetCallback
  // stays valid for the ripper's whole life.
  CWaitCallback cb;
  // The search and the title sets are read once; an iteration is one rip of the angle.
  std::unique_ptr<NiDVDRipper::IDVDSubRipper> r(Intf()->NewDVDSubRipper());
  r->iSetCallback(&cb);
  if (r->iSearchDVD() != 0 || r->iReadTitleSets() != 0 || r->iSelectAngle(0, 0, 0) != 0)
    return state.SkipWithError("disc not read");
  r->iSetOutputPath(out.c_str());
  for (auto _ : state) {
    r->iStartRipping();
    if (cb.Wait() != 0) return state.SkipWithError("rip failed");
  }
  // The size of the first title VOB in millions of bytes, to set the rip time against the amount
  // of data.
  state.counters["MB"] = double(fs::file_size(root + "/VIDEO_TS/VTS_01_1.VOB")) / 1e6;
}

// dd of every title VOB file (VTS_nn_1.VOB and on) into one file (to:0) or to /dev/null (to:1).
void BM_DdVobFiles(benchmark::State& state) {
  const std::string root = DiscRoot();
  if (root.empty()) return state.SkipWithError("no disc (tools missing)");
  const std::string out = state.range(0) ? "/dev/null" : NmTestMedia::Folder() + "/dd.vob";
  std::vector<std::string> vobs;
  for (const auto& e : fs::directory_iterator(root + "/VIDEO_TS")) {
    const std::string n = e.path().filename().string();
    // Takes names such as VTS_01_1.VOB, where n[7] is the part number; part 0 holds the menus and
    // is left out. VIDEO_TS.VOB also has 12 characters but fails the prefix test.
    if (n.size() == 12 && n.rfind("VTS_", 0) == 0 && n.substr(8) == ".VOB" && n[7] != '0') vobs.push_back(e.path());
  }
  for (auto _ : state) {
    std::string cmd;
    // The dd calls are joined with &&, so they run one after another and the first failure fails
    // the pass. Append with notrunc lets each file follow the one before instead of overwriting
    // it.
    for (const std::string& v : vobs)
      cmd += (cmd.empty() ? "" : " && ") + std::string("dd if=") + NmTestMedia::ShellQuote(v) +
             " of=" + NmTestMedia::ShellQuote(out) + " bs=1M oflag=append conv=notrunc";
    // As dd appends, a file left from the previous pass would keep growing; /dev/null is left
    // alone.
    if (!state.range(0)) std::remove(out.c_str());
    if (!NmTestMedia::RunQuiet(cmd)) return state.SkipWithError("dd failed");
  }
}

BENCHMARK(BM_VobSubLoaderRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegVobSubRead)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is what counts here: the benchmark thread sleeps in Wait during a rip, and dd runs in
// other processes, so its own CPU time would miss the work.
BENCHMARK(BM_VobSubRip2Min)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DdVobFiles)->ArgName("to")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
