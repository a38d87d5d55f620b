// Seek to a dialogue in the listen player: from a click on the next-dialogue button to the return
// of the file player's call that queues the first sample of the new range (Seek or Play of the
// audio library's file player), on Audio.so's silent output over a generated two-hour courseware.
// The button is pressed early in a dialogue, so the next begin lies more than 300 ms ahead and
// the driver seeks. 100 seeks per run: median and 95th percentile.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/HotKeyTable.h"
#include "base/tests/ScriptedPrompt.h"
#include "outside/Audio.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/PlatformLibrary.h"
#include "playback/AudioPlayerFactory.h"
#include "study/EnPlayBttn.h"
#include "study/VPlayBttnDilg.h"
#include "study/WPlayCwListen.h"
#include "playback/tests/support/FakeCw.h"

using namespace NiDll::NiAudioDll;
using Clock = std::chrono::steady_clock;

namespace {

const SAudioIntf* Intf() {
  static const SAudioIntf* intf = [] {
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    const std::string dir = TELLIMOR_APP_DIR;
    void* h = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Audio.dll", dir));
    auto get = h ? reinterpret_cast<PFnGetAudioIntf>(NmPlatform::LibrarySymbol(h, "GetIntf")) : nullptr;
    const SAudioIntf* t = get ? get() : nullptr;
    if (t && (t->GetIntfVersion() != kAudioIntfVersion || t->InitDll(nullptr) != 0)) t = nullptr;
    return t;
  }();
  return intf;
}

// The library's player, with the time at which its last Seek or Play returned.
class CTimedPlayer : public IAudioFilePlayer {
 public:
  explicit CTimedPlayer(IAudioFilePlayer* p) : m_p(p) {}
  ~CTimedPlayer() override { delete m_p; }
  int Init() override { return m_p->Init(); }
  int Uninit() override { return m_p->Uninit(); }
  int Open(const wchar_t* path) override { return m_p->Open(path); }
  int Close() override { return m_p->Close(); }
  int Play() override { return Stamp(m_p->Play()); }
  int Pause() override { return m_p->Pause(); }
  int Resume() override { return m_p->Resume(); }
  int Stop() override { return m_p->Stop(); }
  int GetStatus() override { return m_p->GetStatus(); }
  int Seek(double seconds) override { return Stamp(m_p->Seek(seconds)); }
  double GetPos() override { return m_p->GetPos(); }
  int SetVolume(int v) override { return m_p->SetVolume(v); }
  int GetVolume() override { return m_p->GetVolume(); }
  int SetTempo(int percent) override { return m_p->SetTempo(percent); }
  double GetDuration() override { return m_p->GetDuration(); }

  static Clock::time_point s_Last;

 private:
  int Stamp(int rc) {
    s_Last = Clock::now();
    return rc;
  }
  IAudioFilePlayer* m_p;
};
Clock::time_point CTimedPlayer::s_Last;

// The courseware points its audio at the generated file.
class CBenchCw : public NmStudyTest::FakeCw {
 public:
  std::wstring path;
  bool iGetAudioFile(const wchar_t** out) override {
    if (out) *out = path.c_str();
    return true;
  }
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<size_t>(p * (v.size() - 1))];
}

void BM_ListenSeekToNextDilg(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string ogg = dir.path().toStdString() + "/two_hours.ogg";
  if (!Intf() || !NmTestMedia::RunQuiet("ffmpeg -v error -f lavfi -i anullsrc=r=22050:cl=mono -t 7200 -c:a libvorbis -q:a 0 " +
                                        NmTestMedia::ShellQuote(ogg))) {
    state.SkipWithError("Audio.so or the generated audio is missing");
    return;
  }
  NmPlaySoundV2::CScopedPlayerFactory factory([] {
    IAudioFilePlayer* p = Intf()->NewAudioFilePlayer();
    if (!p) return static_cast<IAudioFilePlayer*>(nullptr);
    p->Init();
    return static_cast<IAudioFilePlayer*>(new CTimedPlayer(p));
  });
  NmTest::CScriptedPrompt prompt;
  NmAppBase::InitGlobalHotKey();
  CBenchCw cw;
  cw.path = std::wstring(ogg.begin(), ogg.end());
  cw.SetAudioLenMs(7200000);
  cw.ClearDilgs();
  // A dialogue of 2.5 s every 4 s: 1800 dialogues, gaps of 1.5 s.
  for (int b = 1000; b + 2500 < 7200000; b += 4000) cw.AddDilg(b, b + 2500);
  cw.SetPrgpEnds({3600000, 7200000});

  NmPlayCw::WPlayCwListen player;
  player.iSetCw(&cw);
  player.iActivate();
  if (player.iOpenCw() != 0) {
    state.SkipWithError("the player cannot open the courseware");
    return;
  }
  player.iSeekToDilgIndx(0, true);
  QToolButton* next = player.jGetPlayBttn()->jGetBttn(NmPlayCw::kPlayBttn_FwdDilg);
  std::vector<double> ms;
  for (auto _ : state) {
    for (int k = 0; k < 100; ++k) {
      // Early in the dialogue: the next begin is more than 300 ms ahead.
      QTest::qWait(20);
      const Clock::time_point t0 = Clock::now();
      CTimedPlayer::s_Last = Clock::time_point();
      QTest::mouseClick(next, Qt::LeftButton);
      if (CTimedPlayer::s_Last > t0) ms.push_back(std::chrono::duration<double, std::milli>(CTimedPlayer::s_Last - t0).count());
    }
  }
  state.counters["seeks"] = static_cast<double>(ms.size());
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  player.iCloseCw();
  player.iDeActivate();
}

}  // namespace

BENCHMARK(BM_ListenSeekToNextDilg)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
