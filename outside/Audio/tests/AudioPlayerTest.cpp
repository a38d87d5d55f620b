// The file player on the silent output: positions follow the clock, at every tempo.
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "outside/Audio/tests/AudioLibFixture.h"
#include "outside/Audio/tests/ClockReading.h"
#include "outside/testmedia/TestMedia.h"

using namespace NiDll::NiAudioDll;
using namespace NmAudioTest;

namespace {

// How far a position may lead the latest moment that the clock allows (the tempo stage's source
// times) and lag the earliest one, beside what the machine held the player (SRun). A larger
// lag is a stall, a larger lead a skip.
const double kAhead = 0.02;
const double kBehind = 0.05;
const double kWait = 0.02;
// The pace over about two seconds: a player 5 % fast or slow is outside it.
const double kPace = 0.02;

std::unique_ptr<IAudioFilePlayer> OpenPlayer(const SAudioIntf* a, const std::string& path) {
  std::unique_ptr<IAudioFilePlayer> p(a->NewAudioFilePlayer());
  if (p && (p->Init() != 0 || p->Open(Wide(path).c_str()) != 0))
    p.reset();
  return p;
}

// Sound that starts from `from` at some moment between startLo and startHi (seconds since the
// test's origin) and moves `rate` source seconds per second.
//
// A busy machine may hold the player's thread, or this thread inside a call that holds the
// player's lock, until the output has run dry; the position then lags by up to that time. Short
// waits do not (the output holds 200 ms), so only waits beyond kWait are allowed for, as the
// kernel counts them; a player that stalls or runs slow on its own gets no allowance.
struct SRun {
  SRun(double from_, double rate_, double startLo_, double startHi_)
      : from(from_), rate(rate_), startLo(startLo_), startHi(startHi_), waited(OthersWaitedSec()) {}
  double from;
  double rate;
  double startLo;
  double startHi;
  double waited;
  double held = 0.0;
  std::vector<std::pair<SClockReading, double>> readings;
  void Sample() {
    const double w = OthersWaitedSec();
    held += std::max(0.0, w - waited - kWait);
    waited = w;
  }
  // The reading lies where the clock puts it, the position held at `end`: checked by Check, once
  // the kernel has counted the waits until then.
  void Expect(const SClockReading& r, double end = 1e9) {
    Sample();
    held += std::max(0.0, r.after - r.before - kWait);
    readings.emplace_back(r, end);
  }
  // Returns the time held.
  double Check() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Sample();
    for (const auto& re : readings) {
      const SClockReading& r = re.first;
      const double lo = std::min(re.second, from + std::max(0.0, r.before - startHi - held) * rate);
      const double hi = std::min(re.second, from + std::max(0.0, r.after - startLo) * rate);
      EXPECT_GE(r.value, lo - kBehind) << "behind the clock between " << r.before << " and " << r.after
                                       << " s, " << held << " s held";
      EXPECT_LE(r.value, hi + kAhead) << "ahead of the clock between " << r.before << " and " << r.after << " s";
    }
    readings.clear();
    return held;
  }
};

double Now(Clock::time_point origin) { return Seconds(origin, Clock::now()); }

// Plays from `from` at the tempo until the position reaches `to`; checks every 10 ms that the
// position rises and stays with the clock, and the pace over the whole span. Returns the
// position after the stop.
double PlaySpan(IAudioFilePlayer* p, double from, double to, int tempo) {
  EXPECT_EQ(p->SetTempo(tempo), 0);
  EXPECT_EQ(p->Seek(from), 0);
  EXPECT_NEAR(p->GetPos(), from, 1e-9);
  const Clock::time_point origin = Clock::now();
  EXPECT_EQ(p->Play(), 0);
  SRun run(from, tempo / 100.0, 0.0, Now(origin));
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Playing);
  SClockReading first, last;
  last.value = from;
  for (int n = 0;; ++n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const SClockReading r = ReadBetween(origin, [&] { return p->GetPos(); });
    EXPECT_GE(r.value, last.value);
    run.Expect(r);
    if (n == 0)
      first = r;
    last = r;
    // At least 1.8 s of measure beside what the machine held.
    if ((r.value >= to && r.before - first.after - run.held >= 1.8) || r.after > 20.0)
      break;
  }
  const double stopLo = Now(origin);
  EXPECT_EQ(p->Stop(), 0);
  const double stopHi = Now(origin);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Stopped);
  // Stopped: the position is where the sound was at the stop.
  const double stopped = p->GetPos();
  EXPECT_GE(stopped, last.value);
  run.Expect({stopLo, stopped, stopHi});
  const double held = run.Check();
  ExpectRate(first, last, run.rate, kPace, held * run.rate);
  return stopped;
}

}  // namespace

