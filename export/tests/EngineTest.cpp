// The export engines over the real audio, MP3-length and encoder libraries of the program folder,
// and over a decoder of generated PCM for the format and short-read cases.
#include <gtest/gtest.h>
#include <mpg123.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "export/ExptEngine.h"
#include "platform/FsCall.h"
#include "outside/Zemlin.h"
#include "outside/lame_enc/tests/LameEncHelper.h"
#include "shell/AudioErrorProcessing.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CLameDllWrapper.h"
#include "shell/CZemlinDllWrapper.h"
#include "shell/tests/FakeAudioDecoder.h"
#include "export/tests/ExptTestSetup.h"
#include "export/tests/ToneCw.h"

namespace {

namespace fs = std::filesystem;
using namespace NmExptMp3::NsEngine;
using namespace NmExptMp3::NsRule;
using NmExptMp3::NsExptTxt::CIExptTxtRule;
using NmFakeAudio::CFakeDecoderSeam;
using NmFakeAudio::SFakePcm;
using NmExptTest::SFsizeLimit;

NmTest::CRecordingLog& Log() {
  static NmTest::CRecordingLog s_Log;
  return s_Log;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
std::vector<uint8_t> Bytes(const std::string& path) {
  const std::string s = Slurp(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The pitches of the fixture's dialogues: multiples of 300 Hz, apart in a 147-sample window.
const double kPitch[] = {600, 1200, 1800};

// The fixture: a courseware made through the data library's creators, its audio a 44.1 kHz stereo
// Ogg with tones of their own pitches over [0, 1000], [2000, 3000], [4000, 5000] ms, two
// paragraphs.
class CEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    NmDbg::g_pDbgLog.store(&Log());
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    char t[] = "/tmp/expteng-XXXXXX";
    dir = mkdtemp(t);
    base = dir + "/tones";
    ogg = base + ".ogg";
    NmExptTest::SToneCwPlan plan = NmExptTest::ThreeTonesPlan(app, base);
    for (size_t i = 0; i < plan.dilgs.size(); ++i) plan.dilgs[i].hz = kPitch[i];
    const std::string made = NmExptTest::MakeToneCw(plan);
    ok = made.empty();
    if (!ok) std::fprintf(stderr, "fixture: %s\n", made.c_str());
    ok = ok && NmExptTest::BindPlayLibs(app);
    try {
      NmExptMp3::LoadLameDll((app + "/lame_enc.dll").c_str());
    } catch (...) {
      ok = false;
    }
  }
  // Audio.so stays bound to the end: the codec libraries it brings in (OpenMP, pixman) keep
  // their start-up allocations for the process, which an unload would strand.
  void TearDown() override {
    NmExptMp3::UnloadLameDll();
    NiDll::NiZemlin::CZemlinDllWrapper::FreeDll();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  // The fixture courseware, loaded afresh.
  std::unique_ptr<NiCwIfo::ICwIfo> Tones() const { return NmExptTest::LoadToneCw(app, base); }
  // A courseware of its own under the fixture's folder; null when it cannot be made.
  std::unique_ptr<NiCwIfo::ICwIfo> Make(NmExptTest::SToneCwPlan plan, const std::string& name) const {
    plan.libDir = app;
    plan.dirBaseName = dir + "/" + name;
    const std::string made = NmExptTest::MakeToneCw(plan);
    if (!made.empty()) {
      ADD_FAILURE() << name << ": " << made;
      return nullptr;
    }
    return NmExptTest::LoadToneCw(app, plan.dirBaseName);
  }
  const std::string app = TELLIMOR_APP_DIR;
  std::string dir, base, ogg;
  bool ok = false;
};
CEnv* g_Env = static_cast<CEnv*>(::testing::AddGlobalTestEnvironment(new CEnv));

// A courseware of its own that names an audio file it does not have (for the generated-PCM decoder).
std::unique_ptr<NiCwIfo::ICwIfo> NoAudioCw(std::vector<NmExptTest::SToneDilg> dilgs, int lenMs,
                                           std::vector<int> prgpDlmtMs = {}) {
  static int s_Made = 0;
  NmExptTest::SToneCwPlan plan;
  plan.audio = false;
  plan.lenMs = lenMs;
  plan.dilgs = std::move(dilgs);
  plan.prgpDlmtMs = std::move(prgpDlmtMs);
  return g_Env->Make(plan, "generated" + std::to_string(++s_Made));
}

struct SOut {
  SOut() {
    char t[] = "/tmp/exptout-XXXXXX";
    dir = mkdtemp(t);
    base = dir + "/out";
  }
  ~SOut() { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::vector<std::string> Files() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
  std::string dir, base;
};

// Waits for the worker without a tight bound (ends after minutes at most).
template <class TEngine>
bool WaitEnd(TEngine& e) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (e.iIsExporting()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Decoded PCM, interleaved; *rate and *channels as found.
std::vector<int16_t> Decode(const std::vector<uint8_t>& mp3, long* rate, int* channels) {
  return NmLameTest::Mpg123Pcm(mp3, channels, rate);
}

int ZemlinMs(const std::vector<uint8_t>& mp3) {
  std::unique_ptr<NiDll::NiZemlin::IZemlin> z(NiDll::NiZemlin::CZemlinDllWrapper::NewZemlin());
  if (!z) return -1;
  z->iAddMp3Data(mp3.data(), int(mp3.size()));
  return z->jGetLenMs();
}

// The MPEG-1 frames of a piece of that many samples after the encoder's no-gap flush: 800 samples
// of silence before them, then LAME's end padding to a whole frame at least 576 samples past them.
long KeptPieceFrames(long samples) {
  const long end = 800 + samples;
  long padding = 1152 - end % 1152;
  if (padding < 576) padding += 1152;
  return (end + padding) / 1152;
}

double FfprobeSeconds(const std::string& path) {
  FILE* p = ::popen(("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'").c_str(), "r");
  if (!p) return -1;
  char buf[64] = {0};
  const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
  ::pclose(p);
  return got ? std::atof(buf) : -1;
}

// Start times (ms) of loud stretches of at least 100 ms that follow at least quietMs of quiet;
// the left channel. (The encoder's last frames, flushed at the end, are shorter.)
std::vector<double> Onsets(const std::vector<int16_t>& pcm, int channels, long rate, double quietMs = 60) {
  std::vector<double> v;
  if (channels < 1 || rate < 1) return v;
  const long quiet = long(quietMs * rate / 1000);
  long start = -1, lastLoud = -quiet - 1;
  auto close = [&]() {
    if (start >= 0 && lastLoud - start >= rate / 10) v.push_back(start * 1000.0 / rate);
  };
  const size_t frames = pcm.size() / size_t(channels);
  for (size_t i = 0; i < frames; ++i) {
    if (std::abs(int(pcm[i * size_t(channels)])) > 6000) {
      if (long(i) - lastLoud > quiet) {
        close();
        start = long(i);
      }
      lastLoud = long(i);
    }
  }
  close();
  return v;
}

struct SLrcLine {
  int ms;
  std::string text;
};
std::vector<SLrcLine> ParseLrc(const std::string& s) {
  std::vector<SLrcLine> v;
  size_t at = 3;
  while (at < s.size()) {
    const size_t end = s.find("\r\n", at);
    const std::string line = s.substr(at, end - at);
    int m = 0, sec = 0, h = 0;
    std::sscanf(line.c_str(), "[%d:%d.%d]", &m, &sec, &h);
    v.push_back({(m * 60 + sec) * 1000 + h * 10, line.substr(line.find(']') + 1)});
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return v;
}

// Where each of the fixture's pitches sounds in the decoded left channel: stretches in which its
// level in a 147-sample window stays above half the tones' (the times are the windows' middles).
struct SPitchRun {
  int dilg;  // the index into kPitch
  double beginMs, endMs;
  double Ms() const { return endMs - beginMs; }
};
std::vector<SPitchRun> PitchRuns(const std::vector<int16_t>& pcm, int channels, long rate) {
  const size_t kWin = 147, kHop = 49;
  const double kLevel = 0.5 * 0.5 * 32767;
  std::vector<SPitchRun> runs;
  if (channels < 1 || rate < 1) return runs;
  const size_t frames = pcm.size() / size_t(channels);
  const double ms = 1000.0 / double(rate);
  for (int d = 0; d < 3; ++d) {
    long first = -1, last = -1;
    for (size_t w = 0; w + kWin <= frames; w += kHop) {
      if (NmLameTest::ToneLevel(pcm, channels, w, kWin, kPitch[d], int(rate)) > kLevel) {
        if (first < 0) first = long(w);
        last = long(w);
      } else if (first >= 0) {
        runs.push_back({d, (first + kWin / 2) * ms, (last + kWin / 2 + kHop) * ms});
        first = -1;
      }
    }
    if (first >= 0) runs.push_back({d, (first + kWin / 2) * ms, (last + kWin / 2 + kHop) * ms});
  }
  std::sort(runs.begin(), runs.end(), [](const SPitchRun& a, const SPitchRun& b) { return a.beginMs < b.beginMs; });
  return runs;
}

// The runs of a dialogue's sound (at least 200 ms) and the short ones (fragments at a splice).
void SplitRuns(const std::vector<SPitchRun>& runs, std::vector<SPitchRun>* sounds, std::vector<SPitchRun>* bits) {
  for (const SPitchRun& r : runs) (r.Ms() >= 200 ? sounds : bits)->push_back(r);
}

int DilgOfText(const std::string& text) {
  const char* texts[] = {"one", "two", "three"};
  for (int d = 0; d < 3; ++d)
    if (text == texts[d]) return d;
  return -1;
}

void SimpleRule(CIExptDilgRule* rule, int rptTms, int pauseType, int pauseValue) {
  IExptDilgRuleItem* it = rule->iInsertItem(0);
  it->iSetType(2);
  IExptDilgRuleItemRepeat* r = it->iInsertRepeat(0);
  r->iSetRptTms(rptTms);
  r->iSetPause(pauseType, pauseValue);
}

// A dialogue or a time export with a rule of each kind: the test sets the rules, then takes the
// engine of the kind it runs.
struct SEitherExport {
  CIExptDilgRule dilgRule;
  CIExptTimeRule timeRule;
  CEngineDilg dilg;
  CEngineTime time;

  // That engine, initialised and set on the courseware with its rule.
  CEngineBase* Engine(bool useTime, NiCwIfo::ICwIfo* cw, CIExptTxtRule* txt) {
    CEngineBase* e = useTime ? static_cast<CEngineBase*>(&time) : &dilg;
    e->aInitialize();
    if (useTime)
      time.aSetCw(cw, &timeRule, txt);
    else
      dilg.aSetCw(cw, &dilgRule, txt);
    return e;
  }
};

class ExptEngine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(g_Env->ok) << "fixture audio or program-folder libraries missing"; }
};

// The fixture as the engines see it, read back through the data library.
TEST_F(ExptEngine, TheFixtureCoursewareReadsBackAsMade) {
  auto cw = g_Env->Tones();
  ASSERT_TRUE(cw);
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  ASSERT_EQ(d->iGetDilgCount(), 3);
  const char* trgt[] = {"one", "two", "three"};
  const char* natv[] = {"eins", "zwei", "drei"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d->iGetDilgBeginMs(i), 2000 * i);
    EXPECT_EQ(d->iGetDilgEndMs(i), 2000 * i + 1000);
    EXPECT_STREQ(d->iGetDilgTrgtTxt(i), trgt[i]);
    EXPECT_STREQ(d->iGetDilgNatvTxt(i), natv[i]);
  }
  EXPECT_EQ(cw->getIntfGlbl()->iGetAuLenMs(), 6000);
  NiCwIfo::ICwIfoPrgp* p = cw->getIntfPrgp();
  ASSERT_EQ(p->iGetPrgpCount(), 2);
  int first = -1, last = -1, begin = -1, end = -1;
  p->iGetPrgpDilgRange(0, &first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  p->iGetPrgpDilgRange(1, &first, &last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  p->iGetPrgpTimeRange(0, &begin, &end);
  EXPECT_EQ(begin, 0);
  EXPECT_EQ(end, 1500);
  const wchar_t* audio = nullptr;
  ASSERT_TRUE(cw->iGetAudioFile(&audio));
  EXPECT_EQ(QString::fromWCharArray(audio).toStdString(), g_Env->ogg);
  // 44.1 kHz stereo, six seconds (the tones are found in the exports below).
  FILE* pr = ::popen(("ffprobe -v error -show_entries stream=sample_rate,channels -of csv=p=0 '" + g_Env->ogg + "'").c_str(), "r");
  ASSERT_TRUE(pr);
  char buf[64] = {0};
  ASSERT_TRUE(std::fgets(buf, sizeof buf, pr));
  ::pclose(pr);
  EXPECT_EQ(std::string(buf).substr(0, 7), "44100,2");
  EXPECT_NEAR(FfprobeSeconds(g_Env->ogg), 6.0, 0.05);
}

TEST_F(ExptEngine, DialogueExportFramesLengthsAndLrc) {
  auto cw = g_Env->Tones();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 2, 1, 1);
  CIExptTxtRule txt(true, true, false, false);
  SOut out;
  CEngineDilg e;
  ASSERT_EQ(e.aInitialize(), 0);
  ASSERT_EQ(e.aSetCw(cw.get(), &rule, &txt), 0);
  ASSERT_EQ(e.aGetOperCount(), 3);
  ASSERT_EQ(e.iStart(out.base), 0) << QString::fromStdWString(e.iGetErrText()).toStdString();
  ASSERT_TRUE(WaitEnd(e));
  EXPECT_DOUBLE_EQ(e.iGetProgress(), 1.0);
  EXPECT_EQ(e.aStop(false), 0);
  EXPECT_EQ(out.Files(), (std::vector<std::string>{"out.lrc", "out.mp3"}));

  const std::vector<uint8_t> mp3 = Bytes(out.base + ".mp3");
  size_t end = 0;
  const auto frames = NmLameTest::WalkLayer3Frames(mp3, &end);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(end, mp3.size());
  EXPECT_FALSE(NmLameTest::HoldsTag(mp3, frames[0]));
  for (const auto& f : frames) {
    ASSERT_EQ(f.versionBits, 3);
    ASSERT_EQ(f.layerBits, 1);
    ASSERT_EQ(f.bitrateIndex, 9);  // 128 kbit/s
    ASSERT_EQ(f.mode, 1);
    ASSERT_TRUE(f.privateBit && f.copyright && f.original);
    ASSERT_FALSE(f.protectedByCrc);
    ASSERT_EQ(f.sampleRate, 44100);
  }
  const double frameMs = 1152 * 1000.0 / 44100;
  const int zem = ZemlinMs(mp3);
  EXPECT_NEAR(NmLameTest::Mpg123Samples(mp3) * 1000.0 / 44100, zem, frameMs);
  EXPECT_NEAR(FfprobeSeconds(out.base + ".mp3") * 1000.0, zem, frameMs);

  const std::string lrc = Slurp(out.base + ".lrc");
  // The first line at the codec's delay (1329 samples, 30.1 ms), where its sound begins.
  ASSERT_EQ(lrc.substr(0, 18), "\xEF\xBB\xBF[00:00.03]one\r\n");
  const auto lines = ParseLrc(lrc);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].text, "two");
  EXPECT_EQ(lines[2].text, "three");
  long rate = 0;
  int ch = 0;
  const auto pcm = Decode(mp3, &rate, &ch);
  std::vector<SPitchRun> sounds, bits;
  SplitRuns(PitchRuns(pcm, ch, rate), &sounds, &bits);
  // Each dialogue twice, in its own pitch: renditions 0, 2 and 4 begin where the lines stand.
  ASSERT_EQ(sounds.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(sounds[i].dilg, int(i / 2)) << i;
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(lines[i].ms, sounds[2 * i].beginMs, frameMs) << lines[i].text;
  EXPECT_TRUE(bits.empty()) << bits.size() << " fragments, the first of dialogue " << bits[0].dilg << " at "
                            << bits[0].beginMs << " ms";
}

// Dialogues of distinct pitches, repeated with pauses, in paragraphs and by time: at every splice
// at most one granule of another dialogue's sound, and every line within 30 ms of where its
// dialogue is heard.
TEST_F(ExptEngine, SplicesHoldOnlyTheirOwnDialogueAndLinesStandWhereItIsHeard) {
  struct SCase {
    const char* name;
    bool time;
    int rptTms, pauseType, pauseValue;
    int prgpRptTms;  // 1: no paragraph mode
    int sounds;      // renditions heard in all
  } cases[] = {
      {"dialogue, repeated with pauses", false, 3, 1, 1, 1, 9},
      {"dialogue, short pauses", false, 2, 2, 20, 1, 6},
      {"dialogue, paragraphs repeated", false, 2, 2, 20, 3, 15},
      {"time", true, 0, 0, 0, 1, 3},
      {"time, paragraphs repeated", true, 0, 0, 0, 3, 9},
  };
  const double granuleMs = 576 * 1000.0 / 44100, hopMs = 49 * 1000.0 / 44100;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto cw = g_Env->Tones();
    ASSERT_TRUE(cw);
    CIExptTxtRule txt(true, true, false, false);
    SOut out;
    SEitherExport x;
    if (c.time) {
      x.timeRule.iSetPrgpMode(c.prgpRptTms > 1);
      x.timeRule.iSetPrgpRptTms(c.prgpRptTms);
    } else {
      SimpleRule(&x.dilgRule, c.rptTms, c.pauseType, c.pauseValue);
      x.dilgRule.iSetPrgpMode(c.prgpRptTms > 1);
      x.dilgRule.iSetPrgpRptTms(c.prgpRptTms);
    }
    CEngineBase* e = x.Engine(c.time, cw.get(), &txt);
    ASSERT_EQ(e->iStart(out.base), 0);
    ASSERT_TRUE(WaitEnd(*e));
    e->aStop(false);
    ASSERT_TRUE(e->iGetErrText().empty());
    long rate = 0;
    int ch = 0;
    const auto pcm = Decode(Bytes(out.base + ".mp3"), &rate, &ch);
    std::vector<SPitchRun> sounds, bits;
    SplitRuns(PitchRuns(pcm, ch, rate), &sounds, &bits);
    ASSERT_EQ(int(sounds.size()), c.sounds);
    for (const SPitchRun& r : sounds) EXPECT_NEAR(r.Ms(), 1000, 20) << "dialogue " << r.dilg << " at " << r.beginMs;
    for (const SPitchRun& r : bits)
      EXPECT_LE(r.Ms(), granuleMs + hopMs) << "dialogue " << r.dilg << " at " << r.beginMs << " ms";
    // Every sound belongs to the line before it, and each line's own sound begins at its stamp.
    const auto lines = ParseLrc(Slurp(out.base + ".lrc"));
    std::vector<bool> met(lines.size(), false);
    for (const SPitchRun& r : sounds) {
      int line = -1;
      for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].ms <= r.beginMs + 30 && DilgOfText(lines[i].text) >= 0) line = int(i);
      ASSERT_GE(line, 0) << "a sound at " << r.beginMs << " before every line";
      EXPECT_EQ(DilgOfText(lines[size_t(line)].text), r.dilg) << "the sound at " << r.beginMs;
      if (!met[size_t(line)]) {
        met[size_t(line)] = true;
        EXPECT_NEAR(lines[size_t(line)].ms, r.beginMs, 30) << lines[size_t(line)].text;
      }
    }
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_TRUE(met[i] || DilgOfText(lines[i].text) < 0) << "line " << i << " has no sound of its own";
  }
}

