// The recording pass-through courseware over a real courseware of the built Norvel.so: it hands
// back what the real object answers, passes writes through, and records each call with its
// arguments and the thread it came from.
#include <gtest/gtest.h>

#include <QThread>
#include <memory>
#include <string>
#include <thread>

#include "base/tests/RecordingLog.h"
#include "platform/PlatformText.h"
#include "shell/CMtrlInfoV3DllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/tests/RecordingCwIfo.h"

namespace {

std::wstring W(const std::string& s) { return NmPlatform::Utf8ToWide(s); }

// Each test gets a fresh three-dialogue courseware in its own temporary directory, loaded for
// modifying and wrapped in a recorder.
class RecordingCwIfo : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char tmpl[] = "/tmp/cwrec-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::SetDll(W(std::string(TELLIMOR_APP_DIR) + "/Norvel.dll").c_str(),
                                                      nullptr);
    base = W(dir + "/cw");
    ASSERT_EQ(NmTestCw::MakeTextCw(base, {"one", "two", "three"}, {"eins", "", "drei"}), "");
    real = NewCwIfo();
    ASSERT_EQ(real->iLoadFromDirBaseName(base.c_str(), kCwLoad_Modi), 0);
    // The recorder owns real from here on. The raw pointer stays usable for looking past the
    // recorder, but only until rec is reset.
    rec.reset(new NmTestCw::CRecordingCwIfo(real, true));
  }
  void TearDown() override {
    // Destroys the recorder and the real courseware before their directory is removed.
    rec.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  NmTest::CScopedRecordingLog log;
  std::string dir;
  std::wstring base;
  NiCwIfo::ICwIfo* real = nullptr;
  std::unique_ptr<NmTestCw::CRecordingCwIfo> rec;
};

TEST_F(RecordingCwIfo, ForwardsAnswersAndWritesAndRecordsArguments) {
  NiCwIfo::ICwIfoDilg* dilg = rec->getIntfDilg();
  ASSERT_NE(dilg, nullptr);
  // the part is a pass-through of its own, handed out once
  EXPECT_NE(static_cast<void*>(dilg), static_cast<void*>(real->getIntfDilg()));
  // This second request is recorded too, which is why the count checked further down is 2;
  // requests made on real directly are not.
  EXPECT_EQ(rec->getIntfDilg(), dilg);
  EXPECT_EQ(dilg->iGetDilgCount(), 3);
  EXPECT_STREQ(dilg->iGetDilgTrgtTxt(2), "three");
  EXPECT_STREQ(dilg->iGetDilgNatvTxt(0), "eins");
  // Dialogue i begins at 1000 + 2000 * i, so dialogue 1 begins at 3000.
  EXPECT_EQ(dilg->iGetDilgBeginMs(1), 3000);
  EXPECT_STREQ(rec->getIntfTrgt()->iGetLang(), "en");
  EXPECT_EQ(rec->iGetLoadMode(), kCwLoad_Modi);
  EXPECT_EQ(std::wstring(rec->iGetDirBaseName()), std::wstring(real->iGetDirBaseName()));

  ASSERT_EQ(rec->getIntfModi()->iSetDilgNatvTxt(1, "zwei"), 0);
  // Reads through real, which proves that the write arrived there and adds nothing to the list.
  EXPECT_STREQ(real->getIntfDilg()->iGetDilgNatvTxt(1), "zwei");
  bool more = false;
  int showMs = -1;
  EXPECT_EQ(rec->getIntfModi()->iUndo(&more, &showMs), 0);
  // Undo brings back the empty native text that SetUp gave the second dialogue.
  EXPECT_STREQ(real->getIntfDilg()->iGetDilgNatvTxt(1), "");

  // find returns pointers into this copy, so it has to outlive them; a temporary from Calls()
  // would not.
  const std::vector<NmTestCw::SCwCall> calls = rec->Calls();
  auto find = [&](const std::string& name) -> const NmTestCw::SCwCall* {
    for (const auto& c : calls)
      if (c.name == name) return &c;
    return nullptr;
  };
  const NmTestCw::SCwCall* set = find("iSetDilgNatvTxt");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->ifc, "ICwIfoModi");
  EXPECT_EQ(set->args, "1, \"zwei\"");
  const NmTestCw::SCwCall* txt = find("iGetDilgTrgtTxt");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(txt->ifc, "ICwIfoDilg");
  EXPECT_EQ(txt->args, "2");
  const NmTestCw::SCwCall* undo = find("iUndo");
  ASSERT_NE(undo, nullptr);
  // Both arguments are output pointers, recorded as such and not by the values they receive.
  EXPECT_EQ(undo->args, "ptr, ptr");
  EXPECT_EQ(rec->Count("getIntfDilg"), 2);
  EXPECT_EQ(rec->Count("iGetDilgCount"), 1);
  for (const auto& c : calls) {
    EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.name;
    EXPECT_EQ(c.qthread, QThread::currentThread()) << c.name;
  }
  EXPECT_TRUE(rec->CallsNotOn(std::this_thread::get_id()).empty());
  rec->ClearCalls();
  EXPECT_TRUE(rec->Calls().empty());
}

TEST_F(RecordingCwIfo, RecordsTheThreadOfACallFromAnotherThread) {
  NiCwIfo::ICwIfoDilg* dilg = rec->getIntfDilg();
  std::thread::id other;
  int count = 0;
  std::thread worker([&] {
    other = std::this_thread::get_id();
    count = dilg->iGetDilgCount();
  });
  // After the join, other and count can be read here without a lock.
  worker.join();
  EXPECT_EQ(count, 3);
  const std::vector<NmTestCw::SCwCall> off = rec->CallsNotOn(std::this_thread::get_id());
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].name, "iGetDilgCount");
  EXPECT_EQ(off[0].thread, other);
  // Qt gives a thread it did not start a QThread object of its own, so the pointers differ. The
  // recorded one is only compared, never followed, as its thread has ended.
  EXPECT_NE(off[0].qthread, QThread::currentThread());
  // the call made here is recorded under this thread
  ASSERT_EQ(rec->Calls().size(), 2u);
  EXPECT_EQ(rec->Calls()[0].name, "getIntfDilg");
  EXPECT_EQ(rec->Calls()[0].thread, std::this_thread::get_id());
}

}  // namespace
