// Dialogue names that differ only in a character the files cannot hold, given through the
// editing and the creation interfaces: the names stay distinct in the files and each native
// line keeps pairing with its target line. A name a target script holds twice.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "NorvelTestSupport.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

const char* const kSuffixes[] = {"\x01", "\t", "\x7f"};

// Each dialogue as "name|native name|target text|native text"; with both lines or not.
std::vector<std::string> Pairs(ICwIfo* cw) {
  ICwIfoDilg* d = cw->getIntfDilg();
  std::vector<std::string> out;
  for (int i = 0; i < d->iGetDilgCount(); ++i) {
    int kind = 0, t = -1, n = -1;
    d->iGetDilgMergInfo(i, &kind, &t, &n);
    out.push_back(std::string(d->iGetDilgTrgtName(i)) + "|" + d->iGetDilgNatvName(i) + "|" +
                  d->iGetDilgTrgtTxt(i) + "|" + d->iGetDilgNatvTxt(i) +
                  (t >= 0 && n >= 0 ? "" : " (alone)"));
  }
  return out;
}

// Every dialogue has both lines under one name, no name twice, and the native text that goes
// with its target text ("x" with "native x").
void ExpectPaired(ICwIfo* cw) {
  ICwIfoDilg* d = cw->getIntfDilg();
  std::set<std::string> names;
  for (int i = 0; i < d->iGetDilgCount(); ++i) {
    SCOPED_TRACE(i);
    int kind = 0, t = -1, n = -1;
    d->iGetDilgMergInfo(i, &kind, &t, &n);
    EXPECT_GE(t, 0);
    EXPECT_GE(n, 0);
    EXPECT_EQ(std::string(d->iGetDilgTrgtName(i)), d->iGetDilgNatvName(i));
    EXPECT_TRUE(names.insert(d->iGetDilgTrgtName(i)).second) << "name twice";
    EXPECT_EQ("native " + std::string(d->iGetDilgTrgtTxt(i)), d->iGetDilgNatvTxt(i));
  }
}

class NorvelDilgName : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { m_Base = m_Dir.path + "/T/cw"; }
  STempDir m_Dir;
  std::string m_Base;
};

// Two dialogues inserted with such names; after a save a fresh load reads the names and pairs
// the editor had.
TEST_P(NorvelDilgName, InsertedNamesStayDistinctAndPaired) {
  ASSERT_TRUE(MakeCw(m_Base, true, false));
  std::vector<std::string> edited;
  {
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
    ICwIfoModi* m = cw->getIntfModi();
    ICwIfoDilg* d = cw->getIntfDilg();
    for (int i = 0; i < d->iGetDilgCount(); ++i)
      m->iSetDilgNatvTxt(i, ("native " + std::string(d->iGetDilgTrgtTxt(i))).c_str());
    ASSERT_EQ(m->iInsDilg(3, 7000, 7500, "Samename"), 0);
    ASSERT_EQ(m->iInsDilg(4, 8000, 8500, (std::string("Samename") + GetParam()).c_str()), 0);
    ASSERT_EQ(d->iGetDilgCount(), 5);
    m->iSetDilgTrgtTxt(3, "a");
    m->iSetDilgNatvTxt(3, "native a");
    m->iSetDilgTrgtTxt(4, "b");
    m->iSetDilgNatvTxt(4, "native b");
    ExpectPaired(cw.get());
    edited = Pairs(cw.get());
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
  }
  std::unique_ptr<ICwIfo> again(Table()->NewCwIfo());
  ASSERT_EQ(again->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
  ExpectPaired(again.get());
  EXPECT_EQ(Pairs(again.get()), edited);
}

// The same names given to both scripts by the creation interface, target first: the loaded
// courseware pairs each native line with the target line that was given its name.
TEST_P(NorvelDilgName, CreatedNamesStayDistinctAndPaired) {
  const std::string names[] = {"Samename", std::string("Samename") + GetParam(),
                               std::string(GetParam()) + "Samename"};
  const char* const texts[] = {"a", "b", "c"};
  std::vector<std::string> given;
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  ASSERT_EQ(t->iCreateTrgtFile(W(m_Base).c_str(), 1, 3, "ogg", 10000), 0);
  t->iSetHash(kHash);
  t->iSetLang("en");
  for (int i = 0; i < 3; ++i) {
    t->iSetDilgName(i, names[i].c_str());
    t->iSetDilgBeginMs(i, 1000 + 2000 * i);
    t->iSetDilgEndMs(i, 2000 + 2000 * i);
    t->iSetDilgOrigTxt(i, texts[i]);
    given.push_back(t->iGetDilgName(i));
  }
  ASSERT_EQ(t->iUpdateTrgtFile(), 0);
  ICwCreateNatv* n = cr->getIntfNatvCreate();
  ASSERT_EQ(n->iCreateNatvFile(W(m_Base).c_str(), 3), 0);
  n->iSetHash(kHash);
  n->iSetLang("de");
  for (int i = 0; i < 3; ++i) {
    n->iSetDilgName(i, names[i].c_str());
    n->iSetDilgBeginMs(i, 1000 + 2000 * i);
    n->iSetDilgEndMs(i, 2000 + 2000 * i);
    n->iSetDilgTranTxt(i, (std::string("native ") + texts[i]).c_str());
  }
  ASSERT_EQ(n->iUpdateNatvFile(), 0);

  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(m_Base).c_str(), kCwLoad_Modi), 0);
  ASSERT_EQ(cw->getIntfDilg()->iGetDilgCount(), 3) << ::testing::PrintToString(Pairs(cw.get()));
  ExpectPaired(cw.get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cw->getIntfDilg()->iGetDilgTrgtName(i), given[i]) << i;
}

