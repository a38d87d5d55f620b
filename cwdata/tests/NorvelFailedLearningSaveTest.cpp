// A learning save that failed never blocks, overwrites or loses the next: the next save holds
// both saves' learning, never writes the texts it loaded over another's edit, and a reload or a
// new load of the same courseware keeps the learning that no save wrote.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"
#include "platform/tests/HeldCalls.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// The three dialogues' listening levels (each joined with its history entry as a learning load
// joins them) and the total seconds of mode 1, as a fresh learning load finds them.
std::string Learned(const std::string& base) {
  if (!Exists(base + ".mh1")) return "none";
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return "unloadable";
  std::string out;
  for (int d = 0; d < 3; ++d) out += std::to_string(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, d)) + " ";
  return out + "for " + std::to_string(cw->getIntfPriv()->iGetLrnTotalS(1)) + " s";
}

// One learner's step: the level of dialogue d, and seconds of mode 1 from start.
void Learn(ICwIfo* cw, int d, uint8_t level, int start, int seconds) {
  cw->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, d, level);
  cw->getIntfPriv()->iBeginLrn(1, start);
  cw->getIntfPriv()->iEndLrn(1, start + seconds);
}

int SaveWith(ICwIfo* cw, const char* rules) {
  setenv("TELLIMOR_FS_FAULT", rules, 1);
  const int r = cw->iUpdateToFiles();
  unsetenv("TELLIMOR_FS_FAULT");
  return r;
}

// A save while this process holds the courseware's lock under an open of its own, as another
// Tellimor would: it waits a short while (the waits shortened), then is refused.
int SaveWhileLocked(ICwIfo* cw, const std::string& base) {
  const int fd = open((base + ".mt1.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 || flock(fd, LOCK_EX) != 0) return -1000;
  setenv("TELLIMOR_LOCK_WAIT_MS", "30", 1);
  const int r = cw->iUpdateToFiles();
  unsetenv("TELLIMOR_LOCK_WAIT_MS");
  close(fd);
  return r;
}

// A flush that fails at each step of a learning save: whatever stands afterwards (the old
// history, or the new one in place but perhaps not on the disk), the next save with no fault
// succeeds and holds both saves' learning, the time counted once. Where the new history stands,
// it is this opening's own: nothing is merged.
TEST(NorvelFailedLearningSave, TheNextSaveHoldsBothSavesLearning) {
  ASSERT_NE(Table(), nullptr);
  int landed = 0, notLanded = 0;
  for (int n = 1; n <= 6; ++n) {
    char rules[32];
    snprintf(rules, sizeof rules, "sync:%d:eio", n);
    SCOPED_TRACE(rules);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    Learn(cw.get(), 0, 3, 100, 60);
    if (SaveWith(cw.get(), rules) == 0) continue;
    const bool inPlace = Learned(base) == "3 0 0 for 60 s";
    (inPlace ? landed : notLanded)++;
    if (!inPlace) {
      EXPECT_EQ(Learned(base), "0 0 0 for 0 s");
    }
    Learn(cw.get(), 1, 4, 200, 30);
    CErrorLog log(-1, false, 2);
    Table()->InitDll(&log);
    const int r = cw->iUpdateToFiles();
    Table()->InitDll(nullptr);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Learned(base), "3 4 0 for 90 s");
    EXPECT_FALSE(log.Has("merged with one saved elsewhere"));
  }
  EXPECT_GT(landed, 0) << "no failed flush left the new history in place";
  EXPECT_GT(notLanded, 0) << "no failed flush left the old history";
}

// After a learning save that failed, another process edits the texts and saves them; the next
// learning save writes its learning and leaves the edit as it is.
TEST(NorvelFailedLearningSave, NeverWritesTheLoadedTextsOverAnotherEdit) {
  ASSERT_NE(Table(), nullptr);
  for (const char* rules : {"write:1+:enospc", "sync:1:eio", "rename:1:eio", "open:1+:edquot:.mh1"}) {
    SCOPED_TRACE(rules);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    Learn(cw.get(), 0, 3, 100, 60);
    ASSERT_NE(SaveWith(cw.get(), rules), 0);
    const pid_t editor = Fork(60, [&] { return EditAndSave(base, "edited"); });
    ASSERT_EQ(ExitCode(editor), 0);
    ASSERT_EQ(ReadTexts(base), std::make_pair(std::string("edited"), std::string("edited")));
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    EXPECT_EQ(ReadTexts(base), std::make_pair(std::string("edited"), std::string("edited")));
    EXPECT_EQ(Learned(base), "3 0 0 for 60 s");
  }
}

// A learning save that failed for a full disk, then the courseware read again (a reload, or an
// unload and a load of the same files), perhaps after another learner's save: the learning no
// save wrote is still held, and the next save with room writes it with the other's.
TEST(NorvelFailedLearningSave, AReloadKeepsTheLearningNoSaveWrote) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* name;
    bool unload;
    bool other;  // another learner saves between the failed save and the reload
    const char* learned;
  } cases[] = {
      {"reload", false, false, "3 0 0 for 60 s"},
      {"unload and load", true, false, "3 0 0 for 60 s"},
      {"reload after another's save", false, true, "3 4 0 for 90 s"},
      {"unload and load after another's save", true, true, "3 4 0 for 90 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    Learn(cw.get(), 0, 3, 100, 60);
    ASSERT_NE(SaveWith(cw.get(), "write:1+:enospc"), 0);
    if (c.other) {
      std::unique_ptr<ICwIfo> b(Table()->NewCwIfo());
      ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      Learn(b.get(), 1, 4, 500, 30);
      ASSERT_EQ(b->iUpdateToFiles(), 0);
    }
    if (c.unload) {
      ASSERT_EQ(cw->iUnload(), 0);
      ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    } else {
      ASSERT_EQ(cw->iReload(), 0);
    }
    EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 0), 3);
    // Still failing: kept again, over a second reload.
    ASSERT_NE(SaveWith(cw.get(), "write:1+:enospc"), 0);
    ASSERT_EQ(cw->iReload(), 0);
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    EXPECT_EQ(Learned(base), c.learned);
    // Written: a further reload holds the history as it is, and takes nothing in twice.
    ASSERT_EQ(cw->iReload(), 0);
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    EXPECT_EQ(Learned(base), c.learned);
  }
}

