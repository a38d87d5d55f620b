// The dictd reader on its own: index lines, base-64 numbers, dictzip random access and its header
// checks, the word under a position, and which folders' dictionaries a language gets.
#include <gtest/gtest.h>

#include <QRect>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <unistd.h>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "base/tests/RecordingLog.h"
#include "outside/dict/CDictCatalog.h"
#include "outside/dict/CDictData.h"
#include "outside/dict/CDictZipReader.h"
#include "outside/dict/CDictdDictionary.h"
#include "outside/dict/CDictdIndex.h"
#include "outside/dict/DictLangCodes.h"
#include "outside/dict/HoverWord.h"
#include "outside/dict/PopupPlace.h"
#include "outside/dict/tests/DictdFixture.h"

using namespace NmDict;
using namespace NmDictTest;
namespace fs = std::filesystem;

namespace {

// Digits run from A = 0 to / = 63, the most significant first: "Bg" is 1 * 64 + 32 = 96. Eleven
// digits hold 66 bits, so the length alone does not settle whether a number fits. "P//////////" is
// 15 * 2^60 + (2^60 - 1), the largest 64-bit value, while "QAAAAAAAAAA" is 16 * 2^60 and has to be
// refused instead of wrapping to 0.
TEST(DictdNumber, Base64Digits) {
  struct {
    const char* text;
    bool ok;
    uint64_t value;
  } cases[] = {
      {"A", true, 0},          {"B", true, 1},
      {"/", true, 63},         {"BA", true, 64},
      {"Bg", true, 96},        {"P//////////", true, UINT64_MAX},
      {"QAAAAAAAAAA", false, 0},  // 2^64
      {"", false, 0},          {"A=", false, 0},
      {"-1", false, 0},        {"A B", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects this value, so a decoder that reports success without writing its result is
    // noticed.
    uint64_t v = 12345;
    const std::string s = c.text;
    EXPECT_EQ(CDictdIndex::DecodeNumber(s.data(), s.data() + s.size(), &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      // The encoder gives the shortest form, so the round trip holds only for cases without a
      // leading A, zero itself excepted.
      EXPECT_EQ(Base64Number(c.value), c.text);
    }
  }
}

TEST(DictdIndex, LineEndsFieldsAndBadLines) {
  const std::string text =
      "cat\tA\tQ\r\n"          // CR LF
      "\n"                      // blank: not counted
      "House\tQ\tg\n"          // LF
      "no tabs here\n"          // bad
      "\tA\tB\n"                // empty headword: bad
      "run\tz\tB\tRun\n"       // a fourth field
      "x\tA*\tB\n"              // stray character: bad
      "Ärger\tBA\tC";          // no line end at the end
  CDictdIndex idx;
  idx.Parse(text.data(), text.size());
  EXPECT_EQ(idx.Count(), 4u);
  EXPECT_EQ(idx.BadLines(), 3u);
  EXPECT_EQ(idx.FirstBadLine(), 4u);

  // The numbers follow from the digits in the text above: Q is 16, g is 32, z is 51, BA is 64 and
  // C is 2. The search ignores case, for Ä as well, while the headword comes back as the file
  // spells it.
  struct {
    const char* word;
    const char* headword;
    uint64_t offset, length;
  } found[] = {
      {"cat", "cat", 0, 16}, {"CAT", "cat", 0, 16},   {"house", "House", 16, 32},
      {"HoUsE", "House", 16, 32}, {"run", "run", 51, 1}, {"ärger", "Ärger", 64, 2},
  };
  for (const auto& f : found) {
    const auto hits = idx.Find(QString::fromUtf8(f.word));
    ASSERT_EQ(hits.size(), 1u) << f.word;
    EXPECT_EQ(hits[0].headword, f.headword);
    EXPECT_EQ(hits[0].offset, f.offset);
    EXPECT_EQ(hits[0].length, f.length);
  }
  // Neither a part of a headword nor a longer word may match, and the text of a bad line must not
  // be found either.
  for (const char* missing : {"ca", "cats", "", "no tabs here", "x"})
    EXPECT_TRUE(idx.Find(QString::fromUtf8(missing)).empty()) << missing;
}

TEST(DictdIndex, SameHeadwordKeepsIndexOrderAndUnsortedIndexIsSearched) {
  // not in folded order in the file; two entries of one headword in different case
  const std::string text = "zebra\tA\tB\nBank\tB\tB\napple\tC\tB\nbank\tD\tB\n";
  CDictdIndex idx;
  idx.Parse(text.data(), text.size());
  // Both spellings fold to one key. Their order has to be that of the file, offset 1 before offset
  // 3, although "apple" stands between them there, so ordering the table must not swap equal keys.
  const auto banks = idx.Find("BANK");
  ASSERT_EQ(banks.size(), 2u);
  EXPECT_EQ(banks[0].headword, "Bank");
  EXPECT_EQ(banks[1].headword, "bank");
  EXPECT_EQ(idx.Find("zebra").size(), 1u);
  EXPECT_EQ(idx.Find("Apple").size(), 1u);
}

// An index file as dictd writes it: folded headwords in byte order.
std::string SortedIndex(size_t words, const char* eol) {
  std::vector<std::string> heads;
  // 7919 and 100003 have no common factor, so the headwords are distinct for every i below 100003:
  // w0, w7919, w15838 and so on.
  for (size_t i = 0; i < words; ++i) heads.push_back("w" + std::to_string(i * 7919 % 100003));
  heads.push_back("\xc3\xa4rger");  // folded, above every ASCII headword
  // std::string compares its characters as unsigned bytes, so C3 sorts after all of ASCII, as the
  // index needs.
  std::sort(heads.begin(), heads.end());
  std::string text;
  // Offset and length tell every entry apart: the headword at 10 gets 30+1 and 31+2. With 3000
  // words the umlaut lands at 3000, so it has a second entry too.
  for (size_t i = 0; i < heads.size(); ++i) {
    // a second entry of every tenth headword
    for (int k = 0; k < (i % 10 == 0 ? 2 : 1); ++k)
      text += heads[i] + "\t" + Base64Number(i * 3 + k) + "\t" + Base64Number(k + 1) + eol;
  }
  return text;
}

// Binary mode keeps the line ends as the test wrote them. An existing file of the name is
// overwritten, and the result is an empty path if the file cannot be opened.
std::string WriteTemp(const fs::path& dir, const std::string& name, const std::string& text) {
  const fs::path p = dir / name;
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return {};
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return p.string();
}

// Puts all hits into one string such as "cat@0+16;", so a single comparison covers their number,
// order, headwords, offsets and lengths, and a failure prints both sides.
std::string Describe(const std::vector<SIndexEntry>& hits) {
  std::string s;
  for (const SIndexEntry& e : hits)
    s += std::string(e.headword) + "@" + std::to_string(e.offset) + "+" + std::to_string(e.length) + ";";
  return s;
}

// Parse, which builds a table, serves as the reference for LoadFile, which may search the file's
// own bytes. Both get the same text, once for each kind of line end, and must agree on each word
// asked.
TEST(DictdIndex, IndexFileInOrderIsSearchedInPlaceAndFindsWhatTheTableFinds) {
  const fs::path dir = fs::temp_directory_path() / ("dictidx" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    // Debian's files begin with entries of an empty headword, which no look-up reaches
    const std::string text = std::string("\tFVrr\tDD") + eol + "\tkrTE\t6" + eol + SortedIndex(3000, eol);
    CDictdIndex table;
    table.Parse(text.data(), text.size());
    CDictdIndex file;
    // Atomic because the callback may run on another thread than the test.
    std::atomic<int> checked{0};
    std::string err;
    ASSERT_TRUE(file.LoadFile(WriteTemp(dir, "a.index", text), &err, [&] { ++checked; })) << err;
    // answered before the check has ended, and the same after it
    for (int pass = 0; pass < 2; ++pass) {
      // Every seventh entry is enough of a sample, and each is asked in lower and upper case,
      // since the file holds only folded headwords and the word has to be folded first.
      for (size_t i = 0; i < table.TableCount(); i += 7) {
        const QString w = QString::fromUtf8(table.At(i).headword.data(), int(table.At(i).headword.size()));
        ASSERT_EQ(Describe(file.Find(w)), Describe(table.Find(w))) << w.toStdString();
        ASSERT_EQ(Describe(file.Find(w.toUpper())), Describe(table.Find(w))) << w.toStdString();
      }
      // These miss in different ways: "w" and "ä" are only beginnings of headwords, "a" sorts
      // before all of them, "zzz" falls between the last w and the umlaut, and the last word is
      // one letter too long.
      for (const char* miss : {"w", "w1x", "a", "zzz", "\xc3\xa4", "\xc3\x84RGERN"})
        EXPECT_TRUE(file.Find(QString::fromUtf8(miss)).empty()) << miss;
      EXPECT_EQ(Describe(file.Find(QString::fromUtf8("\xc3\x84RGER"))), Describe(table.Find("\xc3\xa4rger")));
      file.WaitChecked();
    }
    // WaitChecked has been called twice by now, yet the callback may have run only once.
    EXPECT_EQ(checked.load(), 1);
    EXPECT_TRUE(file.InPlace());
    EXPECT_EQ(file.Count(), table.Count());
    // The two leading lines with an empty headword are counted as bad but do not force the table,
    // unlike the bad line in the next test.
    EXPECT_EQ(file.BadLines(), 2u);
    EXPECT_EQ(file.FirstBadLine(), 1u);
    EXPECT_EQ(file.TableCount(), 0u);  // no table was built
  }
  fs::remove_all(dir);
}

// A binary search in the file needs folded headwords in byte order. Each case breaks that, or has
// a line that is no entry, and the answers must then come from a table equal to the one Parse
// builds.
TEST(DictdIndex, IndexFileOutOfOrderFallsBackToTheTable) {
  const fs::path dir = fs::temp_directory_path() / ("dictidx2" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // "not folded" and "upper-case umlaut" would be in order once folded; what rules them out is the
  // capital in the file's bytes. In "folded umlaut out of order" the spelling is right, but C3
  // stands before b.
  const struct {
    const char* what;
    std::string text;
    size_t count;
  } cases[] = {
      {"unsorted", "zebra\tA\tB\nBank\tB\tB\napple\tC\tB\nbank\tD\tB\n", 4},
      {"not folded", "apple\tA\tB\nBank\tB\tB\nbank\tC\tB\n", 3},
      {"bad line", "apple\tA\tB\nno tabs\nbank\tC\tB\n", 2},
      {"blank line", "apple\tA\tB\n\nbank\tC\tB\n", 2},
      {"folded umlaut out of order", "\xc3\xa4rger\tA\tB\nbank\tC\tB\n", 2},
      {"upper-case umlaut", "bank\tC\tB\n\xc3\x84rger\tA\tB\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDictdIndex table;
    table.Parse(c.text.data(), c.text.size());
    CDictdIndex file;
    std::string err;
    ASSERT_TRUE(file.LoadFile(WriteTemp(dir, "b.index", c.text), &err)) << err;
    // Whether the file can be searched in place is known only after the check, so InPlace and the
    // counts are read after waiting for it.
    file.WaitChecked();
    EXPECT_FALSE(file.InPlace());
    EXPECT_EQ(file.Count(), c.count);
    EXPECT_EQ(file.BadLines(), table.BadLines());
    for (const char* w : {"BANK", "apple", "zebra", "\xc3\x84rger", "x"})
      EXPECT_EQ(Describe(file.Find(QString::fromUtf8(w))), Describe(table.Find(QString::fromUtf8(w)))) << w;
  }
  // a folder, a missing file and an empty file
  CDictdIndex idx;
  // One index object takes all three loads, so a failed load must leave it fit for the next. An
  // empty file is no failure: it loads and holds nothing.
  std::string err;
  EXPECT_FALSE(idx.LoadFile(dir.string(), &err));
  EXPECT_FALSE(idx.LoadFile((dir / "none.index").string(), &err));
  EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
  ASSERT_TRUE(idx.LoadFile(WriteTemp(dir, "empty.index", ""), &err)) << err;
  idx.WaitChecked();
  EXPECT_TRUE(idx.Find("a").empty());
  EXPECT_EQ(idx.Count(), 0u);
  fs::remove_all(dir);
}

// The numbers jump about (0, 919, 838, ...), so a read from a wrong offset rarely gives the same
// bytes. The cut at n may split the two-byte "ä", which does no harm, as the data is compared as
// bytes.
std::string TestData(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; ++i)
    s += "line " + std::to_string(i * 7919 % 1000) + " Gebäude\n";
  s.resize(n);
  return s;
}

// The chunk lengths cover the edges for 1000 bytes: 1 gives a chunk for each byte, 7 gives 143
// with 6 bytes in the last, 999 leaves a single byte for the second, 1000 fits exactly and 4096 is
// longer than the data.
TEST(DictZip, EveryRangeReadsAsThePlainData) {
  const std::string data = TestData(1000);
  for (unsigned chunk : {1u, 7u, 64u, 999u, 1000u, 4096u}) {
    SCOPED_TRACE(chunk);
    for (bool named : {false, true}) {
      const std::string gz = DictZip(data, chunk, named);
      CMemoryByteSource mem(gz.data(), gz.size());
      CDictZipReader zip;
      std::string err;
      ASSERT_TRUE(zip.Open(&mem, &err)) << err;
      EXPECT_EQ(zip.Size(), data.size());
      EXPECT_EQ(zip.ChunkCount(), (data.size() + chunk - 1) / chunk);
      // {63, 2} and {0, 65} just cross the border between 64-byte chunks, {6, 130} starts on the
      // last byte of a 7-byte chunk and runs over many, and {1000, 0} is an empty read at the very
      // end, which is allowed.
      const std::pair<uint64_t, uint64_t> ranges[] = {{0, 1000}, {0, 0},   {999, 1},  {1000, 0},
                                                       {63, 2},  {500, 300}, {6, 130}, {0, 65}};
      for (const auto& r : ranges) {
        std::string out;
        ASSERT_TRUE(zip.Read(r.first, r.second, &out, &err)) << r.first << "+" << r.second << ": " << err;
        EXPECT_EQ(out, data.substr(size_t(r.first), size_t(r.second)));
      }
      // A failed read has to clear the output, so that a caller cannot take old bytes for an
      // article.
      std::string out = "stale";
      EXPECT_FALSE(zip.Read(1000, 1, &out, &err));
      EXPECT_TRUE(out.empty());
      // Offset plus length wraps round in both of these reads, to 0 and to 1, so a check on the
      // plain sum would let them pass.
      EXPECT_FALSE(zip.Read(1, UINT64_MAX, &out, &err));
      EXPECT_FALSE(zip.Read(UINT64_MAX, 2, &out, &err));
    }
  }
}

// Patches of a good dictzip file that the header check must refuse.
TEST(DictZip, DamagedHeadersAreRefused) {
  // The patches below count on the header's layout: flags at 3, the extra field's length at 10,
  // the subfield's name at 12 and length at 14, then version at 16, chunk length at 18, chunk
  // count at 20 and the three chunk sizes from 22 to 27.
  const std::string data = TestData(300);
  const std::string good = DictZip(data, 100);  // 3 chunks; header: 10 + 2 + 4 + 6 + 6 bytes
  // Each call starts from a fresh copy of the good file, so a patched case differs from it in one
  // place only.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    std::string s = good;
    size_t i = at;
    for (uint8_t b : bytes) s[i++] = char(b);
    return s;
  };
  // The numbers sit next to the right ones where they can: a count of 4 for 300 bytes in chunks of
  // 100, which need 3, and a trailer size of 0x012d = 301. Cutting 9 bytes takes the 8-byte
  // trailer and one byte more.
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in the fixed header", good.substr(0, 9)},
      {"cut in the extra field", good.substr(0, 20)},
      {"cut before the trailer", good.substr(0, good.size() - 9)},
      {"not gzip", patched(0, {0x1f, 0x8c})},
      {"not deflate", patched(2, {7})},
      {"no extra field", patched(3, {0})},
      {"unknown flag", patched(3, {0x24})},
      {"extra length past the file", patched(10, {0xff, 0xff})},
      {"subfield past the extra field", patched(14, {0x40, 0})},
      {"other subfield only", patched(12, {'X', 'Y'})},
      {"unknown version", patched(16, {2, 0})},
      {"chunk length 0", patched(18, {0, 0})},
      {"count does not match the length", patched(20, {4, 0})},
      {"an empty chunk", patched(22, {0, 0})},
      {"chunks past the file", patched(22, {0xff, 0x7f})},
      {"size in the trailer too large", patched(good.size() - 4, {0x2d, 1, 0, 0})},
      {"size in the trailer too small", patched(good.size() - 4, {200, 0, 0, 0})},
      {"unterminated name", [&] { std::string s = DictZip(data, 100, true); s.resize(40); s[3] = 4 | 8; return s; }()},
  };
  for (const auto& c : cases) {
    CMemoryByteSource mem(c.bytes.data(), c.bytes.size());
    CDictZipReader zip;
    std::string err;
    EXPECT_FALSE(zip.Open(&mem, &err)) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
    std::string out;
    // A reader whose Open failed must refuse reads too, even of the first byte.
    EXPECT_FALSE(zip.Read(0, 1, &out, &err)) << c.what;
  }
}

// Chunks are inflated independently, so damage to one must not cost the articles in the others.
// Open still succeeds, because the header is left as it was and no chunk is inflated to check it.
TEST(DictZip, DamagedChunkFailsOnlyItsReads) {
  const std::string data = TestData(300);
  std::string gz = DictZip(data, 100);
  // the second chunk starts after the 28-byte header and the first chunk
  const size_t first = uint8_t(gz[22]) | (uint8_t(gz[23]) << 8);
  // A deflate block that begins with ff has the reserved block type 3, so inflating fails at once
  // and does not depend on a checksum.
  for (size_t i = 0; i < 8; ++i) gz[28 + first + i] = char(0xff);
  CMemoryByteSource mem(gz.data(), gz.size());
  CDictZipReader zip;
  std::string err, out;
  ASSERT_TRUE(zip.Open(&mem, &err)) << err;
  // Bytes 150 to 159 lie in the second chunk, which the error text calls chunk 1, as it counts
  // from 0.
  EXPECT_FALSE(zip.Read(150, 10, &out, &err));
  EXPECT_NE(err.find("chunk 1"), std::string::npos) << err;
  ASSERT_TRUE(zip.Read(10, 50, &out, &err)) << err;
  EXPECT_EQ(out, data.substr(10, 50));
  EXPECT_FALSE(zip.Read(90, 20, &out, &err));  // reaches into the damaged chunk
}

// The three added entries sit at the limits of the data. Z is 25, so "overlong" starts 4 bytes
// before the end and runs 21 past it, while "edge" has length 0 and starts exactly at the end.
TEST(DictdDictionary, EntryOutsideTheDataGivesNoArticleAndOneLogLine) {
  SDictdFiles f = MakeDictd(SmallEngDeu());
  const uint64_t size = f.data.size();
  f.index += "broken\t" + Base64Number(size + 10) + "\tE\n";          // offset past the data
  f.index += "overlong\t" + Base64Number(size - 4) + "\tZ\n";         // runs past the end
  f.index += "edge\t" + Base64Number(size) + "\tA\n";                 // empty, at the very end: fine
  // Both kinds of data file must behave alike. The 16-byte chunks are shorter than the article for
  // "house", so reading it joins several of them.
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    NmTest::CScopedRecordingLog log;
    CDictdDictionary dict;
    std::string err;
    const std::string gz = DictZip(f.data, 16);
    std::vector<uint8_t> bytes = compressed ? std::vector<uint8_t>(gz.begin(), gz.end())
                                            : std::vector<uint8_t>(f.data.begin(), f.data.end());
    ASSERT_TRUE(dict.OpenMemory("eng-deu", f.index, std::make_unique<CMemoryByteSource>(bytes), compressed, &err))
        << err;
    const auto house = dict.Lookup("House");
    ASSERT_EQ(house.size(), 1u);
    EXPECT_EQ(house[0].text, QString::fromUtf8("house\n   Haus {n}; Gebäude {n}"));
    EXPECT_EQ(house[0].dictName, "eng-deu");

    EXPECT_TRUE(dict.Lookup("broken").empty());
    EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "\"broken\""), 1);
    EXPECT_TRUE(dict.Lookup("overlong").empty());
    EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "\"overlong\""), 1);
    // An entry of length 0 inside the bounds still gives an article, with no text in it.
    EXPECT_EQ(dict.Lookup("edge").size(), 1u);
    // Only the two bad entries may log; the look-ups of "house" and "edge" add nothing.
    EXPECT_EQ(log->Lines().size(), 2u);
  }
}