// Dialogues that abut, of the fixture's pitches, each with a last 576-frame chunk that reaches 5
// to 11 ms past its end (1000, 800 and 1100 ms at 44.1 kHz); a tone of the first pitch follows the
// last dialogue.
const int kAbutBegin[] = {0, 1000, 1800}, kAbutEnd[] = {1000, 1800, 2900};
std::unique_ptr<NiCwIfo::ICwIfo> AbuttingCw() {
  NmExptTest::SToneCwPlan plan;
  plan.lenMs = 3600;
  const char* texts[] = {"one", "two", "three"};
  for (int d = 0; d < 3; ++d) plan.dilgs.push_back({kAbutBegin[d], kAbutEnd[d], texts[d], "", kPitch[d]});
  plan.tones = plan.dilgs;
  plan.tones.push_back({2900, 3600, "", "", kPitch[0]});
  return g_Env->Make(plan, "abutting");
}

// Stretches of loud samples (first and last frame) of the left channel, parted by at least
// quietMs of quiet.
struct SStretch {
  long first, last;
};
std::vector<SStretch> LoudStretches(const std::vector<int16_t>& pcm, int channels, long rate, double quietMs) {
  std::vector<SStretch> v;
  if (channels < 1 || rate < 1) return v;
  const long quiet = long(quietMs * rate / 1000);
  const size_t frames = pcm.size() / size_t(channels);
  for (size_t i = 0; i < frames; ++i) {
    if (std::abs(int(pcm[i * size_t(channels)])) <= 6000) continue;
    if (v.empty() || long(i) - v.back().last > quiet)
      v.push_back({long(i), long(i)});
    else
      v.back().last = long(i);
  }
  return v;
}

