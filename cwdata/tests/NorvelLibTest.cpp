// The courseware data library as the program sees it: loaded by file name, used only through
// its entry table and the interfaces the table hands out.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "CwSettingIntf.h"
#include "IDbgLog.h"
#include "NorvelIntf.h"
#include "base/DbgGlobal.h"
#include "cwdata/tests/NorvelTestSupport.h"
#include "platform/tests/ChildProcess.h"

using namespace NiCwIfo::NiV3;

namespace {

// Error lines of the library's own module, each as "func|text".
NorvelTest::CErrorLog g_Log(NmDbg::kDbgMod_Nrv, true);

// Loaded without a log; the tests hand their own log where they need one.
NiDll::NiNorvelDll::SNorvelIntf* Table() { return NorvelTest::LoadTable(); }

// Eight characters of 0-9, A-Z, a-z.
bool IsDilgName(const std::string& s) {
  if (s.size() != 8) return false;
  // The ranges are spelled out instead of calling isalnum, so the locale plays no part, and a byte
  // of 0x80 or more, negative where char is signed, falls outside all three.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

using NorvelTest::W;

using NorvelTest::Exists;
using NorvelTest::ReadBytes;
using NorvelTest::WriteBytes;

// A scratch folder that lives as long as the object. The destructor removes it with all its
// contents, so keep one owner: a copy would delete the folder while the original still uses it.
struct STempDir {
  STempDir() {
    // mkdtemp replaces the six X in place, so this has to be a writable array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/norvel-test-XXXXXX";
    path = mkdtemp(tmpl);
    // The courseware sits in this subfolder, so that a test can change the owner and mode of the
    // folder holding the files while the parent keeps its own.
    mkdir((path + "/T").c_str(), 0755);
  }
  ~STempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

// The hash name MakeCw gives to each target script. A native script or history written with
// another value counts as foreign to it.
const char* const kHash = "0123456789ABCDEF0123456789ABCDEF";

// Writes <base>.mt1 (3 dialogues, "ogg", 10 s) and, when asked, .mn1 and .mh1 with the given
// hash names. The native dialogues share the target names; dialogue 1 has other times.
void MakeCw(const std::string& base, bool natv, const char* natvHash, bool priv,
            const char* privHash) {
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  // One paragraph, three dialogues. The ASSERT macros return from the function they stand in,
  // which is why MakeCw returns void; a fatal failure here ends MakeCw but not the test that
  // called it.
  ASSERT_EQ(t->iCreateTrgtFile(W(base).c_str(), 1, 3, "ogg", 10000), 0);
  t->iSetHash(kHash);
  t->iSetLang("en");
  for (int i = 0; i < 3; ++i) {
    // Dialogue i runs from 1000 + 2000 * i for one second, giving 1000-2000, 3000-4000 and
    // 5000-6000 with gaps of a second between them. The edit tests take their expected numbers
    // from these times.
    t->iSetDilgBeginMs(i, 1000 + 2000 * i);
    t->iSetDilgEndMs(i, 2000 + 2000 * i);
    t->iSetDilgOrigTxt(i, ("target " + std::to_string(i)).c_str());
  }
  ASSERT_EQ(t->iUpdateTrgtFile(), 0);
  if (natv) {
    ICwCreateNatv* n = cr->getIntfNatvCreate();
    ASSERT_EQ(n->iCreateNatvFile(W(base).c_str(), 3), 0);
    n->iSetHash(natvHash);
    n->iSetLang("de");
    for (int i = 0; i < 3; ++i) {
      // The names are read from the target creator, so the target has to be created first and its
      // creator must still be alive here.
      n->iSetDilgName(i, t->iGetDilgName(i));
      // Native dialogue 1 runs from 3100 to 3900, inside the target's 3000 to 4000.
      // NativeTextWithConfirmationAndLists relies on this difference for the merge kind and the
      // native begin time it expects.
      n->iSetDilgBeginMs(i, (i == 1 ? 1100 : 1000) + 2000 * i);
      n->iSetDilgEndMs(i, (i == 1 ? 1900 : 2000) + 2000 * i);
      n->iSetDilgTranTxt(i, ("native " + std::to_string(i)).c_str());
    }
    ASSERT_EQ(n->iUpdateNatvFile(), 0);
  }
  if (priv) {
    ICwCreatePriv* p = cr->getIntfPrivCreate();
    ASSERT_EQ(p->iCreatePrivFile(W(base).c_str(), 3), 0);
    p->iSetHash(privHash);
    ASSERT_EQ(p->iUpdatePrivFile(), 0);
  }
}

// Where the bytes stop being a document that XML 1.0 allows (UTF-8 of allowed characters, with
// character references only to allowed characters): the offset, or npos.
size_t FirstNotWellFormed(const std::string& doc) {
  // The gaps between the ranges do the excluding: control characters other than tab, line feed and
  // carriage return, the surrogates D800 to DFFF, and FFFE and FFFF. DEL, 0x7F, is allowed.
  auto allowed = [](unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
  };
  // Steps by whole characters: i moves on by the sequence length at the end of the body. Tags,
  // nesting and named entities are not looked at, so npos speaks for the characters and numeric
  // references alone.
  for (size_t i = 0; i < doc.size();) {
    const unsigned char b = static_cast<unsigned char>(doc[i]);
    // The leading bits give the sequence length: 0xE6 >> 4 is 14, so three bytes. A stray
    // continuation byte (0x80 to 0xBF) or a byte from 0xF8 up matches no pattern and gets 0, which
    // the next line rejects together with a sequence cut off by the end of the text.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > doc.size()) return i;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For E6 97 A5 the value grows from 6 to 0x197 to 0x65E5, each continuation byte adding
    // six bits.
    unsigned long c = len == 1 ? b : (b & (0x7F >> len));
    for (size_t k = 1; k < len; ++k) {
      const unsigned char n = static_cast<unsigned char>(doc[i + k]);
      if ((n & 0xC0) != 0x80) return i;
      c = (c << 6) | (n & 0x3F);
    }
    // The smallest value that needs each length, indexed by len. It rejects overlong forms: C0 AF
    // decodes to 0x2F, which is below 0x80 and so must not take two bytes.
    const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[len] || !allowed(c)) return i;
    // A reference is plain ASCII in the bytes, so its value needs a check of its own: "&#x01;"
    // yields the digits "01" and fails as character 1. When it passes, i moves past the ampersand
    // alone and the rest is scanned as ordinary text.
    if (doc.compare(i, 2, "&#") == 0) {
      const bool hex = i + 2 < doc.size() && doc[i + 2] == 'x';
      const size_t end = doc.find(';', i);
      if (end == std::string::npos) return i;
      const std::string digits = doc.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
      if (digits.empty() || !allowed(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10))) return i;
    }
    i += len;
  }
  return std::string::npos;
}

}  // namespace

