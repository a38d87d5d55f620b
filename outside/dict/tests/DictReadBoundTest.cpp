// A look-up under a bound reads no more than the bound: hundreds of long articles of one
// headword over a large data file, plain and dictzip, cost the bound and no more; the articles
// past it are counted from the index, and an article read cut ends at a whole character.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QString>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "outside/dict/CDictCatalog.h"
#include "outside/dict/CDictdDictionary.h"
#include "outside/dict/tests/DictdFixture.h"
#include "platform/tests/FifoGuard.h"

using namespace NmDict;
using namespace NmDictTest;
namespace fs = std::filesystem;

namespace {

// A hover's bound: each article, and all of them.
const uint64_t kArticleBound = 64 * 1024;
const uint64_t kTextBound = kArticleBound + 1024;
const int kEntries = 300;
const uint64_t kLongArticle = 256 * 1024;

// The text at the start of article i: its number, then words.
std::string ArticleStart(int i) {
  std::string s = "house " + std::to_string(i) + ":";
  while (s.size() < 2048) s += " Haus {n}";
  s.resize(2048);
  return s;
}

class DictReadBound : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = fs::temp_directory_path() / ("dict_read_bound_" + std::to_string(::getpid()));
    fs::remove_all(m_Dir);
  }
  void TearDown() override { fs::remove_all(m_Dir); }
  fs::path m_Dir;
};

// Entry 0 spans the whole data (16 MiB, the longest article, in the plain case), the others are
// 256 KiB each at places spread over it, and a last one lies past the data's end. The look-up
// reads the bound at most, and for dictzip the chunks at the two ends of each article it reads.
TEST_F(DictReadBound, LookupReadsAtMostTheBoundAndCountsTheRestFromTheIndex) {
  const struct {
    const char* what;
    bool compressed;
    uint64_t dataBytes;
    unsigned chunkLen;
  } cases[] = {
      {"plain, a sparse file of 16 MiB", false, CDictData::kMaxArticleBytes, 0},
      {"dictzip, 4 MiB in chunks of 16 KiB", true, 4u << 20, 16384},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    std::vector<std::pair<uint64_t, uint64_t>> places = {{0, c.dataBytes}};
    const uint64_t step = (c.dataBytes - kLongArticle) / kEntries;
    for (int i = 1; i < kEntries; ++i) places.emplace_back(uint64_t(i) * step, kLongArticle);
    std::string index;
    for (const auto& p : places) index += "house\t" + Base64Number(p.first) + "\t" + Base64Number(p.second) + "\n";
    index += "house\t" + Base64Number(c.dataBytes + 10) + "\tE\n";
    WriteFile((m_Dir / "eng-deu.index").string(), index);
    if (!c.compressed) {
      // zeros but for the start of each article
      const std::string path = (m_Dir / "eng-deu.dict").string();
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, off_t(c.dataBytes)), 0);
      for (int i = 0; i < kEntries; ++i) {
        const std::string start = ArticleStart(i);
        ASSERT_EQ(::pwrite(fd, start.data(), start.size(), off_t(places[size_t(i)].first)), ssize_t(start.size()));
      }
      ASSERT_EQ(::close(fd), 0);
    } else {
      // letters at random, which do not pack much
      std::mt19937 gen(5);
      std::string data(c.dataBytes, ' ');
      for (char& ch : data) ch = char('a' + gen() % 26);
      for (int i = 0; i < kEntries; ++i) data.replace(places[size_t(i)].first, 2048, ArticleStart(i));
      WriteFile((m_Dir / "eng-deu.dict.dz").string(), DictZip(data, c.chunkLen));
    }
    CDictCatalog cat;
    cat.SetFolders({m_Dir.string()});
    // opened first: the index read and checked, the dictzip header read
    const std::vector<CDictdDictionary*> dicts = cat.DictionariesFor("en");
    ASSERT_EQ(dicts.size(), 1u);
    dicts[0]->Index().WaitChecked();

    SReadBound bound;
    bound.article = kArticleBound;
    bound.left = kTextBound;
    const long long before = NmTestVictims::BytesReadSoFar();
    ASSERT_GE(before, 0);
    const SLookupResult r = cat.Lookup("house", "en", &bound);
    const long long read = NmTestVictims::BytesReadSoFar() - before;
    // and the one read of the counter itself
    const long long most = kTextBound + (c.compressed ? 4 * (c.chunkLen + 512) : 0) + 512;
    EXPECT_LE(read, most);
    EXPECT_EQ(r.articles.size() + r.leftOut, size_t(kEntries));
    ASSERT_FALSE(r.articles.empty());
    EXPECT_LE(r.articles.size(), 2u);
    uint64_t textBytes = 0;
    for (size_t i = 0; i < r.articles.size() && i < 2; ++i) {
      const SArticle& a = r.articles[i];
      EXPECT_TRUE(a.cut) << i;
      EXPECT_TRUE(a.text.startsWith(QString::fromStdString("house " + std::to_string(i) + ": Haus {n}"))) << i;
      textBytes += uint64_t(a.text.toUtf8().size());
    }
    EXPECT_EQ(r.articles[0].text.toUtf8().size(), int(kArticleBound));
    if (r.articles.size() <= 2) {
      EXPECT_LE(textBytes, kTextBound);
    }
  }
}

// An article read cut ends before a character the cut would split, and says it was cut; one
// read whole is as it is.
TEST(DictReadBoundCut, ArticleReadCutEndsAtAWholeCharacter) {
  const std::string article = "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80z";  // 1, 2, 3, 4 and 1 bytes
  const SDictdFiles f = MakeDictd({{"word", article}});
  // the whole characters within each bound
  const size_t kept[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 11, 11};
  for (bool compressed : {false, true}) {
    for (uint64_t most = 1; most <= 12; ++most) {
      SCOPED_TRACE(std::string(compressed ? "dictzip" : "plain") + ", bound " + std::to_string(most));
      const std::string data = compressed ? DictZip(f.data, 4) : f.data;
      CDictdDictionary dict;
      std::string err;
      ASSERT_TRUE(dict.OpenMemory("eng-deu", f.index,
                                  std::make_unique<CMemoryByteSource>(std::vector<uint8_t>(data.begin(), data.end())),
                                  compressed, &err))
          << err;
      SReadBound bound;
      bound.article = most;
      const std::vector<SArticle> found = dict.Lookup("word", &bound);
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].text.toStdString(), article.substr(0, kept[most]));
      EXPECT_EQ(found[0].cut, most < article.size());
      EXPECT_EQ(bound.leftOut, 0u);
    }
  }
}

}  // namespace
