// The bindings of the dictionary, network, MP3-length and zip libraries: through libraries that
// are absent, small stand-ins built by the tests, and the built Zemlin.so.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "BindingTestSupport.h"
#include "FakeOutArgs.h"
#include "base/CDllDbgLogCallback.h"
#include "base/DbgGlobal.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "shell/CDictDllWrapper.h"
#include "shell/CFennickDllWrapper.h"
#include "shell/CNetworkDllWrapper.h"
#include "shell/CZemlinDllWrapper.h"
#include "shell/ZemlinErrorProcessing.h"

using namespace BindingTest;
using NiDll::NiDict::CDictDllWrapper;
using NiDll::NiFennick::CFennickDllWrapper;
using NiDll::NiNetwork::CNetworkDllWrapper;
using NiDll::NiZemlin::CZemlinDllWrapper;

namespace {

// The test compares the address of this object with what the library recorded, so the two folder
// strings are not checked.
class CDirs final : public NiDll::NiDict::IAppDirs {
 public:
  QString GetAppDir() override { return "/app/"; }
  QString GetDataDir() override { return "/app/"; }
};

// RTLD_NOLOAD makes dlopen succeed just for a library that is already mapped, so this reads the
// record inside the instance the binding loaded and never loads one itself. Null means that the
// library is not mapped or has no such export.
SFakeOutArgs* FakeArgs(const std::string& libPath) {
  void* h = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!h) return nullptr;
  auto get = reinterpret_cast<PfnFakeOutArgs>(dlsym(h, "FakeOutArgs"));
  SFakeOutArgs* args = get ? get() : nullptr;
  dlclose(h);  // the binding still holds the module
  return args;
}

// A successful probe adds a reference to the library, so it is given back at once. Without that
// dlclose, the probe itself would keep the library mapped and the later checks that FreeDll
// unloads it would fail.
bool InProcess(const std::string& libPath) {
  void* h = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

// The cast is unchecked: pass a sink held by one of the bindings, not any other IDbgLog.
int ModuleOf(NmDbg::IDbgLog* sink) { return static_cast<NmDbg::CDllDbgLogCallback*>(sink)->GetModule(); }

// Each test gets a folder, a recorded log and a scripted prompt of its own, and a complaint of the
// prompt becomes a test failure. The bindings are static, though, and outlive the fixture object,
// so their state has to be reset by hand.
class OutLibsFixture : public ::testing::Test {
 protected:
  SAppFolder app;
  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};

  // Frees all four bindings, whichever the test used, so that no path, sink or failed attempt
  // reaches the next test. It also runs after a failed ASSERT, and before the folder, log and
  // prompt members are destroyed.
  void TearDown() override {
    CDictDllWrapper::UninitDll();
    CNetworkDllWrapper::FreeDll();
    CZemlinDllWrapper::FreeDll();
    CFennickDllWrapper::FreeDll();
  }
  std::string Lib(const char* file) const { return app.path + "/" + file; }
  // A line counts when level, module and the exact function name all match, so an error logged
  // from another function of the same wrapper is not included.
  int ErrLines(const char* method) {
    int n = 0;
    for (const NmTest::SLogLine& l : log->Lines())
      if (l.level == NmDbg::kDbgLvl_Err && l.module == NmDbg::kDbgMod_Bas && l.func == method) ++n;
    return n;
  }
  // The beginning of the box for a library that cannot be loaded. Tests compare it with
  // startsWith, which leaves the text after the line break open.
  QString LoadBox(const std::string& path) const {
    return "Cannot load dll \"" + QString::fromStdString(path) + "\"!\n";
  }
};

}  // namespace

// Dictionary.