// Runs first in its process: the library is not initialised before.
TEST(Norvel, EntryTableAndInit) {
  NiDll::NiNorvelDll::SNorvelIntf* t = Table();
  ASSERT_NE(t, nullptr) << dlerror();
  EXPECT_EQ(t->GetIntfVersion(), 3);
  EXPECT_FALSE(t->IsInited());
  EXPECT_EQ(t->InitDll(nullptr), 0);
  EXPECT_TRUE(t->IsInited());
  // Uninitialising reports success yet IsInited stays true, and InitDll may be called again
  // afterwards, here to hand in the log.
  EXPECT_EQ(t->UninitDll(), 0);
  EXPECT_TRUE(t->IsInited());
  EXPECT_EQ(t->InitDll(&g_Log), 0);

  ICwFmtGlbl* fmt = t->GetCwFmtGlbl();
  // The format object is the same on each call and is not deleted here, unlike the objects from
  // the New functions, which belong to the caller.
  EXPECT_EQ(fmt, t->GetCwFmtGlbl());
  EXPECT_EQ(std::wstring(fmt->iGetTrgtExtn()), L"mt1");
  EXPECT_EQ(std::wstring(fmt->iGetNatvExtn()), L"mn1");
  EXPECT_EQ(std::wstring(fmt->iGetPrivExtn()), L"mh1");

  // Objects of one factory are independent.
  ICwIfo* a = t->NewCwIfo();
  ICwIfo* b = t->NewCwIfo();
  EXPECT_NE(a, b);
  delete a;
  EXPECT_FALSE(b->iGetIsLoaded());
  delete b;
}

TEST(Norvel, CreateLoadAndLoadCodes) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  MakeCw(base, true, kHash, true, kHash);
  for (const char* ext : {".mt1", ".mn1", ".mh1"}) EXPECT_TRUE(Exists(base + ext)) << ext;

  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  ICwGetTrgt* gt = get->getIntfTrgtGet();
  EXPECT_STREQ(gt->iGetAuExtn(), "ogg");
  EXPECT_EQ(gt->iGetAuLenMs(), 10000);
  ASSERT_EQ(gt->iGetDilgCount(), 3);
  // MakeCw passes no name to the target or history creator, so these names come from the library
  // itself.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(IsDilgName(gt->iGetDilgName(i))) << gt->iGetDilgName(i);
    EXPECT_TRUE(IsDilgName(get->getIntfPrivGet()->iGetDilgName(i)));
  }

  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  // A write-back before any load is refused with 0x1000001C, the same code NetworkPreparation
  // expects from an upload object.
  EXPECT_EQ(cw->iUpdateToFiles(), 0x1000001C);
  // The files exist and would load; it is the mode None that is refused, and the object stays
  // unloaded.
  EXPECT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_None), 0x10000001);
  EXPECT_FALSE(cw->iGetIsLoaded());
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgCount(), 3);
  EXPECT_EQ(std::wstring(cw->iGetBaseName()), L"cw");
  const wchar_t* audio = nullptr;
  // The path is the base name plus the stored audio extension. It is reported although MakeCw
  // writes no .ogg, so a true result does not show that the audio file exists.
  EXPECT_TRUE(cw->iGetAudioFile(&audio));
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(std::wstring(audio), W(base + ".ogg"));
  // One letter is too short for a language code and three are accepted; CreatorEdgeCases has the
  // creator refuse four.
  EXPECT_EQ(cw->getIntfNatv()->iSetLang("d"), -1);
  EXPECT_EQ(cw->getIntfNatv()->iSetLang("deu"), 0);

  // A bare name takes its base and audio path from itself, not from the load before.
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
  ASSERT_EQ(chdir((dir.path + "/T").c_str()), 0);
  // A result other than 0 does not have to mean that nothing is loaded: here the object still
  // reports itself loaded, and the audio path below has lost its folder part.
  EXPECT_EQ(cw->iLoadFromDirBaseName(L"cw", kCwLoad_Lrn), 0x10000002);
  EXPECT_TRUE(cw->iGetIsLoaded());
  EXPECT_EQ(std::wstring(cw->iGetBaseName()), L"cw");
  cw->iGetAudioFile(&audio);
  EXPECT_EQ(std::wstring(audio), L"cw.ogg");
  // The working directory belongs to the whole process, so it has to be put back before the folder
  // is removed and other tests run.
  ASSERT_EQ(chdir(old), 0);
}

