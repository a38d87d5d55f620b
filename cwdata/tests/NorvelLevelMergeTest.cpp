// Levels of many dialogues set in one opening, in any order, while another learner saves the
// history: every level set stands at its dialogue's entry, the history holds one entry per
// dialogue, and where both set one dialogue the later save's level stands. Also over the learning
// a failed save kept, two openings' kept learning joined, a history on disk that holds two
// entries of one name or a name its writer would change, and two learners' processes interleaved.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"
#include "base/tests/TimeLimit.h"
#include "platform/tests/BlockedThread.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

const int kDilgs = 20;

// A folder of its own, on a memory file system where there is one: the model runs many saves.
struct SFastDir {
  SFastDir() {
    char tmpl[] = "/dev/shm/norvel-merge-XXXXXX";
    char tmpl2[] = "/tmp/norvel-merge-XXXXXX";
    const char* made = access("/dev/shm", W_OK) == 0 ? mkdtemp(tmpl) : nullptr;
    if (!made) made = mkdtemp(tmpl2);
    path = made ? made : "";
  }
  ~SFastDir() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
  std::string path;
};

// A courseware of kDilgs dialogues (1 s each, 2 s apart) and its history with one entry per
// dialogue, every level 0.
bool MakeCw20(const std::string& base) {
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  if (t->iCreateTrgtFile(W(base).c_str(), 1, kDilgs, "ogg", 2000 * kDilgs + 1000) != 0) return false;
  t->iSetHash(kHash);
  t->iSetLang("en");
  for (int i = 0; i < kDilgs; ++i) {
    t->iSetDilgBeginMs(i, 1000 + 2000 * i);
    t->iSetDilgEndMs(i, 2000 + 2000 * i);
    t->iSetDilgOrigTxt(i, ("target " + std::to_string(i)).c_str());
  }
  if (t->iUpdateTrgtFile() != 0) return false;
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return false;
  for (int i = 0; i < kDilgs; ++i) cw->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, i, 0);
  return cw->iUpdateToFiles() == 0;
}

// What the files hold: the number of entries the history file holds; unless whole is false, each
// dialogue's listening level at the entry of its name and the total seconds of modes 0 to 2.
struct SLearned {
  std::vector<int> levels;
  std::vector<std::string> kinds;  // per dialogue "Im/Ls/Pr"
  int seconds[3] = {0, 0, 0};
  int entries = -1;
};

const int kKinds[3] = {kDilgDiff_Im, kDilgDiff_Ls, kDilgDiff_Pr};

// A dialogue's three kinds of level as SLearned::kinds gives them.
std::string KindsText(const int* levels) {
  return std::to_string(levels[0]) + "/" + std::to_string(levels[1]) + "/" + std::to_string(levels[2]);
}

SLearned Learned(const std::string& base, bool whole = true) {
  SLearned out;
  // Counted in the file's bytes, as written.
  const std::string bytes = ReadBytes(base + ".mh1");
  out.entries = 0;
  for (size_t at = bytes.find("<Dlg "); at != std::string::npos; at = bytes.find("<Dlg ", at + 1)) ++out.entries;
  if (!whole) return out;
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  if (get->iLoadFromDirBaseName(W(base).c_str()) != 0 || !get->iGetPrivExist()) return out;
  ICwGetTrgt* t = get->getIntfTrgtGet();
  ICwGetPriv* p = get->getIntfPrivGet();
  for (int d = 0; d < t->iGetDilgCount(); ++d) {
    int levels[3] = {-1, -1, -1};
    for (int h = 0; h < p->iGetDilgCount(); ++h)
      if (std::string(p->iGetDilgName(h)) == t->iGetDilgName(d))
        for (int k = 0; k < 3; ++k) levels[k] = p->iGetDilgDiff(h, kKinds[k]);
    out.levels.push_back(levels[1]);
    out.kinds.push_back(KindsText(levels));
  }
  for (int m = 0; m < 3; ++m) out.seconds[m] = p->iGetLrnTotalS(m);
  return out;
}

std::string Text(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += t + " ";
  return s;
}

// The levels a learning load of base links to its dialogues, in this process, each as text: of
// kind, or of every kind ("Im/Ls/Pr") where kind is 0; *loaded tells whether the load succeeded.
std::vector<std::string> LoadedTexts(const std::string& base, int kind, bool* loaded) {
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  std::vector<std::string> got;
  *loaded = cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) == 0;
  if (!*loaded) return got;
  ICwIfoDilg* d = cw->getIntfDilg();
  for (int i = 0; i < d->iGetDilgCount(); ++i) {
    int levels[3];
    for (int k = 0; k < 3; ++k) levels[k] = d->iGetDilgDiff(kKinds[k], i);
    got.push_back(kind ? std::to_string(d->iGetDilgDiff(kind, i)) : KindsText(levels));
  }
  return got;
}

// The same in a process of its own (a load here would take the learning this process kept): 0
// when they are want.
int LoadedAre(const std::string& base, int kind, const std::vector<std::string>& want) {
  return ExitCode(Fork(60, [&] {
    bool loaded = false;
    const std::vector<std::string> got = LoadedTexts(base, kind, &loaded);
    if (!loaded) return 101;
    if (got == want) return 0;
    fprintf(stderr, "loaded as %s\n", Text(got).c_str());
    return 1;
  }));
}

// The listening levels: 0 when they are want.
int LoadedLevelsAre(const std::string& base, const std::vector<int>& want) {
  std::vector<std::string> texts;
  for (int l : want) texts.push_back(std::to_string(l));
  return LoadedAre(base, kDilgDiff_Ls, texts);
}

// The three kinds of level of each dialogue ("Im/Ls/Pr"): 0 when they are want.
int LoadedKindsAre(const std::string& base, const std::vector<std::string>& want) { return LoadedAre(base, 0, want); }

std::string Text(const std::vector<int>& levels) {
  std::string s;
  for (int l : levels) s += std::to_string(l) + " ";
  return s;
}

// The levels as given: dialogue d at levels[d].
std::vector<int> Levels(std::initializer_list<std::pair<int, int>> set) {
  std::vector<int> out(kDilgs, 0);
  for (const auto& s : set) out[static_cast<size_t>(s.first)] = s.second;
  return out;
}

