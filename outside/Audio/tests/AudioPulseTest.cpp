// The file player, the output and the recorder through a private PulseAudio server: what is played
// is read back from the null sink's monitor and compared with what was sent and with the positions
// the objects report.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>

#include "outside/Audio/tests/AudioLibFixture.h"
#include "outside/testmedia/MonitorRecorder.h"
#include "outside/testmedia/ServerTiming.h"
#include "outside/testmedia/TestMedia.h"
#include "outside/testmedia/TestSoundServer.h"
#include "platform/tests/ChildProcess.h"

extern char** environ;

using namespace NiDll::NiAudioDll;
using namespace NmAudioTest;
using NmTestMedia::CMonitorRecorder;

namespace {

using Clock = std::chrono::steady_clock;

const int kLoud = 2000;       // the bursts peak at 16384
const int64_t kQuietRun = 220;  // 5 ms at 44.1 kHz: longer than any gap inside a sine
const double kStartLimit = 0.150;
const double kPosLimit = 0.050;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct SPos {
  Clock::time_point at;
  double pos;
};

// An edge of the bursts as heard on the monitor.
struct SEdge {
  bool rising;
  int64_t frame;
  Clock::time_point at;
};

class PulseAudio : public AudioLib {
 protected:
  void SetUp() override {
    AudioLib::SetUp();
    if (HasFatalFailure())
      return;
    std::string why;
    m_server = NmTestMedia::SharedSoundServer(&why);
    if (!m_server)
      GTEST_SKIP() << "no PulseAudio server can start here: " << why;
    setenv("TELLIMOR_AUDIO_DRIVER", "pulse", 1);
    if (ReadsFromTheStart()) {
      ASSERT_TRUE(m_monitor.Start(m_server->Address(), m_server->Monitor())) << m_monitor.Why();
    }
  }
  // Whether the monitor is read from before each test on; otherwise the test starts it.
  virtual bool ReadsFromTheStart() const { return true; }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& l : AudioLog().Lines())
        if (l.func.find("Pulse") != std::string::npos)
          std::printf("log: %s: %s", l.func.c_str(), l.text.c_str());
    }
    m_monitor.Stop();
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  }

  std::unique_ptr<IAudioFilePlayer> OpenBursts() {
    std::unique_ptr<IAudioFilePlayer> p(A->NewAudioFilePlayer());
    const std::string& path = NmTestMedia::ToneBurstsWav();
    if (path.empty() || !p || p->Init() != 0 || p->Open(Wide(path).c_str()) != 0)
      p.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // opened a moment before Play
    return p;
  }

  // Sleeps ms; a wake far later than asked tells that the machine kept this thread from running
  // (a gap of that size in the sound is then the machine's, not the library's).
  void Nap(int ms) {
    const Clock::time_point before = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const double over = Seconds(Clock::now() - before) - ms / 1000.0;
    m_overslept = std::max(m_overslept, over);
  }

  // Reads the player's position every 5 ms for the given time, or until it reaches `until`.
  void Watch(IAudioFilePlayer* p, double seconds, double until = 1e9) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
      const double pos = p->GetPos();
      m_pos.push_back({Clock::now(), pos});
      if (pos >= until)
        break;
      Nap(5);
    }
  }

  // The reported position at t, between the two readings around it.
  double PosAt(Clock::time_point t) const {
    if (!m_pos.empty() && t <= m_pos.front().at)
      return m_pos.front().pos;
    for (size_t k = 1; k < m_pos.size(); ++k) {
      if (m_pos[k].at >= t) {
        const SPos& a = m_pos[k - 1];
        const SPos& b = m_pos[k];
        const double span = Seconds(b.at - a.at);
        return span > 0 ? a.pos + (b.pos - a.pos) * Seconds(t - a.at) / span : b.pos;
      }
    }
    return -1.0;
  }

  // Every edge heard between the two times.
  std::vector<SEdge> Edges(Clock::time_point from, Clock::time_point to) {
    EXPECT_LT(from, to);
    EXPECT_TRUE(m_monitor.WaitForTime(to, 2000));
    const std::vector<int16_t> s = m_monitor.Samples();
    const int64_t last = std::min<int64_t>(m_monitor.FrameAt(to), static_cast<int64_t>(s.size()));
    std::vector<SEdge> edges;
    int64_t f = std::max<int64_t>(0, m_monitor.FrameAt(from));
    bool loud = f < last && std::abs(static_cast<int>(s[static_cast<size_t>(f)])) >= kLoud;
    while (f >= 0 && f < last) {
      const int64_t next = loud ? NmTestMedia::FirstQuietFrame(s, f, kLoud, kQuietRun)
                                : NmTestMedia::FirstLoudFrame(s, f, kLoud);
      if (next < 0 || next >= last)
        break;
      loud = !loud;
      edges.push_back({loud, next, m_monitor.TimeOfFrame(next)});
      f = next;
    }
    return edges;
  }

  // Every edge in the window lies where the bursts have one (whole seconds rise, halves fall) by
  // the position reported when it was heard.
  void ExpectEdgesOnPositions(const std::vector<SEdge>& edges, size_t atLeast) {
    size_t checked = 0;
    for (const SEdge& e : edges) {
      const double pos = PosAt(e.at);
      ASSERT_GE(pos, 0.0);
      const double near = std::round(pos * 2.0) / 2.0;
      EXPECT_NEAR(pos, near, kPosLimit) << (e.rising ? "rise" : "fall") << " heard at position " << pos;
      EXPECT_EQ(std::fmod(near, 1.0) == 0.0, e.rising) << "edge at " << near;
      ++checked;
    }
    EXPECT_GE(checked, atLeast);
  }

  double FrequencyAfter(int64_t frame, double seconds) {
    const std::vector<int16_t> s = m_monitor.Samples();
    return NmTestMedia::ToneFrequency(s, frame, static_cast<int64_t>(seconds * m_monitor.Rate()),
                                      m_monitor.Rate());
  }

  // Runs a check against the wall clock up to three times. On a machine so busy that a thread
  // waits tens of milliseconds to run, sound can come late or with a gap that is not the
  // library's doing; a fault of the library shows in every attempt. A failed attempt in which
  // this thread was kept from running for longer than the sound's checks allow is not counted
  // (up to twelve in all). The failures of an attempt that is followed by another are printed,
  // and only the last attempt's are counted.
  void Attempts(const std::function<void()>& body) {
    int counted = 0;
    for (int attempt = 1;; ++attempt) {
      ::testing::TestPartResultArray results;
      m_overslept = 0;
      {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        m_pos.clear();
        body();
      }
      bool failed = false;
      for (int i = 0; i < results.size(); ++i)
        failed = failed || results.GetTestPartResult(i).failed();
      const bool starved = failed && m_overslept > kStarved;
      if (!starved)
        ++counted;
      if (!failed || counted == 3 || attempt == 12) {
        for (int i = 0; i < results.size(); ++i) {
          const ::testing::TestPartResult& r = results.GetTestPartResult(i);
          ADD_FAILURE_AT(r.file_name() ? r.file_name() : "?", r.line_number()) << r.message();
        }
        return;
      }
      if (starved)
        std::printf("attempt %d failed while the machine kept the test from running for %.0f ms; not counted:\n",
                    attempt, m_overslept * 1000);
      else
        std::printf("attempt %d failed, tried again:\n", attempt);
      for (int i = 0; i < results.size() && i < 5; ++i)
        std::printf("  %s:%d: %s\n", results.GetTestPartResult(i).file_name(),
                    results.GetTestPartResult(i).line_number(), results.GetTestPartResult(i).message());
    }
  }

  // A wake this much later than asked: more than the sound's time checks allow.
  static constexpr double kStarved = 0.02;
  double m_overslept = 0;
  NmTestMedia::CTestSoundServer* m_server = nullptr;
  CMonitorRecorder m_monitor;
  std::vector<SPos> m_pos;
};

}  // namespace

