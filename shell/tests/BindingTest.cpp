// The binding frame and the bindings of the courseware data library and the version-2 material
// library, through stand-in libraries built by the tests and through the built Norvel.so.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "BindingTestSupport.h"
#include "base/CDllDbgLogCallback.h"
#include "base/DbgGlobal.h"
#include "base/PromptService.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "shell/CBaseErrorProcessing.h"
#include "shell/CDllBinding.h"
#include "shell/CMtrlInfoV3DllWrapper.h"
#include "shell/CPelloryDllWrapper.h"
#include "shell/CwIfoDlls.h"

using namespace BindingTest;
using NiDll::CDllBinding;
using NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper;
using NiDll::NiPelloryDll::CPelloryDllWrapper;

namespace {

// The frame tests hand this name in through the description and expect it back as the function
// name of the error line in the log.
const char kMethod[] = "NmTest::CFrameDll::uLoadDll";

// Shared description for the Frame tests; only the attempt rule and the set of reported failures
// vary. Tests that need an init function or another load time change their copy before they build
// the binding from it.
NiDll::SDllBindingDesc FrameDesc(NiDll::EnDllAttempt attempt, unsigned reported) {
  return {"Frame.dll", NiDll::kDllLoader_8Bit, "GetIntf", 3, NmDbg::kDbgMod_Stv,
          NiDll::kDllLoadTime_FirstUse, attempt, reported, kMethod, 1, false, 2, false, nullptr, nullptr};
}

// Members are destroyed in reverse order, so the scripted prompt and the recording log go first
// and the folder with the libraries goes last. A message from the scripted prompt's callback
// becomes a test failure.
class BindingFixture : public ::testing::Test {
 protected:
  SAppFolder app;
  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};

  // Picks the error-level lines out of the log and returns them as a fresh copy, so lines of other
  // levels do not disturb the counts and a kept result does not grow with later logging.
  std::vector<NmTest::SLogLine> ErrLines() {
    std::vector<NmTest::SLogLine> out;
    for (const NmTest::SLogLine& l : log->Lines())
      if (l.level == NmDbg::kDbgLvl_Err) out.push_back(l);
    return out;
  }
};

}  // namespace

// Only 0x10100001 to 0x10100003 have a text; the neighbours 0x10100000 and 0x10100004 pin both
// ends of that range with an empty string.
TEST(DllLoadErrorTest, TextsOfCodesAndSystemErrors) {
  EXPECT_EQ(NiDll::GetDllLoadErrText(0x10100001, "/a/X.so"), "Cannot load dll \"/a/X.so\"!\n");
  EXPECT_EQ(NiDll::GetDllLoadErrText(0x10100002, "/a/X.so"), "Incorrect version of dll \"/a/X.so\"!\n");
  EXPECT_EQ(NiDll::GetDllLoadErrText(0x10100003, "GetIntf"), "Cannot get interface \"GetIntf\"!\n");
  EXPECT_EQ(NiDll::GetDllLoadErrText(0x10100000, "x"), "");
  EXPECT_EQ(NiDll::GetDllLoadErrText(0x10100004, "x"), "");

  // A nonzero system code is written in upper-case hex before the text: 0x1A with "x: bad" gives
  // "1A:x: bad" and a newline in the box, and "1A: x: bad" without a newline in the log. Code 0
  // leaves the text as it is, with no prefix and no newline.
  struct {
    NiDll::SSysErr err;
    const char* sysText;
    const char* logTail;
  } cases[] = {
      {{2, "No such file"}, "2:No such file\n", "2: No such file"},
      {{0x1A, "x: bad"}, "1A:x: bad\n", "1A: x: bad"},
      {{0, "undefined symbol: GetIntf"}, "undefined symbol: GetIntf", "undefined symbol: GetIntf"},
      {{0, ""}, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NiDll::GetSysErrText(c.err), QString::fromUtf8(c.sysText));
    std::string line;
    NiDll::FormatDllLoadErrLog(line, 0x10100001, "/a/X.so", c.err);
    EXPECT_EQ(line, std::string("Cannot load dll /a/X.so!\n") + c.logTail);
  }
  // The old content shows that the formatter replaces the string instead of appending to it. The
  // unknown code 7 then leaves it empty, not holding the previous message.
  std::string line = "old";
  NiDll::FormatDllLoadErrLog(line, 0x10100003, "GetIntf", {});
  EXPECT_EQ(line, "Cannot get interface GetIntf!\n");
  NiDll::FormatDllLoadErrLog(line, 7, "x", {});
  EXPECT_EQ(line, "");
}