int SaveWith(ICwIfo* cw, const char* rules) {
  if (rules) setenv("TELLIMOR_FS_FAULT", rules, 1);
  const int r = cw->iUpdateToFiles();
  unsetenv("TELLIMOR_FS_FAULT");
  return r;
}

// Levels set on several dialogues out of their order in one opening while another process saves
// a level of its own: every level stands, one entry per dialogue.
TEST(NorvelLevelMerge, LevelsSetInAnyOrderAllStandOverAnothersSave) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    std::vector<int> order;  // the dialogues A sets, in this order
    int other;               // the dialogue the other process sets
  } cases[] = {
      {{7, 4, 6, 2, 9}, 11},
      {{19, 0, 10}, 5},
      {{3, 2, 1, 0}, 0},  // one dialogue both set: A's save is the later
      {{12, 13, 8}, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Text(c.order) + "other " + std::to_string(c.other));
    SFastDir dir;
    const std::string base = dir.path + "/cw";
    ASSERT_TRUE(MakeCw20(base));
    std::unique_ptr<ICwIfo> a(Table()->NewCwIfo());
    ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    std::vector<int> want(kDilgs, 0);
    want[static_cast<size_t>(c.other)] = 5;
    int level = 1;
    for (int d : c.order) {
      a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, d, static_cast<uint8_t>(level));
      want[static_cast<size_t>(d)] = level++;
    }
    const pid_t other = Fork(60, [&] {
      std::unique_ptr<ICwIfo> b(Table()->NewCwIfo());
      if (b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 101;
      b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, c.other, 5);
      return b->iUpdateToFiles() == 0 ? 0 : 102;
    });
    ASSERT_EQ(ExitCode(other), 0);
    ASSERT_EQ(a->iUpdateToFiles(), 0);
    SLearned got = Learned(base);
    EXPECT_EQ(Text(got.levels), Text(want));
    EXPECT_EQ(got.entries, kDilgs);
    EXPECT_EQ(LoadedLevelsAre(base, want), 0);
    // And at the next save of the same opening, with the other's history taken in.
    a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, c.order.front(), 7);
    want[static_cast<size_t>(c.order.front())] = 7;
    ASSERT_EQ(a->iUpdateToFiles(), 0);
    got = Learned(base);
    EXPECT_EQ(Text(got.levels), Text(want));
    EXPECT_EQ(got.entries, kDilgs);
    EXPECT_EQ(LoadedLevelsAre(base, want), 0);
  }
}

// Two openings of one courseware in one run: A's save lands before the flush of its folder fails,
// B's save fails, both are unloaded; the opening that takes their joined learning writes it onto
// A's landed history, one entry per dialogue.
TEST(NorvelLevelMerge, TwoOpeningsKeptLearningJoinedOntoALandedSave) {
  ASSERT_NE(Table(), nullptr);
  SFastDir dir;
  const std::string base = dir.path + "/cw";
  ASSERT_TRUE(MakeCw20(base));
  std::unique_ptr<ICwIfo> a(Table()->NewCwIfo()), b(Table()->NewCwIfo());
  ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  for (int d : {11, 3}) a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, d, static_cast<uint8_t>(d % 5 + 1));
  for (int d : {7, 4, 6, 2, 9, 3}) b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, d, static_cast<uint8_t>(d % 4 + 2));
  a->getIntfPriv()->iBeginLrn(1, 100);
  a->getIntfPriv()->iEndLrn(1, 160);
  b->getIntfPriv()->iBeginLrn(1, 200);
  b->getIntfPriv()->iEndLrn(1, 230);
  ASSERT_NE(SaveWith(a.get(), "sync:2:eio"), 0);
  ASSERT_EQ(Learned(base).entries, kDilgs) << "A's save did not land";
  ASSERT_NE(SaveWith(b.get(), "write:1+:enospc:.mh1"), 0);
  ASSERT_EQ(a->iUnload(), 0);
  ASSERT_EQ(b->iUnload(), 0);
  std::unique_ptr<ICwIfo> c(Table()->NewCwIfo());
  ASSERT_EQ(c->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  ASSERT_EQ(c->iUpdateToFiles(), 0);
  const SLearned got = Learned(base);
  // B's save failed after A's: its level of dialogue 3 stands.
  const std::vector<int> want = Levels({{11, 2}, {3, 5}, {7, 5}, {4, 2}, {6, 4}, {2, 4}, {9, 3}});
  EXPECT_EQ(Text(got.levels), Text(want));
  EXPECT_EQ(got.seconds[1], 90);
  EXPECT_EQ(got.entries, kDilgs);
  EXPECT_EQ(LoadedLevelsAre(base, want), 0);
}

// bytes with one more entry counted in the history's header.
std::string OneMore(std::string bytes) {
  const size_t at = bytes.find("<DlgCnt>20<");
  return at == std::string::npos ? bytes : bytes.replace(at, 11, "<DlgCnt>21<");
}

// The <Dlg ...> element of the history entry named nm in bytes, with its level block.
std::string EntryOf(const std::string& bytes, const std::string& nm) {
  const size_t at = bytes.find("<Dlg Nm=\"" + nm + "\"");
  const size_t end = at == std::string::npos ? at : bytes.find("</Dlg>", at);
  return end == std::string::npos ? std::string() : bytes.substr(at, end + 6 - at);
}