TEST(HoverWord, WordAtPosition) {
  // The accent is a unit of its own at position 4, so the word is 5 units long and is found from
  // the accent as well as from a letter.
  const QString mark = QString::fromUtf8("cafe\xCC\x81 noir");           // e + combining acute
  // The letter takes two units, at 2 and 3, and y follows at 4. Pointing at either half must give
  // the whole word and never half a pair.
  const QString astral = QString::fromUtf8("x \xF0\x9D\x90\x80y z");     // U+1D400, a letter
  // Positions count UTF-16 units from 0: "house" covers 4 to 8, and 12 is just past the end of the
  // 12 units. In "a ' b" the apostrophe passes as a word character, but a run without a letter or
  // digit gives no word.
  struct {
    QString text;
    int pos;
    QString word;
  } cases[] = {
      {"the house is", 5, "house"}, {"the house is", 4, "house"}, {"the house is", 8, "house"},
      {"the house is", 3, ""},      {"the house is", 0, "the"},   {"the house is", 11, "is"},
      {"the house is", 12, ""},     {"the house is", -1, ""},     {"", 0, ""},
      {"don't stop", 3, "don't"},   {"room 101.", 6, "101"},      {"room 101.", 8, ""},
      {"a ' b", 2, ""},             {"house,cat", 6, "cat"},
      {mark, 4, mark.left(5)},      {mark, 1, mark.left(5)},
      {astral, 2, astral.mid(2, 3)}, {astral, 3, astral.mid(2, 3)}, {astral, 5, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WordAt(c.text, c.pos), c.word) << c.text.toStdString() << " @" << c.pos;
}

// The word as written comes first, so a headword that has the apostrophes wins over the shorter
// form. Forms that come out the same are listed once, and the possessive is dropped for the curly
// apostrophe and a capital S too.
TEST(HoverWord, LookupFormsDropApostrophesAndPossessive) {
  EXPECT_EQ(LookupForms("house"), QStringList({"house"}));
  EXPECT_EQ(LookupForms("'house'"), QStringList({"'house'", "house"}));
  EXPECT_EQ(LookupForms("cat's"), QStringList({"cat's", "cat"}));
  EXPECT_EQ(LookupForms(QString::fromUtf8("cat\xE2\x80\x99S")), QStringList({QString::fromUtf8("cat\xE2\x80\x99S"), "cat"}));
  EXPECT_TRUE(LookupForms("").isEmpty());
}

// A two-letter code maps to the three-letter prefixes that dictionary names begin with, in any
// case, and to more than one where a language has several. A three-letter code stands for itself;
// a wrong length, an unknown pair or a character other than a letter gives nothing.
TEST(DictLangCodes, TwoAndThreeLetterCodes) {
  EXPECT_EQ(DictNamePrefixes("en"), std::vector<std::string>({"eng"}));
  EXPECT_EQ(DictNamePrefixes("DE"), std::vector<std::string>({"deu"}));
  EXPECT_EQ(DictNamePrefixes("no"), std::vector<std::string>({"nor", "nob", "nno"}));
  EXPECT_EQ(DictNamePrefixes("fra"), std::vector<std::string>({"fra"}));
  for (const char* bad : {"", "x", "zz", "-z", "e1", "engl"})
    EXPECT_TRUE(DictNamePrefixes(bad).empty()) << bad;
}

class DictCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that go on at the same time apart. Clearing the folder first
    // removes what a run that ended early left under the same id.
    m_Dir = fs::temp_directory_path() / ("dict_catalog_" + std::to_string(::getpid()));
    fs::remove_all(m_Dir);
  }
  void TearDown() override { fs::remove_all(m_Dir); }
  std::string Dir(const char* sub) { return (m_Dir / sub).string(); }
  fs::path m_Dir;
};

