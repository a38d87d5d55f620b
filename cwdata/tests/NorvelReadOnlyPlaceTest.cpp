// A courseware where the learner cannot write (a folder and files of another user, a read-only
// file system), also with what a killed save left there: it opens for study as one whole
// version, its learning save writes nothing, the editing load refuses it, and nothing changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>

#include "NorvelTestSupport.h"
#include "base/tests/SmallDisk.h"
#include "platform/tests/VictimFiles.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

enum EnLeft { kLeftNothing, kLeftEditJournalAndLock, kLeftEditJournalOnly, kLeftLearnJournalAndLock };

// Cuts a save of base off between its renames, as a kill would; its journal stays, and its lock
// file unless told.
bool LeaveCutOffSave(const std::string& base, EnLeft left) {
  if (left == kLeftNothing) return true;
  const bool learning = left == kLeftLearnJournalAndLock;
  const int killed = NmTestVictims::RunBoundedChild(10, [&] {
    setenv("TELLIMOR_SAVE_EXIT_AT_RENAME", "2", 1);
    return learning ? LearnAndSave(base) : EditAndSave(base, "saved");
  });
  struct stat st;
  if (killed != 86 || lstat((base + ".mt1.journal").c_str(), &st) != 0) return false;
  if (left == kLeftEditJournalOnly) return unlink((base + ".mt1.lock").c_str()) == 0;
  return lstat((base + ".mt1.lock").c_str(), &st) == 0;
}

// What one who may not write finds: 0 when the learning load reads one whole version (the old or
// the new of a cut-off save), its save writes nothing and says why, and the editing load refuses.
int StudyWithoutWriting(const std::string& base, bool learningSaveCut) {
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 10;
  ICwIfoDilg* d = cw->getIntfDilg();
  if (d->iGetDilgCount() != 3) return 11;
  const std::pair<std::string, std::string> texts(d->iGetDilgTrgtTxt(0), d->iGetDilgNatvTxt(0));
  if (texts != std::make_pair(std::string("target 0"), std::string("native 0")) &&
      texts != std::make_pair(std::string("saved"), std::string("saved")))
    return 12;
  int pos = -1;
  cw->getIntfPriv()->iGetLrnPos(0, &pos);
  const std::pair<std::string, int> learned(cw->getIntfTrgt()->iGetCwNm(), pos);
  const bool whole = learned == std::make_pair(std::string(), 0) ||
                     (learningSaveCut && learned == std::make_pair(std::string("renamed"), 2));
  if (!whole) return 13;
  cw->getIntfPriv()->iSetLrnPos(0, 1);
  if (cw->iUpdateToFiles() != kCwErr_PrivSave) return 14;
  cw.reset();
  std::unique_ptr<ICwIfo> edit(Table()->NewCwIfo());
  if (edit->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi) != kCwErr_TrgtSave) return 15;
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  if (get->iLoadFromDirBaseName(W(base).c_str()) != 0) return 16;
  if (std::string(get->getIntfTrgtGet()->iGetDilgOrigTxt(0)) != texts.first) return 17;
  return 0;
}

}  // namespace

// Each state a cut-off save may leave, in a folder the learner cannot write: of another user
// (root's, studied as nobody; without root this user's own of mode 0555) or on a read-only file
// system.
void CheckStudiedAsOneWholeVersion(bool fileSystem) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* name;
    EnLeft left;
  } lefts[] = {{"nothing left", kLeftNothing},
               {"journal and lock of a cut-off editing save", kLeftEditJournalAndLock},
               {"journal only of a cut-off editing save", kLeftEditJournalOnly},
               {"journal and lock of a cut-off learning save", kLeftLearnJournalAndLock}};
  {
    for (const auto& c : lefts) {
      SCOPED_TRACE(c.name);
      STempDir dir;
      ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
      const std::string folder = dir.path + "/T";
      std::unique_ptr<NmTest::CSmallDisk> disk;
      if (fileSystem) {
        disk.reset(new NmTest::CSmallDisk(2, folder));
        ASSERT_TRUE(disk->Ok());
      }
      const std::string base = folder + "/cw";
      ASSERT_TRUE(MakeCw(base, true, true));
      ASSERT_TRUE(LeaveCutOffSave(base, c.left));
      if (fileSystem) {
        ASSERT_TRUE(disk->MakeReadOnly());
      } else {
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
      }
      const std::string before = FolderState(folder);
      const bool learningCut = c.left == kLeftLearnJournalAndLock;
      const auto study = [&] { return StudyWithoutWriting(base, learningCut); };
      const int r = fileSystem ? NmTestVictims::RunBoundedChild(20, study) : RunAsNobody(study);
      EXPECT_EQ(r, 0) << "10 no learning load, 11-13 not one whole version, 14 the save wrote or failed "
                         "otherwise, 15 the editing load took it, 16-17 the reader";
      EXPECT_EQ(FolderState(folder), before);
      chmod(folder.c_str(), 0755);
    }
  }
}

