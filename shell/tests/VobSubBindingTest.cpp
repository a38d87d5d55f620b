// The VobSub library's binding, the DVD ripper's callback and the messages of both objects'
// codes: through an absent library, a stand-in built by the tests and the built vobsub.so.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BindingTestSupport.h"
#include "FakeOutArgs.h"
#include "base/CDllDbgLogCallback.h"
#include "base/DbgGlobal.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "platform/tests/BlockedThread.h"
#include "platform/tests/HeldCalls.h"
#include "shell/CDVDRipperCallback.h"
#include "shell/CVobSubLoaderDllWrapper.h"
#include "shell/TDVDRipper.h"
#include "shell/TVobSubLoader.h"

using namespace BindingTest;
using NiDll::SCallbackInfo;
using NiDll::NiDVDRipper::CDVDRipperCallback;
using NiDll::NiVobSubDll::CVobSubLoaderDllWrapper;

namespace {

// The function name under which the callback's lines reach the log, used to tell them from the
// lines of others.
const char kOnLog[] = "NiDll::NiDVDRipper::CDVDRipperCallback::OnLog";

// Gives a test its own application folder, recorded log and scripted prompt. The binding is static
// and outlives a test, so it is freed in TearDown, which runs before the members are destroyed:
// the library goes while its folder and the log still exist.
class VobSubFixture : public ::testing::Test {
 protected:
  SAppFolder app;
  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};

  void TearDown() override { CVobSubLoaderDllWrapper::FreeDll(); }
  std::string Lib() const { return app.path + "/vobsub.so"; }
  std::vector<NmTest::SLogLine> LinesOf(const char* func) {
    std::vector<NmTest::SLogLine> out;
    for (const NmTest::SLogLine& l : log->Lines())
      if (l.func == func) out.push_back(l);
    return out;
  }
};

SFakeOutArgs* FakeArgs(const std::string& libPath) {
  // RTLD_NOLOAD only finds a library that is already in the process and never loads it, so the
  // result is null unless the binding has done so. The dlclose below gives back just the reference
  // taken here. The returned pointer therefore lasts only as long as somebody else keeps the
  // library loaded.
  void* h = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!h) return nullptr;
  auto get = reinterpret_cast<PfnFakeOutArgs>(dlsym(h, "FakeOutArgs"));
  SFakeOutArgs* args = get ? get() : nullptr;
  dlclose(h);
  return args;
}

// Pops every record: kinds and values as "kind:value|" with the log texts after them.
std::string Drain(CDVDRipperCallback& cb) {
  std::string out;
  while (SCallbackInfo* info = cb.PopInfo()) {
    // A popped record belongs to the caller, so it is deleted at the end of each turn.
    std::unique_ptr<SCallbackInfo> own(info);
    out += std::to_string(info->kind) + ":";
    // The kind decides which member of value is valid. A percentage is printed with six decimals,
    // so a progress of 0.25 comes out as "1:25.000000|".
    out += info->kind == NiDll::kCallbackInfo_Progress ? std::to_string(info->value.percent)
                                                         : std::to_string(info->value.code);
    if (!info->text.empty()) out += ":" + info->text;
    out += "|";
  }
  return out;
}

}  // namespace

// Binding.

TEST_F(VobSubFixture, AbsentLibraryGivesNoObjectsAndABoxAtEachUse) {
  // The name is set with .dll, while the boxes are expected to name the .so file in the same
  // folder.
  EXPECT_EQ(CVobSubLoaderDllWrapper::SetDll(W(app.path + "/vobsub.dll").c_str()), 0);
  EXPECT_EQ(CVobSubLoaderDllWrapper::NewVobSubLoader(), nullptr);
  EXPECT_EQ(CVobSubLoaderDllWrapper::NewVobSubLoader(), nullptr);
  EXPECT_EQ(CVobSubLoaderDllWrapper::NewDVDSubRipper(), nullptr);
  // A missing file is looked for again at each use, so three uses give three boxes and three log
  // lines. Nothing is remembered as a failed attempt.
  ASSERT_EQ(prompt.Boxes().size(), 3u);
  for (const NmTest::SPromptCall& box : prompt.Boxes())
    EXPECT_TRUE(box.text.startsWith("Cannot load dll \"" + QString::fromStdString(Lib()) + "\"!\n"));
  const auto lines = LinesOf("NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::uLoadDll");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, NmDbg::kDbgLvl_Err);
  EXPECT_EQ(lines[0].module, NmDbg::kDbgMod_Bas);
  // A failed load must not leave a log sink behind in the binding.
  EXPECT_EQ(CVobSubLoaderDllWrapper::Binding().HeldSink(), nullptr);
}

