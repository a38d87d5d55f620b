// The fake decoder behind the audio binding's seam: what it serves and what it records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "shell/CAudioDllWrapper.h"
#include "shell/tests/FakeAudioDecoder.h"

namespace {

using NiDll::NiAudioDll::CAudioDllWrapper;
using NiDll::NiAudioDll::IAudioDecoder;
using namespace NmFakeAudio;

// Reads everything in chunks of `chunk` bytes; the sizes of the reads in *sizes.
std::vector<uint8_t> ReadAll(IAudioDecoder* d, int chunk, std::vector<int>* sizes) {
  std::vector<uint8_t> all, buf(size_t(chunk), 0xEE);
  // The bound makes a decoder that does not reach its end fail the checks instead of hanging the
  // test.
  for (int guard = 0; guard < 100000; ++guard) {
    const int n = d->Read(buf.data(), chunk);
    if (n <= 0) break;
    sizes->push_back(n);
    all.insert(all.end(), buf.begin(), buf.begin() + n);
  }
  return all;
}

TEST(FakeAudioDecoder, SeamHandsOutTheFakeOnlyWhileItLives) {
  // The null answers before and after the seam depend on the real library not being loaded in this
  // process.
  ASSERT_FALSE(CAudioDllWrapper::IsLoaded());
  EXPECT_EQ(CAudioDllWrapper::NewAudioDecoder(3), nullptr);
  {
    SFakePcm pcm;
    CFakeDecoderSeam seam(pcm);
    IAudioDecoder* d = CAudioDllWrapper::NewAudioDecoder(3);
    ASSERT_NE(d, nullptr);
    delete d;
    // With the flag set the factory answers null before it makes a decoder, so the count of made
    // ones stays at 1.
    seam.SetNone(true);
    EXPECT_EQ(CAudioDllWrapper::NewAudioDecoder(3), nullptr);
    EXPECT_EQ(seam.Calls().made, 1);
    EXPECT_EQ(seam.Calls().deleted, 1);
    ASSERT_EQ(seam.Calls().modes.size(), 1u);
    EXPECT_EQ(seam.Calls().modes[0], 3);
  }
  EXPECT_EQ(CAudioDllWrapper::NewAudioDecoder(3), nullptr);
}

struct SFormatCase {
  int rate, channels, bits;
  int64_t frames;
  int lastRead;
  int chunk;
};

// Each parameter set is one format with its length in frames, the cap on the last read (-1 for
// none) and the size of the reads in bytes.
class FakeDecoderFormats : public ::testing::TestWithParam<SFormatCase> {};

TEST_P(FakeDecoderFormats, ServesTheFormatTheLengthAndTheShortLastRead) {
  const SFormatCase c = GetParam();
  SFakePcm pcm;
  pcm.rate = c.rate;
  pcm.channels = c.channels;
  pcm.bits = c.bits;
  pcm.frames = c.frames;
  pcm.lastReadBytes = c.lastRead;
  // The values stay within 0 to 199, so the same pattern fits unsigned 8-bit and signed 16-bit
  // samples, and it tells neighbouring frames and the two channels apart.
  pcm.sample = [](int64_t frame, int ch) { return int((frame * 3 + ch) % 200); };
  CFakeDecoderSeam seam(pcm);
  std::unique_ptr<IAudioDecoder> d(CAudioDllWrapper::NewAudioDecoder(3));
  ASSERT_NE(d, nullptr);
  d->Init();
  ASSERT_EQ(d->Open(L"/x/a.ogg"), 0);
  int rate = 0, ch = 0, bits = 0;
  ASSERT_EQ(d->GetFormat(&rate, &ch, &bits), 0);
  EXPECT_EQ(rate, c.rate);
  EXPECT_EQ(ch, c.channels);
  EXPECT_EQ(bits, c.bits);
  EXPECT_DOUBLE_EQ(d->GetDuration(), double(c.frames) / c.rate);

  std::vector<int> sizes;
  const std::vector<uint8_t> all = ReadAll(d.get(), c.chunk, &sizes);
  const int frameBytes = c.channels * c.bits / 8;
  const size_t fullBytes = size_t(c.frames) * size_t(frameBytes);
  ASSERT_FALSE(sizes.empty());
  // Reads before the last must fill the whole chunk; a short one is allowed at the end alone.
  for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], c.chunk) << i;
  // What the last read would hold without a cap. For 10000 frames of 4 bytes in chunks of 2304, 17
  // full reads take 39168 of the 40000 bytes and leave 832.
  const size_t lastFull = fullBytes - size_t(c.chunk) * (sizes.size() - 1);
  if (c.lastRead >= 0)
    EXPECT_EQ(size_t(sizes.back()), std::min<size_t>(lastFull, size_t(c.lastRead)));
  else
    EXPECT_EQ(all.size(), fullBytes);
  // Sample values at their frames, in the format's byte layout.
  for (size_t at = 0; at + size_t(frameBytes) <= all.size(); at += size_t(frameBytes) * 97) {
    // The loop moves on by 97 frames at a time, which checks places all along the data without
    // comparing each sample.
    const int64_t frame = int64_t(at / size_t(frameBytes));
    for (int k = 0; k < c.channels; ++k) {
      const int want = int((frame * 3 + k) % 200);
      // 16-bit samples are put together low byte first, then cast to get their sign back.
      const int got = c.bits == 8 ? all[at + size_t(k)]
                                  : int(int16_t(all[at + size_t(2 * k)] | (all[at + size_t(2 * k) + 1] << 8)));
      ASSERT_EQ(got, want) << "frame " << frame << " channel " << k;
    }
  }
  // The position is at the end even where the last read was cut short, since the cap takes away
  // bytes and not source time.
  EXPECT_NEAR(d->GetPos(), double(c.frames) / c.rate, 1.0 / c.rate);
  EXPECT_EQ(d->Read(std::vector<uint8_t>(16).data(), 16), 0);
  // A seek starts the samples again at that time.
  ASSERT_EQ(d->Seek(0.5 * double(c.frames) / c.rate), 0);
  std::vector<uint8_t> one(static_cast<size_t>(frameBytes));
  ASSERT_EQ(d->Read(one.data(), frameBytes), frameBytes);
  // With an odd length the middle is cut down: 3001 frames give 1500. Neighbouring frames differ
  // by 3 in the pattern, apart from its wrap at 200, and the margin below is that one frame.
  const int64_t half = int64_t(0.5 * double(c.frames));
  EXPECT_NEAR(double(c.bits == 8 ? one[0] : int(int16_t(one[0] | (one[1] << 8)))), double((half * 3) % 200), 3.0);
  d->Close();
  d->Uninit();
}