TEST_F(BindingFixture, MissingFileBoxOnlyWhenTheFileIsMissing) {
  NiDll::CBaseErrorProcessing::ShowFileNotExist(true, "/a/b.ogg", nullptr);
  EXPECT_TRUE(prompt.Calls().empty());
  NiDll::CBaseErrorProcessing::ShowFileNotExist(false, "/a/b.ogg", nullptr);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_EQ(prompt.Boxes()[0].title, "Error");
  EXPECT_EQ(prompt.Boxes()[0].text, "File not exist: /a/b.ogg!");
  EXPECT_EQ(prompt.Boxes()[0].buttons, QMessageBox::Ok);
}

TEST_F(BindingFixture, AbsentFileUnderOnceReportsOneBoxAndOneLogLine) {
  // Under kDllAttempt_Once a failed load uses up the only attempt, so the second Table() below
  // answers null without touching the prompt or the log.
  static const NiDll::SDllBindingDesc desc = FrameDesc(NiDll::kDllAttempt_Once, NiDll::kDllReport_All);
  CDllBinding binding(desc);
  // The path is given with the .dll ending and comes back from Path() with .so; messages and later
  // checks use the converted form.
  binding.SetDll(app.path + "/Frame.dll");
  const std::string path = app.path + "/Frame.so";
  EXPECT_EQ(binding.Path(), path);

  EXPECT_EQ(binding.Table(), nullptr);
  // Kept in a variable because the wording comes from the system: the box and the log line are
  // compared with texts built from this same error instead of a fixed sentence.
  const NiDll::SSysErr err = binding.LastError();
  EXPECT_NE(err.text.find("Frame.so"), std::string::npos);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  const NmTest::SPromptCall box = prompt.Boxes()[0];
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.kind, QMessageBox::Warning);
  EXPECT_EQ(box.buttons, QMessageBox::Ok);
  EXPECT_EQ(box.defaultButton, QMessageBox::Ok);
  EXPECT_EQ(box.text, "Cannot load dll \"" + QString::fromStdString(path) + "\"!\n" + NiDll::GetSysErrText(err));
  std::vector<NmTest::SLogLine> lines = ErrLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].module, NmDbg::kDbgMod_Bas);
  EXPECT_EQ(lines[0].func, kMethod);
  std::string expected;
  NiDll::FormatDllLoadErrLog(expected, 0x10100001, path.c_str(), err);
  EXPECT_EQ(lines[0].text, expected);

  // Once: no second attempt, nothing shown or logged.
  EXPECT_EQ(binding.Table(), nullptr);
  EXPECT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_EQ(ErrLines().size(), 1u);
  EXPECT_TRUE(binding.Attempted());
  EXPECT_EQ(binding.FreeDll(), 0);
  EXPECT_FALSE(binding.Attempted());
}

TEST_F(BindingFixture, AbsentFileUnderAfterLoadIsTriedAndReportedAgain) {
  // Under kDllAttempt_AfterLoad a file that cannot be loaded does not use up the attempt. Two uses
  // therefore give two boxes and two log lines, and a third use can still succeed once the file is
  // there.
  static const NiDll::SDllBindingDesc desc = FrameDesc(NiDll::kDllAttempt_AfterLoad, NiDll::kDllReport_All);
  CDllBinding binding(desc);
  binding.SetDll(app.path + "/Frame.dll");
  EXPECT_EQ(binding.Table(), nullptr);
  EXPECT_EQ(binding.Table(), nullptr);
  EXPECT_EQ(prompt.Boxes().size(), 2u);
  EXPECT_EQ(ErrLines().size(), 2u);
  // The file appears: the next use loads it.
  app.Add("fake_frame_v3", "Frame.so");
  EXPECT_NE(binding.Table(), nullptr);
  EXPECT_EQ(prompt.Boxes().size(), 2u);
  EXPECT_EQ(binding.FreeDll(), 0);
}

