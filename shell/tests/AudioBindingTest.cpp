// The audio library's binding, its texts and GetAudioLenMs: through the built Audio.so on
// generated media, and through a stand-in that records what is called on its decoder.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QCoreApplication>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "BindingTestSupport.h"
#include "FakeAudioCalls.h"
#include "base/CDllDbgLogCallback.h"
#include "base/CFilesAside.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/AudioErrorProcessing.h"
#include "shell/CAudioDllWrapper.h"

using namespace BindingTest;
using NiDll::NiAudioDll::CAudioDllWrapper;
using NiDll::NiAudioDll::CErrorProcessing;
using NiDll::NiAudioDll::GetAudioLenMs;
using NiDll::NiAudioDll::kAudioDecoderErr_System;
using NiDll::NiAudioDll::kAudioPlayerErr_System;

namespace {

const char kNoCard[] = "No wave device exists, please install a sound card & its driver!";

// The counters of a loaded stand-in; holds it loaded until destroyed.
class CFakeAudio {
 public:
  explicit CFakeAudio(const std::string& path) {
    m_hLib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    auto get = m_hLib ? reinterpret_cast<PfnFakeAudioCalls>(dlsym(m_hLib, "FakeAudioCalls")) : nullptr;
    m_pCalls = get ? get() : nullptr;
  }
  ~CFakeAudio() {
    if (m_hLib) dlclose(m_hLib);
  }
  CFakeAudio(const CFakeAudio&) = delete;
  CFakeAudio& operator=(const CFakeAudio&) = delete;
  bool Loaded() const { return m_pCalls != nullptr; }
  SFakeAudioCalls* operator->() const { return m_pCalls; }

 private:
  void* m_hLib = nullptr;
  SFakeAudioCalls* m_pCalls = nullptr;
};

// Keeps a loaded built library mapped to the end of the process: what FFmpeg's own globals in it
// hold would count as lost under the leak checker once it is unloaded.
void KeepMapped(const std::string& so) {
  EXPECT_NE(dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD), nullptr);
}

bool InProcess(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

class AudioBinding : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TELLIMOR_AUDIO_DRIVER", "null", 1); }
  void TearDown() override { CAudioDllWrapper::FreeDll(); }

  // The built library, loaded where the program has it.
  // The built library, copied into this test's program folder: a module of its own, whichever
  // test ran before in this process.
  std::string RealDll() {
    std::filesystem::copy_file(std::string(TELLIMOR_APP_DIR) + "/Audio.so", RealSo(),
                               std::filesystem::copy_options::overwrite_existing);
    return app.path + "/Audio.dll";
  }
  std::string RealSo() const { return app.path + "/Audio.so"; }
  std::string FakeDll(const char* fake) {
    app.Add(fake, "Audio.so");
    return app.path + "/Audio.dll";
  }
  int InitLines() {
    int n = 0;
    for (const NmTest::SLogLine& l : log->Lines()) n += l.func == "NiDll::NiAudioDll::InitDll";
    return n;
  }

  SAppFolder app;
  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
};

// A 2.5 s Ogg Vorbis tone, made once.
const std::string& Ogg2500ms() {
  static const std::string path = [] {
    const std::string p = NmTestMedia::Folder() + "/tone2500ms.ogg";
    return NmTestMedia::RunQuiet("sox -n -r 44100 -c 1 " + NmTestMedia::ShellQuote(p) + " synth 2.5 sine 440")
               ? p
               : std::string();
  }();
  return path;
}

// What the binding answered to a load left for later, and on which thread.
std::atomic<int> g_DoneCalls{0};
std::atomic<int> g_DoneResult{0};
std::thread::id g_DoneThread;
void RecordDone(int result) {
  g_DoneThread = std::this_thread::get_id();
  g_DoneResult = result;
  ++g_DoneCalls;
}
void ResetDone() {
  g_DoneCalls = 0;
  g_DoneResult = 0;
  g_DoneThread = std::thread::id();
}
// A worker's report arrives through the GUI thread's event loop: runs it until the report or
// five seconds have passed.
void WaitForDone() {
  for (int i = 0; i < 1000 && g_DoneCalls.load() == 0; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The application object whose event loop receives what a worker's load reports.
void EnsureCoreApp() {
  static int argc = 1;
  static char name[] = "test_shell_audio";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) static QCoreApplication app(argc, argv);
}

}  // namespace