TEST(NorvelReadOnlyPlace, StudiedAsOneWholeVersionInAFolderOfAnotherUser) {
  if (!NmTestPriv::CanActAsAnotherUser() && !NmTestPriv::ModesBind())
    GTEST_SKIP() << "root can neither act as nobody nor is refused by modes";
  CheckStudiedAsOneWholeVersion(false);
}

TEST(NorvelReadOnlyPlace, StudiedAsOneWholeVersionOnAReadOnlyFileSystem) {
  if (!NmTestPriv::CanMountTmpfs()) GTEST_SKIP() << NmTestPriv::kNoMount;
  CheckStudiedAsOneWholeVersion(true);
}

// Files of another user that the learner may read, in a folder the learner may write: the
// history cannot be saved, so nothing is; a history of the learner's own beside a target script
// of another user is saved, and the target script stays as it was.
TEST(NorvelReadOnlyPlace, WhatCannotBeWrittenIsReadAndLeftAsItIs) {
  if (!NmTestPriv::CanActAsAnotherUser()) GTEST_SKIP() << NmTestPriv::kNoOtherUser;
  ASSERT_NE(Table(), nullptr);
  for (const bool ownHistory : {false, true}) {
    SCOPED_TRACE(ownHistory ? "history of the learner's own" : "history of another user");
    STempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    const std::string folder = dir.path + "/T", base = folder + "/cw";
    ASSERT_TRUE(MakeCw(base, true, true));
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    if (ownHistory) {
      ASSERT_EQ(chown((base + ".mh1").c_str(), 65534, 65534), 0);
    }
    const SFileState trgt(base + ".mt1");
    const int r = RunAsNobody([&] {
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 10;
      cw->getIntfTrgt()->iSetCwNm("renamed");
      cw->getIntfPriv()->iSetLrnPos(0, 2);
      return cw->iUpdateToFiles() == (ownHistory ? 0 : kCwErr_PrivSave) ? 0 : 11;
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(SFileState(base + ".mt1") == trgt) << "the target script of another user changed";
    EXPECT_EQ(ReadLearned(base), std::make_pair(std::string(), std::string(ownHistory ? "2" : "0")));
    chmod(folder.c_str(), 0755);
  }
}

// The rights of the folder change while a courseware is open for study: the load's answer
// stands. Opened writable, then made read-only: still not read-only, and the next save fails
// with the reason of the refused write. Opened read-only, then made writable: still read-only,
// and its save writes nothing.
TEST(NorvelReadOnlyPlace, RightsChangedWhileOpenKeepTheLoadsAnswer) {
  if (!NmTestPriv::CanActAsAnotherUser() && !NmTestPriv::ModesBind())
    GTEST_SKIP() << "root can neither act as nobody nor is refused by modes";
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  // Made by the one who studies, so that the mode changes are its own.
  const std::string folder = dir.path + "/Own", base = folder + "/cw";
  const int r = RunAsNobody([&] {
    if (mkdir(folder.c_str(), 0755) != 0 || !MakeCw(base, true, true)) return 1;
    {
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 2;
      if (cw->iGetIsReadOnly()) return 3;
      if (chmod(folder.c_str(), 0555) != 0 || chmod((base + ".mh1").c_str(), 0444) != 0) return 4;
      if (cw->iGetIsReadOnly()) return 5;
      cw->getIntfPriv()->iSetLrnPos(0, 1);
      const int saved = cw->iUpdateToFiles();
      if (saved != kCwErr_PrivSave && saved != kCwErr_TrgtSave) return 6;
      if (cw->iGetSaveError(nullptr) != EACCES) return 7;
    }
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 8;
    if (!cw->iGetIsReadOnly()) return 9;
    if (chmod(folder.c_str(), 0755) != 0 || chmod((base + ".mh1").c_str(), 0644) != 0) return 10;
    if (!cw->iGetIsReadOnly()) return 11;
    const std::string before = FolderState(folder);
    cw->getIntfPriv()->iSetLrnPos(0, 2);
    if (cw->iUpdateToFiles() != kCwErr_PrivSave || cw->iGetSaveError(nullptr) != 0) return 12;
    if (FolderState(folder) != before) return 13;
    chmod(folder.c_str(), 0755);
    return 0;
  });
  EXPECT_EQ(r, 0) << "1 not made, 2 no load, 3/5 writable open answered read-only, 4/10 no mode change, 6 the "
                     "save after the change did not fail, 7 without its reason, 8 no read-only load, 9/11 "
                     "read-only open answered writable, 12 the read-only save failed otherwise, 13 it wrote";
  chmod(folder.c_str(), 0755);
}

// The study load from named files of the base's folder (the old files a killed run set aside):
// reads them whole, is read-only for that opening also where the folder can be written, and
// writes nothing; a name that is not a bare name of that folder is refused and nothing is read.
TEST(NorvelReadOnlyPlace, StudyFromNamedFilesReadsThemAndWritesNothing) {
  ASSERT_NE(Table(), nullptr);
  STempDir dir;
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  ASSERT_TRUE(MakeCw(folder + "/kept", true, true));
  for (const char* e : {".mt1", ".mn1", ".mh1"})
    ASSERT_EQ(rename((folder + "/kept" + e).c_str(), (base + e + ".old").c_str()), 0);
  // Beside the folder: what a name that leaves it would reach.
  ASSERT_TRUE(MakeCw(dir.path + "/out", true, true));
  const std::string before = FolderState(folder);
  {
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    ASSERT_EQ(cw->iLoadForStudyFromFiles(W(base).c_str(), L"cw.mt1.old", L"cw.mn1.old", L"cw.mh1.old"), 0);
    EXPECT_EQ(std::wstring(cw->iGetBaseName()), L"cw");
    EXPECT_EQ(cw->iGetLoadMode(), kCwLoad_Lrn);
    EXPECT_TRUE(cw->iGetIsReadOnly());
    ICwIfoDilg* d = cw->getIntfDilg();
    ASSERT_EQ(d->iGetDilgCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(std::string(d->iGetDilgTrgtTxt(i)), "target " + std::to_string(i));
      EXPECT_EQ(std::string(d->iGetDilgNatvTxt(i)), "native " + std::to_string(i));
    }
    d->iSetDilgDiff(1, 0, 3);
    cw->getIntfPriv()->iSetLrnPos(0, 1);
    EXPECT_EQ(cw->iUpdateToFiles(), kCwErr_PrivSave);
    ASSERT_EQ(cw->iReload(), 0);
    EXPECT_TRUE(cw->iGetIsReadOnly());
    EXPECT_EQ(cw->iUpdateToFiles(), kCwErr_PrivSave);
    // A history that is not there: studied without one, and still not written.
    ASSERT_EQ(cw->iLoadForStudyFromFiles(W(base).c_str(), L"cw.mt1.old", L"cw.mn1.old", L"cw.mh1"), 0);
    EXPECT_TRUE(cw->iGetIsReadOnly());
    EXPECT_EQ(cw->iUpdateToFiles(), kCwErr_PrivSave);
  }
  EXPECT_EQ(FolderState(folder), before);
  const std::wstring out = L"../out.mt1", abs = W(dir.path + "/out.mt1");
  const wchar_t* bad[] = {L"", L".", L"..", out.c_str(), abs.c_str(), L"sub/cw.mt1.old", nullptr};
  for (const wchar_t* name : bad) {
    SCOPED_TRACE(name ? std::string(name, name + std::wcslen(name)) : "null");
    for (int which = 0; which < 3; ++which) {
      const wchar_t* names[3] = {L"cw.mt1.old", L"cw.mn1.old", L"cw.mh1.old"};
      names[which] = name;
      std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
      EXPECT_EQ(cw->iLoadForStudyFromFiles(W(base).c_str(), names[0], names[1], names[2]), kCwErr_BadArg);
      EXPECT_FALSE(cw->iGetIsLoaded());
    }
  }
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  EXPECT_EQ(cw->iLoadForStudyFromFiles(L"cw", L"cw.mt1.old", L"cw.mn1.old", L"cw.mh1.old"), kCwErr_BadDirName);
  EXPECT_EQ(FolderState(folder), before);
}