// Runs the dialogue export of the courseware; the decoded MP3 and the LRC lines.
bool ExportDilgs(NiCwIfo::ICwIfo* cw, CIExptDilgRule* rule, std::vector<int16_t>* pcm, int* ch, long* rate,
                 std::vector<SLrcLine>* lines = nullptr, std::vector<uint8_t>* mp3 = nullptr) {
  CIExptTxtRule txt(true, true, false, false);
  SOut out;
  CEngineDilg e;
  e.aInitialize();
  e.aSetCw(cw, rule, &txt);
  if (e.iStart(out.base) != 0 || !WaitEnd(e)) return false;
  e.aStop(false);
  if (!e.iGetErrText().empty()) return false;
  const std::vector<uint8_t> bytes = Bytes(out.base + ".mp3");
  *pcm = Decode(bytes, rate, ch);
  if (lines) *lines = ParseLrc(Slurp(out.base + ".lrc"));
  if (mp3) *mp3 = bytes;
  return true;
}

// Every rendition of abutting dialogues holds its own dialogue's span: no sound of another pitch
// for as long as 2 ms anywhere in it, and its sound lasts its dialogue's length within 5 ms.
TEST_F(ExptEngine, RenditionsOfAbuttingDialoguesHoldOnlyTheirOwnSpan) {
  auto cw = AbuttingCw();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 2, 1, 1);
  std::vector<int16_t> pcm;
  int ch = 0;
  long rate = 0;
  ASSERT_TRUE(ExportDilgs(cw.get(), &rule, &pcm, &ch, &rate));
  ASSERT_EQ(rate, 44100);
  const std::vector<SStretch> sounds = LoudStretches(pcm, ch, rate, 20);
  ASSERT_EQ(sounds.size(), 6u);
  const size_t kWin = 147, kHop = 49;
  const double kHalf = 0.5 * 0.5 * 32767;
  for (size_t i = 0; i < sounds.size(); ++i) {
    const int d = int(i / 2);
    SCOPED_TRACE(testing::Message() << "rendition " << i << " of dialogue " << d);
    const double ms = (sounds[i].last + 1 - sounds[i].first) * 1000.0 / rate;
    EXPECT_NEAR(ms, kAbutEnd[d] - kAbutBegin[d], 5);
    // Windows of 3.3 ms, 1.1 ms apart, from 10 ms before the sound to 10 ms after it: another
    // pitch above half the tones' level for 2 ms fills two windows more than one.
    for (int p = 0; p < 3; ++p) {
      if (p == d) continue;
      double worst = 0;
      int loud = 0;
      for (long w = sounds[i].first - rate / 100; w + long(kWin) <= sounds[i].last + rate / 100; w += long(kHop)) {
        const double level = NmLameTest::ToneLevel(pcm, ch, size_t(std::max(0L, w)), kWin, kPitch[p], int(rate));
        worst = std::max(worst, level);
        if (level > kHalf) ++loud;
      }
      EXPECT_LE(loud, 1) << "windows loud at " << kPitch[p] << " Hz";
      EXPECT_LT(worst, 0.3 * 0.5 * 32767) << "the level at " << kPitch[p] << " Hz";
    }
  }
}

