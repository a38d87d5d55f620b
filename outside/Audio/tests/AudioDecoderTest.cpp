// The decoder: whole files, sample-accurate seeks, the modes' formats, 8 bits and tempo.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "outside/Audio/tests/AudioLibFixture.h"
#include "outside/testmedia/TestMedia.h"

using namespace NiDll::NiAudioDll;
using namespace NmAudioTest;

namespace {

// ffprobe's duration of the first audio stream less its start time (the encoder delay that a
// decoder drops), in seconds.
double ProbeAudioSeconds(const std::string& path) {
  const std::string cmd =
      "ffprobe -v error -select_streams a:0 -show_entries stream=duration,start_time -of csv=p=0 " +
      NmTestMedia::ShellQuote(path);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p)
    return -1.0;
  double start = 0.0, dur = -1.0;
  const int n = std::fscanf(p, "%lf,%lf", &start, &dur);
  pclose(p);
  return n == 2 ? dur - start : -1.0;
}

std::unique_ptr<IAudioDecoder> OpenDecoder(const SAudioIntf* a, int mode, const std::string& path) {
  std::unique_ptr<IAudioDecoder> d(a->NewAudioDecoder(mode));
  if (d && (d->Init() != 0 || d->Open(Wide(path).c_str()) != 0))
    d.reset();
  return d;
}

std::vector<int16_t> ReadFrames(IAudioDecoder* d, int frames, int channels) {
  std::vector<int16_t> v(static_cast<size_t>(frames) * channels);
  int got = 0;
  while (got < frames) {
    const int n = d->Read(v.data() + static_cast<size_t>(got) * channels, (frames - got) * channels * 2);
    if (n <= 0)
      break;
    got += n / (channels * 2);
  }
  v.resize(static_cast<size_t>(got) * channels);
  return v;
}

}  // namespace

TEST_F(AudioLib, Mode3ReadsTheWholeMp3AsFfprobeCountsIt) {
  const std::string mp3 = NmTestMedia::StereoMp3();
  ASSERT_FALSE(mp3.empty());
  std::unique_ptr<IAudioDecoder> d = OpenDecoder(A, 3, mp3);
  ASSERT_TRUE(d);
  int rate = 0, ch = 0, bits = 0;
  ASSERT_EQ(d->GetFormat(&rate, &ch, &bits), 0);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(ch, 2);
  EXPECT_EQ(bits, 16);
  const std::vector<int16_t> all = DecodeAll(mp3, 3);
  const double frames = static_cast<double>(all.size() / 2);
  const double probe = ProbeAudioSeconds(mp3);
  ASSERT_GT(probe, 0.0);
  EXPECT_NEAR(frames, probe * 44100.0, 1152.0);
  EXPECT_NEAR(d->GetDuration(), frames / 44100.0, 1e-9);  // slot 7: what a read delivers
  // The tone is there: 440 Hz on the left at half scale.
  int peak = 0;
  for (size_t i = 88200; i < 88200 + 4410 * 2; i += 2)
    peak = std::max(peak, std::abs(static_cast<int>(all[i])));
  EXPECT_NEAR(peak, 16384, 1200);
}

TEST_F(AudioLib, SeekThenReadGivesTheSamplesOfThatTime) {
  const std::string mp3 = NmTestMedia::StereoMp3();
  const std::vector<int16_t> all = DecodeAll(mp3, 3);
  ASSERT_GT(all.size(), 441000u);
  std::unique_ptr<IAudioDecoder> d = OpenDecoder(A, 3, mp3);
  ASSERT_TRUE(d);
  for (double t : {2.0, 0.0, 0.01, 7.3, 2.0, 9.5}) {
    ASSERT_EQ(d->Seek(t), 0) << t;
    EXPECT_NEAR(d->GetPos(), t, 1e-9);
    const std::vector<int16_t> got = ReadFrames(d.get(), 4410, 2);
    const size_t from = static_cast<size_t>(std::lround(t * 44100)) * 2;
    ASSERT_EQ(got.size(), std::min<size_t>(4410 * 2, all.size() - from)) << t;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin() + static_cast<std::ptrdiff_t>(from)))
        << "at " << t;
    EXPECT_NEAR(d->GetPos(), t + got.size() / 2 / 44100.0, 1e-9);
  }
  EXPECT_EQ(d->Seek(d->GetDuration()), 0);
  char buf[400];
  EXPECT_EQ(d->Read(buf, sizeof buf), 0);
  EXPECT_NE(d->Seek(d->GetDuration() + 0.5), 0);
}

