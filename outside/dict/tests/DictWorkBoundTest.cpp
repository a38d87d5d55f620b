// A look-up's work is bounded, not only its text: over tens of thousands of one-byte articles of
// one headword spread over the chunks of dictzip data, no chunk is read and inflated twice in one
// look-up, and under a hover's bound only a bounded number of articles and bytes of work are read,
// the first ones in index order, the rest counted from the index. The reads are counted through
// the byte source under the data.
#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "outside/dict/CDictdDictionary.h"
#include "outside/dict/tests/CountingByteSource.h"
#include "outside/dict/tests/DictdFixture.h"

using namespace NmDict;
using namespace NmDictTest;

namespace {

const size_t kArticles = 30000;
const size_t kDataBytes = 480 * 1024;
const unsigned kChunk = 16 * 1024;
const size_t kChunks = kDataBytes / kChunk;

// The dictionary over a counting source: dictzip (chunks of kChunk bytes) or plain.
struct SCountedDict {
  SDictdFiles files = OneWordManyArticles("house", kArticles, kDataBytes, 3);
  SReadTally tally;
  CDictdDictionary dict;
  explicit SCountedDict(bool compressed) {
    const std::string data = compressed ? DictZip(files.data, kChunk) : files.data;
    std::string err;
    auto source = std::make_unique<CCountingByteSource>(
        std::make_unique<CMemoryByteSource>(std::vector<uint8_t>(data.begin(), data.end())), &tally);
    EXPECT_TRUE(dict.OpenMemory("eng-deu", files.index, std::move(source), compressed, &err)) << err;
    tally.Reset();  // the header's reads
  }
  // The articles found are the first entries of the index, each its one byte of the data.
  void ExpectFirstEntries(const std::vector<SArticle>& found) const {
    ASSERT_LE(found.size(), files.places.size());
    for (size_t i = 0; i < found.size(); ++i)
      ASSERT_EQ(found[i].text.toStdString(), files.data.substr(size_t(files.places[i].first), 1)) << i;
  }
  size_t ChunkOf(size_t entry) const { return size_t(files.places[entry].first / kChunk); }
};

// Without a bound every article is read; with a text bound only, those within it. Either way
// each chunk is read (and inflated) at most once in the look-up, though the articles meet the
// chunks in no order, and again in a second look-up.
TEST(DictWorkBound, EachChunkIsInflatedAtMostOncePerLookup) {
  const struct {
    const char* what;
    bool bounded;
    size_t read;  // articles
  } cases[] = {{"no bound", false, kArticles}, {"a text bound of 10,000 bytes", true, 10000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SCountedDict d(true);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      d.tally.Reset();
      SReadBound bound;
      bound.left = 10000;
      const std::vector<SArticle> found = d.dict.Lookup("house", c.bounded ? &bound : nullptr);
      EXPECT_LE(d.tally.MostAtOneOffset(), 1);
      EXPECT_LE(d.tally.reads, kChunks);
      EXPECT_EQ(found.size(), c.read);
      EXPECT_EQ(bound.leftOut, c.bounded ? kArticles - c.read : 0u);
      d.ExpectFirstEntries(found);
    }
  }
}

// Under a bound of articles and of work, a look-up reads the first articles in index order until
// either runs out, and counts the rest from the index. Its work is the bytes it read and, for
// dictzip, the bytes of the chunks it inflated, each chunk once; the work stays within its bound.
TEST(DictWorkBound, ArticlesAndWorkOfALookupAreBounded) {
  const struct {
    const char* what;
    bool compressed;
    uint64_t work;
    bool workEnds;  // before the bound of articles: no article is read after that
    size_t read;    // articles; 0: as far as the work goes
  } cases[] = {
      {"dictzip, a hover's bound", true, 4u << 20, false, 256},
      {"dictzip, work for three chunks", true, 6 * kChunk, true, 0},
      {"plain, a hover's bound", false, 4u << 20, false, 256},
      {"plain, work for 40 bytes", false, 40, true, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SCountedDict d(c.compressed);
    SReadBound bound;
    bound.article = 64 * 1024;
    bound.left = bound.article + 1024;
    bound.reads = 256;
    bound.work = c.work;
    const std::vector<SArticle> found = d.dict.Lookup("house", &bound);
    d.ExpectFirstEntries(found);
    EXPECT_EQ(found.size() + bound.leftOut, kArticles);
    EXPECT_EQ(bound.reads, c.workEnds ? 0 : 256 - found.size());
    EXPECT_LE(d.tally.MostAtOneOffset(), 1);
    std::set<size_t> chunks;  // of the articles read
    for (size_t i = 0; i < found.size(); ++i) chunks.insert(d.ChunkOf(i));
    EXPECT_EQ(d.tally.reads, c.compressed ? chunks.size() : found.size());
    EXPECT_EQ(c.work - bound.work, d.tally.bytes + (c.compressed ? chunks.size() * kChunk : 0));
    EXPECT_LE(d.tally.bytes, c.work);
    if (c.read) {
      EXPECT_EQ(found.size(), c.read);
    }
    if (!c.compressed || !c.workEnds) continue;
    // the work ran out: the next entry needs a chunk more, which is not read
    ASSERT_GT(found.size(), 0u);
    ASSERT_LT(found.size(), 256u);
    EXPECT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.count(d.ChunkOf(found.size())), 0u);
  }
}

// Entries of the word that lie outside the data are tried within the bound of articles too: as
// many log lines as it allows, the rest skipped, none counted as an article.
TEST(DictWorkBound, EntriesOutsideTheDataAreTriedWithinTheBoundOfArticles) {
  std::string index;
  for (int i = 0; i < 5000; ++i) index += "house\t" + Base64Number(uint64_t(1000 + i)) + "\tB\n";
  for (bool bounded : {false, true}) {
    SCOPED_TRACE(bounded);
    NmTest::CScopedRecordingLog log;
    CDictdDictionary dict;
    std::string err;
    ASSERT_TRUE(dict.OpenMemory("eng-deu", index, std::make_unique<CMemoryByteSource>(std::vector<uint8_t>(100, 'a')),
                                false, &err))
        << err;
    SReadBound bound;
    bound.reads = 256;
    EXPECT_TRUE(dict.Lookup("house", bounded ? &bound : nullptr).empty());
    EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "\"house\""), bounded ? 256 : 5000);
    EXPECT_EQ(bound.leftOut, 0u);
  }
}

