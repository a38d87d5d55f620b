// Two learners of one courseware, each with the courseware open for learning: a learning save
// takes in what the other saved since this one read the history and writes both; it never writes
// over a courseware put in this one's place, nor over a history that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CwSettingIntf.h"
#include "NorvelTestSupport.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

const int kDilgs = 3;

// The three dialogues' listening levels and the position of mode 0 in one text.
std::string LevelsOf(ICwIfo* cw) {
  std::string out;
  for (int d = 0; d < kDilgs; ++d) out += std::to_string(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, d)) + " ";
  int pos = -1;
  cw->getIntfPriv()->iGetLrnPos(0, &pos);
  return out + "at " + std::to_string(pos);
}

// The same as a fresh reader of the files finds it.
std::string Learned(const std::string& base) {
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  if (get->iLoadFromDirBaseName(W(base).c_str()) != 0 || !get->iGetPrivExist()) return "none";
  ICwGetPriv* p = get->getIntfPrivGet();
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return "unloadable";
  int pos = -1;
  p->iGetLrnPos(0, &pos);
  const std::string viaLoad = LevelsOf(cw.get());
  std::string out;
  for (int d = 0; d < kDilgs; ++d) out += std::to_string(p->iGetDilgDiff(d, kDilgDiff_Ls)) + " ";
  out += "at " + std::to_string(pos);
  return out == viaLoad ? out : out + " | loaded as " + viaLoad;
}

// Steps of learners 'a' and 'b': "aL" loads; "a2" sets the listening level of dialogue 2 to the
// number of this save (from 1), moves the position of mode 0 there, and saves.
TEST(NorvelTwoLearners, EachSaveTakesInTheOthersLearningAndKeepsItsOwn) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* steps;
    bool history;  // a history exists before the first load
    const char* learned;
  } cases[] = {
      {"aL a0 bL b1", true, "1 2 0 at 2"},
      // A opened before B's save; other dialogues, then one dialogue.
      {"aL bL b1 a0", true, "2 1 0 at 2"},
      {"aL bL b0 a0", true, "2 0 0 at 2"},
      // Three saves in one opening each: all three kept.
      {"aL bL a0 b1 a2", true, "1 2 3 at 3"},
      {"bL aL b1 a0 b2", true, "2 1 3 at 3"},
      // A save that succeeded leaves nothing of its own to keep: the other's later level stands.
      {"aL bL a0 b0 a1", true, "2 3 0 at 3"},
      {"aL bL b1 a0", false, "2 1 0 at 2"},
      {"aL bL a0 b1 a2", false, "1 2 3 at 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.steps) + (c.history ? "" : ", no history at first"));
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeCw(base, true, c.history));
    std::unique_ptr<ICwIfo> cw[2] = {std::unique_ptr<ICwIfo>(Table()->NewCwIfo()),
                                     std::unique_ptr<ICwIfo>(Table()->NewCwIfo())};
    const std::string steps = c.steps;
    int saves = 0;
    for (size_t i = 0; i < steps.size(); i += 3) {
      ICwIfo* who = cw[steps[i] - 'a'].get();
      if (steps[i + 1] == 'L') {
        ASSERT_EQ(who->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0) << i;
        continue;
      }
      ++saves;
      who->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, steps[i + 1] - '0', static_cast<uint8_t>(saves));
      who->getIntfPriv()->iSetLrnPos(0, saves);
      ASSERT_EQ(who->iUpdateToFiles(), 0) << "save at step " << i;
      // The opening holds what it wrote.
      EXPECT_EQ(LevelsOf(who), Learned(base)) << "after the save at step " << i;
    }
    EXPECT_EQ(Learned(base), c.learned);
  }
}

using FnSetting = std::function<void(NiCwSetting::ICwIfoSetting*)>;

void SetTempo(NiCwSetting::ICwIfoSetting* s, int tempo) { s->getIntfExtn()->getIntfPlayRule()->iSetTempo(tempo); }