TEST_F(OutLibsFixture, DictMainWindowBeforeInitLoadsNothingThenInitHandsFoldersAndSink) {
  // The file is stored as Dict.so while the binding is told Dict.dll, so the test also relies on
  // the binding turning the one name into the other.
  app.Add("fake_dict", "Dict.so");
  EXPECT_EQ(CDictDllWrapper::SetDll(Lib("Dict.dll").c_str()), 0);
  // The address of a local int stands in for a widget. It may be passed on and compared, but
  // nothing may use it as a QWidget.
  int mainWnd = 0;
  QWidget* wnd = reinterpret_cast<QWidget*>(&mainWnd);
  // Before InitDict the answer is -1 and no load is tried. That differs from the 0 given once a
  // load has been tried and has failed, as the test of the absent library shows.
  EXPECT_EQ(CDictDllWrapper::SetMainWnd(wnd), -1);
  EXPECT_FALSE(CDictDllWrapper::Binding().Attempted());
  EXPECT_FALSE(InProcess(Lib("Dict.so")));

  CDirs dirs;
  EXPECT_EQ(CDictDllWrapper::InitDict(&dirs), kFakeDictInitResult);
  CFakeCalls calls(Lib("Dict.so"));
  ASSERT_TRUE(calls.Loaded());
  SFakeOutArgs* args = FakeArgs(Lib("Dict.so"));
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(calls->entry[1], 1);
  // The inner cast picks the IAppDirs base, which is the pointer InitDict was given. A direct cast
  // of the derived object to void* need not yield the same address.
  EXPECT_EQ(args->appDirs, static_cast<void*>(static_cast<NiDll::NiDict::IAppDirs*>(&dirs)));
  NmDbg::IDbgLog* sink = CDictDllWrapper::HeldSink();
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(calls->sink, static_cast<void*>(sink));
  EXPECT_EQ(ModuleOf(sink), NmDbg::kDbgMod_Dic);

  EXPECT_EQ(CDictDllWrapper::SetMainWnd(wnd), kFakeDictMainWndResult);
  EXPECT_EQ(args->mainWnd, static_cast<void*>(wnd));
  NiDll::NiDict::IDict* dict = CDictDllWrapper::GetDict();
  ASSERT_NE(dict, nullptr);
  dict->iEnablePopDict();
  // The pointer is fetched anew here, so the state set through the first one has to be visible
  // through the second.
  EXPECT_TRUE(CDictDllWrapper::GetDict()->jIsPopDictEnabled());
  EXPECT_EQ(CDictDllWrapper::NewWDictMain(wnd), nullptr);
  EXPECT_EQ(args->parent, static_cast<void*>(wnd));
  EXPECT_EQ(calls->entry[0], 1);  // one load for all of them
  EXPECT_TRUE(prompt.Calls().empty());

  // Uninitialised, sink released, but the module stays mapped.
  EXPECT_EQ(CDictDllWrapper::UninitDll(), 0);
  EXPECT_EQ(calls->entry[3], 1);
  EXPECT_EQ(CDictDllWrapper::HeldSink(), nullptr);
  EXPECT_FALSE(CDictDllWrapper::Binding().Attempted());
  // Back to the answer given before the first InitDict. Entry 2 staying at 1 proves that this call
  // did not reach the library, although it is still mapped.
  EXPECT_EQ(CDictDllWrapper::SetMainWnd(wnd), -1);
  EXPECT_EQ(calls->entry[2], 1);
}

TEST_F(OutLibsFixture, DictAbsentAnswersZeroWithOneBoxAndNoSink) {
  EXPECT_EQ(CDictDllWrapper::SetDll(Lib("Dict.dll").c_str()), 0);
  CDirs dirs;
  EXPECT_EQ(CDictDllWrapper::InitDict(&dirs), 0);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_TRUE(prompt.Boxes()[0].text.startsWith(LoadBox(Lib("Dict.so")))) << prompt.Boxes()[0].text.toStdString();
  EXPECT_EQ(ErrLines("NiDll::NiDict::CDictDllWrapper::uLoadDll"), 1);
  EXPECT_EQ(CDictDllWrapper::HeldSink(), nullptr);
  // Tried once: the rest answer at once, without another box.
  EXPECT_EQ(CDictDllWrapper::SetMainWnd(nullptr), 0);
  EXPECT_EQ(CDictDllWrapper::GetDict(), nullptr);
  EXPECT_EQ(CDictDllWrapper::GetDictStatusBar(), nullptr);
  EXPECT_EQ(CDictDllWrapper::NewArticleView(nullptr), nullptr);
  EXPECT_EQ(CDictDllWrapper::InitDict(&dirs), 0);
  EXPECT_EQ(prompt.Boxes().size(), 1u);
}