TEST_F(PulseAudio, FilePlayerIsHeardAtOnceAndItsPositionFollowsTheSound) {
  Attempts([&] {
    std::unique_ptr<IAudioFilePlayer> p = OpenBursts();
    ASSERT_TRUE(p);
    const Clock::time_point t0 = Clock::now();
    m_pos.push_back({t0, 0.0});
    ASSERT_EQ(p->Play(), 0);
    Watch(p.get(), 2.3);
    EXPECT_EQ(p->Stop(), 0);
    const std::vector<SEdge> edges = Edges(t0 - std::chrono::milliseconds(50), m_pos.back().at);
    ASSERT_GE(edges.size(), 4u);
    ASSERT_TRUE(edges[0].rising);
    const double start = Seconds(edges[0].at - t0);
    std::printf("first sound heard %.1f ms after Play\n", start * 1000);
    EXPECT_GE(start, -0.005);
    EXPECT_LE(start, kStartLimit);
    EXPECT_NEAR(FrequencyAfter(edges[0].frame + 441, 0.4), 440.0, 2.0);
    // The position follows the wall clock from the first sound on.
    for (const SPos& s : m_pos) {
      if (s.at > edges[0].at + std::chrono::milliseconds(20)) {
        EXPECT_NEAR(s.pos, Seconds(s.at - edges[0].at), kPosLimit);
      }
    }
    ExpectEdgesOnPositions(edges, 4);
  });
}

