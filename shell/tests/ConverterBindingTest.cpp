// The audio converter's binding, GetMediaLenMs, the result texts and the callback objects: through
// the built Vandrel.so on generated media and through stand-ins built by the tests.
#include <gtest/gtest.h>
#include <malloc.h>

#include <dlfcn.h>

#include <memory>
#include <thread>

#include "BindingTestSupport.h"
#include "FakeAudioCalls.h"
#include "base/CDllDbgLogCallback.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/CFFmpegCallback.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/TFFmpeg.h"

using namespace BindingTest;
using NiDll::SCallbackInfo;
using NiDll::NiFFmpeg::CFFmpegCallback;
using NiDll::NiFFmpeg::CFFmpegCallback_SysLogOnly;
using NiDll::NiFFmpeg::CFfmpegAudioWrapper;
using NiDll::NiFFmpeg::GetMediaLenMs;
using NiDll::NiFFmpeg::TFFmpeg;

namespace {

const char kOnLog[] = "NiDll::NiFFmpeg::CFFmpegCallback::OnLog";

// The binding is reached through static calls, so the library it holds would carry over into the
// next test; TearDown drops it. gtest runs TearDown before it destroys the fixture, so the folder,
// the log and the prompt are still there while the library unloads.
class ConverterBinding : public ::testing::Test {
 protected:
  void TearDown() override { CFfmpegAudioWrapper::FreeDll(); }

  SAppFolder app;
  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
};

// RTLD_NOLOAD yields a handle only if the library is already in the process, so the record read is
// that of the copy the binding loaded, not of a fresh one. The call still adds a reference, which
// the caller has to give back with dlclose. The result is null if the library is not loaded or has
// no such export; in the latter case *handle is set all the same.
SFakeAudioCalls* FakeCalls(const std::string& so, void** handle) {
  *handle = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  auto get = *handle ? reinterpret_cast<PfnFakeAudioCalls>(dlsym(*handle, "FakeAudioCalls")) : nullptr;
  return get ? get() : nullptr;
}

// PopInfo hands its record over as a raw pointer; wrapping it here frees it at the next assignment
// or at the end of the test.
std::unique_ptr<SCallbackInfo> Pop(CFFmpegCallback& cb) { return std::unique_ptr<SCallbackInfo>(cb.PopInfo()); }

}  // namespace

TEST(ConverterTexts, TextsOfTheResultCodes) {
  // Besides codes with a text, the table takes the value just past the last of them, the bare base
  // 0x3000000, success and a negative value, all of which answer an empty text.
  struct {
    int code;
    const char* text;
  } cases[] = {
      {0x3000001, "Vandrelert: Internal error."},
      {0x3000003, "Vandrelert: Unsupported file format."},
      {0x300000A, "Vandrelert: Failed to decode audio."},
      {0x3000012, "Vandrelert: No input stream for one output stream."},
      {0x3000013, "Vandrelert: Decoding error."},
      {0x3000014, ""},
      {0x3000000, ""},
      {0, ""},
      {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TFFmpeg::GetErrorText(c.code), c.text) << std::hex << c.code;
}

TEST_F(ConverterBinding, FailedLoadsAndWhetherTheyAreTriedAgain) {
  struct {
    const char* fake;  // null: no library file
    std::string text;  // the box, before any system text
    bool exactText;    // no system text follows
    // A missing file is looked for again at the second use, so the box comes twice. A file that
    // was found but refused, for its export or its version, is remembered as failed and gives one
    // box.
    int boxesAfterTwoUses;
  } cases[] = {
      {nullptr, "Cannot load dll \"%1/Vandrel.so\"!\n", false, 2},
      {"fake_vandrel_noexport", "Cannot get interface \"GetConverterIntf\"!\n", false, 1},
      {"fake_vandrel_v2", "Incorrect version of dll \"%1/Vandrel.so\"!\n", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fake ? c.fake : "absent");
    SAppFolder folder;
    if (c.fake) folder.Add(c.fake, "Vandrel.so");
    prompt.Clear();
    // The name is set with .dll, while the file on disk and the path in the box end in .so: the
    // binding translates it.
    CFfmpegAudioWrapper::SetDll(W(folder.path + "/Vandrel.dll").c_str());
    EXPECT_EQ(CFfmpegAudioWrapper::NewAudioProvider(), nullptr);
    // This is the second use of the binding in the case; without a library the length is -1.
    EXPECT_EQ(GetMediaLenMs(L"/m/2.5", 0), -1);
    const QString text = QString::fromStdString(c.text).arg(QString::fromStdString(folder.path));
    const auto boxes = prompt.Boxes();
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxesAfterTwoUses);
    for (const auto& box : boxes) {
      EXPECT_EQ(box.title, "Error");
      // Where system text follows, its wording is not fixed, so the beginning alone is compared.
      if (c.exactText)
        EXPECT_EQ(box.text, text);
      else
        EXPECT_TRUE(box.text.startsWith(text)) << box.text.toStdString();
    }
    // Unloading inside the loop makes the next case start from an unloaded binding, and happens
    // while this case's folder still exists.
    CFfmpegAudioWrapper::FreeDll();
  }
}

