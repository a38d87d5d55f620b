// Conformance of Vandrel.so: entry table, the audio provider's slots and the transcoder's runs,
// on media that the tests generate.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include "base/DbgGlobal.h"
#include "outside/Vandrel.h"
#include "base/tests/RecordingLog.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformLibrary.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/HostileInputs.h"
#include "platform/tests/VictimFiles.h"

using namespace NiDll::NiFFmpeg;
namespace fs = std::filesystem;

namespace {

bool IsConverterCode(int code) { return code >= 0x3000001 && code <= 0x3000013; }

// Records every report of the converter, as the program's queueing callback does.
class CRecordingCallback : public IFFmpegCallback {
 public:
  int OnLog(int level, const char* text) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    logs.push_back({level, text ? text : ""});
    return 0;
  }
  int OnNotify(int what, int, int) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    notifies.push_back(what);
    return 0;
  }
  int OnProgress(double fraction) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    progress.push_back(fraction);
    return 0;
  }
  int OnError(int code) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    results.push_back(code);
    return 0;
  }
  std::vector<int> Results() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return results;
  }

  std::mutex m_mutex;
  std::vector<std::pair<int, std::string>> logs;
  std::vector<int> notifies;
  std::vector<double> progress;
  std::vector<int> results;
};

struct SOggInfo {
  long rate = 0;
  int channels = 0;
  long long decodedFrames = -1;  // by decoding the whole file
};

SOggInfo ReadOgg(const std::string& path) {
  SOggInfo info;
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0)
    return info;
  const vorbis_info* vi = ov_info(&vf, -1);
  info.rate = vi->rate;
  info.channels = vi->channels;
  long long frames = 0;
  char buf[8192];
  int section = 0;
  for (;;) {
    const long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n == 0)
      break;
    if (n < 0) {
      frames = -1;
      break;
    }
    frames += n / (2 * vi->channels);
  }
  info.decodedFrames = frames;
  ov_clear(&vf);
  return info;
}

// Dominant frequency of one channel of interleaved PCM, from its rising zero crossings.
double ToneFrequency(const std::vector<int16_t>& pcm, int channels, int channel, int rate) {
  int crossings = 0;
  const size_t frames = pcm.size() / size_t(channels);
  for (size_t i = 1; i < frames; ++i)
    if (pcm[(i - 1) * channels + channel] < 0 && pcm[i * channels + channel] >= 0)
      ++crossings;
  return frames ? crossings * double(rate) / double(frames) : 0.0;
}

class VandrelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = TELLIMOR_APP_DIR;
    s_handle = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Vandrel.dll", dir));
    ASSERT_NE(s_handle, nullptr) << NmPlatform::LastLibraryError();
    auto get = reinterpret_cast<PFnGetConverterIntf>(NmPlatform::LibrarySymbol(s_handle, "GetConverterIntf"));
    ASSERT_NE(get, nullptr);
    s_intf = get();
    ASSERT_NE(s_intf, nullptr);
    s_sink = new NmTest::CRecordingLog();
    ASSERT_EQ(s_intf->InitDll(s_sink), 0);
  }
  static void TearDownTestSuite() {
    if (s_intf)
      s_intf->UninitDll();
    delete s_sink;
    // The library stays loaded, as in the program: the codec libraries it pulls in keep what
    // their load-time initialisers allocate in their globals, which an unload would hand to
    // the leak check.
  }

  void SetUp() override {
    ASSERT_NE(s_intf, nullptr);
    char tmpl[] = "/tmp/vandrel_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }

  std::unique_ptr<IAudioProvider> NewProvider() { return std::unique_ptr<IAudioProvider>(s_intf->NewAudioProvider()); }
  std::unique_ptr<IAudioTranscoder> NewTranscoder() {
    return std::unique_ptr<IAudioTranscoder>(s_intf->NewAudioTranscoder());
  }

  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir))
      names.push_back(e.path().filename().string());
    return names;
  }

  static std::vector<int16_t> ReadAll(IAudioProvider* p, int bytesPerRead = 2048) {
    std::vector<int16_t> pcm;
    std::vector<int16_t> buf(size_t(bytesPerRead / 2));
    for (;;) {
      const int n = p->iReadPcm(buf.data(), bytesPerRead);
      if (n <= 0)
        break;
      pcm.insert(pcm.end(), buf.begin(), buf.begin() + n / 2);
    }
    return pcm;
  }

  // Runs one conversion to its end (at most 30 s); false when it did not finish.
  static bool WaitFinished(IAudioTranscoder* t, double timeoutSec = 30.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSec);
    while (!t->jIsFinished()) {
      if (std::chrono::steady_clock::now() > until)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  static void* s_handle;
  static const SConverterIntf* s_intf;
  static NmTest::CRecordingLog* s_sink;
  std::string m_dir;
};