TEST(Norvel, ForeignScriptsAreDroppedAndNeverOverwritten) {
  // The log is handed in again because this test may run alone, without EntryTableAndInit before
  // it, and Table() loads the library without one.
  ASSERT_EQ(Table()->InitDll(&g_Log), 0);
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  // Both hash names differ from kHash, so the native script and the history are each foreign to
  // the target.
  MakeCw(base, true, "FFFF0000FFFF0000FFFF0000FFFF0000", true, "EEEE0000EEEE0000EEEE0000EEEE0000");
  const std::string natv = ReadBytes(base + ".mn1");
  const std::string priv = ReadBytes(base + ".mh1");
  for (EnCwLoadMode mode : {kCwLoad_Lrn, kCwLoad_Modi}) {
    // Cleared for each mode, so that the second pass cannot succeed on the line logged by the
    // first.
    g_Log.errors.clear();
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), mode), 0);
    EXPECT_TRUE(g_Log.Has("The hash name of trgt & natv not equal!\n"));
    // The dropped native text reads as an empty string, not as null.
    EXPECT_STREQ(cw->getIntfDilg()->iGetDilgNatvTxt(0), "");
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    // Holds in editing mode too, although that mode does write a native script where there is
    // none, as MissingHistoryIsCreatedAtWriteBack shows.
    EXPECT_EQ(ReadBytes(base + ".mn1"), natv) << mode;
  }
  std::unique_ptr<ICwNet> net(Table()->NewCwNet());
  std::unique_ptr<ICwNetDownload> down(net->createIntfDownload());
  ASSERT_EQ(down->iLoadCw_BaseName(W(base).c_str()), 0);
  EXPECT_EQ(down->iUpdateToFiles(), 0);
  EXPECT_EQ(ReadBytes(base + ".mn1"), natv);
  // The foreign history was replaced, its copy kept.
  EXPECT_EQ(ReadBytes(base + ".mh1.bak"), priv);
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  // The replacement carries the target's hash name and so belongs to this courseware.
  EXPECT_STREQ(get->getIntfPrivGet()->iGetHash(), kHash);
}

TEST(Norvel, MissingHistoryIsCreatedAtWriteBack) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  MakeCw(base, false, "", false, "");
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  // Loading succeeds without a history and leaves the folder as it was; the file appears with the
  // first write-back.
  EXPECT_FALSE(Exists(base + ".mh1"));
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_TRUE(Exists(base + ".mh1"));
  EXPECT_FALSE(Exists(base + ".mn1"));  // learning mode writes no native script

  // A learning setting survives the write-back.
  NiCwIfo::NiV3::NiCwSetting::ICwIfoSetting* set = cw->getIntfPriv()->getIntfSetting();
  ASSERT_NE(set, nullptr);
  // A fresh history has this setting on. The test turns it off because a lost value would fall
  // back to true and show.
  EXPECT_TRUE(set->getIntfExtn()->getIntfDictionary()->iGetPopDict());
  set->getIntfExtn()->getIntfDictionary()->iSetPopDict(false);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  // Fetched again through cw, so the check does not depend on the earlier pointer outliving the
  // reload.
  EXPECT_FALSE(cw->getIntfPriv()->getIntfSetting()->getIntfExtn()->getIntfDictionary()->iGetPopDict());

  // Editing mode writes a native script where none exists.
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  EXPECT_TRUE(get->iGetNatvExist());
  // The new native script takes over the target's hash name, so it is not foreign at the next
  // load.
  EXPECT_STREQ(get->getIntfNatvGet()->iGetHash(), kHash);
}