// The encoder is kept from one rendition to the next: after its no-gap flush what comes next
// lands 800 samples into the next frame, so every rendition is heard 1329 samples into its own
// frames (with the decoder's 529), not after a fresh encoder's 1105; its frames hold that and its
// chunks with LAME's end padding (the last frame at least 576 samples past them); each line
// stands where its dialogue is heard.
TEST_F(ExptEngine, EveryRenditionIsHeardWhereTheKeptEncoderPutsIt) {
  auto cw = AbuttingCw();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 3, 0, 0);
  std::vector<int16_t> pcm;
  std::vector<SLrcLine> lines;
  std::vector<uint8_t> mp3;
  int ch = 0;
  long rate = 0;
  ASSERT_TRUE(ExportDilgs(cw.get(), &rule, &pcm, &ch, &rate, &lines, &mp3));
  ASSERT_EQ(rate, 44100);
  const std::vector<SStretch> sounds = LoudStretches(pcm, ch, rate, 20);
  ASSERT_EQ(sounds.size(), 9u);
  ASSERT_EQ(lines.size(), 3u);
  const long kHeardAt = 800 + 529;
  long at = 0;  // where the rendition's frames begin
  for (int d = 0; d < 3; ++d) {
    const long frames = KeptPieceFrames(long(std::ceil((kAbutEnd[d] - kAbutBegin[d]) * 44.1 / 576)) * 576);
    EXPECT_NEAR(lines[size_t(d)].ms, (at + kHeardAt) * 1000.0 / rate, 10) << lines[size_t(d)].text;
    for (int k = 0; k < 3; ++k) {
      // A tone from phase 0 is loud (a third of its level) within 5 samples.
      EXPECT_NEAR(sounds[size_t(3 * d + k)].first, at + kHeardAt, 6) << "rendition " << k << " of dialogue " << d;
      at += frames * 1152;
    }
  }
  EXPECT_EQ(NmLameTest::Mpg123Samples(mp3), at);
}

TEST_F(ExptEngine, BothTextsMakeOneLine) {
  auto cw = g_Env->Tones();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 1, 0, 0);
  CIExptTxtRule txt(true, true, true, false);
  SOut out;
  CEngineDilg e;
  e.aInitialize();
  e.aSetCw(cw.get(), &rule, &txt);
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitEnd(e));
  e.aStop(false);
  const auto lines = ParseLrc(Slurp(out.base + ".lrc"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "one / eins");
  EXPECT_EQ(lines[2].text, "three / drei");
}

TEST_F(ExptEngine, PausesAreSplicedInSecondsAndFifths) {
  struct SCase {
    int dilgEnd, pauseType, pauseValue;
    int wantPauseMs;  // the blocks the pause is made of
  } cases[] = {
      {1000, 1, 2, 2000},   // 2000: two one-second blocks
      {1000, 2, 250, 2600}, // 2500: two and three 200-ms blocks
      {1099, 2, 100, 1000}, // 1099: one
      {1000, 2, 15, 200},   // 150: one 200-ms block
      {1100, 2, 9, 0},      // 99: none
  };
  for (const auto& c : cases) {
    NmExptTest::SToneCwPlan plan;
    plan.lenMs = 3000;
    plan.dilgs = {{0, c.dilgEnd, "one", ""}};
    plan.tones = {{0, 1000, "", ""}};  // a quiet end of a longer dialogue parts its renditions
    auto cw = g_Env->Make(plan, "pause" + std::to_string(c.dilgEnd) + "-" + std::to_string(c.pauseValue));
    ASSERT_TRUE(cw);
    CIExptDilgRule rule;
    SimpleRule(&rule, 2, c.pauseType, c.pauseValue);
    CIExptTxtRule txt(false, true, false, false);
    SOut out;
    CEngineDilg e;
    e.aInitialize();
    e.aSetCw(cw.get(), &rule, &txt);
    ASSERT_EQ(e.iStart(out.base), 0);
    ASSERT_TRUE(WaitEnd(e));
    e.aStop(false);
    long rate = 0;
    int ch = 0;
    const auto pcm = Decode(Bytes(out.base + ".mp3"), &rate, &ch);
    const auto on = Onsets(pcm, ch, rate);
      ASSERT_EQ(on.size(), 2u) << c.wantPauseMs;
    const double chunks = std::ceil(c.dilgEnd * 44.1 / 576);
    const double pause = on[1] - on[0] - chunks * 576 * 1000.0 / 44100;
    EXPECT_NEAR(pause, c.wantPauseMs, 70) << "pause of " << c.dilgEnd << "/" << c.pauseType << "/" << c.pauseValue;
  }
}

TEST_F(ExptEngine, ParagraphRepeatsWriteFromTheCacheWithTheirLines) {
  auto cw = g_Env->Tones();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 1, 0, 0);
  rule.iSetPrgpMode(true);
  rule.iSetPrgpRptTms(3);
  CIExptTxtRule txt;
  SOut out;
  CEngineDilg e;
  e.aInitialize();
  e.aSetCw(cw.get(), &rule, &txt);
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitEnd(e));
  EXPECT_DOUBLE_EQ(e.iGetProgress(), 1.0);
  e.aStop(false);
  const auto lines = ParseLrc(Slurp(out.base + ".lrc"));
  std::vector<std::string> texts;
  for (const auto& l : lines) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "one", "one", "two", "three", "two", "three", "two", "three"}));
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].ms, lines[i - 1].ms) << i;
  // Nine renditions of 77 chunks each, no pauses: each the frames that hold its chunks after the
  // codec's delay, nothing carried into the next.
  const int frames = int(std::ceil((77 * 576 + 1329) / 1152.0));
  EXPECT_NEAR(ZemlinMs(Bytes(out.base + ".mp3")), 9 * frames * 1152 * 1000.0 / 44100, 1);
}