void* VandrelTest::s_handle = nullptr;
const SConverterIntf* VandrelTest::s_intf = nullptr;
NmTest::CRecordingLog* VandrelTest::s_sink = nullptr;

TEST_F(VandrelTest, TableAnswersVersionAndMakesBothObjects) {
  EXPECT_EQ(s_intf->GetIntfVersion(), 1);
  ASSERT_NE(s_intf->InitDll, nullptr);
  ASSERT_NE(s_intf->UninitDll, nullptr);
  auto t = NewTranscoder();
  auto p = NewProvider();
  EXPECT_NE(t, nullptr);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(s_sink->Refs(), 2) << "the library holds its sink";
  const auto lines = s_sink->Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().module, NmDbg::kDbgMod_Vnd);
}

TEST_F(VandrelTest, ProviderOnToneWav) {
  const std::string wav = NmTestMedia::ToneWav();
  ASSERT_FALSE(wav.empty());
  auto p = NewProvider();
  ASSERT_EQ(p->iOpenFile(wav.c_str()), 0);
  EXPECT_EQ(p->jGetAudioStrmCount(), 1);
  EXPECT_EQ(p->jGetDecodableStrmCount(), 1);
  EXPECT_EQ(p->iSelectAudioStrm(0), 0);
  EXPECT_NEAR(p->jGetDurationSec(), 3.0, 0.05);

  int rate = -1, bits = -1, channels = -1;
  EXPECT_EQ(p->iGetOutputFormat(&rate, &bits, &channels), 0);
  EXPECT_EQ(rate, 44100) << "the stream's own format before one is asked";
  EXPECT_EQ(channels, 1);
  p->iSetOutputFormat(22050, 2);
  EXPECT_EQ(p->iGetOutputFormat(&rate, &bits, &channels), 0);
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(channels, 2);

  const std::vector<int16_t> pcm = ReadAll(p.get());
  EXPECT_NEAR(double(pcm.size() / 2) / 22050.0, 3.0, 0.05);
  EXPECT_NEAR(ToneFrequency(pcm, 2, 0, 22050), 440.0, 5.0);
  for (size_t i = 0; i < pcm.size(); i += 2)
    ASSERT_EQ(pcm[i], pcm[i + 1]) << "mono spread on both channels";
  EXPECT_NEAR(p->jGetPosSec(), 3.0, 0.05);
  int16_t tail[64];
  EXPECT_EQ(p->iReadPcm(tail, sizeof tail), 0) << "the end stays the end";
  EXPECT_EQ(p->iReadPcm(tail, 3), -1) << "less than one sample frame";
  EXPECT_EQ(p->iCloseFile(), 0);
  EXPECT_EQ(p->jGetAudioStrmCount(), 0);

  std::string windowsForm = wav;
  for (char& c : windowsForm)
    if (c == '/')
      c = '\\';
  EXPECT_EQ(p->iOpenFile(windowsForm.c_str()), 0) << "a path with backslashes";
  EXPECT_EQ(p->jGetAudioStrmCount(), 1);
}

TEST_F(VandrelTest, ProviderListsAndSelectsTheTracksOfAFilm) {
  const std::string mkv = NmTestMedia::TwoTrackMkv();
  ASSERT_FALSE(mkv.empty());
  auto p = NewProvider();
  ASSERT_EQ(p->iOpenFile(mkv.c_str()), 0);
  EXPECT_EQ(p->jGetAudioStrmCount(), 2);
  EXPECT_EQ(p->jGetDecodableStrmCount(), 2);
  EXPECT_NEAR(p->jGetDurationSec(), 3.0, 0.05);
  p->iSetOutputFormat(22050, 2);
  const double expected[2] = {440.0, 880.0};
  for (int s : {1, 0, 1}) {
    SCOPED_TRACE(s);
    ASSERT_EQ(p->iSelectAudioStrm(s), 0);
    EXPECT_NEAR(p->jGetDurationSec(), 3.0, 0.05);
    const std::vector<int16_t> pcm = ReadAll(p.get(), 4096);
    // As ffmpeg decodes it: the MP3 track keeps its encoder's delay (50 ms at 22050 Hz).
    EXPECT_NEAR(double(pcm.size() / 2) / 22050.0, 3.0, 0.06);
    EXPECT_NEAR(ToneFrequency(pcm, 2, 0, 22050), expected[s], 8.0);
  }
  EXPECT_TRUE(IsConverterCode(p->iSelectAudioStrm(2)));
  EXPECT_TRUE(IsConverterCode(p->iSelectAudioStrm(-1)));
}

