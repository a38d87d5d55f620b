// The binding of the subtitle library and the texts of its codes, through the tests' stand-in
// library and the built Scriba.so.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>

#include "BindingTestSupport.h"
#include "FakeScribaControl.h"
#include "base/CDllDbgLogCallback.h"
#include "base/DbgGlobal.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/ScribaErrorProcessing.h"

using namespace BindingTest;
using NiDll::NiScribasLoader::CScribaLoaderDllWrapper;
namespace Err = NiDll::NiScribasLoader::CErrorProcessing;

namespace {

// The log names this function whichever call set off the load, so the failure test expects it even
// when it asked for a detector.
const char kMethod[] = "NiDll::NiScribasLoader::CScribaLoaderDllWrapper::uLoadDll";

// The stand-in's answers and records, holding the library in the process while it lives.
class CFakeScriba {
 public:
  // Opening a file that is already loaded yields the same library instance, so the control block
  // read here is the one the binding's calls act on. When the open fails the block stays null;
  // check Ok() before using the arrow.
  explicit CFakeScriba(const std::string& path) {
    m_hLib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_hLib) return;
    reinterpret_cast<PfnFakeScribaReset>(dlsym(m_hLib, "FakeScribaReset"))();
    m_pControl = reinterpret_cast<PfnFakeScribaControl>(dlsym(m_hLib, "FakeScribaControl"))();
  }
  ~CFakeScriba() {
    if (m_hLib) dlclose(m_hLib);
  }
  SFakeScribaControl* operator->() const { return m_pControl; }
  bool Ok() const { return m_pControl != nullptr; }

 private:
  void* m_hLib = nullptr;
  SFakeScribaControl* m_pControl = nullptr;
};

// RTLD_NOLOAD answers a handle only if the library is already loaded. Such a handle still adds a
// reference, so it is closed again and the question changes nothing.
bool InProcess(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

class ScribaBinding : public ::testing::Test {
 protected:
  // Must stay ahead of lib, whose initialiser reads app.path. TearDown frees the binding before
  // these members are destroyed, so the folder, log and prompt are still there during the free.
  SAppFolder app;
  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
  std::string lib = app.path + "/Scriba.so";

  // Names the library by its Windows name, as start-up does.
  void Name() { CScribaLoaderDllWrapper::SetDll(W(app.path + "/scriba.dll").c_str()); }
  void TearDown() override { CScribaLoaderDllWrapper::FreeDll(); }

  int ErrLines() { return log->Count(NmDbg::kDbgLvl_Err, ""); }
};

}  // namespace

TEST(ScribaErrorTexts, TableAndBoxes) {
  NmTest::CScriptedPrompt prompt([](const std::string& m) { ADD_FAILURE() << m; });
  // The codes 0x40000 to 0x40003 bring up a box, the last one with an empty text; their neighbours
  // 0x3FFFF and 0x40004 do not. 0x10040001 shares its low bits with 0x40001 and must still not
  // match, so the whole code counts.
  struct {
    int code;
    const char* text;
    bool box;
  } cases[] = {
      {0x40000, "Unknown error!", true},
      {0x40001, "Have no input file!", true},
      {0x40002, "Parsing subtitle file error!", true},
      {0x40003, "", true},
      {0, "", false},
      {0x3FFFF, "", false},
      {0x40004, "", false},
      {-0x40000, "", false},
      {0x10040001, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The file name holds "%1" on purpose: it must come out unchanged and not be taken for a
    // placeholder. A code without a text gives an empty result, without the sentence about the
    // file.
    const QString named = *c.text ? QString("Cannot load the subtitle file \"%1 a.srt\": ") + c.text : QString();
    EXPECT_EQ(Err::GetLoaderErrText(c.code, "%1 a.srt"), named);
    EXPECT_EQ(Err::GetLoaderErrText(c.code, ""), c.text);
    EXPECT_EQ(Err::GetDetectorErrText(c.code), c.text);
    prompt.Clear();
    Err::ShowLoaderError(c.code, "a.srt", nullptr);
    ASSERT_EQ(prompt.Boxes().size(), c.box ? 1u : 0u);
    // Without a box there is no first element to look at below.
    if (!c.box) continue;
    const NmTest::SPromptCall box = prompt.Boxes()[0];
    EXPECT_EQ(box.kind, QMessageBox::Warning);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, *c.text ? QString("Cannot load the subtitle file \"a.srt\": ") + c.text : QString());
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_EQ(box.defaultButton, QMessageBox::Ok);
  }
}

