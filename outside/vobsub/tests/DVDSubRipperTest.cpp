// Conformance of vobsub.so's DVD ripper on a VIDEO_TS folder and an ISO image that the test makes
// with ffmpeg, spumux, dvdauthor and genisoimage; the ripped pair is read back by the library's
// loader and the ripped audio by Vandrel.so's provider.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "base/tests/RecordingLog.h"
#include "base/tests/SmallDisk.h"
#include "outside/Vandrel.h"
#include "outside/VobSub.h"
#include "outside/vobsub/tests/DvdFixture.h"
#include "outside/vobsub/tests/VobSubPairWriter.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformLibrary.h"
#include "platform/tests/BlockedThread.h"
#include "platform/tests/Privileges.h"
#include "platform/tests/VictimFiles.h"

using namespace NiDll::NiDVDRipper;
using NiDll::NiVobSubDll::IVobSubLoader;
using NiDll::NiVobSubDll::SVobSubIntf;
namespace fs = std::filesystem;

namespace {

// Records every report; OnProgress may be held until the test lets it go.
class CRecordingCallback : public IDVDSubRipper::IDVDSubRipperCallback {
 public:
  struct SCall {
    char kind;  // 'l', 'p', 'e'
    double value;
    std::string text;
  };
  int OnLog(int level, int, const char* text) override {
    Add({'l', double(level), text ? text : ""});
    return 0;
  }
  int OnProgress(double fraction) override {
    Add({'p', fraction, ""});
    std::unique_lock<std::mutex> lock(m_mutex);
    if (holdFirstProgress && !m_heldOnce) {
      m_heldOnce = true;
      m_held = true;
      m_cv.notify_all();
      m_cv.wait(lock, [this] { return !m_held; });
    }
    return 0;
  }
  int OnError(int code) override {
    Add({'e', double(code), ""});
    return 0;
  }
  // Waits for a result (at most the time given); false when none came.
  bool WaitResult(double seconds = 60) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_results > 0; });
  }
  bool WaitHeld() {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::seconds(30), [this] { return m_held; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = false;
    m_cv.notify_all();
  }
  void ResetResults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results = 0;
  }
  std::vector<SCall> Calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }
  std::atomic<bool> holdFirstProgress{false};

 private:
  void Add(const SCall& c) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(c);
    if (c.kind == 'e') ++m_results;
    m_cv.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<SCall> m_calls;
  int m_results = 0;
  bool m_held = false;
  bool m_heldOnce = false;
};

struct SLibrary {
  void* handle = nullptr;
  const void* intf = nullptr;
};

class DVDSubRipperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = TELLIMOR_APP_DIR;
    s_vobsub = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("vobsub.dll", dir));
    ASSERT_NE(s_vobsub, nullptr) << NmPlatform::LastLibraryError();
    auto get = reinterpret_cast<NiDll::NiVobSubDll::PFnGetVobSubIntf>(NmPlatform::LibrarySymbol(s_vobsub, "GetIntf"));
    ASSERT_NE(get, nullptr);
    s_intf = get();
    s_sink = new NmTest::CRecordingLog();
    ASSERT_EQ(s_intf->InitDll(s_sink), 0);

    s_missing = VobSubTest::MissingDvdTool();
    if (!s_missing.empty()) return;
    char tmpl[] = "/tmp/vobsub_dvd_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    s_work = tmpl;
    s_root = s_work + "/MyFilm";
    const std::string err = VobSubTest::BuildDvdFolder(s_work, s_root, 6, {1.0, 3.0});
    ASSERT_EQ(err, "") << "making the DVD folder failed";
    s_isoError = VobSubTest::BuildDvdImage(s_root, s_work + "/movie.iso", "MOVIE");
  }
  static void TearDownTestSuite() {
    if (s_intf) s_intf->UninitDll();
    delete s_sink;
    if (s_vobsub) NmPlatform::FreeLibraryFile(s_vobsub);
    // Vandrel.so stays loaded: FFmpeg's process-wide tables would look leaked once it is unmapped.
    if (!s_work.empty()) {
      std::error_code ec;
      fs::remove_all(s_work, ec);
    }
  }
  void SetUp() override {
    ASSERT_NE(s_intf, nullptr);
    char tmpl[] = "/tmp/vobsub_out_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_out = tmpl;
    unsetenv("TELLIMOR_DVD_PATH");
  }
  void TearDown() override {
    unsetenv("TELLIMOR_DVD_PATH");
    std::error_code ec;
    fs::remove_all(m_out, ec);
  }
  bool NeedFixture() {
    if (!s_missing.empty()) {
      std::printf("%s is not installed: the DVD fixture cannot be made\n", s_missing.c_str());
      return false;
    }
    return true;
  }
  std::unique_ptr<IDVDSubRipper> NewRipper(CRecordingCallback* cb) {
    std::unique_ptr<IDVDSubRipper> r(s_intf->NewDVDSubRipper());
    if (r) r->iSetCallback(cb);
    return r;
  }
  // Search, read and select the one angle of the fixture at place.
  void Prepare(IDVDSubRipper* r, const std::string& place) {
    setenv("TELLIMOR_DVD_PATH", place.c_str(), 1);
    ASSERT_EQ(r->iSearchDVD(), 0);
    ASSERT_EQ(r->iReadTitleSets(), 0);
    ASSERT_EQ(r->iSelectAngle(0, 0, 0), 0);
  }

  static void* s_vobsub;
  static void* s_vandrel;
  static const SVobSubIntf* s_intf;
  static NmTest::CRecordingLog* s_sink;
  static std::string s_missing, s_work, s_root, s_isoError;
  std::string m_out;
};

