// The output fed by the caller and the recorder, on the silent devices.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/Audio/tests/AudioLibFixture.h"

using namespace NiDll::NiAudioDll;
using namespace NmAudioTest;

namespace {
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
}  // namespace

TEST_F(AudioLib, OutputPlaysWhatIsWrittenAtRealTimePace) {
  std::unique_ptr<IAudioOut> out(A->NewAudioOut());
  ASSERT_EQ(out->Init(), 0);
  ASSERT_EQ(out->Open(22050, 1, 16, 100, 100), 0);
  ASSERT_EQ(out->Reset(0), 0);
  EXPECT_EQ(out->GetPos(), 0);
  EXPECT_EQ(out->IsBusy(), 0);
  EXPECT_NEAR(out->GetFreeBytes(), 4410, 2);  // 100 ms of 16-bit mono
  // Feed 500 ms in 1152-byte chunks whenever there is room, as a memory player does.
  const int total = 22050;  // bytes: 0.5 s
  std::vector<char> chunk(1152, 0);
  int written = 0;
  const Clock::time_point t0 = Clock::now();
  while (written < total) {
    if (out->GetFreeBytes() >= 1152) {
      ASSERT_EQ(out->Write(chunk.data(), 1152), 1152);
      written += 1152;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_NEAR(out->GetPos(), Since(t0) * 1000.0, 20.0);
    }
  }
  EXPECT_EQ(out->IsBusy(), 1);
  while (out->IsBusy() && Since(t0) < 2.0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_NEAR(Since(t0), written / 44100.0, 0.03);
  EXPECT_NEAR(out->GetPos(), written / 44.1, 1.0);
  // Reset sets the played time; SetPos gives the time of what is written next.
  ASSERT_EQ(out->Reset(5000), 0);
  EXPECT_EQ(out->GetPos(), 5000);
  ASSERT_EQ(out->SetPos(42000), 0);
  ASSERT_EQ(out->Write(chunk.data(), 441), 441);  // half a frame stays for the next write
  ASSERT_EQ(out->Write(chunk.data(), 441), 441);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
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
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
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
  // Each block arrives when its time has passed: six or so in 600 ms.
  const size_t due = static_cast<size_t>(stopAt / block);
  EXPECT_GE(times.size() + 1, due);
  EXPECT_LE(times.size(), due);
  EXPECT_GE(times.size(), 5u);
  // Never early; late only by what the scheduler costs.
  for (size_t k = 0; k < times.size(); ++k) {
    EXPECT_GE(times[k], (k + 1) * block - 0.002) << k;
    EXPECT_LE(times[k], (k + 1) * block + 0.06) << k;
  }
  // Nothing arrives after Stop; a new Start counts from zero again.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  {
    std::lock_guard<std::mutex> g(receiver.lock);
    EXPECT_EQ(receiver.times.size(), times.size());
    receiver.times.clear();
    receiver.t0 = Clock::now();
  }
  ASSERT_EQ(in->Start(&receiver), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(140));
  EXPECT_EQ(in->Close(), 0);
  std::lock_guard<std::mutex> g(receiver.lock);
  ASSERT_GE(receiver.times.size(), 1u);
  EXPECT_GE(receiver.times[0], block - 0.002);
  EXPECT_LE(receiver.times[0], block + 0.04);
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
