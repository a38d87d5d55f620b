// Conformance of Zemlin.so: entry table, version, the MP3-length object on the export's MP3 bytes
// (made by lame_enc.so) and on files with tags and junk.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "base/DbgGlobal.h"
#include "outside/Zemlin.h"
#include "base/tests/RecordingLog.h"
#include "outside/lame_enc/tests/LameEncHelper.h"
#include "outside/testmedia/TestMedia.h"

using namespace NiDll::NiZemlin;
using namespace NmLameTest;

namespace {

// Loads the library and the encoder once for the whole suite; the tests share the handle, the
// table and the encoder through static members and create their own counter objects.
class ZemlinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = TELLIMOR_APP_DIR;
    s_handle = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Zemlin.dll", dir));
    ASSERT_NE(s_handle, nullptr) << NmPlatform::LastLibraryError();
    auto get = reinterpret_cast<PFnGetZemlinIntf>(NmPlatform::LibrarySymbol(s_handle, "GetIntf"));
    ASSERT_NE(get, nullptr);
    s_intf = get();
    ASSERT_TRUE(s_lame.Load());
  }
  // Objects must be gone by now, since their code lives in the library being unloaded. Each test's
  // SObject has deleted its own at the end of the test.
  static void TearDownTestSuite() {
    if (s_handle)
      NmPlatform::FreeLibraryFile(s_handle);
  }
  // A fatal failure here skips the test body, so no test calls through a null table when the
  // library didn't load.
  void SetUp() override { ASSERT_NE(s_intf, nullptr); }

  // Owns the object and deletes it at the end of the scope. It must not be copied, as both copies
  // would delete the same pointer; New builds it straight in its result.
  struct SObject {
    IZemlin* p;
    explicit SObject(IZemlin* z) : p(z) {}
    ~SObject() { delete p; }
    IZemlin* operator->() { return p; }
  };
  SObject New() { return SObject(s_intf->NewZemlin()); }

  // Resets first, so one object can measure several streams in a row.
  static int LengthOf(IZemlin* z, const std::vector<uint8_t>& bytes) {
    z->iReset();
    EXPECT_EQ(z->iAddMp3Data(bytes.data(), int(bytes.size())), 0);
    return z->jGetLenMs();
  }

  static std::vector<uint8_t> ExportMp3(double seconds, int rate, int channels, uint32_t bitrate) {
    BE_CONFIG c = ExportConfig(bitrate, uint32_t(rate));
    if (channels == 1)
      c.format.LHV1.nMode = BE_MP3_MODE_MONO;
    // Rates under 32000 Hz don't exist in MPEG-1. The same setting also serves 11025 and 8000 Hz,
    // where the test below expects MPEG-2.5 headers.
    if (rate < 32000)
      c.format.LHV1.dwMpegVersion = MPEG2;
    std::vector<uint8_t> mp3;
    uint32_t per = 0;
    EXPECT_TRUE(EncodeAll(s_lame, c, Tone(seconds, rate, channels), uint32_t(576 * channels), &mp3, &per));
    return mp3;
  }

  static void* s_handle;
  static const SZemlinIntf* s_intf;
  static CLameEncLib s_lame;
};

void* ZemlinTest::s_handle = nullptr;
const SZemlinIntf* ZemlinTest::s_intf = nullptr;
CLameEncLib ZemlinTest::s_lame;

// Rounds just as LengthMs does, with one truncation after the sum, so the two results can be
// compared for equality.
int FramesMs(const std::vector<SRawFrame>& frames) {
  double ms = 0;
  for (const SRawFrame& f : frames)
    ms += f.samples * 1000.0 / f.sampleRate;
  return int(ms + 1e-6);
}

TEST_F(ZemlinTest, TableAnswersVersionAndKeepsTheSink) {
  ASSERT_NE(s_intf->GetIntfVersion, nullptr);
  ASSERT_NE(s_intf->InitDll, nullptr);
  ASSERT_NE(s_intf->UninitDll, nullptr);
  ASSERT_NE(s_intf->NewZemlin, nullptr);
  EXPECT_EQ(s_intf->GetIntfVersion(), 3);

  NmTest::CRecordingLog sink;
  EXPECT_EQ(s_intf->InitDll(&sink), 0);
  // One reference is the test's own, the other was taken by InitDll.
  EXPECT_EQ(sink.Refs(), 2) << "the library holds the sink while initialised";
  {
    SObject z = New();
    ASSERT_NE(z.p, nullptr);
    // No 4 bytes in here form a header. Scan skips 7 of the 10 and holds the last 3, which is
    // enough to make the object log its warning.
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(z->iAddMp3Data(junk, sizeof junk), 0);
  }
  // Must come before the sink leaves the scope, because the library keeps a pointer to it until
  // then.
  EXPECT_EQ(s_intf->UninitDll(), 0);
  EXPECT_EQ(sink.Refs(), 1);
  const auto lines = sink.Lines();
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines)
    EXPECT_EQ(l.module, NmDbg::kDbgMod_Zml) << l.text;
}