// A history saved elsewhere that holds two entries of one dialogue's name (the later one of the
// later save), or an entry whose name holds a character its writer leaves out: a save that takes
// it in, and a load of it, see one entry per dialogue, the later entry's level standing.
TEST(NorvelLevelMerge, DoubledOrDamagedNamesOnDiskBecomeOneEntryPerDialogue) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* name;
    // The history's bytes after the other's save, the name of dialogue 5 and its entry given.
    std::string (*damage)(const std::string& bytes, const std::string& nm, const std::string& entry);
    int level5;  // the level of dialogue 5 the damaged history gives
  } cases[] = {
      {"a second entry of one name after the first",
       [](const std::string& b, const std::string&, const std::string& e) {
         std::string twice = e;
         twice.replace(twice.find("Ls=\"4\""), 6, "Ls=\"6\"");
         return OneMore(std::string(b).replace(b.find(e), e.size(), e + "\n  " + twice));
       },
       6},
      {"a name with a control character",
       [](const std::string& b, const std::string& nm, const std::string& e) {
         std::string bad = e;
         bad.replace(bad.find(nm), nm.size(), nm.substr(0, 3) + "&#1;" + nm.substr(3));
         return std::string(b).replace(b.find(e), e.size(), bad);
       },
       4},
      {"a doubled name with a control character",
       [](const std::string& b, const std::string& nm, const std::string& e) {
         std::string bad = e;
         bad.replace(bad.find(nm), nm.size(), nm + "&#2;");
         bad.replace(bad.find("Ls=\"4\""), 6, "Ls=\"3\"");
         return OneMore(std::string(b).replace(b.find(e), e.size(), e + "\n  " + bad));
       },
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SFastDir dir;
    const std::string base = dir.path + "/cw", hist = base + ".mh1";
    ASSERT_TRUE(MakeCw20(base));
    std::unique_ptr<ICwIfo> a(Table()->NewCwIfo()), b(Table()->NewCwIfo());
    ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 5, 4);
    ASSERT_EQ(b->iUpdateToFiles(), 0);
    std::unique_ptr<ICwGet> get(Table()->NewCwGet());
    ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
    const std::string nm = get->getIntfTrgtGet()->iGetDilgName(5);
    const std::string bytes = ReadBytes(hist), entry = EntryOf(bytes, nm);
    ASSERT_FALSE(entry.empty()) << bytes;
    WriteBytes(hist, c.damage(bytes, nm, entry));
    // A load of the damaged history.
    std::vector<int> want = Levels({{5, c.level5}});
    EXPECT_EQ(LoadedLevelsAre(base, want), 0);
    // A save that takes it in: A's levels, set out of order, over it.
    for (int d : {12, 5, 2}) a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, d, static_cast<uint8_t>(d % 5 + 1));
    a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 4, 2);
    ASSERT_EQ(a->iUpdateToFiles(), 0);
    want = Levels({{12, 3}, {5, 1}, {2, 3}, {4, 2}});
    const SLearned got = Learned(base);
    EXPECT_EQ(Text(got.levels), Text(want));
    EXPECT_EQ(got.entries, kDilgs);
    EXPECT_EQ(LoadedLevelsAre(base, want), 0);
  }
}

// Dialogues whose names differ only in what the files' writer leaves out or replaces (a control
// character, two bytes that are no UTF-8, no name beside a name of control characters at the same
// times), as another program or a hand edit leaves them in a script: each keeps a level of its own
// at a load and after another learner's save is merged in, one entry per dialogue.
TEST(NorvelLevelMerge, LookAlikeNamesKeepTheirOwnLevels) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* what;
    std::string name3, name4;  // as the script's bytes give them
    bool sameTimes;            // dialogue 4 at dialogue 3's times
  } cases[] = {
      {"a control character", "AB&#1;CD", "ABCD", false},
      {"two bytes that are no UTF-8", "AB\xff", "AB\xfe", false},
      {"no name beside control characters, same times", "", "&#2;&#3;", true},
      {"control characters beside no name, same times", "&#4;", "", true},
      {"a tab and a line feed are kept", "AB&#9;CD", "AB&#10;CD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SFastDir dir;
    const std::string base = dir.path + "/cw";
    ASSERT_TRUE(MakeCw20(base));
    {
      std::unique_ptr<ICwGet> get(Table()->NewCwGet());
      ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
      std::string bytes = ReadBytes(base + ".mt1");
      const std::string names[2] = {get->getIntfTrgtGet()->iGetDilgName(3), get->getIntfTrgtGet()->iGetDilgName(4)};
      const std::string times4 = c.sameTimes ? "BMs=\"7000\" EMs=\"8000\"" : "BMs=\"9000\" EMs=\"10000\"";
      const std::string from[2] = {"Nm=\"" + names[0] + "\" BMs=\"7000\" EMs=\"8000\"",
                                   "Nm=\"" + names[1] + "\" BMs=\"9000\" EMs=\"10000\""};
      const std::string to[2] = {"Nm=\"" + c.name3 + "\" BMs=\"7000\" EMs=\"8000\"", "Nm=\"" + c.name4 + "\" " + times4};
      for (int k = 0; k < 2; ++k) {
        const size_t at = bytes.find(from[k]);
        ASSERT_NE(at, std::string::npos) << bytes;
        bytes.replace(at, from[k].size(), to[k]);
      }
      WriteBytes(base + ".mt1", bytes);
    }
    std::unique_ptr<ICwIfo> a(Table()->NewCwIfo());
    ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    ASSERT_EQ(a->getIntfDilg()->iGetDilgCount(), kDilgs);
    a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 3, 3);
    a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 4, 4);
    ASSERT_EQ(a->iUpdateToFiles(), 0);
    std::vector<int> want = Levels({{3, 3}, {4, 4}});
    EXPECT_EQ(LoadedLevelsAre(base, want), 0);
    EXPECT_EQ(Learned(base, false).entries, kDilgs);
    // Another learner's save of one of them, merged into A's next save of the other.
    const pid_t other = Fork(60, [&] {
      std::unique_ptr<ICwIfo> b(Table()->NewCwIfo());
      if (b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 101;
      b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 4, 5);
      return b->iUpdateToFiles() == 0 ? 0 : 102;
    });
    ASSERT_EQ(ExitCode(other), 0);
    a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 3, 6);
    ASSERT_EQ(a->iUpdateToFiles(), 0);
    want = Levels({{3, 6}, {4, 5}});
    EXPECT_EQ(LoadedLevelsAre(base, want), 0);
    EXPECT_EQ(Learned(base, false).entries, kDilgs);
  }
}