TEST_F(OutLibsFixture, DictOfAnotherVersionIsReportedButAMissingExportIsNot) {
  struct {
    const char* fake;
    bool boxed;
  } cases[] = {{"fake_frame_v3", true}, {"fake_norvel_noexport", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fake);
    SAppFolder folder;
    folder.Add(c.fake, "Dict.so");
    // The prompt and the log belong to the fixture and are shared by both cases, so they are
    // emptied to make the counts below those of one case.
    prompt.Clear();
    log->Clear();
    CDictDllWrapper::SetDll((folder.path + "/Dict.dll").c_str());
    CDirs dirs;
    EXPECT_EQ(CDictDllWrapper::InitDict(&dirs), 0);
    EXPECT_EQ(prompt.Boxes().size(), c.boxed ? 1u : 0u);
    if (c.boxed) {
      EXPECT_EQ(prompt.Boxes()[0].text,
                "Incorrect version of dll \"" + QString::fromStdString(folder.path) + "/Dict.so\"!\n");
    }
    EXPECT_EQ(ErrLines("NiDll::NiDict::CDictDllWrapper::uLoadDll"), c.boxed ? 1 : 0);
    // Taken before UninitDll, so that an entry called during the shutdown would be counted too.
    CFakeCalls calls(folder.path + "/Dict.so");
    ASSERT_TRUE(calls.Loaded());
    CDictDllWrapper::UninitDll();
    EXPECT_EQ(calls.OthersThan(0), 0);  // no entry of it is called, not even at shutdown
  }
}

// Network.

