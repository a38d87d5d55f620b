// The memory player over the fake output: fixed chunks, a thread that Stop really ends, a restart
// from the start, and a playing state that lasts until the output has played out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "base/CExpDataBuf.h"
#include "playback/CMemPlayer.h"
#include "platform/tests/BlockedThread.h"
#include "playback/tests/support/FakeImitAudio.h"

using NmPlaySound::CMemPlayer;
using NmPlayTest::CFakeImitAudio;
using NmPlayTest::FakeAudioOut;

namespace {

// 16-bit mono samples 0, 1, 2, ...: the first sample of a write tells where it came from.
std::vector<int16_t> Ramp(int samples) {
  std::vector<int16_t> v(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) v[i] = static_cast<int16_t>(i);
  return v;
}

// Polls until done holds; false after ms (a guard against a hang, not a measure).
bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class MemPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(player.Open(22050, 1, 16), 0);
    ASSERT_EQ(fakes.outs.size(), 1u);
    out = fakes.outs[0];
  }
  void Fill(int samples) {
    const std::vector<int16_t> data = Ramp(samples);
    ASSERT_EQ(player.AppendData(data.data(), samples * 2), samples * 2);
  }

  CFakeImitAudio fakes;
  CMemPlayer player;
  FakeAudioOut* out = nullptr;
};

TEST_F(MemPlayerTest, OpensTheOutputWithTheFormat) {
  EXPECT_EQ(out->inits, 1);
  EXPECT_EQ(out->openArgs, (std::vector<int>{22050, 1, 16, 100, 100}));
  EXPECT_EQ(player.State(), CMemPlayer::kStopped);
  // A second Open releases the first output before making a new one.
  ASSERT_EQ(player.Open(8000, 2, 8), 0);
  EXPECT_EQ(fakes.outs[0], nullptr);
  ASSERT_EQ(fakes.outs.size(), 2u);
  EXPECT_EQ(fakes.outs[1]->openArgs[0], 8000);
}

TEST_F(MemPlayerTest, WritesWholeChunksUntilTheDataEnds) {
  Fill(5000);  // 10000 bytes: eight chunks of 1152 and 784
  ASSERT_EQ(player.Play(), 0);
  ASSERT_TRUE(WaitFor([&] { return out->WrittenBytes() == 10000; }));
  const std::vector<FakeAudioOut::SWrite> w = out->Writes();
  ASSERT_EQ(w.size(), 9u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(w[i].bytes, 1152) << i;
    EXPECT_EQ(w[i].firstSample, static_cast<int>(i * 576)) << i;
  }
  EXPECT_EQ(w[8].bytes, 784);
}

TEST_F(MemPlayerTest, WaitsForRoomOfAWholeChunk) {
  Fill(5000);
  out->SetFreeBytes(1151);
  // Two looks at the room: the thread has run a whole turn on what it found.
  const int asked = out->FreeAsks();
  ASSERT_EQ(player.Play(), 0);
  ASSERT_TRUE(WaitFor([&] { return out->FreeAsks() >= asked + 2; }));
  EXPECT_TRUE(out->Writes().empty());
  out->SetFreeBytes(2 * 1152 + 100);
  ASSERT_TRUE(WaitFor([&] { return out->Writes().size() == 2; }));
  const int askedAfter = out->FreeAsks();
  ASSERT_TRUE(WaitFor([&] { return out->FreeAsks() >= askedAfter + 2; }));
  EXPECT_EQ(out->Writes().size(), 2u);  // 100 bytes of room are not a chunk
}

TEST_F(MemPlayerTest, StopEndsTheThread) {
  Fill(5000);
  out->SetFreeBytes(0);
  const int asked = out->FreeAsks();
  const int threadsBefore = NmTestVictims::ThreadCount();
  ASSERT_EQ(player.Play(), 0);
  ASSERT_TRUE(WaitFor([&] { return out->FreeAsks() > asked; }));  // the thread waits for room
  EXPECT_GT(NmTestVictims::ThreadCount(), threadsBefore);
  player.Stop();
  EXPECT_EQ(player.State(), CMemPlayer::kStopped);
  // Without room the thread never ends by itself: once it is gone, Stop ended it.
  EXPECT_TRUE(NmTestVictims::WaitThreadCountAtMost(threadsBefore));
  const int askedAtStop = out->FreeAsks();
  out->SetFreeBytes(1 << 20);  // a thread still running would write now
  // A window for a thread left running to show itself (it looks every few ms); Stop joined it.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(out->FreeAsks(), askedAtStop);
  EXPECT_TRUE(out->Writes().empty());
  EXPECT_FALSE(player.jIsPlaying());
}

TEST_F(MemPlayerTest, PlayAgainRestartsFromTheStart) {
  Fill(5000);
  out->SetFreeBytes(3 * 1152);
  ASSERT_EQ(player.Play(), 0);
  ASSERT_TRUE(WaitFor([&] { return out->Writes().size() == 3; }));
  out->SetFreeBytes(1152);
  ASSERT_EQ(player.Play(), 0);
  ASSERT_TRUE(WaitFor([&] { return out->Writes().size() == 4; }));
  const std::vector<FakeAudioOut::SWrite> w = out->Writes();
  EXPECT_EQ(out->Resets(), 2);
  EXPECT_EQ(w[3].resetNo, 2);
  EXPECT_EQ(w[3].firstSample, 0);
  EXPECT_EQ(w[2].firstSample, 2 * 576);
}

TEST_F(MemPlayerTest, PlaysUntilTheOutputHasPlayedOut) {
  Fill(2205);  // 100 ms
  ASSERT_EQ(player.Play(), 0);
  ASSERT_TRUE(WaitFor([&] { return out->WrittenBytes() == 4410; }));
  EXPECT_TRUE(player.jIsPlaying());
  fakes.clock.Advance(60);
  EXPECT_TRUE(player.jIsPlaying());
  EXPECT_EQ(player.jGetPlayPos(), 60);
  fakes.clock.Advance(41);
  // Played out on the clock; the thread notes the end of the data just after its last write.
  EXPECT_TRUE(WaitFor([&] { return !player.jIsPlaying(); }));
  EXPECT_EQ(player.jGetPlayPos(), 100);
  EXPECT_EQ(player.State(), CMemPlayer::kPlaying);  // the thread runs on until Stop
}

TEST(MemPlayerNoOutput, OpenFailsAndPlayRefuses) {
  CFakeImitAudio fakes;
  fakes.supplyOut = false;
  CMemPlayer player;
  EXPECT_EQ(player.Open(22050, 1, 16), -1);
  EXPECT_EQ(player.State(), CMemPlayer::kClosed);
  EXPECT_EQ(player.Play(), -1);
  EXPECT_FALSE(player.jIsPlaying());
}

TEST(MemPlayerClose, ReleasesTheOutput) {
  CFakeImitAudio fakes;
  {
    CMemPlayer player;
    ASSERT_EQ(player.Open(22050, 1, 16), 0);
    FakeAudioOut* out = fakes.outs[0];
    const std::vector<int16_t> data = Ramp(3000);
    player.AppendData(data.data(), 6000);
    ASSERT_EQ(player.Play(), 0);
    ASSERT_TRUE(WaitFor([&] { return out->WrittenBytes() == 6000; }));
  }  // the destructor stops the thread and deletes the output
  EXPECT_EQ(fakes.outs[0], nullptr);
}

}  // namespace