// Two learners' processes set two kinds of level of one dialogue, or the same kind: the other's
// save comes first, then A's, which merges it in. Each kind both did not set stays the other's;
// where both set one kind, A's (the later save's) stands.
TEST(NorvelLevelMerge, KindsOfOneDialogueSetByTwoLearnersEachStand) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    int kindA, kindB;
    const char* want;  // dialogue 1's levels after both saves: Im/Ls/Pr
  } cases[] = {
      {kDilgDiff_Pr, kDilgDiff_Im, "3/0/4"},
      {kDilgDiff_Ls, kDilgDiff_Pr, "0/4/3"},
      {kDilgDiff_Im, kDilgDiff_Ls, "4/3/0"},
      {kDilgDiff_Ls, kDilgDiff_Ls, "0/4/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kindA) + " beside " + std::to_string(c.kindB));
    SFastDir dir;
    const std::string base = dir.path + "/cw";
    ASSERT_TRUE(MakeCw20(base));
    std::unique_ptr<ICwIfo> a(Table()->NewCwIfo());
    ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    a->getIntfDilg()->iSetDilgDiff(c.kindA, 1, 4);
    const pid_t other = Fork(60, [&] {
      std::unique_ptr<ICwIfo> b(Table()->NewCwIfo());
      if (b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 101;
      b->getIntfDilg()->iSetDilgDiff(c.kindB, 1, 3);
      return b->iUpdateToFiles() == 0 ? 0 : 102;
    });
    ASSERT_EQ(ExitCode(other), 0);
    ASSERT_EQ(a->iUpdateToFiles(), 0);
    const SLearned got = Learned(base);
    ASSERT_EQ(got.kinds.size(), static_cast<size_t>(kDilgs));
    EXPECT_EQ(got.kinds[1], c.want);
    EXPECT_EQ(got.entries, kDilgs);
    // A shows what stands.
    int shown[3];
    for (int k = 0; k < 3; ++k) shown[k] = a->getIntfDilg()->iGetDilgDiff(kKinds[k], 1);
    EXPECT_EQ(KindsText(shown), c.want);
  }
}

// X's listening level of dialogue 3 is kept over a failed save; A takes it at its load, B (open
// beside A) sets that level after; both saves fail; whichever is unloaded last, the opening that
// takes the joined learning saves B's level: the one set last, not the one A only carried.
TEST(NorvelLevelMerge, TheLevelSetLastStandsOverOneOnlyCarried) {
  ASSERT_NE(Table(), nullptr);
  for (const bool bFirst : {true, false}) {
    SCOPED_TRACE(bFirst ? "B unloaded first" : "A unloaded first");
    SFastDir dir;
    const std::string base = dir.path + "/cw";
    ASSERT_TRUE(MakeCw20(base));
    {
      std::unique_ptr<ICwIfo> x(Table()->NewCwIfo());
      ASSERT_EQ(x->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      x->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 3, 7);
      x->getIntfDilg()->iSetDilgDiff(kDilgDiff_Im, 3, 1);
      ASSERT_NE(SaveWith(x.get(), "write:1+:enospc:.mh1"), 0);
      ASSERT_EQ(x->iUnload(), 0);
    }
    std::unique_ptr<ICwIfo> a(Table()->NewCwIfo()), b(Table()->NewCwIfo());
    ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    ASSERT_EQ(a->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 3), 7);
    ASSERT_EQ(b->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 3), 0);
    b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 3, 2);
    b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Pr, 5, 6);
    a->getIntfDilg()->iSetDilgDiff(kDilgDiff_Pr, 3, 4);
    ASSERT_NE(SaveWith(a.get(), "write:1+:enospc:.mh1"), 0);
    ASSERT_NE(SaveWith(b.get(), "write:1+:enospc:.mh1"), 0);
    ICwIfo* order[2] = {bFirst ? b.get() : a.get(), bFirst ? a.get() : b.get()};
    for (ICwIfo* cw : order) ASSERT_EQ(cw->iUnload(), 0);
    std::unique_ptr<ICwIfo> c(Table()->NewCwIfo());
    ASSERT_EQ(c->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    ASSERT_EQ(c->iUpdateToFiles(), 0);
    std::vector<std::string> want(kDilgs, "0/0/0");
    want[3] = "1/2/4";
    want[5] = "0/0/6";
    const SLearned got = Learned(base);
    EXPECT_EQ(got.kinds, want);
    EXPECT_EQ(got.entries, kDilgs);
    EXPECT_EQ(LoadedKindsAre(base, want), 0);
  }
}

// X's listening level of dialogue 3 is kept over a failed save; A takes it at its load and sets
// nothing; B sets that level after X and its save lands (B opened after A's take, or before X's
// unload and saved before A's load). Whether A saves after B or is only unloaded and the next
// opening writes what it kept, B's level stands, not the one A only carried; X's other kind lands.
TEST(NorvelLevelMerge, ALevelLandedStandsOverAnOlderOneCarried) {
  ASSERT_NE(Table(), nullptr);
  for (const bool bBeforeA : {false, true}) {
    for (const bool aSaves : {true, false}) {
      SCOPED_TRACE(std::string(bBeforeA ? "B saved before A's load" : "B saved after A's take") +
                   (aSaves ? ", A saves" : ", A unloaded, the next opening saves"));
      SFastDir dir;
      const std::string base = dir.path + "/cw";
      ASSERT_TRUE(MakeCw20(base));
      std::unique_ptr<ICwIfo> x(Table()->NewCwIfo()), a(Table()->NewCwIfo()), b(Table()->NewCwIfo());
      ASSERT_EQ(x->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      x->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 3, 4);
      x->getIntfDilg()->iSetDilgDiff(kDilgDiff_Im, 3, 1);
      ASSERT_NE(SaveWith(x.get(), "write:1+:enospc:.mh1"), 0);
      // B's save lands: the disk holds its level.
      const auto bSaves = [&] {
        b->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 3, 2);
        return b->iUpdateToFiles() == 0 && Learned(base).kinds[3] == "0/2/0";
      };
      if (bBeforeA) {
        ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
        ASSERT_EQ(x->iUnload(), 0);
        ASSERT_TRUE(bSaves());
        ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
        EXPECT_EQ(a->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 3), 2) << "A shows what stands";
      } else {
        ASSERT_EQ(x->iUnload(), 0);
        ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
        ASSERT_EQ(a->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 3), 4);
        ASSERT_EQ(b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
        ASSERT_TRUE(bSaves());
      }
      if (aSaves) {
        ASSERT_EQ(a->iUpdateToFiles(), 0);
        EXPECT_EQ(a->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 3), 2) << "A shows what stands";
      } else {
        ASSERT_EQ(a->iUnload(), 0);
        std::unique_ptr<ICwIfo> c(Table()->NewCwIfo());
        ASSERT_EQ(c->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
        ASSERT_EQ(c->iUpdateToFiles(), 0);
      }
      std::vector<std::string> want(kDilgs, "0/0/0");
      want[3] = "1/2/0";
      const SLearned got = Learned(base);
      EXPECT_EQ(got.kinds, want);
      EXPECT_EQ(got.entries, kDilgs);
      EXPECT_EQ(LoadedKindsAre(base, want), 0);
    }
  }
}

