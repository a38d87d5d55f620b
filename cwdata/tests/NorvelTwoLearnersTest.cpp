// Two learners of one courseware, each with the courseware open for learning: a learning save
// never writes over what the other saved since it opened it; the one refused opens it again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// Learner 0 marks dialogue 0, learner 1 dialogue 1; each moves the position to its own place.
const int kLevel[2] = {3, 4};
const int kPos[2] = {1, 2};

int Learn(ICwIfo* cw, int who) {
  cw->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, who, kLevel[who]);
  cw->getIntfPriv()->iSetLrnPos(0, kPos[who]);
  return cw->iUpdateToFiles();
}

// Both dialogues' levels and the position as a fresh reader finds them.
std::string Learned(const std::string& base) {
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  if (get->iLoadFromDirBaseName(W(base).c_str()) != 0 || !get->iGetPrivExist()) return "none";
  ICwGetPriv* p = get->getIntfPrivGet();
  int pos = -1;
  p->iGetLrnPos(0, &pos);
  return std::to_string(p->iGetDilgDiff(0, kDilgDiff_Ls)) + " " +
         std::to_string(p->iGetDilgDiff(1, kDilgDiff_Ls)) + " at " + std::to_string(pos);
}

// Steps of two learners 'a' and 'b': "aL" loads, "aS" learns and saves; a refused save is
// checked to change nothing, and the file keeps what it held.
TEST(NorvelTwoLearners, ASaveNeverOverwritesTheOthersLearningSinceItsLoad) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* steps;
    bool history;     // a history exists before the first load
    const char* saves;  // per save: '0' saved, 'R' refused
    const char* learned;
  } cases[] = {
      {"aL aS bL bS", true, "00", "3 4 at 2"},
      {"bL bS aL aS", true, "00", "3 4 at 1"},
      {"aL bL bS aS aL aS", true, "0R0", "3 4 at 1"},
      {"aL bL aS bS bL bS", true, "0R0", "3 4 at 2"},
      {"bL aL bS aS aL aS", true, "0R0", "3 4 at 1"},
      {"aL aS aS bL bS", true, "000", "3 4 at 2"},
      {"aL bL bS aS aL aS", false, "0R0", "3 4 at 1"},
      {"aL bL aS bS bL bS", false, "0R0", "3 4 at 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.steps) + (c.history ? "" : ", no history at first"));
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeCw(base, true, c.history));
    std::unique_ptr<ICwIfo> cw[2] = {std::unique_ptr<ICwIfo>(Table()->NewCwIfo()),
                                     std::unique_ptr<ICwIfo>(Table()->NewCwIfo())};
    const std::string steps = c.steps;
    const char* save = c.saves;
    for (size_t i = 0; i < steps.size(); i += 3) {
      const int who = steps[i] - 'a';
      if (steps[i + 1] == 'L') {
        ASSERT_EQ(cw[who]->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0) << i;
        continue;
      }
      const std::string before = FolderState(folder), had = Learned(base);
      const int r = Learn(cw[who].get(), who);
      if (*save++ == '0') {
        EXPECT_EQ(r, 0) << "save at step " << i;
      } else {
        EXPECT_EQ(r, kCwErr_PrivChanged) << "save at step " << i;
        EXPECT_EQ(FolderState(folder), before) << "a refused save changed the folder";
        EXPECT_EQ(Learned(base), had);
      }
    }
    EXPECT_EQ(Learned(base), c.learned);
  }
}

// The other learner is another process, which saves between this one's load and save.
TEST(NorvelTwoLearners, AnotherProcessSavingBetweenLoadAndSaveIsNotOverwritten) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  ASSERT_TRUE(MakeCw(base, true, true));
  std::unique_ptr<ICwIfo> a(Table()->NewCwIfo());
  ASSERT_EQ(a->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  const pid_t other = Fork(60, [&] {
    std::unique_ptr<ICwIfo> b(Table()->NewCwIfo());
    if (b->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 101;
    return Learn(b.get(), 1) == 0 ? 0 : 102;
  });
  ASSERT_EQ(ExitCode(other), 0);
  const std::string saved = FolderState(folder);
  EXPECT_EQ(Learn(a.get(), 0), kCwErr_PrivChanged);
  EXPECT_EQ(FolderState(folder), saved);
  EXPECT_EQ(Learned(base), "0 4 at 2");
  ASSERT_EQ(a->iReload(), 0);
  EXPECT_EQ(Learn(a.get(), 0), 0);
  EXPECT_EQ(Learned(base), "3 4 at 1");
}

}  // namespace