void* DVDSubRipperTest::s_vobsub = nullptr;
void* DVDSubRipperTest::s_vandrel = nullptr;
const SVobSubIntf* DVDSubRipperTest::s_intf = nullptr;
NmTest::CRecordingLog* DVDSubRipperTest::s_sink = nullptr;
std::string DVDSubRipperTest::s_missing, DVDSubRipperTest::s_work, DVDSubRipperTest::s_root,
    DVDSubRipperTest::s_isoError;

TEST_F(DVDSubRipperTest, NothingFoundAndNothingReadBeforeASearch) {
  CRecordingCallback cb;
  auto r = NewRipper(&cb);
  EXPECT_EQ(r->iReadTitleSets(), kDVDRipErr_NoVtsPath);
  EXPECT_EQ(r->iSelectAngle(0, 0, 0), kDVDRipErr_NoVtsPath);
  EXPECT_STREQ(r->iGetVtsPath(), "");
  setenv("TELLIMOR_DVD_PATH", m_out.c_str(), 1);  // an empty folder
  EXPECT_EQ(r->iSearchDVD(), kDVDRipErr_NoDisc);
  EXPECT_STREQ(r->iGetVtsPath(), "");
  EXPECT_STREQ(r->iGetDiscName(), L"");
  EXPECT_EQ(r->iReadTitleSets(), kDVDRipErr_NoVtsPath);
  ASSERT_TRUE(VobSubTest::SaveText(m_out + "/junk.iso", std::string(100000, 'x')));
  setenv("TELLIMOR_DVD_PATH", (m_out + "/junk.iso").c_str(), 1);
  EXPECT_EQ(r->iSearchDVD(), kDVDRipErr_NoDisc);
  // A start without a chosen angle is refused and reported.
  EXPECT_EQ(r->iStartRipping(), kDVDRipErr_NoCell);
  ASSERT_EQ(cb.Calls().size(), 1u);
  EXPECT_EQ(cb.Calls()[0].kind, 'e');
  EXPECT_EQ(int(cb.Calls()[0].value), kDVDRipErr_NoCell);
  EXPECT_EQ(r->iStopRipping(), 0);
  EXPECT_EQ(cb.Calls().size(), 1u) << "no rip, so no report of a stop";
}

