// Update of version-2 material over the test Pellory.so (its materials in MtrlV2Fixture.h), the
// built Norvel.so and Audio.so, on a generated Ogg file; what was written is read back through
// Norvel's reader.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "BindingTestSupport.h"
#include "MtrlV2Fixture.h"
#include "base/CFilesAside.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CMtrlInfoV3DllWrapper.h"
#include "shell/CMtrlUpdate.h"
#include "shell/CMtrlV2ErrorProcessing.h"
#include "shell/CPelloryDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "platform/tests/ChildProcess.h"

using namespace BindingTest;
using MtrlV2Fixture::SMaterial;
using NiCwIfo::NmUpdate::CMtrlUpdate;

namespace {

const char kUnchanged[] = "as before";

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string Utf8(const wchar_t* s) { return QString::fromWCharArray(s).toUtf8().toStdString(); }

// The MD4 digest of a file in upper-case hexadecimal, by a tool of its own; "" when it fails.
std::string Md4Hex(const std::string& path) {
  const std::string cmd =
      "openssl dgst -md4 -provider legacy -provider default -r " + NmTestMedia::ShellQuote(path) + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return "";
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, p) != nullptr;
  ::pclose(p);
  if (!read) return "";
  std::string hex(line, std::strcspn(line, " \n"));
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex.size() == 32 ? hex : "";
}

// 2.5 s of a 440 Hz tone as Ogg Vorbis, made once per process.
const std::string& GeneratedOgg() {
  static const std::string path = [] {
    const std::string p = NmTestMedia::Folder() + "/tone2500ms.ogg";
    return NmTestMedia::RunQuiet("sox -n -r 22050 -c 1 " + NmTestMedia::ShellQuote(p) + " synth 2.5 sine 440")
               ? p
               : std::string();
  }();
  return path;
}

class MtrlUpdateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(GeneratedOgg().empty()) << "sox could not make the Ogg file";
    app.Add("fake_pellory_v2", "Pellory.so");
    NameLibraries();
    // Loaded once and kept to the end of the process, as the program does.
    if (!NiDll::NiAudioDll::CAudioDllWrapper::IsLoaded()) {
      ASSERT_EQ(NiDll::NiAudioDll::CAudioDllWrapper::SetDll((std::string(TELLIMOR_APP_DIR) + "/Audio.dll").c_str(), true),
                0);
    }
    // Folder names beyond ASCII: every path reaches the file system as UTF-8.
    src = app.path + "/alt \u00A5";
    dst = app.path + "/neu \u00FC";
    ASSERT_EQ(::mkdir(src.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dst.c_str(), 0755), 0);
  }

  // The test Pellory.so in the test's folder, the others of the program folder. The libraries
  // share one sink that lives as long as the process, as they are never freed.
  // It leaves errno other than it found it, as a log that writes its file may: no report may
  // take its reason from errno.
  class CErrnoTouchingLog : public NmTest::CRecordingLog {
   public:
    int LogV(int level, int module, int indent, const char* func, const char* fmt, va_list args) override {
      const int r = CRecordingLog::LogV(level, module, indent, func, fmt, args);
      errno = ENOTTY;
      return r;
    }
  };
  static NmDbg::IDbgLog* Sink() {
    static CErrnoTouchingLog s_Sink;
    return &s_Sink;
  }
  void NameLibraries() {
    NiDll::NiPelloryDll::CPelloryDllWrapper::SetDll(W(app.path + "/Pellory.dll").c_str(), Sink());
    NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::SetDll(W(std::string(TELLIMOR_APP_DIR) + "/Norvel.dll").c_str(),
                                                      Sink());
  }

  // The material's audio file beside it.
  void AddAudio(const std::wstring& name) {
    std::ifstream in(GeneratedOgg(), std::ios::binary);
    std::ofstream out(Src(name) + ".ogg", std::ios::binary);
    out << in.rdbuf();
  }
  std::string Src(const std::wstring& name) const { return src + "/" + Utf8(name.c_str()); }
  std::string Dst() const { return dst + "/D"; }

  // histBase8: the history's base path when it is not the material's.
  int Update(const std::wstring& name, QString* errText, const std::string& histBase8 = std::string()) {
    CMtrlUpdate update;
    const std::string base8 = histBase8.empty() ? Src(name) : histBase8;
    return update.V2ToV3(W(Src(name)).c_str(), base8.c_str(), W(Dst()).c_str(), errText);
  }

  // What the test library saw; its counters while it is loaded.
  MtrlV2Fixture::SState* State() {
    void* h = dlopen((app.path + "/Pellory.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!h) return nullptr;
    auto get = reinterpret_cast<MtrlV2Fixture::PfnState>(dlsym(h, "FakePelloryState"));
    dlclose(h);  // the binding keeps it loaded
    return get ? get() : nullptr;
  }

  // The courseware as Norvel reads it back.
  std::unique_ptr<NiCwIfo::ICwGet> Reload() {
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    if (!get || get->iLoadFromDirBaseName(W(Dst()).c_str()) != 0) return nullptr;
    return get;
  }

  bool DstEmpty() const {
    return !Exists(Dst() + ".mt1") && !Exists(Dst() + ".mn1") && !Exists(Dst() + ".mh1");
  }

  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
  SAppFolder app;
  std::string src;
  std::string dst;
};

TEST_F(MtrlUpdateFixture, MaterialWithHistoryBecomesThreeFiles) {
  const SMaterial& m = MtrlV2Fixture::kFull;
  AddAudio(m.name);
  QString err = kUnchanged;
  const std::string histBase8 = app.path + "/history of full";
  ASSERT_EQ(Update(m.name, &err, histBase8), 0) << err.toStdString();
  EXPECT_EQ(err, kUnchanged);

  MtrlV2Fixture::SState* state = State();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->loads.load(), 1);
  EXPECT_EQ(state->live.load(), 0) << "the getter is deleted";
  EXPECT_EQ(state->histBase, histBase8);
  EXPECT_STREQ(state->histExtn, "mha");

  std::unique_ptr<NiCwIfo::ICwGet> get = Reload();
  ASSERT_TRUE(get);
  ASSERT_TRUE(get->iGetNatvExist());
  ASSERT_TRUE(get->iGetPrivExist());
  NiCwIfo::ICwGetTrgt* t = get->getIntfTrgtGet();
  NiCwIfo::ICwGetNatv* n = get->getIntfNatvGet();
  NiCwIfo::ICwGetPriv* p = get->getIntfPrivGet();

  const std::string hash = Md4Hex(Src(m.name) + ".ogg");
  ASSERT_EQ(hash.size(), 32u) << "openssl could not hash the audio";
  EXPECT_STREQ(t->iGetHash(), hash.c_str());
  EXPECT_STREQ(n->iGetHash(), hash.c_str());
  EXPECT_STREQ(p->iGetHash(), hash.c_str());
  EXPECT_STREQ(t->iGetAuExtn(), "ogg");
  EXPECT_NEAR(t->iGetAuLenMs(), 2500, 20);

  // Three paragraphs: two delimiters, the last ends with the audio.
  ASSERT_EQ(t->iGetPrgpCount(), 3);
  for (int j = 0; j < 2; ++j) {
    int ms = -7;
    EXPECT_EQ(t->iGetPrgpEndMs(j, &ms), 0);
    EXPECT_EQ(ms, m.prgpEndMs[j]) << "paragraph " << j;
  }

  ASSERT_EQ(t->iGetDilgCount(), m.dilgCount);
  ASSERT_EQ(n->iGetDilgCount(), m.dilgCount);
  ASSERT_EQ(p->iGetDilgCount(), m.dilgCount);
  EXPECT_STRNE(t->iGetDilgName(0), t->iGetDilgName(1));
  for (int i = 0; i < m.dilgCount; ++i) {
    SCOPED_TRACE("dialogue " + std::to_string(i));
    const MtrlV2Fixture::SDilg& d = m.dilgs[i];
    const std::string name = t->iGetDilgName(i);
    EXPECT_EQ(name.size(), 8u);
    EXPECT_EQ(n->iGetDilgName(i), name);
    EXPECT_EQ(p->iGetDilgName(i), name);
    EXPECT_EQ(t->iGetDilgBeginMs(i), d.beginMs);
    EXPECT_EQ(t->iGetDilgEndMs(i), d.endMs);
    EXPECT_EQ(n->iGetDilgBeginMs(i), d.beginMs);
    EXPECT_EQ(n->iGetDilgEndMs(i), d.endMs);
    EXPECT_EQ(p->iGetDilgBeginMs(i), d.beginMs);
    EXPECT_EQ(p->iGetDilgEndMs(i), d.endMs);
    EXPECT_EQ(t->iGetDilgOrigTxt(i), Utf8(d.orig));
    EXPECT_EQ(n->iGetDilgTranTxt(i), Utf8(d.tran));
    // Only the listening and speaking flags become levels of the same kind.
    EXPECT_EQ(p->iGetDilgDiff(i, kDilgDiff_Ls), d.flags[kDilgDiff_Ls] ? 1 : 0);
    EXPECT_EQ(p->iGetDilgDiff(i, kDilgDiff_Pr), d.flags[kDilgDiff_Pr] ? 1 : 0);
    for (int kind : {kDilgDiff_Im, kDilgDiff_Vo, kDilgDiff_Wr})
      EXPECT_EQ(p->iGetDilgDiff(i, kind), 0) << "kind " << kind;
  }

  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    EXPECT_EQ(p->iGetLrnFrst(mode), m.frst[mode]);
    EXPECT_EQ(p->iGetLrnLast(mode), m.last[mode]);
    EXPECT_EQ(p->iGetLrnTotalS(mode), m.totalS[mode]);
  }
}