// A long export of generated audio, stopped part way.
struct SLongExport {
  explicit SLongExport(int seconds) {
    pcm.frames = int64_t(seconds) * 44100;
    pcm.sample = NmFakeAudio::Tone(440, 0.5, 44100, 16);
    cw = NoAudioCw({{0, seconds * 1000, "long", ""}}, seconds * 1000);
    SimpleRule(&rule, 1, 0, 0);
  }
  SFakePcm pcm;
  std::unique_ptr<NiCwIfo::ICwIfo> cw;
  CIExptDilgRule rule;
  CIExptTxtRule txt;
};

// Waits until the temporary MP3 holds some bytes.
bool WaitSomeBytes(const SOut& out) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < until) {
    for (const auto& f : fs::directory_iterator(out.dir))
      if (f.path().filename().string().rfind("out.mp3.", 0) == 0 && fs::file_size(f.path()) > 20000) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

TEST_F(ExptEngine, StopWithRemoveLeavesNothingAndTheOlderFileKeepsItsBytes) {
  SLongExport x(600);
  CFakeDecoderSeam seam(x.pcm);
  SOut out;
  { std::ofstream(out.base + ".mp3", std::ios::binary) << "older bytes"; }
  CEngineDilg e;
  e.aInitialize();
  ASSERT_TRUE(x.cw);
  e.aSetCw(x.cw.get(), &x.rule, &x.txt);
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitSomeBytes(out));
  ASSERT_TRUE(e.iIsExporting()) << "ended before the stop";
  EXPECT_EQ(e.aStop(true), 0);
  EXPECT_FALSE(e.iIsExporting());
  EXPECT_EQ(out.Files(), std::vector<std::string>{"out.mp3"});
  EXPECT_EQ(Slurp(out.base + ".mp3"), "older bytes");

  // Stopped, the engine starts again; a stop that keeps the files leaves decodable parts.
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitSomeBytes(out));
  EXPECT_EQ(e.aStop(false), 0);
  EXPECT_EQ(out.Files(), (std::vector<std::string>{"out.lrc", "out.mp3"}));
  EXPECT_GT(NmLameTest::Mpg123Samples(Bytes(out.base + ".mp3")), 44100 / 2);
  EXPECT_EQ(ParseLrc(Slurp(out.base + ".lrc")).size(), 1u);
  EXPECT_EQ(seam.Calls().made, 1);
}

TEST_F(ExptEngine, AStartDuringAnExportIsRefusedAndLeavesItsOutputsWhereTheyWere) {
  SLongExport x(600);
  CFakeDecoderSeam seam(x.pcm);
  SOut out, other;
  CEngineDilg e;
  e.aInitialize();
  ASSERT_TRUE(x.cw);
  e.aSetCw(x.cw.get(), &x.rule, &x.txt);
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitSomeBytes(out));
  EXPECT_EQ(e.iStart(other.base), -1);
  EXPECT_TRUE(e.iIsExporting());
  EXPECT_EQ(e.aStop(false), 0);
  EXPECT_EQ(out.Files(), (std::vector<std::string>{"out.lrc", "out.mp3"}));
  EXPECT_TRUE(other.Files().empty());
  EXPECT_GT(NmLameTest::Mpg123Samples(Bytes(out.base + ".mp3")), 44100 / 2);
}

TEST_F(ExptEngine, MissingAudioFailsWithTheDecoderTextAndWritesNoFile) {
  NmExptTest::SToneCwPlan plan = NmExptTest::ThreeTonesPlan("", "");
  plan.audio = false;
  auto cw = g_Env->Make(plan, "no-audio");
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 1, 0, 0);
  CIExptTxtRule txt;
  SOut out;
  CEngineDilg e;
  e.aInitialize();
  e.aSetCw(cw.get(), &rule, &txt);
  EXPECT_EQ(e.iStart(out.base), -1);
  EXPECT_FALSE(e.iIsExporting());
  EXPECT_EQ(QString::fromStdWString(e.iGetErrText()),
            NiDll::NiAudioDll::CErrorProcessing::GetDecoderErrText(
                0x20400001, QString::fromStdString(g_Env->dir + "/no-audio.ogg")));
  EXPECT_FALSE(e.iGetErrText().empty());
  EXPECT_TRUE(out.Files().empty());
}

TEST_F(ExptEngine, WithoutTheAudioLibrariesTheStartFails) {
  auto cw = g_Env->Tones();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 1, 0, 0);
  CIExptTxtRule txt;
  SOut out;
  SFakePcm pcm;
  CFakeDecoderSeam seam(pcm);
  seam.SetNone(true);
  CEngineDilg e;
  e.aInitialize();
  e.aSetCw(cw.get(), &rule, &txt);
  EXPECT_EQ(e.iStart(out.base), -1);
  EXPECT_EQ(e.iGetErrText(), L"Cannot export without the audio libraries.");
  EXPECT_TRUE(out.Files().empty());
}

TEST_F(ExptEngine, AnLrcFileThatCannotBeCreatedFailsTheStart) {
  auto cw = g_Env->Tones();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 1, 0, 0);
  CIExptTxtRule txt;
  SOut out;
  CEngineDilg e;
  e.aInitialize();
  e.aSetCw(cw.get(), &rule, &txt);
  // The LRC file's temporary file is refused; the MP3 file's is made.
  NmPlatform::SetFaultRules("open:1:eacces:out.lrc.tmp");
  const int started = e.iStart(out.base);
  NmPlatform::SetFaultRules("");
  EXPECT_EQ(started, -1);
  EXPECT_EQ(QString::fromStdWString(e.iGetErrText()),
            QString("Cannot create the lrc file:\n  %1\n%2")
                .arg(QString::fromStdString(out.base + ".lrc"), QString::fromLocal8Bit(std::strerror(EACCES))));
  EXPECT_TRUE(out.Files().empty());
  EXPECT_FALSE(e.iIsExporting());
}

// Output names up to the folder's limit export, their temporary files beside them whatever their
// length; a longer MP3 or LRC name is refused with a message that says so, and nothing is made.
TEST_F(ExptEngine, LongOutputNamesExportOrAreRefusedAsTooLong) {
  auto cw = g_Env->Tones();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 1, 0, 0);
  CIExptTxtRule txt(true, true, false, false);
  const struct {
    int bytes;  // of the name without its extension
    bool fits;
  } cases[] = {{240, true}, {250, true}, {251, true}, {252, false}, {300, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    SOut out;
    // CJK characters of three bytes, then ASCII to the length
    std::string name;
    while (name.size() + 3 <= size_t(c.bytes)) name += "\xE5\xAD\x97";
    name += std::string(size_t(c.bytes) - name.size(), 'a');
    const std::string base = out.dir + "/" + name;
    CEngineDilg e;
    ASSERT_EQ(e.aInitialize(), 0);
    ASSERT_EQ(e.aSetCw(cw.get(), &rule, &txt), 0);
    const int started = e.iStart(base);
    if (!c.fits) {
      EXPECT_EQ(started, -1);
      EXPECT_TRUE(QString::fromStdWString(e.iGetErrText()).startsWith("The name is too long for a file (at most 255 bytes):"))
          << QString::fromStdWString(e.iGetErrText()).toStdString();
      EXPECT_TRUE(out.Files().empty());
      continue;
    }
    ASSERT_EQ(started, 0) << QString::fromStdWString(e.iGetErrText()).toStdString();
    ASSERT_TRUE(WaitEnd(e));
    EXPECT_EQ(e.aStop(false), 0);
    EXPECT_EQ(out.Files(), (std::vector<std::string>{name + ".lrc", name + ".mp3"}));
    EXPECT_GT(NmLameTest::Mpg123Samples(Bytes(base + ".mp3")), 44100);
  }
}

