// The splitter: Ogg Vorbis cut by packets through the caller's byte source.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "outside/Audio/tests/AudioLibFixture.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/PlatformFile.h"

using namespace NiDll::NiAudioDll;
using namespace NiDll::NiAudioSplitter;
using namespace NmAudioTest;

namespace {

// A byte source over a C stream, as the program hands one to the splitter.
class CFileSource : public ICmprAudioSource {
 public:
  explicit CFileSource(const std::string& path) : m_f(std::fopen(path.c_str(), "rb")) {}
  ~CFileSource() override {
    if (m_f)
      std::fclose(m_f);
  }
  bool Ok() const { return m_f != nullptr; }
  unsigned Read(void* buffer, unsigned bytes) override {
    return static_cast<unsigned>(std::fread(buffer, 1, bytes, m_f));
  }
  int Seek(int offset, int origin) override {
    return std::fseek(m_f, offset, origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET);
  }
  int Tell() override { return static_cast<int>(std::ftell(m_f)); }

 private:
  FILE* m_f;
};

// Vorbis at 22050 Hz: a long block is 2048 samples, so one packet spans at most 1024.
const double kPacket = 1024.0 / 22050.0;

}  // namespace

TEST_F(AudioLib, TwoCutsAddUpToTheSource) {
  const std::string ogg = NmTestMedia::SpokenOgg();
  CFileSource src(ogg);
  ASSERT_TRUE(src.Ok());
  std::unique_ptr<IAudioSplitter> sp(A->NewAudioSplitter());
  ASSERT_EQ(sp->Init(), 0);
  ASSERT_EQ(sp->Open(&src), 0);
  CTempDir dir;
  const std::string a = dir.Path() + "/Song_1.ogg", b = dir.Path() + "/Song_2.ogg";
  double beginA = -1, lenA = -1, beginB = -1, lenB = -1;
  ASSERT_EQ(sp->Split(0.0, 4.5, Wide(a).c_str(), &beginA, &lenA), 0);
  ASSERT_EQ(sp->Split(4.5, 10.0, Wide(b).c_str(), &beginB, &lenB), 0);
  EXPECT_EQ(sp->Close(), 0);

  EXPECT_EQ(beginA, 0.0);
  EXPECT_GE(lenA, 4.5);
  EXPECT_LE(lenA, 4.5 + kPacket);
  EXPECT_LE(beginB, 4.5);
  EXPECT_GE(beginB, 4.5 - kPacket);
  EXPECT_NEAR(beginB + lenB, 10.0, 1e-6);
  EXPECT_NEAR(lenA + lenB, 10.0, kPacket);
  EXPECT_FALSE(NmPlatform::FileExists(a + ".part"));

  // Each file is Ogg Vorbis of the reported length, and its sound is the source's from the cut.
  const std::vector<int16_t> whole = DecodeAll(ogg, 0);
  for (const auto& cut : {std::make_pair(a, std::make_pair(beginA, lenA)),
                          std::make_pair(b, std::make_pair(beginB, lenB))}) {
    int rate = 0, ch = 0;
    const std::vector<int16_t> part = DecodeAll(cut.first, 0, &rate, &ch);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(ch, 1);
    EXPECT_NEAR(part.size() / 22050.0, cut.second.second, 1.0 / 22050);
    EXPECT_NEAR(NmTestMedia::ProbeDuration(cut.first), cut.second.second, 0.002);
    const size_t from = static_cast<size_t>(std::lround(cut.second.first * 22050));
    int worst = 0;
    for (size_t i = 0; i < 22050 && i < part.size(); ++i)
      worst = std::max(worst, std::abs(part[i] - whole[from + i]));
    EXPECT_LE(worst, 1) << cut.first;
  }
}

TEST_F(AudioLib, SplitterRefusesWhatItCannotCut) {
  std::unique_ptr<IAudioSplitter> sp(A->NewAudioSplitter());
  ASSERT_EQ(sp->Init(), 0);
  CTempDir dir;
  const std::string out = dir.Path() + "/x.ogg";
  double begin = -1, len = -1;
  EXPECT_EQ(sp->Split(0.0, 1.0, Wide(out).c_str(), &begin, &len), kAudioDecoderErr_NotOpened);
  EXPECT_EQ(sp->Open(nullptr), kAudioDecoderErr_NotOpened);
  CFileSource wav(NmTestMedia::ToneWav());
  EXPECT_EQ(sp->Open(&wav), kAudioDecoderErr_Unsupported);

  CFileSource ogg(NmTestMedia::SpokenOgg());
  ASSERT_EQ(sp->Open(&ogg), 0);
  EXPECT_NE(sp->Split(11.0, 12.0, Wide(out).c_str(), &begin, &len), 0);
  EXPECT_EQ(len, 0.0);
  EXPECT_NE(sp->Split(3.0, 2.0, Wide(out).c_str(), &begin, &len), 0);
  EXPECT_FALSE(NmPlatform::FileExists(out));
  // An end beyond the audio cuts to its end; a missing folder is made.
  const std::string deep = dir.Path() + "/sub/tail.ogg";
  ASSERT_EQ(sp->Split(8.0, 20.0, Wide(deep).c_str(), &begin, &len), 0);
  EXPECT_NEAR(begin + len, 10.0, 1e-6);
  EXPECT_TRUE(NmPlatform::FileExists(deep));
  EXPECT_EQ(sp->Uninit(), 0);
}

// A cut that cannot be made, written or flushed is told with the system's error, leaves no
// partial file, and is never left unflushed under the name asked for.
TEST_F(AudioLib, SplitterTellsWhyACutFailed) {
  struct SCase {
    const char* rule;
    int err;
    bool named;  // the cut stands at its name, though not flushed into its folder
  };
  const SCase cases[] = {
      {"open:1:eacces:.part", EACCES, false},
      {"sync:1:eio:.part", EIO, false},
      {"rename:1:enospc", ENOSPC, false},
      {"sync:2:eio", EIO, true},
  };
  CFileSource ogg(NmTestMedia::SpokenOgg());
  ASSERT_TRUE(ogg.Ok());
  std::unique_ptr<IAudioSplitter> sp(A->NewAudioSplitter());
  ASSERT_EQ(sp->Init(), 0);
  ASSERT_EQ(sp->Open(&ogg), 0);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.rule);
    CTempDir dir;
    const std::string out = dir.Path() + "/Song_1.ogg";
    double begin = -1, len = -1;
    ::setenv("TELLIMOR_FS_FAULT", c.rule, 1);
    const int r = sp->Split(0.0, 4.5, Wide(out).c_str(), &begin, &len);
    ::unsetenv("TELLIMOR_FS_FAULT");
    EXPECT_EQ(r, kAudioDecoderErr_System + c.err);
    EXPECT_EQ(AudioSystemError(r), c.err);
    EXPECT_EQ(len, 0.0);
    EXPECT_FALSE(NmPlatform::EntryExists(out + ".part"));
    EXPECT_EQ(NmPlatform::EntryExists(out), c.named);
  }
  EXPECT_EQ(AudioSystemError(kAudioDecoderErr_Unknown), 0);
  EXPECT_EQ(sp->Uninit(), 0);
}