TEST_F(AudioLib, PlayerPositionFollowsTheClock) {
  std::unique_ptr<IAudioFilePlayer> p = OpenPlayer(A, NmTestMedia::SpokenOgg());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Stopped);
  EXPECT_NEAR(p->GetDuration(), 10.0, 0.001);
  const double stopped = PlaySpan(p.get(), 1.0, 3.0, 100);
  // Stopped, the position stays.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(p->GetPos(), stopped);
  EXPECT_NE(p->Seek(10.5), 0);
  EXPECT_EQ(p->GetPos(), stopped);
  EXPECT_EQ(p->Seek(10.0), 0);
}

TEST_F(AudioLib, PlayerAtTempo70MovesAtSevenTenthsOfTheClock) {
  std::unique_ptr<IAudioFilePlayer> p = OpenPlayer(A, NmTestMedia::SpokenOgg());
  ASSERT_TRUE(p);
  PlaySpan(p.get(), 1.0, 2.4, 70);
}

TEST_F(AudioLib, PlayerPausesResumesAndStopsAtTheEnd) {
  std::unique_ptr<IAudioFilePlayer> p = OpenPlayer(A, NmTestMedia::SpokenOgg());
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Seek(9.5), 0);
  const Clock::time_point origin = Clock::now();
  ASSERT_EQ(p->Play(), 0);
  SRun run(9.5, 1.0, 0.0, Now(origin));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double pauseLo = Now(origin);
  ASSERT_EQ(p->Pause(), 0);
  const double pauseHi = Now(origin);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Paused);
  const double paused = p->GetPos();
  run.Expect({pauseLo, paused, pauseHi});
  run.Check();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_NEAR(p->GetPos(), paused, 0.001);
  const double resumeLo = Now(origin);
  ASSERT_EQ(p->Resume(), 0);
  SRun rest(paused, 1.0, resumeLo, Now(origin));
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Playing);
  // The rest (about 0.4 s) is heard with the clock, then the player stops by itself at the end: not
  // before the rest has had its time, and not long after (its thread looks every 10 ms).
  const double restSec = 10.0 - paused;
  double playingAt = rest.startLo;  // the latest moment the player was seen playing
  double stoppedBy = -1.0;          // a moment by which it had stopped
  while (Now(origin) < rest.startHi + restSec + 2.0) {
    const SClockReading r = ReadBetween(origin, [&] { return p->GetPos(); });
    const double statusLo = Now(origin);
    const int status = p->GetStatus();
    if (status != kAudioPlayerStatus_Playing) {
      stoppedBy = Now(origin);
      break;
    }
    rest.Expect(r, 10.0);
    playingAt = statusLo;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(stoppedBy, 0.0) << "the player did not stop at the end";
  EXPECT_GE(stoppedBy, rest.startLo + restSec - 0.005) << "stopped before the rest was heard";
  EXPECT_LE(playingAt, rest.startHi + restSec + rest.held + 0.15) << "still playing after the end";
  rest.Check();
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Stopped);
  EXPECT_NEAR(p->GetPos(), 10.0, 0.001);
  // A seek while playing jumps there at once, and the sound goes on from there.
  ASSERT_EQ(p->Seek(3.0), 0);
  ASSERT_EQ(p->Play(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const double seekLo = Now(origin);
  ASSERT_EQ(p->Seek(6.0), 0);
  SRun jumped(6.0, 1.0, seekLo, Now(origin));
  const SClockReading afterSeek = ReadBetween(origin, [&] { return p->GetPos(); });
  EXPECT_GE(afterSeek.value, 6.0 - 0.005);
  EXPECT_LE(afterSeek.value, 6.0 + (afterSeek.after - jumped.startLo) + 0.005);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  jumped.Expect(ReadBetween(origin, [&] { return p->GetPos(); }));
  jumped.Check();
  EXPECT_EQ(p->Close(), 0);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_None);
  EXPECT_EQ(p->Uninit(), 0);
}
