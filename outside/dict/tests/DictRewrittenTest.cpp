// A dictionary whose files are written over in place while it is open (cp, an unzip): the next
// look-up, or the index's check on its worker, finds the change, says so once and reads the
// files again; never a crash, and the new content is what is found.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "outside/dict/CDictCatalog.h"
#include "outside/dict/CDictdDictionary.h"
#include "outside/dict/tests/DictdFixture.h"
#include "platform/tests/HeldCalls.h"

using namespace NmDict;
using namespace NmDictTest;
namespace fs = std::filesystem;

namespace {

const char kChanged[] = "the dictionary changed; it is read again";

// Headwords enough that the index spans many pages: one written over shorter ends pages before
// the old end.
std::vector<SFixtureEntry> Padded(const std::vector<SFixtureEntry>& words, size_t padding) {
  std::vector<SFixtureEntry> out = words;
  for (size_t i = 0; i < padding; ++i) {
    const std::string w = "pad" + std::to_string(i);
    out.push_back({w, w + "\n   filler " + std::to_string(i) + "\n"});
  }
  return out;
}

// Writes bytes over the file at path: opened with O_TRUNC, so its inode stays.
void WriteOver(const std::string& path, const std::string& bytes) {
  struct stat before, after;
  ASSERT_EQ(::stat(path.c_str(), &before), 0) << path;
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(n, 0) << path;
    done += size_t(n);
  }
  ASSERT_EQ(::close(fd), 0);
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  ASSERT_EQ(before.st_ino, after.st_ino) << "not written in place";
}

std::string DataBytes(const SDictdFiles& f, bool compressed) { return compressed ? DictZip(f.data, 64) : f.data; }

class DictRewritten : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = fs::temp_directory_path() / ("dict_rewritten_" + std::to_string(::getpid()));
    fs::remove_all(m_Dir);
  }
  void TearDown() override { fs::remove_all(m_Dir); }

  std::string IndexPath() const { return (m_Dir / "eng-deu.index").string(); }
  std::string DataPath(bool compressed) const {
    return (m_Dir / (compressed ? "eng-deu.dict.dz" : "eng-deu.dict")).string();
  }
  // Both files written over, the data first as an unzip of the folder might.
  void WriteOverBoth(const SDictdFiles& f, bool compressed) {
    WriteOver(DataPath(compressed), DataBytes(f, compressed));
    WriteOver(IndexPath(), f.index);
  }
  // The one article of the word, UTF-8.
  static std::string Article(CDictdDictionary& dict, const char* word) {
    const std::vector<SArticle> found = dict.Lookup(QString::fromUtf8(word));
    return found.size() == 1 ? found[0].text.toStdString() : "<" + std::to_string(found.size()) + " articles>";
  }

  fs::path m_Dir;
};

// The old dictionary of a few thousand headwords; the new one shorter (a few headwords) or longer
// (the old ones and more, with other articles); then the old one back: a second change in a row.
TEST_F(DictRewritten, FilesWrittenOverInPlaceAreReadAgainAtTheNextLookup) {
  const SDictdFiles old = MakeDictd(Padded(SmallEngDeu(), 3000));
  const SDictdFiles shorter = MakeDictd({{"house", "house\n   maison\n"}, {"zebra", "zebra\n   z\xc3\xa8" "bre\n"}});
  std::vector<SFixtureEntry> more = Padded({{"house", "house\n   casa\n"}}, 6000);
  more.push_back({"zzyzx", "zzyzx\n   the last\n"});
  const SDictdFiles longer = MakeDictd(more);
  ASSERT_LT(shorter.index.size() + 8192, old.index.size());
  ASSERT_GT(longer.index.size(), old.index.size() + 8192);

  const struct {
    const char* what;
    const SDictdFiles* now;
    const char* house;    // the article of "house" from then on
    const char* onlyNew;  // a headword only the new content has
    const char* onlyOld;  // one only the old content has
  } cases[] = {
      {"shorter", &shorter, "house\n   maison", "zebra", "pad2999"},
      {"longer", &longer, "house\n   casa", "zzyzx", "cat"},
  };
  for (const auto& c : cases)
    for (bool compressed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (compressed ? ", dictzip" : ", plain"));
      fs::remove_all(m_Dir);
      WriteDictd(m_Dir.string(), "eng-deu", old, compressed);
      NmTest::CScopedRecordingLog log;
      CDictdDictionary dict;
      std::string err;
      ASSERT_TRUE(dict.Open("eng-deu", IndexPath(), DataPath(compressed), &err)) << err;
      EXPECT_EQ(Article(dict, "house"), std::string("house\n   Haus {n}; Geb\xc3\xa4ude {n}"));
      dict.Index().WaitChecked();
      EXPECT_FALSE(log->Has(kChanged));

      WriteOverBoth(*c.now, compressed);
      EXPECT_EQ(Article(dict, "House"), std::string(c.house));
      EXPECT_EQ(Article(dict, c.onlyNew), std::string(c.now == &shorter ? "zebra\n   z\xc3\xa8" "bre"
                                                                              : "zzyzx\n   the last"));
      EXPECT_TRUE(dict.Lookup(QString::fromUtf8(c.onlyOld)).empty());
      EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, kChanged), 1);
      EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, ""), 0);

      // the old content back over the new: read again once more
      dict.Index().WaitChecked();
      WriteOverBoth(old, compressed);
      EXPECT_EQ(Article(dict, "house"), std::string("house\n   Haus {n}; Geb\xc3\xa4ude {n}"));
      EXPECT_EQ(Article(dict, "pad2999"), std::string("pad2999\n   filler 2999"));
      EXPECT_TRUE(dict.Lookup(QString::fromUtf8(c.onlyNew)).empty());
      EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, kChanged), 2);
      EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, ""), 0);
    }
}