TEST_F(OutLibsFixture, NetworkInitHandsTheRecordInItsOrderAndFreeUnloads) {
  app.Add("fake_network", "Network.so");
  EXPECT_EQ(CNetworkDllWrapper::SetDll(Lib("Network.dll").c_str()), 0);
  EXPECT_FALSE(InProcess(Lib("Network.so")));
  // Four different addresses, one for each interface. If the binding swapped two of them while
  // filling the record, the comparisons below would fail.
  char objects[4] = {};
  auto* appNet = reinterpret_cast<NiDll::NiNetwork::IAppNetInterface*>(&objects[0]);
  auto* hotKeys = reinterpret_cast<NmAppBase::IHotKey*>(&objects[1]);
  auto* stavik = reinterpret_cast<NiDll::NiStavik::IDllStavik*>(&objects[2]);
  auto* norvel = reinterpret_cast<NiDll::NiNorvelDll::IDllNorvel*>(&objects[3]);
  EXPECT_EQ(CNetworkDllWrapper::InitNetwork(appNet, hotKeys, stavik, norvel), kFakeNetInitResult);
  {
    // The counters are read after FreeDll as well, so they are confined to this block. The check
    // that the library is no longer mapped comes after the block has ended.
    CFakeCalls calls(Lib("Network.so"));
    ASSERT_TRUE(calls.Loaded());
    SFakeOutArgs* args = FakeArgs(Lib("Network.so"));
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(calls->entry[1], 1);
    NmDbg::IDbgLog* sink = CNetworkDllWrapper::HeldSink();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(ModuleOf(sink), NmDbg::kDbgMod_Net);
    EXPECT_EQ(args->netInit.log, sink);
    EXPECT_EQ(args->netInit.hotKeys, hotKeys);
    EXPECT_EQ(args->netInit.appNet, appNet);
    EXPECT_EQ(args->netInit.dllStavik, stavik);
    EXPECT_EQ(args->netInit.dllNorvel, norvel);

    QWidget* parent = reinterpret_cast<QWidget*>(&objects[2]);
    EXPECT_EQ(CNetworkDllWrapper::NewWNetCw(parent), nullptr);
    EXPECT_EQ(args->parent, static_cast<void*>(parent));
    CNetworkDllWrapper::NewWNetMain(nullptr);
    CNetworkDllWrapper::GetNetStatusBar();
    // One call each of NewWNetCw, NewWNetMain and GetNetStatusBar makes the sum 3.
    EXPECT_EQ(calls->entry[3] + calls->entry[4] + calls->entry[5], 3);
    EXPECT_EQ(calls->entry[0], 1);
    EXPECT_EQ(CNetworkDllWrapper::FreeDll(), 0);
    EXPECT_EQ(calls->entry[2], 1);
  }
  EXPECT_EQ(CNetworkDllWrapper::HeldSink(), nullptr);
  EXPECT_FALSE(InProcess(Lib("Network.so")));
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(OutLibsFixture, NetworkAbsentAnswersZeroWithOneBoxAndNoSink) {
  CNetworkDllWrapper::SetDll(Lib("Network.dll").c_str());
  EXPECT_EQ(CNetworkDllWrapper::InitNetwork(nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_TRUE(prompt.Boxes()[0].text.startsWith(LoadBox(Lib("Network.so"))));
  EXPECT_EQ(ErrLines("NiDll::NiNetwork::CNetworkDllWrapper::uLoadDll"), 1);
  EXPECT_EQ(CNetworkDllWrapper::HeldSink(), nullptr);
  EXPECT_EQ(CNetworkDllWrapper::NewWNetMain(nullptr), nullptr);
  EXPECT_EQ(CNetworkDllWrapper::NewWNetCw(nullptr), nullptr);
  EXPECT_EQ(CNetworkDllWrapper::GetNetStatusBar(), nullptr);
  EXPECT_EQ(prompt.Boxes().size(), 1u);
}

TEST_F(OutLibsFixture, NetworkOfAnotherVersionIsSilentAndNeverInitialised) {
  app.Add("fake_frame_v3", "Network.so");
  CNetworkDllWrapper::SetDll(Lib("Network.dll").c_str());
  EXPECT_EQ(CNetworkDllWrapper::InitNetwork(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(ErrLines("NiDll::NiNetwork::CNetworkDllWrapper::uLoadDll"), 0);
  EXPECT_EQ(CNetworkDllWrapper::HeldSink(), nullptr);
  CFakeCalls calls(Lib("Network.so"));
  ASSERT_TRUE(calls.Loaded());
  // Freeing a library that was refused must not call its shutdown entry either, since it was never
  // initialised.
  CNetworkDllWrapper::FreeDll();
  EXPECT_EQ(calls.OthersThan(0), 0);
}

// MP3 length.

TEST_F(OutLibsFixture, TwoZemlinObjectsInitialiseTheRealLibraryOnce) {
  EXPECT_EQ(CZemlinDllWrapper::SetDll((std::string(TELLIMOR_APP_DIR) + "/Zemlin.dll").c_str()), 0);
  // SetDll has just noted the path; the first NewZemlin does the loading.
  EXPECT_FALSE(CZemlinDllWrapper::Binding().Attempted());
  NiDll::NiZemlin::IZemlin* a = CZemlinDllWrapper::NewZemlin();
  NiDll::NiZemlin::IZemlin* b = CZemlinDllWrapper::NewZemlin();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Ifo, "Zemlin 3 ready."), 1);
  NmDbg::IDbgLog* sink = CZemlinDllWrapper::Binding().HeldSink();
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(ModuleOf(sink), NmDbg::kDbgMod_Zml);
  EXPECT_EQ(a->jGetLenMs(), 0);
  EXPECT_EQ(a->iAddMp3Data(nullptr, -1), -1);  // a live object of the library
  // Both objects go before FreeDll, because their code lives in the library that it unloads.
  delete a;
  delete b;
  EXPECT_EQ(CZemlinDllWrapper::FreeDll(), 0);
  EXPECT_FALSE(CZemlinDllWrapper::Binding().HasModule());
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(OutLibsFixture, ZemlinAbsentIsReportedAtEachUseAndFreeOfItAnswersZero) {
  CZemlinDllWrapper::SetDll(Lib("Zemlin.dll").c_str());
  EXPECT_EQ(CZemlinDllWrapper::FreeDll(), 0);  // never loaded
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(CZemlinDllWrapper::NewZemlin(), nullptr);
  // Unlike the dictionary and network bindings, this one tries again after a failure, so two calls
  // give two boxes and two error lines.
  EXPECT_EQ(CZemlinDllWrapper::NewZemlin(), nullptr);
  ASSERT_EQ(prompt.Boxes().size(), 2u);
  EXPECT_TRUE(prompt.Boxes()[1].text.startsWith(LoadBox(Lib("Zemlin.so"))));
  EXPECT_EQ(ErrLines("NiDll::NiZemlin::CZemlinDllWrapper::uLoadDll"), 2);
}

TEST_F(OutLibsFixture, ZemlinMessagesOnlyForItsOneCode) {
  using NiDll::NiZemlin::CErrorProcessing;
  EXPECT_EQ(CErrorProcessing::GetErrorText(0x50100, "a.mp3"), "Unknown error!");
  // The codes directly below and above 0x50100 are included, so a test for a range instead of the
  // one value would show here.
  for (int code : {0, 0x500FF, 0x50101, 0x10100001}) {
    EXPECT_EQ(CErrorProcessing::GetErrorText(code, "a.mp3"), "") << code;
    CErrorProcessing::ShowError(code, "a.mp3", nullptr);
  }
  EXPECT_TRUE(prompt.Calls().empty());
  CErrorProcessing::ShowError(0x50100, "a.mp3", nullptr);
  ASSERT_EQ(prompt.Boxes().size(), 1u);
  EXPECT_EQ(prompt.Boxes()[0].title, "Error");
  EXPECT_EQ(prompt.Boxes()[0].kind, QMessageBox::Warning);
  EXPECT_EQ(prompt.Boxes()[0].text, "Unknown error!");
  EXPECT_EQ(prompt.Boxes()[0].buttons, QMessageBox::Ok);
}

// Zip.

TEST_F(OutLibsFixture, FennickLoadsOnFirstUseAndInitialisesOnce) {
  app.Add("fake_pellory", "Fennick.so");  // version 1, counted entries, no objects
  EXPECT_EQ(CFennickDllWrapper::SetDll(W(Lib("Fennick.dll")).c_str()), 0);
  EXPECT_FALSE(InProcess(Lib("Fennick.so")));
  EXPECT_EQ(CFennickDllWrapper::NewUnpacker(), nullptr);
  CFennickDllWrapper::NewPacker();  // the stand-in's entry 3 answers a bool: only its call counts
  CFakeCalls calls(Lib("Fennick.so"));
  ASSERT_TRUE(calls.Loaded());
  EXPECT_EQ(calls->entry[0], 1);
  // Two objects were asked for, yet the library was initialised once.
  EXPECT_EQ(calls->entry[1], 1);
  EXPECT_EQ(calls->entry[3], 1);
  EXPECT_EQ(calls->entry[4], 1);
  NmDbg::IDbgLog* sink = CFennickDllWrapper::Binding().HeldSink();
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(calls->sink, static_cast<void*>(sink));
  EXPECT_EQ(ModuleOf(sink), NmDbg::kDbgMod_Zip);
  CFennickDllWrapper::FreeDll();
  EXPECT_EQ(calls->entry[2], 1);
  EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(OutLibsFixture, FennickAbsentUnderAWidePathNamesThePathInEachBox) {
  // The two letters take two and three bytes in UTF-8 but one wide character each, so the box
  // names the right path only if the conversion to wide text and back loses nothing.
  const std::string folder = app.path + "/Zip \xC3\x9F\xE2\x82\xAC";  // "Zip ß€"
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  CFennickDllWrapper::SetDll(W(folder + "/Fennick.dll").c_str());
  EXPECT_EQ(CFennickDllWrapper::NewPacker(), nullptr);
  // A direct call of the loader tries and reports again, which accounts for the second box and the
  // second error line.
  EXPECT_EQ(CFennickDllWrapper::uLoadModule(), -1);
  ASSERT_EQ(prompt.Boxes().size(), 2u);
  for (const NmTest::SPromptCall& box : prompt.Boxes())
    EXPECT_TRUE(box.text.startsWith(LoadBox(folder + "/Fennick.so"))) << box.text.toStdString();
  EXPECT_EQ(ErrLines("NiDll::NiFennick::CFennickDllWrapper::uLoadModule"), 2);
}