TEST_F(VobSubFixture, StandInHandsOutItsObjectsAndFreeUninitialisesIt) {
  app.Add("fake_vobsub", "vobsub.so");
  CVobSubLoaderDllWrapper::SetDll(W(app.path + "/vobsub.dll").c_str());
  // SetDll only names the library, so the load has not been attempted before the first object is
  // asked for.
  EXPECT_FALSE(CVobSubLoaderDllWrapper::Binding().Attempted());
  NiDll::NiVobSubDll::IVobSubLoader* loader = CVobSubLoaderDllWrapper::NewVobSubLoader();
  ASSERT_NE(loader, nullptr);
  NiDll::NiDVDRipper::IDVDSubRipper* ripper = CVobSubLoaderDllWrapper::NewDVDSubRipper();
  ASSERT_NE(ripper, nullptr);
  {
    CFakeCalls calls(Lib());
    ASSERT_TRUE(calls.Loaded());
    SFakeOutArgs* args = FakeArgs(Lib());
    ASSERT_NE(args, nullptr);
    // Two objects were made, but the first two entries were called once each: the second use finds
    // the library ready and does not start it again.
    EXPECT_EQ(calls->entry[0], 1);
    EXPECT_EQ(calls->entry[1], 1);
    NmDbg::IDbgLog* sink = CVobSubLoaderDllWrapper::Binding().HeldSink();
    ASSERT_NE(sink, nullptr);
    // The library must log through the very sink that the binding holds, and that sink carries the
    // module under which its lines are filed.
    EXPECT_EQ(calls->sink, static_cast<void*>(sink));
    EXPECT_EQ(static_cast<NmDbg::CDllDbgLogCallback*>(sink)->GetModule(), NmDbg::kDbgMod_VoS);
    EXPECT_EQ(args->objectsAlive, 2);
    EXPECT_EQ(loader->iLoad(L"/nowhere/film"), NiDll::NiVobSubDll::kVobSubErr_OpenIdx);
    // Both objects run code of the library, so they are deleted before FreeDll. The count falling
    // from 2 to 0 shows that deleting through the interfaces reaches the real destructors.
    delete loader;
    delete ripper;
    EXPECT_EQ(args->objectsAlive, 0);

    EXPECT_EQ(CVobSubLoaderDllWrapper::FreeDll(), 0);
    EXPECT_EQ(calls->entry[2], 1);
    // The library has to have let go of the sink by now, because the binding drops it in the same
    // free.
    EXPECT_EQ(args->sinkRefs, 0);
  }
  EXPECT_EQ(CVobSubLoaderDllWrapper::Binding().HeldSink(), nullptr);
  EXPECT_FALSE(CVobSubLoaderDllWrapper::Binding().HasModule());
  EXPECT_TRUE(prompt.Calls().empty());
}

// Sets the stand-in's initialisation time for the scope.
class CSlowInit {
 public:
  // The environment belongs to the whole process, so the destructor has to take the variable out
  // again or later loads would be slow as well. The object must exist before the load starts.
  explicit CSlowInit(int ms) { setenv("FAKE_VOBSUB_INIT_MS", std::to_string(ms).c_str(), 1); }
  ~CSlowInit() { unsetenv("FAKE_VOBSUB_INIT_MS"); }
};

// Holds the stand-in's initialisation for the scope, as the fault seam holds a call.
class CInitHold {
 public:
  // Like CSlowInit, this has to be in place before the load begins and clears its variable at the
  // end of the scope.
  CInitHold() { setenv("FAKE_VOBSUB_INIT_HOLD", "1", 1); }
  ~CInitHold() { unsetenv("FAKE_VOBSUB_INIT_HOLD"); }
};