TEST_F(ExptEngine, AFailedWriteEndsTheWorkerAndMovesNothing) {
  SLongExport x(60);
  CFakeDecoderSeam seam(x.pcm);
  SOut out;
  { std::ofstream(out.base + ".mp3", std::ios::binary) << "older bytes"; }
  CEngineDilg e;
  e.aInitialize();
  ASSERT_TRUE(x.cw);
  e.aSetCw(x.cw.get(), &x.rule, &x.txt);
  {
    SFsizeLimit limit(100000);
    ASSERT_EQ(e.iStart(out.base), 0);
    ASSERT_TRUE(WaitEnd(e));
  }
  EXPECT_EQ(e.State(), kWork_Ended);
  const QString err = QString::fromStdWString(e.iGetErrText());
  EXPECT_EQ(err, QString("Cannot write the mp3 file:\n  %1\n%2")
                     .arg(QString::fromStdString(out.base + ".mp3"), QString::fromLocal8Bit(std::strerror(EFBIG))));
  e.aStop(false);
  EXPECT_EQ(out.Files(), std::vector<std::string>{"out.mp3"});
  EXPECT_EQ(Slurp(out.base + ".mp3"), "older bytes");
}

// A file that cannot take the place of the output (a folder of its name is in the way) fails the
// export with the file's name and the system's reason; nothing else is left, and the MP3 does not
// land without its LRC.
TEST_F(ExptEngine, AnOutputThatCannotBePutInPlaceSaysWhy) {
  auto cw = g_Env->Tones();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 1, 0, 0);
  const struct {
    const char* inTheWay;
    std::vector<std::string> left;  // the folder in the way
  } cases[] = {{".mp3", {"out.mp3"}}, {".lrc", {"out.lrc"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inTheWay);
    CIExptTxtRule txt(true, true, false, false);
    SOut out;
    const std::string blocked = out.base + c.inTheWay;
    ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);
    std::ofstream(blocked + "/x") << "x";
    CEngineDilg e;
    ASSERT_EQ(e.aInitialize(), 0);
    ASSERT_EQ(e.aSetCw(cw.get(), &rule, &txt), 0);
    ASSERT_EQ(e.iStart(out.base), 0) << QString::fromStdWString(e.iGetErrText()).toStdString();
    ASSERT_TRUE(WaitEnd(e));
    e.aStop(false);
    const QString err = QString::fromStdWString(e.iGetErrText());
    const QString head = QString("Cannot put the exported file in place:\n  %1\n").arg(QString::fromStdString(blocked));
    EXPECT_TRUE(err.startsWith(head) && err.size() > head.size()) << err.toStdString();
    std::vector<std::string> left = out.Files();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
  }
}

// An audio file cut short after the courseware was made: the export ends with an error that says
// where the audio ends and which dialogue needed more, and the older files stay as they were.
TEST_F(ExptEngine, AudioCutShortFailsTheExportAndSaysWhere) {
  NmExptTest::SToneCwPlan plan;
  plan.lenMs = 9600;
  plan.dilgs = {{500, 1500, "one", "", 600},
                {2500, 3500, "two", "", 1200},
                {4500, 5500, "three", "", 1800},
                {6500, 7500, "four", "", 600},
                {8200, 9200, "five", "", 1200}};
  plan.prgpDlmtMs = {4000};
  auto cw = g_Env->Make(plan, "cut");
  ASSERT_TRUE(cw);
  int endMs = 0;
  ASSERT_TRUE(NmExptTest::CutOggAt(g_Env->dir + "/cut.ogg", 6000, &endMs));
  // The pages kept end within a second of the cut: the first dialogue it leaves short.
  ASSERT_GT(endMs, 4000);
  ASSERT_LE(endMs, 6000);
  size_t shortOne = 0;
  while (plan.dilgs[shortOne].endMs - 50 <= endMs) ++shortOne;
  const auto& d = plan.dilgs[shortOne];
  auto text = [](int ms) { return QString("0:0%1\\.%2").arg(ms / 1000).arg(ms % 1000 / 10, 2, 10, QChar('0')); };
  CIExptTxtRule txt;
  for (bool time : {false, true}) {
    SCOPED_TRACE(time ? "time" : "dialogue");
    SOut out;
    { std::ofstream(out.base + ".mp3", std::ios::binary) << "older bytes"; }
    { std::ofstream(out.base + ".lrc", std::ios::binary) << "older lines"; }
    SEitherExport x;
    SimpleRule(&x.dilgRule, 2, 1, 1);
    CEngineBase* e = x.Engine(time, cw.get(), &txt);
    ASSERT_EQ(e->iStart(out.base), 0);
    ASSERT_TRUE(WaitEnd(*e));
    EXPECT_EQ(e->State(), kWork_Ended);
    const QString err = QString::fromStdWString(e->iGetErrText());
    const QRegularExpression want(QString("^The audio ends at 0:0(\\d)\\.(\\d\\d), before the end of dialogue %1 "
                                          "\\(%2 to %3\\); the audio file may be cut short:\n  (.*)$")
                                      .arg(shortOne + 1)
                                      .arg(text(d.beginMs), text(d.endMs)));
    const QRegularExpressionMatch m = want.match(err);
    ASSERT_TRUE(m.hasMatch()) << err.toStdString();
    EXPECT_NEAR(m.captured(1).toInt() * 1000 + m.captured(2).toInt() * 10, endMs, 30);
    EXPECT_EQ(m.captured(3).toStdString(), g_Env->dir + "/cut.ogg");
    e->aStop(false);
    EXPECT_EQ(out.Files(), (std::vector<std::string>{"out.lrc", "out.mp3"}));
    EXPECT_EQ(Slurp(out.base + ".mp3"), "older bytes");
    EXPECT_EQ(Slurp(out.base + ".lrc"), "older lines");
  }
}