TEST_F(MtrlUpdateFixture, MaterialWithoutHistoryWritesNoHistoryFile) {
  const SMaterial& m = MtrlV2Fixture::kNoHist;
  AddAudio(m.name);
  QString err;
  ASSERT_EQ(Update(m.name, &err), 0) << err.toStdString();
  EXPECT_TRUE(Exists(Dst() + ".mt1"));
  EXPECT_TRUE(Exists(Dst() + ".mn1"));
  EXPECT_FALSE(Exists(Dst() + ".mh1"));
  std::unique_ptr<NiCwIfo::ICwGet> get = Reload();
  ASSERT_TRUE(get);
  EXPECT_FALSE(get->iGetPrivExist());
  NiCwIfo::ICwGetTrgt* t = get->getIntfTrgtGet();
  EXPECT_EQ(t->iGetPrgpCount(), 1);
  ASSERT_EQ(t->iGetDilgCount(), 1);
  EXPECT_STREQ(t->iGetDilgOrigTxt(0), "alone");
  EXPECT_STREQ(get->getIntfNatvGet()->iGetDilgTranTxt(0), "allein");
  EXPECT_STREQ(get->getIntfNatvGet()->iGetDilgName(0), t->iGetDilgName(0));
}

// The header on both scripts; the original packet of dialogue 0 in the target, the translation
// packet of dialogue 1 in the native script (which keeps only dialogues with content).
TEST_F(MtrlUpdateFixture, PictureMaterialCopiesHeaderAndOnlyThePacketsItHas) {
  const SMaterial& m = MtrlV2Fixture::kVobSub;
  AddAudio(m.name);
  QString err;
  ASSERT_EQ(Update(m.name, &err), 0) << err.toStdString();
  std::unique_ptr<NiCwIfo::ICwGet> get = Reload();
  ASSERT_TRUE(get);
  NiCwIfo::ICwGetTrgt* t = get->getIntfTrgtGet();
  NiCwIfo::ICwGetNatv* n = get->getIntfNatvGet();

  const auto checkHeader = [](int (*hdr)(bool*, const uint8_t**, bool*, const uint8_t**, void*), void* side) {
    bool present = false, customOn = false;
    const uint8_t* palette = nullptr;
    const uint8_t* custom = nullptr;
    hdr(&present, &palette, &customOn, &custom, side);
    EXPECT_TRUE(present);
    EXPECT_TRUE(customOn);
    ASSERT_TRUE(palette && custom);
    EXPECT_EQ(std::memcmp(palette, MtrlV2Fixture::kPalette16, 64), 0);
    EXPECT_EQ(std::memcmp(custom, MtrlV2Fixture::kCustom4, 16), 0);
  };
  checkHeader([](bool* a, const uint8_t** b, bool* c, const uint8_t** d, void* side) {
    return static_cast<NiCwIfo::ICwGetTrgt*>(side)->iGetVobSubHdr(a, b, c, d);
  }, t);
  checkHeader([](bool* a, const uint8_t** b, bool* c, const uint8_t** d, void* side) {
    return static_cast<NiCwIfo::ICwGetNatv*>(side)->iGetVobSubHdr(a, b, c, d);
  }, n);

  const auto checkPacket = [](bool exists, const uint8_t* bytes, int len, int dataLen, int index) {
    ASSERT_TRUE(exists);
    const MtrlV2Fixture::SPacket& want = MtrlV2Fixture::kPackets[index];
    ASSERT_EQ(len, want.size);
    EXPECT_EQ(dataLen, want.ctrlOffset);
    EXPECT_EQ(std::memcmp(bytes, want.bytes, want.size), 0);
  };
  ASSERT_EQ(t->iGetDilgCount(), 2);
  bool exists = false;
  const uint8_t* bytes = nullptr;
  int len = 0, dataLen = 0;
  t->iGetVobSubPacket(0, &exists, &bytes, &len, &dataLen);
  checkPacket(exists, bytes, len, dataLen, m.dilgs[0].origPacket);
  exists = true;
  t->iGetVobSubPacket(1, &exists, &bytes, &len, &dataLen);
  EXPECT_FALSE(exists) << "the getter answered -1 for it";

  ASSERT_EQ(n->iGetDilgCount(), 1);
  EXPECT_STREQ(n->iGetDilgName(0), t->iGetDilgName(1));
  EXPECT_EQ(n->iGetDilgBeginMs(0), m.dilgs[1].beginMs);
  exists = false;
  n->iGetVobSubPacket(0, &exists, &bytes, &len, &dataLen);
  checkPacket(exists, bytes, len, dataLen, m.dilgs[1].tranPacket);
}