// A first load, held in its initialisation, runs on the preload's thread: the caller goes on
// while it is held, and uses that come meanwhile, from one thread or from several, wait for the
// one load and get working objects once it is let go.
TEST_F(VobSubFixture, PreloadLoadsOnItsOwnThreadAndUsesWaitForIt) {
  // The second round, with four threads, repeats the whole cycle of naming, preloading, using and
  // freeing, so it also covers a preload after a FreeDll.
  for (int users : {1, 4}) {
    SCOPED_TRACE(users);
    app.Add("fake_vobsub", "vobsub.so");
    CVobSubLoaderDllWrapper::SetDll(W(app.path + "/vobsub.dll").c_str());
    CInitHold hold;
    NmTestVictims::CHeldCalls held("", 20000, NmTestVictims::kOffTheMainThread);
    ASSERT_TRUE(held.Ok());
    CVobSubLoaderDllWrapper::Preload();
    // The caller is back with the load still held on another thread.
    for (int i = 0; i < 2000 && held.Calls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits up to 20 seconds for the load to reach the hold. An empty list for the
    // main thread shows that Preload did not do the work on its caller.
    EXPECT_EQ(held.MainThreadCalls(), "");
    EXPECT_EQ(held.OffTheMainThread(), std::vector<std::string>({"other init vobsub"}));
    EXPECT_TRUE(CVobSubLoaderDllWrapper::Binding().Preloading());
    // made counts the uses that got a working object, started the threads that are about to ask
    // for one. Both are changed by several threads at once and so are atomic.
    std::atomic<int> made{0};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < users; ++i)
      threads.emplace_back([&made, &started] {
        ++started;
        // The loader is deleted inside the thread, so after the joins no object of the library is
        // left when FreeDll is called.
        std::unique_ptr<NiDll::NiVobSubDll::IVobSubLoader> loader(CVobSubLoaderDllWrapper::NewVobSubLoader());
        if (loader && loader->iLoad(L"/nowhere/film") == NiDll::NiVobSubDll::kVobSubErr_OpenIdx) ++made;
      });
    while (started < users) std::this_thread::yield();
    // No use gets past the held load.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(made, 0);
    held.LetGo();
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(made, users);
    // Still one held call after all uses: they shared the preload's work and none began a load of
    // its own.
    EXPECT_EQ(held.Calls().size(), 1u);
    {
      CFakeCalls calls(Lib());
      ASSERT_TRUE(calls.Loaded());
      // The value is 1 in the second round too, so the counters start afresh with the library
      // loaded again. The fourth entry is called once for each loader made, hence 1 and then 4.
      EXPECT_EQ(calls->entry[0], 1);
      EXPECT_EQ(calls->entry[1], 1);
      EXPECT_EQ(calls->entry[3], users);
      EXPECT_EQ(CVobSubLoaderDllWrapper::FreeDll(), 0);
      EXPECT_EQ(calls->entry[2], 1);
    }
    EXPECT_TRUE(prompt.Calls().empty());
  }
}

// A preload shows nothing itself. A library that is not there is tried again by each use, which
// reports it as without a preload; one whose load counts as attempted (no export) is reported
// once, by the first use.
TEST_F(VobSubFixture, PreloadFailuresAreReportedByTheUsesAsWithoutIt) {
  struct SCase {
    const char* fake;  // copied in as vobsub.so; null: no file
    bool nameIsFile;   // the box names the file, else the export
    size_t boxes;      // after three uses
  };
  // Three uses give three boxes for the absent file, as each one tries again. With the export
  // missing, the load counts as attempted, so the later two uses answer null in silence.
  for (const SCase& c : {SCase{nullptr, true, 3}, SCase{"fake_norvel_noexport", false, 1}}) {
    SCOPED_TRACE(c.fake ? c.fake : "absent");
    SAppFolder folder;
    if (c.fake) folder.Add(c.fake, "vobsub.so");
    CVobSubLoaderDllWrapper::SetDll(W(folder.path + "/vobsub.dll").c_str());
    // The prompt lives as long as the fixture, so the boxes of the previous case have to be
    // dropped before counting.
    prompt.Clear();
    CVobSubLoaderDllWrapper::Preload();
    // Only after the preload has ended does an empty prompt prove anything; before that, its
    // failure might simply not have happened yet.
    CVobSubLoaderDllWrapper::Binding().WaitPreload();
    EXPECT_TRUE(prompt.Calls().empty());
    EXPECT_EQ(CVobSubLoaderDllWrapper::NewVobSubLoader(), nullptr);
    EXPECT_EQ(prompt.Boxes().size(), 1u);
    EXPECT_EQ(CVobSubLoaderDllWrapper::NewVobSubLoader(), nullptr);
    EXPECT_EQ(CVobSubLoaderDllWrapper::NewDVDSubRipper(), nullptr);
    ASSERT_EQ(prompt.Boxes().size(), c.boxes);
    const QString expected = c.nameIsFile
                                 ? "Cannot load dll \"" + QString::fromStdString(folder.path) + "/vobsub.so\"!\n"
                                 : QString("Cannot get interface \"GetIntf\"!\n");
    for (const NmTest::SPromptCall& box : prompt.Boxes())
      EXPECT_TRUE(box.text.startsWith(expected)) << box.text.toStdString();
    // Freed here because the folder of this case goes at the end of the loop's turn.
    CVobSubLoaderDllWrapper::FreeDll();
  }
}

