// The journal of an unfinished save as a courseware from a download may hold it: journals that
// name files elsewhere are set aside by every open and touch nothing; a folder moved or copied
// after a save was cut off reads and settles to one whole version, in its own place only.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"
#include "platform/tests/VictimFiles.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;
using NmTestVictims::CFakeHome;

namespace {

const char* const kHeader = "Tellimor save journal 1";

size_t CountWith(const std::string& folder, const std::string& head) {
  size_t n = 0;
  for (const std::string& name : Names(folder)) n += name.compare(0, head.size(), head) == 0;
  return n;
}

bool EntryThere(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// A journal line of a save's entry: whether the file existed, the target, its temporary file.
std::string Line(bool existed, const std::string& target, const std::string& tmp) {
  return std::string(existed ? "1" : "0") + "\t" + target + "\t" + tmp + "\n";
}

// A journal that tells to take back the renames of a save: a file that did not exist before is
// removed.
std::string RemoveJournal(const std::string& target) {
  return std::string(kHeader) + "\n" + Line(false, target, target + ".tmpAAAAAA") + "end 1\nback\n";
}

}  // namespace

// Hostile journals in a courseware's folder beside a fake home: every open (for learning, for
// editing, by the reader) loads the courseware within seconds and touches no victim; the opens
// that write set the journal aside with a warning, the reader leaves it where it is.
TEST(NorvelJournal, ForeignJournalIsSetAsideByEveryOpenAndTouchesNothing) {
  ASSERT_NE(Table(), nullptr);
  enum EnKind { kText, kFifo, kLink };
  const struct {
    const char* name;
    EnKind kind;
    std::function<std::string(const std::string& root)> text;
    const char* cwd;  // under the test's root; null: left as it is
  } cases[] = {
      {"whole path", kText, [](const std::string& r) { return RemoveJournal(r + "/home/.bashrc"); }, nullptr},
      {"relative to the folder", kText, [](const std::string&) { return RemoveJournal("../home/.bashrc"); }, "/T"},
      {"relative to the working folder", kText, [](const std::string&) { return RemoveJournal(".bashrc"); }, "/home"},
      {"through a link in the folder", kText,
       [](const std::string& r) { return RemoveJournal(r + "/T/lnk/.bashrc"); }, nullptr},
      {"cut off, naming an unrelated file", kText,
       [](const std::string& r) {
         return std::string(kHeader) + "\n" + Line(false, r + "/home/notes.txt", r + "/home/notes.txt.tmpAbC123");
       },
       nullptr},
      {"FIFO", kFifo, nullptr, nullptr},
      {"link to a journal outside", kLink, nullptr, nullptr},
  };
  const struct {
    const char* name;
    int mode;  // -1: the reader
  } opens[] = {{"learning", kCwLoad_Lrn}, {"editing", kCwLoad_Modi}, {"reader", -1}};
  for (const auto& c : cases) {
    for (const auto& o : opens) {
      SCOPED_TRACE(std::string(c.name) + ", " + o.name);
      STempDir dir;
      CFakeHome home(dir.path);
      const std::string folder = dir.path + "/T", base = folder + "/cw";
      const std::string journal = base + ".mt1.journal";
      ASSERT_TRUE(MakeCw(base, true, true));
      ASSERT_EQ(symlink("../home", (folder + "/lnk").c_str()), 0);
      switch (c.kind) {
        case kText: WriteBytes(journal, c.text(dir.path)); break;
        case kFifo: ASSERT_EQ(mkfifo(journal.c_str(), 0644), 0); break;
        case kLink:
          WriteBytes(home / "plan.journal", RemoveJournal(home / ".bashrc"));
          ASSERT_EQ(symlink("../home/plan.journal", journal.c_str()), 0);
          break;
      }
      home.Take();
      const auto start = std::chrono::steady_clock::now();
      const int r = NmTestVictims::RunBoundedChild(10, [&] {
        if (c.cwd && chdir((dir.path + c.cwd).c_str()) != 0) return 90;
        if (o.mode < 0) {
          std::unique_ptr<ICwGet> get(Table()->NewCwGet());
          if (get->iLoadFromDirBaseName(W(base).c_str()) != 0) return 1;
          return std::string(get->getIntfTrgtGet()->iGetDilgOrigTxt(0)) == "target 0" ? 0 : 2;
        }
        CErrorLog warnings(NmDbg::kDbgMod_Nrv, false, NmDbg::kDbgLvl_Wrn);
        Table()->InitDll(&warnings);
        std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
        const int loaded = cw->iLoadFromDirBaseName(W(base).c_str(), static_cast<EnCwLoadMode>(o.mode));
        Table()->InitDll(nullptr);
        if (loaded != 0) return 1;
        if (std::string(cw->getIntfDilg()->iGetDilgTrgtTxt(0)) != "target 0") return 2;
        if (!warnings.Has(journal) || !warnings.Has("set aside")) return 3;
        // The courseware saves as any other.
        if (o.mode == kCwLoad_Modi) cw->getIntfModi()->iSetDilgTrgtTxt(0, "saved");
        if (cw->iUpdateToFiles() != 0) return 4;
        return 0;
      });
      EXPECT_EQ(r, 0) << "-1: the open blocked; 1: failed; 2: other texts; 3: no warning; 4: no save";
      EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
      EXPECT_EQ(home.Changes(), "");
      if (o.mode < 0) {
        EXPECT_TRUE(EntryThere(journal)) << "the reader wrote";
        EXPECT_EQ(CountWith(folder, "cw.mt1.journal.foreign-"), 0u);
      } else {
        EXPECT_FALSE(EntryThere(journal));
        EXPECT_EQ(CountWith(folder, "cw.mt1.journal.foreign-"), 1u) << "the journal was not set aside";
        const std::string expected = o.mode == kCwLoad_Modi ? "saved" : "target 0";
        EXPECT_EQ(NmTestVictims::RunBoundedChild(10, [&] { return ReadTexts(base).first == expected ? 0 : 1; }), 0);
      }
    }
  }
}

// A save killed between its renames (of the target and native script, for editing; of the target
// script and the history, for learning), then its folder moved or copied: the moved folder (the
// copy) reads as one whole version, and the next open of it settles that version there. Opening
// the copy leaves the original folder as it was, entry for entry.
TEST(NorvelJournal, MovedOrCopiedFolderOfACutOffSaveSettlesWholeInItsOwnPlace) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* name;
    bool copy;
    EnCwLoadMode save, reopen;
  } cases[] = {{"editing save, moved, opened for editing", false, kCwLoad_Modi, kCwLoad_Modi},
               {"learning save, moved, opened for learning", false, kCwLoad_Lrn, kCwLoad_Lrn},
               {"editing save, copied, opened for learning", true, kCwLoad_Modi, kCwLoad_Lrn},
               {"learning save, copied, opened for editing", true, kCwLoad_Lrn, kCwLoad_Modi}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    const bool learning = c.save == kCwLoad_Lrn;
    const int killed = NmTestVictims::RunBoundedChild(10, [&] {
      setenv("TELLIMOR_SAVE_EXIT_AT_RENAME", "2", 1);
      return learning ? LearnAndSave(base) : EditAndSave(base, "saved");
    });
    ASSERT_EQ(killed, 86) << "the save was not cut off";
    ASSERT_TRUE(EntryThere(base + ".mt1.journal"));
    const std::string moved = dir.path + "/Moved", movedBase = moved + "/cw";
    if (c.copy) {
      ASSERT_EQ(std::system(("cp -a '" + folder + "' '" + moved + "'").c_str()), 0);
    } else {
      ASSERT_EQ(rename(folder.c_str(), moved.c_str()), 0);
    }
    const std::string original = c.copy ? FolderState(folder) : std::string();

    const auto read = learning ? ReadLearned(movedBase) : ReadTexts(movedBase);
    const std::pair<std::string, std::string> old =
        learning ? std::make_pair("", "0") : std::make_pair("target 0", "native 0");
    const std::pair<std::string, std::string> now =
        learning ? std::make_pair("renamed", "2") : std::make_pair("saved", "saved");
    EXPECT_TRUE(read == old || read == now) << read.first << " / " << read.second;

    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(movedBase).c_str(), c.reopen), 0);
    cw.reset();
    EXPECT_EQ(learning ? ReadLearned(movedBase) : ReadTexts(movedBase), read)
        << "the open settled another version than the reader read";
    EXPECT_EQ(Names(moved), (std::vector<std::string>{"cw.mh1", "cw.mn1", "cw.mt1"}));
    if (c.copy) {
      EXPECT_EQ(FolderState(folder), original) << "opening the copy changed the original";
    }
  }
}