TEST_F(ZemlinTest, EveryObjectSlotAnswers) {
  SObject a = New();
  SObject b = New();
  ASSERT_NE(a.p, nullptr);
  ASSERT_NE(a.p, b.p);
  EXPECT_EQ(a->iReset(), 0);
  EXPECT_EQ(a->jGetLenMs(), 0);
  // Null is accepted only together with size 0; with a positive size it is an error, as is a
  // negative size with a valid pointer.
  EXPECT_EQ(a->iAddMp3Data(nullptr, 0), 0);
  EXPECT_EQ(a->iAddMp3Data(nullptr, 5), -1);
  const uint8_t one = 0xFF;
  EXPECT_EQ(a->iAddMp3Data(&one, -1), -1);
  EXPECT_EQ(a->jGetLenMs(), 0);
}

// The export's stream: 10 s of 44.1 kHz stereo at 128 kbit/s, whole and in pieces of every kind.
TEST_F(ZemlinTest, CountsTheExportStreamWholeAndInPieces) {
  const std::vector<uint8_t> mp3 = ExportMp3(10.0, 44100, 2, 128);
  size_t end = 0;
  const std::vector<SRawFrame> frames = WalkLayer3Frames(mp3, &end);
  ASSERT_EQ(end, mp3.size());
  const int framesMs = FramesMs(frames);
  const long long decoded = Mpg123Samples(mp3);
  ASSERT_GT(decoded, 0);
  // One frame lasts about 26.12 ms, which is the tolerance against the decoder's sample count.
  const double frameMs = 1152 * 1000.0 / 44100;

  SObject z = New();
  const int whole = LengthOf(z.p, mp3);
  EXPECT_EQ(whole, framesMs);
  EXPECT_NEAR(whole, decoded * 1000.0 / 44100, frameMs) << "libmpg123's length of the same bytes";
  // 10 s of PCM, plus the encoder's start delay (1105 samples) and its padded last frame.
  EXPECT_GE(whole, 10000);
  EXPECT_LE(whole, 10000 + 1105 * 1000.0 / 44100 + frameMs);

  // The sizes aim at the edges: 1 and 3 are shorter than a header, 4 is exactly one, a byte around
  // the frame size makes the cuts drift through the frames, and 65536 exceeds the counter's
  // look-ahead of 8192.
  const size_t frameBytes = frames[0].bytes;
  for (size_t piece : {size_t(1), size_t(3), size_t(4), frameBytes - 1, frameBytes, frameBytes + 1,
                       size_t(1000), size_t(65536)}) {
    z->iReset();
    for (size_t at = 0; at < mp3.size(); at += piece)
      ASSERT_EQ(z->iAddMp3Data(mp3.data() + at, int(std::min(piece, mp3.size() - at))), 0);
    EXPECT_EQ(z->jGetLenMs(), whole) << "pieces of " << piece;
  }
  // The fixed seed makes every run cut the stream in the same places, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  z->iReset();
  for (size_t at = 0; at < mp3.size();) {
    const size_t n = std::min<size_t>(mp3.size() - at, 1 + rng() % 900);
    z->iAddMp3Data(mp3.data() + at, int(n));
    at += n;
  }
  EXPECT_EQ(z->jGetLenMs(), whole) << "random pieces";
}

// A frame counts once its last byte has come; the time so far is that of the whole frames.
TEST_F(ZemlinTest, PartialFrameCountsWhenComplete) {
  const std::vector<uint8_t> mp3 = ExportMp3(1.0, 44100, 2, 128);
  const std::vector<SRawFrame> frames = WalkLayer3Frames(mp3, nullptr);
  ASSERT_GE(frames.size(), 10u);
  SObject z = New();
  // Index 10 is the eleventh frame, so ten whole frames lie before this offset.
  const size_t tenth = frames[10].offset;
  z->iAddMp3Data(mp3.data(), int(tenth + frames[10].bytes / 2));
  // Ten frames are 261 ms; the half frame is held and adds nothing until its rest arrives, which
  // makes it 287 ms.
  EXPECT_EQ(z->jGetLenMs(), int(10 * 1152 * 1000.0 / 44100));
  z->iAddMp3Data(mp3.data() + tenth + frames[10].bytes / 2, int(frames[10].bytes - frames[10].bytes / 2));
  EXPECT_EQ(z->jGetLenMs(), int(11 * 1152 * 1000.0 / 44100));
  z->iReset();
  EXPECT_EQ(z->jGetLenMs(), 0);
  // A single frame right after a reset counts at once, without a following header to confirm it:
  // 26 ms.
  z->iAddMp3Data(mp3.data(), int(frames[0].bytes));
  EXPECT_EQ(z->jGetLenMs(), int(1152 * 1000.0 / 44100)) << "the reset forgot the held bytes";
}

