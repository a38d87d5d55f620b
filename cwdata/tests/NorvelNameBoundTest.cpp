// Courseware names near the longest a file name allows: every name the creator accepts is made
// and saved by every kind of save, with nothing left beside its files; a longer one is refused
// before anything is written. Names of one-byte and of multi-byte UTF-8 characters, so that a
// shortened temporary or set-aside name would cut a character if it could.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CaptureLog.h"
#include "CwErr.h"
#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"
#include "platform/NameBounds.h"
#include "platform/PlatformText.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

std::wstring Wide(const std::string& utf8) { return NmPlatform::Utf8ToWide(utf8); }

// A name of exactly bytes bytes: ASCII up front, then as many copies of unit as fit.
std::string NameOf(size_t bytes, const std::string& unit) {
  const size_t copies = (bytes - 1) / unit.size();
  return std::string(bytes - copies * unit.size(), 'n') + [&] {
    std::string s;
    for (size_t i = 0; i < copies; ++i) s += unit;
    return s;
  }();
}

bool ValidUtf8(const std::string& s) { return NmPlatform::WideToUtf8(NmPlatform::Utf8ToWide(s)) == s; }

struct SNameCase {
  size_t fileBytes;  // of "<name>.mt1"
  const char* kind;
  std::string name;
};

// Files of 236 to 255 bytes, each of ASCII and of two-, three- and four-byte characters.
std::vector<SNameCase> Cases() {
  const struct {
    const char* kind;
    const char* unit;
  } kinds[] = {{"ascii", "a"}, {"2-byte", "\xC3\xA9"}, {"3-byte", "\xE6\x97\xA5"}, {"4-byte", "\xF0\x9F\x98\x80"}};
  std::vector<SNameCase> out;
  for (size_t file = 236; file <= 255; ++file)
    for (const auto& k : kinds) out.push_back({file, k.kind, NameOf(file - 4, k.unit)});
  return out;
}

// Makes all three files of the courseware at base through the creator: 0, or the first code.
int Create(const std::string& base) {
  std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
  const std::wstring w = Wide(base);
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  int r = t->iCreateTrgtFile(w.c_str(), 1, 3, "ogg", 10000);
  if (r != 0) {
    // Refused: nothing to save either.
    const int again = t->iUpdateTrgtFile();
    return again == r ? r : -1;
  }
  t->iSetHash(kHash);
  t->iSetLang("en");
  for (int i = 0; i < 3; ++i) {
    t->iSetDilgBeginMs(i, 1000 + 2000 * i);
    t->iSetDilgEndMs(i, 2000 + 2000 * i);
    t->iSetDilgOrigTxt(i, ("target " + std::to_string(i)).c_str());
  }
  if ((r = t->iUpdateTrgtFile()) != 0) return r;
  ICwCreateNatv* n = cr->getIntfNatvCreate();
  if ((r = n->iCreateNatvFile(w.c_str(), 3)) != 0) return r;
  n->iSetHash(kHash);
  n->iSetLang("de");
  for (int i = 0; i < 3; ++i) {
    n->iSetDilgName(i, t->iGetDilgName(i));
    n->iSetDilgBeginMs(i, 1000 + 2000 * i);
    n->iSetDilgEndMs(i, 2000 + 2000 * i);
    n->iSetDilgTranTxt(i, ("native " + std::to_string(i)).c_str());
  }
  if ((r = n->iUpdateNatvFile()) != 0) return r;
  ICwCreatePriv* p = cr->getIntfPrivCreate();
  if ((r = p->iCreatePrivFile(w.c_str(), 3)) != 0) return r;
  p->iSetHash(kHash);
  return p->iUpdatePrivFile();
}

// The names of the folder that are not the courseware's own files or its audio.
std::vector<std::string> Leftovers(const std::string& folder, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& e : Names(folder))
    if (e != name + ".mt1" && e != name + ".mn1" && e != name + ".mh1" && e != name + ".ogg") out.push_back(e);
  return out;
}