// A file of the new courseware that cannot be written: the files written before it are removed,
// what stood in the way stays.
TEST_F(MtrlUpdateFixture, FailedWriteLeavesNoHalfCourseware) {
  struct SCase {
    const char* blocked;
    const char* message;  // %1: the new courseware's path
  };
  // The message says why: a folder stands where the file would be.
  const SCase cases[] = {
      {".mn1", "\"%1.mn1\" is unwritable, make sure the courseware exists! (Is a directory)"},
      {".mh1", "hist file \"%1\" is unwritable, make sure the courseware exists! (Is a directory)"},
  };
  AddAudio(MtrlV2Fixture::kFull.name);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.blocked);
    ASSERT_EQ(::mkdir((Dst() + c.blocked).c_str(), 0755), 0);
    QString err;
    EXPECT_EQ(Update(MtrlV2Fixture::kFull.name, &err), -1);
    EXPECT_EQ(err.toStdString(), QString(c.message).arg(QString::fromStdString(Dst())).toStdString());
    for (const char* ext : {".mt1", ".mn1", ".mh1"}) {
      if (std::strcmp(ext, c.blocked) != 0) {
        EXPECT_FALSE(Exists(Dst() + ext)) << ext;
      }
    }
    EXPECT_TRUE(Exists(Dst() + c.blocked));
    ASSERT_EQ(::rmdir((Dst() + c.blocked).c_str()), 0);
  }
  EXPECT_EQ(State()->live.load(), 0);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// The disk fills up after the new target script: the old courseware at the destination is kept