// A dialogue renamed frees its old name: another dialogue given it keeps it.
TEST(NorvelDilgRename, OldNameIsFreeAgain) {
  STempDir dir;
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  ASSERT_EQ(t->iCreateTrgtFile(W(dir.path + "/T/cw").c_str(), 1, 2, "ogg", 10000), 0);
  ASSERT_EQ(t->iSetDilgName(0, "Oldname"), 0);
  ASSERT_EQ(t->iSetDilgName(0, "Newname"), 0);
  ASSERT_EQ(t->iSetDilgName(1, "Oldname"), 0);
  EXPECT_STREQ(t->iGetDilgName(0), "Newname");
  EXPECT_STREQ(t->iGetDilgName(1), "Oldname");
  ASSERT_EQ(t->iSetDilgName(0, "Oldname"), 0);
  EXPECT_STRNE(t->iGetDilgName(0), "Oldname");
}

// A target script with two lines of one name (written by hand or by another program): the
// second line's levels come back at every opening, and the first line keeps its own.
TEST(NorvelDilgNameTwice, LevelsOfTheSecondLineStayAcrossOpenings) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, false, true));
  // The second line is given the first one's name in the file.
  std::string mt1 = ReadBytes(base + ".mt1");
  const size_t first = mt1.find(" Nm=\"");
  const size_t second = mt1.find(" Nm=\"", first + 1);
  ASSERT_NE(second, std::string::npos) << mt1;
  const std::string name = mt1.substr(first + 5, mt1.find('"', first + 5) - first - 5);
  mt1.replace(second + 5, mt1.find('"', second + 5) - second - 5, name);
  WriteBytes(base + ".mt1", mt1);

  const uint8_t levels[] = {10, 20, 30};
  int before = 0;
  for (uint8_t level : levels) {
    SCOPED_TRACE(level);
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    ICwIfoDilg* d = cw->getIntfDilg();
    ASSERT_EQ(d->iGetDilgCount(), 3);
    EXPECT_EQ(d->iGetDilgDiff(kDilgDiff_Ls, 1), before);
    EXPECT_EQ(d->iGetDilgDiff(kDilgDiff_Ls, 0), before ? 5 : 0);
    ASSERT_EQ(d->iSetDilgDiff(kDilgDiff_Ls, 1, level), 0);
    ASSERT_EQ(d->iSetDilgDiff(kDilgDiff_Ls, 0, 5), 0);
    ASSERT_EQ(cw->iUpdateToFiles(), 0);
    before = level;
  }
  // The script itself is left as it was.
  EXPECT_TRUE(ReadBytes(base + ".mt1") == mt1);
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 1), 30);
  EXPECT_EQ(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 0), 5);
}

INSTANTIATE_TEST_SUITE_P(Suffixes, NorvelDilgName, ::testing::ValuesIn(kSuffixes),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return "c" + std::to_string(static_cast<unsigned char>(info.param[0]));
                         });

}  // namespace
