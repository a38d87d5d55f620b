// The output fed by the caller and the recorder, on the silent devices.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/Audio/tests/AudioLibFixture.h"
#include "outside/Audio/tests/ClockReading.h"

using namespace NiDll::NiAudioDll;
using namespace NmAudioTest;

namespace {

double Since(Clock::time_point t0) { return Seconds(t0, Clock::now()); }

// Block k is due when k + 1 blocks' time has passed since the start: never earlier. The receiver's
// thread may be woken late on a busy machine, but a lateness that grows from block to block (a
// slow or stalled device) shows in the best of the last blocks.
void ExpectBlockTimes(const std::vector<double>& times, double block, double startHi, size_t best) {
  double least = 1e9;
  for (size_t k = 0; k < times.size(); ++k) {
    EXPECT_GE(times[k], (k + 1) * block - 0.002) << "block " << k << " came early";
    if (k + best >= times.size())
      least = std::min(least, times[k] - startHi - (k + 1) * block);
  }
  EXPECT_LE(least, 0.04) << "the last " << best << " blocks all came late";
}

}  // namespace

TEST_F(AudioLib, OutputPlaysWhatIsWrittenAtRealTimePace) {
  std::unique_ptr<IAudioOut> out(A->NewAudioOut());
  ASSERT_EQ(out->Init(), 0);
  ASSERT_EQ(out->Open(22050, 1, 16, 100, 100), 0);
  ASSERT_EQ(out->Reset(0), 0);
  EXPECT_EQ(out->GetPos(), 0);
  EXPECT_EQ(out->IsBusy(), 0);
  EXPECT_NEAR(out->GetFreeBytes(), 4410, 2);  // 100 ms of 16-bit mono
  // Feed 1 s in 1152-byte chunks whenever there is room, as a memory player does. From one reading
  // of the position to the next the output plays what was queued, but no longer than the clock
  // allows; summed over the second, the time heard stays within a few ms of those bounds however
  // late this thread ran (when it ran late, the output ran dry and waited, as it should).
  const int total = 44100;  // bytes: 1 s
  std::vector<char> chunk(1152, 0);
  int written = 0;
  const Clock::time_point origin = Clock::now();
  auto readPos = [&] { return ReadBetween(origin, [&] { return double(out->GetPos()); }); };
  SClockReading prev = readPos();
  const double firstMs = prev.value;
  double heardLo = 0.0, heardHi = 0.0;  // ms that the clock and the queue allow
  while (written < total) {
    const double queuedBefore = written / 44.1 - prev.value;
    while (written < total && out->GetFreeBytes() >= 1152) {
      ASSERT_EQ(out->Write(chunk.data(), 1152), 1152);
      written += 1152;
    }
    const double writtenBy = Since(origin);
    // GetPos counts whole ms: what was queued at the last reading lies in (queued - 1, queued].
    // What was queued then plays from the reading on, what was written since from the write on.
    const double queued = written / 44.1 - prev.value;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const SClockReading r = readPos();
    EXPECT_GE(r.value, prev.value);
    EXPECT_LE(r.value, written / 44.1);
    heardLo += std::max({0.0, std::min(queuedBefore - 1.0, (r.before - prev.after) * 1000.0),
                         std::min(queued - 1.0, (r.before - writtenBy) * 1000.0)});
    heardHi += std::min(queued, (r.after - prev.before) * 1000.0);
    prev = r;
  }
  EXPECT_GE(prev.value - firstMs, heardLo - 2.0) << "the output played slower than the clock";
  EXPECT_LE(prev.value - firstMs, heardHi + 2.0) << "the output played faster than the clock";
  // The rest is heard in its time, then the output is idle.
  EXPECT_EQ(out->IsBusy(), 1);
  const double restLo = (written / 44.1 - prev.value - 1.0) / 1000.0;
  const double restHi = (written / 44.1 - prev.value) / 1000.0;
  double busyAt = prev.before;
  double idleBy = -1.0;
  while (Seconds(origin, Clock::now()) < prev.after + 2.0) {
    const double lo = Seconds(origin, Clock::now());
    if (!out->IsBusy()) {
      idleBy = Seconds(origin, Clock::now());
      break;
    }
    busyAt = lo;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(idleBy, 0.0) << "still busy";
  EXPECT_GE(idleBy, prev.before + restLo - 0.002) << "idle before the rest was heard";
  EXPECT_LE(busyAt, prev.after + restHi + 0.002) << "busy after the rest was heard";
  EXPECT_NEAR(out->GetPos(), written / 44.1, 1.0);
  // Reset sets the played time; SetPos gives the time of what is written next.
  ASSERT_EQ(out->Reset(5000), 0);
  EXPECT_EQ(out->GetPos(), 5000);
  ASSERT_EQ(out->SetPos(42000), 0);
  ASSERT_EQ(out->Write(chunk.data(), 441), 441);  // half a frame stays for the next write
  ASSERT_EQ(out->Write(chunk.data(), 441), 441);
  // Played out (its pace is checked above): then it stands at the end of what was written.
  const Clock::time_point playedBy = Clock::now() + std::chrono::seconds(5);
  while (out->IsBusy() != 0 && Clock::now() < playedBy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(out->IsBusy(), 0);
  EXPECT_EQ(out->GetPos(), 42020);  // 441 frames, 20 ms
  EXPECT_EQ(out->Close(), 0);
  EXPECT_EQ(out->Uninit(), 0);
}


TEST_F(AudioLib, RecorderDeliversBlocksAtRealTimePace) {
  struct CReceiver : NiDll::NiAudioIn::IReceiver {
    std::mutex lock;
    std::vector<double> times;
    std::vector<int> sizes;
    bool silent = true;
    std::thread::id thread;
    Clock::time_point t0;
    int OnReceive(const void* data, int bytes) override {
      std::lock_guard<std::mutex> g(lock);
      times.push_back(Since(t0));
      sizes.push_back(bytes);
      thread = std::this_thread::get_id();
      const int16_t* s = static_cast<const int16_t*>(data);
      for (int i = 0; i < bytes / 2; ++i)
        silent = silent && s[i] == 0;
      return 0;
    }
  } receiver;
  std::unique_ptr<NiDll::NiAudioIn::IAudioIn> in(A->NewAudioIn());
  ASSERT_EQ(in->Open(-1, 1, 22050, 16, 4096, 3), 0);
  const double block = 2048 / 22050.0;  // 4096 bytes: 92.9 ms
  receiver.t0 = Clock::now();
  ASSERT_EQ(in->Start(&receiver), 0);
  const double startHi = Since(receiver.t0);
  // Twenty blocks' time: a device 5 % slow is 65 ms late from block 13 on.
  std::this_thread::sleep_for(std::chrono::milliseconds(1900));
  const double stopAt = Since(receiver.t0);
  ASSERT_EQ(in->Stop(), 0);
  std::vector<double> times;
  {
    std::lock_guard<std::mutex> g(receiver.lock);
    times = receiver.times;
    EXPECT_TRUE(receiver.silent);
    EXPECT_NE(receiver.thread, std::this_thread::get_id());
    for (int s : receiver.sizes)
      EXPECT_EQ(s, 4096);
  }
  // Never more blocks than their time allows; the last ones may still be on their way.
  const size_t due = static_cast<size_t>(stopAt / block);
  EXPECT_LE(times.size(), due);
  EXPECT_GE(times.size(), 15u);
  ExpectBlockTimes(times, block, startHi, 7);
  // Nothing arrives after Stop; a new Start counts from zero again.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  {
    std::lock_guard<std::mutex> g(receiver.lock);
    EXPECT_EQ(receiver.times.size(), times.size());
    receiver.times.clear();
    receiver.t0 = Clock::now();
  }
  ASSERT_EQ(in->Start(&receiver), 0);
  const double restartHi = Since(receiver.t0);
  std::this_thread::sleep_for(std::chrono::milliseconds(330));
  EXPECT_EQ(in->Close(), 0);
  const double closedAt = Since(receiver.t0);
  std::lock_guard<std::mutex> g(receiver.lock);
  ASSERT_GE(receiver.times.size(), 2u);
  EXPECT_LE(receiver.times.size(), static_cast<size_t>(closedAt / block));
  ExpectBlockTimes(receiver.times, block, restartHi, 3);
}

TEST_F(AudioLib, WithoutASoundServerTheSilentDeviceAnswers) {
  // The automatic choice, with the server pointed at nothing.
  setenv("TELLIMOR_AUDIO_DRIVER", "", 1);
  setenv("PULSE_SERVER", "unix:/nonexistent/tellimor-test", 1);
  std::unique_ptr<IAudioOut> out(A->NewAudioOut());
  const Clock::time_point t0 = Clock::now();
  EXPECT_EQ(out->Open(44100, 2, 16, 100, 100), 0);
  EXPECT_LT(Since(t0), 1.0);
  EXPECT_GT(out->GetFreeBytes(), 0);
  std::unique_ptr<NiDll::NiAudioIn::IAudioIn> in(A->NewAudioIn());
  EXPECT_EQ(in->Open(-1, 1, 22050, 16, 4096, 3), 0);
  setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  unsetenv("PULSE_SERVER");
}