// A name in an earlier folder hides the same name in a later one, whatever the form of their data
// files. The language is matched against the first code of the name, after any "freedict-", so
// eng-fra serves "en" and not "fr".
TEST_F(DictCatalogTest, FolderOrderHidesNamesAndPicksTheLanguage) {
  const SDictdFiles small = MakeDictd(SmallEngDeu());
  const SDictdFiles other = MakeDictd({{"house", "house\n   maison\n"}});
  const SDictdFiles shadow = MakeDictd({{"house", "house\n   shadowed\n"}});
  WriteDictd(Dir("app"), "eng-deu", small, false);
  WriteDictd(Dir("sys"), "eng-deu", shadow, true);  // hidden by the first folder's
  WriteDictd(Dir("sys"), "eng-fra", other, true);
  WriteDictd(Dir("sys"), "deu-eng", other, false);
  WriteDictd(Dir("sys"), "freedict-eng-nld", other, true);  // as Debian's packages name them
  WriteDictd(Dir("sys"), "freedict-deu-eng", other, true);
  WriteFile(Dir("sys") + "/eng-ita.index", small.index);  // no data: not a dictionary
  WriteFile(Dir("sys") + "/english.index", small.index);

  NmTest::CScopedRecordingLog log;
  CDictCatalog cat;
  // The middle folder does not exist, and the folders after it must still be searched.
  cat.SetFolders({Dir("app"), Dir("missing"), Dir("sys")});
  EXPECT_EQ(cat.NamesFor("en"), std::vector<std::string>({"eng-deu", "eng-fra", "freedict-eng-nld"}));
  EXPECT_EQ(cat.NamesFor("de"), std::vector<std::string>({"deu-eng", "freedict-deu-eng"}));
  EXPECT_TRUE(cat.NamesFor("fr").empty());

  // Each of the three dictionaries has one article, given in the order of NamesFor. "Haus" in the
  // first shows that the copy from the app folder was read and not the shadowed one.
  const SLookupResult r = cat.Lookup("house", "en");
  EXPECT_TRUE(r.haveDictionary);
  ASSERT_EQ(r.articles.size(), 3u);
  EXPECT_TRUE(r.articles[0].text.contains("Haus"));
  EXPECT_TRUE(r.articles[1].text.contains("maison"));
  EXPECT_EQ(r.articles[2].dictName, "freedict-eng-nld");
  EXPECT_FALSE(cat.Lookup("house", "fr").haveDictionary);
}