TEST_F(PulseAudio, FilePlayerPausesAndResumesWhereTheSoundIs) {
  Attempts([&] {
    std::unique_ptr<IAudioFilePlayer> p = OpenBursts();
    ASSERT_TRUE(p);
    const Clock::time_point t0 = Clock::now();
    m_pos.push_back({t0, 0.0});
    ASSERT_EQ(p->Play(), 0);
    Watch(p.get(), 3.0, 1.2);  // in the second burst
    const Clock::time_point tp = Clock::now();
    ASSERT_EQ(p->Pause(), 0);
    const double paused = p->GetPos();
    m_pos.push_back({tp, paused});
    Watch(p.get(), 0.4);
    for (const SPos& s : m_pos) {
      if (s.at > tp) {
        EXPECT_NEAR(s.pos, paused, 1e-3);
      }
    }
    const Clock::time_point tr = Clock::now();
    ASSERT_EQ(p->Resume(), 0);
    Watch(p.get(), 3.0, 3.2);
    EXPECT_EQ(p->Stop(), 0);

    const std::vector<SEdge> all =
        Edges(t0 - std::chrono::milliseconds(50), m_pos.back().at - std::chrono::milliseconds(30));
    // rise 0, fall 0.5, rise 1.0, the pause, the resume, fall 1.5, rise 2.0, fall 2.5, rise 3.0
    ASSERT_GE(all.size(), 8u);
    const SEdge& stop = all[3];
    const SEdge& again = all[4];
    ASSERT_FALSE(stop.rising);
    ASSERT_TRUE(again.rising);
    EXPECT_GE(Seconds(stop.at - tp), -0.005);
    EXPECT_LE(Seconds(stop.at - tp), kStartLimit);
    EXPECT_GE(Seconds(again.at - tr), -0.005);
    EXPECT_LE(Seconds(again.at - tr), kStartLimit);
    // What was heard when the sound stopped is where the position stayed.
    EXPECT_NEAR(PosAt(stop.at), paused, kPosLimit);
    EXPECT_NEAR(paused, 1.2, kPosLimit);
    // Nothing of the burst was lost or heard twice across the pause.
    EXPECT_NEAR(Seconds(stop.at - all[2].at) + Seconds(all[5].at - again.at), 0.5, 0.02);
    ExpectEdgesOnPositions({all.begin(), all.begin() + 3}, 3);
    ExpectEdgesOnPositions({all.begin() + 5, all.end()}, 3);
  });
}