TEST_F(VandrelTest, ProviderGivesTheLanguageAndTitleOfEachTrack) {
  const std::string tagged = NmTestMedia::TaggedTwoTrackMkv();
  const std::string plain = NmTestMedia::TwoTrackMkv();
  ASSERT_FALSE(tagged.empty());
  ASSERT_FALSE(plain.empty());
  const std::string russian = "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9 "
                              "\xd0\xb4\xd1\x83\xd0\xb1\xd0\xbb\xd1\x8f\xd0\xb6";  // "Русский дубляж"
  auto p = NewProvider();
  char lang[16], title[64];
  // Nothing open yet: a code and two empty texts.
  std::strcpy(lang, "x");
  std::strcpy(title, "x");
  EXPECT_TRUE(IsConverterCode(p->iGetAudioStrmInfo(0, lang, sizeof lang, title, sizeof title)));
  EXPECT_STREQ(lang, "");
  EXPECT_STREQ(title, "");

  ASSERT_EQ(p->iOpenFile(tagged.c_str()), 0);
  struct {
    int index;
    const char* lang;
    std::string title;
  } const cases[] = {{0, "rus", russian}, {1, "eng", "Original soundtrack"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_EQ(p->iGetAudioStrmInfo(c.index, lang, sizeof lang, title, sizeof title), 0);
    EXPECT_STREQ(lang, c.lang);
    EXPECT_EQ(std::string(title), c.title);
  }
  // Asking does not change which track plays.
  ASSERT_EQ(p->iSelectAudioStrm(1), 0);
  ASSERT_EQ(p->iGetAudioStrmInfo(0, lang, sizeof lang, title, sizeof title), 0);
  p->iSetOutputFormat(22050, 2);
  EXPECT_NEAR(ToneFrequency(ReadAll(p.get(), 4096), 2, 0, 22050), 880.0, 8.0);

  // A small buffer keeps whole characters only: "Ру" (4 bytes) fits 6 bytes, half of "с" does not.
  char small[6];
  ASSERT_EQ(p->iGetAudioStrmInfo(0, nullptr, 0, small, sizeof small), 0);
  EXPECT_EQ(std::string(small), russian.substr(0, 4));
  char tiny[1] = {'x'};
  ASSERT_EQ(p->iGetAudioStrmInfo(1, tiny, sizeof tiny, nullptr, 0), 0);
  EXPECT_EQ(tiny[0], '\0');

  // Out of range: a code and empty texts.
  std::strcpy(lang, "x");
  std::strcpy(title, "x");
  for (int bad : {2, -1}) {
    EXPECT_TRUE(IsConverterCode(p->iGetAudioStrmInfo(bad, lang, sizeof lang, title, sizeof title)));
    EXPECT_STREQ(lang, "");
    EXPECT_STREQ(title, "");
  }

  // Untagged tracks give empty texts.
  ASSERT_EQ(p->iOpenFile(plain.c_str()), 0);
  for (int i : {0, 1}) {
    ASSERT_EQ(p->iGetAudioStrmInfo(i, lang, sizeof lang, title, sizeof title), 0);
    EXPECT_TRUE(std::string(lang).empty() || std::string(lang) == "und") << lang;
    EXPECT_STREQ(title, "");
  }
}

TEST_F(VandrelTest, ProviderRefusesWhatIsNoMedia) {
  const std::string film = NmTestMedia::TextFilmAvi();
  ASSERT_FALSE(film.empty());
  auto p = NewProvider();
  const int code = p->iOpenFile(film.c_str());
  EXPECT_TRUE(IsConverterCode(code)) << std::hex << code;
  EXPECT_EQ(p->iOpenFile((m_dir + "/missing.mp3").c_str()), 0x3000002);
  EXPECT_EQ(p->iOpenFile(nullptr), 0x3000002);
  EXPECT_EQ(p->iOpenFile("pipe:0"), 0x3000002) << "names are files, never protocols";
  EXPECT_EQ(p->jGetAudioStrmCount(), 0);
  EXPECT_EQ(p->jGetDecodableStrmCount(), 0);
  int rate = -1, bits = -1, channels = -1;
  EXPECT_NE(p->iGetOutputFormat(&rate, &bits, &channels), 0);
  EXPECT_EQ(rate, 0);
  EXPECT_EQ(bits, 0);
  EXPECT_EQ(channels, 0);
  EXPECT_TRUE(IsConverterCode(p->iSelectAudioStrm(0)));
  EXPECT_TRUE(IsConverterCode(p->iSeekSec(1.0)));
  int16_t buf[64];
  EXPECT_LT(p->iReadPcm(buf, sizeof buf), 0);
  EXPECT_EQ(p->jGetDurationSec(), 0.0);
}

// A seek lands on the very sample: compare with a read from the start (no resampling, so the
// samples must agree exactly).
TEST_F(VandrelTest, ProviderSeekIsSampleAccurate) {
  const std::string wav = NmTestMedia::ToneWav();
  auto p = NewProvider();
  ASSERT_EQ(p->iOpenFile(wav.c_str()), 0);
  const std::vector<int16_t> all = ReadAll(p.get());
  ASSERT_GT(all.size(), 100000u);
  for (double at : {1.5, 0.25, 2.9})  {
    SCOPED_TRACE(at);
    ASSERT_EQ(p->iSeekSec(at), 0);
    EXPECT_NEAR(p->jGetPosSec(), at, 1e-9);
    std::vector<int16_t> part(3000);
    ASSERT_EQ(p->iReadPcm(part.data(), int(part.size() * 2)), int(part.size() * 2));
    const size_t first = size_t(std::lround(at * 44100));
    for (size_t i = 0; i < part.size(); ++i)
      ASSERT_EQ(part[i], all[first + i]) << "sample " << i;
  }
  ASSERT_EQ(p->iSeekSec(10.0), 0);
  int16_t buf[64];
  EXPECT_EQ(p->iReadPcm(buf, sizeof buf), 0) << "beyond the end";
  ASSERT_EQ(p->iSeekSec(0.0), 0);
  EXPECT_EQ(ReadAll(p.get()).size(), all.size());

  // A new output format mid-way goes on from the same time.
  ASSERT_EQ(p->iSeekSec(1.0), 0);
  p->iSetOutputFormat(11025, 1);
  EXPECT_NEAR(p->jGetPosSec(), 1.0, 1e-6);
  const std::vector<int16_t> rest = ReadAll(p.get());
  EXPECT_NEAR(double(rest.size()) / 11025.0, 2.0, 0.02);
}

TEST_F(VandrelTest, TranscoderConvertsMp3ToMonoOgg) {
  const std::string mp3 = NmTestMedia::StereoMp3();
  ASSERT_FALSE(mp3.empty());
  const double sourceSec = NmTestMedia::ProbeDuration(mp3);
  ASSERT_GT(sourceSec, 9.0);
  const std::string out = m_dir + "/course.ogg";
  CRecordingCallback cb;
  auto t = NewTranscoder();
  ASSERT_EQ(t->iSetCallback(&cb), 0);
  ASSERT_EQ(t->iSetSampleRate(22050), 0);
  ASSERT_EQ(t->iSetChannels(1), 0);
  ASSERT_EQ(t->iSetQuality(-0.05), 0);
  ASSERT_EQ(t->iReset(), 0);
  ASSERT_EQ(t->iSetInputFile(mp3.c_str()), 0);
  ASSERT_EQ(t->iSetOutputFile(out.c_str()), 0);
  EXPECT_FALSE(t->jIsFinished());
  ASSERT_EQ(t->iStart(), 0);
  ASSERT_TRUE(WaitFinished(t.get()));
  EXPECT_EQ(cb.Results(), std::vector<int>({0})) << "one final result, before the end shows";
  EXPECT_NEAR(t->jGetProgress(), 1.0, 0.02);
  {
    std::lock_guard<std::mutex> lock(cb.m_mutex);
    ASSERT_FALSE(cb.progress.empty());
    for (size_t i = 1; i < cb.progress.size(); ++i)
      EXPECT_GE(cb.progress[i], cb.progress[i - 1]);
    EXPECT_NEAR(cb.progress.back(), 1.0, 0.02);
    EXPECT_FALSE(cb.logs.empty());
  }
  const SOggInfo info = ReadOgg(out);
  EXPECT_EQ(info.rate, 22050);
  EXPECT_EQ(info.channels, 1);
  EXPECT_NEAR(double(info.decodedFrames) / 22050.0, sourceSec, 0.05);
  EXPECT_EQ(FilesInDir(), std::vector<std::string>({"course.ogg"})) << "no temporary file left";
}

// Outputs whose names have 236 to 255 bytes, of one- and of three-byte characters: each is
// written whole under its own name, through a temporary that fits, and nothing else stays.
TEST_F(VandrelTest, TranscoderWritesOutputsOfNamesUpToTheLongest) {
  const std::string wav = NmTestMedia::ToneWav();
  ASSERT_FALSE(wav.empty());
  for (const std::string unit : {"a", "\xE6\x97\xA5"})
    for (size_t bytes = 236; bytes <= 255; ++bytes) {
      SCOPED_TRACE(std::to_string(bytes) + " bytes of " + std::to_string(unit.size()) + "-byte characters");
      const size_t copies = (bytes - 4) / unit.size();
      std::string name(bytes - 4 - copies * unit.size(), 'n');
      for (size_t i = 0; i < copies; ++i)
        name += unit;
      name += ".ogg";
      ASSERT_EQ(name.size(), bytes);
      const std::string out = m_dir + "/" + name;
      CRecordingCallback cb;
      auto t = NewTranscoder();
      ASSERT_EQ(t->iSetCallback(&cb), 0);
      ASSERT_EQ(t->iReset(), 0);
      ASSERT_EQ(t->iSetInputFile(wav.c_str()), 0);
      ASSERT_EQ(t->iSetOutputFile(out.c_str()), 0);
      EXPECT_EQ(t->iStart(), 0);
      ASSERT_TRUE(WaitFinished(t.get()));
      EXPECT_EQ(cb.Results(), std::vector<int>({0}));
      EXPECT_EQ(ReadOgg(out).channels, 1);
      EXPECT_EQ(FilesInDir(), std::vector<std::string>({name})) << "no temporary file left";
      fs::remove(out);
    }
}

TEST_F(VandrelTest, TranscoderReportsAMissingInputAndKeepsTheOldFile) {
  const std::string out = m_dir + "/course.ogg";
  std::ofstream(out) << "old";
  CRecordingCallback cb;
  auto t = NewTranscoder();
  t->iSetCallback(&cb);
  t->iReset();
  ASSERT_EQ(t->iSetInputFile((m_dir + "/none.mp3").c_str()), 0);
  ASSERT_EQ(t->iSetOutputFile(out.c_str()), 0);
  EXPECT_EQ(t->iStart(), 0x3000002);
  EXPECT_TRUE(t->jIsFinished());
  EXPECT_EQ(cb.Results(), std::vector<int>({0x3000002}));
  std::ifstream in(out);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "old");
  EXPECT_EQ(FilesInDir(), std::vector<std::string>({"course.ogg"}));
}

