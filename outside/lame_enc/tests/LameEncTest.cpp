// Conformance of lame_enc.so: loaded by file name, the export's stream settings, handles.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "outside/lame_enc/tests/LameEncHelper.h"

using namespace NmLameTest;

namespace {

// Checks the encoder library purely through its exported functions: version, stream format,
// refusals, gapless pieces and the info tag. Each test gets a new fixture, so it loads the library
// itself and shares no stream with another test. The usual order is init, encode, deinit, close;
// deinit flushes the last bytes and ends the input, while the handle lives on until it is closed.
// The output is judged by its frame headers and by decoding it.
class LameEncTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test calls through a null
  // pointer.
  void SetUp() override { ASSERT_TRUE(lib.Load()) << NmPlatform::LastLibraryError(); }
  CLameEncLib lib;
};

TEST_F(LameEncTest, ExportsEveryEntryAndItsVersion) {
  BE_VERSION v;
  // A nonzero fill shows up a major version that the call did not write: 0xAB would read as 171,
  // not 1.
  std::memset(&v, 0xAB, sizeof v);
  lib.version(&v);
  EXPECT_EQ(v.byDLLMajorVersion, 1);
  EXPECT_GE(v.byMajorVersion, 3);  // the encoder engine
  EXPECT_LT(std::strlen(v.zHomepage), sizeof v.zHomepage);
  // There is no result to check; the test passes this line if the call returns at all.
  lib.version(nullptr);  // refused quietly
}

// The export's stream: 10 s of 44.1 kHz stereo in the chunks the engines feed (576 frames).
TEST_F(LameEncTest, ExportStreamIsCbr128JointStereoWithItsBits) {
  const std::vector<int16_t> pcm = Tone(10.0, 44100, 2);
  std::vector<uint8_t> mp3;
  uint32_t perChunk = 0;
  // 1152 samples are half of the 2304 that init reports, so the library has to gather a frame over
  // two calls.
  ASSERT_TRUE(EncodeAll(lib, ExportConfig(128, 44100), pcm, 1152, &mp3, &perChunk));
  EXPECT_EQ(perChunk, 2304u);  // one MPEG-1 frame of two channels

  size_t end = 0;
  const std::vector<SRawFrame> frames = WalkLayer3Frames(mp3, &end);
  ASSERT_FALSE(frames.empty());
  // The walk stops at the first byte that starts no valid frame, so reaching the end proves that
  // nothing lies between or after the frames.
  EXPECT_EQ(end, mp3.size()) << "bytes that are no frame";
  for (const SRawFrame& f : frames) {
    SCOPED_TRACE(testing::Message() << "frame at " << f.offset);
    ASSERT_EQ(f.versionBits, 3);  // MPEG-1
    ASSERT_EQ(f.layerBits, 1);    // Layer III
    ASSERT_EQ(f.bitrateIndex, 9);  // 128 kbit/s
    ASSERT_EQ(f.sampleRate, 44100);
    ASSERT_EQ(f.mode, 1);  // joint stereo
    ASSERT_FALSE(f.protectedByCrc);
    ASSERT_TRUE(f.privateBit);
    ASSERT_TRUE(f.copyright);
    ASSERT_TRUE(f.original);
    ASSERT_EQ(f.emphasis, 0);
  }
  EXPECT_FALSE(HoldsTag(mp3, frames.front())) << "a VBR header frame";

  // Every frame decodes: the stream is 10 s plus the encoder's delay and its last frame.
  long rate = 0;
  int channels = 0;
  const long long decoded = Mpg123Samples(mp3, &rate, &channels);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(channels, 2);
  // Holds only because Mpg123Samples turns gapless trimming off, and it also fails on that
  // function's -1.
  EXPECT_EQ(decoded, (long long)frames.size() * 1152);
  EXPECT_GE(decoded, 441000);
  // Together with the lower bound this admits 383 to 385 frames: 383 * 1152 = 441216 is the first
  // count that covers the input, and the limit is 444456.
  EXPECT_LE(decoded, 441000 + 3 * 1152);
}

// Bit rate 32 asks for MPEG-2: the 44.1 kHz input becomes a 22.05 kHz stream.
TEST_F(LameEncTest, LowBitrateAsksForMpeg2) {
  std::vector<uint8_t> mp3;
  ASSERT_TRUE(EncodeAll(lib, ExportConfig(32, 44100), Tone(2.0, 44100, 2), 1152, &mp3));
  const std::vector<SRawFrame> frames = WalkLayer3Frames(mp3, nullptr);
  // Two seconds at 22050 Hz are about 77 frames of 576, so this lower bound mainly keeps the loop
  // below from passing on a nearly empty stream.
  ASSERT_GT(frames.size(), 50u);
  for (const SRawFrame& f : frames) {
    ASSERT_EQ(f.versionBits, 2);
    ASSERT_EQ(f.sampleRate, 22050);
    ASSERT_EQ(f.bitrateIndex, 4);  // 32 kbit/s in MPEG-2
  }
  // The tolerance of 0.1 s is 2205 samples, a little under four frames, which leaves room for the
  // encoder's delay and the padding of the last frame.
  EXPECT_NEAR(double(Mpg123Samples(mp3)) / 22050.0, 2.0, 0.1);
}