TEST(AudioTexts, PlayerAndDecoderTextsByCode) {
  const QString name = "/m/a %2 b.ogg";  // a place holder in the name stays as it is
  const QString found = "Cannot find the audio file:\n  \"/m/a %2 b.ogg\"!";
  const QString unsupported = "Cannot support this type of audio file:\n  \"/m/a %2 b.ogg\"!";
  // A file that could not be read: its name and the system's reason.
  const QString unreadable = "Cannot read the audio file:\n  \"/m/a %2 b.ogg\"\n" + NmUtils::SystemReason(EIO);
  const QString denied = "Cannot read the audio file:\n  \"/m/a %2 b.ogg\"\n" + NmUtils::SystemReason(EACCES);
  struct {
    int code;
    QString player;
    QString decoder;
  } cases[] = {
      {0x20000000, "Unknown error!", ""},
      {0x20000001, found, ""},
      {0x20000002, "Memory allocation error!", ""},
      {0x20000003, "The audio file is not open!", ""},
      {0x20000004, "Cannot play!", ""},
      {0x20000005, unsupported, ""},
      {0x20000006, kNoCard, ""},
      {0x20000007, "Cannot open the default wave out device!", ""},
      {0x20000008, "", ""},
      {0x20400000, "", "Unknown error!"},
      {0x20400001, "", found},
      {0x20400002, "", "Memory allocation error!"},
      {0x20400003, "", ""},
      {0x20400004, "", "The audio file is not open!"},
      {0x20400005, "", unsupported},
      {0x20400006, "", ""},
      {kAudioPlayerErr_System + EIO, unreadable, ""},
      {kAudioPlayerErr_System + EACCES, denied, ""},
      {kAudioDecoderErr_System + EIO, "", unreadable},
      {kAudioPlayerErr_System, "", ""},
      {kAudioDecoderErr_System, "", ""},
      {0, "", ""},
      {-1, "", ""},
      {0x1FFFFFFF, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CErrorProcessing::GetPlayerErrText(c.code, name), c.player) << std::hex << c.code;
    EXPECT_EQ(CErrorProcessing::GetDecoderErrText(c.code, name), c.decoder) << std::hex << c.code;
  }
}