TEST_F(ConverterBinding, AbsentLibraryIsTakenOnceItAppears) {
  CFfmpegAudioWrapper::SetDll(W(app.path + "/Vandrel.dll").c_str());
  EXPECT_EQ(CFfmpegAudioWrapper::NewAudioTranscoder(), nullptr);
  EXPECT_EQ(prompt.Boxes().size(), 1u);
  app.Add("fake_vandrel", "Vandrel.so");
  EXPECT_EQ(GetMediaLenMs(L"/m/2.5", 0), 2500);
  EXPECT_EQ(prompt.Boxes().size(), 1u);
}

TEST_F(ConverterBinding, ProviderGetsUtf8PathAndStreamAndIsAlwaysDeleted) {
  app.Add("fake_vandrel", "Vandrel.so");
  CFfmpegAudioWrapper::SetDll(W(app.path + "/Vandrel.dll").c_str());
  // Loaded explicitly first, because FakeCalls finds nothing until the library is in the process.
  ASSERT_EQ(CFfmpegAudioWrapper::uLoadDll(), 0);
  void* handle = nullptr;
  SFakeAudioCalls* calls = FakeCalls(app.path + "/Vandrel.so", &handle);
  ASSERT_NE(calls, nullptr);
  // The sink that InitDll received must be the very object the binding holds, and it has to carry
  // the converter's module so that the library's lines are filed under it.
  NmDbg::IDbgLog* sink = CFfmpegAudioWrapper::Binding().HeldSink();
  EXPECT_EQ(calls->initSink, static_cast<void*>(sink));
  auto* own = dynamic_cast<NmDbg::CDllDbgLogCallback*>(sink);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetModule(), NmDbg::kDbgMod_Vnd);

  struct {
    const wchar_t* path;
    int stream;
    int ms;
    const char* utf8;
    const char* trail;
  } cases[] = {
      {L"/m/Gr\u00fc\u00dfe \U0001D11E/2.5", 1, 3500, "/m/Gr\xC3\xBC\xC3\x9F" "e \xF0\x9D\x84\x9E/2.5", "OSDCX"},
      {L"/m/1.0009", 0, 1000, "/m/1.0009", "OSDCX"},
      {L"/m/film.avi", 1, -1, "/m/film.avi", "OX"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetMediaLenMs(c.path, c.stream), c.ms) << c.utf8;
    EXPECT_STREQ(calls->openedPath, c.utf8);
    EXPECT_STREQ(calls->trail, c.trail);
    // The provider is deleted by the time GetMediaLenMs returns, after a failed open as well.
    EXPECT_EQ(calls->alive.load(), 0);
  }
  EXPECT_EQ(calls->selectedStream, -1);  // not selected when the open failed
  // The test's own handle keeps the library mapped past FreeDll, so the record can still be read
  // for the UninitDll count. The handle must not be closed before that check.
  CFfmpegAudioWrapper::FreeDll();
  EXPECT_EQ(calls->uninitDll.load(), 1);
  dlclose(handle);
}

