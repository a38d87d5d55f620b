// What a failed save tells: the system's reason of a refused save, and a log that says what
// stands on the disk; and the network readers, which hold the courseware's lock while they read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"
#include "platform/FsCall.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// Exit codes of a child beyond any errno it hands back.
enum { kSaved = 200, kNoStart = 201, kWrote = 202 };

// The error the writer gives for its save that failed (kSaved when it did not fail); kNoStart when
// the object did not come up. A stray errno left by the caller is not taken for it.
template <class Writer, class Update>
int ErrorOf(Writer* w, Update update) {
  errno = EDOM;
  return (w->*update)() == 0 ? int(kSaved) : w->iGetSaveError();
}

struct SRefusedWriter {
  const char* name;
  std::function<int(const std::string& base)> save;
};

const std::vector<SRefusedWriter>& RefusedWriters() {
  static const std::vector<SRefusedWriter> writers = {
      {"new target script",
       [](const std::string& base) {
         std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
         ICwCreateTrgt* t = cr->getIntfTrgtCreate();
         if (t->iCreateTrgtFile(W(base + "new").c_str(), 1, 2, "ogg", 10000) != 0) return int(kNoStart);
         t->iSetHash(kHash);
         return ErrorOf(t, &ICwCreateTrgt::iUpdateTrgtFile);
       }},
      {"new native script",
       [](const std::string& base) {
         std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
         ICwCreateNatv* n = cr->getIntfNatvCreate();
         if (n->iCreateNatvFile(W(base + "new").c_str(), 2) != 0) return int(kNoStart);
         n->iSetHash(kHash);
         return ErrorOf(n, &ICwCreateNatv::iUpdateNatvFile);
       }},
      {"new history",
       [](const std::string& base) {
         std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
         ICwCreatePriv* p = cr->getIntfPrivCreate();
         if (p->iCreatePrivFile(W(base + "new").c_str(), 2) != 0) return int(kNoStart);
         p->iSetHash(kHash);
         return ErrorOf(p, &ICwCreatePriv::iUpdatePrivFile);
       }},
  };
  return writers;
}

// Whether this user, in a child (as nobody when run as root), is refused a new file in folder.
int ProbeRefused(const std::string& folder) {
  return RunAsNobody([&] {
    const int fd = open((folder + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return errno == EACCES ? 0 : 1;
    close(fd);
    unlink((folder + "/probe").c_str());
    return int(kWrote);
  });
}

}  // namespace

// A courseware made in a folder this user may not write: each file's save fails and errno, from
// which the creator's callers tell the learner why, is "Permission denied".
TEST(NorvelSaveOutcome, RefusedSaveTellsPermissionDenied) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  ASSERT_TRUE(MakeCw(base, true, false));
  // Root writes anywhere: its child becomes nobody, for whom a folder of root's refuses; anyone
  // else is refused by the folder's mode.
  ASSERT_EQ(chmod(folder.c_str(), geteuid() == 0 ? 0755 : 0555), 0);
  const std::string before = FolderState(folder);
  const int probe = ProbeRefused(folder);
  if (probe != 0) {
    chmod(folder.c_str(), 0755);
    GTEST_SKIP() << "nothing refuses this user a file in a folder here (probe " << probe << ")";
  }
  for (const SRefusedWriter& w : RefusedWriters()) {
    SCOPED_TRACE(w.name);
    EXPECT_EQ(RunAsNobody([&] { return w.save(base); }), EACCES)
        << "error " << EACCES << " expected; " << kSaved << " saved, " << kNoStart << " not made";
  }
  EXPECT_EQ(FolderState(folder), before);
  chmod(folder.c_str(), 0755);
}