// Freeing, or pointing the binding elsewhere, while a preload runs waits for it: no library is
// left loaded behind the binding's back.
TEST_F(VobSubFixture, FreeAndSetDllWaitForAPreloadInHand) {
  app.Add("fake_vobsub", "vobsub.so");
  app.Add("fake_vobsub", "other.so");  // a preload that ran on after SetDll would load this one
  // The initialisation takes 200 ms, so the free or the new name arrives while the preload is
  // still at work and not after it.
  CSlowInit slow(200);
  for (bool free : {true, false}) {
    SCOPED_TRACE(free ? "FreeDll" : "SetDll");
    CVobSubLoaderDllWrapper::SetDll(W(app.path + "/vobsub.dll").c_str());
    // Taken before the preload adds its thread. Falling back to this number is the sign that the
    // thread has ended.
    const int threads = NmTestVictims::ThreadCount();
    CVobSubLoaderDllWrapper::Preload();
    if (free)
      CVobSubLoaderDllWrapper::FreeDll();
    else
      CVobSubLoaderDllWrapper::SetDll(W(app.path + "/other.dll").c_str());
    // Once the preload's thread is gone, nothing loads behind the binding's back any more.
    ASSERT_TRUE(NmTestVictims::WaitThreadCountAtMost(threads));
    EXPECT_FALSE(CVobSubLoaderDllWrapper::Binding().HasModule());
    // Holds in both rounds. After SetDll it also shows that the preload did not go on to load
    // other.so under the new name.
    EXPECT_FALSE(CVobSubLoaderDllWrapper::Binding().Attempted());
  }
  CVobSubLoaderDllWrapper::SetDll(W(app.path + "/vobsub.dll").c_str());
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(VobSubFixture, RipReportsFromTheRippersThreadComeOutInOrder) {
  app.Add("fake_vobsub", "vobsub.so");
  CVobSubLoaderDllWrapper::SetDll(W(app.path + "/vobsub.dll").c_str());
  // Declared inside the test's body, so the ripper is destroyed before TearDown frees the library
  // it came from.
  std::unique_ptr<NiDll::NiDVDRipper::IDVDSubRipper> ripper(CVobSubLoaderDllWrapper::NewDVDSubRipper());
  ASSERT_NE(ripper, nullptr);
  CDVDRipperCallback cb;
  ripper->iSetCallback(&cb);
  ASSERT_EQ(ripper->iStartRipping(), 0);
  // The drain below expects all three reports, so it relies on the rip being over when this
  // returns.
  ripper->iStopRipping();
  // A record's order is that of its report: progress, a log line with code 3, then the result
  // 0x41010, printed as 266256. The %s in the text has to come through untouched.
  EXPECT_EQ(Drain(cb), "1:50.000000|0:3:sector 50%s skipped|2:" + std::to_string(0x41010) + "|");
  const auto lines = LinesOf(kOnLog);
  // Only the log report is passed on to the program's log. Progress and result are found in the
  // queue alone.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, NmDbg::kDbgLvl_Wrn);
  EXPECT_EQ(lines[0].module, NmDbg::kDbgMod_DvR);
  EXPECT_EQ(lines[0].text, "sector 50%s skipped");
}

TEST_F(VobSubFixture, RealLibraryLoaderAnswersACodeThatHasAText) {
  CVobSubLoaderDllWrapper::SetDll(W(std::string(TELLIMOR_APP_DIR) + "/vobsub.dll").c_str());
  std::unique_ptr<NiDll::NiVobSubDll::IVobSubLoader> loader(CVobSubLoaderDllWrapper::NewVobSubLoader());
  ASSERT_NE(loader, nullptr);
  const int code = loader->iLoad(L"");
  EXPECT_EQ(code, NiDll::NiVobSubDll::kVobSubErr_NoInput);
  // The code comes from the library and the text from the program's own table, so this also checks
  // that the two sides agree on the numbering.
  EXPECT_EQ(NiDll::NiVobSubDll::TVobSubLoader::GetErrorText(code, ""), "Have no input file.");
  EXPECT_TRUE(prompt.Calls().empty());
}

// Callback.

TEST(DVDRipperCallbackTest, EmptyQueuePopsNull) {
  CDVDRipperCallback cb;
  EXPECT_EQ(cb.PopInfo(), nullptr);
}

TEST(DVDRipperCallbackTest, LevelsMapToLogLevelsAndTextsAreNeverFormats) {
  NmTest::CScopedRecordingLog log;
  CDVDRipperCallback cb;
  // Levels 0 to 3 have a log level of their own. Those above, with 4 as the nearest and 7 farther
  // off, fall back to the information level instead of being dropped.
  const struct {
    int level;
    int logLevel;
  } cases[] = {{0, NmDbg::kDbgLvl_Ifo}, {1, NmDbg::kDbgLvl_Wrn}, {2, NmDbg::kDbgLvl_Err},
               {3, NmDbg::kDbgLvl_Ftl}, {7, NmDbg::kDbgLvl_Ifo}, {4, NmDbg::kDbgLvl_Ifo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    log->Clear();
    // Used as a format, this text would read or write through arguments that were never passed.
    // Finding it unchanged in both the log and the record shows that it is handled as plain text.
    const std::string text = "level " + std::to_string(c.level) + " %s %d %n 100%";
    // The code differs from the level except at 0, so level 3 carries code 30 and a mix-up of the
    // two would show in the record.
    EXPECT_EQ(cb.OnLog(c.level, c.level * 10, text.c_str()), 0);
    const std::vector<NmTest::SLogLine> lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, c.logLevel);
    EXPECT_EQ(lines[0].module, NmDbg::kDbgMod_DvR);
    EXPECT_EQ(lines[0].func, kOnLog);
    EXPECT_EQ(lines[0].text, text);
    std::unique_ptr<SCallbackInfo> info(cb.PopInfo());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, NiDll::kCallbackInfo_Log);
    EXPECT_EQ(info->value.code, c.level * 10);
    EXPECT_EQ(info->text, text);
  }
  // Without a global log the record is still queued; a null text gives an empty one.
  NmDbg::IDbgLog* saved = NmDbg::g_pDbgLog.exchange(nullptr);
  cb.OnLog(2, 1, nullptr);
  // Put back before the checks, because a failing ASSERT leaves the function at once and would
  // leave the global log null.
  NmDbg::g_pDbgLog = saved;
  std::unique_ptr<SCallbackInfo> info(cb.PopInfo());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->text, "");
}