TEST_F(DVDSubRipperTest, FolderAndImageGiveTheirNamesAndTitleSets) {
  if (!NeedFixture()) GTEST_SKIP();
  struct SPlace {
    std::string path, vtsPath;
    std::wstring name;
  };
  std::vector<SPlace> places = {{s_root, s_root + "/VIDEO_TS", L"MyFilm"},
                                {s_root + "/VIDEO_TS/", s_root + "/VIDEO_TS", L"MyFilm"}};
  if (s_isoError.empty())
    places.push_back({s_work + "/movie.iso", s_work + "/movie.iso", L"MOVIE"});
  else
    std::printf("%s failed or is missing: the ISO image is not tested\n", s_isoError.c_str());
  for (const SPlace& place : places) {
    SCOPED_TRACE(place.path);
    CRecordingCallback cb;
    auto r = NewRipper(&cb);
    setenv("TELLIMOR_DVD_PATH", place.path.c_str(), 1);
    ASSERT_EQ(r->iSearchDVD(), 0);
    EXPECT_EQ(r->iGetVtsPath(), place.vtsPath);
    EXPECT_EQ(std::wstring(r->iGetDiscName()), place.name);
    ASSERT_EQ(r->iReadTitleSets(), 0);
    IVtsList* sets = r->iGetTitleSets();
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->iGetCount(), 1);
    IVts* vts = sets->iGetItem(0);
    ASSERT_EQ(vts->iGetCount(), 1);
    IPgc* pgc = vts->iGetItem(0);
    ASSERT_EQ(pgc->iGetCount(), 1);
    IAngle* angle = pgc->iGetItem(0);
    EXPECT_NEAR(angle->iGetLength(), 6, 1);
    const auto vob = fs::file_size(s_root + "/VIDEO_TS/VTS_01_1.VOB");
    EXPECT_NEAR(angle->iGetSize(), double(vob) / 1024, 4);
    IStreamList* streams = vts->iGetStreamList(0);
    ASSERT_NE(streams, nullptr);
    ASSERT_EQ(streams->iGetCount(), 3);
    EXPECT_EQ(streams->iGetItem(0)->iGetType(), 1);
    EXPECT_STREQ(streams->iGetItem(0)->iGetName(), "en AC3 2ch");
    EXPECT_EQ(streams->iGetItem(1)->iGetType(), 1);
    EXPECT_STREQ(streams->iGetItem(1)->iGetName(), "ru AC3 2ch");
    EXPECT_EQ(streams->iGetItem(2)->iGetType(), 2);
    EXPECT_STREQ(streams->iGetItem(2)->iGetName(), "en");
    // Out of range: nothing, and the choices are refused.
    EXPECT_EQ(sets->iGetItem(1), nullptr);
    EXPECT_EQ(vts->iGetItem(-1), nullptr);
    EXPECT_EQ(vts->iGetStreamList(1), nullptr);
    EXPECT_EQ(pgc->iGetItem(1), nullptr);
    EXPECT_EQ(streams->iGetItem(3), nullptr);
    EXPECT_EQ(r->iSelectAngle(0, 5, 0), kDVDRipErr_BadPgc);
    EXPECT_EQ(r->iSelectAngle(1, 0, 0), kDVDRipErr_BadPgc);
    EXPECT_EQ(r->iSelectAngle(0, 0, 1), kDVDRipErr_BadAngle);
    EXPECT_EQ(r->iSelectAngle(0, 0, 0), 0);
  }
}