// byte for byte, and nothing new or set aside is left beside it.
TEST_F(MtrlUpdateFixture, FullDiskAfterTheTargetScriptKeepsTheOldCourseware) {
  AddAudio(MtrlV2Fixture::kFull.name);
  // The sizes of the new files, from a conversion that has room.
  QString err;
  ASSERT_EQ(Update(MtrlV2Fixture::kFull.name, &err), 0) << err.toStdString();
  const long trgtSize = FileSize(Dst() + ".mt1");
  const long laterSize = std::max(FileSize(Dst() + ".mn1"), FileSize(Dst() + ".mh1"));
  ASSERT_GT(trgtSize, 0);
  // Room for the new target script, not for the larger one written after it.
  ASSERT_GT(laterSize, trgtSize) << "no later script is larger than the target script";
  const std::pair<const char*, const char*> old[] = {
      {".mt1", "old target\r\n"}, {".mn1", "old native\r\n"}, {".mh1", "old history\r\n"}};
  for (const auto& f : old) std::ofstream(Dst() + f.first, std::ios::binary) << f.second;

  std::string why;
  const pid_t child = NmTestChild::ForkAlone(&why);
  ASSERT_GE(child, 0) << why;
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = rlim_t(trgtSize);
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
    QString childErr;
    const int r = Update(MtrlV2Fixture::kFull.name, &childErr);
    _exit(r == -1 && !childErr.isEmpty() ? 0 : 1);
  }
  EXPECT_EQ(NmTestChild::ExitCodeOf(child, 120, "the update past the size limit", &why), 0)
      << why << "; the update did not fail";
  for (const auto& f : old) {
    EXPECT_EQ(ReadAll(Dst() + f.first), f.second) << f.first;
    EXPECT_FALSE(Exists(Dst() + f.first + ".old")) << f.first;
  }
}

// A failed step of the update at the destination, injected at the file layer: the message gives
// the error of that step, whatever errno the logs on the way or the caller left. Each rule is
// tried from its first call on until the update gets through.
TEST_F(MtrlUpdateFixture, FailedStepGivesItsOwnReason) {
  struct SCase {
    const char* rule;  // %1: N, among the calls on the destination's files
    int err;
  };
  const SCase cases[] = {{"write:%1:enospc", ENOSPC}, {"rename:%1:eio", EIO}, {"sync:%1:eio", EIO}};
  AddAudio(MtrlV2Fixture::kFull.name);
  // The new files are written under staged names in the destination's folder.
  const std::string match = ":" + dst + "/";
  for (const SCase& c : cases) {
    int failures = 0;
    bool through = false;
    for (int n = 1; n <= 40 && !through; ++n) {
      const std::string rule = QString(c.rule).arg(n).toStdString() + match;
      SCOPED_TRACE(rule);
      QString err;
      setenv("TELLIMOR_FS_FAULT", rule.c_str(), 1);
      errno = EDOM;
      const int r = Update(MtrlV2Fixture::kFull.name, &err);
      unsetenv("TELLIMOR_FS_FAULT");
      if (r == 0) {
        through = true;
        break;
      }
      ++failures;
      EXPECT_TRUE(err.contains(NmUtils::SystemReason(c.err))) << err.toStdString();
      EXPECT_FALSE(err.contains(NmUtils::SystemReason(ENOTTY)) || err.contains(NmUtils::SystemReason(EDOM)))
          << err.toStdString();
      EXPECT_TRUE(DstEmpty());
    }
    EXPECT_TRUE(through) << c.rule;
    EXPECT_GT(failures, 0) << c.rule;
    for (const char* ext : {".mt1", ".mn1", ".mh1"}) ::unlink((Dst() + ext).c_str());
  }
}

