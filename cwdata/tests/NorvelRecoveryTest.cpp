// What the courseware object keeps when a file of a courseware is foreign or damaged: a native
// script of another hash name whose lines were edited, a history that does not parse, files that
// a write-back cannot replace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

const char* const kForeign = "FFFF0000FFFF0000FFFF0000FFFF0000";

// A courseware whose native script carries another hash name; returns the native bytes.
std::string MakeForeignNatv(const std::string& base) {
  if (!MakeCw(base, true, false)) return std::string();
  std::string natv = ReadBytes(base + ".mn1");
  const size_t at = natv.find(kHash);
  if (at == std::string::npos) return std::string();
  natv.replace(at, 32, kForeign);
  WriteBytes(base + ".mn1", natv);
  return natv;
}

TEST(NorvelRecovery, EditedForeignNativeScriptIsReplacedAfterACopy) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  const std::string old = MakeForeignNatv(base);
  ASSERT_FALSE(old.empty());

  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  // Without an edit, or with every edit undone, the foreign script stays untouched.
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
  ICwIfoModi* m = cw->getIntfModi();
  m->iSetDilgEndMs(0, 2100);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  m->iSetDilgNatvTxt(1, "undone");
  bool more = false;
  int ms = 0;
  m->iUndo(&more, &ms);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_EQ(ReadBytes(base + ".mn1"), old);
  EXPECT_FALSE(Exists(base + ".mn1.bak"));

  // The copy cannot be made (a folder holds its name): nothing is written, the code returned.
  ASSERT_EQ(mkdir((base + ".mn1.bak").c_str(), 0755), 0);
  const std::string trgt = ReadBytes(base + ".mt1");
  m->iSetDilgTrgtTxt(0, "target edit");
  m->iSetDilgNatvTxt(2, "übersetzt");
  EXPECT_EQ(cw->iUpdateToFiles(), kCwErr_NatvSave);
  EXPECT_EQ(ReadBytes(base + ".mn1"), old);
  EXPECT_EQ(ReadBytes(base + ".mt1"), trgt);

  // With the copy kept, the new script holds the edit and the target's hash name.
  ASSERT_EQ(rmdir((base + ".mn1.bak").c_str()), 0);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_EQ(ReadBytes(base + ".mn1.bak"), old);
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  ASSERT_TRUE(get->iGetNatvExist());
  EXPECT_STREQ(get->getIntfNatvGet()->iGetHash(), kHash);
  EXPECT_STREQ(get->getIntfTrgtGet()->iGetDilgOrigTxt(0), "target edit");
  {
    // Lines without a text are not stored; the edited one matches its dialogue again.
    std::unique_ptr<ICwIfo> again(Table()->NewCwIfo());
    ASSERT_EQ(again->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
    EXPECT_STREQ(again->getIntfDilg()->iGetDilgNatvTxt(2), "übersetzt");
    EXPECT_STREQ(again->getIntfDilg()->iGetDilgNatvTxt(1), "");
  }

  // The next write-back is an ordinary one: the copy stays the foreign script.
  m->iSetDilgNatvTxt(0, "again");
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  EXPECT_EQ(ReadBytes(base + ".mn1.bak"), old);
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
  EXPECT_STREQ(cw->getIntfDilg()->iGetDilgNatvTxt(0), "again");
  EXPECT_STREQ(cw->getIntfDilg()->iGetDilgNatvTxt(2), "übersetzt");
}