TEST_F(DVDSubRipperTest, RipWritesAudioAndAPairTheLoaderReads) {
  if (!NeedFixture()) GTEST_SKIP();
  CRecordingCallback cb;
  auto r = NewRipper(&cb);
  Prepare(r.get(), s_root);
  const std::string base = m_out + "/MyFilm";
  std::string windowsStyle = base;  // the program hands paths over with backslashes
  for (char& c : windowsStyle)
    if (c == '/') c = '\\';
  ASSERT_EQ(r->iSetOutputPath(windowsStyle.c_str()), 0);
  ASSERT_EQ(r->iStartRipping(), 0);
  ASSERT_TRUE(cb.WaitResult());
  // Joins the rip's thread, which has reported: every call it made is in, and the stop adds none.
  EXPECT_EQ(r->iStopRipping(), 0);
  const auto calls = cb.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, 'e');
  EXPECT_EQ(int(calls.back().value), 0) << "the rip finished";
  double last = -1;
  int progress = 0;
  for (const auto& c : calls) {
    if (c.kind != 'p') continue;
    ++progress;
    EXPECT_GE(c.value, last);
    last = c.value;
  }
  EXPECT_GE(progress, 2);
  EXPECT_DOUBLE_EQ(last, 1.0);
  {
    // A second rip started as soon as the first has reported runs too.
    CRecordingCallback again;
    auto r2 = NewRipper(&again);
    Prepare(r2.get(), s_root);
    ASSERT_EQ(r2->iSetOutputPath((m_out + "/again").c_str()), 0);
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(r2->iStartRipping(), 0) << round;
      ASSERT_TRUE(again.WaitResult());
      again.ResetResults();
    }
  }

  // The audio: two streams of 6 s.
  if (!s_vandrel) {
    const std::string dir = TELLIMOR_APP_DIR;
    s_vandrel = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Vandrel.dll", dir));
  }
  ASSERT_NE(s_vandrel, nullptr) << NmPlatform::LastLibraryError();
  auto getConv = reinterpret_cast<NiDll::NiFFmpeg::PFnGetConverterIntf>(
      NmPlatform::LibrarySymbol(s_vandrel, "GetConverterIntf"));
  ASSERT_NE(getConv, nullptr);
  std::unique_ptr<NiDll::NiFFmpeg::IAudioProvider> provider(getConv()->NewAudioProvider());
  ASSERT_EQ(provider->iOpenFile((base + ".vob").c_str()), 0);
  EXPECT_EQ(provider->jGetAudioStrmCount(), 2);
  EXPECT_NEAR(provider->jGetDurationSec(), 6.0, 0.2);

  // The pair: one stream "en", two pictures at 1 s and 3 s in the pictures' colours.
  std::unique_ptr<IVobSubLoader> loader(s_intf->NewVobSubLoader());
  ASSERT_EQ(loader->iLoad(std::wstring(windowsStyle.begin(), windowsStyle.end()).c_str()), 0);
  ASSERT_EQ(loader->iGetLangIndxCount(), 1);
  char code[4];
  ASSERT_EQ(loader->iGetLangIndxInfo(0, code, 4, nullptr, 0), 0);
  EXPECT_STREQ(code, "en");
  ASSERT_EQ(loader->iSetLangIndx(0), 0);
  ASSERT_EQ(loader->iGetDilgCount(), 2);
  EXPECT_NEAR(loader->iGetDilgBeginMs(0), 1000, 40);
  EXPECT_NEAR(loader->iGetDilgBeginMs(1), 3000, 40);
  EXPECT_NEAR(loader->iGetDilgEndMs(0), 2000, 40);
  const std::vector<uint32_t> colours[2] = {{VobSubTest::kRed, VobSubTest::kWhite}, {VobSubTest::kGreen}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    int left, top, right, bottom;
    const unsigned int* px = nullptr;
    ASSERT_EQ(loader->iGetDilgImage(i, &left, &top, &right, &bottom, &px), 0);
    const int w = right - left, h = bottom - top;
    ASSERT_GT(w, 50);
    ASSERT_GT(h, 20);
    std::vector<int> seen(colours[i].size(), 0);
    int opaque = 0;
    for (int k = 0; k < w * h; ++k) {
      const uint32_t p = px[k];
      if ((p >> 24) == 0) continue;
      ++opaque;
      for (size_t c = 0; c < colours[i].size(); ++c) {
        const uint32_t want = colours[i][c];
        bool near = true;
        for (int shift = 0; shift < 24; shift += 8)
          near = near && std::abs(int((p >> shift) & 0xFF) - int((want >> shift) & 0xFF)) <= 12;
        if (near) ++seen[c];
      }
    }
    EXPECT_GT(opaque, 1000);
    EXPECT_LT(opaque, 1300);
    int matched = 0;
    for (size_t c = 0; c < seen.size(); ++c) {
      EXPECT_GT(seen[c], 1000 / int(seen.size()) - 100) << std::hex << colours[i][c];
      matched += seen[c];
    }
    EXPECT_EQ(matched, opaque) << "opaque pixels are the pictures' colours";
  }
}