// The index written over while its check runs on the worker: the worker's look at the file finds
// the change and says so; the next look-up reads the files again without saying it twice.
TEST_F(DictRewritten, ChangeFoundByTheIndexCheckOnItsWorker) {
  const SDictdFiles old = MakeDictd(Padded(SmallEngDeu(), 3000));
  const SDictdFiles shorter = MakeDictd({{"house", "house\n   maison\n"}});
  WriteDictd(m_Dir.string(), "eng-deu", old, false);
  NmTest::CScopedRecordingLog log;
  CDictdDictionary dict;
  {
    NmTestVictims::CHeldCalls held("stat:1+:hold:eng-deu.index", 20000, NmTestVictims::kOffTheMainThread);
    ASSERT_TRUE(held.Ok());
    std::string err;
    ASSERT_TRUE(dict.Open("eng-deu", IndexPath(), DataPath(false), &err)) << err;
    // the worker's look at the index file is held; the look-ups here go on meanwhile
    for (int i = 0; i < 20000 && held.OffTheMainThread().empty(); ++i) ::usleep(1000);
    ASSERT_EQ(held.OffTheMainThread().size(), 1u) << "the worker never looked at the file";
    EXPECT_EQ(Article(dict, "house"), std::string("house\n   Haus {n}; Geb\xc3\xa4ude {n}"));
    WriteOver(DataPath(false), shorter.data);
    WriteOver(IndexPath(), shorter.index);
    held.LetGo();
    dict.Index().WaitChecked();
  }
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, kChanged), 1);
  EXPECT_EQ(Article(dict, "house"), std::string("house\n   maison"));
  EXPECT_TRUE(dict.Lookup("cat").empty());
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, kChanged), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, ""), 0);
}

// Reading the changed files again fails, once at the read of the index and once at the open of
// the data: that look-up gives nothing and one error line, the old content is not used, and the
// next look-up reads them again.
TEST_F(DictRewritten, ReadingAgainThatFailsIsTriedAtTheNextLookup) {
  const SDictdFiles old = MakeDictd(Padded(SmallEngDeu(), 3000));
  const SDictdFiles shorter = MakeDictd({{"house", "house\n   maison\n"}});
  const struct {
    const char* what;
    const char* rule;
  } cases[] = {
      {"index read", "read:1:eio:eng-deu.index"},
      {"data open", "open:1:eacces:eng-deu.dict"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_Dir);
    WriteDictd(m_Dir.string(), "eng-deu", old, false);
    NmTest::CScopedRecordingLog log;
    CDictdDictionary dict;
    std::string err;
    ASSERT_TRUE(dict.Open("eng-deu", IndexPath(), DataPath(false), &err)) << err;
    dict.Index().WaitChecked();
    WriteOver(DataPath(false), shorter.data);
    WriteOver(IndexPath(), shorter.index);
    {
      NmTestVictims::CHeldCalls faults(c.rule);
      EXPECT_TRUE(dict.Lookup("house").empty());
      EXPECT_TRUE(dict.Lookup("cat").empty());
    }
    EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "cannot be read again"), 1);
    EXPECT_EQ(Article(dict, "house"), std::string("house\n   maison"));
    EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, kChanged), 1);
    EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, ""), 1);
  }
}

// Only the data written over, shorter than the index says: the entries past its new end give an
// error for their look-up, the others their articles.
TEST_F(DictRewritten, DataShorterThanTheIndexSaysFailsOnlyThoseLookups) {
  const SDictdFiles old = MakeDictd(SmallEngDeu());
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "dictzip" : "plain");
    fs::remove_all(m_Dir);
    WriteDictd(m_Dir.string(), "eng-deu", old, compressed);
    NmTest::CScopedRecordingLog log;
    CDictdDictionary dict;
    std::string err;
    ASSERT_TRUE(dict.Open("eng-deu", IndexPath(), DataPath(compressed), &err)) << err;
    // the data holds "run", "cat", "house" in that order: "house" is cut off
    WriteOver(DataPath(compressed), DataBytes({old.index, old.data.substr(0, old.places[2].first), {}}, compressed));
    EXPECT_EQ(Article(dict, "cat"), std::string("cat\n   Katze {f}"));
    EXPECT_EQ(Article(dict, "run"), std::string("run\n   laufen; rennen"));
    EXPECT_TRUE(dict.Lookup("house").empty());
    EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, "\"house\""), 1);
    EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, kChanged), 1);
  }
}