TEST_F(AudioLib, SeekIsSampleAccurateInOggToo) {
  const std::string ogg = NmTestMedia::SpokenOgg();
  int rate = 0, ch = 0;
  const std::vector<int16_t> all = DecodeAll(ogg, 0, &rate, &ch);
  ASSERT_EQ(rate, 22050);
  ASSERT_EQ(ch, 1);
  EXPECT_NEAR(all.size() / 22050.0, 10.0, 0.001);
  std::unique_ptr<IAudioDecoder> d = OpenDecoder(A, 0, ogg);
  ASSERT_TRUE(d);
  EXPECT_NEAR(d->GetDuration(), 10.0, 0.001);
  for (double t : {3.0, 0.2, 8.765}) {
    ASSERT_EQ(d->Seek(t), 0);
    const std::vector<int16_t> got = ReadFrames(d.get(), 2205, 1);
    const size_t from = static_cast<size_t>(std::lround(t * 22050));
    ASSERT_EQ(got.size(), 2205u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin() + static_cast<std::ptrdiff_t>(from))) << t;
  }
}

TEST_F(AudioLib, Mode4And8BitOutputAgreeWith16Bit) {
  const std::string mp3 = NmTestMedia::StereoMp3();
  const std::vector<int16_t> stereo = DecodeAll(mp3, 3);
  ASSERT_FALSE(stereo.empty());

  // Mode 4: one channel, the mean of both.
  std::unique_ptr<IAudioDecoder> wave = OpenDecoder(A, 4, mp3);
  ASSERT_TRUE(wave);
  int rate = 0, ch = 0, bits = 0;
  wave->GetFormat(&rate, &ch, &bits);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(ch, 1);
  EXPECT_EQ(bits, 16);
  ASSERT_EQ(wave->Seek(2.0), 0);
  const std::vector<int16_t> mono = ReadFrames(wave.get(), 8820, 1);
  ASSERT_EQ(mono.size(), 8820u);
  for (size_t i = 0; i < mono.size(); ++i) {
    const int l = stereo[(88200 + i) * 2], r = stereo[(88200 + i) * 2 + 1];
    ASSERT_EQ(mono[i], (l + r) >> 1) << i;
  }

  // 8 bits, by mode 1 and by asking mode 3 for it: unsigned, the high byte of the 16-bit sample.
  std::unique_ptr<IAudioDecoder> d8 = OpenDecoder(A, 1, mp3);
  std::unique_ptr<IAudioDecoder> d3 = OpenDecoder(A, 3, mp3);
  ASSERT_TRUE(d8 && d3);
  ASSERT_EQ(d3->SetOutFormat(0, 0, 8), 0);
  for (IAudioDecoder* d : {d8.get(), d3.get()}) {
    d->GetFormat(&rate, &ch, &bits);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(ch, 2);
    ASSERT_EQ(d->Seek(2.0), 0);
    std::vector<uint8_t> buf(8820 * 2);
    ASSERT_EQ(d->Read(buf.data(), static_cast<int>(buf.size())), static_cast<int>(buf.size()));
    for (size_t i = 0; i < buf.size(); ++i)
      ASSERT_EQ(buf[i], (stereo[88200 * 2 + i] + 32768) >> 8) << i;
  }
  // Mode 2: 8 bits of one channel.
  std::unique_ptr<IAudioDecoder> d2 = OpenDecoder(A, 2, mp3);
  ASSERT_TRUE(d2);
  d2->GetFormat(&rate, &ch, &bits);
  EXPECT_EQ(ch, 1);
  EXPECT_EQ(bits, 8);
  ASSERT_EQ(d2->Seek(2.0), 0);
  std::vector<uint8_t> b2(1000);
  ASSERT_EQ(d2->Read(b2.data(), 1000), 1000);
  for (size_t i = 0; i < b2.size(); ++i)
    ASSERT_EQ(b2[i], (mono[i] + 32768) >> 8) << i;
}

