// The read-only readers of the library's table leave every file of a courseware as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// Makes a small courseware in a temporary folder, loads it through the table's objects and
// compares the three files with snapshots taken beforehand. The first test runs a list of readers
// in turn and wants the files unchanged after each. The second runs its loads through RunAsNobody,
// whose body answers with a number, so that a failed step is told apart by its code. Snapshots,
// loops and the writable flags share the index order of kExts: 0 target, 1 native script, 2
// history.
const char* const kExts[3] = {".mt1", ".mn1", ".mh1"};

TEST(NorvelReader, ReadersLeaveBytesTimesAndInodes) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, true, true));
  // A native script of another hash name: the courseware object would drop it, a reader keeps
  // reading and never writes.
  {
    std::string natv = ReadBytes(base + ".mn1");
    const size_t at = natv.find(kHash);
    ASSERT_NE(at, std::string::npos);
    // 32 characters give way to 32, so the file keeps its length and only the name differs. The
    // check before it matters: replace at npos would throw.
    natv.replace(at, 32, "FFFF0000FFFF0000FFFF0000FFFF0000");
    WriteBytes(base + ".mn1", natv);
  }
  const std::string solo = dir.path + "/T/solo";
  ASSERT_TRUE(MakeCw(solo, false, false));
  // Taken after the hash name was edited, so that the test's own write does not count as a change.
  const SFileState before[3] = {SFileState(base + kExts[0]), SFileState(base + kExts[1]),
                                SFileState(base + kExts[2])};
  // File times can advance in coarse ticks. Without the pause, a rewrite right after the snapshot
  // could carry the same time and go unnoticed.
  usleep(20000);

  struct SReader {
    const char* what;
    // A plain function pointer, so the lambdas below may capture nothing and get both base names
    // as arguments. They return void because a failing ASSERT leaves its function by a bare
    // return; it ends that reader only, and the file checks after it still run.
    void (*read)(const std::string& base, const std::string& solo);
  };
  const SReader readers[] = {
      {"courseware reader",
       [](const std::string& b, const std::string&) {
         std::unique_ptr<ICwGet> get(Table()->NewCwGet());
         ASSERT_EQ(get->iLoadFromDirBaseName(W(b).c_str()), 0);
         EXPECT_TRUE(get->iGetIsLoaded());
         EXPECT_TRUE(get->iGetNatvExist());
         EXPECT_TRUE(get->iGetPrivExist());
         ICwGetTrgt* t = get->getIntfTrgtGet();
         EXPECT_EQ(t->iGetDilgCount(), 3);
         EXPECT_STREQ(t->iGetDilgOrigTxt(2), "target 2");
         bool exists = true;
         const uint8_t* bytes = nullptr;
         int plen = 0, dlen = 0;
         EXPECT_EQ(t->iGetVobSubPacket(3, &exists, &bytes, &plen, &dlen), -1);
         // The foreign name comes back as stored: the reader neither drops the script nor shows
         // the target's name in its place.
         EXPECT_STREQ(get->getIntfNatvGet()->iGetHash(), "FFFF0000FFFF0000FFFF0000FFFF0000");
         EXPECT_EQ(get->getIntfNatvGet()->iGetDilgBeginMs(1), 3100);
         EXPECT_EQ(get->getIntfPrivGet()->iGetDilgCount(), 3);
       }},
      {"courseware reader, second courseware into the same object",
       [](const std::string& b, const std::string& s) {
         std::unique_ptr<ICwGet> get(Table()->NewCwGet());
         ASSERT_EQ(get->iLoadFromDirBaseName(W(b).c_str()), 0);
         // The second courseware has only a target script, so both flags must fall back to false.
         // A true here would be left over from the first load.
         ASSERT_EQ(get->iLoadFromDirBaseName(W(s).c_str()), 0);
         EXPECT_FALSE(get->iGetNatvExist());
         EXPECT_FALSE(get->iGetPrivExist());
         EXPECT_EQ(get->getIntfTrgtGet()->iGetDilgCount(), 3);
       }},
      {"single-file readers",
       [](const std::string& b, const std::string&) {
         std::unique_ptr<ICwFiles> files(Table()->NewCwFiles());
         std::unique_ptr<ICwFilesTrgt> ft(files->createIntfTrgt());
         ASSERT_EQ(ft->iLoadFromFile(W(b + ".mt1").c_str()), 0);
         EXPECT_STREQ(ft->iGetAuExtn(), "ogg");
         EXPECT_FALSE(ft->iGetCwIsUploaded());
         std::unique_ptr<ICwFilesNatv> fn(files->createIntfNatv());
         ASSERT_EQ(fn->iLoadFromFile(W(b + ".mn1").c_str()), 0);
         EXPECT_FALSE(fn->iGetCurVerIsUploaded());
         // A history is no script: refused, and left alone.
         std::unique_ptr<ICwFilesTrgt> wrong(files->createIntfTrgt());
         EXPECT_NE(wrong->iLoadFromFile(W(b + ".mh1").c_str()), 0);
       }},
  };
  for (const SReader& r : readers) {
    SCOPED_TRACE(r.what);
    r.read(base, solo);
    // Compared after each reader, so the trace names the one that changed a file. The snapshot is
    // not renewed, so the readers after it fail too.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(SFileState(base + kExts[k]) == before[k]) << kExts[k];
    // Reading a courseware without native script and history makes neither.
    EXPECT_FALSE(Exists(solo + ".mn1"));
    EXPECT_FALSE(Exists(solo + ".mh1"));
  }
}