// The learning kept over an unload is not taken into another courseware loaded next; it waits
// for the next load of its own.
TEST(NorvelFailedLearningSave, KeptLearningStaysWithItsCourseware) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string one = dir.path + "/T/one", two = dir.path + "/T/two";
  ASSERT_TRUE(MakeCw(one, true, true));
  ASSERT_TRUE(MakeCw(two, true, true));
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(one).c_str(), kCwLoad_Lrn), 0);
  Learn(cw.get(), 0, 3, 100, 60);
  ASSERT_NE(SaveWith(cw.get(), "write:1+:enospc"), 0);
  ASSERT_EQ(cw->iUnload(), 0);
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(two).c_str(), kCwLoad_Lrn), 0);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 0), 0);
  Learn(cw.get(), 2, 5, 100, 10);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_EQ(Learned(two), "0 0 5 for 10 s");
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(one).c_str(), kCwLoad_Lrn), 0);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 0), 3);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_EQ(Learned(one), "3 0 0 for 60 s");
}

// A learning save refused before it wrote anything (at the lock, at the folder's listing, at the
// checks of what stands on disk), then the courseware unloaded and loaded again as the study page
// does after every save, twice in a row: the next save with room writes both steps' marks and
// seconds.
TEST(NorvelFailedLearningSave, ASaveRefusedBeforeItWritesKeepsItsLearningOverAnUnload) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* name;
    const char* rules;  // null: the lock is held
    bool other;         // another learner saves the target script and the history before each
  } cases[] = {
      {"no room for the lock file", "open:1+:enospc:.lock", false},
      {"an I/O error at the lock", "lock:1+:eio", false},
      {"an I/O error at the folder's listing", "list:1+:eio", false},
      {"another Tellimor holds the lock", nullptr, false},
      {"an I/O error at the history's stat", "stat:1+:eio:.mh1", false},
      {"an I/O error reading the target script saved elsewhere", "read:1+:eio:.mt1", true},
      {"an I/O error reading the history to merge", "read:1+:eio:.mh1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    const auto refused = [&](ICwIfo* cw) {
      if (c.other) {
        EXPECT_EQ(LearnAndSave(base), 0);
      }
      return c.rules ? SaveWith(cw, c.rules) : SaveWhileLocked(cw, base);
    };
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    Learn(cw.get(), 0, 3, 100, 60);
    ASSERT_NE(refused(cw.get()), 0);
    ASSERT_EQ(cw->iUnload(), 0);
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 0), 3);
    EXPECT_EQ(cw->getIntfPriv()->iGetLrnTotalS(1), 60);
    Learn(cw.get(), 1, 4, 200, 30);
    ASSERT_NE(refused(cw.get()), 0);
    ASSERT_EQ(cw->iUnload(), 0);
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    cw.reset();
    EXPECT_EQ(Learned(base), "3 4 0 for 90 s");
    if (c.other) {
      EXPECT_EQ(ReadLearned(base), std::make_pair(std::string("renamed"), std::string("2")));
    }
  }
}

