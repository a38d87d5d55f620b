// The file player on the silent output: positions follow the clock, at every tempo.
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "outside/Audio/tests/AudioLibFixture.h"
#include "outside/testmedia/TestMedia.h"

using namespace NiDll::NiAudioDll;
using namespace NmAudioTest;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::unique_ptr<IAudioFilePlayer> OpenPlayer(const SAudioIntf* a, const std::string& path) {
  std::unique_ptr<IAudioFilePlayer> p(a->NewAudioFilePlayer());
  if (p && (p->Init() != 0 || p->Open(Wide(path).c_str()) != 0))
    p.reset();
  return p;
}

// Plays from `from` at the tempo until the position reaches `to`; checks every 10 ms that the
// position rises and stays within 20 ms of the wall clock times the tempo, counted from the first
// reading (the output may take a moment to start, at most 100 ms). Returns the seconds taken after
// that start.
double PlaySpan(IAudioFilePlayer* p, double from, double to, int tempo) {
  EXPECT_EQ(p->SetTempo(tempo), 0);
  EXPECT_EQ(p->Seek(from), 0);
  EXPECT_NEAR(p->GetPos(), from, 1e-9);
  const Clock::time_point t0 = Clock::now();
  EXPECT_EQ(p->Play(), 0);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Playing);
  double last = from;
  double elapsed = 0.0;
  double startDelay = -1.0;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double pos = p->GetPos();
    elapsed = Since(t0);
    const double byClock = from + elapsed * tempo / 100.0;
    if (startDelay < 0.0) {
      startDelay = std::max(0.0, (byClock - pos) * 100.0 / tempo);
      EXPECT_LE(startDelay, 0.1) << "the output took long to start";
    }
    EXPECT_GE(pos, last);
    EXPECT_NEAR(pos, byClock - startDelay * tempo / 100.0, 0.02) << "after " << elapsed << " s";
    last = pos;
    if (pos >= to || elapsed > 5.0)
      break;
  }
  EXPECT_EQ(p->Stop(), 0);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Stopped);
  return elapsed - startDelay;
}

}  // namespace

TEST_F(AudioLib, PlayerPositionFollowsTheClock) {
  std::unique_ptr<IAudioFilePlayer> p = OpenPlayer(A, NmTestMedia::SpokenOgg());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Stopped);
  EXPECT_NEAR(p->GetDuration(), 10.0, 0.001);
  const double took = PlaySpan(p.get(), 1.0, 1.5, 100);
  EXPECT_NEAR(took, 0.5, 0.05);
  // Stopped: the position stays where the sound was.
  const double stopped = p->GetPos();
  EXPECT_NEAR(stopped, 1.5, 0.03);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(p->GetPos(), stopped);
  EXPECT_NE(p->Seek(10.5), 0);
  EXPECT_EQ(p->GetPos(), stopped);
  EXPECT_EQ(p->Seek(10.0), 0);
}

TEST_F(AudioLib, PlayerAtTempo70PlaysOneSecondIn143) {
  std::unique_ptr<IAudioFilePlayer> p = OpenPlayer(A, NmTestMedia::SpokenOgg());
  ASSERT_TRUE(p);
  const double took = PlaySpan(p.get(), 1.0, 2.0, 70);
  EXPECT_NEAR(took, 1.0 / 0.7, 0.05);
}

TEST_F(AudioLib, PlayerPausesResumesAndStopsAtTheEnd) {
  std::unique_ptr<IAudioFilePlayer> p = OpenPlayer(A, NmTestMedia::SpokenOgg());
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Seek(9.5), 0);
  ASSERT_EQ(p->Play(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(p->Pause(), 0);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Paused);
  const double paused = p->GetPos();
  EXPECT_NEAR(paused, 9.6, 0.03);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_NEAR(p->GetPos(), paused, 0.001);
  ASSERT_EQ(p->Resume(), 0);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Playing);
  const Clock::time_point t0 = Clock::now();
  while (p->GetStatus() == kAudioPlayerStatus_Playing && Since(t0) < 2.0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The rest (0.4 s) was heard, then the player stopped by itself at the end.
  EXPECT_NEAR(Since(t0), 10.0 - paused, 0.05);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_Stopped);
  EXPECT_NEAR(p->GetPos(), 10.0, 0.001);
  // A seek while playing jumps there at once.
  ASSERT_EQ(p->Seek(3.0), 0);
  ASSERT_EQ(p->Play(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const Clock::time_point t1 = Clock::now();
  ASSERT_EQ(p->Seek(6.0), 0);
  // At most the time since the seek has played on (a sanitizer build is slow here).
  const double afterSeek = p->GetPos();
  EXPECT_GE(afterSeek, 6.0 - 0.005);
  EXPECT_LE(afterSeek, 6.0 + Since(t1) + 0.005);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_NEAR(p->GetPos(), 6.0 + Since(t1), 0.02);
  EXPECT_EQ(p->Close(), 0);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_None);
  EXPECT_EQ(p->Uninit(), 0);
}