// A level set: of dialogue first, kind slot second (Im, Ls, Pr); its value and when it was set.
typedef std::map<std::pair<int, int>, std::pair<int, int>> TLevelsSet;

// The levels per dialogue, as SLearned::kinds gives them.
std::vector<std::string> KindsOf(const std::vector<std::array<int, 3>>& levels) {
  std::vector<std::string> out;
  for (const auto& l : levels) out.push_back(KindsText(l.data()));
  return out;
}

// Writer w of the model: what it set and studied that no save wrote yet.
struct SWriter {
  std::unique_ptr<ICwIfo> cw;
  bool loaded = false;
  TLevelsSet levels;
  int seconds[3] = {0, 0, 0};
};

// The learning an unload kept: of each kind of a dialogue, the level set last.
struct SSlot {
  bool has = false;
  TLevelsSet levels;
  int seconds[3] = {0, 0, 0};
};

// One process of the model: the learning its unloads kept and, of each kind of a dialogue, when
// the level its landed saves wrote was set. Of each kind, the level set last stands, whichever
// opening carried or landed it.
struct SProcessModel {
  SSlot slot;
  std::map<std::pair<int, int>, int> landedAt;
  int setAt = 0;
  int joined = 0, carriedOver = 0, taken = 0, beaten = 0;

  // The levels of a save that landed go onto disk, each but one set before a level of its kind
  // that a save of this process landed (that one stands): the kinds written.
  std::vector<std::pair<int, int>> Land(const TLevelsSet& levels, std::vector<std::array<int, 3>>* disk) {
    std::vector<std::pair<int, int>> written;
    for (const auto& l : levels) {
      int& at = landedAt[l.first];
      if (l.second.second < at) {
        ++beaten;
        continue;
      }
      at = l.second.second;
      (*disk)[static_cast<size_t>(l.first.first)][static_cast<size_t>(l.first.second)] = l.second.first;
      written.push_back(l.first);
    }
    return written;
  }
  // An unload: what x set and studied that no save wrote joins the slot, of each kind the level
  // set last.
  void Keep(SWriter& x) {
    if (slot.has) ++joined;
    for (const auto& l : x.levels) {
      auto had = slot.levels.find(l.first);
      if (had == slot.levels.end()) {
        slot.levels.insert(l);
      } else if (had->second.second > l.second.second) {
        ++carriedOver;
      } else {
        had->second = l.second;
      }
    }
    for (int m = 0; m < 3; ++m) slot.seconds[m] += x.seconds[m], x.seconds[m] = 0;
    slot.has = slot.has || !x.levels.empty() || slot.seconds[0] + slot.seconds[1] + slot.seconds[2] > 0;
    x.levels.clear();
  }
  // A load: x takes the slot.
  void Take(SWriter& x) {
    if (!slot.has) return;
    x.levels = slot.levels;
    for (int m = 0; m < 3; ++m) x.seconds[m] = slot.seconds[m];
    slot = SSlot();
    ++taken;
  }
};