// Both files written over with the same sizes and their modification times put back, as cp -p,
// rsync or an unpacked archive leave them: the change time still tells the new content, whose
// index places the articles elsewhere.
TEST_F(DictRewritten, RewriteOfTheSameSizeWithItsModificationTimePutBackIsReadAgain) {
  const SDictdFiles old = MakeDictd({{"house", "house\n   Haus\n"}, {"mouse", "mouse\n   Maus\n"}});
  const SDictdFiles now = MakeDictd({{"mouse", "mouse\n   Maus\n"}, {"house", "house\n   Heim\n"}});
  ASSERT_EQ(old.index.size(), now.index.size());
  ASSERT_EQ(old.data.size(), now.data.size());
  ASSERT_NE(old.index, now.index);
  WriteDictd(m_Dir.string(), "eng-deu", old, false);
  NmTest::CScopedRecordingLog log;
  CDictdDictionary dict;
  std::string err;
  ASSERT_TRUE(dict.Open("eng-deu", IndexPath(), DataPath(false), &err)) << err;
  EXPECT_EQ(Article(dict, "house"), "house\n   Haus");
  dict.Index().WaitChecked();
  for (const auto& file : {std::make_pair(DataPath(false), now.data), std::make_pair(IndexPath(), now.index)}) {
    struct stat before, after;
    ASSERT_EQ(::stat(file.first.c_str(), &before), 0);
    WriteOver(file.first, file.second);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // the change time moves on with the clock's tick, which may not have passed yet
    for (int i = 0; i < 10000; ++i) {
      ASSERT_EQ(::utimensat(AT_FDCWD, file.first.c_str(), times, 0), 0);
      ASSERT_EQ(::stat(file.first.c_str(), &after), 0);
      if (after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec) break;
      ::usleep(1000);
    }
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_TRUE(after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec);
  }
  EXPECT_EQ(Article(dict, "house"), "house\n   Heim");
  EXPECT_EQ(Article(dict, "mouse"), "mouse\n   Maus");
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, kChanged), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, ""), 0);
}

// Two dictionaries of one language, one of them written over: only that one is read again, the
// other keeps what it had read; then the other one, and each change is told once.
TEST_F(DictRewritten, TwoDictionariesEachReadAgainOnItsOwn) {
  const SDictdFiles deu = MakeDictd(Padded(SmallEngDeu(), 3000));
  const SDictdFiles fra = MakeDictd(Padded({{"house", "house\n   maison\n"}}, 3000));
  const SDictdFiles deu2 = MakeDictd({{"house", "house\n   Heim\n"}});
  const SDictdFiles fra2 = MakeDictd({{"house", "house\n   foyer\n"}});
  WriteDictd(m_Dir.string(), "eng-deu", deu, false);
  WriteDictd(m_Dir.string(), "eng-fra", fra, true);
  NmTest::CScopedRecordingLog log;
  CDictCatalog cat;
  cat.SetFolders({m_Dir.string()});
  auto texts = [&] {
    std::string all;
    for (const SArticle& a : cat.Lookup("house", "en").articles)
      all += a.dictName.toStdString() + ": " + a.text.toStdString() + "|";
    return all;
  };
  EXPECT_EQ(texts(), "eng-deu: house\n   Haus {n}; Geb\xc3\xa4ude {n}|eng-fra: house\n   maison|");
  for (CDictdDictionary* d : cat.DictionariesFor("en")) d->Index().WaitChecked();
  WriteOver((m_Dir / "eng-deu.dict").string(), deu2.data);
  WriteOver((m_Dir / "eng-deu.index").string(), deu2.index);
  EXPECT_EQ(texts(), "eng-deu: house\n   Heim|eng-fra: house\n   maison|");
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, kChanged), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Ifo, "eng-fra: 3001 headwords"), 1);
  for (CDictdDictionary* d : cat.DictionariesFor("en")) d->Index().WaitChecked();
  WriteOver((m_Dir / "eng-fra.dict.dz").string(), DataBytes(fra2, true));
  WriteOver((m_Dir / "eng-fra.index").string(), fra2.index);
  EXPECT_EQ(texts(), "eng-deu: house\n   Heim|eng-fra: house\n   foyer|");
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Wrn, kChanged), 2);
  for (CDictdDictionary* d : cat.DictionariesFor("en")) d->Index().WaitChecked();
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Ifo, "eng-deu: 1 headwords"), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Ifo, "eng-fra: 1 headwords"), 1);
  EXPECT_EQ(log->Count(NmDbg::kDbgLvl_Err, ""), 0);
}

}  // namespace