// The packed size of chunk i, from the random-access field of dictzip data without a name.
size_t PackedSize(const std::string& dz, size_t i) {
  return size_t(uint8_t(dz[22 + 2 * i])) | size_t(uint8_t(dz[23 + 2 * i])) << 8;
}

// An article longer than the work left is read as far as whole chunks fit, and says it was cut.
TEST(DictWorkBound, ArticleLongerThanTheWorkIsReadCutAtAChunk) {
  std::string article;
  while (article.size() < 64 * 1024) article += "Haus " + std::to_string(article.size()) + " ";
  article.resize(64 * 1024);
  const SDictdFiles f = MakeDictd({{"house", article}});
  const unsigned chunk = 256;
  const std::string packed = DictZip(f.data, chunk);
  for (uint64_t work : {uint64_t(600), uint64_t(2000), uint64_t(9000), UINT64_MAX}) {
    SCOPED_TRACE(work);
    // whole chunks from the start within the work, as inflating them costs
    size_t chunks = 0;
    uint64_t spent = 0;
    while (chunks * chunk < article.size() && spent + PackedSize(packed, chunks) + chunk <= work)
      spent += PackedSize(packed, chunks++) + chunk;
    ASSERT_GT(chunks, 0u);
    SReadTally tally;
    CDictdDictionary dict;
    std::string err;
    ASSERT_TRUE(dict.OpenMemory(
        "eng-deu", f.index,
        std::make_unique<CCountingByteSource>(std::make_unique<CMemoryByteSource>(packed.data(), packed.size()), &tally),
        true, &err))
        << err;
    tally.Reset();
    SReadBound bound;
    bound.work = work;
    const std::vector<SArticle> found = dict.Lookup("house", &bound);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(tally.reads, chunks);
    EXPECT_EQ(found[0].cut, chunks * chunk < article.size());
    EXPECT_EQ(found[0].text, QString::fromStdString(article.substr(0, chunks * chunk)).trimmed());
    EXPECT_EQ(work - bound.work, spent);
  }
}

}  // namespace