TEST_F(VandrelTest, TranscoderRefusalsAnswerTheirCodes) {
  auto t = NewTranscoder();
  EXPECT_EQ(t->iSetChannels(3), 0x300000B);
  EXPECT_EQ(t->iSetChannels(0), 0x300000B);
  EXPECT_EQ(t->iSetQuality(1.5), 0x300000B);
  EXPECT_EQ(t->iSetQuality(-0.2), 0x300000B);
  EXPECT_EQ(t->iSetSampleRate(50), 0x300000B);
  EXPECT_EQ(t->iSetInputFile(nullptr), 0x3000002);
  EXPECT_EQ(t->iSetOutputFile(""), 0x300000C);

  const std::string wav = NmTestMedia::ToneWav();
  const std::string mkv = NmTestMedia::TwoTrackMkv();
  const std::string film = NmTestMedia::TextFilmAvi();
  struct {
    std::string input;
    std::string output;
    int stream;
    int code;
  } cases[] = {
      {film, m_dir + "/a.ogg", -1, 0x3000003},
      {mkv, m_dir + "/b.ogg", 2, 0x3000007},
      {wav, m_dir + "/no/such/folder/c.ogg", -1, 0x300000C},
      {wav, wav, -1, 0x300000C},  // never over its own source
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    CRecordingCallback cb;
    t->iSetCallback(&cb);
    t->iReset();
    t->iSetInputFile(c.input.c_str());
    t->iSetOutputFile(c.output.c_str());
    if (c.stream != -1) {
      EXPECT_EQ(t->iSelectAudioStream(c.stream), 0);
    }
    EXPECT_EQ(t->iStart(), c.code);
    EXPECT_TRUE(t->jIsFinished());
    EXPECT_EQ(cb.Results(), std::vector<int>({c.code}));
  }
  EXPECT_TRUE(FilesInDir().empty());
  EXPECT_NEAR(NmTestMedia::ProbeDuration(wav), 3.0, 0.01) << "the source is untouched";
}