// No CFakeScriba here: it would load the library itself, and the InProcess check could no longer
// show that the binding left it alone.
TEST_F(ScribaBinding, DeleteBeforeAnyLoadAnswersZeroAndLoadsNothing) {
  app.Add("fake_scriba", "Scriba.so");
  Name();
  // Following this address would crash, so a plain 0 shows that the pointer was neither used nor
  // passed on.
  auto* loader = reinterpret_cast<NiDll::NiScribasLoader::IScribaLoader*>(0x10);  // never touched
  EXPECT_EQ(CScribaLoaderDllWrapper::DeleteScribaLoader(loader), 0);
  EXPECT_EQ(CScribaLoaderDllWrapper::DeleteScribaLoader(nullptr), 0);
  EXPECT_FALSE(InProcess(lib));
  EXPECT_FALSE(CScribaLoaderDllWrapper::Binding().Attempted());
  EXPECT_FALSE(CScribaLoaderDllWrapper::Binding().HasModule());
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(ErrLines(), 0);
}

TEST_F(ScribaBinding, LoadsOnFirstObjectInitialisesWithItsSinkAndFrees) {
  app.Add("fake_scriba", "Scriba.so");
  // Holds the library in the process for the whole test, so its counters can still be read after
  // the binding has freed it.
  CFakeScriba fake(lib);
  ASSERT_TRUE(fake.Ok());
  Name();
  EXPECT_EQ(CScribaLoaderDllWrapper::Binding().Path(), lib);  // found whatever the letter case
  // Naming the library loads nothing yet. In the checks below entry 0 is called once per load,
  // entry 1 initialises with the sink and entry 2 is called on freeing.
  EXPECT_EQ(fake->entry[0], 0);

  NiDll::NiScribasLoader::ICharsetDetector* detector = CScribaLoaderDllWrapper::NewCharsetDetector();
  ASSERT_NE(detector, nullptr);
  EXPECT_EQ(fake->entry[0], 1);
  EXPECT_EQ(fake->entry[1], 1);
  auto* sink = static_cast<NmDbg::CDllDbgLogCallback*>(fake->sink);
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(sink, CScribaLoaderDllWrapper::Binding().HeldSink());
  EXPECT_EQ(sink->GetModule(), NmDbg::kDbgMod_Sbr);
  delete detector;
  EXPECT_EQ(fake->detectorsAlive, 0);

  // Every object of the table, no second load; a loader goes back through entry 4.
  NiDll::NiScribasLoader::IScribaLoader* loader = CScribaLoaderDllWrapper::NewScribaLoader();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(fake->loadersAlive, 1);
  // The null comes from the library and not from a failed load; the loop below still expects the
  // call to have been counted.
  EXPECT_EQ(CScribaLoaderDllWrapper::NewPlainTxtLoader(), nullptr);  // what the stand-in answers
  NiDll::NiScribasLoader::ITxtLoaderUtil* util = CScribaLoaderDllWrapper::NewTxtLoaderUtil();
  EXPECT_NE(util, nullptr);
  delete util;
  EXPECT_EQ(CScribaLoaderDllWrapper::DeleteScribaLoader(loader), 0);
  EXPECT_EQ(fake->loadersAlive, 0);
  // Creating the detector, loader, text loader and utility and giving the loader back must each
  // have reached its own entry exactly once.
  for (int entry = 3; entry < kFakeScribaEntries; ++entry) EXPECT_EQ(fake->entry[entry], 1) << entry;
  EXPECT_EQ(fake->entry[0], 1);
  EXPECT_EQ(fake->entry[2], 0);

  EXPECT_EQ(CScribaLoaderDllWrapper::FreeDll(), 0);
  EXPECT_EQ(fake->entry[2], 1);
  EXPECT_FALSE(CScribaLoaderDllWrapper::Binding().HasModule());
  // The sink goes with the library it was made for.
  EXPECT_EQ(CScribaLoaderDllWrapper::Binding().HeldSink(), nullptr);
  // Freed: deleting does not load it again; the next object does, with a new sink.
  EXPECT_EQ(CScribaLoaderDllWrapper::DeleteScribaLoader(nullptr), 0);
  EXPECT_EQ(fake->entry[0], 1);
  delete CScribaLoaderDllWrapper::NewCharsetDetector();
  // Counts on from the first load, because fake kept the library and its counters in the process.
  EXPECT_EQ(fake->entry[0], 2);
  EXPECT_EQ(fake->entry[1], 2);
  EXPECT_NE(fake->sink, nullptr);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(ErrLines(), 0);
}