// Three coursewares learned in turn on a full disk, the third by another opening that goes away:
// each keeps its own marks and seconds until a save with room, whatever was learned between.
TEST(NorvelFailedLearningSave, EveryCoursewareKeepsItsLearningUntilASaveWithRoom) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string bases[] = {dir.path + "/T/a", dir.path + "/T/b", dir.path + "/T/c"};
  const char* const learned[] = {"3 0 0 for 10 s", "0 4 0 for 20 s", "0 0 5 for 30 s"};
  for (const std::string& b : bases) ASSERT_TRUE(MakeCw(b, true, true));
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(bases[i]);
    std::unique_ptr<ICwIfo> second;
    ICwIfo* by = cw.get();
    if (i == 2) {
      second.reset(Table()->NewCwIfo());
      by = second.get();
    }
    ASSERT_EQ(by->iLoadFromDirBaseName(W(bases[i]).c_str(), kCwLoad_Lrn), 0);
    Learn(by, i, static_cast<uint8_t>(3 + i), 100, 10 * (i + 1));
    ASSERT_NE(SaveWith(by, "write:1+:enospc"), 0);
    ASSERT_EQ(by->iUnload(), 0);
  }
  // Back to each: its learning is there, and a save writes it.
  for (int i : {0, 2, 1}) {
    SCOPED_TRACE(bases[i]);
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(bases[i]).c_str(), kCwLoad_Lrn), 0);
    EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, i), 3 + i);
    EXPECT_EQ(cw->getIntfPriv()->iGetLrnTotalS(1), 10 * (i + 1));
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
  }
  cw.reset();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Learned(bases[i]), learned[i]) << bases[i];
}