TEST(DVDRipperCallbackTest, LinesBelowTheThresholdAreNeitherQueuedNorLogged) {
  NmTest::CScopedRecordingLog log;
  CDVDRipperCallback cb;
  // A new callback already has a threshold: level 0 passes, as the test above shows, but -1 does
  // not.
  cb.OnLog(-1, 0, "below the first threshold");
  EXPECT_EQ(cb.PopInfo(), nullptr);
  // The threshold is the lowest level still kept: with 2, the warning at level 1 is dropped and
  // the error at level 2 stays.
  EXPECT_EQ(cb.SetLogLevel(2), 0);
  cb.OnLog(1, 0, "warning");
  cb.OnProgress(0.25);  // not a log line: kept
  cb.OnLog(2, 0, "error");
  EXPECT_EQ(Drain(cb), "1:25.000000|0:0:error|");
  // One line in all, so the dropped lines were kept from the log as well as from the queue, and
  // the progress did not reach it either.
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].text, "error");
}

TEST(DVDRipperCallbackTest, ReportsFromTwoThreadsKeepEachThreadsOrder) {
  CDVDRipperCallback cb;
  const int kEach = 2000;
  // The threads report 0 to 1999 and 1000000 to 1001999. The ranges do not meet, so the code alone
  // tells which thread a record came from.
  auto push = [&cb](int base) {
    for (int i = 0; i < kEach; ++i) cb.OnError(base + i);
  };
  std::thread a(push, 0), b(push, 1000000);
  // The GUI side drains while the ripper pushes.
  int next[2] = {0, 1000000}, popped = 0;
  while (popped < 2 * kEach) {
    std::unique_ptr<SCallbackInfo> info(cb.PopInfo());
    // An empty queue only means that the pushing threads are behind, so the loop asks again until
    // all 4000 records have been seen.
    if (!info) continue;
    ASSERT_EQ(info->kind, NiDll::kCallbackInfo_Result);
    const int side = info->value.code >= 1000000 ? 1 : 0;
    // Each side has its own expected number. The threads may interleave freely, but a lost,
    // doubled or swapped record of one thread breaks its sequence.
    ASSERT_EQ(info->value.code, next[side]++);
    ++popped;
  }
  a.join();
  b.join();
  EXPECT_EQ(cb.PopInfo(), nullptr);
}