TEST(NorvelNameBound, EveryNameTheCreatorAcceptsSavesInEveryKindOfSaveAndLongerOnesAreRefused) {
  ASSERT_NE(Table(), nullptr);
  size_t accepted = 0;
  for (const SNameCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.kind) + " name, files of " + std::to_string(c.fileBytes) + " bytes");
    ASSERT_EQ(c.name.size() + 4, c.fileBytes);
    ASSERT_TRUE(ValidUtf8(c.name));
    STempDir dir;
    const std::string folder = dir.path + "/T", base = folder + "/" + c.name;
    const std::wstring w = Wide(base);
    // The longest name a save makes is its journal, "<name>.mt1.journal".
    const bool fits = c.fileBytes + std::string(".journal").size() <= 255;

    CwTest::CCaptureLog log;
    Table()->InitDll(&log);
    const int made = Create(base);
    Table()->InitDll(nullptr);
    if (!fits) {
      EXPECT_EQ(made, kCwErr_NameTooLong);
      EXPECT_EQ(Names(folder), std::vector<std::string>()) << "a refused name left files";
      EXPECT_EQ(log.Count("more than the " + std::to_string(NmPlatform::kMaxCwNameBytes) + " a name may have",
                          NmDbg::kDbgLvl_Err),
                1);
      continue;
    }
    ++accepted;
    EXPECT_EQ(made, 0);
    if (made != 0) continue;
    WriteBytes(base + ".ogg", "abc");

    // Learning: the target script and the history together.
    {
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      const int loaded = cw->iLoadFromDirBaseName(w.c_str(), kCwLoad_Lrn);
      EXPECT_EQ(loaded, 0);
      if (loaded != 0) continue;
      cw->getIntfTrgt()->iSetCwNm("learned");
      cw->getIntfPriv()->iSetLrnPos(0, 2);
      EXPECT_EQ(cw->iUpdateToFiles(), 0) << "learning save";
    }
    // Editing: both scripts.
    {
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      const int loaded = cw->iLoadFromDirBaseName(w.c_str(), kCwLoad_Modi);
      EXPECT_EQ(loaded, 0);
      if (loaded != 0) continue;
      cw->getIntfModi()->iSetDilgTrgtTxt(0, "edited");
      cw->getIntfModi()->iSetDilgNatvTxt(0, "bearbeitet");
      EXPECT_EQ(cw->iUpdateToFiles(), 0) << "editing save";
    }
    // The format modifier's repairs: hash, languages, author, resave.
    std::unique_ptr<ICwModiFmt_CwHash> fix = Repair();
    EXPECT_EQ(fix->iUpdateCwHash(w.c_str()), 0) << "hash";
    EXPECT_EQ(fix->iSetCwLang(w.c_str(), "fr", "it"), 0) << "languages";
    EXPECT_EQ(fix->iFillEmptyAuthor(w.c_str(), "Group", "Sub", 4, "Name"), 0) << "author";
    // A journal that no save wrote comes with the folder: set aside, and the save goes on.
    const std::string journal = base + ".mt1.journal";
    WriteBytes(journal, "not a journal\n");
    EXPECT_TRUE(Exists(journal)) << "the journal's name does not fit";
    EXPECT_EQ(fix->iResaveFiles(w.c_str()), 0) << "resave";
    EXPECT_FALSE(Exists(journal)) << "the foreign journal was not set aside";

    std::unique_ptr<ICwGet> get(Table()->NewCwGet());
    const int read = get->iLoadFromDirBaseName(w.c_str());
    EXPECT_EQ(read, 0);
    if (read != 0) continue;
    EXPECT_STREQ(get->getIntfTrgtGet()->iGetDilgOrigTxt(0), "edited");
    EXPECT_STREQ(get->getIntfNatvGet()->iGetDilgTranTxt(0), "bearbeitet");
    EXPECT_STREQ(get->getIntfTrgtGet()->iGetLang(), "en");
    EXPECT_STREQ(get->getIntfTrgtGet()->iGetGroupNm(), "Group");
    EXPECT_STREQ(get->getIntfTrgtGet()->iGetCwNm(), "Name");
    EXPECT_STREQ(get->getIntfPrivGet()->iGetHash(), "A448017AAF21D8525FC10AE87AA6729D");
    int pos = -1;
    get->getIntfPrivGet()->iGetLrnPos(0, &pos);
    EXPECT_EQ(pos, 2);
    get.reset();

    // Only the set-aside journal stays beside the files: no temporary, second name or lock.
    const std::vector<std::string> left = Leftovers(folder, c.name);
    EXPECT_EQ(left.size(), 1u) << (left.empty() ? std::string() : left[0]);
    if (left.size() != 1) continue;
    EXPECT_NE(left[0].find(".foreign-"), std::string::npos) << left[0];
    EXPECT_LE(left[0].size(), 255u);
    EXPECT_TRUE(ValidUtf8(left[0].substr(0, left[0].find(".foreign-")))) << "a character was cut";
  }
  EXPECT_EQ(accepted, 4u * (247 - 236 + 1));
}

// A courseware whose name is past the bound (made by another program, or renamed) opens, and each
// of its saves is told as the name's length with the system's reason, never as an unwritable
// file; its files stay as they were.
TEST(NorvelNameBound, NamePastTheBoundMadeElsewhereIsToldTooLongAtEachSave) {
  ASSERT_NE(Table(), nullptr);
  int refused = 0;
  // Names whose save journal "<name>.mt1.journal" cannot be named (from 244 bytes), then whose save
  // lock "<name>.mt1.lock" cannot either (from 247), up to the longest whose files can: each loads.
  for (size_t bytes = NmPlatform::kMaxFileNameBytes - 11; bytes <= NmPlatform::kMaxFileNameBytes - 4; ++bytes) {
    for (const char* unit : {"a", "\xE6\x97\xA5"}) {
      const std::string name = NameOf(bytes, unit);
      SCOPED_TRACE(std::to_string(bytes) + " bytes, unit of " + std::to_string(std::string(unit).size()));
      STempDir dir;
      const std::string folder = dir.path + "/T", made = folder + "/short", base = folder + "/" + name;
      ASSERT_EQ(Create(made), 0);
      WriteBytes(made + ".ogg", "abc");
      for (const char* ext : {".mt1", ".mn1", ".mh1", ".ogg"})
        ASSERT_EQ(std::rename((made + ext).c_str(), (base + ext).c_str()), 0);
      const std::vector<std::string> before = Names(folder);
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      ASSERT_EQ(cw->iLoadFromDirBaseName(Wide(base).c_str(), kCwLoad_Lrn), 0);
      for (int save = 0; save < 2; ++save) {
        cw->getIntfPriv()->iSetLrnPos(0, 1 + save);
        const int r = cw->iUpdateToFiles();
        if (r == 0) continue;
        ++refused;
        EXPECT_EQ(r, kCwErr_NameTooLong) << "save " << save;
        const wchar_t* path = nullptr;
        EXPECT_EQ(cw->iGetSaveError(&path), ENAMETOOLONG);
      }
      EXPECT_EQ(Names(folder), before);
    }
  }
  // The lock or the journal of these names cannot be made: their saves fail.
  EXPECT_GT(refused, 0);
}

}  // namespace