// Two openings of one history, each refused on a full disk and unloaded (the second while the
// first's learning is kept): the next load holds both, and a save with room writes both steps'
// marks and seconds, the time of each counted once.
TEST(NorvelFailedLearningSave, TwoOpeningsKeepingOneHistoryKeepBothLearnings) {
  ASSERT_NE(Table(), nullptr);
  for (const bool reopenFirst : {true, false}) {
    SCOPED_TRACE(reopenFirst ? "the first opening loads it again" : "a third opening loads it");
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> one(Table()->NewCwIfo()), two(Table()->NewCwIfo());
    ASSERT_EQ(one->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    ASSERT_EQ(two->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    Learn(one.get(), 0, 3, 100, 60);
    Learn(two.get(), 1, 4, 500, 30);
    ASSERT_NE(SaveWith(one.get(), "write:1+:enospc"), 0);
    ASSERT_NE(SaveWith(two.get(), "write:1+:enospc"), 0);
    ASSERT_EQ(one->iUnload(), 0);
    two.reset();
    std::unique_ptr<ICwIfo> third;
    ICwIfo* cw = one.get();
    if (!reopenFirst) {
      third.reset(Table()->NewCwIfo());
      cw = third.get();
    }
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    one.reset();
    third.reset();
    EXPECT_EQ(Learned(base), "3 4 0 for 90 s");
  }
}

// A learning save that skipped a target script another Tellimor saved meanwhile: no later save
// of the same opening writes its stale target over the other's, whether or not a failed save
// before left the target to be written.
TEST(NorvelFailedLearningSave, ATargetSkippedForAnotherEditIsNeverWrittenLater) {
  ASSERT_NE(Table(), nullptr);
  for (const bool failedBefore : {false, true}) {
    SCOPED_TRACE(failedBefore ? "after a failed save" : "first save");
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    cw->getIntfTrgt()->iSetCwNm("mine");
    Learn(cw.get(), 0, 3, 100, 60);
    if (failedBefore) {
      ASSERT_NE(SaveWith(cw.get(), "write:1+:enospc"), 0);
    }
    const pid_t editor = Fork(60, [&] { return EditAndSave(base, "edited"); });
    ASSERT_EQ(ExitCode(editor), 0);
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    EXPECT_EQ(ReadTexts(base), std::make_pair(std::string("edited"), std::string("edited")));
    Learn(cw.get(), 1, 4, 200, 30);
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    EXPECT_EQ(ReadTexts(base), std::make_pair(std::string("edited"), std::string("edited")));
    EXPECT_NE(ReadLearned(base).first, "mine");
    cw.reset();
    EXPECT_EQ(Learned(base), "3 4 0 for 90 s");
  }
}

// A learning save refused at any step, before anything was written or while writing, carries the
// system's error of that step and names the file it counts against.
TEST(NorvelFailedLearningSave, EveryRefusedSaveCarriesTheSystemsError) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* rules;
    int err;
  } cases[] = {
      {"stat:1:eio:.mh1", EIO},       {"stat:1+:eacces:.mh1", EACCES}, {"list:1:eio", EIO},
      {"list:1+:eacces", EACCES},     {"lock:1+:eio", EIO},            {"open:1+:enospc:.lock", ENOSPC},
      {"write:1+:enospc", ENOSPC},    {"sync:1:eio", EIO},             {"open:1+:edquot:.mh1", EDQUOT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    Learn(cw.get(), 0, 3, 100, 60);
    EXPECT_NE(SaveWith(cw.get(), c.rules), 0);
    const wchar_t* path = nullptr;
    EXPECT_EQ(cw->iGetSaveError(&path), c.err);
    ASSERT_NE(path, nullptr);
    EXPECT_NE(std::wstring(path), L"");
    // Nothing was lost: the next save with room writes it.
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    EXPECT_EQ(cw->iGetSaveError(nullptr), 0);
    cw.reset();
    EXPECT_EQ(Learned(base), "3 0 0 for 60 s");
  }
}

// Runs step with the fault seam's rules set.
int WithFaults(const std::string& rules, const std::function<int()>& step) {
  setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
  const int r = step();
  unsetenv("TELLIMOR_FS_FAULT");
  return r;
}

// The file-layer calls of each kind that a step makes, as the fault seam logs them (a call of
// this thread is logged and let through, never held); none when the step failed.
std::map<std::string, int> CallsOf(const std::function<int()>& step) {
  std::map<std::string, int> out;
  NmTestVictims::CHeldCalls held("any:1+:hold", 10000, NmTestVictims::kOffTheMainThread);
  if (!held.Ok() || step() != 0) return out;
  held.LetGo();
  EXPECT_TRUE(held.OffTheMainThread().empty()) << "a call on another thread";
  for (const std::string& call : held.OnTheMainThread()) {
    const size_t kind = call.find(' ') + 1;
    ++out[call.substr(kind, call.find(' ', kind) - kind)];
  }
  return out;
}

// One call fails, of each kind that a learning load or its first save makes, at each of its
// places: whatever that step answered (a load that failed is made again), the saves after it
// with no fault answer 0, and every level set before and after it stands on the disk, the
// seconds counted once.
TEST(NorvelFailedLearningSave, OneFailedCallNeverBlocksTheSavesAfterIt) {
  ASSERT_NE(Table(), nullptr);
  std::map<std::string, int> calls[2];  // of the load, of the save
  {
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    calls[0] = CallsOf([&] { return cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn); });
    Learn(cw.get(), 0, 3, 100, 60);
    calls[1] = CallsOf([&] { return cw->iUpdateToFiles(); });
  }
  int rows = 0;
  for (int step = 0; step < 2; ++step) {
    for (const auto& kind : calls[step]) {
      for (int n = 1; n <= kind.second; ++n, ++rows) {
        const std::string rules = kind.first + ":" + std::to_string(n) + ":eio";
        SCOPED_TRACE(std::string(step ? "save " : "load ") + rules);
        STempDir dir;
        const std::string base = dir.path + "/T/cw";
        ASSERT_TRUE(MakeCw(base, true, true));
        std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
        const auto load = [&] { return cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn); };
        if ((step ? load() : WithFaults(rules, load)) != 0) {
          ASSERT_EQ(load(), 0);
        }
        Learn(cw.get(), 0, 3, 100, 60);
        if (step) {
          WithFaults(rules, [&] { return cw->iUpdateToFiles(); });
        } else {
          EXPECT_EQ(cw->iUpdateToFiles(), 0);
        }
        Learn(cw.get(), 1, 4, 200, 30);
        EXPECT_EQ(cw->iUpdateToFiles(), 0);
        Learn(cw.get(), 2, 5, 300, 10);
        EXPECT_EQ(cw->iUpdateToFiles(), 0);
        // Nothing waits in memory for a later save: a fresh load reads what stands on the disk.
        cw.reset();
        EXPECT_FALSE(std::unique_ptr<ICwIfo>(Table()->NewCwIfo())->iDropKeptLearning(W(base).c_str()));
        EXPECT_EQ(Learned(base), "3 4 5 for 100 s");
      }
    }
  }
  // Each kind that can fail a save is among its calls.
  for (const char* kind : {"stat", "list", "open", "close", "sync", "lock", "rename", "write"})
    EXPECT_GT(calls[1].count(kind), 0u) << kind;
  EXPECT_GT(calls[0].count("read"), 0u);
  RecordProperty("rows", rows);
}