TEST(NorvelRecovery, DamagedHistoryIsKeptAndANewOneMade) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, true, true));
  const std::string whole = ReadBytes(base + ".mh1");
  const std::string cut = whole.substr(0, whole.size() / 2);
  WriteBytes(base + ".mh1", cut);

  // A reader writes nothing: it reports the damage.
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  EXPECT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), kCwErr_PrivFormat);
  EXPECT_FALSE(Exists(base + ".mh1.bad"));

  CErrorLog warnings(NmDbg::kDbgMod_Nrv, false, NmDbg::kDbgLvl_Wrn);
  Table()->InitDll(&warnings);
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  const int r = cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn);
  Table()->InitDll(nullptr);
  ASSERT_EQ(r, 0);
  EXPECT_TRUE(cw->iGetIsLoaded());
  EXPECT_TRUE(warnings.Has(base + ".mh1 is damaged"));
  EXPECT_EQ(ReadBytes(base + ".mh1.bad"), cut);
  EXPECT_EQ(ReadBytes(base + ".mh1"), cut);  // replaced only by the write-back
  // The opening answers where the copy was kept.
  const wchar_t* kept = nullptr;
  EXPECT_TRUE(cw->iGetPrivKeptAsBad(&kept));
  EXPECT_EQ(std::wstring(kept ? kept : L""), W(base + ".mh1.bad"));
  EXPECT_STREQ(cw->getIntfDilg()->iGetDilgNatvTxt(1), "native 1");
  cw->getIntfPriv()->iSetLrnPos(0, 3);
  EXPECT_EQ(cw->iUpdateToFiles(), 0);
  // The next load reads the new history: nothing was set aside by it.
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  EXPECT_FALSE(cw->iGetPrivKeptAsBad(&kept));
  EXPECT_STREQ(kept, L"");
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  EXPECT_STREQ(get->getIntfPrivGet()->iGetHash(), kHash);
  EXPECT_EQ(ReadBytes(base + ".mh1.bad"), cut);

  // A damaged target script still fails the load with its code.
  const std::string mt1 = ReadBytes(base + ".mt1");
  WriteBytes(base + ".mt1", mt1.substr(0, mt1.size() / 2));
  EXPECT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), kCwErr_TrgtFormat);
  EXPECT_FALSE(cw->iGetIsLoaded());
}

// A history whose levels do not read whole is damaged as one that does not parse: kept as
// ".bad" and told; the levels it holds are never written over by a history without them.
TEST(NorvelRecovery, HistoryWithADamagedEntryIsKept) {
  const struct {
    const char* what;
    const char* from;  // in the saved history, the first place of it
    const char* to;
  } cases[] = {
      {"begin under another name", "BMs=\"3000\"", "MsB=\"3000\""},
      {"a level missing", "Ls=\"20\"", ""},
      {"no level block", "<Lvl Im=\"0\" Ls=\"30\" Pr=\"0\" />", ""},
      {"count above the entries", "<DlgCnt>3</DlgCnt>", "<DlgCnt>4</DlgCnt>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    STempDir dir;
    const std::string base = dir.path + "/T/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    {
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
      for (int i = 0; i < 3; ++i) cw->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, i, static_cast<uint8_t>(10 * (i + 1)));
      ASSERT_EQ(cw->iUpdateToFiles(), 0);
    }
    std::string damaged = ReadBytes(base + ".mh1");
    const size_t at = damaged.find(c.from);
    ASSERT_NE(at, std::string::npos) << damaged;
    damaged.replace(at, strlen(c.from), c.to);
    WriteBytes(base + ".mh1", damaged);

    std::unique_ptr<ICwGet> get(Table()->NewCwGet());
    EXPECT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), kCwErr_PrivFormat);
    EXPECT_FALSE(Exists(base + ".mh1.bad"));

    CErrorLog warnings(NmDbg::kDbgMod_Nrv, false, NmDbg::kDbgLvl_Wrn);
    Table()->InitDll(&warnings);
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    const int r = cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn);
    Table()->InitDll(nullptr);
    ASSERT_EQ(r, 0);
    EXPECT_TRUE(warnings.Has(base + ".mh1 is damaged"));
    const wchar_t* kept = nullptr;
    EXPECT_TRUE(cw->iGetPrivKeptAsBad(&kept));
    EXPECT_TRUE(ReadBytes(base + ".mh1.bad") == damaged) << "the copy differs";
    cw->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, 0, 7);
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    EXPECT_TRUE(ReadBytes(base + ".mh1.bad") == damaged) << "the copy differs";
  }
}