// A flush or rename that fails at each step of a save of both scripts: the save fails, and its
// log says what stands at the courseware's names: the old files, the new ones (renamed but not
// flushed), or some of each (to be put back by the next open); never the old files where the new
// ones stand.
TEST(NorvelSaveOutcome, LogOfAFailedSaveTellsWhatTheDiskHolds) {
  ASSERT_NE(Table(), nullptr);
  int seen[3] = {0, 0, 0};  // old, new, mixed
  for (const char* rule : {"sync:%d:eio", "rename:%d:eio", "rename:%d+:eio"}) {
    for (int n = 1; n <= 12; ++n) {
      char text[32];
      snprintf(text, sizeof text, rule, n);
      SCOPED_TRACE(text);
      STempDir dir;
      const std::string base = dir.path + "/T/cw";
      ASSERT_TRUE(MakeCw(base, true, false));
      CErrorLog log(-1, false);
      Table()->InitDll(&log);
      setenv("TELLIMOR_FS_FAULT", text, 1);
      const int r = EditAndSave(base, "saved");
      unsetenv("TELLIMOR_FS_FAULT");
      Table()->InitDll(nullptr);
      if (r == 0) continue;
      const bool trgtNew = ReadBytes(base + ".mt1").find("saved") != std::string::npos;
      const bool natvNew = ReadBytes(base + ".mn1").find("saved") != std::string::npos;
      const bool unchanged = log.Has("the courseware's files stay as they were");
      const bool inPlace = log.Has("the courseware's new files are in place");
      const bool putBack = log.Has("not every old file could be put back");
      if (trgtNew && natvNew) {
        ++seen[1];
        EXPECT_TRUE(inPlace && !unchanged && !putBack);
      } else if (trgtNew || natvNew) {
        ++seen[2];
        EXPECT_TRUE(putBack && !unchanged && !inPlace);
      } else {
        ++seen[0];
        EXPECT_FALSE(inPlace || putBack);
      }
      // Whatever was left, the next reader finds one whole version.
      const std::pair<std::string, std::string> texts = ReadTexts(base);
      EXPECT_TRUE(texts == std::make_pair(std::string("saved"), std::string("saved")) ||
                  texts == std::make_pair(std::string("target 0"), std::string("native 0")))
          << texts.first << "|" << texts.second;
    }
  }
  EXPECT_GT(seen[0], 0) << "no fault left the old files";
  EXPECT_GT(seen[1], 0) << "no fault left the new files unflushed";
  EXPECT_GT(seen[2], 0) << "no fault left files that could not be put back";
}

// A save the system refuses hands its error and the file it counts against to the caller; the
// next save that succeeds clears them.
TEST(NorvelSaveOutcome, FailedSaveHandsOverTheSystemError) {
  ASSERT_NE(Table(), nullptr);
  struct SCase {
    const char* rules;
    int err;
  };
  const SCase cases[] = {
      {"write:1+:enospc", ENOSPC}, {"write:1+:edquot", EDQUOT}, {"sync:1:eio", EIO}, {"rename:1+:erofs", EROFS}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.rules);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, false));
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
    const wchar_t* path = nullptr;
    EXPECT_EQ(cw->iGetSaveError(&path), 0);
    cw->getIntfModi()->iSetDilgTrgtTxt(0, "saved");
    CErrorLog log(-1, false);
    Table()->InitDll(&log);
    setenv("TELLIMOR_FS_FAULT", c.rules, 1);
    const int r = cw->iUpdateToFiles();
    unsetenv("TELLIMOR_FS_FAULT");
    Table()->InitDll(nullptr);
    EXPECT_EQ(r, kCwErr_TrgtSave);
    EXPECT_EQ(cw->iGetSaveError(&path), c.err);
    EXPECT_EQ(path ? std::wstring(path) : std::wstring(), W(base + ".mt1"));
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
    EXPECT_EQ(cw->iGetSaveError(&path), 0);
    EXPECT_EQ(path ? std::wstring(path) : std::wstring(L"?"), std::wstring());
  }
}

// A network reader writes back what it read: it holds the courseware's lock from before its
// first read until its last, so that no save lands between the target and the native script. Cut
// off as it opens the native script, it leaves the lock's file that only a holder leaves.
TEST(NorvelSaveOutcome, NetworkReadersHoldTheLockWhileTheyRead) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* name;
    std::function<int(const std::string&)> load;
  } readers[] = {
      {"upload",
       [](const std::string& base) {
         std::unique_ptr<ICwNet> net(Table()->NewCwNet());
         std::unique_ptr<ICwNetUploadCw> up(net->createIntfUploadCw());
         return up->iLoadCw(W(base).c_str());
       }},
      {"download",
       [](const std::string& base) {
         std::unique_ptr<ICwNet> net(Table()->NewCwNet());
         std::unique_ptr<ICwNetDownload> down(net->createIntfDownload());
         return down->iLoadCw_BaseName(W(base).c_str());
       }},
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.name);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, false));
    // Untouched, each reader lets go of the lock and leaves nothing.
    ASSERT_EQ(reader.load(base), 0);
    ASSERT_FALSE(Exists(base + ".mt1.lock"));
    const pid_t child = Fork(30, [&] {
      setenv("TELLIMOR_FS_FAULT", "open:1:crash:.mn1", 1);
      return reader.load(base);
    });
    ASSERT_EQ(ExitCode(child), NmPlatform::kCrashExitCode) << "not cut off at the native script";
    EXPECT_TRUE(Exists(base + ".mt1.lock")) << "the lock was not held while the native script was read";
  }
}