TEST_F(VandrelTest, TranscoderKeepsTheSourceFormatOfTheChosenTrack) {
  const std::string mkv = NmTestMedia::TwoTrackMkv();
  auto t = NewTranscoder();
  CRecordingCallback cb;
  t->iSetCallback(&cb);
  t->iSetQuality(0.1);
  struct {
    int stream;
    long rate;
    int channels;
  } cases[] = {{1, 22050, 1}, {0, 44100, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stream);
    const std::string out = m_dir + "/track" + std::to_string(c.stream) + ".ogg";
    t->iReset();
    t->iSetInputFile(mkv.c_str());
    t->iSetOutputFile(out.c_str());
    t->iSelectAudioStream(c.stream);
    ASSERT_EQ(t->iStart(), 0);
    ASSERT_TRUE(WaitFinished(t.get()));
    const SOggInfo info = ReadOgg(out);
    EXPECT_EQ(info.rate, c.rate);
    EXPECT_EQ(info.channels, c.channels);
    // The MP3 track in Matroska keeps its encoder's delay (1105 samples, 50 ms at 22050 Hz).
    EXPECT_NEAR(double(info.decodedFrames) / double(c.rate), 3.0, 0.06);
  }
  EXPECT_EQ(cb.Results(), std::vector<int>({0, 0}));
}

