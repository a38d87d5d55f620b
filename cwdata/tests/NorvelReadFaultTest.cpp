// A file of a courseware that cannot be read is not a damaged one: an error or a short read at
// the read of the target script, the native script or the history fails the load with that
// file's unreadable code and leaves every file as it was; a read that fails once reads whole
// the second time. A history left without its data beside the old version a save kept is taken
// back from that version.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// The fault seam of every copy of the file layer, the library's included, for one scope.
struct SFaults {
  explicit SFaults(const std::string& rules) { setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1); }
  ~SFaults() { unsetenv("TELLIMOR_FS_FAULT"); }
};

enum EnLoader { kLearn, kEdit, kRead };
const char* const kLoaderNames[] = {"learning", "editing", "reader"};

// The courseware as each loader sees it: its name, the native text of dialogue 1 and the
// learning position of mode 0 ("-" where the loader reads no history).
std::string Seen(EnLoader loader, ICwIfo* cw, ICwGet* get) {
  if (loader == kRead) {
    int pos = -1;
    get->getIntfPrivGet()->iGetLrnPos(0, &pos);
    return std::string(get->getIntfTrgtGet()->iGetCwNm()) + "|" + std::to_string(pos);
  }
  std::string out = std::string(cw->getIntfTrgt()->iGetCwNm()) + "|" + cw->getIntfDilg()->iGetDilgNatvTxt(1);
  if (loader == kLearn) {
    int pos = -1;
    cw->getIntfPriv()->iGetLrnPos(0, &pos);
    out += "|" + std::to_string(pos);
  }
  return out;
}

class NorvelReadFault : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Table(), nullptr);
    m_Folder = m_Dir.path + "/T";
    m_Base = m_Folder + "/cw";
    ASSERT_TRUE(MakeCw(m_Base, true, true));
    // A history that holds learning: renamed, position 2 of mode 0.
    ASSERT_EQ(LearnAndSave(m_Base), 0);
  }

  // Loads as loader does; the result, and what the loader then sees.
  int Load(EnLoader loader, std::unique_ptr<ICwIfo>* cw, std::unique_ptr<ICwGet>* get) {
    if (loader == kRead) {
      get->reset(Table()->NewCwGet());
      return (*get)->iLoadFromDirBaseName(W(m_Base).c_str());
    }
    cw->reset(Table()->NewCwIfo());
    return (*cw)->iLoadFromDirBaseName(W(m_Base).c_str(), loader == kLearn ? kCwLoad_Lrn : kCwLoad_Modi);
  }

  STempDir m_Dir;
  std::string m_Folder;
  std::string m_Base;
};

TEST_F(NorvelReadFault, ReadErrorFailsTheLoadOrReadsWholeTheSecondTime) {
  const struct {
    const char* ext;
    int code;
    std::vector<EnLoader> loaders;  // those that read the file
  } files[] = {
      {".mt1", kCwErr_TrgtUnreadable, {kLearn, kEdit, kRead}},
      {".mn1", kCwErr_NatvUnreadable, {kLearn, kEdit, kRead}},
      {".mh1", kCwErr_PrivUnreadable, {kLearn, kRead}},
  };
  const struct {
    const char* action;
    int err;
  } faults[] = {{"eio", EIO}, {"short", EIO}, {"eagain", EAGAIN}};

  // The view of a load that read everything, and the folder as every load must leave it (a
  // first load makes the lock file of the writers).
  std::string whole[3];
  for (EnLoader loader : {kLearn, kEdit, kRead}) {
    std::unique_ptr<ICwIfo> cw;
    std::unique_ptr<ICwGet> get;
    ASSERT_EQ(Load(loader, &cw, &get), 0);
    whole[loader] = Seen(loader, cw.get(), get.get());
  }
  EXPECT_EQ(whole[kLearn], "renamed|native 1|2");
  const std::string before = FolderState(m_Folder);

  for (const auto& f : files) {
    for (EnLoader loader : f.loaders) {
      for (const auto& fault : faults) {
        for (const bool always : {false, true}) {
          const std::string rules = std::string("read:") + (always ? "1+" : "1") + ":" + fault.action + ":" + f.ext;
          SCOPED_TRACE(std::string(kLoaderNames[loader]) + " load, " + rules);
          CErrorLog errors(NmDbg::kDbgMod_Nrv, false);
          Table()->InitDll(&errors);
          std::unique_ptr<ICwIfo> cw;
          std::unique_ptr<ICwGet> get;
          int r;
          {
            SFaults seam(rules);
            r = Load(loader, &cw, &get);
          }
          Table()->InitDll(nullptr);
          if (!always) {
            // Read whole when tried again.
            ASSERT_EQ(r, 0);
            EXPECT_EQ(Seen(loader, cw.get(), get.get()), whole[loader]);
          } else {
            EXPECT_EQ(r, f.code);
            const std::string reason = std::strerror(fault.err);
            EXPECT_TRUE(errors.Has(m_Base + f.ext + " could not be read: " + reason))
                << (errors.errors.empty() ? std::string("no error logged") : errors.errors.back());
            if (cw) {
              EXPECT_FALSE(cw->iGetIsLoaded());
              const wchar_t* path = nullptr;
              EXPECT_EQ(cw->iGetLoadReadError(&path), fault.err);
              EXPECT_EQ(path ? std::wstring(path) : std::wstring(), W(m_Base + f.ext));
              // Nothing to write back: no new history can replace the one that was not read.
              EXPECT_EQ(cw->iUpdateToFiles(), kCwErr_NotLoaded);
            }
          }
          cw.reset();
          get.reset();
          // Nothing set aside, replaced or rewritten: the same bytes under the same inodes.
          EXPECT_EQ(FolderState(m_Folder), before);
        }
      }
    }
  }
  EXPECT_EQ(ReadLearned(m_Base), std::make_pair(std::string("renamed"), std::string("2")));
}