TEST(DVDRipperCallbackTest, RecordsStillQueuedAreDeletedWithTheCallback) {
  // The sanitizer pass reports these records if the callback leaves them behind.
  auto* cb = new CDVDRipperCallback;
  // One record of each kind is left in the queue on purpose, and none is popped.
  cb->OnProgress(0.5);
  cb->OnLog(1, 0, "a line long enough to be allocated on its own, not in the string's buffer");
  cb->OnError(0x41010);
  NiDll::NiDVDRipper::IDVDSubRipper::IDVDSubRipperCallback* base = cb;
  delete base;  // through the interface, as a ripper would
}

// Messages.

TEST(VobSubTextsTest, LoaderAndRipperTables) {
  // The texts cover 0x40000 to 0x4000A. The codes directly outside, 0x3FFFF and 0x4000B, give an
  // empty text, not "Unknown error.", so an empty answer means that the code is not the loader's.
  const struct {
    int code;
    const char* text;
  } loader[] = {{0x40000, "Unknown error."}, {0x40003, "Open .idx file error."}, {0x40007, "Cannot load unrar.dll."},
                {0x40008, "unrar.dll is invalid"}, {0x4000A, "Cannot process .rar file."},
                {0x3FFFF, ""}, {0x4000B, ""}, {0, ""}};
  for (const auto& c : loader)
    EXPECT_EQ(NiDll::NiVobSubDll::TVobSubLoader::GetErrorText(c.code, "x"), QString::fromUtf8(c.text)) << c.code;
  // Unlike the loader's codes here, the ripper's have gaps: 0x41001, 0x41004, 0x4100B and 0x41018
  // lie between codes with a text and still give an empty one. The loader's 0x40000 has no text
  // here either.
  const struct {
    int code;
    const char* text;
  } ripper[] = {{0x41000, "Unknown error."},
                {0x41001, ""},
                {0x41003, "No disc found.\n Put a DVD disc into the drive and click the SearchDVD button again."},
                {0x41004, ""},
                {0x4100B, ""},
                {0x41010, "Cannot open vob file."},
                {0x41018, ""},
                {0x41019, "Bad sector header encountered. Disc is corrupted."},
                {0x4101C, "No vob subtitles exist."},
                {0x4101D, ""},
                {0x40000, ""},
                {0, ""}};
  for (const auto& c : ripper)
    EXPECT_EQ(NiDll::NiDVDRipper::TDVDRipper::GetErrorText(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST(VobSubTextsTest, LoaderBoxOnlyForItsCodes) {
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
  // Codes just outside the loader's range show no box at all, rather than an empty one. That is
  // checked before the valid code, which would otherwise hide a stray box.
  NiDll::NiVobSubDll::TVobSubLoader::ShowError(0x4000B, "film", nullptr);
  NiDll::NiVobSubDll::TVobSubLoader::ShowError(0x3FFFF, "film", nullptr);
  EXPECT_TRUE(prompt.Calls().empty());
  NiDll::NiVobSubDll::TVobSubLoader::ShowError(0x40007, "film", nullptr);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  const NmTest::SPromptCall box = prompt.Boxes()[0];
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.kind, QMessageBox::Warning);
  // For this code the box holds only the table's text; the "film" passed along does not appear in
  // it.
  EXPECT_EQ(box.text, "Cannot load unrar.dll.");
  EXPECT_EQ(box.buttons, QMessageBox::Ok);
  EXPECT_EQ(box.defaultButton, QMessageBox::Ok);
}