TEST_F(PulseAudio, FilePlayerSeeksWhilePlayingAndWhilePaused) {
  Attempts([&] {
    std::unique_ptr<IAudioFilePlayer> p = OpenBursts();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->Seek(0.2), 0);
    const Clock::time_point t0 = Clock::now();
    m_pos.push_back({t0, 0.2});
    ASSERT_EQ(p->Play(), 0);
    Watch(p.get(), 2.0, 0.7);  // in the silence after the first burst
    const Clock::time_point ts = Clock::now();
    ASSERT_EQ(p->Seek(3.2), 0);
    EXPECT_NEAR(p->GetPos(), 3.2, kPosLimit);
    Watch(p.get(), 3.0, 4.7);
    const Clock::time_point tp = Clock::now();
    ASSERT_EQ(p->Pause(), 0);
    ASSERT_EQ(p->Seek(6.25), 0);
    EXPECT_NEAR(p->GetPos(), 6.25, 0.001);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_NEAR(p->GetPos(), 6.25, 0.001);
    const Clock::time_point tr = Clock::now();
    m_pos.push_back({tr, 6.25});
    ASSERT_EQ(p->Resume(), 0);
    Watch(p.get(), 3.0, 7.2);
    const Clock::time_point end = m_pos.back().at - std::chrono::milliseconds(30);
    EXPECT_EQ(p->Stop(), 0);

    // The jump is heard at once, in the middle of a burst.
    const std::vector<SEdge> jumped = Edges(ts - std::chrono::milliseconds(20), tp);
    ASSERT_GE(jumped.size(), 4u);  // rise 3.2, fall 3.5, rise 4.0, fall 4.5
    ASSERT_TRUE(jumped[0].rising);
    EXPECT_GE(Seconds(jumped[0].at - ts), -0.005);
    EXPECT_LE(Seconds(jumped[0].at - ts), kStartLimit);
    EXPECT_NEAR(Seconds(jumped[1].at - jumped[0].at), 0.3, 0.02);
    ExpectEdgesOnPositions({jumped.begin() + 1, jumped.end()}, 3);
    // Moved while paused: the new place is heard on Resume.
    const std::vector<SEdge> resumed = Edges(tr - std::chrono::milliseconds(20), end);
    ASSERT_GE(resumed.size(), 3u);  // rise 6.25, fall 6.5, rise 7.0
    ASSERT_TRUE(resumed[0].rising);
    EXPECT_LE(Seconds(resumed[0].at - tr), kStartLimit);
    EXPECT_NEAR(Seconds(resumed[1].at - resumed[0].at), 0.25, 0.02);
    ExpectEdgesOnPositions({resumed.begin() + 1, resumed.end()}, 2);
  });
}

TEST_F(PulseAudio, FilePlayerAtTempo70KeepsThePitchAndThePosition) {
  Attempts([&] {
    std::unique_ptr<IAudioFilePlayer> p = OpenBursts();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->SetTempo(70), 0);
    const Clock::time_point t0 = Clock::now();
    m_pos.push_back({t0, 0.0});
    ASSERT_EQ(p->Play(), 0);
    Watch(p.get(), 2.6);
    EXPECT_EQ(p->Stop(), 0);
    const std::vector<SEdge> edges = Edges(t0 - std::chrono::milliseconds(50), m_pos.back().at);
    ASSERT_GE(edges.size(), 4u);  // rise 0, fall 0.5, rise 1.0, fall 1.5
    ASSERT_TRUE(edges[0].rising);
    EXPECT_GE(Seconds(edges[0].at - t0), -0.005);
    EXPECT_LE(Seconds(edges[0].at - t0), kStartLimit);
    EXPECT_NEAR(FrequencyAfter(edges[0].frame + 2205, 0.5), 440.0, 3.0);
    EXPECT_NEAR(Seconds(edges[1].at - edges[0].at), 0.5 / 0.7, 0.045);
    EXPECT_NEAR(Seconds(edges[2].at - edges[0].at), 1.0 / 0.7, 0.045);
    for (const SPos& s : m_pos) {
      if (s.at > edges[0].at + std::chrono::milliseconds(50)) {
        EXPECT_NEAR(s.pos, 0.7 * Seconds(s.at - edges[0].at), kPosLimit);
      }
    }
    ExpectEdgesOnPositions({edges.begin() + 1, edges.end()}, 3);
  });
}