// The last set has 1728 frames of 4 bytes, exactly three chunks of 2304: a full chunk that reaches
// the end must still be treated as the last read and cut to 100 bytes.
INSTANTIATE_TEST_SUITE_P(Formats, FakeDecoderFormats,
                         ::testing::Values(SFormatCase{44100, 2, 16, 10000, -1, 2304},
                                           SFormatCase{8000, 1, 8, 3001, -1, 576},
                                           SFormatCase{22050, 1, 16, 5000, 100, 1152},
                                           SFormatCase{48000, 2, 8, 4000, 10, 1152},
                                           SFormatCase{11025, 2, 16, 576 * 3, 100, 2304}));

TEST(FakeAudioDecoder, TempoCoversMoreSourceAndOpenFailureAndFormatFailureAreServed) {
  SFakePcm pcm;
  pcm.rate = 1000;
  pcm.channels = 1;
  pcm.frames = 1000;
  CFakeDecoderSeam seam(pcm);
  std::unique_ptr<IAudioDecoder> d(CAudioDllWrapper::NewAudioDecoder(3));
  ASSERT_EQ(d->Open(L"a"), 0);
  ASSERT_EQ(d->SetTempo(200), 0);
  std::vector<uint8_t> buf(200);
  // 200 bytes are 100 mono 16-bit frames; at tempo 200 they cover 200 source frames, which is 0.2
  // s at a rate of 1000.
  ASSERT_EQ(d->Read(buf.data(), 200), 200);  // 100 frames at twice the pace
  EXPECT_NEAR(d->GetPos(), 0.2, 1e-9);
  std::vector<int> sizes;
  const auto rest = ReadAll(d.get(), 200, &sizes);
  EXPECT_EQ(rest.size(), 800u);  // 400 more frames cover the other 800 of the source
  ASSERT_EQ(seam.Calls().tempos.size(), 1u);
  EXPECT_EQ(seam.Calls().tempos[0], 200);

  // Both failures are set up at once: the decoder is made as usual, then Open and GetFormat answer
  // the given codes unchanged.
  SFakePcm bad;
  bad.openResult = 0x20400001;
  bad.formatResult = -3;
  // The second seam is made while the first still lives, and the newer one supplies the decoder,
  // as its own record of paths shows below.
  CFakeDecoderSeam seam2(bad);
  std::unique_ptr<IAudioDecoder> d2(CAudioDllWrapper::NewAudioDecoder(3));
  EXPECT_EQ(d2->Open(L"b"), 0x20400001);
  int r = 0, c = 0, b = 0;
  EXPECT_EQ(d2->GetFormat(&r, &c, &b), -3);
  // The failed open left the decoder closed, so there is no data to read.
  EXPECT_LE(d2->Read(buf.data(), 200), 0);
  ASSERT_EQ(seam2.Calls().paths.size(), 1u);
  EXPECT_EQ(seam2.Calls().paths[0], L"b");
}

}  // namespace