// A write-back whose second or third file cannot be replaced (a folder holds its name) writes
// none of them: a fresh load gives the old courseware whole. Once the way is free again, the next
// write-back writes every file, also those the failed one had already written once.
TEST(NorvelRecovery, FailedWriteBackLeavesEveryFileAsItWas) {
  const struct {
    const char* name;
    EnCwLoadMode mode;
    const char* blocked;
    int code;
  } cases[] = {{"native script, editing", kCwLoad_Modi, ".mn1", kCwErr_NatvSave},
               {"history, learning", kCwLoad_Lrn, ".mh1", kCwErr_PrivSave}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    STempDir dir;
    const std::string folder = dir.path + "/T";
    const std::string base = folder + "/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), c.mode), 0);
    // Edits of the target script and of the blocked file.
    if (c.mode == kCwLoad_Modi) {
      cw->getIntfModi()->iSetDilgTrgtTxt(0, "target edit");
      cw->getIntfModi()->iSetDilgNatvTxt(1, "native edit");
    } else {
      cw->getIntfTrgt()->iSetCwNm("renamed");
      cw->getIntfPriv()->iSetLrnPos(0, 2);
    }
    const SFileState mt1(base + ".mt1"), mn1(base + ".mn1"), mh1(base + ".mh1");
    const std::string blocked = base + c.blocked;
    const std::string kept = ReadBytes(blocked);
    ASSERT_EQ(rename(blocked.c_str(), (dir.path + "/kept").c_str()), 0);
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);

    EXPECT_EQ(cw->iUpdateToFiles(), c.code);
    EXPECT_TRUE(SFileState(base + ".mt1") == mt1);
    // The file the mode does not write is untouched as well.
    EXPECT_TRUE(SFileState(base + (c.mode == kCwLoad_Lrn ? ".mn1" : ".mh1")) ==
                (c.mode == kCwLoad_Lrn ? mn1 : mh1));
    EXPECT_EQ(system(("test $(ls -A '" + folder + "' | wc -l) -eq 3").c_str()), 0)
        << "a temporary file or a second name stayed";

    // The old courseware, whole.
    ASSERT_EQ(rmdir(blocked.c_str()), 0);
    ASSERT_EQ(rename((dir.path + "/kept").c_str(), blocked.c_str()), 0);
    {
      std::unique_ptr<ICwIfo> fresh(Table()->NewCwIfo());
      ASSERT_EQ(fresh->iLoadFromDirBaseName(W(base).c_str(), c.mode), 0);
      EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgTrgtTxt(0), "target 0");
      if (c.mode == kCwLoad_Modi) {
        EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(1), "native 1");
      }
      EXPECT_STREQ(fresh->getIntfTrgt()->iGetCwNm(), "");
      int pos = -1;
      if (c.mode == kCwLoad_Lrn) {
        fresh->getIntfPriv()->iGetLrnPos(0, &pos);
        EXPECT_NE(pos, 2);
      }
    }
    EXPECT_EQ(ReadBytes(blocked), kept);

    // The next write-back lands every edit.
    EXPECT_EQ(cw->iUpdateToFiles(), 0);
    std::unique_ptr<ICwIfo> fresh(Table()->NewCwIfo());
    ASSERT_EQ(fresh->iLoadFromDirBaseName(W(base).c_str(), c.mode), 0);
    if (c.mode == kCwLoad_Modi) {
      EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgTrgtTxt(0), "target edit");
      EXPECT_STREQ(fresh->getIntfDilg()->iGetDilgNatvTxt(1), "native edit");
    } else {
      EXPECT_STREQ(fresh->getIntfTrgt()->iGetCwNm(), "renamed");
      int pos = -1;
      fresh->getIntfPriv()->iGetLrnPos(0, &pos);
      EXPECT_EQ(pos, 2);
    }
  }
}

}  // namespace