TEST_F(ScribaBinding, LoadAnswersTheLibrarysInitialisation) {
  app.Add("fake_scriba", "Scriba.so");
  CFakeScriba fake(lib);
  ASSERT_TRUE(fake.Ok());
  // A non-zero answer from the initialisation is passed on by uLoadDll, but does not undo the
  // load.
  fake->initResult = 7;
  Name();
  EXPECT_EQ(CScribaLoaderDllWrapper::uLoadDll(), 7);
  // The library answered its version: the load counts, and its objects are handed out.
  EXPECT_TRUE(CScribaLoaderDllWrapper::Binding().Attempted());
  delete CScribaLoaderDllWrapper::NewCharsetDetector();
  EXPECT_EQ(fake->entry[6], 1);
  // Still one: asking for the detector did not load again in spite of the 7.
  EXPECT_EQ(fake->entry[0], 1);
}

// Runs the same five calls against an absent file, a library of another version and one without
// the export, each in a folder of its own.
TEST_F(ScribaBinding, FailuresAreReportedAndNothingIsHandedOut) {
  struct {
    const char* fake;  // nullptr: no file
    int code;
    bool reportedAgain;  // under the after-load policy only a failed file load is tried again
  } cases[] = {
      {nullptr, 0x10100001, true},
      {"fake_scriba_v2", 0x10100002, false},
      {"fake_scriba_noexport", 0x10100003, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SAppFolder folder;
    const std::string path = folder.path + "/Scriba.so";
    if (c.fake) folder.Add(c.fake, "Scriba.so");
    CScribaLoaderDllWrapper::SetDll(W(folder.path + "/scriba.dll").c_str());
    prompt.Clear();
    log->Clear();

    EXPECT_EQ(CScribaLoaderDllWrapper::NewCharsetDetector(), nullptr);
    EXPECT_EQ(CScribaLoaderDllWrapper::NewScribaLoader(), nullptr);
    EXPECT_EQ(CScribaLoaderDllWrapper::NewPlainTxtLoader(), nullptr);
    EXPECT_EQ(CScribaLoaderDllWrapper::NewTxtLoaderUtil(), nullptr);
    EXPECT_EQ(CScribaLoaderDllWrapper::DeleteScribaLoader(nullptr), 0);
    // Four calls ask for an object. With the file absent each of them tries and reports again,
    // giving 4; otherwise the first failure is remembered, giving 1. The delete call adds none, as
    // it never starts a load.
    const size_t expected = c.reportedAgain ? 4u : 1u;
    ASSERT_EQ(prompt.Boxes().size(), expected);
    // An absent file keeps the name it was given ("scriba.so"); a present one is found in any case.
    const std::string named = CScribaLoaderDllWrapper::Binding().Path();
    EXPECT_EQ(named, c.fake ? path : folder.path + "/scriba.so");
    // For the missing export the message names the function looked up, for the other two the
    // library's path.
    const QString name = c.code == 0x10100003 ? QString("GetIntf") : QString::fromStdString(named);
    // This is the error of the latest attempt, while the box and line checked are the first. With
    // the absent file they agree because each retry fails the same way.
    const NiDll::SSysErr err = CScribaLoaderDllWrapper::Binding().LastError();
    EXPECT_EQ(prompt.Boxes()[0].text, NiDll::GetDllLoadErrText(c.code, name) + NiDll::GetSysErrText(err));
    const std::vector<NmTest::SLogLine> lines = log->Lines();
    ASSERT_EQ(lines.size(), expected);
    EXPECT_EQ(lines[0].level, NmDbg::kDbgLvl_Err);
    EXPECT_EQ(lines[0].module, NmDbg::kDbgMod_Bas);
    EXPECT_EQ(lines[0].func, kMethod);
    std::string line;
    // The expected text is built by the program's own formatter, so this checks which code, name
    // and system error are reported, not the wording.
    NiDll::FormatDllLoadErrLog(line, c.code, name.toStdString().c_str(), err);
    EXPECT_EQ(lines[0].text, line);

    if (c.fake) {
      // Only the version was asked; no uninitialisation of a library that never initialised.
      CFakeScriba fake(path);
      ASSERT_TRUE(fake.Ok());
      // Freed while fake still holds the library, so the loop below can read the counters
      // afterwards.
      CScribaLoaderDllWrapper::FreeDll();
      for (int entry = 1; entry < kFakeScribaEntries; ++entry) EXPECT_EQ(fake->entry[entry], 0) << entry;
    }
    // Needed for the absent file, which skips the block above; after the other two it is a
    // repeated free.
    CScribaLoaderDllWrapper::FreeDll();
  }
}

TEST_F(ScribaBinding, RealLibraryHandsOutALoaderThatItDestroys) {
  CScribaLoaderDllWrapper::SetDll(W(std::string(TELLIMOR_APP_DIR) + "/scriba.dll").c_str());
  const std::string srt = app.path + "/a.srt";
  // The first entry has CRLF line ends and the second plain LF, so both must be understood in one
  // file. The unnamed stream is destroyed at the end of the statement, which writes the file out
  // before it is loaded.
  std::ofstream(srt, std::ios::binary) << "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n"
                                          "2\n00:00:03,000 --> 00:00:04,000\nWorld\n";
  NiDll::NiScribasLoader::IScribaLoader* loader = CScribaLoaderDllWrapper::NewScribaLoader();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->iLoad(W(srt).c_str(), L"UTF-8"), 0);
  ASSERT_EQ(loader->iGetDilgCount(), 2);
  // 00:00:03,000 is 3000 ms; index 1 is the second entry, as the loader counts from 0.
  EXPECT_EQ(loader->iGetDilgBeginMs(1), 3000);
  EXPECT_STREQ(loader->iGetDilgTxt(0), L"Hello");
  EXPECT_EQ(CScribaLoaderDllWrapper::DeleteScribaLoader(loader), 0);

  // The library's own codes turn into their messages.
  loader = CScribaLoaderDllWrapper::NewScribaLoader();
  ASSERT_NE(loader, nullptr);
  // The number itself is not checked, only that it maps to the right text; std::hex prints it if
  // the texts differ.
  const int noFile = loader->iLoad(L"", L"UTF-8");
  EXPECT_EQ(Err::GetLoaderErrText(noFile, ""), "Have no input file!") << std::hex << noFile;
  // The same loader is used again after its failed load and must now answer with a different code.
  const int missing = loader->iLoad(W(app.path + "/missing.srt").c_str(), L"UTF-8");
  EXPECT_EQ(Err::GetLoaderErrText(missing, "missing.srt"),
            "Cannot load the subtitle file \"missing.srt\": Parsing subtitle file error!")
      << std::hex << missing;
  EXPECT_EQ(CScribaLoaderDllWrapper::DeleteScribaLoader(loader), 0);
  EXPECT_TRUE(prompt.Calls().empty());
}