TEST(AudioTexts, BoxesOnlyForTheirOwnCodes) {
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
  struct {
    bool decoder;
    int code;
    QString text;  // "" = no box
  } cases[] = {
      {false, 0, ""},
      {false, 0x20000008, ""},
      {false, -1, ""},  // a failed load, reported by the frame already
      {false, 0x20400001, ""},
      {false, 0x20000006, kNoCard},
      {false, 0x20000001, "Cannot find the audio file:\n  \"x.ogg\"!"},
      {true, 0x20400003, "Unknown error!"},  // no text of its own, but never an empty box
      {true, 0x20400001, "Cannot find the audio file:\n  \"x.ogg\"!"},
      {true, 0x20400006, ""},
      {true, 0x20000006, ""},
      {false, kAudioPlayerErr_System + EIO, "Cannot read the audio file:\n  \"x.ogg\"\n" + NmUtils::SystemReason(EIO)},
      {true, kAudioDecoderErr_System + EIO, "Cannot read the audio file:\n  \"x.ogg\"\n" + NmUtils::SystemReason(EIO)},
      {true, kAudioPlayerErr_System + EIO, ""},
  };
  for (const auto& c : cases) {
    prompt.Clear();
    if (c.decoder)
      CErrorProcessing::ShowDecoderError(c.code, "x.ogg", nullptr);
    else
      CErrorProcessing::ShowPlayerError(c.code, "x.ogg", nullptr);
    const auto boxes = prompt.Boxes();
    if (c.text.isEmpty()) {
      EXPECT_TRUE(boxes.empty()) << std::hex << c.code;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << std::hex << c.code;
    EXPECT_EQ(boxes[0].kind, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }
}

TEST_F(AudioBinding, BuiltLibraryMeasuresAGeneratedOggAndRefusesAText) {
  ASSERT_FALSE(Ogg2500ms().empty()) << "sox failed";
  const std::string text = app.path + "/notes.ogg";
  std::ofstream(text) << "Not audio at all.\r\nSecond line\n";

  ASSERT_EQ(CAudioDllWrapper::SetDll(RealDll().c_str(), true), 0);
  KeepMapped(RealSo());
  EXPECT_TRUE(prompt.Boxes().empty());
  EXPECT_TRUE(CAudioDllWrapper::IsLoaded());
  EXPECT_EQ(GetAudioLenMs(W(Ogg2500ms()).c_str()), 2500);
  EXPECT_EQ(GetAudioLenMs(W(text).c_str()), -1);
  EXPECT_EQ(GetAudioLenMs(W(app.path + "/absent.ogg").c_str()), -1);

  CAudioDllWrapper::FreeDll();
  EXPECT_FALSE(CAudioDllWrapper::IsLoaded());
  EXPECT_EQ(GetAudioLenMs(W(Ogg2500ms()).c_str()), -1);
}

// An Ogg followed by a 1 TB hole: the decoder's guess from the file's size (some 78 million s)
// is no length in milliseconds; the file is refused and the log says why.
TEST_F(AudioBinding, OggBeforeAHugeHoleIsRefused) {
  ASSERT_FALSE(Ogg2500ms().empty()) << "sox failed";
  const std::string holed = app.path + "/holed.ogg";
  std::filesystem::copy_file(Ogg2500ms(), holed);
  std::error_code err;
  std::filesystem::resize_file(holed, std::uintmax_t(1) << 40, err);
  if (err) GTEST_SKIP() << "no sparse file of 1 TB here: " << err.message();
  ASSERT_EQ(CAudioDllWrapper::SetDll(RealDll().c_str(), true), 0);
  KeepMapped(RealSo());
  EXPECT_EQ(GetAudioLenMs(W(holed).c_str()), -1);
  int refused = 0;
  for (const NmTest::SLogLine& l : log->Lines())
    refused += l.func == "NiDll::NiAudioDll::GetAudioLenMs" && l.text.find(holed) != std::string::npos;
  EXPECT_EQ(refused, 1);
  std::filesystem::remove(holed);
}

TEST_F(AudioBinding, SecondSetDllTakesTheLibraryInTheProcessWithoutInitialisingIt) {
  const std::string dll = RealDll();
  ASSERT_EQ(CAudioDllWrapper::SetDll(dll.c_str(), true), 0);
  KeepMapped(RealSo());
  EXPECT_EQ(InitLines(), 1);
  NmDbg::IDbgLog* first = CAudioDllWrapper::Binding().HeldSink();
  ASSERT_NE(first, nullptr);

  ASSERT_EQ(CAudioDllWrapper::SetDll(dll.c_str(), true), 0);
  EXPECT_EQ(InitLines(), 1);  // no second InitDll
  // No new sink: the one the library still logs through is kept until FreeDll.
  EXPECT_EQ(CAudioDllWrapper::Binding().HeldSink(), first);
  EXPECT_TRUE(CAudioDllWrapper::IsLoaded());
  NiDll::NiAudioDll::IAudioDecoder* decoder = CAudioDllWrapper::NewAudioDecoder(0);
  EXPECT_NE(decoder, nullptr);
  delete decoder;
  EXPECT_TRUE(prompt.Boxes().empty());
}

TEST_F(AudioBinding, DecoderIsClosedUninitialisedAndDeletedWhateverTheOpen) {
  const std::string dll = FakeDll("fake_audio");
  ASSERT_EQ(CAudioDllWrapper::SetDll(dll.c_str(), true), 0);
  CFakeAudio calls(app.path + "/Audio.so");
  ASSERT_TRUE(calls.Loaded());
  struct {
    const wchar_t* path;
    int ms;
    const char* trail;
  } cases[] = {
      {L"/m/2.5", 2500, "IODCUX"},
      {L"/m/1.0009", 1000, "IODCUX"},  // cut toward zero, not rounded
      {L"/m/0.9999", 999, "IODCUX"},
      {L"/m/0", 0, "IODCUX"},
      // No int of milliseconds holds these: refused, never wrapped.
      {L"/m/2147483.6475", 2147483647, "IODCUX"},
      {L"/m/2147483.6485", -1, "IODCUX"},
      {L"/m/78536544", -1, "IODCUX"},
      {L"/m/-2.5", -1, "IODCUX"},
      {L"/m/inf", -1, "IODCUX"},
      {L"/m/nan", -1, "IODCUX"},
      {L"/m/text.txt", -1, "IOUX"},
      {L"", -1, "IOUX"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetAudioLenMs(c.path), c.ms) << c.trail;
    EXPECT_STREQ(calls->trail, c.trail);
    EXPECT_EQ(calls->alive.load(), 0);
  }
}

TEST_F(AudioBinding, OwnedLibraryHasItsOwnSinkAndIsUnloadedOtherwiseItStays) {
  for (bool owned : {true, false}) {
    SCOPED_TRACE(owned);
    SAppFolder folder;
    folder.Add("fake_audio", "Audio.so");
    const std::string so = folder.path + "/Audio.so";
    ASSERT_EQ(CAudioDllWrapper::SetDll((folder.path + "/Audio.dll").c_str(), owned), 0);
    NmDbg::IDbgLog* held = CAudioDllWrapper::Binding().HeldSink();
    {
      CFakeAudio calls(so);
      ASSERT_TRUE(calls.Loaded());
      EXPECT_EQ(calls->initDll.load(), 1);
      if (owned) {
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(calls->initSink, static_cast<void*>(held));
        auto* sink = dynamic_cast<NmDbg::CDllDbgLogCallback*>(held);
        ASSERT_NE(sink, nullptr);
        EXPECT_EQ(sink->GetModule(), NmDbg::kDbgMod_Aud);
      } else {
        EXPECT_EQ(held, nullptr);
        EXPECT_EQ(calls->initSink, static_cast<void*>(static_cast<NmDbg::IDbgLog*>(&log.Get())));
      }
      EXPECT_EQ(CAudioDllWrapper::FreeDll(), 0);
      EXPECT_EQ(calls->uninitDll.load(), 1);
    }
    EXPECT_EQ(InProcess(so), !owned);
    EXPECT_FALSE(CAudioDllWrapper::IsLoaded());
  }
}

TEST_F(AudioBinding, PlayerCodeOfTheInitialisationIsReturnedAndLeavesTheLibraryUnused) {
  const std::string dll = FakeDll("fake_audio_nocard");
  const int result = CAudioDllWrapper::SetDll(dll.c_str(), true);
  EXPECT_EQ(result, 0x20000006);
  EXPECT_TRUE(prompt.Boxes().empty());  // not a load failure
  EXPECT_FALSE(CAudioDllWrapper::IsLoaded());
  EXPECT_EQ(CAudioDllWrapper::NewAudioDecoder(0), nullptr);
  EXPECT_EQ(CAudioDllWrapper::NewAudioFilePlayer(), nullptr);
  EXPECT_EQ(GetAudioLenMs(L"/m/2.5"), -1);
  CErrorProcessing::ShowPlayerError(result, QString(), nullptr);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_EQ(prompt.Boxes()[0].text, kNoCard);

  // The module stays mapped, but it is this binding's own: the next load initialises it again
  // rather than taking it as initialised.
  CFakeAudio calls(app.path + "/Audio.so");
  ASSERT_TRUE(calls.Loaded());
  void* firstSink = calls->initSink;
  EXPECT_EQ(CAudioDllWrapper::SetDll(dll.c_str(), true), 0x20000006);
  EXPECT_EQ(calls->initDll.load(), 2);
  EXPECT_EQ(calls->initSink, firstSink);  // the library may have kept the first: no second one
  EXPECT_FALSE(CAudioDllWrapper::IsLoaded());
}

TEST_F(AudioBinding, MissingLibraryIsReportedOnceAndForwardersNeverLoad) {
  const std::string dll = app.path + "/Audio.dll";
  EXPECT_EQ(CAudioDllWrapper::SetDll(dll.c_str(), true), -1);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_TRUE(prompt.Boxes()[0].text.startsWith(
      QString::fromStdString("Cannot load dll \"" + app.path + "/Audio.so\"!\n")));
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Cannot load dll " + app.path + "/Audio.so!\n"), 1);
  CErrorProcessing::ShowPlayerError(-1, QString(), nullptr);
  EXPECT_EQ(prompt.Boxes().size(), 1u);

  app.Add("fake_audio", "Audio.so");  // now there, but the forwarders do not load
  EXPECT_EQ(CAudioDllWrapper::NewAudioDecoder(0), nullptr);
  EXPECT_EQ(CAudioDllWrapper::NewAudioOut(), nullptr);
  EXPECT_EQ(GetAudioLenMs(L"/m/2.5"), -1);
  EXPECT_FALSE(InProcess(app.path + "/Audio.so"));
  EXPECT_EQ(prompt.Boxes().size(), 1u);
}

TEST_F(AudioBinding, PlayerComesInitialised) {
  ASSERT_EQ(CAudioDllWrapper::SetDll(FakeDll("fake_audio").c_str(), true), 0);
  CFakeAudio calls(app.path + "/Audio.so");
  ASSERT_TRUE(calls.Loaded());
  NiDll::NiAudioDll::IAudioFilePlayer* player = CAudioDllWrapper::NewAudioFilePlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(calls->playerInits.load(), 1);
  delete player;
  EXPECT_EQ(calls->alive.load(), 0);
}

TEST_F(AudioBinding, LoadLeftForLaterRunsOnceAtTheFirstUse) {
  ResetDone();
  const std::string dll = FakeDll("fake_audio");
  CAudioDllWrapper::SetDllLater(dll.c_str(), true, &RecordDone);
  EXPECT_FALSE(InProcess(app.path + "/Audio.so"));
  EXPECT_EQ(g_DoneCalls.load(), 0);

  NiDll::NiAudioDll::IAudioDecoder* decoder = CAudioDllWrapper::NewAudioDecoder(0);
  ASSERT_NE(decoder, nullptr);
  delete decoder;
  CFakeAudio calls(app.path + "/Audio.so");
  ASSERT_TRUE(calls.Loaded());
  EXPECT_EQ(calls->initDll.load(), 1);
  // Loaded on this (the GUI) thread: answered at once.
  EXPECT_EQ(g_DoneCalls.load(), 1);
  EXPECT_EQ(g_DoneResult.load(), 0);
  EXPECT_EQ(g_DoneThread, std::this_thread::get_id());

  NiDll::NiAudioDll::IAudioFilePlayer* player = CAudioDllWrapper::NewAudioFilePlayer();
  EXPECT_NE(player, nullptr);
  delete player;
  CAudioDllWrapper::LoadInBackground();  // nothing is waiting any more
  EXPECT_TRUE(CAudioDllWrapper::IsLoaded());
  EXPECT_EQ(calls->initDll.load(), 1);
  EXPECT_EQ(g_DoneCalls.load(), 1);
  EXPECT_TRUE(prompt.Boxes().empty());
}

TEST_F(AudioBinding, CallersDuringABackgroundLoadWaitForTheWholeTable) {
  EnsureCoreApp();
  ResetDone();
  const std::string dll = FakeDll("fake_audio_slow");  // InitDll takes 300 ms
  CAudioDllWrapper::SetDllLater(dll.c_str(), true, &RecordDone);
  CAudioDllWrapper::LoadInBackground();
  std::atomic<int> got{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < 4; ++i)
    callers.emplace_back([&got] {
      NiDll::NiAudioDll::IAudioDecoder* d = CAudioDllWrapper::NewAudioDecoder(0);
      if (d) ++got;
      delete d;
    });
  NiDll::NiAudioDll::IAudioDecoder* mine = CAudioDllWrapper::NewAudioDecoder(0);
  for (std::thread& t : callers) t.join();
  EXPECT_NE(mine, nullptr);
  delete mine;
  EXPECT_EQ(got.load(), 4);
  CFakeAudio calls(app.path + "/Audio.so");
  ASSERT_TRUE(calls.Loaded());
  EXPECT_EQ(calls->initDll.load(), 1);
  // The callers may wake before the worker has posted its answer.
  WaitForDone();
  EXPECT_EQ(g_DoneCalls.load(), 1);
  EXPECT_EQ(g_DoneResult.load(), 0);
  EXPECT_EQ(g_DoneThread, std::this_thread::get_id());
  EXPECT_TRUE(prompt.Boxes().empty());
}

TEST_F(AudioBinding, MissingLibraryLeftForLaterIsReportedOnceOnTheGuiThread) {
  EnsureCoreApp();
  ResetDone();
  const std::string dll = app.path + "/Audio.dll";
  CAudioDllWrapper::SetDllLater(dll.c_str(), true, &RecordDone);
  CAudioDllWrapper::LoadInBackground();
  WaitForDone();
  EXPECT_EQ(g_DoneThread, std::this_thread::get_id());
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_TRUE(prompt.Boxes()[0].text.startsWith(
      QString::fromStdString("Cannot load dll \"" + app.path + "/Audio.so\"!\n")));
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "Cannot load dll " + app.path + "/Audio.so!\n"), 1);
  EXPECT_EQ(g_DoneCalls.load(), 1);
  EXPECT_EQ(g_DoneResult.load(), -1);

  app.Add("fake_audio", "Audio.so");  // now there, but no second attempt
  EXPECT_EQ(CAudioDllWrapper::NewAudioDecoder(0), nullptr);
  EXPECT_EQ(CAudioDllWrapper::NewAudioFilePlayer(), nullptr);
  CAudioDllWrapper::LoadInBackground();
  CAudioDllWrapper::EnsureLoadAttempted();
  QCoreApplication::processEvents();
  EXPECT_FALSE(InProcess(app.path + "/Audio.so"));
  EXPECT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_EQ(g_DoneCalls.load(), 1);
}