// Two openings learn in turn: random kinds of level on random dialogues in random order, several
// per save, and seconds of random modes; some saves fail (landing or not, by the fault seam) and
// some are followed by an unload, which keeps the learning for the next load, joined with what the
// other opening kept (of each kind, the level set last), and a load takes it; an opening is also
// unloaded without a save, so that the other's saves land between its take and the unload that
// keeps what it carried again. After every save the history holds one entry per dialogue, and at
// the end every level of every kind and every mode's seconds the model holds.
TEST(NorvelLevelMerge, RandomLevelsOrdersFaultsAndKeptLearningMatchTheModel) {
  ASSERT_NE(Table(), nullptr);
  const char* const kFaults[] = {"write:1+:enospc:.mh1", "rename:1:eio", "sync:1:eio", "sync:2:eio"};
  int failed = 0, landedFailed = 0, joined = 0, taken = 0, carriedOver = 0, beaten = 0, keptAgain = 0;
  SFastDir made;
  ASSERT_TRUE(MakeCw20(made.path + "/cw"));
  const std::string files[2] = {ReadBytes(made.path + "/cw.mt1"), ReadBytes(made.path + "/cw.mh1")};
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    SFastDir dir;
    const std::string base = dir.path + "/cw", hist = base + ".mh1";
    WriteBytes(base + ".mt1", files[0]);
    WriteBytes(hist, files[1]);
    std::vector<std::array<int, 3>> disk(kDilgs, {0, 0, 0});
    int diskS[3] = {0, 0, 0};
    SWriter w[2];
    SProcessModel model;
    int clock = 1000;
    // After every save one entry per dialogue; the levels and seconds at the end of the run.
    const auto entries = [&](const char* when) {
      EXPECT_EQ(Learned(base, false).entries, kDilgs) << when;
      return !::testing::Test::HasFailure();
    };
    const auto check = [&](const char* when) {
      const SLearned got = Learned(base);
      EXPECT_EQ(Text(got.kinds), Text(KindsOf(disk))) << when;
      for (int m = 0; m < 3; ++m) EXPECT_EQ(got.seconds[m], diskS[m]) << when << ", mode " << m;
      EXPECT_EQ(got.entries, kDilgs) << when;
    };
    // A save that landed: its levels and seconds are on disk; one that succeeded has nothing left.
    const auto landed = [&](SWriter& x, bool done) {
      model.Land(x.levels, &disk);
      for (int m = 0; m < 3; ++m) diskS[m] += x.seconds[m], x.seconds[m] = 0;
      if (done) x.levels.clear();
    };
    const auto load = [&](SWriter& x) {
      x.cw.reset(Table()->NewCwIfo());
      ASSERT_EQ(x.cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      x.loaded = true;
      model.Take(x);
    };
    const auto unload = [&](SWriter& x) {
      ASSERT_EQ(x.cw->iUnload(), 0);
      x.loaded = false;
      model.Keep(x);
    };
    load(w[0]);
    load(w[1]);
    for (int step = 0; step < 16 && !::testing::Test::HasFailure(); ++step) {
      SWriter& x = w[pick(2)];
      if (!x.loaded) {
        load(x);
        continue;
      }
      if (pick(6) == 0) {
        // Unloaded without a save: what it carries (taken, or left by a failed save) is kept again.
        if (!x.levels.empty()) ++keptAgain;
        unload(x);
        continue;
      }
      for (int k = 1 + pick(5); k > 0; --k) {
        // Half of them on a few dialogues, so that the openings often set the same.
        const int d = pick(2) ? pick(3) : pick(kDilgs), kind = pick(3), level = 1 + pick(6);
        x.cw->getIntfDilg()->iSetDilgDiff(kKinds[kind], d, static_cast<uint8_t>(level));
        x.levels[{d, kind}] = {level, ++model.setAt};
      }
      if (pick(2)) {
        const int mode = pick(3), s = 1 + pick(50);
        ASSERT_EQ(x.cw->getIntfPriv()->iBeginLrn(mode, clock), 0);
        ASSERT_EQ(x.cw->getIntfPriv()->iEndLrn(mode, clock + s), 0);
        clock += s + 1;
        x.seconds[mode] += s;
      }
      const bool fault = pick(2) == 0;
      const std::string before = ReadBytes(hist);
      const int r = SaveWith(x.cw.get(), fault ? kFaults[pick(4)] : nullptr);
      if (r == 0) {
        landed(x, true);
      } else {
        ASSERT_TRUE(fault) << "a save without a fault failed: " << r;
        ++failed;
        if (ReadBytes(hist) != before) {
          ++landedFailed;
          landed(x, false);
        }
      }
      if (!entries(r == 0 ? "after a save" : "after a failed save")) break;
      // Unloaded: the learning no save wrote is kept, over what the other opening kept.
      if (r != 0 && pick(2)) unload(x);
    }
    // Each opening's last save has room.
    for (SWriter& x : w) {
      if (::testing::Test::HasFailure()) break;
      if (!x.loaded) load(x);
      ASSERT_EQ(x.cw->iUpdateToFiles(), 0);
      landed(x, true);
      entries("after the last saves");
    }
    check("after the last saves");
    // A learning load links the same (a process each: a few of the runs).
    if (seed % 10 == 0) {
      EXPECT_EQ(LoadedKindsAre(base, KindsOf(disk)), 0);
    }
    joined += model.joined, taken += model.taken, carriedOver += model.carriedOver, beaten += model.beaten;
    if (::testing::Test::HasFailure()) break;
  }
  // The runs reached what they are for.
  EXPECT_GT(failed, 300);
  EXPECT_GT(landedFailed, 50);
  EXPECT_GT(joined, 10);
  EXPECT_GT(taken, 100);
  // Joins where the set kept before was the later one.
  EXPECT_GT(carriedOver, 5);
  // Unloads without a save of an opening that carried learning, and landed levels that stood
  // over one set before them that an opening carried.
  EXPECT_GT(keptAgain, 100);
  EXPECT_GT(beaten, 100);
}

// A line to fd: false when it could not be written whole.
bool WriteLine(int fd, const std::string& line) {
  const std::string text = line + "\n";
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

// The next line from fd, waiting at most timeoutMs for each byte (-1: no bound): false at its end,
// on an error or after the bound.
bool ReadLine(int fd, int timeoutMs, std::string* line) {
  line->clear();
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line->push_back(c);
  }
}

// A learner's process: two openings of base for learning (i: 0 or 1), driven a line at a time.
//   load i               a learning load (which takes the learning this process kept)
//   unload i             an unload (which keeps the learning no save wrote)
//   step i F M S C N d k l..  levels l of kind slot k (Im, Ls, Pr) set on dialogues d in this
//                        order, S seconds of mode M from clock C (none when S is 0), and a save
//                        under the fault rules F (- none)
//   quit                 the end
// Each but the last is answered with its result.
int ServeLearner(const std::string& base, int in, int out) {
  std::unique_ptr<ICwIfo> openings[2];
  std::string line;
  while (ReadLine(in, -1, &line)) {
    std::istringstream s(line);
    std::string what;
    int i = -1;
    s >> what >> i;
    int r = 0;
    if (what == "quit") return 0;
    std::unique_ptr<ICwIfo>* cw = i == 0 || i == 1 ? &openings[i] : nullptr;
    if (!cw) {
      r = 202;
    } else if (what == "load") {
      cw->reset(Table()->NewCwIfo());
      r = (*cw)->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn);
    } else if (what == "unload" && *cw) {
      r = (*cw)->iUnload();
      cw->reset();
    } else if (what == "step" && *cw) {
      std::string rules;
      int mode = 0, seconds = 0, clock = 0, n = 0;
      s >> rules >> mode >> seconds >> clock >> n;
      for (int k = 0; k < n; ++k) {
        int d = 0, kind = 0, level = 0;
        s >> d >> kind >> level;
        (*cw)->getIntfDilg()->iSetDilgDiff(kKinds[kind % 3], d, static_cast<uint8_t>(level));
      }
      if (seconds > 0 && ((*cw)->getIntfPriv()->iBeginLrn(mode, clock) != 0 ||
                          (*cw)->getIntfPriv()->iEndLrn(mode, clock + seconds) != 0))
        r = 201;
      if (r == 0) {
        if (rules != "-") setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
        r = (*cw)->iUpdateToFiles();
        unsetenv("TELLIMOR_FS_FAULT");
      }
    } else {
      r = 202;
    }
    if (!WriteLine(out, std::to_string(r))) return 203;
  }
  return 204;
}