TEST_F(LameEncTest, MonoStreamTakesOneChannel) {
  // ExportConfig picks joint stereo, and MPEG1 for any bit rate above 32; neither fits a mono
  // stream at 22050 Hz, so both are replaced.
  BE_CONFIG c = ExportConfig(64, 22050);
  c.format.LHV1.nMode = BE_MP3_MODE_MONO;
  c.format.LHV1.dwMpegVersion = MPEG2;
  std::vector<uint8_t> mp3;
  uint32_t perChunk = 0;
  ASSERT_TRUE(EncodeAll(lib, c, Tone(1.0, 22050, 1), 576, &mp3, &perChunk));
  // One MPEG-2 frame of a single channel; in mono, samples and sample frames are the same count.
  EXPECT_EQ(perChunk, 576u);
  const std::vector<SRawFrame> frames = WalkLayer3Frames(mp3, nullptr);
  ASSERT_FALSE(frames.empty());
  for (const SRawFrame& f : frames)
    ASSERT_EQ(f.mode, 3);
}

TEST_F(LameEncTest, RefusesBadConfigurationsAndHandles) {
  uint32_t samples = 0, size = 0;
  // Starts at a nonzero value so that the check for 0 shows that the refused init cleared it.
  HBE_STREAM h = 77;
  BE_CONFIG c = ExportConfig(128, 44100);
  c.dwConfig = 2;  // no such layout
  EXPECT_EQ(lib.init(&c, &samples, &size, &h), BE_ERR_INVALID_FORMAT);
  EXPECT_EQ(h, 0u);
  // Each case starts again from a valid configuration, so only the field changed next can be the
  // cause of the refusal.
  c = ExportConfig(128, 44100);
  c.format.LHV1.dwStructSize = 200;
  EXPECT_EQ(lib.init(&c, &samples, &size, &h), BE_ERR_INVALID_FORMAT_PARAMETERS);
  c = ExportConfig(128, 44100);
  c.format.LHV1.nMode = 9;
  EXPECT_EQ(lib.init(&c, &samples, &size, &h), BE_ERR_INVALID_FORMAT_PARAMETERS);
  EXPECT_EQ(lib.init(nullptr, &samples, &size, &h), BE_ERR_INVALID_FORMAT_PARAMETERS);

  std::vector<uint8_t> out(88200);
  std::vector<int16_t> pcm(1152);
  uint32_t len = 123;
  EXPECT_EQ(lib.encode(0, 1152, pcm.data(), out.data(), &len), BE_ERR_INVALID_HANDLE);
  // 0 is the value a failed init leaves behind, and this one was not given out by init; both must
  // be refused by lookup, before any stream is used.
  EXPECT_EQ(lib.encode(0xBADu, 1152, pcm.data(), out.data(), &len), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(lib.deinit(0xBADu, out.data(), &len), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(lib.close(0xBADu), BE_ERR_INVALID_HANDLE);

  c = ExportConfig(128, 44100);
  ASSERT_EQ(lib.init(&c, &samples, &size, &h), BE_ERR_SUCCESSFUL);
  EXPECT_NE(h, 0u);
  // An odd count cannot be split over two channels. The refusals here must leave the stream
  // intact, since the valid call after them has to succeed.
  EXPECT_EQ(lib.encode(h, 1151, pcm.data(), out.data(), &len), BE_ERR_INVALID_FORMAT_PARAMETERS)
      << "half a stereo sample";
  EXPECT_EQ(lib.encode(h, 1152, nullptr, out.data(), &len), BE_ERR_INVALID_FORMAT_PARAMETERS);
  EXPECT_EQ(lib.encode(h, 1152, pcm.data(), out.data(), &len), BE_ERR_SUCCESSFUL);
  // The flush ends the input but not the handle: encode is refused from here on, while close still
  // succeeds, once.
  EXPECT_EQ(lib.deinit(h, out.data(), &len), BE_ERR_SUCCESSFUL);
  EXPECT_EQ(lib.encode(h, 1152, pcm.data(), out.data(), &len), BE_ERR_INVALID_HANDLE)
      << "samples after the flush";
  EXPECT_EQ(lib.close(h), BE_ERR_SUCCESSFUL);
  EXPECT_EQ(lib.close(h), BE_ERR_INVALID_HANDLE);
  EXPECT_EQ(lib.encode(h, 1152, pcm.data(), out.data(), &len), BE_ERR_INVALID_HANDLE);
}

// A piece ended with the no-gap flush holds all of its audio and nothing of the next one: each
// piece decodes alone to its own tone, in whatever order the pieces are spliced, and the stream's
// end then has nothing more to give. The encoder goes on: the first piece is heard after a new
// encoder's delay and the decoder's (576 + 529 samples), the next one 800 samples into its first
// frame (where the flush leaves the encoder) and the decoder's delay.
TEST_F(LameEncTest, NoGapFlushEndsAPieceWithItsOwnAudio) {
  // Each piece is 20 * 576 = 11520 sample frames. The delays come to 1105 for the first piece and
  // 1329 for the later one.
  const int kRate = 44100, kChunk = 576, kChunks = 20, kDelay = 576 + 529, kLaterDelay = 800 + 529;
  BE_CONFIG c = ExportConfig(128, kRate);
  uint32_t samples = 0, size = 0;
  HBE_STREAM h = 0;
  ASSERT_EQ(lib.init(&c, &samples, &size, &h), BE_ERR_SUCCESSFUL);
  std::vector<uint8_t> out(88200);
  // Encodes one tone on the shared stream h and ends it with the no-gap flush, whose bytes belong
  // to this piece. The phase runs on across chunks through k * kChunk + i, so chunk borders make
  // no click.
  auto piece = [&](double hz) {
    std::vector<uint8_t> mp3;
    std::vector<int16_t> pcm(size_t(kChunk) * 2);
    for (int k = 0; k < kChunks; ++k) {
      for (int i = 0; i < kChunk; ++i)
        pcm[size_t(2 * i)] = pcm[size_t(2 * i + 1)] =
            int16_t(10000 * std::sin(2 * M_PI * hz * (k * kChunk + i) / kRate));
      uint32_t len = 0;
      // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
      // returns the bytes.
      EXPECT_EQ(lib.encode(h, uint32_t(pcm.size()), pcm.data(), out.data(), &len), BE_ERR_SUCCESSFUL);
      mp3.insert(mp3.end(), out.begin(), out.begin() + len);
    }
    uint32_t len = 0;
    EXPECT_EQ(lib.flushNoGap(h, out.data(), &len), BE_ERR_SUCCESSFUL);
    mp3.insert(mp3.end(), out.begin(), out.begin() + len);
    return mp3;
  };
  // a must be encoded before b, as only the first piece has the new encoder's delay. In a window
  // of 300 samples at 44100 Hz the tones make exactly 3 and 9 cycles, so neither leaks into the
  // measurement of the other.
  const std::vector<uint8_t> a = piece(441), b = piece(1323);
  // Nonzero beforehand, so the 0 expected below must have been written by the call.
  uint32_t len = 99;
  EXPECT_EQ(lib.flushNoGap(h, out.data(), &len), BE_ERR_SUCCESSFUL);
  EXPECT_EQ(len, 0u) << "nothing was handed in since the last flush";
  EXPECT_EQ(lib.deinit(h, out.data(), &len), BE_ERR_SUCCESSFUL);
  EXPECT_EQ(len, 0u) << "the last flush gave everything";
  EXPECT_EQ(lib.flushNoGap(h, out.data(), &len), BE_ERR_INVALID_HANDLE) << "after the stream's end";
  EXPECT_EQ(lib.close(h), BE_ERR_SUCCESSFUL);

  size_t end = 0;
  // For a, 11520 + 1105 = 12625 samples need 11 frames; for b, 11520 + 1329 = 12849 need 12.
  EXPECT_EQ(WalkLayer3Frames(a, &end).size() * 1152, size_t(std::ceil((kChunks * kChunk + kDelay) / 1152.0)) * 1152);
  EXPECT_EQ(end, a.size());
  EXPECT_EQ(WalkLayer3Frames(b, &end).size() * 1152,
            size_t(std::ceil((kChunks * kChunk + kLaterDelay) / 1152.0)) * 1152);
  EXPECT_EQ(end, b.size());
  struct SCase {
    const char* name;
    std::vector<uint8_t> bytes;
    double own, other;
    int delay;
  } cases[] = {{"a alone", a, 441, 1323, kDelay}, {"b alone", b, 1323, 441, kLaterDelay}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The decoded position just after the piece's last input sample: 12625 for a, 12849 for b.
    const int toneEnd = k.delay + kChunks * kChunk;
    int ch = 0;
    const std::vector<int16_t> pcm = Mpg123Pcm(k.bytes, &ch);
    ASSERT_EQ(ch, 2);
    const size_t frames = pcm.size() / 2;
    ASSERT_GE(frames, size_t(toneEnd));
    int first = -1, last = -1;
    for (size_t i = 0; i < frames; ++i)
      if (std::abs(pcm[2 * i]) > 500) {
        if (first < 0) first = int(i);
        last = int(i);
      }
    EXPECT_NEAR(first, k.delay, 32) << "where the piece's audio begins";
    EXPECT_GE(last, toneEnd - 32) << "the piece's last samples are in its own bytes";
    for (size_t w = 0; w + 300 <= frames; w += 300) {
      EXPECT_LT(ToneLevel(pcm, 2, w, 300, k.other, kRate), 1000) << "the other tone at " << w;
      // The piece's own tone is measured only in windows at least 300 samples away from both of
      // its ends, where the level is steady. For a these start at 1500 up to 12000.
      if (int(w) >= k.delay + 300 && int(w) + 600 <= toneEnd) {
        EXPECT_GT(ToneLevel(pcm, 2, w, 300, k.own, kRate), 8000) << "its own tone at " << w;
      }
    }
  }
  // Spliced the other way round, b's bytes are followed by a's audio only after a's own delay.
  std::vector<uint8_t> ba = b;
  ba.insert(ba.end(), a.begin(), a.end());
  int ch = 0;
  const std::vector<int16_t> pcm = Mpg123Pcm(ba, &ch);
  const size_t bFrames = WalkLayer3Frames(b, nullptr).size() * 1152;
  // b fills 12 * 1152 = 13824 samples, so a's audio is due at 14929. The windows stop at least 600
  // samples before that, clear of the tone's onset.
  for (size_t w = 0; w + 300 <= bFrames + kDelay - 600; w += 300)
    EXPECT_LT(ToneLevel(pcm, 2, w, 300, 441, kRate), 1000) << "a's tone at " << w;
  EXPECT_GT(ToneLevel(pcm, 2, bFrames + kDelay + 600, 300, 441, kRate), 8000);
}

// With a VBR header asked for, the first frame is kept for it and the info tag is written there.
TEST_F(LameEncTest, InfoTagIsWrittenIntoTheFileAndClosesTheStream) {
  // A writable array is needed, since mkdtemp replaces the X characters in place.
  char dirTemplate[] = "/tmp/lame_enc_test_XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  const std::string dir = dirTemplate;
  const std::string path = dir + "/vbr.mp3";

  BE_CONFIG c = ExportConfig(128, 44100);
  c.format.LHV1.bWriteVBRHeader = 1;
  c.format.LHV1.bEnableVBR = 1;
  // Takes out the CBR preset that ExportConfig sets, so the configuration asks for VBR alone.
  c.format.LHV1.nPreset = LQP_NOPRESET;
  c.format.LHV1.nVbrMethod = VBR_METHOD_NEW;
  c.format.LHV1.nVBRQuality = 4;
  uint32_t samples = 0, size = 0;
  HBE_STREAM h = 0;
  ASSERT_EQ(lib.init(&c, &samples, &size, &h), BE_ERR_SUCCESSFUL);
  const std::vector<int16_t> pcm = Tone(2.0, 44100, 2);
  std::vector<uint8_t> mp3, out(88200);
  // Feeds the chunk size that init reported, so each call but the last hands in that full amount.
  for (size_t at = 0; at < pcm.size(); at += samples) {
    uint32_t len = 0;
    const uint32_t n = uint32_t(std::min<size_t>(samples, pcm.size() - at));
    ASSERT_EQ(lib.encode(h, n, pcm.data() + at, out.data(), &len), BE_ERR_SUCCESSFUL);
    mp3.insert(mp3.end(), out.begin(), out.begin() + len);
  }
  uint32_t len = 0;
  ASSERT_EQ(lib.deinit(h, out.data(), &len), BE_ERR_SUCCESSFUL);
  mp3.insert(mp3.end(), out.begin(), out.begin() + len);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(mp3.data(), 1, mp3.size(), f);
  // The file must hold the whole flushed stream and be closed before the tag call, which opens it
  // by path and changes bytes already on disk.
  std::fclose(f);

  EXPECT_EQ(lib.writeInfoTag(h, path.c_str()), BE_ERR_SUCCESSFUL);
  // The tag call takes the place of close at the end of a stream, so a caller must use one or the
  // other for a handle.
  EXPECT_EQ(lib.close(h), BE_ERR_INVALID_HANDLE) << "the stream is closed by the tag";

  std::vector<uint8_t> written(mp3.size());
  f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The file has to be at least as long as what was written, as the tag goes into the reserved
  // first frame.
  ASSERT_EQ(std::fread(written.data(), 1, written.size(), f), written.size());
  std::fclose(f);
  const std::vector<SRawFrame> frames = WalkLayer3Frames(written, nullptr);
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(HoldsTag(written, frames.front()));
  std::filesystem::remove_all(dir);
}

}  // namespace