// A read of the audio that fails in the middle of an export is tried once more: once, and the
// export is whole, byte for byte; again, and the export ends with the system's reason naming the
// audio file, the older files kept. (The noise makes an audio file of many reads; the first reads
// open it.)
TEST_F(ExptEngine, AReadErrorInTheAudioIsReadAgainOrFailsTheExportNamingTheFile) {
  NmExptTest::SToneCwPlan plan;
  plan.lenMs = 24000;
  for (int k = 0; k < 12; ++k) plan.dilgs.push_back({k * 2000, k * 2000 + 1000, "d" + std::to_string(k), ""});
  plan.prgpDlmtMs = {12500};
  auto cw = g_Env->Make(plan, "reads");
  ASSERT_TRUE(cw);
  const std::string ogg = g_Env->dir + "/reads.ogg";
  ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i anoisesrc=d=24:a=0.3:r=44100 -ac 2 -c:a libvorbis -q:a 6 '" +
                         ogg + "'").c_str()),
            0);
  ASSERT_GT(fs::file_size(ogg), 6u * 65536);
  const struct {
    const char* rule;
    int err;  // 0: read again, whole
  } cases[] = {{"read:9:eio:reads.ogg", 0}, {"read:9:eagain:reads.ogg", 0}, {"read:9+:eio:reads.ogg", EIO}};
  CIExptTxtRule txt;
  for (bool time : {false, true}) {
    SCOPED_TRACE(time ? "time" : "dialogue");
    std::string whole[2];  // the mp3 and lrc of an export without a fault
    for (int k = -1; k < int(std::size(cases)); ++k) {
      const char* rule = k < 0 ? "" : cases[k].rule;
      SCOPED_TRACE(rule);
      SOut out;
      { std::ofstream(out.base + ".mp3", std::ios::binary) << "older bytes"; }
      { std::ofstream(out.base + ".lrc", std::ios::binary) << "older lines"; }
      SEitherExport x;
      SimpleRule(&x.dilgRule, 1, 0, 0);
      CEngineBase* e = x.Engine(time, cw.get(), &txt);
      ::setenv("TELLIMOR_FS_FAULT", rule, 1);
      // The open is past the reads of the rules.
      const int started = e->iStart(out.base);
      const bool ended = started == 0 && WaitEnd(*e);
      ::unsetenv("TELLIMOR_FS_FAULT");
      ASSERT_EQ(started, 0) << QString::fromStdWString(e->iGetErrText()).toStdString();
      ASSERT_TRUE(ended);
      e->aStop(false);
      const QString err = QString::fromStdWString(e->iGetErrText());
      if (k < 0 || cases[k].err == 0) {
        EXPECT_EQ(err.toStdString(), "");
        const std::string mp3 = Slurp(out.base + ".mp3"), lrc = Slurp(out.base + ".lrc");
        if (k < 0) {
          // Every dialogue, or the whole time.
          ASSERT_GT(NmLameTest::Mpg123Samples(Bytes(out.base + ".mp3")), (time ? 23 : 11) * 44100);
          whole[0] = mp3;
          whole[1] = lrc;
        } else {
          EXPECT_TRUE(mp3 == whole[0]) << mp3.size() << " bytes of " << whole[0].size();
          EXPECT_EQ(lrc, whole[1]);
        }
      } else {
        EXPECT_EQ(err.toStdString(), NiDll::NiAudioDll::CErrorProcessing::GetDecoderErrText(
                                         NiDll::NiAudioDll::kAudioDecoderErr_System + cases[k].err,
                                         QString::fromStdString(ogg))
                                         .toStdString());
        EXPECT_TRUE(Slurp(out.base + ".mp3") == "older bytes");
        EXPECT_EQ(Slurp(out.base + ".lrc"), "older lines");
      }
      EXPECT_EQ(out.Files(), (std::vector<std::string>{"out.lrc", "out.mp3"}));
    }
  }
}
// A courseware whose audio is a little shorter than its last dialogue's end exports whole.
TEST_F(ExptEngine, AudioEndingJustShortOfTheLastDialogueIsNoError) {
  for (bool time : {false, true}) {
    SCOPED_TRACE(time ? "time" : "dialogue");
    SFakePcm pcm;
    pcm.frames = 44100 * 2 - 441;  // 10 ms short of the dialogue's end and of the courseware's length
    pcm.sample = NmFakeAudio::Tone(600, 0.5, 44100, 16);
    CFakeDecoderSeam seam(pcm);
    auto cw = NoAudioCw({{0, 900, "a", ""}, {1000, 2000, "b", ""}}, 2000);
    ASSERT_TRUE(cw);
    CIExptTxtRule txt;
    SOut out;
    SEitherExport x;
    SimpleRule(&x.dilgRule, 1, 0, 0);
    CEngineBase* e = x.Engine(time, cw.get(), &txt);
    ASSERT_EQ(e->iStart(out.base), 0);
    ASSERT_TRUE(WaitEnd(*e));
    EXPECT_EQ(e->iGetErrText(), L"");
    e->aStop(false);
    EXPECT_EQ(out.Files(), (std::vector<std::string>{"out.lrc", "out.mp3"}));
  }
}

// Exporting again without an LRC file leaves no older LRC beside the new audio.
TEST_F(ExptEngine, AnExportWithoutLrcRemovesTheOlderOne) {
  auto cw = g_Env->Tones();
  ASSERT_TRUE(cw);
  CIExptDilgRule rule;
  SimpleRule(&rule, 1, 0, 0);
  SOut out;
  CEngineDilg e;
  e.aInitialize();
  CIExptTxtRule withLrc;
  e.aSetCw(cw.get(), &rule, &withLrc);
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitEnd(e));
  e.aStop(false);
  ASSERT_EQ(out.Files(), (std::vector<std::string>{"out.lrc", "out.mp3"}));
  const std::string first = Slurp(out.base + ".mp3");
  CIExptTxtRule noLrc(false, true, false, false);
  e.aInitialize();
  e.aSetCw(cw.get(), &rule, &noLrc);
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitEnd(e));
  e.aStop(false);
  EXPECT_EQ(out.Files(), std::vector<std::string>{"out.mp3"});
  EXPECT_GT(Slurp(out.base + ".mp3").size(), 10000u);
  // A failed export keeps both older files.
  CFakeDecoderSeam seam(SFakePcm{});
  e.aUninitialize();
  e.aInitialize();
  e.aSetCw(cw.get(), &rule, &noLrc);
  { std::ofstream(out.base + ".lrc", std::ios::binary) << "older lines"; }
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitEnd(e));
  EXPECT_FALSE(e.iGetErrText().empty());
  e.aStop(false);
  EXPECT_EQ(Slurp(out.base + ".lrc"), "older lines");
  EXPECT_GT(Slurp(out.base + ".mp3").size(), 10000u);
}

// Peak of the decoded export of generated PCM, from startMs on.
int DecodedPeak(const SFakePcm& pcm, int lenMs, int* loudMs = nullptr) {
  CFakeDecoderSeam seam(pcm);
  auto cw = NoAudioCw({{0, lenMs, "x", ""}}, lenMs);
  if (!cw) return -1;
  CIExptDilgRule rule;
  SimpleRule(&rule, 1, 0, 0);
  CIExptTxtRule txt(false, true, false, false);
  SOut out;
  CEngineDilg e;
  e.aInitialize();
  e.aSetCw(cw.get(), &rule, &txt);
  if (e.iStart(out.base) != 0) return -1;
  WaitEnd(e);
  e.aStop(false);
  long rate = 0;
  int ch = 0;
  const auto dec = Decode(Bytes(out.base + ".mp3"), &rate, &ch);
  int peak = 0;
  long first = -1, last = -1;
  for (size_t i = 0; i < dec.size(); ++i) {
    const int a = std::abs(int(dec[i]));
    peak = std::max(peak, a);
    if (a > 3000) {
      if (first < 0) first = long(i);
      last = long(i);
    }
  }
  if (loudMs) *loudMs = first < 0 ? 0 : int((last - first) / ch * 1000 / rate);
  return peak;
}