// A learner's process started once this one has no other thread, and ended at the latest by its
// alarm or, when the test gives up on it, by a kill; every wait for it has a bound.
class CLearnerProcess {
 public:
  // others: descriptors of this process the child is to close (other learners' pipes).
  CLearnerProcess(const std::string& base, const std::string& name, const std::vector<int>& others) : m_name(name) {
    if (!NmTestVictims::WaitThreadCountAtMost(1)) {
      why = std::to_string(NmTestVictims::ThreadCount()) + " threads still alive after 20 s, before the fork of " + name;
      return;
    }
    int cmd[2], ans[2];
    if (pipe(cmd) != 0) {
      why = "no pipe";
      return;
    }
    if (pipe(ans) != 0) {
      close(cmd[0]), close(cmd[1]);
      why = "no pipe";
      return;
    }
    m_pid = Fork(120, [&] {
      for (int fd : others) close(fd);
      close(cmd[1]);
      close(ans[0]);
      return ServeLearner(base, cmd[0], ans[1]);
    });
    close(cmd[0]);
    close(ans[1]);
    m_cmd = cmd[1];
    m_ans = ans[0];
    if (m_pid < 0) why = "fork of " + name + " failed";
  }
  // A child left running (the test gave up on the seed) is ended; one that does not end is told.
  ~CLearnerProcess() {
    if (m_pid <= 0) return;
    const std::string before = why;
    End();
    if (why != before) ADD_FAILURE() << why;
  }
  bool ok() const { return m_pid > 0 && why.empty(); }
  std::vector<int> fds() const { return {m_cmd, m_ans}; }

  // The answer to line, within 60 s; -1000 with why when none came.
  int Ask(const std::string& line) {
    std::string answer;
    if (!WriteLine(m_cmd, line)) {
      why = m_name + " took no command: " + line;
      return -1000;
    }
    if (!ReadLine(m_ans, 60000, &answer)) {
      why = m_name + " gave no answer within 60 s to: " + line;
      return -1000;
    }
    return std::atoi(answer.c_str());
  }

  // Asks the child to end and waits for its exit (the end of its answers within 30 s, its exit
  // within 3 s after): its exit code, or -1 (and why) when it did not end by itself, then killed.
  int End() {
    const pid_t pid = m_pid;
    m_pid = -1;
    if (m_cmd >= 0) {
      WriteLine(m_cmd, "quit");
      close(m_cmd);
    }
    bool ended = false;
    for (char buf[64]; m_ans >= 0;) {
      pollfd p = {m_ans, POLLIN, 0};
      const int ready = poll(&p, 1, 30000);
      if (ready < 0 && errno == EINTR) continue;
      const ssize_t n = ready > 0 ? read(m_ans, buf, sizeof buf) : -1;
      if (n < 0 && errno == EINTR) continue;
      ended = n == 0;
      if (n <= 0) break;
    }
    if (m_ans >= 0) close(m_ans);
    m_cmd = m_ans = -1;
    if (pid <= 0) return -1;
    int status = 0;
    pid_t r = 0;
    for (int tries = 0; tries < 3000 && (r = waitpid(pid, &status, WNOHANG)) == 0; ++tries) usleep(1000);
    if (r == pid && WIFEXITED(status)) return WEXITSTATUS(status);
    if (r == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      why = m_name + (ended ? " had not ended 3 s after its answers ended" : " had not ended its answers within 30 s") +
            " and was killed";
    } else {
      why = m_name + (r == pid ? " ended by signal " + std::to_string(WTERMSIG(status)) : " could not be waited for");
    }
    return -1;
  }

  std::string why;

 private:
  std::string m_name;
  pid_t m_pid = -1;
  int m_cmd = -1, m_ans = -1;
};

// The levels of each kind a learning load of base links to its dialogues, in this process (which
// keeps no learning: it saves nothing).
std::vector<std::string> LoadedKinds(const std::string& base) {
  bool loaded = false;
  return LoadedTexts(base, 0, &loaded);
}