TEST_F(AudioLib, TempoMakesOneReadCoverTempoTimesItsDuration) {
  const std::string ogg = NmTestMedia::SpokenOgg();
  std::unique_ptr<IAudioDecoder> d = OpenDecoder(A, 3, ogg);
  ASSERT_TRUE(d);
  int rate = 0, ch = 0, bits = 0;
  d->GetFormat(&rate, &ch, &bits);
  ASSERT_EQ(rate, 22050);  // already an MPEG rate
  ASSERT_EQ(d->SetTempo(70), 0);
  ASSERT_EQ(d->Seek(1.0), 0);
  const std::vector<int16_t> out = ReadFrames(d.get(), 22050, 1);  // 1 s of output
  ASSERT_EQ(out.size(), 22050u);
  EXPECT_NEAR(d->GetPos(), 1.7, 0.002);
  // The speech is there, not silence.
  long energy = 0;
  for (int16_t s : out)
    energy += std::abs(s);
  EXPECT_GT(energy / static_cast<long>(out.size()), 50);
  // The rest of the file at 70 %: 8.3 s of source in about 11.86 s.
  size_t total = out.size();
  for (std::vector<int16_t> more; !(more = ReadFrames(d.get(), 22050, 1)).empty();)
    total += more.size();
  EXPECT_NEAR(total / 22050.0, 1.0 + 8.3 / 0.7, 0.05);
  EXPECT_NEAR(d->GetPos(), 10.0, 0.001);
  // Back to normal speed after a seek: exact samples again.
  ASSERT_EQ(d->SetTempo(100), 0);
  ASSERT_EQ(d->Seek(2.0), 0);
  const std::vector<int16_t> plain = ReadFrames(d.get(), 1000, 1);
  const std::vector<int16_t> all = DecodeAll(ogg, 0);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), all.begin() + 44100));
}

TEST_F(AudioLib, TracksOfAFilmCanBeChosen) {
  const std::string mkv = NmTestMedia::TwoTrackMkv();
  std::unique_ptr<IAudioDecoder> d = OpenDecoder(A, 0, mkv);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetStreamCount(), 2);
  int rate = 0, ch = 0, bits = 0;
  d->GetFormat(&rate, &ch, &bits);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(ch, 2);
  // Matroska counts in milliseconds: a seek lands within half a millisecond of the decode
  // from the start.
  const std::vector<int16_t> all = DecodeAll(mkv, 0);
  ASSERT_EQ(d->Seek(1.5), 0);
  const std::vector<int16_t> got = ReadFrames(d.get(), 2000, 2);
  ASSERT_EQ(got.size(), 4000u);
  int bestLag = 0;
  long bestErr = -1;
  for (int lag = -40; lag <= 40; ++lag) {
    long err = 0;
    for (size_t i = 0; i < got.size(); i += 2)
      err += std::abs(got[i] - all[(66150 + lag) * 2 + i]);
    if (bestErr < 0 || err < bestErr) {
      bestErr = err;
      bestLag = lag;
    }
  }
  EXPECT_LE(std::abs(bestLag), 23);
  ASSERT_EQ(d->SelectStream(1), 0);
  d->GetFormat(&rate, &ch, &bits);
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(ch, 1);
  EXPECT_NEAR(d->GetDuration(), 3.0, 0.06);
  EXPECT_NE(d->SelectStream(2), 0);
  // Mode 3 resamples a rate that MPEG audio lacks; asking for a rate does the same.
  ASSERT_EQ(d->SetOutFormat(8000, 2, 16), 0);
  d->GetFormat(&rate, &ch, &bits);
  EXPECT_EQ(rate, 8000);
  EXPECT_EQ(ch, 2);
  ASSERT_EQ(d->Seek(0.0), 0);
  size_t frames = 0;
  for (std::vector<int16_t> v; !(v = ReadFrames(d.get(), 4000, 2)).empty();)
    frames += v.size() / 2;
  EXPECT_NEAR(frames / 8000.0, 3.0, 0.06);
}