TEST_F(PulseAudio, OutputIsHeardAtOnceAndItsTimeFollowsTheSound) {
  Attempts([&] {
    // 1.8 s of the bursts, written as a memory player does whenever there is room; once steadily,
    // once with the writer stalled for 200 ms in the silence after the first burst, so that the
    // output runs dry and the next burst comes late.
    const int rate = 44100;
    std::vector<int16_t> pcm(static_cast<size_t>(rate * 18 / 10));
    for (size_t i = 0; i < pcm.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      pcm[i] = std::fmod(t, 1.0) < 0.5 ? static_cast<int16_t>(16384 * std::sin(2 * M_PI * 440 * t)) : 0;
    }
    for (const double stallAt : {-1.0, 0.6}) {
      SCOPED_TRACE(stallAt < 0 ? "steady" : "stalled");
      m_pos.clear();
      std::unique_ptr<IAudioOut> out(A->NewAudioOut());
      ASSERT_EQ(out->Init(), 0);
      ASSERT_EQ(out->Open(rate, 1, 16, 100, 100), 0);
      ASSERT_EQ(out->Reset(0), 0);
      const int free0 = out->GetFreeBytes();
      EXPECT_GT(free0, rate * 2 / 50);        // at least 20 ms fit
      EXPECT_LE(free0, rate * 2 * 12 / 100);  // not much more than the 100 ms asked for
      const Clock::time_point t0 = Clock::now();
      m_pos.push_back({t0, 0.0});
      size_t sent = 0;
      bool stalled = false;
      while (sent < pcm.size() * 2) {
        const int room = out->GetFreeBytes() / 2 * 2;
        if (!stalled && stallAt > 0 && sent >= static_cast<size_t>(stallAt * rate * 2)) {
          stalled = true;
          for (int k = 0; k < 40; ++k) {
            m_pos.push_back({Clock::now(), out->GetPos() / 1000.0});
            Nap(5);
          }
        } else if (room >= 882) {
          const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(room), pcm.size() * 2 - sent));
          ASSERT_EQ(out->Write(reinterpret_cast<const char*>(pcm.data()) + sent, n), n);
          sent += static_cast<size_t>(n);
        }
        m_pos.push_back({Clock::now(), out->GetPos() / 1000.0});
        Nap(5);
      }
      while (out->IsBusy() && Clock::now() - t0 < std::chrono::seconds(4)) {
        m_pos.push_back({Clock::now(), out->GetPos() / 1000.0});
        Nap(5);
      }
      const Clock::time_point idle = Clock::now();
      EXPECT_NEAR(out->GetPos(), 1800, 5);
      EXPECT_EQ(out->Close(), 0);
      const std::vector<SEdge> edges = Edges(t0 - std::chrono::milliseconds(50), idle);
      ASSERT_EQ(edges.size(), 4u);  // rise 0, fall 0.5, rise 1.0, fall 1.5
      ASSERT_TRUE(edges[0].rising);
      EXPECT_GE(Seconds(edges[0].at - t0), -0.005);
      EXPECT_LE(Seconds(edges[0].at - t0), kStartLimit);
      EXPECT_NEAR(FrequencyAfter(edges[0].frame + 441, 0.4), 440.0, 2.0);
      ExpectEdgesOnPositions({edges.begin() + 1, edges.end()}, 3);
      if (stallAt < 0)
        EXPECT_NEAR(Seconds(edges[2].at - edges[0].at), 1.0, 0.02);
      else
        EXPECT_GT(Seconds(edges[2].at - edges[0].at), 1.05);  // it did run dry
      // Busy until the last sample was heard.
      EXPECT_NEAR(Seconds(idle - edges[3].at), 0.3, kPosLimit);
    }
  });
}