// Without the audio's length or hash nothing is converted: the material is not even read.
TEST_F(MtrlUpdateFixture, AudioThatCannotBeMeasuredWritesNothing) {
  struct SCase {
    const char* what;
    const char* content;  // null: no audio file
  };
  const SCase cases[] = {{"missing", nullptr}, {"not audio", "this is no Ogg file\r\n"}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string audio = Src(MtrlV2Fixture::kFull.name) + ".ogg";
    std::remove(audio.c_str());
    if (c.content) std::ofstream(audio, std::ios::binary) << c.content;
    log->Clear();
    QString err;
    EXPECT_EQ(Update(MtrlV2Fixture::kFull.name, &err), -1);
    EXPECT_EQ(err, "Cannot find the audio file:\n  \"" + QString::fromStdString(audio) + "\"!");
    EXPECT_TRUE(DstEmpty());
    EXPECT_TRUE(log->Has("NiCwIfo::NmUpdate::CMtrlUpdate::V2ToV3", "Cannot get the length of audio file \n"));
    MtrlV2Fixture::SState* state = State();
    EXPECT_TRUE(!state || state->made.load() == 0) << "the material was read";
  }
}

TEST_F(MtrlUpdateFixture, UnreadableMaterialGivesItsMessageAndWritesNothing) {
  AddAudio(MtrlV2Fixture::kMissing.name);
  QString err;
  EXPECT_EQ(Update(MtrlV2Fixture::kMissing.name, &err), -1);
  EXPECT_EQ(err, "\"" + QString::fromStdString(Src(MtrlV2Fixture::kMissing.name)) + ".mf2\" does not exist!");
  EXPECT_TRUE(DstEmpty());
  ASSERT_NE(State(), nullptr);
  EXPECT_EQ(State()->live.load(), 0);
}

// A library that is not there: its binding has shown the box; errText stays as it was.
TEST_F(MtrlUpdateFixture, MissingLibraryFailsWithoutMessage) {
  AddAudio(MtrlV2Fixture::kFull.name);
  const std::string nowhere = app.path + "/absent";
  struct SCase {
    const char* library;
    void (*rename)(const std::string& folder);
  };
  const SCase cases[] = {
      {"Pellory",
       [](const std::string& f) {
         NiDll::NiPelloryDll::CPelloryDllWrapper::SetDll(W(f + "/Pellory.dll").c_str(), Sink());
       }},
      {"Norvel",
       [](const std::string& f) {
         NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::SetDll(W(f + "/Norvel.dll").c_str(), Sink());
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.library);
    NameLibraries();
    c.rename(nowhere);
    prompt.Clear();
    QString err = kUnchanged;
    EXPECT_EQ(Update(MtrlV2Fixture::kFull.name, &err), -1);
    EXPECT_EQ(err, kUnchanged);
    EXPECT_EQ(prompt.Boxes().size(), 1u);
    EXPECT_TRUE(DstEmpty());
    MtrlV2Fixture::SState* state = State();
    if (state) {
      EXPECT_EQ(state->live.load(), 0);
    }
  }
}

TEST(MtrlV2ErrorText, TableWithNameAndEmptyEntries) {
  struct SCase {
    int code;
    const char* text;
  };
  const SCase cases[] = {
      {0x10000002, "Incorrect directory \"/m/a b\"!"},
      {0x10000004, "\"/m/a b.mf2\" does not exist!"},
      {0x10000008, ""},
      {0x1000000B, "Cannot parse this version of .mtf file.\nPlease update this software"},
      {0x1000000D, ""},
      {0x1000000F, "Unknown error when opening \"/m/a b\"!"},
      {0x10000016, "This version cannot parse this version of the history file. Please update this software"},
      {0x10000018, "Writing the history file of \"/m/a b\" error!"},
      {0, ""},
      {0x10000001, ""},
      {0x10000019, ""},
      {-1, ""},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(NiCwIfo::NmUpdate::CErrorProcessing::GetErrorTextV2(c.code, "/m/a b"), QString::fromUtf8(c.text))
        << std::hex << c.code;
  // A name holding "%1" or "%2" is taken as it is.
  EXPECT_EQ(NiCwIfo::NmUpdate::CErrorProcessing::GetErrorTextV2(0x10000005, "/x%1%2"),
            "\"/x%1%2.mf2\" is unreadable!");
}

}  // namespace