TEST_F(AudioBinding, PlayerCodeOfALoadLeftForLaterIsAnsweredOnceAndNotRetried) {
  ResetDone();
  const std::string dll = FakeDll("fake_audio_nocard");
  CAudioDllWrapper::SetDllLater(dll.c_str(), true, &RecordDone);
  EXPECT_EQ(CAudioDllWrapper::NewAudioDecoder(0), nullptr);
  EXPECT_EQ(g_DoneCalls.load(), 1);
  EXPECT_EQ(g_DoneResult.load(), 0x20000006);
  EXPECT_TRUE(prompt.Boxes().empty());  // the caller's answer shows the player code's box
  EXPECT_EQ(CAudioDllWrapper::NewAudioFilePlayer(), nullptr);
  CFakeAudio calls(app.path + "/Audio.so");
  ASSERT_TRUE(calls.Loaded());
  EXPECT_EQ(calls->initDll.load(), 1);
  EXPECT_EQ(g_DoneCalls.load(), 1);
}

TEST_F(AudioBinding, FreeBeforeALoadLeftForLaterNeverLoads) {
  ResetDone();
  const std::string dll = FakeDll("fake_audio");
  CAudioDllWrapper::SetDllLater(dll.c_str(), true, &RecordDone);
  EXPECT_EQ(CAudioDllWrapper::FreeDll(), 0);
  EXPECT_EQ(CAudioDllWrapper::NewAudioDecoder(0), nullptr);
  CAudioDllWrapper::LoadInBackground();
  EXPECT_FALSE(InProcess(app.path + "/Audio.so"));
  EXPECT_EQ(g_DoneCalls.load(), 0);
}