// The data lacks a dictzip header, so the dictionary cannot be opened although its index is good.
// Three look-ups leave one log line, so the failure has to be remembered.
TEST_F(DictCatalogTest, UnusableDataIsLoggedOnceAndLeftOut) {
  const SDictdFiles small = MakeDictd(SmallEngDeu());
  fs::create_directories(Dir("sys"));
  WriteFile(Dir("sys") + "/eng-deu.index", small.index);
  WriteFile(Dir("sys") + "/eng-deu.dict.dz", small.data);  // plain bytes under a .dz name
  NmTest::CScopedRecordingLog log;
  CDictCatalog cat;
  cat.SetFolders({Dir("sys")});
  for (int i = 0; i < 3; ++i) {
    const SLookupResult r = cat.Lookup("house", "en");
    EXPECT_FALSE(r.haveDictionary);
    EXPECT_TRUE(r.articles.empty());
  }
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "eng-deu cannot be used"), 1);
}

// The pop-up of a long article (428x567) on a 1366x768 screen with a 28-pixel panel at its bottom:
// wherever the word is, the pop-up lies on the free area and off the word's rows.
TEST(PopupPlace, BesideTheWordOnTheScreen) {
  // 768 - 28 = 740 rows, of which the last is 739.
  const QRect area(0, 0, 1366, 740);
  const QSize popup(428, 567);
  enum Side { kBelow, kAbove };
  // For "middle" the word's rows are 353 to 387, which leaves 739 - 387 - 4 = 348 below and 353 -
  // 4 = 349 above, so above wins by one row. In "upper third" they end at 167, and the 568 rows
  // below just hold the 567 needed.
  struct {
    const char* where;
    QPoint pointer;
    Side side;
    int height;  // the pop-up's height after a cut to the room there
  } cases[] = {
      {"top left", {5, 10}, kBelow, 567},       {"top right", {1360, 40}, kBelow, 567},
      {"middle", {683, 370}, kAbove, 353 - 4},  // room on neither side: the roomier, cut
      {"left, low", {0, 640}, kAbove, 567},     {"right, low", {1365, 700}, kAbove, 567},
      {"bottom edge", {700, 739}, kAbove, 567}, {"top edge", {700, 0}, kBelow, 567},
      {"upper third", {300, 150}, kBelow, 567},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const QRect word = WordRowsAt(c.pointer, 17);
    EXPECT_TRUE(word.contains(c.pointer));
    // At pointer x 1360 the pop-up would run off the screen, so its left edge moves back to 1366 -
    // 428 = 938.
    const QRect r = PopupPlace(popup, word, area);
    EXPECT_TRUE(area.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    // WordRowsAt gives a rectangle one pixel wide, so the check uses its rows across the whole
    // area; the pop-up may not cover the rest of the word's line either.
    EXPECT_FALSE(r.intersects(QRect(area.left(), word.top(), area.width(), word.height())))
        << "over the word's rows at " << r.y() << ".." << r.bottom();
    EXPECT_EQ(r.width(), popup.width());
    if (c.side == kBelow)
      EXPECT_GT(r.top(), word.bottom());
    else
      EXPECT_LT(r.bottom(), word.top());
    EXPECT_GE(r.height(), c.height);
    EXPECT_LE(r.height(), popup.height());
    // The left edge follows the word's where the screen allows it.
    EXPECT_EQ(r.left(), std::min(c.pointer.x(), area.right() + 1 - popup.width()));
  }
}

}  // namespace