// A history renamed into place without its data (empty, or cut) after a power cut, beside the
// old version the save kept under its second name, or under the name a settle gave it.
TEST_F(NorvelReadFault, HistoryWithoutItsDataIsTakenBackFromTheKeptOldVersion) {
  const std::string good = ReadBytes(m_Base + ".mh1");
  const std::string foreign = [&] {
    std::string h = good;
    const size_t at = h.find(kHash);
    if (at != std::string::npos) h.replace(at, 32, "FFFF0000FFFF0000FFFF0000FFFF0000");
    return h;
  }();
  ASSERT_NE(foreign, good);
  const struct {
    const char* name;
    const char* kept;         // the kept old version's name beside cw.mh1
    std::string keptBytes;
    std::string damaged;      // what cw.mh1 holds
    bool link;                // the kept name is a link to a file outside the folder
    bool takenBack;
  } cases[] = {
      {"empty, second name", ".mh1.tmpAb12Cd.old", good, "", false, true},
      {"cut, second name", ".mh1.tmpAb12Cd.old", good, good.substr(0, good.size() / 2), false, true},
      {"empty, kept by a settle", ".mh1.bak", good, "", false, true},
      {"cut, kept by a settle twice", ".mh1.bak.1", good, good.substr(0, 40), false, true},
      {"empty, the kept one of another courseware", ".mh1.bak", foreign, "", false, false},
      {"empty, a name no save gives", ".mh1.tmpAb12Cd.older", good, "", false, false},
      {"empty, a link at the kept name", ".mh1.bak", good, "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(m_Base + ".mh1", c.damaged);
    const std::string outside = m_Dir.path + "/outside";
    if (c.link) {
      WriteBytes(outside, c.keptBytes);
      ASSERT_EQ(symlink(outside.c_str(), (m_Base + c.kept).c_str()), 0);
    } else {
      WriteBytes(m_Base + c.kept, c.keptBytes);
    }
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Lrn), 0);
    int pos = -1;
    cw->getIntfPriv()->iGetLrnPos(0, &pos);
    // Learning starts again only where nothing was taken back.
    EXPECT_EQ(cw->iGetPrivKeptAsBad(nullptr), !c.takenBack);
    if (c.takenBack) {
      EXPECT_EQ(pos, 2);
      EXPECT_EQ(ReadBytes(m_Base + ".mh1"), good);
      EXPECT_EQ(ReadBytes(m_Base + ".mh1.bad"), c.damaged);
      // Its content is the history's now: no second copy is left.
      const std::vector<std::string> names = Names(m_Folder);
      for (const std::string& n : names) {
        EXPECT_EQ(n.find(".old"), std::string::npos) << n;
        EXPECT_EQ(n.find(".bak"), std::string::npos) << n;
      }
      // The next save writes the learning on top of it.
      cw->getIntfPriv()->iSetLrnPos(0, 1);
      EXPECT_EQ(cw->iUpdateToFiles(), 0);
      EXPECT_EQ(ReadLearned(m_Base), std::make_pair(std::string("renamed"), std::string("1")));
    } else {
      // A new history; what is not a kept version of this one stays as it was.
      EXPECT_EQ(pos, 0);
      EXPECT_EQ(ReadBytes(m_Base + c.kept), c.keptBytes);
      if (c.link) {
        EXPECT_EQ(ReadBytes(outside), c.keptBytes);
      }
    }
    cw.reset();
    // Every case starts from the learned history alone.
    std::system(("rm -f '" + m_Base + "'.mh1.* '" + outside + "'").c_str());
    WriteBytes(m_Base + ".mh1", good);
  }
}

// Where the learner cannot write, the kept old version is studied as it stands and nothing is
// written or moved.
TEST_F(NorvelReadFault, HistoryWithoutItsDataIsStudiedFromTheKeptOldVersionWhereNothingIsWritten) {
  const std::string good = ReadBytes(m_Base + ".mh1");
  WriteBytes(m_Base + ".mh1.tmpAb12Cd.old", good);
  WriteBytes(m_Base + ".mh1", "");
  // Readable by all, writable by none but root; the study runs as nobody where it can.
  ASSERT_EQ(chmod(m_Dir.path.c_str(), 0755), 0);
  ASSERT_EQ(chmod(m_Folder.c_str(), 0555), 0);
  const std::string before = FolderState(m_Folder);
  const int r = RunAsNobody([&] {
    if (access(m_Folder.c_str(), W_OK) == 0) return 10;  // the place takes writes after all
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    if (cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Lrn) != 0) return 1;
    int pos = -1;
    cw->getIntfPriv()->iGetLrnPos(0, &pos);
    if (pos != 2) return 2;
    cw->getIntfPriv()->iSetLrnPos(0, 1);
    return cw->iUpdateToFiles() == kCwErr_PrivSave ? 0 : 3;
  });
  ASSERT_EQ(chmod(m_Folder.c_str(), 0755), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(FolderState(m_Folder), before);
}

}  // namespace