TEST_F(DVDSubRipperTest, StopFromASecondThreadEndsWithReadyAndNothingAfter) {
  if (!NeedFixture()) GTEST_SKIP();
  CRecordingCallback cb;
  cb.holdFirstProgress = true;
  auto r = NewRipper(&cb);
  Prepare(r.get(), s_root);
  ASSERT_EQ(r->iSetOutputPath((m_out + "/stop").c_str()), 0);
  ASSERT_EQ(r->iStartRipping(), 0);
  ASSERT_TRUE(cb.WaitHeld());
  std::atomic<pid_t> stopperId{0};
  std::thread stopper([&] {
    stopperId = NmTestVictims::ThisThreadId();
    r->iStopRipping();
  });
  // The rip goes on only once the stop waits for it.
  while (stopperId.load() == 0) std::this_thread::yield();
  const bool stopWaited = NmTestVictims::WaitUntilBlocked(stopperId.load());
  cb.Release();
  stopper.join();
  ASSERT_TRUE(stopWaited) << "the stop never waited for the rip";
  // The stop joined the rip's thread: the window only lets a thread left running show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto calls = cb.Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.back().kind, 'e');
  EXPECT_EQ(int(calls.back().value), kDVDRipErr_Ready);
  int results = 0;
  for (const auto& c : calls) results += c.kind == 'e';
  EXPECT_EQ(results, 1);
  // A second stop and the destructor report nothing more.
  EXPECT_EQ(r->iStopRipping(), 0);
  r.reset();
  EXPECT_EQ(cb.Calls().size(), calls.size());
}

TEST_F(DVDSubRipperTest, DestructorEndsARipWithoutAReport) {
  if (!NeedFixture()) GTEST_SKIP();
  CRecordingCallback cb;
  cb.holdFirstProgress = true;
  auto r = NewRipper(&cb);
  Prepare(r.get(), s_root);
  ASSERT_EQ(r->iSetOutputPath((m_out + "/gone").c_str()), 0);
  ASSERT_EQ(r->iStartRipping(), 0);
  ASSERT_TRUE(cb.WaitHeld());
  std::atomic<pid_t> deleterId{0};
  std::thread deleter([&] {
    deleterId = NmTestVictims::ThisThreadId();
    r.reset();
  });
  // The rip goes on only once the destructor waits for it.
  while (deleterId.load() == 0) std::this_thread::yield();
  const bool deleteWaited = NmTestVictims::WaitUntilBlocked(deleterId.load());
  cb.Release();
  deleter.join();
  ASSERT_TRUE(deleteWaited) << "the destructor never waited for the rip";
  for (const auto& c : cb.Calls()) EXPECT_NE(c.kind, 'e');
}

TEST_F(DVDSubRipperTest, ChainWithoutSubPicturesIsRefused) {
  if (!NeedFixture()) GTEST_SKIP();
  const std::string work = m_out + "/work", root = m_out + "/NoSubs";
  fs::create_directories(work);
  ASSERT_EQ(VobSubTest::BuildDvdFolder(work, root, 2, {}), "");
  CRecordingCallback cb;
  auto r = NewRipper(&cb);
  Prepare(r.get(), root);
  IStreamList* streams = r->iGetTitleSets()->iGetItem(0)->iGetStreamList(0);
  ASSERT_EQ(streams->iGetCount(), 2);
  EXPECT_EQ(streams->iGetItem(1)->iGetType(), 1);
  ASSERT_EQ(r->iSetOutputPath((m_out + "/x").c_str()), 0);
  EXPECT_EQ(r->iStartRipping(), kDVDRipErr_NoSubtitle);
  ASSERT_EQ(cb.Calls().size(), 1u);
  EXPECT_EQ(int(cb.Calls()[0].value), kDVDRipErr_NoSubtitle);
  EXPECT_FALSE(fs::exists(m_out + "/x.vob"));
}