namespace {

// Holds this whole process still for ms, as a machine too busy to run it would: a child stops it
// and lets it go on.
void HoldThisProcess(int ms) {
  const pid_t self = getpid();
  // The child makes only system calls, which no lock of the player's threads can hold: it is
  // forked beside them.
  const pid_t child = fork();
  if (child == 0) {
    kill(self, SIGSTOP);
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
    kill(self, SIGCONT);
    _exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  std::string why;
  ASSERT_TRUE(NmTestChild::WaitChild(child, &status, ms / 1000.0 + 60, "the child that holds this process", &why))
      << why;
}

// The rising edges of the bursts in what was recorded.
std::vector<int64_t> Rises(const std::vector<int16_t>& pcm, int rate) {
  std::vector<int64_t> rises;
  int64_t f = NmTestMedia::FirstQuietFrame(pcm, 0, kLoud, rate / 200);
  while (f >= 0) {
    const int64_t loud = NmTestMedia::FirstLoudFrame(pcm, f, kLoud);
    if (loud < 0)
      break;
    rises.push_back(loud);
    f = NmTestMedia::FirstQuietFrame(pcm, loud, kLoud, rate / 200);
  }
  return rises;
}

}  // namespace

TEST_F(PulseAudio, RecorderRecordsWhatThePlayerPlays) {
  Attempts([&] {
    // A null source gives only silence: the server's default source becomes the null sink's
    // monitor, and the file player plays a 440 Hz tone into that sink.
    ASSERT_TRUE(m_server->Pactl({"set-default-source", m_server->Monitor()}));
    struct CReceiver : NiDll::NiAudioIn::IReceiver {
      std::mutex lock;
      std::vector<double> times;
      std::vector<int16_t> pcm;
      Clock::time_point t0;
      bool odd = false;
      int OnReceive(const void* data, int bytes) override {
        std::lock_guard<std::mutex> g(lock);
        times.push_back(Seconds(Clock::now() - t0));
        odd = odd || bytes != 4096;
        const int16_t* s = static_cast<const int16_t*>(data);
        pcm.insert(pcm.end(), s, s + bytes / 2);
        return 0;
      }
    } receiver;
    std::unique_ptr<IAudioFilePlayer> p(A->NewAudioFilePlayer());
    ASSERT_FALSE(NmTestMedia::ToneWav().empty());
    ASSERT_EQ(p->Open(Wide(NmTestMedia::ToneWav()).c_str()), 0);
    std::unique_ptr<NiDll::NiAudioIn::IAudioIn> in(A->NewAudioIn());
    ASSERT_EQ(in->Open(-1, 1, 22050, 16, 4096, 3), 0);
    receiver.t0 = Clock::now();
    ASSERT_EQ(in->Start(&receiver), 0);
    const double startHi = Seconds(Clock::now() - receiver.t0);
    ASSERT_EQ(p->Play(), 0);
    const double playHi = Seconds(Clock::now() - receiver.t0);
    // Long enough that blocks the server handed over late have come by the end.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    const double stopAt = Seconds(Clock::now() - receiver.t0);
    ASSERT_EQ(in->Stop(), 0);
    EXPECT_EQ(in->Close(), 0);
    EXPECT_EQ(p->Close(), 0);
    EXPECT_TRUE(m_server->Pactl({"set-default-source", m_server->Source()}));

    std::lock_guard<std::mutex> g(receiver.lock);
    EXPECT_FALSE(receiver.odd);
    const double block = 2048 / 22050.0;
    const size_t due = static_cast<size_t>(stopAt / block);
    // Never more blocks than their time allows, nor a block before it was recorded. A busy
    // machine may hand blocks over late, and then several at once; but the best of the last ones
    // comes as soon as it is complete, which a recorder that runs slow or stalls never does.
    EXPECT_LE(receiver.times.size(), due);
    ASSERT_GE(receiver.times.size(), due - 4);
    double least = 1e9;
    for (size_t k = 0; k < receiver.times.size(); ++k) {
      EXPECT_GE(receiver.times[k], (k + 1) * block - 0.01) << k;
      if (k + 5 >= receiver.times.size())
        least = std::min(least, receiver.times[k] - startHi - (k + 1) * block);
    }
    EXPECT_LE(least, 0.06) << "the last 5 blocks all came late";
    // The tone is in it from the start of the playing on.
    const int64_t loud = NmTestMedia::FirstLoudFrame(receiver.pcm, 0, kLoud);
    ASSERT_GE(loud, 0);
    EXPECT_LE(loud / 22050.0, playHi + kStartLimit);
    EXPECT_NEAR(NmTestMedia::ToneFrequency(receiver.pcm, loud + 441, 11025, 22050), 440.0, 1.0);
  });
}


namespace {

// Nothing but the player on the server while it plays: no reader keeps the sink's latency short.
class PulseAudioAlone : public PulseAudio {
 protected:
  bool ReadsFromTheStart() const override { return false; }