// The settings as a fresh learning load finds them: the extension rule's tempo, whether the
// listen and imitation modes show the target text.
std::string Settings(const std::string& base) {
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return "unloadable";
  NiCwSetting::ICwIfoSetting* s = cw->getIntfPriv()->getIntfSetting();
  return "tempo " + std::to_string(s->getIntfExtn()->getIntfPlayRule()->iGetTempo()) + " listen " +
         (s->getIntfListen()->getIntfDrawDilg()->iGetShowTarget() ? "shown" : "hidden") + " imit " +
         (s->getIntfImitate()->getIntfDrawDilg()->iGetShowTarget() ? "shown" : "hidden");
}

// The settings are taken in per mode block: a block the saving opening changed is its own, every
// other block what the other saved.
TEST(NorvelTwoLearners, SettingsAreTakenInPerModeBlock) {
  ASSERT_NE(Table(), nullptr);
  const FnSetting none = [](NiCwSetting::ICwIfoSetting*) {};
  const FnSetting hideListen = [](NiCwSetting::ICwIfoSetting* s) {
    s->getIntfListen()->getIntfDrawDilg()->iSetShowTarget(false);
  };
  const struct {
    const char* name;
    FnSetting b, a;  // B saves first, then A, both opened before B's save
    const char* settings;
  } cases[] = {
      {"B's rule, A nothing", [](NiCwSetting::ICwIfoSetting* s) { SetTempo(s, 80); }, none,
       "tempo 80 listen shown imit shown"},
      {"B's rule, A another block", [](NiCwSetting::ICwIfoSetting* s) { SetTempo(s, 80); }, hideListen,
       "tempo 80 listen hidden imit shown"},
      {"both one block: A's block whole",
       [](NiCwSetting::ICwIfoSetting* s) {
         SetTempo(s, 80);
         s->getIntfExtn()->getIntfDrawDilg()->iSetShowTarget(false);
       },
       [](NiCwSetting::ICwIfoSetting* s) { SetTempo(s, 60); }, "tempo 60 listen shown imit shown"},
      {"B two blocks, A one of them",
       [](NiCwSetting::ICwIfoSetting* s) {
         s->getIntfImitate()->getIntfDrawDilg()->iSetShowTarget(false);
         s->getIntfListen()->getIntfDrawDilg()->iSetShowTarget(false);
       },
       [](NiCwSetting::ICwIfoSetting* s) { s->getIntfListen()->getIntfDrawDilg()->iSetShowTarget(true); },
       "tempo 100 listen shown imit hidden"},
  };
  for (bool history : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (history ? "" : ", no history at first"));
      STempDir dir;
      const std::string base = dir.path + "/T/cw";
      ASSERT_TRUE(MakeCw(base, true, history));
      std::unique_ptr<ICwIfo> a(Table()->NewCwIfo()), b(Table()->NewCwIfo());
      ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      ASSERT_EQ(Settings(base).substr(0, 9), "tempo 100") << "the default tempo changed";
      c.b(b->getIntfPriv()->getIntfSetting());
      ASSERT_EQ(b->iUpdateToFiles(), 0);
      c.a(a->getIntfPriv()->getIntfSetting());
      // A's position marks that A saved something of its own.
      a->getIntfPriv()->iSetLrnPos(1, 5);
      ASSERT_EQ(a->iUpdateToFiles(), 0);
      EXPECT_EQ(Settings(base), c.settings);
      int pos = -1;
      std::unique_ptr<ICwGet> get(Table()->NewCwGet());
      ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
      get->getIntfPrivGet()->iGetLrnPos(1, &pos);
      EXPECT_EQ(pos, 5);
    }
  }
}