// A stop mid-way ends the thread at once and leaves no file; the object then converts again.
TEST_F(VandrelTest, TranscoderStopLeavesNoOutput) {
  const std::string mp3 = NmTestMedia::StereoMp3Seconds(90);
  ASSERT_FALSE(mp3.empty());
  const std::string out = m_dir + "/long.ogg";
  CRecordingCallback cb;
  auto t = NewTranscoder();
  t->iSetCallback(&cb);
  t->iSetQuality(1.0);
  t->iReset();
  t->iSetInputFile(mp3.c_str());
  t->iSetOutputFile(out.c_str());
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(t->iStart(), 0);
  const auto until = started + std::chrono::seconds(20);
  while (t->jGetProgress() < 0.05 && !t->jIsFinished() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(t->jIsFinished()) << "the conversion was too quick to be stopped";
  // At once: within the time the first 5 % took on this machine (the rest would take 19 times
  // as long), and never above half a second where that was quicker.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(t->iStop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - before,
            std::max<std::chrono::steady_clock::duration>(std::chrono::milliseconds(500), before - started));
  EXPECT_TRUE(t->jIsFinished());
  EXPECT_TRUE(FilesInDir().empty()) << "no .ogg and no temporary file";
  EXPECT_TRUE(cb.Results().empty()) << "a stopped conversion has no result";
  EXPECT_EQ(t->iStop(), 0);

  t->iReset();
  EXPECT_FALSE(t->jIsFinished());
  t->iSetInputFile(NmTestMedia::ToneWav().c_str());
  t->iSetOutputFile(out.c_str());
  ASSERT_EQ(t->iStart(), 0);
  ASSERT_TRUE(WaitFinished(t.get()));
  EXPECT_EQ(cb.Results(), std::vector<int>({0}));
  EXPECT_EQ(ReadOgg(out).channels, 1);
}

// Neither deleting a running transcoder nor uninitialising the library leaves a thread or a file.
TEST_F(VandrelTest, DeleteAndUninitEndRunningConversions) {
  const std::string mp3 = NmTestMedia::StereoMp3Seconds(90);
  auto start = [&](IAudioTranscoder* t, const std::string& out) {
    t->iReset();
    t->iSetQuality(1.0);
    t->iSetInputFile(mp3.c_str());
    t->iSetOutputFile(out.c_str());
    return t->iStart();
  };
  // Until the conversion has made progress: it runs, and has begun its output.
  auto underWay = [](IAudioTranscoder* t) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (t->jGetProgress() <= 0.0 && !t->jIsFinished() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return t->jGetProgress() > 0.0 && !t->jIsFinished();
  };
  {
    auto t = NewTranscoder();
    ASSERT_EQ(start(t.get(), m_dir + "/a.ogg"), 0);
    ASSERT_TRUE(underWay(t.get()));
  }
  auto t = NewTranscoder();
  ASSERT_EQ(start(t.get(), m_dir + "/b.ogg"), 0);
  ASSERT_TRUE(underWay(t.get()));
  EXPECT_EQ(s_intf->UninitDll(), 0);
  EXPECT_TRUE(t->jIsFinished());
  EXPECT_EQ(s_sink->Refs(), 1) << "the sink is released";
  EXPECT_TRUE(FilesInDir().empty());
  ASSERT_EQ(s_intf->InitDll(s_sink), 0);
}