  // The sink's latency once it has been idle long enough to render far ahead (it gives up after
  // a while: the checks do not need it, it only makes sure they would see a late start).
  double IdleSinkLead(NmTestMedia::CServerTiming& server) {
    NmTestMedia::SSinkTiming sink;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(2500);
    while (server.Sink(m_server->Sink(), &sink) && sink.latencyUsec < 300000 && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return sink.latencyUsec / 1e6;
  }
};

}  // namespace

TEST_F(PulseAudioAlone, FilePlayerIsHeardAtOnceAndOnItsPositionWithNoOtherClient) {
  Attempts([&] {
    m_monitor.Stop();
    NmTestMedia::CServerTiming server;
    ASSERT_TRUE(server.Connect(m_server->Address())) << server.Why();
    const double lead = IdleSinkLead(server);
    std::unique_ptr<IAudioFilePlayer> p = OpenBursts();
    ASSERT_TRUE(p);
    const Clock::time_point t0 = Clock::now();
    m_pos.push_back({t0, 0.0});
    ASSERT_EQ(p->Play(), 0);
    Watch(p.get(), 1.0);
    // What the server holds of the stream is heard within the player's queue of 200 ms.
    std::vector<NmTestMedia::SSinkInputTiming> inputs;
    ASSERT_TRUE(server.SinkInputs(&inputs));
    ASSERT_EQ(inputs.size(), 1u);
    const double queued = (inputs[0].bufferUsec + inputs[0].sinkUsec) / 1e6;
    EXPECT_LE(queued, 0.25);
    Watch(p.get(), 0.7);
    const Clock::time_point joined = Clock::now();
    ASSERT_TRUE(m_monitor.Start(m_server->Address(), m_server->Monitor())) << m_monitor.Why();
    Watch(p.get(), 4.2 - Seconds(Clock::now() - t0));
    EXPECT_EQ(p->Stop(), 0);

    // Heard after the reader came: rise 2.0, fall 2.5, rise 3.0, fall 3.5 (and 4.0).
    const std::vector<SEdge> edges = Edges(joined + std::chrono::milliseconds(100), m_pos.back().at);
    ASSERT_GE(edges.size(), 4u);
    ExpectEdgesOnPositions(edges, 4);
    double delay = 0.0;
    for (const SEdge& e : edges) {
      const double source = std::round(PosAt(e.at) * 2.0) / 2.0;
      delay += (Seconds(e.at - t0) - source) / edges.size();
    }
    std::printf("idle sink led by %.0f ms; first sound %.1f ms after Play; %.0f ms queued at 1 s\n",
                lead * 1000, delay * 1000, queued * 1000);
    EXPECT_GE(delay, -0.005);
    EXPECT_LE(delay, kStartLimit);
    // While nobody read the monitor, the position went with the sound too.
    double worst = 0.0;
    for (const SPos& s : m_pos) {
      if (s.at > t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay + 0.02)) &&
          s.at < joined) {
        EXPECT_NEAR(s.pos, Seconds(s.at - t0) - delay, kPosLimit);
        worst = std::max(worst, std::fabs(s.pos - (Seconds(s.at - t0) - delay)));
      }
    }
    std::printf("position before the reader came: at most %.1f ms off the sound\n", worst * 1000);
  });
}


TEST_F(PulseAudio, RecorderLosesNothingOfSoundThatComesLate) {
  // Another program plays the bursts (rising every whole second) with a deep queue of its own,
  // while this process is held for 1.2 s: what the server recorded meanwhile comes all at once.
  ASSERT_TRUE(m_server->Pactl({"set-default-source", m_server->Monitor()}));
  struct CReceiver : NiDll::NiAudioIn::IReceiver {
    std::mutex lock;
    std::vector<int16_t> pcm;
    int OnReceive(const void* data, int bytes) override {
      std::lock_guard<std::mutex> g(lock);
      const int16_t* s = static_cast<const int16_t*>(data);
      pcm.insert(pcm.end(), s, s + bytes / 2);
      return 0;
    }
  } receiver;
  std::unique_ptr<NiDll::NiAudioIn::IAudioIn> in(A->NewAudioIn());
  ASSERT_EQ(in->Open(-1, 1, 22050, 16, 4096, 3), 0);
  ASSERT_EQ(in->Start(&receiver), 0);
  const std::string bursts = NmTestMedia::ToneBurstsWav();
  ASSERT_FALSE(bursts.empty());
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e)
    env.emplace_back(*e);
  std::thread other([&] {
    NmTestMedia::RunProgram({"paplay", "--latency-msec=1000", bursts}, env, "", 4200);
  });
  // Held once the other program's sound has come in (its first rise), so that the hold lies
  // within what it plays; then recorded on while it still plays.
  bool heard = false;
  for (const Clock::time_point until = Clock::now() + std::chrono::seconds(10); !heard && Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard<std::mutex> g(receiver.lock);
    heard = !Rises(receiver.pcm, 22050).empty();
  }
  ASSERT_TRUE(heard) << "the other program was never heard";
  HoldThisProcess(1200);
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  ASSERT_EQ(in->Stop(), 0);
  other.join();
  EXPECT_EQ(in->Close(), 0);
  EXPECT_TRUE(m_server->Pactl({"set-default-source", m_server->Source()}));

  std::lock_guard<std::mutex> g(receiver.lock);
  const std::vector<int64_t> rises = Rises(receiver.pcm, 22050);
  ASSERT_GE(rises.size(), 3u);
  // Whole seconds apart, however late the sound between them was handed over.
  for (size_t k = 1; k < rises.size(); ++k) {
    const double apart = (rises[k] - rises[k - 1]) / 22050.0;
    EXPECT_NEAR(apart, std::round(apart), 0.005) << "rises " << k - 1 << " and " << k;
    EXPECT_GE(apart, 0.5);
  }
}