// The learning times per mode: the earlier first time; the last time and the position of the
// saving opening for the modes it studied, the other's for the rest; the two totals added.
TEST(NorvelTwoLearners, LearningTimesAreAddedUp) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, true, true));
  std::unique_ptr<ICwIfo> a(Table()->NewCwIfo()), b(Table()->NewCwIfo());
  ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  ICwIfoPriv* pa = a->getIntfPriv();
  ICwIfoPriv* pb = b->getIntfPriv();
  ASSERT_EQ(pb->iBeginLrn(1, 50), 0);
  ASSERT_EQ(pb->iEndLrn(1, 80), 0);
  pb->iSetLrnPos(1, 9);
  ASSERT_EQ(pb->iBeginLrn(2, 200), 0);
  ASSERT_EQ(pb->iEndLrn(2, 207), 0);
  pb->iSetLrnPos(2, 7);
  ASSERT_EQ(b->iUpdateToFiles(), 0);
  ASSERT_EQ(pa->iBeginLrn(1, 100), 0);
  ASSERT_EQ(pa->iEndLrn(1, 160), 0);
  pa->iSetLrnPos(1, 5);
  ASSERT_EQ(a->iUpdateToFiles(), 0);
  // Once more after a merged save: only the seconds added since count again.
  ASSERT_EQ(pa->iBeginLrn(1, 300), 0);
  ASSERT_EQ(pa->iEndLrn(1, 310), 0);
  ASSERT_EQ(a->iUpdateToFiles(), 0);

  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  ICwGetPriv* p = get->getIntfPrivGet();
  int pos1 = -1, pos2 = -1;
  p->iGetLrnPos(1, &pos1);
  p->iGetLrnPos(2, &pos2);
  EXPECT_EQ(p->iGetLrnFrst(1), 50);
  EXPECT_EQ(p->iGetLrnLast(1), 310);
  EXPECT_EQ(p->iGetLrnTotalS(1), 30 + 60 + 10);
  EXPECT_EQ(pos1, 5);
  EXPECT_EQ(p->iGetLrnFrst(2), 200);
  EXPECT_EQ(p->iGetLrnLast(2), 207);
  EXPECT_EQ(p->iGetLrnTotalS(2), 7);
  EXPECT_EQ(pos2, 7);
  // The opening holds the same.
  EXPECT_EQ(pa->iGetLrnTotalS(1), 100);
  EXPECT_EQ(pa->iGetLrnTotalS(2), 7);
  EXPECT_EQ(pa->iGetLrnFrst(1), 50);
}

// The other learner is another process, which saves between this one's load and save.
TEST(NorvelTwoLearners, AnotherProcessSavingBetweenLoadAndSaveIsTakenIn) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  ASSERT_TRUE(MakeCw(base, true, true));
  std::unique_ptr<ICwIfo> a(Table()->NewCwIfo());
  ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  const pid_t other = Fork(60, [&] {
    std::unique_ptr<ICwIfo> b(Table()->NewCwIfo());
    if (b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 101;
    b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 1, 4);
    b->getIntfPriv()->iSetLrnPos(0, 2);
    return b->iUpdateToFiles() == 0 ? 0 : 102;
  });
  ASSERT_EQ(ExitCode(other), 0);
  CErrorLog log(-1, false, 2);
  Table()->InitDll(&log);
  a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 0, 3);
  a->getIntfPriv()->iSetLrnPos(0, 1);
  const int r = a->iUpdateToFiles();
  Table()->InitDll(nullptr);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(log.Has("was merged with one saved elsewhere"));
  EXPECT_EQ(Learned(base), "3 4 0 at 1");
  EXPECT_EQ(LevelsOf(a.get()), "3 4 0 at 1");
}

// Every occurrence of from in the file at path replaced by to.
void ReplaceIn(const std::string& path, const std::string& from, const std::string& to) {
  std::string bytes = ReadBytes(path);
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
    bytes.replace(at, from.size(), to);
  WriteBytes(path, bytes);
}