// Two learners' processes hold two openings of one courseware each and learn in a random
// interleaving, a step at a time: several random kinds of level on random dialogues in random
// order and seconds of a random mode, then a save; some saves fail by the fault seam in that
// process (landing or not) and what they did not write waits for a later save of the same process,
// over an unload and a load of its own at times; an opening is also unloaded without a save, so
// that saves of the other opening land between its take and the unload that keeps what it carried
// again. After every step the files hold the model's levels (in one process, of each kind the
// level set last; the later landed save's where both processes set a kind of a dialogue, each kind
// on its own), every mode's seconds and one entry per dialogue, and a learning load links the same.
TEST(NorvelLevelMerge, TwoProcessesInterleavedWithFaultsAndKeptLearningMatchTheModel) {
  ASSERT_NE(Table(), nullptr);
#if defined(TELLIMOR_TEST_SLOW_BUILD)
  const unsigned kSeeds = 100;
#else
  const unsigned kSeeds = 300;
#endif
  const char* const kFaults[] = {"write:1+:enospc:.mh1", "rename:1:eio", "sync:1:eio", "sync:2:eio"};
  // A command to a learner whose process ended fails as a write, not by a signal.
  struct SNoPipeSignal {
    SNoPipeSignal() : old(signal(SIGPIPE, SIG_IGN)) {}
    ~SNoPipeSignal() { signal(SIGPIPE, old); }
    void (*old)(int);
  } noPipeSignal;
  int failed = 0, landedFailed = 0, reloaded = 0, crossed = 0, besideKinds = 0, rulesMade = 0, beaten = 0,
      keptAgain = 0;
  SFastDir made;
  ASSERT_TRUE(MakeCw20(made.path + "/cw"));
  const std::string files[2] = {ReadBytes(made.path + "/cw.mt1"), ReadBytes(made.path + "/cw.mh1")};
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    SFastDir dir;
    const std::string base = dir.path + "/cw", hist = base + ".mh1";
    WriteBytes(base + ".mt1", files[0]);
    WriteBytes(hist, files[1]);
    std::vector<std::array<int, 3>> disk(kDilgs, {0, 0, 0});
    int diskS[3] = {0, 0, 0};
    // A learner's process: its openings (what each set and studied that no save wrote yet) and
    // what the process kept over unloads.
    struct SLearner {
      std::unique_ptr<CLearnerProcess> p;
      SWriter o[2];
      SProcessModel model;
    } w[2];
    w[0].p.reset(new CLearnerProcess(base, "learner A", {}));
    ASSERT_TRUE(w[0].p->ok()) << w[0].p->why;
    w[1].p.reset(new CLearnerProcess(base, "learner B", w[0].p->fds()));
    ASSERT_TRUE(w[1].p->ok()) << w[1].p->why;
    const auto ask = [&](SLearner& x, const std::string& line) {
      const int r = x.p->Ask(line);
      EXPECT_EQ(x.p->why, "");
      return r;
    };
    const auto check = [&](const std::string& when) {
      const SLearned got = Learned(base);
      EXPECT_EQ(got.entries, kDilgs) << when;
      EXPECT_EQ(Text(got.kinds), Text(KindsOf(disk))) << when;
      for (int m = 0; m < 3; ++m) EXPECT_EQ(got.seconds[m], diskS[m]) << when << ", mode " << m;
      EXPECT_EQ(Text(LoadedKinds(base)), Text(KindsOf(disk))) << when << ", as a learning load links them";
      return !::testing::Test::HasFailure();
    };
    // A save that landed: its levels and seconds are on disk; one that succeeded has nothing left.
    std::map<std::pair<int, int>, int> by;  // the learner whose save landed each level
    std::map<int, int> kindBy[2];             // the kinds each learner's landed saves set per dialogue
    const auto landed = [&](int who, SWriter& x, bool done) {
      for (const std::pair<int, int>& l : w[who].model.Land(x.levels, &disk)) {
        const auto had = by.find(l);
        if (had != by.end() && had->second == 1 - who) ++crossed;
        // The other's level of another kind of this dialogue stands beside it.
        if (kindBy[1 - who][l.first] & ~(1 << l.second)) ++besideKinds;
        kindBy[who][l.first] |= 1 << l.second;
        by[l] = who;
      }
      for (int m = 0; m < 3; ++m) diskS[m] += x.seconds[m], x.seconds[m] = 0;
      if (done) x.levels.clear();
    };
    for (SLearner& l : w) {
      for (int o = 0; o < 2; ++o) {
        ASSERT_EQ(ask(l, "load " + std::to_string(o)), 0);
        l.o[o].loaded = true;
      }
    }
    int clock = 1000;
    for (int step = 0; step < 16; ++step) {
      const int who = pick(2), o = pick(2);
      SLearner& l = w[who];
      SWriter& x = l.o[o];
      const std::string name = (who ? "B" : "A") + std::to_string(o), at = " " + std::to_string(o) + " ",
                        when = "step " + std::to_string(step) + " of " + name;
      if (!x.loaded) {
        // The load takes the learning this process kept at its unloads.
        ASSERT_EQ(ask(l, "load" + at), 0) << when;
        x.loaded = true;
        l.model.Take(x);
        ++reloaded;
        if (!check(when + ", a load")) break;
        continue;
      }
      if (pick(6) == 0) {
        // Unloaded without a save: what it carries (taken, or left by a failed save) is kept again.
        if (!x.levels.empty()) ++keptAgain;
        ASSERT_EQ(ask(l, "unload" + at), 0) << when;
        x.loaded = false;
        l.model.Keep(x);
        if (!check(when + ", an unload")) break;
        continue;
      }
      std::ostringstream levels;
      const int n = 1 + pick(5);
      for (int k = 0; k < n; ++k) {
        // Half of them on a few dialogues, so that the openings often set the same.
        const int d = pick(2) ? pick(3) : pick(kDilgs), kind = pick(3), level = 1 + pick(6);
        levels << ' ' << d << ' ' << kind << ' ' << level;
        x.levels[{d, kind}] = {level, ++l.model.setAt};
      }
      int mode = 0, seconds = 0;
      if (pick(2)) {
        mode = pick(3), seconds = 1 + pick(50);
        x.seconds[mode] += seconds;
      }
      // A rule no call meets makes every save's rules new, so that each counts its calls afresh.
      const bool fault = pick(3) == 0;
      const std::string rules =
          fault ? std::string(kFaults[pick(4)]) + ";open:1:eio:#" + std::to_string(++rulesMade) : "-";
      const std::string before = ReadBytes(hist);
      const int r = ask(l, "step" + at + rules + " " + std::to_string(mode) + " " + std::to_string(seconds) + " " +
                               std::to_string(clock) + " " + std::to_string(n) + levels.str());
      clock += seconds + 1;
      ASSERT_NE(r, -1000) << when;
      ASSERT_NE(r, 201) << when << ": the seconds were refused";
      if (r == 0) {
        landed(who, x, true);
      } else {
        ASSERT_TRUE(fault) << when << ": a save without a fault failed: " << r;
        ++failed;
        if (ReadBytes(hist) != before) {
          ++landedFailed;
          landed(who, x, false);
        }
        if (pick(2)) {
          // Unloaded: the learning no save wrote is kept in the process for its next load.
          ASSERT_EQ(ask(l, "unload" + at), 0) << when;
          x.loaded = false;
          l.model.Keep(x);
        }
      }
      if (!check(when + (r == 0 ? ", a save" : ", a failed save: " + rules))) break;
    }
    // Each opening's last save has room.
    for (int who = 0; who < 2 && !::testing::Test::HasFailure(); ++who) {
      for (int o = 0; o < 2 && !::testing::Test::HasFailure(); ++o) {
        SLearner& l = w[who];
        SWriter& x = l.o[o];
        const std::string at = " " + std::to_string(o) + " ",
                          when = std::string("the last save of ") + (who ? "B" : "A") + std::to_string(o);
        if (!x.loaded) {
          ASSERT_EQ(ask(l, "load" + at), 0) << when;
          x.loaded = true;
          l.model.Take(x);
        }
        ASSERT_EQ(ask(l, "step" + at + "- 0 0 0 0"), 0) << when;
        landed(who, x, true);
        check(when);
      }
    }
    for (SLearner& l : w) {
      EXPECT_EQ(l.p->End(), 0) << l.p->why;
      beaten += l.model.beaten;
    }
    if (::testing::Test::HasFailure()) break;
  }
  // The runs reached what they are for.
  if (::testing::Test::HasFailure()) return;
  const int seeds = static_cast<int>(kSeeds);
  EXPECT_GT(failed, 2 * seeds);
  EXPECT_GT(landedFailed, seeds / 3);
  EXPECT_GT(reloaded, seeds / 2);
  EXPECT_GT(crossed, seeds / 2);
  EXPECT_GT(besideKinds, seeds);
  // Unloads without a save of an opening that carried learning, and levels landed in a process
  // that stood over one set before them that another of its openings carried.
  EXPECT_GT(keptAgain, seeds / 4);
  EXPECT_GT(beaten, seeds / 4);
}

}  // namespace