TEST_F(ConverterBinding, BuiltLibraryMeasuresOneStreamOfAFilm) {
  const std::string film = NmTestMedia::TwoTrackMkv();
  ASSERT_FALSE(film.empty()) << "ffmpeg failed";
  CFfmpegAudioWrapper::SetDll(W(std::string(TELLIMOR_APP_DIR) + "/Vandrel.dll").c_str());
  // A copy under a name beyond ASCII, so that the path's conversion is exercised.
  const std::string copy = app.path + "/Film \u00e9t\u00e9 \U0001F3AC.mkv";
  ASSERT_TRUE(NmTestMedia::RunQuiet("cp " + NmTestMedia::ShellQuote(film) + " " + NmTestMedia::ShellQuote(copy)));
  ASSERT_EQ(CFfmpegAudioWrapper::uLoadDll(), 0);
  // Kept mapped to the end of the process: what FFmpeg's own globals in it hold would count as
  // lost under the leak checker once it is unloaded.
  EXPECT_NE(dlopen((std::string(TELLIMOR_APP_DIR) + "/Vandrel.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD),
            nullptr);
  // Stream indexes 1 and 0 are both measured, under the plain and the non-ASCII name. The margin
  // of 50 ms allows for a length that is not exactly 3 s.
  for (const std::string& path : {film, copy}) {
    EXPECT_NEAR(GetMediaLenMs(W(path).c_str(), 1), 3000, 50) << path;
    EXPECT_NEAR(GetMediaLenMs(W(path).c_str(), 0), 3000, 50) << path;
  }
  EXPECT_EQ(GetMediaLenMs(W(NmTestMedia::TextFilmAvi()).c_str(), 1), -1);
  EXPECT_EQ(GetMediaLenMs(W(app.path + "/absent.mkv").c_str(), 0), -1);
  // Files that cannot be measured are reported by -1 alone; a box is for a library that fails to
  // load.
  EXPECT_TRUE(prompt.Boxes().empty());
}

TEST(ConverterCallback, RecordsFromTheConverterThreadComeOutInOrder) {
  NmTest::CScopedRecordingLog log;
  CFFmpegCallback cb;
  // The calls go through the interface, as the converter makes them. Joining the thread before the
  // first Pop means all five calls are finished, so the order of the records can be checked
  // without waiting.
  std::thread worker([&cb] {
    NiDll::NiFFmpeg::IFFmpegCallback* itf = &cb;
    itf->OnProgress(0.5);
    itf->OnNotify(1, 44100, 2);
    itf->OnLog(1, "100% done");
    itf->OnProgress(1.0);
    itf->OnError(0x3000002);
  });
  worker.join();

  // Five calls leave four records, since OnNotify queues nothing. Progress arrives as a fraction
  // and is stored in percent: 0.5 becomes 50.
  auto r = Pop(cb);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, NiDll::kCallbackInfo_Progress);
  EXPECT_FLOAT_EQ(r->value.percent, 50.0f);
  r = Pop(cb);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, NiDll::kCallbackInfo_Log);
  EXPECT_EQ(r->text, "100% done");
  EXPECT_EQ(r->value.code, 0);
  r = Pop(cb);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, NiDll::kCallbackInfo_Progress);
  EXPECT_FLOAT_EQ(r->value.percent, 100.0f);
  r = Pop(cb);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, NiDll::kCallbackInfo_Result);
  EXPECT_EQ(r->value.code, 0x3000002);
  EXPECT_TRUE(r->text.empty());
  // An empty queue answers null at once, and asking again changes nothing.
  EXPECT_EQ(cb.PopInfo(), nullptr);
  EXPECT_EQ(cb.PopInfo(), nullptr);

  // The log line is the text itself, not a format.
  const auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "100% done");
  EXPECT_EQ(lines[0].level, 1);
  EXPECT_EQ(lines[0].module, NmDbg::kDbgMod_Vnd);
  EXPECT_EQ(lines[0].func, kOnLog);
}