// A read of the audio that fails once while it is opened is tried again, and the file opens and
// decodes whole; one that keeps failing is told as the system's error, never as a kind of file
// that is not supported. The same through the player.
TEST_F(AudioLib, ReadErrorAtTheOpenIsTriedOnceAndThenToldAsTheSystemsError) {
  struct SCase {
    const char* rule;  // the file's path is added as its MATCH
    int err;           // 0: it opens
  };
  const SCase cases[] = {
      {"read:1:eio", 0},
      {"read:2:eio", 0},
      {"read:1:eagain", 0},
      {"read:1+:eio", EIO},
      {"read:2+:eio", EIO},
  };
  for (const std::string& path : {NmTestMedia::SpokenOgg(), NmTestMedia::StereoMp3()}) {
    ASSERT_FALSE(path.empty());
    const std::vector<int16_t> whole = DecodeAll(path, kAudioDecoderMode_Native16);
    ASSERT_FALSE(whole.empty());
    for (const SCase& c : cases) {
      const std::string rule = std::string(c.rule) + ":" + path;
      SCOPED_TRACE(rule);
      ::setenv("TELLIMOR_FS_FAULT", rule.c_str(), 1);
      std::unique_ptr<IAudioDecoder> d(A->NewAudioDecoder(kAudioDecoderMode_Native16));
      ASSERT_TRUE(d);
      ASSERT_EQ(d->Init(), 0);
      const int r = d->Open(Wide(path).c_str());
      std::vector<int16_t> got;
      std::vector<int16_t> buf(8192);
      for (int n; r == 0 && (n = d->Read(buf.data(), static_cast<int>(buf.size() * 2))) > 0;)
        got.insert(got.end(), buf.begin(), buf.begin() + n / 2);
      ::unsetenv("TELLIMOR_FS_FAULT");
      EXPECT_EQ(d->Uninit(), 0);
      if (c.err == 0) {
        EXPECT_EQ(r, 0) << std::hex << r;
        EXPECT_TRUE(got == whole) << got.size() << " of " << whole.size() << " samples";
      } else {
        EXPECT_EQ(r, kAudioDecoderErr_System + c.err) << std::hex << r;
        EXPECT_EQ(AudioSystemError(r), c.err);
      }
      // The player opens the same way (the rule counts afresh once a call saw it unset).
      ::setenv("TELLIMOR_FS_FAULT", rule.c_str(), 1);
      std::unique_ptr<IAudioFilePlayer> p(A->NewAudioFilePlayer());
      ASSERT_TRUE(p);
      ASSERT_EQ(p->Init(), 0);
      const int pr = p->Open(Wide(path).c_str());
      ::unsetenv("TELLIMOR_FS_FAULT");
      EXPECT_EQ(pr, c.err == 0 ? 0 : kAudioPlayerErr_System + c.err) << std::hex << pr;
      EXPECT_EQ(p->Uninit(), 0);
    }
  }
}

// A read that fails in the middle of the audio is tried once more: once, and the decode is whole;
// again, and Read fails with the system's error, at every call after it, and the position stays
// where the audio stopped, short of the length; at the normal tempo and at another.
TEST_F(AudioLib, ReadErrorInTheMiddleIsTriedOnceAndThenFailsTheRead) {
  const std::string path = NmTestMedia::StereoMp3Seconds(20);
  ASSERT_FALSE(path.empty());
  struct SCase {
    const char* rule;  // the file's path is added as its MATCH
    int err;           // 0: read whole
  };
  const SCase cases[] = {{"", 0}, {"read:12:eio", 0}, {"read:12:eagain", 0}, {"read:12+:eio", EIO}};
  for (const int tempo : {100, 150}) {
    std::vector<int16_t> whole;
    for (const SCase& c : cases) {
      const std::string rule = *c.rule ? std::string(c.rule) + ":" + path : std::string();
      SCOPED_TRACE(rule + " at " + std::to_string(tempo) + "%");
      ::setenv("TELLIMOR_FS_FAULT", rule.c_str(), 1);
      std::unique_ptr<IAudioDecoder> d(A->NewAudioDecoder(kAudioDecoderMode_Native16));
      ASSERT_TRUE(d);
      ASSERT_EQ(d->Init(), 0);
      // The open is past the reads of the rules.
      const int opened = d->Open(Wide(path).c_str());
      std::vector<int16_t> got;
      std::vector<int16_t> buf(8192);
      int n = 0;
      if (opened == 0 && d->SetTempo(tempo) == 0)
        while ((n = d->Read(buf.data(), static_cast<int>(buf.size() * 2))) > 0)
          got.insert(got.end(), buf.begin(), buf.begin() + n / 2);
      const int again = d->Read(buf.data(), static_cast<int>(buf.size() * 2));
      const double pos = d->GetPos(), length = d->GetDuration();
      ::unsetenv("TELLIMOR_FS_FAULT");
      EXPECT_EQ(d->Uninit(), 0);
      ASSERT_EQ(opened, 0) << std::hex << opened;
      if (!*c.rule)
        whole = got;
      if (c.err == 0) {
        EXPECT_EQ(n, 0);
        EXPECT_EQ(again, 0);
        EXPECT_TRUE(got == whole) << got.size() << " of " << whole.size() << " samples";
        EXPECT_NEAR(pos, length, 0.05);
      } else {
        EXPECT_LT(n, 0);
        EXPECT_EQ(AudioSystemError(-n), c.err) << std::hex << -n;
        EXPECT_EQ(again, n);
        EXPECT_LT(got.size(), whole.size() * 9 / 10);
        EXPECT_LT(pos, length - 2.0);
        EXPECT_NEAR(pos, got.size() / 2.0 * tempo / 100.0 / 44100, 0.2);
      }
    }
  }
}