// A courseware put in this one's place between the load and the save (another hash name at the
// target script, the history or both): that save writes nothing and says so.
TEST(NorvelTwoLearners, ACoursewareReplacedSinceTheLoadIsNeverWritten) {
  ASSERT_NE(Table(), nullptr);
  const std::string otherHash = "FEDCBA9876543210FEDCBA9876543210";
  const struct {
    const char* name;
    bool trgt, priv;
  } cases[] = {{"both", true, true}, {"target only", true, false}, {"history only", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> a(Table()->NewCwIfo());
    ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    // The history of the other courseware holds learning too.
    {
      std::unique_ptr<ICwIfo> b(Table()->NewCwIfo());
      ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 1, 4);
      ASSERT_EQ(b->iUpdateToFiles(), 0);
    }
    ASSERT_NE(ReadBytes(base + ".mt1").find(kHash), std::string::npos);
    if (c.trgt) ReplaceIn(base + ".mt1", kHash, otherHash);
    if (c.priv) ReplaceIn(base + ".mh1", kHash, otherHash);
    const std::string before = FolderState(folder);
    a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 0, 3);
    a->getIntfPriv()->iSetLrnPos(0, 1);
    EXPECT_EQ(a->iUpdateToFiles(), kCwErr_CwReplaced);
    EXPECT_EQ(FolderState(folder), before);
    // And at every later save.
    EXPECT_EQ(a->iUpdateToFiles(), kCwErr_CwReplaced);
    EXPECT_EQ(FolderState(folder), before);
  }
}

// A history saved by another since this opening read it, which cannot be parsed or read when the
// save comes (also one whose levels do not read whole): left as it is, nothing written.
TEST(NorvelTwoLearners, AHistoryThatCannotBeReadIsNeverWrittenOver) {
  ASSERT_NE(Table(), nullptr);
  using FnDamage = std::string (*)(std::string);
  const struct {
    const char* name;
    FnDamage damage;    // made of B's history and written over it, or null
    const char* fault;  // the fault seam's rules during A's save, or null
    int code;
  } cases[] = {
      {"damaged", [](std::string) -> std::string { return "<Tellimor><MainHdr>"; }, nullptr, kCwErr_PrivFormat},
      {"empty", [](std::string) { return std::string(); }, nullptr, kCwErr_PrivFormat},
      // One entry without its begin: the levels do not read whole.
      {"one damaged entry",
       [](std::string h) {
         const size_t at = h.find("BMs=\"3000\"");
         if (at == std::string::npos) ADD_FAILURE() << "no entry at 3000 in " << h;
         return at == std::string::npos ? h : h.replace(at, 3, "MsB");
       },
       nullptr, kCwErr_PrivFormat},
      {"read error", nullptr, "read:1+:eio:.mh1", kCwErr_PrivUnreadable},
      {"short reads", nullptr, "read:1+:short:.mh1", kCwErr_PrivUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> a(Table()->NewCwIfo()), b(Table()->NewCwIfo());
    ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 1, 4);
    ASSERT_EQ(b->iUpdateToFiles(), 0);
    if (c.damage) WriteBytes(base + ".mh1", c.damage(ReadBytes(base + ".mh1")));
    const std::string before = FolderState(folder);
    a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 0, 3);
    if (c.fault) setenv("TELLIMOR_FS_FAULT", c.fault, 1);
    const int r = a->iUpdateToFiles();
    unsetenv("TELLIMOR_FS_FAULT");
    EXPECT_EQ(r, c.code);
    EXPECT_EQ(FolderState(folder), before);
    if (c.damage) {
      // The next opening keeps it aside as one that does not parse.
      std::unique_ptr<ICwIfo> next(Table()->NewCwIfo());
      ASSERT_EQ(next->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      const wchar_t* kept = nullptr;
      EXPECT_TRUE(next->iGetPrivKeptAsBad(&kept));
      continue;
    }
    // Once it reads, the next save takes it in.
    EXPECT_EQ(a->iUpdateToFiles(), 0);
    EXPECT_EQ(Learned(base), "3 4 0 at 0");
  }
}

}  // namespace