TEST(ConverterCallback, LogLinesBelowTheThresholdLeaveNothing) {
  NmTest::CScopedRecordingLog log;
  // A line is kept when its level is at or above the threshold: with 3, level 2 is dropped and
  // level 3 stays. The first three rows show that a new callback behaves as if set to 1.
  struct {
    int threshold;  // -1: as constructed
    int level;
    bool kept;
  } cases[] = {
      {-1, 0, false}, {-1, 1, true}, {-1, 6, true}, {3, 2, false}, {3, 3, true}, {0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // The recording log spans the whole loop, so it is emptied for the line count below to concern
    // this case alone.
    log->Clear();
    CFFmpegCallback cb;
    if (c.threshold >= 0) {
      EXPECT_EQ(cb.SetLogLevel(c.threshold), 0);
    }
    // The answer is 0 for a dropped line too. The text holds %s and %d without arguments, so it
    // must pass through unformatted, its newline included.
    EXPECT_EQ(cb.OnLog(c.level, "line %s %d\n"), 0);
    auto r = Pop(cb);
    EXPECT_EQ(r != nullptr, c.kept);
    if (r) {
      EXPECT_EQ(r->text, "line %s %d\n");
    }
    EXPECT_EQ(log->Has(kOnLog, "line %s %d\n"), c.kept);
    EXPECT_EQ(log->Lines().size(), c.kept ? 1u : 0u);
  }
  // Progress and results do not look at the threshold.
  CFFmpegCallback cb;
  // 7 is above the levels used in the table, yet both calls below still queue their records.
  cb.SetLogLevel(7);
  cb.OnProgress(0.25);
  cb.OnError(0);
  auto r = Pop(cb);
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->value.percent, 25.0f);
  r = Pop(cb);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, NiDll::kCallbackInfo_Result);
  EXPECT_EQ(r->value.code, 0);
}

TEST(ConverterCallback, RecordsLeftInTheQueueGoWithTheCallback) {
  const std::string text(4000, 'x');  // each record holds a heap block of its own
  // Read after the text is built, so its own block is in both readings and cancels out.
  const size_t before = mallinfo2().uordblks;
  {
    // The inner scope destroys the callback with its queue still full, before the heap is read
    // again. Level 2 passes the initial threshold, so the long texts really are queued.
    CFFmpegCallback cb;
    for (int i = 0; i < 200; ++i) {
      cb.OnLog(2, text.c_str());
      cb.OnProgress(i / 200.0);
    }
    cb.OnError(0x300000F);
  }
  const size_t after = mallinfo2().uordblks;
  // 200 lost texts would be 800 kB; allow for the allocator's own bookkeeping.
  EXPECT_LT(after, before + 64 * 1024);
}

// Level 0 is dropped and level 4 is logged word for word, with its % signs untouched. The other
// calls answer 0 and add no line, which the count of one proves.
TEST(ConverterCallback, LogOnlyCallbackLogsAndIgnoresTheRest) {
  NmTest::CScopedRecordingLog log;
  CFFmpegCallback_SysLogOnly cb;
  NiDll::NiFFmpeg::IFFmpegCallback* itf = &cb;
  EXPECT_EQ(itf->OnLog(0, "quiet"), 0);
  EXPECT_EQ(itf->OnLog(4, "50% of %d"), 0);
  EXPECT_EQ(itf->OnProgress(0.5), 0);
  EXPECT_EQ(itf->OnError(0x3000002), 0);
  EXPECT_EQ(itf->OnNotify(1, 2, 3), 0);
  const auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "50% of %d");
  EXPECT_EQ(lines[0].level, 4);
  EXPECT_EQ(lines[0].module, NmDbg::kDbgMod_Vnd);
  EXPECT_EQ(lines[0].func, "NiDll::NiFFmpeg::CFFmpegCallback_SysLogOnly::OnLog");
}