// The coursewares under folder whose learning is kept, as the library lists them.
std::vector<std::string> KeptUnder(ICwIfo* cw, const std::string& folder) {
  std::vector<std::string> out;
  const wchar_t* base = nullptr;
  for (int i = 0; cw->iGetKeptLearning(i, &base) == 0; ++i) {
    std::string b;
    for (const wchar_t* c = base; *c; ++c) b += static_cast<char>(*c);
    if (b.compare(0, folder.size(), folder) == 0) out.push_back(b.substr(folder.size()));
  }
  return out;
}

// Two coursewares left in a row after failed saves, each failing twice: each is listed once as
// kept, by the name its load opens it by, until a load takes its learning; a drop removes only
// its own, logged, and a load after it finds nothing; the other is still written whole.
TEST(NorvelFailedLearningSave, KeptLearningIsListedAndDroppedPerCourseware) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string folder = dir.path + "/T/";
  const std::string a = folder + "a", b = folder + "b";
  ASSERT_TRUE(MakeCw(a, true, true));
  ASSERT_TRUE(MakeCw(b, true, true));
  const std::string aBefore = Learned(a);
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  EXPECT_TRUE(KeptUnder(cw.get(), folder).empty());
  const wchar_t* past = nullptr;
  EXPECT_EQ(cw->iGetKeptLearning(-1, &past), -1);
  ASSERT_NE(past, nullptr);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2; ++i) {
      const std::string& base = i ? b : a;
      ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      // Taken by the load: no longer listed while it is open.
      EXPECT_EQ(KeptUnder(cw.get(), folder).size(), size_t(round ? 1 : i));
      Learn(cw.get(), round, static_cast<uint8_t>(3 + i), 100 * (round + 1), 10 * (i + 1));
      ASSERT_NE(SaveWith(cw.get(), "write:1+:enospc"), 0);
      ASSERT_EQ(cw->iUnload(), 0);
    }
    EXPECT_EQ(KeptUnder(cw.get(), folder), (std::vector<std::string>{"a", "b"}));
  }
  CErrorLog log(-1, false);
  Table()->InitDll(&log);
  EXPECT_TRUE(cw->iDropKeptLearning(W(a).c_str()));
  EXPECT_FALSE(cw->iDropKeptLearning(W(a).c_str()));
  EXPECT_FALSE(cw->iDropKeptLearning(nullptr));
  Table()->InitDll(nullptr);
  EXPECT_TRUE(log.Has("The learning of " + a + ".mh1 that no save wrote is dropped: the learner quit without "
                      "saving it."));
  EXPECT_FALSE(log.Has(b + ".mh1 that no save wrote is dropped"));
  EXPECT_EQ(KeptUnder(cw.get(), folder), std::vector<std::string>{"b"});
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(a).c_str(), kCwLoad_Lrn), 0);
  EXPECT_EQ(cw->getIntfPriv()->iGetLrnTotalS(1), 0);
  ASSERT_EQ(cw->iUnload(), 0);
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(b).c_str(), kCwLoad_Lrn), 0);
  EXPECT_TRUE(KeptUnder(cw.get(), folder).empty());
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  cw.reset();
  EXPECT_EQ(Learned(a), aBefore);
  EXPECT_EQ(Learned(b), "4 4 0 for 40 s");
}