TEST_F(DVDSubRipperTest, ScrambledPacksAndUnwritableFilesEndTheRip) {
  if (!NeedFixture()) GTEST_SKIP();
  // A copy of the disc whose video packs carry the scrambling bits, as an encrypted disc's do.
  const std::string copy = m_out + "/Locked";
  fs::copy(s_root, copy, fs::copy_options::recursive);
  {
    std::fstream vob(copy + "/VIDEO_TS/VTS_01_1.VOB", std::ios::in | std::ios::out | std::ios::binary);
    std::vector<char> pack(2048);
    for (std::streamoff at = 0;; at += 2048) {
      vob.seekg(at);
      if (!vob.read(pack.data(), 2048)) break;
      if (pack[14] == 0 && pack[15] == 0 && pack[16] == 1 && uint8_t(pack[17]) == 0xE0) {
        pack[20] = char(pack[20] | 0x10);
        vob.seekp(at);
        vob.write(pack.data(), 2048);
      }
    }
  }
  {
    CRecordingCallback cb;
    auto r = NewRipper(&cb);
    Prepare(r.get(), copy);
    ASSERT_EQ(r->iSetOutputPath((m_out + "/locked").c_str()), 0);
    ASSERT_EQ(r->iStartRipping(), 0);
    ASSERT_TRUE(cb.WaitResult());
    const auto calls = cb.Calls();
    EXPECT_EQ(int(calls.back().value), kDVDRipErr_ReadVob);
    bool logged = false;
    for (const auto& c : calls)
      logged = logged || (c.kind == 'l' && c.text == "The disc is encrypted; only unencrypted discs can be read.");
    EXPECT_TRUE(logged);
  }
  {
    CRecordingCallback cb;
    auto r = NewRipper(&cb);
    Prepare(r.get(), s_root);
    ASSERT_EQ(r->iSetOutputPath((m_out + "/no/such/folder/x").c_str()), 0);
    ASSERT_EQ(r->iStartRipping(), 0);
    ASSERT_TRUE(cb.WaitResult());
    EXPECT_EQ(int(cb.Calls().back().value), kDVDRipErr_OpenAudio);
  }
}

// A full disk: every write fails, the audio first.
TEST_F(DVDSubRipperTest, FullDiskEndsTheRipAtTheAudio) {
  if (!NeedFixture()) GTEST_SKIP();
  if (!NmTestPriv::CanMountTmpfs()) GTEST_SKIP() << NmTestPriv::kNoMount;
  NmTest::CSmallDisk disk(2);
  ASSERT_TRUE(disk.Ok());
  ASSERT_TRUE(disk.LeaveFree(0));
  CRecordingCallback cb;
  auto r = NewRipper(&cb);
  Prepare(r.get(), s_root);
  ASSERT_EQ(r->iSetOutputPath((disk.Dir() + "/full").c_str()), 0);
  ASSERT_EQ(r->iStartRipping(), 0);
  ASSERT_TRUE(cb.WaitResult());
  EXPECT_EQ(int(cb.Calls().back().value), kDVDRipErr_WriteAudio);
}

// The rip's files are new files: a link at one of their names (to a file of the home folder, to
// /dev/full, or dangling into the home folder) is replaced, never written through.
TEST_F(DVDSubRipperTest, LinksAtTheOutputNamesAreReplaced) {
  if (!NeedFixture()) GTEST_SKIP();
  NmTestVictims::CFakeHome home(m_out);
  const std::string dir = m_out + "/cw";
  ASSERT_TRUE(fs::create_directory(dir));
  struct {
    std::string vob, sub, idx;
  } cases[] = {
      {home / ".bashrc", home / ".config/autostart/evil.desktop", home / "key.pem"},
      {"/dev/full", home / "Film.sub", home / ".config/autostart/Film.idx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vob);
    const std::string base = dir + "/Film";
    for (const char* ext : {".vob", ".sub", ".idx"}) fs::remove(base + ext);
    fs::create_symlink(c.vob, base + ".vob");
    fs::create_symlink(c.sub, base + ".sub");
    fs::create_symlink(c.idx, base + ".idx");
    CRecordingCallback cb;
    auto r = NewRipper(&cb);
    Prepare(r.get(), s_root);
    ASSERT_EQ(r->iSetOutputPath(base.c_str()), 0);
    ASSERT_EQ(r->iStartRipping(), 0);
    ASSERT_TRUE(cb.WaitResult());
    EXPECT_EQ(int(cb.Calls().back().value), 0) << "the rip finished";
    for (const char* ext : {".vob", ".sub", ".idx"}) {
      EXPECT_TRUE(NmPlatform::IsPlainFile(base + ext)) << ext;
      EXPECT_GT(fs::file_size(base + ext), 0u) << ext;
    }
    EXPECT_EQ(home.Changes(), "");
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