// Every write is tried and the first failure is reported; run without root in a child (as nobody
// where this process may make one), in a folder of the child's own that it makes read-only after
// the load.
TEST(Norvel, WriteBackReportsTheFirstFailure) {
  // Root is normally not held back by permission bits, so as root the refused save can be produced
  // only by a child that gives up its rights.
  const bool asNobody = NmTestPriv::CanActAsAnotherUser();
  if (!asNobody && !NmTestPriv::ModesBind()) GTEST_SKIP() << "root can neither act as nobody nor is refused by modes";
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  MakeCw(base, true, kHash, false, "");
  // mkdtemp creates the folder with mode 0700, which would keep the child, running as another
  // user, from reaching T.
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  if (asNobody) {
    // Changing a folder's mode takes its owner or root, so the child must own T to make it
    // read-only itself.
    ASSERT_EQ(chown((dir.path + "/T").c_str(), 65534, 65534), 0);
  }
  // The files stay writable for anybody, so the refusal comes from the folder's mode and not from
  // theirs.
  for (const char* ext : {".mt1", ".mn1"}) ASSERT_EQ(chmod((base + ext).c_str(), 0666), 0);
  const std::string before = ReadBytes(base + ".mt1");
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  ASSERT_GE(pid, 0) << why;
  if (pid == 0) {
    // The group goes first: after setuid the process would no longer have the right to change it.
    if (asNobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) _exit(11);
    // Mode 0555 still lets files be found and opened but lets none be created, renamed or removed
    // in the folder.
    if (chmod((dir.path + "/T").c_str(), 0555) != 0) _exit(14);
    cw->getIntfTrgt()->iSetCwNm("renamed");
    const int r = cw->iUpdateToFiles();
    // The exit code carries the outcome, since a gtest failure recorded in the child would not
    // reach the parent: 10 identity, 11 load, 14 chmod, 12 a save that succeeded, 13 another error
    // code. _exit also skips destructors, so the child does not delete the parent's folder.
    _exit(r == kCwErr_TrgtSave ? 0 : (r == 0 ? 12 : 13));
  }
  EXPECT_EQ(NmTestChild::ExitCodeOf(pid, 120, "the save into a folder made read-only", &why), 0) << why;
  EXPECT_EQ(ReadBytes(base + ".mt1"), before);
  // The history was missing, so this save would have created it. It could not be written either,
  // yet the code returned is the one for the target.
  EXPECT_FALSE(Exists(base + ".mh1"));
}

TEST(Norvel, UpdateCwHashStoresTheAudioDigest) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  MakeCw(base, true, kHash, true, kHash);
  WriteBytes(base + ".ogg", "abc");
  std::unique_ptr<ICwModiFmt> fmt(Table()->NewCwModiFmt());
  std::unique_ptr<ICwModiFmt_CwHash> h(fmt->createIntfCwHash());
  ASSERT_EQ(h->iUpdateCwHash(W(base).c_str()), 0);
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  // The MD4 digest of the three bytes "abc" in upper-case hex. All three files must receive it, or
  // the native script and history would become foreign to the target.
  const char* md4 = "A448017AAF21D8525FC10AE87AA6729D";
  EXPECT_STREQ(get->getIntfTrgtGet()->iGetHash(), md4);
  EXPECT_STREQ(get->getIntfNatvGet()->iGetHash(), md4);
  EXPECT_STREQ(get->getIntfPrivGet()->iGetHash(), md4);

  // Without the audio file nothing changes.
  const std::string trgt = ReadBytes(base + ".mt1");
  std::remove((base + ".ogg").c_str());
  // The digest cannot be formed without the audio, so the call must fail before it touches the
  // target.
  EXPECT_NE(h->iUpdateCwHash(W(base).c_str()), 0);
  EXPECT_EQ(ReadBytes(base + ".mt1"), trgt);
}

TEST(Norvel, ReadersChangeNoFile) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  // The native script is foreign on purpose: a reader that dropped or repaired it would show up
  // below.
  MakeCw(base, true, "FFFF0000FFFF0000FFFF0000FFFF0000", true, kHash);
  struct stat before[3];
  std::string bytes[3];
  const char* exts[3] = {".mt1", ".mn1", ".mh1"};
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(stat((base + exts[k]).c_str(), &before[k]), 0);
    bytes[k] = ReadBytes(base + exts[k]);
  }
  // st_mtime counts whole seconds, so without the pause a rewrite within the same second would go
  // unnoticed.
  sleep(1);
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  EXPECT_TRUE(get->iGetNatvExist());  // the reader does not compare hash names
  EXPECT_TRUE(get->iGetPrivExist());
  EXPECT_STREQ(get->getIntfNatvGet()->iGetDilgTranTxt(2), "native 2");
  std::unique_ptr<ICwFiles> files(Table()->NewCwFiles());
  std::unique_ptr<ICwFilesTrgt> ft(files->createIntfTrgt());
  std::unique_ptr<ICwFilesTrgt> ft2(files->createIntfTrgt());
  // Each call creates an object of its own, which the caller owns.
  EXPECT_NE(ft.get(), ft2.get());
  // These loaders take the full file name with its extension, unlike ICwGet, which takes the base
  // name.
  ASSERT_EQ(ft->iLoadFromFile(W(base + ".mt1").c_str()), 0);
  EXPECT_STREQ(ft->iGetHash(), kHash);
  std::unique_ptr<ICwFilesNatv> fn(files->createIntfNatv());
  EXPECT_EQ(fn->iLoadFromFile(W(base + ".mn1").c_str()), 0);
  for (int k = 0; k < 3; ++k) {
    struct stat after;
    ASSERT_EQ(stat((base + exts[k]).c_str(), &after), 0);
    // Both checks are needed: a file rewritten with the same bytes gives itself away by its time
    // alone.
    EXPECT_EQ(after.st_mtime, before[k].st_mtime) << exts[k];
    EXPECT_EQ(ReadBytes(base + exts[k]), bytes[k]) << exts[k];
  }
  std::unique_ptr<ICwGet> none(Table()->NewCwGet());
  MakeCw(dir.path + "/T/solo", false, "", false, "");
  // A target without native script or history still loads with 0, and the absence is reported
  // through the two flags below.
  ASSERT_EQ(none->iLoadFromDirBaseName(W(dir.path + "/T/solo").c_str()), 0);
  EXPECT_FALSE(none->iGetNatvExist());
  EXPECT_FALSE(none->iGetPrivExist());
}