TEST_F(ExptEngine, EightBitPcmIsUnsigned) {
  SFakePcm pcm;
  pcm.bits = 8;
  pcm.frames = 44100;
  pcm.sample = NmFakeAudio::Constant(128);
  EXPECT_LT(DecodedPeak(pcm, 1000), 328);  // 1 % of full scale
  // Mono 8-bit tones are still heard.
  pcm.channels = 1;
  pcm.sample = NmFakeAudio::Tone(440, 0.5, 44100, 8);
  EXPECT_GT(DecodedPeak(pcm, 1000), 8000);
}

TEST_F(ExptEngine, AShortLastReadIsFollowedBySilence) {
  SFakePcm pcm;
  pcm.frames = 576 * 20 + 400;
  pcm.lastReadBytes = 100;  // 25 frames
  pcm.sample = NmFakeAudio::Tone(1000, 0.5, 44100, 16);
  int loudMs = 0;
  ASSERT_GT(DecodedPeak(pcm, 270, &loudMs), 8000);
  const double want = (576 * 20 + 25) * 1000.0 / 44100;  // 261.8 ms; stale samples would add 12.5
  EXPECT_NEAR(loudMs, want, 6);
}

TEST_F(ExptEngine, UnusableFormatsAreRefusedWithTheirLogLinesAndSayWhy) {
  struct SCase {
    int channels, bits, rate, formatResult;
    const char* line;
    const char* says;
  } cases[] = {{3, 16, 44100, 0, "Chnl count:3  only support 1 or 2 channels\n", "(3 channels, 16 bits, 44100 Hz;"},
               {2, 24, 44100, 0, "m_BitsPerSmpl: 24\n", "(2 channels, 24 bits, 44100 Hz;"},
               {2, 16, 3999, 0, "Smpl rate: 3999\n", "(2 channels, 16 bits, 3999 Hz;"},
               {2, 16, 96001, 0, "Smpl rate: 96001\n", "(2 channels, 16 bits, 96001 Hz;"},
               {2, 16, 44100, -3, "GetWaveFmt error: -3 \n", "Cannot read the format of the audio:\n  "}};
  for (const auto& c : cases) {
    SFakePcm pcm;
    pcm.channels = c.channels;
    pcm.bits = c.bits;
    pcm.rate = c.rate;
    pcm.formatResult = c.formatResult;
    CFakeDecoderSeam seam(pcm);
    auto cw = g_Env->Tones();
    ASSERT_TRUE(cw);
    CIExptDilgRule rule;
    SimpleRule(&rule, 1, 0, 0);
    CIExptTxtRule txt;
    SOut out;
    CEngineDilg e;
    e.aInitialize();
    e.aSetCw(cw.get(), &rule, &txt);
    Log().Clear();
    EXPECT_EQ(e.iStart(out.base), -1) << c.line;
    EXPECT_EQ(Log().Count(NmDbg::kDbgLvl_Err, c.line), 1) << c.line;
    EXPECT_TRUE(QString::fromStdWString(e.iGetErrText()).contains(c.says))
        << QString::fromStdWString(e.iGetErrText()).toStdString();
    EXPECT_TRUE(out.Files().empty()) << c.line;
    EXPECT_EQ(e.State(), kWork_Idle);
  }
}

// ---- time engine ----

// Dialogues 1500, 2000 and 2500 ms apart; paragraphs (a, b) and (c, d).
std::unique_ptr<NiCwIfo::ICwIfo> GapCw() {
  return NoAudioCw({{0, 1000, "a", ""}, {2500, 3500, "b", ""}, {5500, 6500, "c", ""}, {9000, 10000, "d", ""}},
                   14000, {5000});
}

TEST_F(ExptEngine, TimeExportLinesFollowTheGaps) {
  SFakePcm pcm;
  pcm.frames = 14 * 44100;
  pcm.sample = NmFakeAudio::Tone(440, 0.5, 44100, 16);
  CFakeDecoderSeam seam(pcm);
  auto cw = GapCw();
  ASSERT_TRUE(cw);
  CIExptTimeRule rule;
  CIExptTxtRule txt;
  SOut out;
  CEngineTime e;
  e.aInitialize();
  ASSERT_EQ(e.aSetCw(cw.get(), &rule, &txt), 0);
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitEnd(e));
  EXPECT_DOUBLE_EQ(e.iGetProgress(), 1.0);
  e.aStop(false);
  const auto lines = ParseLrc(Slurp(out.base + ".lrc"));
  std::vector<std::string> texts;
  for (const auto& l : lines) texts.push_back(l.text);
  ASSERT_EQ(texts, (std::vector<std::string>{"", "a", "b", "c", "", "d"}));
  // The first sample is heard after the codec's delay, 1329 samples: [00:00.03].
  EXPECT_EQ(lines[0].ms, 30);
  EXPECT_EQ(lines[1].ms, 30);
  const double frameMs = 1152 * 1000.0 / 44100;
  EXPECT_NEAR(lines[2].ms, 2500, 3 * frameMs);
  EXPECT_NEAR(lines[3].ms, 5500, 3 * frameMs);
  EXPECT_NEAR(lines[4].ms, 6500 + 2000, 3 * frameMs);
  EXPECT_NEAR(lines[5].ms, 9000, 3 * frameMs);
  EXPECT_NEAR(ZemlinMs(Bytes(out.base + ".mp3")), 14000, 3 * frameMs);
}

TEST_F(ExptEngine, TimeExportRepeatsEachParagraphWithItsLines) {
  SFakePcm pcm;
  pcm.frames = 14 * 44100;
  pcm.sample = NmFakeAudio::Tone(440, 0.5, 44100, 16);
  CFakeDecoderSeam seam(pcm);
  auto cw = GapCw();
  ASSERT_TRUE(cw);
  CIExptTimeRule rule;
  rule.iSetPrgpMode(true);
  rule.iSetPrgpRptTms(3);
  CIExptTxtRule txt;
  SOut out;
  CEngineTime e;
  e.aInitialize();
  ASSERT_EQ(e.aSetCw(cw.get(), &rule, &txt), 0);
  ASSERT_EQ(e.aGetOperCount(), 2);
  ASSERT_EQ(e.iStart(out.base), 0);
  ASSERT_TRUE(WaitEnd(e));
  EXPECT_DOUBLE_EQ(e.iGetProgress(), 1.0);
  e.aStop(false);
  const auto lines = ParseLrc(Slurp(out.base + ".lrc"));
  std::vector<std::string> texts;
  for (const auto& l : lines) texts.push_back(l.text);
  // Paragraph 0 (a, b) and 1 (c, d), each three times, empty lines included.
  const std::vector<std::string> p0 = {"", "a", "b"}, p1 = {"", "c", "", "d"};
  std::vector<std::string> want;
  for (int i = 0; i < 3; ++i) want.insert(want.end(), p0.begin(), p0.end());
  for (int i = 0; i < 3; ++i) want.insert(want.end(), p1.begin(), p1.end());
  EXPECT_EQ(texts, want);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_GE(lines[i].ms, lines[i - 1].ms) << i;
  // Each paragraph's span is a piece of its own, written three times: the chunks that reach its
  // end (0 to 5000 ms, 5000 to 14000 ms), in the frames the encoder's flush makes of them.
  long frames = 0;
  for (const int ms : {5000, 9000}) frames += 3 * KeptPieceFrames(long(std::ceil(ms * 44.1 / 576)) * 576);
  const std::vector<uint8_t> mp3 = Bytes(out.base + ".mp3");
  EXPECT_EQ(NmLameTest::Mpg123Samples(mp3), frames * 1152);
  EXPECT_NEAR(ZemlinMs(mp3), frames * 1152 * 1000.0 / 44100, 1);
}

}  // namespace