// A player asked for before the load left for later: the library comes with its first Open; what
// was set before is handed on.
TEST_F(AudioBinding, PlayerBeforeTheLoadLoadsAtItsFirstOpen) {
  ResetDone();
  const std::string dll = FakeDll("fake_audio");
  CAudioDllWrapper::SetDllLater(dll.c_str(), true, &RecordDone);
  std::unique_ptr<NiDll::NiAudioDll::IAudioFilePlayer> player(CAudioDllWrapper::NewAudioFilePlayer());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetStatus(), NiDll::NiAudioDll::kAudioPlayerStatus_None);
  EXPECT_EQ(player->GetVolume(), 255);
  EXPECT_EQ(player->SetVolume(300), 0);
  EXPECT_EQ(player->GetVolume(), 255);
  EXPECT_EQ(player->SetVolume(80), 0);
  EXPECT_EQ(player->SetTempo(120), 0);
  EXPECT_EQ(player->GetVolume(), 80);
  EXPECT_EQ(player->GetPos(), 0.0);
  EXPECT_EQ(player->GetDuration(), 0.0);
  EXPECT_FALSE(InProcess(app.path + "/Audio.so"));
  EXPECT_EQ(g_DoneCalls.load(), 0);

  // The stand-in's player opens nothing: its own answer comes back.
  EXPECT_EQ(player->Open(L"/m/2.5"), NiDll::NiAudioDll::kAudioPlayerErr_FileNotFound);
  CFakeAudio calls(app.path + "/Audio.so");
  ASSERT_TRUE(calls.Loaded());
  EXPECT_EQ(calls->initDll.load(), 1);
  EXPECT_EQ(calls->playerInits.load(), 1);
  EXPECT_EQ(calls->playerVolume.load(), 80);
  EXPECT_EQ(calls->playerTempo.load(), 120);
  EXPECT_EQ(g_DoneCalls.load(), 1);
  EXPECT_EQ(player->GetVolume(), 255);  // the stand-in's own answer now
  EXPECT_EQ(player->Uninit(), 0);
  player.reset();
  EXPECT_EQ(calls->alive.load(), 0);
}

TEST_F(AudioBinding, PlayerBeforeAMissingLibraryFailsItsOpenAndTheLoadIsReportedOnce) {
  ResetDone();
  CAudioDllWrapper::SetDllLater((app.path + "/Audio.dll").c_str(), true, &RecordDone);
  std::unique_ptr<NiDll::NiAudioDll::IAudioFilePlayer> first(CAudioDllWrapper::NewAudioFilePlayer());
  std::unique_ptr<NiDll::NiAudioDll::IAudioFilePlayer> second(CAudioDllWrapper::NewAudioFilePlayer());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Open(L"/m/2.5"), -1);
  EXPECT_EQ(first->Play(), -1);
  EXPECT_EQ(second->Open(L"/m/2.5"), -1);
  EXPECT_EQ(second->Seek(1.0), -1);
  EXPECT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_EQ(g_DoneCalls.load(), 1);
  EXPECT_EQ(g_DoneResult.load(), -1);
  // Once the attempt is over, no player at all, as without a library.
  EXPECT_EQ(CAudioDllWrapper::NewAudioFilePlayer(), nullptr);
  EXPECT_EQ(first->Uninit(), 0);
  EXPECT_EQ(first->Close(), 0);
}