// Undo and redo over an editing-mode courseware.
class NorvelModi : public ::testing::Test {
 protected:
  // Builds a target and a native script with matching hash names but no history, then loads them
  // for editing. m_M and m_D are borrowed from m_Cw and are not deleted here.
  void SetUp() override {
    m_Base = m_Dir.path + "/T/cw";
    MakeCw(m_Base, true, kHash, false, "");
    m_Cw.reset(Table()->NewCwIfo());
    ASSERT_EQ(m_Cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
    m_M = m_Cw->getIntfModi();
    m_D = m_Cw->getIntfDilg();
  }
  // Returns the time iUndo reports, which is -1 when there is nothing to undo. Redo works the same
  // way.
  int Undo() {
    bool more = false;
    int ms = 0;
    m_M->iUndo(&more, &ms);
    return ms;
  }
  int Redo() {
    bool more = false;
    int ms = 0;
    m_M->iRedo(&more, &ms);
    return ms;
  }
  // Declared before m_Cw and so destroyed after it: the courseware object is gone before its
  // folder is removed.
  STempDir m_Dir;
  std::string m_Base;
  std::unique_ptr<ICwIfo> m_Cw;
  ICwIfoModi* m_M = nullptr;
  ICwIfoDilg* m_D = nullptr;
};

TEST_F(NorvelModi, MergedTimesGroupsAndTexts) {
  struct SCase {
    const char* what;
    void (*edit)(ICwIfoModi*);
    // The dialogue whose times are checked, which need not be the one edited: the boundary case
    // edits 0 and checks 1.
    int dilg;
    int beginAfter, endAfter;
  };
  // From MakeCw's times: an end of 20000 stops at the audio length of 10000; a shift of -1500
  // takes dialogue 0 from 1000-2000 to 0-500, clamping the begin alone; moving dialogue 0's
  // boundary from 2000 to 2500 shifts the next begin by the same 500, from 3000 to 3500, and
  // leaves its end at 4000.
  const SCase cases[] = {
      {"three begins are one step",
       [](ICwIfoModi* m) {
         m->iSetDilgBeginMs(0, 1100);
         m->iSetDilgBeginMs(0, 1200);
         // A begin below zero is kept as 0. The single Undo that follows must lead back to 1000,
         // not to 1200, or the three settings were not merged.
         m->iSetDilgBeginMs(0, -100);
       },
       0, 0, 2000},
      {"end is clamped from above only",
       [](ICwIfoModi* m) { m->iSetDilgEndMs(2, 20000); }, 2, 5000, 10000},
      {"group shift below zero",
       [](ICwIfoModi* m) { m->iAdjustGroupTime(0, 1, -1500); }, 0, 0, 500},
      {"boundary moves the next dialogue",
       [](ICwIfoModi* m) { m->iSetDilgBoundaryMs(0, 2500); }, 1, 3500, 4000},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int b = m_D->iGetDilgBeginMs(c.dilg), e = m_D->iGetDilgEndMs(c.dilg);
    c.edit(m_M);
    EXPECT_EQ(m_D->iGetDilgBeginMs(c.dilg), c.beginAfter);
    EXPECT_EQ(m_D->iGetDilgEndMs(c.dilg), c.endAfter);
    Undo();
    EXPECT_EQ(m_D->iGetDilgBeginMs(c.dilg), b);
    EXPECT_EQ(m_D->iGetDilgEndMs(c.dilg), e);
    Redo();
    EXPECT_EQ(m_D->iGetDilgBeginMs(c.dilg), c.beginAfter);
    // This second Undo also puts the original times back, so each case starts from the values
    // MakeCw wrote.
    Undo();
    EXPECT_EQ(m_D->iGetDilgBeginMs(c.dilg), b);
  }

  // The version entry counts one adjustment for the merged step and takes it back. The
  // author's own entry counts nothing, so a published version comes first.
  {
    std::unique_ptr<ICwNet> net(Table()->NewCwNet());
    std::unique_ptr<ICwNetUploadTrgt> up(net->createIntfUploadTrgt());
    ASSERT_EQ(up->iLoadTrgtFile(W(m_Base).c_str()), 0);
    up->iAddVersion("me", 7, 3);
    ASSERT_EQ(up->iUpdateTrgtFile(), 0);
  }
  // The upload object changed the file on disk, so m_Cw has to load it again to know the new
  // version. m_M and m_D from SetUp stay in use across the load.
  ASSERT_EQ(m_Cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
  ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
  m_M->iSetDilgBeginMs(1, 3100);
  m_M->iSetDilgBeginMs(1, 3200);
  m_M->iSetDilgBeginMs(1, 3300);
  ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
  const std::string edited = ReadBytes(m_Base + ".mt1");
  // Three settings of the same begin count as one adjustment. After the Undo the saved file must
  // no longer hold that count.
  EXPECT_NE(edited.find("<McAdj>1</McAdj>"), std::string::npos) << edited;
  Undo();
  ASSERT_EQ(m_Cw->iUpdateToFiles(), 0);
  EXPECT_EQ(ReadBytes(m_Base + ".mt1").find("<McAdj>1</McAdj>"), std::string::npos);

  // A group undoes last first.
  m_M->iBeginCommand();
  // Undoing dialogue 0 backwards goes from "b" to "a" to "target 0"; the other order would end at
  // "a". The one Undo also has to restore the end time and the text of dialogue 2.
  m_M->iSetDilgTrgtTxt(0, "a");
  m_M->iSetDilgTrgtTxt(0, "b");
  m_M->iSetDilgEndMs(0, 2300);
  m_M->iSetDilgTrgtTxt(2, "c");
  m_M->iEndCommand();
  Undo();
  EXPECT_STREQ(m_D->iGetDilgTrgtTxt(0), "target 0");
  EXPECT_STREQ(m_D->iGetDilgTrgtTxt(2), "target 2");
  EXPECT_EQ(m_D->iGetDilgEndMs(0), 2000);
}

TEST_F(NorvelModi, NativeTextWithConfirmationAndLists) {
  int kind = -1, t = -1, n = -1;
  // Dialogue 1 starts with kind 2, its native times differing from the target's. Setting the
  // native text changes the kind to 1 as well, so one Undo has to bring back both text and kind.
  ASSERT_EQ(m_D->iGetDilgMergInfo(1, &kind, &t, &n), 0);
  ASSERT_EQ(kind, 2);
  m_M->iSetDilgNatvTxt(1, "neu");
  m_D->iGetDilgMergInfo(1, &kind, &t, &n);
  EXPECT_EQ(kind, 1);  // confirmed
  EXPECT_STREQ(m_D->iGetDilgNatvTxt(1), "neu");
  Undo();
  m_D->iGetDilgMergInfo(1, &kind, &t, &n);
  EXPECT_EQ(kind, 2);
  EXPECT_STREQ(m_D->iGetDilgNatvTxt(1), "native 1");
  EXPECT_EQ(m_D->iGetDilgNatvBeginMs(1), 3100);

  // A new edit clears the redo list, also when redo files it.
  bool more = false;
  int ms = 0;
  // The undone native text is waiting in the redo list at this point. The new edit must drop it,
  // so the redo below does nothing and reports -1.
  m_M->iSetDilgBeginMs(0, 1500);
  m_M->iRedo(&more, &ms);
  EXPECT_EQ(ms, -1);
  EXPECT_STREQ(m_D->iGetDilgNatvTxt(1), "native 1");
  EXPECT_EQ(m_D->iGetDilgBeginMs(0), 1500);
  m_M->iUndo(&more, &ms);
  EXPECT_EQ(m_D->iGetDilgBeginMs(0), 1000);

  // A reload clears both lists.
  m_M->iSetDilgEndMs(2, 6500);
  ASSERT_EQ(m_Cw->iReload(), 0);
  m_M->iUndo(&more, &ms);
  EXPECT_FALSE(more);
  EXPECT_EQ(ms, -1);
  m_M->iRedo(&more, &ms);
  EXPECT_FALSE(more);
  EXPECT_EQ(ms, -1);
}

TEST(Norvel, CreatorEdgeCases) {
  STempDir dir;
  const std::string base = dir.path + "/T/empty";
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  EXPECT_EQ(t, cr->getIntfTrgtCreate());
  ASSERT_EQ(t->iCreateTrgtFile(W(dir.path + "/T/first").c_str(), 2, 5, "mp3", 1000), 0);
  // Creating again on the same creator replaces the first target, which was never updated and so
  // never reached the disk.
  ASSERT_EQ(t->iCreateTrgtFile(W(base).c_str(), 0, 0, "ogg", 0), 0);
  ASSERT_EQ(t->iUpdateTrgtFile(), 0);
  EXPECT_FALSE(Exists(dir.path + "/T/first.mt1"));
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  // A request for 0 paragraphs reads back as one, while 0 dialogues stay 0.
  EXPECT_EQ(get->getIntfTrgtGet()->iGetPrgpCount(), 1);
  EXPECT_EQ(get->getIntfTrgtGet()->iGetDilgCount(), 0);

  ICwCreateNatv* n = cr->getIntfNatvCreate();
  ASSERT_EQ(n->iCreateNatvFile(W(base).c_str(), 0), 0);
  EXPECT_EQ(n->iSetLang("deut"), -1);
  EXPECT_EQ(n->iSetLang("de"), 0);

  // A new history's learning record takes every value, so that old material can pass on its
  // totals; a mode outside the table changes nothing.
  ICwCreatePriv* p = cr->getIntfPrivCreate();
  EXPECT_EQ(p->iSetLrnFrst(0, 5), 0);  // before any history: no effect, no failure
  ASSERT_EQ(p->iCreatePrivFile(W(base).c_str(), 0), 0);
  p->iSetHash(get->getIntfTrgtGet()->iGetHash());
  p->iSetLrnFrst(0, 100);
  p->iSetLrnLast(1, 200);
  p->iSetLrnFrst(3, 300);
  p->iSetLrnTotalS(0, 50);
  ASSERT_EQ(p->iUpdatePrivFile(), 0);
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  ICwGetPriv* gp = get->getIntfPrivGet();
  EXPECT_EQ(gp->iGetLrnFrst(0), 100);
  // The value given for mode 3 must not land in another mode's place: mode 0 still reads 100 and
  // mode 1 still 0.
  EXPECT_EQ(gp->iGetLrnFrst(1), 0);
  EXPECT_EQ(gp->iGetLrnLast(1), 200);
  EXPECT_EQ(gp->iGetLrnTotalS(0), 50);
}

// Texts that XML 1.0 cannot hold (bytes that are no UTF-8, control characters, surrogates,
// U+FFFE and U+FFFF) are written as it allows them: the files stay well-formed for any reader and
// load again; an allowed text is written as it is.
TEST(Norvel, TextsAreWrittenAsXmlAllowsThem) {
  // Control characters are dropped, while a broken sequence or a disallowed character becomes
  // U+FFFD, the bytes EF BF BD; the two bytes of the cut sequence give one such mark. Literals are
  // split after \x01 and \x1F because a hex escape would swallow a following hex digit.
  const struct {
    const char* what;
    const char* text;
    const char* back;
  } cases[] = {{"control characters", "a\x01" "b\x1F" "c\x7F", "abc\x7F"},
               {"tab and line feed", "one\ttwo\nthree", "one\ttwo\nthree"},
               {"a byte that is no UTF-8", "x\xFFy", "x\xEF\xBF\xBDy"},
               {"a cut sequence", "z\xE2\x82", "z\xEF\xBF\xBD"},
               {"a lone surrogate", "\xED\xA0\x80s", "\xEF\xBF\xBDs"},
               {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
               {"letters beyond ASCII", "\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80",
                "\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    MakeCw(base, true, kHash, false, "");
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    // Editing mode is needed because learning mode would not write the native script.
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
    cw->getIntfModi()->iSetDilgTrgtTxt(0, c.text);
    cw->getIntfModi()->iSetDilgNatvTxt(1, c.text);
    cw->getIntfTrgt()->iSetCwNm(c.text);
    cw->getIntfNatv()->iSetDscr(c.text);
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
    for (const char* ext : {".mt1", ".mn1"}) {
      const std::string bytes = ReadBytes(base + ext);
      const size_t bad = FirstNotWellFormed(bytes);
      EXPECT_EQ(bad, std::string::npos) << ext << ": " << bytes.substr(bad == std::string::npos ? 0 : bad, 16);
    }
    // A fresh object, so the texts compared come from the files and not from memory.
    std::unique_ptr<ICwIfo> again(Table()->NewCwIfo());
    ASSERT_EQ(again->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
    EXPECT_STREQ(again->getIntfDilg()->iGetDilgTrgtTxt(0), c.back);
    EXPECT_STREQ(again->getIntfDilg()->iGetDilgNatvTxt(1), c.back);
    EXPECT_STREQ(again->getIntfTrgt()->iGetCwNm(), c.back);
    EXPECT_STREQ(again->getIntfNatv()->iGetDscr(), c.back);
  }
}

// A file that already holds references to characters XML does not allow still loads.
TEST(Norvel, FileWithDisallowedReferencesStillLoads) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  MakeCw(base, false, "", false, "");
  std::string bytes = ReadBytes(base + ".mt1");
  const size_t at = bytes.find("target 1");
  ASSERT_NE(at, std::string::npos);
  // Eight bytes replace eight, so the rest of the file keeps its place. The reference stands for
  // character 1, which the loader passes on as a raw byte.
  bytes.replace(at, 8, "t&#x01;1");
  WriteBytes(base + ".mt1", bytes);
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
  EXPECT_STREQ(cw->getIntfDilg()->iGetDilgTrgtTxt(1), "t\x01" "1");
  // Written again, the file is well-formed.
  cw->getIntfModi()->iSetDilgTrgtTxt(0, "edit");
  ASSERT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_EQ(FirstNotWellFormed(ReadBytes(base + ".mt1")), std::string::npos);
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
  EXPECT_STREQ(cw->getIntfDilg()->iGetDilgTrgtTxt(1), "t1");
}

// The creator writes only paragraph delimiters that read back as written: the reader takes an
// end below 1 ms for the audio's end, so a delimiter at or below 0, at or past the audio's end,
// or not after the one before it is left out, joining its paragraphs.
TEST(Norvel, CreatorWritesDelimitersThatReadBack) {
  // The last end is the audio length, 10000. With 3000 and 3000 the second is not after the first
  // and is left out, giving 3000 and 10000; with 0 and 6000 the first is left out, giving 6000 and
  // 10000.
  const struct {
    const char* what;
    int first, second;  // delimiters after paragraphs 0 and 1 of three
    const char* ends;   // the paragraph ends read back
  } cases[] = {{"both inside", 3000, 6000, "3000 6000 10000 "},
               {"first at 0", 0, 6000, "6000 10000 "},
               {"first below 0", -5, 6000, "6000 10000 "},
               {"second at the end", 3000, 10000, "3000 10000 "},
               {"second past the end", 3000, 12000, "3000 10000 "},
               {"both at one time", 3000, 3000, "3000 10000 "},
               {"second before the first", 6000, 3000, "6000 10000 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
    ICwCreateTrgt* t = cr->getIntfTrgtCreate();
    ASSERT_EQ(t->iCreateTrgtFile(W(base).c_str(), 3, 0, "ogg", 10000), 0);
    t->iSetHash(kHash);
    t->iSetPrgpDlmtMs(0, c.first);
    t->iSetPrgpDlmtMs(1, c.second);
    ASSERT_EQ(t->iUpdateTrgtFile(), 0);
    std::unique_ptr<ICwGet> get(Table()->NewCwGet());
    ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
    ICwGetTrgt* g = get->getIntfTrgtGet();
    std::string ends;
    // The count read back is part of the result: one delimiter left out means one paragraph fewer
    // than the three created.
    for (int i = 0; i < g->iGetPrgpCount(); ++i) {
      // Set to -1 each time, so that an end the call did not fill in shows in the string instead
      // of repeating the one before.
      int end = -1;
      g->iGetPrgpEndMs(i, &end);
      ends += std::to_string(end) + " ";
    }
    EXPECT_EQ(ends, c.ends);
  }
}

TEST(Norvel, NetworkPreparation) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  MakeCw(base, true, kHash, false, "");
  std::unique_ptr<ICwNet> net(Table()->NewCwNet());
  std::unique_ptr<ICwNetUploadCw> up(net->createIntfUploadCw());
  EXPECT_EQ(up->iUpdateToFiles(), 0x1000001C);
  ASSERT_EQ(up->iLoadCw(W(base).c_str()), 0);
  EXPECT_STREQ(up->iGetHash(), kHash);
  EXPECT_EQ(up->iSetNatvLang("x"), -1);
  up->iSetCID("cid-9");
  // MakeCw sets none of these fields, so they are empty and take the values given; the download
  // object below reads them back.
  up->iFillEmptyAuthor("Group", "Sub", 4, "Name");
  up->iSetUploaded("", "");
  const wchar_t* path = nullptr;
  EXPECT_TRUE(up->iGetNatvFile(&path));
  EXPECT_EQ(std::wstring(path), W(base + ".mn1"));
  ASSERT_EQ(up->iUpdateToFiles(), 0);

  // New objects read the files again, so what they report was really written by the upload object.
  std::unique_ptr<ICwNetDownload> down(net->createIntfDownload());
  ASSERT_EQ(down->iLoadCw_BaseName(W(base).c_str()), 0);
  EXPECT_STREQ(down->iGetCID(), "cid-9");
  EXPECT_TRUE(down->iGetCwIsUploaded());
  std::unique_ptr<ICwNetDownloadTrgt> dt(net->createIntfDownloadTrgt());
  ASSERT_EQ(dt->iLoadTrgtFile(W(base).c_str()), 0);
  EXPECT_STREQ(dt->iGetGroupNm(), "Group");
  EXPECT_STREQ(dt->iGetSubGroupNm(), "Sub");
  EXPECT_STREQ(dt->iGetCwNm(), "Name");
  std::unique_ptr<ICwNetDownloadNatv> dn(net->createIntfDownloadNatv());
  // A missing native script has a code of its own, 0x10000016, and afterwards no file path is
  // offered.
  EXPECT_EQ(dn->iLoadNatvFile(W(dir.path + "/T/none").c_str()), 0x10000016);
  EXPECT_FALSE(dn->iGetNatvFile(&path));

  // Language repair replaces "--" only.
  std::unique_ptr<ICwModiFmt> fmt(Table()->NewCwModiFmt());
  std::unique_ptr<ICwModiFmt_CwHash> h(fmt->createIntfCwHash());
  // MakeCw wrote "en" and "de", so the call succeeds and neither "fr" nor "it" may appear.
  ASSERT_EQ(h->iSetCwLang(W(base).c_str(), "fr", "it"), 0);
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  EXPECT_STREQ(get->getIntfTrgtGet()->iGetLang(), "en");
  EXPECT_STREQ(get->getIntfNatvGet()->iGetLang(), "de");
}