// A link at the output's name (to a victim, or dangling into the home folder) or a FIFO there is
// replaced by the new file, which takes no mode through the link.
TEST_F(VandrelTest, TranscoderReplacesWhatStandsAtItsOutput) {
  NmTestVictims::CFakeHome home(m_dir);
  const std::string out = m_dir + "/cw";
  ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
  fs::create_symlink(home / "key.pem", out + "/a.ogg");
  fs::create_symlink(home / ".config/autostart/x.desktop", out + "/b.ogg");
  NmTestVictims::CFifoGuard fifo(out + "/c.ogg", 5.0);
  ASSERT_TRUE(fifo.Made());
  for (const char* name : {"a.ogg", "b.ogg", "c.ogg"}) {
    SCOPED_TRACE(name);
    const std::string target = out + "/" + name;
    CRecordingCallback cb;
    auto t = NewTranscoder();
    t->iSetCallback(&cb);
    t->iReset();
    ASSERT_EQ(t->iSetInputFile(NmTestMedia::ToneWav().c_str()), 0);
    ASSERT_EQ(t->iSetOutputFile(target.c_str()), 0);
    ASSERT_EQ(t->iStart(), 0);
    ASSERT_TRUE(WaitFinished(t.get()));
    EXPECT_EQ(cb.Results(), std::vector<int>({0}));
    EXPECT_TRUE(NmPlatform::IsPlainFile(target));
    struct stat st;
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_GT(ReadOgg(target).decodedFrames, 0);
  }
  EXPECT_FALSE(fifo.Fired());
  EXPECT_EQ(home.Changes(), "");
}

// Each hostile kind at the input's name, and a playlist that names a FIFO: the provider and the
// transcoder refuse each at once with a converter's code, write no output, and nothing waits on
// a FIFO; a link to a regular recording outside the folder converts.
TEST_F(VandrelTest, InputsAreRegularFilesOpenedWithoutBlocking) {
  using NmTestVictims::EnHostile;
  const std::string cw = m_dir + "/cw";
  ASSERT_EQ(::mkdir(cw.c_str(), 0755), 0);
  NmTestVictims::CFifoGuard named(m_dir + "/part.ts", 5.0);
  ASSERT_TRUE(named.Made());
  std::ofstream(cw + "/list.wav") << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n"
                                  << m_dir << "/part.ts\n#EXT-X-ENDLIST\n";
  // The code each open gives: what is no regular file is "cannot open"; anything else that is
  // no recording is some converter's code (-1 here); 0 for a recording.
  auto expected = [](EnHostile kind) {
    switch (kind) {
      case EnHostile::kLinkToZero:
      case EnHostile::kLinkToUrandom:
      case EnHostile::kFifo:
      case EnHostile::kFolder:
      case EnHostile::kDangling: return 0x3000002;
      case EnHostile::kLinkOutside: return 0;
      default: return -1;
    }
  };
  auto check = [&](const std::string& in, int code, NmTestVictims::CHostileInput* planted) {
    auto start = std::chrono::steady_clock::now();
    auto p = NewProvider();
    const int opened = p->iOpenFile(in.c_str());
    if (code >= 0)
      EXPECT_EQ(opened, code);
    else
      EXPECT_TRUE(IsConverterCode(opened)) << std::hex << opened;
    EXPECT_LT(NmTestVictims::SecondsSince(start), 5.0);
    p.reset();
    CRecordingCallback cb;
    auto t = NewTranscoder();
    t->iSetCallback(&cb);
    t->iReset();
    t->iSetInputFile(in.c_str());
    t->iSetOutputFile((m_dir + "/out.ogg").c_str());
    start = std::chrono::steady_clock::now();
    const int started = t->iStart();
    if (code >= 0)
      EXPECT_EQ(started, code);
    else
      EXPECT_TRUE(IsConverterCode(started)) << std::hex << started;
    EXPECT_LT(NmTestVictims::SecondsSince(start), 5.0);
    if (code == 0) {
      ASSERT_TRUE(WaitFinished(t.get()));
      EXPECT_EQ(cb.Results(), std::vector<int>({0}));
      EXPECT_GT(ReadOgg(m_dir + "/out.ogg").decodedFrames, 0);
      ::unlink((m_dir + "/out.ogg").c_str());
    }
    EXPECT_FALSE(fs::exists(m_dir + "/out.ogg"));
    if (planted) {
      EXPECT_FALSE(planted->Fired());
      EXPECT_TRUE(planted->StillThere());
    }
  };
  for (const EnHostile kind : NmTestVictims::kAllHostile) {
    SCOPED_TRACE(NmTestVictims::HostileText(kind));
    NmTestVictims::CHostileInput in(kind, cw, "in.wav", NmTestMedia::ToneWav(), "RIFF");
    ASSERT_TRUE(in.Made());
    check(in.Path(), expected(kind), &in);
  }
  SCOPED_TRACE("a playlist that names a FIFO");
  check(cw + "/list.wav", -1, nullptr);
  EXPECT_FALSE(named.Fired());
}