// MPEG-2 and MPEG-2.5 Layer III frames hold 576 samples.
TEST_F(ZemlinTest, CountsMpeg2And25Frames) {
  struct {
    int rate;
    // The raw header field, not the counter's own version number: 2 stands for MPEG-2 and 0 for
    // MPEG-2.5.
    int versionBits;
  } cases[] = {{22050, 2}, {16000, 2}, {11025, 0}, {8000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::vector<uint8_t> mp3 = ExportMp3(3.0, c.rate, 1, 32);
    const std::vector<SRawFrame> frames = WalkLayer3Frames(mp3, nullptr);
    ASSERT_FALSE(frames.empty());
    ASSERT_EQ(frames[0].versionBits, c.versionBits);
    ASSERT_EQ(frames[0].sampleRate, c.rate);
    SObject z = New();
    const int ms = LengthOf(z.p, mp3);
    EXPECT_EQ(ms, int(frames.size() * 576 * 1000.0 / c.rate + 1e-6));
    // Allows for the encoder's delay of 1105 samples and two frames. At 8000 Hz that is 138 + 144
    // = 282 ms.
    EXPECT_NEAR(ms, 3000, 1105 * 1000.0 / c.rate + 2 * 576 * 1000.0 / c.rate);
  }
}

// An MP3 file as ffmpeg writes it (ID3v2 tag, info frame) gives the time libmpg123 decodes;
// junk before, between and after the frames and an ID3v1 tag add nothing.
TEST_F(ZemlinTest, SkipsTagsInfoFrameAndJunk) {
  const std::string path = NmTestMedia::StereoMp3();
  ASSERT_FALSE(path.empty());
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 10000u);
  ASSERT_EQ(std::string(file.begin(), file.begin() + 3), "ID3");
  SObject z = New();
  const int ms = LengthOf(z.p, file);
  EXPECT_NEAR(ms, Mpg123Samples(file) * 1000.0 / 44100, 1.0);

  const std::vector<uint8_t> clean = ExportMp3(4.0, 44100, 2, 128);
  const std::vector<SRawFrame> frames = WalkLayer3Frames(clean, nullptr);
  const int cleanMs = LengthOf(z.p, clean);
  std::mt19937 rng(11);
  // Random bytes can contain something that looks like a header, which puts the rule to the test
  // that a frame after lost sync needs a matching successor.
  auto junk = [&](size_t n) {
    std::vector<uint8_t> j(n);
    for (auto& b : j)
      b = uint8_t(rng());
    return j;
  };
  std::vector<uint8_t> dirty = junk(1500);
  // Cutting at a frame's start leaves every frame whole, so the expected length stays exactly that
  // of the clean stream.
  const size_t cut = frames[40].offset;
  dirty.insert(dirty.end(), clean.begin(), clean.begin() + cut);
  const std::vector<uint8_t> middle = junk(700);
  dirty.insert(dirty.end(), middle.begin(), middle.end());
  dirty.insert(dirty.end(), clean.begin() + cut, clean.end());
  std::string tag = "TAG";
  // 128 bytes is the full size of an ID3v1 tag and the amount the counter skips. It must directly
  // follow the last frame, as the mark is recognised only while locked.
  tag.resize(128, 'x');
  dirty.insert(dirty.end(), tag.begin(), tag.end());
  EXPECT_EQ(LengthOf(z.p, dirty), cleanMs);

  // At 97 bytes a piece, a frame of 417 bytes spans at least five calls, so tags, junk and
  // confirming headers are all met in parts.
  z->iReset();
  for (size_t at = 0; at < dirty.size(); at += 97)
    z->iAddMp3Data(dirty.data() + at, int(std::min<size_t>(97, dirty.size() - at)));
  EXPECT_EQ(z->jGetLenMs(), cleanMs) << "in pieces";
}

}  // namespace