// A load that fails on a worker: the worker does not wait for a box; the GUI thread shows it
// afterwards, with the file and the system's reason.
TEST_F(BindingFixture, AbsentFileOnAWorkerThreadIsToldOnTheGuiThread) {
  static const NiDll::SDllBindingDesc desc = FrameDesc(NiDll::kDllAttempt_AfterLoad, NiDll::kDllReport_All);
  CDllBinding binding(desc);
  binding.SetDll(app.path + "/Frame.dll");
  // Joining first means the worker is finished before the prompt and the log are examined. By then
  // the log line is written, while the box is still only queued.
  std::thread([&] { EXPECT_EQ(binding.Table(), nullptr); }).join();
  EXPECT_TRUE(prompt.Calls().empty());
  ASSERT_EQ(ErrLines().size(), 1u);
  EXPECT_EQ(ErrLines()[0].text.rfind("Cannot load dll " + app.path + "/Frame.so!\n", 0), 0u);
  // The result is the number of boxes shown: 1 for the queued failure, then 0 in the second call
  // below, which proves that the queue was emptied.
  EXPECT_EQ(1, NmPrompt::ShowPendingBoxes());
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_EQ(prompt.Boxes()[0].title, "Error");
  EXPECT_EQ(prompt.Boxes()[0].kind, QMessageBox::Warning);
  EXPECT_EQ(prompt.Boxes()[0].text, "Cannot load dll \"" + QString::fromStdString(app.path + "/Frame.so") + "\"!\n" +
                                        NiDll::GetSysErrText(binding.LastError()));
  EXPECT_EQ(0, NmPrompt::ShowPendingBoxes());
}

TEST_F(BindingFixture, UnreportedFailuresReturnSilently) {
  static const NiDll::SDllBindingDesc desc = FrameDesc(NiDll::kDllAttempt_Once, NiDll::kDllReport_Load);
  CDllBinding binding(desc);
  // The file exists and opens, so the failure comes after the loading step. kDllReport_Load does
  // not cover it, hence the -1 without box or log line.
  app.Add("fake_norvel_v2", "Frame.so");
  binding.SetDll(app.path + "/Frame.dll");
  EXPECT_EQ(binding.Load(), -1);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_TRUE(ErrLines().empty());
  // The refused library stays held by the binding after the failure, which is why the test ends
  // with FreeDll.
  EXPECT_TRUE(binding.HasModule());
  binding.FreeDll();
}