// An error at each read of a recording in turn (WAV, MP3, Matroska). One error alone is read
// again: the conversion and the provider's reads give all of the source. An error at every read
// from there on fails the conversion with the system's error naming the file, the old output
// kept and no temporary left, and the provider's reads end in an error, never in the end.
TEST_F(VandrelTest, ReadErrorsOfTheRecordingAreReadAgainOrFailTheRun) {
  struct SUnset {
    ~SUnset() { ::unsetenv("TELLIMOR_FS_FAULT"); }
  } unset;
  // Each run's rules differ from the last one's, so that the seam counts its reads afresh.
  auto fault = [](int n, bool onward, const std::string& match) {
    const std::string rules = "read:" + std::to_string(n) + (onward ? "+" : "") + ":eio:" + match;
    ::setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
  };
  const int kSystemEio = kTranscodeErr_System + EIO;
  const std::string out = m_dir + "/course.ogg";
  auto content = [](const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // The conversion's one result (-1 for none or more) and the decoded frames of its output.
  auto convert = [&](const std::string& in, CRecordingCallback* cb) {
    auto t = NewTranscoder();
    t->iSetCallback(cb);
    t->iReset();
    t->iSetInputFile(in.c_str());
    t->iSetOutputFile(out.c_str());
    t->iStart();
    EXPECT_TRUE(WaitFinished(t.get()));
    const std::vector<int> results = cb->Results();
    return std::make_pair(results.size() == 1 ? results[0] : -1, ReadOgg(out).decodedFrames);
  };
  // The provider's last answer (0 at the end, below 0 after an error, or the open's code) and
  // the samples it gave.
  auto provide = [&](const std::string& in) {
    auto p = NewProvider();
    size_t samples = 0;
    int last = p->iOpenFile(in.c_str());
    if (last != 0)
      return std::make_pair(last, samples);
    std::vector<int16_t> buf(1024);
    while ((last = p->iReadPcm(buf.data(), int(buf.size() * 2))) > 0)
      samples += size_t(last / 2);
    return std::make_pair(last, samples);
  };
  for (const std::string& in : {NmTestMedia::ToneBurstsWav(), NmTestMedia::StereoMp3(), NmTestMedia::TwoTrackMkv()}) {
    ASSERT_FALSE(in.empty());
    const std::string name = fs::path(in).filename().string();
    SCOPED_TRACE(name);
    CRecordingCallback clean;
    const auto whole = convert(in, &clean);
    ASSERT_EQ(whole.first, 0);
    ASSERT_GT(whole.second, 0);
    const auto wholePcm = provide(in);
    ASSERT_EQ(wholePcm.first, 0);
    // Up to the first read that a run no longer makes.
    bool pastTheEnd = false;
    for (int n = 1; n <= 64 && !pastTheEnd; ++n) {
      SCOPED_TRACE("read " + std::to_string(n));
      CRecordingCallback once;
      fs::remove(out);
      fault(n, false, name);
      EXPECT_EQ(convert(in, &once), whole);
      fault(n, false, "/" + name);
      EXPECT_EQ(provide(in), wholePcm);
      std::ofstream(out) << "old";
      CRecordingCallback cb;
      fault(n, true, name);
      const auto failed = convert(in, &cb);
      pastTheEnd = failed.first == 0;
      if (pastTheEnd) {
        EXPECT_EQ(failed.second, whole.second);
        EXPECT_GT(n, 1);
        continue;
      }
      EXPECT_EQ(failed.first, kSystemEio) << std::hex << failed.first;
      EXPECT_EQ(content(out), "old");
      EXPECT_EQ(FilesInDir(), std::vector<std::string>({"course.ogg"})) << "no temporary file left";
      {
        std::lock_guard<std::mutex> lock(cb.m_mutex);
        const std::string told = "Cannot read \"" + in + "\": Input/output error.\n";
        EXPECT_TRUE(std::any_of(cb.logs.begin(), cb.logs.end(), [&](const auto& l) { return l.second == told; }));
      }
      fault(n, true, "/" + name);
      const auto pcm = provide(in);
      EXPECT_TRUE(pcm.first < 0 || pcm.first == kSystemEio) << pcm.first;
      EXPECT_LE(pcm.second, wholePcm.second);
    }
    ::unsetenv("TELLIMOR_FS_FAULT");
    EXPECT_TRUE(pastTheEnd);
  }
}

}  // namespace