mode_t Mode(const std::string& path) {
  struct stat st;
  // A failed stat gives 0, which differs from the 0444 and 0644 expected below, so a missing file
  // fails the check.
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// A courseware whose owner may change its modes, kept read-only (0444). Reading it changes no
// mode; the courseware object makes writable exactly the files that its load mode writes back,
// and logs each change as a warning.
TEST(NorvelReader, ReadOnlyCoursewareKeepsItsModes) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, true, true));
  // Another user needs search permission here to reach the T folder below.
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  // The owner's folder: a save may write there. The owner is nobody where this process can make
  // one, else this user.
  const bool asNobody = NmTestPriv::CanActAsAnotherUser();
  if (asNobody) {
    ASSERT_EQ(chown((dir.path + "/T").c_str(), 65534, 65534), 0);
  }
  // Called again before every load case, because the case before leaves two of the files at 0644.
  auto lock = [&] {
    for (const char* ext : kExts) {
      if (asNobody) {
        ASSERT_EQ(chown((base + ext).c_str(), 65534, 65534), 0);
      }
      ASSERT_EQ(chmod((base + ext).c_str(), 0444), 0);
    }
  };
  lock();
  // Follows lock(), so that its changes of owner and mode are already part of the snapshot.
  const SFileState before[3] = {SFileState(base + kExts[0]), SFileState(base + kExts[1]),
                                SFileState(base + kExts[2])};
  // 0 means that every step passed; 1 to 6 name the first one that did not.
  const int read = RunAsNobody([&] {
    std::unique_ptr<ICwGet> get(Table()->NewCwGet());
    if (get->iLoadFromDirBaseName(W(base).c_str()) != 0) return 1;
    if (!get->iGetNatvExist() || !get->iGetPrivExist()) return 2;
    if (get->getIntfTrgtGet()->iGetDilgCount() != 3) return 3;
    std::unique_ptr<ICwFiles> files(Table()->NewCwFiles());
    std::unique_ptr<ICwFilesTrgt> ft(files->createIntfTrgt());
    if (ft->iLoadFromFile(W(base + ".mt1").c_str()) != 0) return 4;
    if (std::string(ft->iGetHash()) != kHash) return 5;
    std::unique_ptr<ICwFilesNatv> fn(files->createIntfNatv());
    if (fn->iLoadFromFile(W(base + ".mn1").c_str()) != 0) return 6;
    return 0;
  });
  EXPECT_EQ(read, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Mode(base + kExts[k]), 0444u) << kExts[k];
    EXPECT_TRUE(SFileState(base + kExts[k]) == before[k]) << kExts[k];
  }

  struct SCase {
    EnCwLoadMode mode;
    bool writable[3];  // .mt1, .mn1, .mh1
  };
  // Learning writes back target and history, editing writes back target and native script. The
  // file left out must stay 0444.
  const SCase cases[] = {{kCwLoad_Lrn, {true, false, true}}, {kCwLoad_Modi, {true, true, false}}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.mode);
    lock();
    const int loaded = RunAsNobody([&] {
      CErrorLog warnings(NmDbg::kDbgMod_Nrv, false, NmDbg::kDbgLvl_Wrn);
      Table()->InitDll(&warnings);
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      if (cw->iLoadFromDirBaseName(W(base).c_str(), c.mode) != 0) return 1;
      if (std::string(cw->getIntfDilg()->iGetDilgNatvTxt(2)) != "native 2") return 2;
      size_t changed = 0;
      for (int k = 0; k < 3; ++k) {
        if (!c.writable[k]) continue;
        ++changed;
        if (!warnings.Has(base + kExts[k] + " made readable and writable")) return 3 + k;
      }
      // The count catches a warning too many. Learning changes .mt1 and .mh1, so changed is 2, and
      // a third message about .mn1 would give 10. A missing message has already returned 3, 4 or 5
      // by the file's index.
      return warnings.errors.size() == changed ? 0 : 10;
    });
    EXPECT_EQ(loaded, 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Mode(base + kExts[k]), c.writable[k] ? 0644u : 0444u) << kExts[k];
      // Only the bytes are compared here, since the load changes modes on purpose.
      EXPECT_EQ(ReadBytes(base + kExts[k]), before[k].bytes) << kExts[k];
    }
  }
}

}  // namespace