// The learning kept for a courseware that comes back made anew (another hash name) is never taken
// into it and never dropped by a load: it stays kept and listed, with the reason each load found
// (made anew, then missing when its files are gone), beside the new one's own learning kept after
// its failed save. The first courseware put back takes its learning again; a drop logs each
// history's true reason.
TEST(NorvelFailedLearningSave, KeptLearningOfACoursewareMadeAnewStaysKeptWithItsReason) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string folder = dir.path + "/T/";
  const std::string base = folder + "cw";
  const std::wstring wbase = W(base);
  ASSERT_TRUE(MakeCw(base, true, true));
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  EXPECT_EQ(cw->iGetKeptLearningBar(wbase.c_str()), kKeptLrn_None);
  EXPECT_EQ(cw->iGetKeptLearningBar(nullptr), kKeptLrn_None);
  ASSERT_EQ(cw->iLoadFromDirBaseName(wbase.c_str(), kCwLoad_Lrn), 0);
  Learn(cw.get(), 0, 3, 100, 60);
  ASSERT_NE(SaveWith(cw.get(), "write:1+:enospc"), 0);
  ASSERT_EQ(cw->iUnload(), 0);
  EXPECT_EQ(cw->iGetKeptLearningBar(wbase.c_str()), kKeptLrn_Waits);
  const char* const exts[] = {".mt1", ".mn1", ".mh1"};
  std::vector<std::string> first;
  for (const char* ext : exts) first.push_back(ReadBytes(base + ext));
  const auto remove = [&] {
    for (const char* ext : exts) unlink((base + ext).c_str());
  };
  remove();
  ASSERT_TRUE(MakeCw(base, true, true, "FEDCBA9876543210FEDCBA9876543210"));
  {
    CErrorLog log(NmDbg::kDbgMod_Nrv, false, NmDbg::kDbgLvl_Wrn);
    Table()->InitDll(&log);
    ASSERT_EQ(cw->iLoadFromDirBaseName(wbase.c_str(), kCwLoad_Lrn), 0);
    Table()->InitDll(nullptr);
    EXPECT_TRUE(log.Has("The learning of " + base + ".mh1 that no save wrote stays kept: the courseware was made "
                        "anew since, and it cannot go into it."));
    EXPECT_FALSE(log.Has("is dropped"));
  }
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 0), 0);
  EXPECT_EQ(cw->getIntfPriv()->iGetLrnTotalS(1), 0);
  EXPECT_EQ(KeptUnder(cw.get(), folder), std::vector<std::string>{"cw"});
  EXPECT_EQ(cw->iGetKeptLearningBar(wbase.c_str()), kKeptLrn_MadeAnew);
  // The new one's own learning, its save failed too: kept beside the other, listed once.
  Learn(cw.get(), 1, 4, 500, 30);
  ASSERT_NE(SaveWith(cw.get(), "write:1+:enospc"), 0);
  ASSERT_EQ(cw->iUnload(), 0);
  EXPECT_EQ(KeptUnder(cw.get(), folder), std::vector<std::string>{"cw"});
  EXPECT_EQ(cw->iGetKeptLearningBar(wbase.c_str()), kKeptLrn_MadeAnew);
  // Gone: both stay kept, and say so.
  remove();
  EXPECT_EQ(cw->iLoadFromDirBaseName(wbase.c_str(), kCwLoad_Lrn), kCwErr_TrgtNotExist);
  EXPECT_EQ(cw->iGetKeptLearningBar(wbase.c_str()), kKeptLrn_Missing);
  EXPECT_EQ(KeptUnder(cw.get(), folder), std::vector<std::string>{"cw"});
  // The first put back: it takes its own learning, and the other's stays kept as made anew.
  for (size_t i = 0; i < first.size(); ++i) WriteBytes(base + exts[i], first[i]);
  ASSERT_EQ(cw->iLoadFromDirBaseName(wbase.c_str(), kCwLoad_Lrn), 0);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 0), 3);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 1), 0);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  ASSERT_EQ(cw->iUnload(), 0);
  EXPECT_EQ(Learned(base), "3 0 0 for 60 s");
  EXPECT_EQ(cw->iGetKeptLearningBar(wbase.c_str()), kKeptLrn_MadeAnew);
  CErrorLog log(-1, false);
  Table()->InitDll(&log);
  EXPECT_TRUE(cw->iDropKeptLearning(wbase.c_str()));
  Table()->InitDll(nullptr);
  EXPECT_TRUE(log.Has("The learning of " + base + ".mh1 that no save wrote is dropped: the courseware was made "
                      "anew since, and it cannot go into it."));
  EXPECT_FALSE(log.Has("the learner quit without saving it"));
  EXPECT_TRUE(KeptUnder(cw.get(), folder).empty());
  EXPECT_EQ(cw->iGetKeptLearningBar(wbase.c_str()), kKeptLrn_None);
}

}  // namespace