TEST_F(BindingFixture, FreeOfABindingThatNeverLoadedOnlyClears) {
  static const NiDll::SDllBindingDesc desc = FrameDesc(NiDll::kDllAttempt_Once, NiDll::kDllReport_All);
  CDllBinding binding(desc);
  EXPECT_EQ(binding.FreeDll(), 0);
  EXPECT_FALSE(binding.Attempted());
  EXPECT_FALSE(binding.HasModule());
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(BindingFixture, FreeUninitialisesAndUnloadsALoadedLibrary) {
  static const NiDll::SDllBindingDesc desc = FrameDesc(NiDll::kDllAttempt_AfterInit, NiDll::kDllReport_All);
  CDllBinding binding(desc);
  app.Add("fake_frame_v3", "Frame.so");
  binding.SetDll(app.path + "/Frame.dll");
  ASSERT_NE(binding.Table(), nullptr);
  // The counters live inside the library. This second reference keeps it mapped after FreeDll, so
  // that entry[2], the uninitialise count, can still be read.
  CFakeCalls calls(binding.Path());
  ASSERT_TRUE(calls.Loaded());
  EXPECT_EQ(calls->entry[0], 1);
  binding.FreeDll();
  EXPECT_EQ(calls->entry[2], 1);
  EXPECT_FALSE(binding.HasModule());
}

namespace {
int g_InitCalls = 0;
// Result of each init call in turn: the first fails with 5, the next three succeed. Tests set
// g_InitCalls back to 0 before loading, as the counter is shared, and may cause at most four
// calls, the length of this array.
int g_InitResults[] = {5, 0, 0, 0};
int CountedInit(CDllBinding&) { return g_InitResults[g_InitCalls++]; }
}  // namespace

// Under kDllAttempt_AfterInit only a successful init uses up the attempt. Load() passes on the 5
// and leaves Attempted() false; the next Table() runs init again, gets 0 and sets it; the last
// Table() runs no init, so the count stays at 2.
TEST_F(BindingFixture, AfterInitRetriesUntilInitialisationSucceeds) {
  static NiDll::SDllBindingDesc desc = FrameDesc(NiDll::kDllAttempt_AfterInit, NiDll::kDllReport_All);
  desc.init = CountedInit;
  CDllBinding binding(desc);
  app.Add("fake_frame_v3", "Frame.so");
  binding.SetDll(app.path + "/Frame.dll");
  g_InitCalls = 0;
  EXPECT_EQ(binding.Load(), 5);
  EXPECT_FALSE(binding.Attempted());
  EXPECT_NE(binding.Table(), nullptr);  // tried again: succeeds
  EXPECT_EQ(g_InitCalls, 2);
  EXPECT_TRUE(binding.Attempted());
  EXPECT_NE(binding.Table(), nullptr);
  EXPECT_EQ(g_InitCalls, 2);
  binding.FreeDll();
}

// Same attempt rule and same failing init as in the test before, but askLoadedFirst finds the
// library already in the process. The attempt then counts although init returned 5, so Table()
// does not run init a second time.
TEST_F(BindingFixture, ModuleAlreadyInTheProcessCountsAsAttempted) {
  static NiDll::SDllBindingDesc desc = FrameDesc(NiDll::kDllAttempt_AfterInit, NiDll::kDllReport_All);
  desc.init = CountedInit;
  desc.askLoadedFirst = true;
  desc.loadTime = NiDll::kDllLoadTime_SetDll;
  CDllBinding binding(desc);
  app.Add("fake_frame_v3", "Frame.so");
  // The test's own handle puts the library into the process before the binding looks for it, and
  // keeps it there after the binding's FreeDll so that the counters can still be found.
  void* own = dlopen((app.path + "/Frame.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(own, nullptr);
  g_InitCalls = 0;
  // With kDllLoadTime_SetDll the load happens inside SetDll, which therefore returns the init
  // result 5.
  EXPECT_EQ(binding.SetDll(app.path + "/Frame.dll"), 5);  // loads at once
  EXPECT_TRUE(binding.Attempted());
  binding.Table();
  EXPECT_EQ(g_InitCalls, 1);
  binding.FreeDll();  // gives back its own reference only
  CFakeCalls calls(app.path + "/Frame.so");
  ASSERT_TRUE(calls.Loaded());
  // Uninitialise was called once although init had failed.
  EXPECT_EQ(calls->entry[2], 1);  // the table outlives a failed initialisation
  dlclose(own);
}

// Norvel.

TEST_F(BindingFixture, NorvelOfAnotherVersionIsNeverCalledAgain) {
  app.Add("fake_norvel_v2", "Norvel.so");
  CMtrlInfoV3DllWrapper::SetDll(W(app.path + "/Norvel.dll").c_str(), nullptr);
  const std::string path = app.path + "/Norvel.so";
  NiDll::NiNorvelDll::IDllNorvel* dll = nullptr;
  GetCwIfoDlls(nullptr, &dll);
  ASSERT_NE(dll, nullptr);
  // The failed load reaches the caller as a null object, and the box and log line come from this
  // first use, not from GetCwIfoDlls above.
  EXPECT_EQ(dll->NewCwIfo(), nullptr);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_EQ(prompt.Boxes()[0].text, "Incorrect version of dll \"" + QString::fromStdString(path) + "\"!\n");
  ASSERT_EQ(ErrLines().size(), 1u);
  EXPECT_EQ(ErrLines()[0].text, "Incorrect version of dll " + path + "!\n");
  EXPECT_EQ(ErrLines()[0].func, "NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::uLoadDll");

  // That the counters can be found shows the refused library is still loaded; holding it here also
  // keeps them readable past FreeDll.
  CFakeCalls calls(path);
  ASSERT_TRUE(calls.Loaded());
  EXPECT_EQ(dll->NewCwFiles(), nullptr);
  EXPECT_EQ(dll->GetCwFmtGlbl(), nullptr);
  EXPECT_EQ(prompt.Boxes().size(), 1u);  // reported once
  CMtrlInfoV3DllWrapper::Binding().FreeDll();
  EXPECT_EQ(calls->entry[0], 1);
  // Entry 0 is called once during the load and nothing else after it: neither the later New and
  // Get calls nor FreeDll reach the library.
  EXPECT_EQ(calls.OthersThan(0), 0);
}

TEST_F(BindingFixture, NorvelWithoutTheExportNamesTheExport) {
  app.Add("fake_norvel_noexport", "Norvel.so");
  CMtrlInfoV3DllWrapper::SetDll(W(app.path + "/Norvel.dll").c_str(), nullptr);
  EXPECT_EQ(CMtrlInfoV3DllWrapper::uLoadDll(), -1);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  // Only the start is compared, because the system's own reason follows and its wording is not
  // fixed. The message names the export, not the file.
  EXPECT_TRUE(prompt.Boxes()[0].text.startsWith("Cannot get interface \"GetIntf\"!\n")) << prompt.Boxes()[0].text.toStdString();
  EXPECT_TRUE(prompt.Boxes()[0].text.contains("GetIntf", Qt::CaseSensitive));
  ASSERT_EQ(ErrLines().size(), 1u);
  EXPECT_EQ(ErrLines()[0].text.rfind("Cannot get interface GetIntf!\n", 0), 0u);
  // A missing export is reported once.
  EXPECT_EQ(CMtrlInfoV3DllWrapper::NewCwGet(), nullptr);
  EXPECT_EQ(prompt.Boxes().size(), 1u);
}

TEST_F(BindingFixture, NorvelAlreadyInitialisedGetsNoInitAndNoSink) {
  app.Add("fake_norvel_inited", "Norvel.so");
  CMtrlInfoV3DllWrapper::SetDll(W(app.path + "/Norvel.dll").c_str(), nullptr);
  EXPECT_EQ(CMtrlInfoV3DllWrapper::uLoadDll(), 0);
  CFakeCalls calls(app.path + "/Norvel.so");
  ASSERT_TRUE(calls.Loaded());
  EXPECT_EQ(calls->entry[3], 1);
  EXPECT_EQ(calls->entry[1], 0);
  EXPECT_EQ(CMtrlInfoV3DllWrapper::Binding().HeldSink(), nullptr);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(BindingFixture, FourThreadsMakingTheFirstFilesObjectInitialiseNorvelOnce) {
  app.Add("fake_norvel_slow", "Norvel.so");
  CMtrlInfoV3DllWrapper::SetDll(W(app.path + "/Norvel.dll").c_str(), nullptr);
  NiDll::NiNorvelDll::IDllNorvel* dll = CMtrlInfoV3DllWrapper::GetIDllNorvel();
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([dll] { dll->NewCwFiles(); });
  for (std::thread& t : threads) t.join();
  CFakeCalls calls(app.path + "/Norvel.so");
  ASSERT_TRUE(calls.Loaded());
  EXPECT_EQ(calls->entry[0], 1);
  EXPECT_EQ(calls->entry[1], 1);
  EXPECT_EQ(calls->entry[9], 4);
  NmDbg::IDbgLog* sink = CMtrlInfoV3DllWrapper::Binding().HeldSink();
  ASSERT_NE(sink, nullptr);
  // The library must have received the very sink the binding holds. Both sides are compared as the
  // address of the IDbgLog part.
  EXPECT_EQ(calls->sink, static_cast<void*>(sink));
  EXPECT_EQ(static_cast<NmDbg::CDllDbgLogCallback*>(sink)->GetModule(), NmDbg::kDbgMod_Nrv);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(BindingFixture, HandedSinkIsTheOneNorvelGets) {
  app.Add("fake_norvel_slow", "Norvel.so");
  // Declared before calls, so it is destroyed after calls gives up its reference to the library
  // that still uses this sink.
  NmTest::CRecordingLog sink;
  SetCwIfoDllPaths(W(app.path + "/Pellory.dll").c_str(), W(app.path + "/Norvel.dll").c_str(), &sink);
  EXPECT_EQ(CMtrlInfoV3DllWrapper::uLoadDll(), 0);
  CFakeCalls calls(app.path + "/Norvel.so");
  ASSERT_TRUE(calls.Loaded());
  // The inner cast matters: the library got an IDbgLog pointer, and the address of that base need
  // not equal the address of the whole CRecordingLog.
  EXPECT_EQ(calls->sink, static_cast<void*>(static_cast<NmDbg::IDbgLog*>(&sink)));
  // The wrappers' bindings are static and outlast this test, while the sink is a local, so both
  // are given a null sink before it goes away.
  CMtrlInfoV3DllWrapper::SetDll(L"", nullptr);
  CPelloryDllWrapper::SetDll(L"", nullptr);
  EXPECT_EQ(sink.Refs(), 2);  // the library, still loaded, keeps its reference
}

TEST_F(BindingFixture, RealNorvelLoadsOnceForThreeCoursewareObjects) {
  CMtrlInfoV3DllWrapper::SetDll(W(std::string(TELLIMOR_APP_DIR) + "/Norvel.dll").c_str(), nullptr);
  NmDbg::IDbgLog* sink = nullptr;
  for (int i = 0; i < 3; ++i) {
    NiCwIfo::ICwIfo* cw = NewCwIfo();
    ASSERT_NE(cw, nullptr);
    EXPECT_NE(cw->getIntfTrgt(), nullptr);
    if (i == 0) sink = CMtrlInfoV3DllWrapper::Binding().HeldSink();
    EXPECT_EQ(CMtrlInfoV3DllWrapper::Binding().HeldSink(), sink);
    delete cw;
  }
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(static_cast<NmDbg::CDllDbgLogCallback*>(sink)->GetModule(), NmDbg::kDbgMod_Nrv);
  auto* table = static_cast<NiDll::NiNorvelDll::SNorvelIntf*>(CMtrlInfoV3DllWrapper::Binding().Table());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsInited());
  EXPECT_EQ(std::wstring(GetCwFmtGlbl()->iGetTrgtExtn()), L"mt1");
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_TRUE(ErrLines().empty());
}

// NewCwIfo still returns an object when the library is absent; its methods then answer fixed
// defaults: 0x1000000c, false, null or an empty string.
TEST_F(BindingFixture, WithoutNorvelEveryUseReportsAndAdaptersAnswerDefaults) {
  CMtrlInfoV3DllWrapper::SetDll(W(app.path + "/Norvel.dll").c_str(), nullptr);
  const QString box = "Cannot load dll \"" + QString::fromStdString(app.path) + "/Norvel.so\"!\n";
  for (int i = 0; i < 2; ++i) {
    NiCwIfo::ICwIfo* cw = NewCwIfo();
    ASSERT_NE(cw, nullptr);
    // One box per object made. In the second round the count must be exactly 2, which also proves
    // that the method calls of the first round tried no load.
    ASSERT_EQ(prompt.Boxes().size(), static_cast<size_t>(i + 1));
    EXPECT_TRUE(prompt.Boxes().back().text.startsWith(box));
    EXPECT_EQ(cw->iLoadFromDirBaseName(L"/x/y", kCwLoad_Lrn), 0x1000000c);
    EXPECT_EQ(cw->iLoadFromFiles(L"a", L"b", L"c"), 0x1000000c);
    EXPECT_EQ(cw->iUpdateToFiles(), 0x1000000c);
    EXPECT_EQ(cw->iUnload(), 0x1000000c);
    EXPECT_EQ(cw->iReload(), 0x1000000c);
    EXPECT_FALSE(cw->iGetIsLoaded());
    // On failure the output pointer must stay as the caller set it.
    const wchar_t* audio = L"untouched";
    EXPECT_FALSE(cw->iGetAudioFile(&audio));
    EXPECT_EQ(std::wstring(audio), L"untouched");
    EXPECT_EQ(std::wstring(cw->iGetBaseName()), L"");
    EXPECT_EQ(std::wstring(cw->iGetDirBaseName()), L"");
    EXPECT_EQ(cw->iGetLoadMode(), kCwLoad_None);
    EXPECT_EQ(cw->getIntfTrgt(), nullptr);
    EXPECT_EQ(cw->getIntfNatv(), nullptr);
    EXPECT_EQ(cw->getIntfPriv(), nullptr);
    EXPECT_EQ(cw->getIntfModi(), nullptr);
    EXPECT_EQ(cw->getIntfGlbl(), nullptr);
    EXPECT_EQ(cw->getIntfPrgp(), nullptr);
    EXPECT_EQ(cw->getIntfEvt(), nullptr);
    EXPECT_EQ(cw->getIntfDilg(), nullptr);
    delete cw;
  }
  // Starts the count for the closing check afresh: one box for NewCwGet, one for NewCwCreate and
  // three for the extension queries make 5.
  prompt.Clear();
  NiCwIfo::ICwGet* get = NewCwGet();
  EXPECT_EQ(get->iLoadFromDirBaseName(L"/x/y"), 0x1000000c);
  EXPECT_FALSE(get->iGetIsLoaded());
  EXPECT_FALSE(get->iGetNatvExist());
  EXPECT_FALSE(get->iGetPrivExist());
  EXPECT_EQ(get->getIntfTrgtGet(), nullptr);
  delete get;
  NiCwIfo::ICwCreate* create = NewCwCreate();
  EXPECT_EQ(create->getIntfTrgtCreate(), nullptr);
  EXPECT_EQ(create->getIntfNatvCreate(), nullptr);
  EXPECT_EQ(create->getIntfPrivCreate(), nullptr);
  delete create;
  EXPECT_EQ(std::wstring(GetCwFmtGlbl()->iGetTrgtExtn()), L"");
  EXPECT_EQ(std::wstring(GetCwFmtGlbl()->iGetNatvExtn()), L"");
  EXPECT_EQ(std::wstring(GetCwFmtGlbl()->iGetPrivExtn()), L"");
  EXPECT_EQ(prompt.Boxes().size(), 5u);  // each use tried the load again
}

// Pellory and the free functions.

TEST_F(BindingFixture, FirstPelloryUseInitialisesThenUninitialises) {
  app.Add("fake_pellory", "Pellory.so");
  CPelloryDllWrapper::SetDll(W(app.path + "/Pellory.dll").c_str(), nullptr);
  NiDll::NiPelloryDll::IDllPellory* dll = nullptr;
  NiDll::NiNorvelDll::IDllNorvel* norvel = nullptr;
  EXPECT_EQ(GetCwIfoDlls(&dll, &norvel), 0);
  ASSERT_NE(dll, nullptr);
  EXPECT_EQ(norvel, CMtrlInfoV3DllWrapper::GetIDllNorvel());
  EXPECT_FALSE(CPelloryDllWrapper::Binding().Attempted());  // handing out loads nothing

  EXPECT_EQ(dll->NewMtrlInfoGet(), nullptr);  // the stand-in makes no objects
  CFakeCalls calls(app.path + "/Pellory.so");
  ASSERT_TRUE(calls.Loaded());
  // The first use calls entry 0, then initialise (1), then uninitialise (2), and only then the
  // requested entry 6. Entry 3, which Norvel is asked before its initialisation, is not called
  // here.
  ASSERT_EQ(calls->order_count, 4);
  EXPECT_EQ(calls->order[0], 0);
  EXPECT_EQ(calls->order[1], 1);
  EXPECT_EQ(calls->order[2], 2);
  EXPECT_EQ(calls->order[3], 6);
  EXPECT_EQ(calls->entry[3], 0);
  NmDbg::IDbgLog* sink = CPelloryDllWrapper::Binding().HeldSink();
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(calls->sink, static_cast<void*>(sink));
  EXPECT_EQ(static_cast<NmDbg::CDllDbgLogCallback*>(sink)->GetModule(), NmDbg::kDbgMod_Plr);
  dll->NewMtrlInfo();
  dll->NewMtrlInfoCreate();
  // Two more uses reach entries 4 and 5 once each without another initialisation.
  EXPECT_EQ(calls->entry[1], 1);
  EXPECT_EQ(calls->entry[4], 1);
  EXPECT_EQ(calls->entry[5], 1);
}

TEST(CwIfoDllsTest, HandsOutSingleObjectsWherePointersAreGiven) {
  // A made-up non-null value, never dereferenced, shows that GetCwIfoDlls overwrites whatever the
  // caller's pointer held. A null argument is simply skipped.
  NiDll::NiPelloryDll::IDllPellory* pellory = reinterpret_cast<NiDll::NiPelloryDll::IDllPellory*>(1);
  NiDll::NiNorvelDll::IDllNorvel* norvel = nullptr;
  EXPECT_EQ(GetCwIfoDlls(nullptr, &norvel), 0);
  EXPECT_NE(norvel, nullptr);
  EXPECT_EQ(GetCwIfoDlls(nullptr, nullptr), 0);
  NiDll::NiNorvelDll::IDllNorvel* again = nullptr;
  GetCwIfoDlls(&pellory, &again);
  EXPECT_EQ(again, norvel);
  EXPECT_EQ(pellory, CPelloryDllWrapper::GetIDllPellory());
  // The binding is shared by the whole process, so this also relies on no earlier test having left
  // it attempted.
  EXPECT_FALSE(CMtrlInfoV3DllWrapper::Binding().Attempted());
  EXPECT_EQ(std::wstring(GetMtrlV2Ext()), L"mf2");
  // Compares pointers, not text: both calls must hand out the same string.
  EXPECT_EQ(GetMtrlV2Ext(), GetMtrlV2Ext());
  EXPECT_EQ(GetCwFmtGlbl(), GetCwFmtGlbl());
}
