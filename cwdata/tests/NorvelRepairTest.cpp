// Format repair and upload marks of stored courseware, through the library's table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "NorvelTestSupport.h"
#include "platform/tests/ChildProcess.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

// Runs the repair and upload objects on stored courseware and judges them by what a separate
// object then reads from the files. A resave must be repeatable and make no missing file, and a
// refused write must be reported with the old bytes in place. Filling in an author keeps a stored
// group and subgroup, and upload marks reach a version only if its own text is given. The refused
// write happens in a child process, because a process that gives up root cannot take it back.
const char* const kExts[3] = {".mt1", ".mn1", ".mh1"};

TEST(NorvelRepair, ResaveKeepsContentAndCreatesNothing) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, true, true));
  std::unique_ptr<ICwModiFmt_CwHash> r = Repair();
  ASSERT_EQ(r->iResaveFiles(W(base).c_str()), 0);
  // The result of the first resave is the reference, not the bytes MakeCw wrote: the format may
  // change once, but must then be stable.
  std::string first[3];
  for (int k = 0; k < 3; ++k) first[k] = ReadBytes(base + kExts[k]);
  // A second resave writes the same bytes; the content reads back as made.
  ASSERT_EQ(r->iResaveFiles(W(base).c_str()), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ReadBytes(base + kExts[k]), first[k]) << kExts[k];
  std::unique_ptr<ICwGet> get(Table()->NewCwGet());
  ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  ASSERT_EQ(get->getIntfTrgtGet()->iGetDilgCount(), 3);
  EXPECT_STREQ(get->getIntfTrgtGet()->iGetDilgOrigTxt(1), "target 1");
  EXPECT_STREQ(get->getIntfNatvGet()->iGetDilgTranTxt(2), "native 2");
  EXPECT_STREQ(get->getIntfPrivGet()->iGetHash(), kHash);

  // Without native script and history only the target is written.
  const std::string solo = dir.path + "/T/solo";
  ASSERT_TRUE(MakeCw(solo, false, false));
  EXPECT_EQ(r->iResaveFiles(W(solo).c_str()), 0);
  EXPECT_FALSE(Exists(solo + ".mn1"));
  EXPECT_FALSE(Exists(solo + ".mh1"));
  EXPECT_TRUE(Exists(solo + ".mt1"));

  // Without a target script nothing is made.
  const std::string none = dir.path + "/T/none";
  EXPECT_EQ(r->iResaveFiles(W(none).c_str()), kCwErr_TrgtNotExist);
  for (const char* ext : kExts) EXPECT_FALSE(Exists(none + ext)) << ext;
}

// A folder the writer cannot write (of another user, or its own of mode 0555): the resave reports
// the failure and the files stay.
TEST(NorvelRepair, ResaveReportsAFailedWrite) {
  const bool asNobody = NmTestPriv::CanDropToNobody();
  // Root passes over permission bits, so the refusal needs either a switch to nobody or a process
  // that modes do bind. With neither, the write would succeed and the test would prove nothing.
  if (!asNobody && !NmTestPriv::ModesBind()) GTEST_SKIP() << "root can neither act as nobody nor is refused by modes";
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, true, true));
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  // The files themselves are writable for everyone, so a refusal can only come from the folder.
  for (const char* ext : kExts) ASSERT_EQ(chmod((base + ext).c_str(), 0666), 0);
  std::string before[3];
  for (int k = 0; k < 3; ++k) before[k] = ReadBytes(base + kExts[k]);
  if (!asNobody) {
    ASSERT_EQ(chmod((dir.path + "/T").c_str(), 0555), 0);
  }
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  ASSERT_GE(pid, 0) << why;
  if (pid == 0) {
    // The group goes first: once the user is no longer root, setgid would be refused.
    if (asNobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    std::unique_ptr<ICwModiFmt_CwHash> r = Repair();
    const int code = r->iResaveFiles(W(base).c_str());
    // Code 12 means that the resave claimed success, 13 that it failed with another code than
    // kCwErr_TrgtSave. _exit runs no destructors, so the child's copy of dir does not clean up the
    // folder that the parent still compares.
    _exit(code == kCwErr_TrgtSave ? 0 : (code == 0 ? 12 : 13));
  }
  EXPECT_EQ(NmTestChild::ExitCodeOf(pid, 120, "the repair's resave", &why), 0) << why;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ReadBytes(base + kExts[k]), before[k]) << kExts[k];
  // Entries of a 0555 folder cannot be removed by an ordinary user, so the mode is put back before
  // dir goes out of scope.
  chmod((dir.path + "/T").c_str(), 0755);
}

TEST(NorvelRepair, FillEmptyAuthorOfTheRepairObject) {
  STempDir dir;
  struct SCase {
    const char* group;  // stored before; empty for none
    const char* sub;
    const char* name;
    const char* wantGroup;
    const char* wantSub;
  };
  // Group and subgroup are decided separately. The second row keeps "Mine" although "Group" is
  // offered, yet takes "Sub"; the third keeps both "Mine" and "MySub".
  const SCase cases[] = {
      {"", "", "", "Group", "Sub"},
      {"Mine", "", "Old", "Mine", "Sub"},
      {"Mine", "MySub", "Old", "Mine", "MySub"},
  };
  int n = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter gives each case its own files, cw0 to cw2, so no case meets an author stored by
    // the one before.
    const std::string base = dir.path + "/T/cw" + std::to_string(n++);
    {
      // The block ends the creating object before the repair opens the same file. The setters come
      // between iCreateTrgtFile and iUpdateTrgtFile, which stores their values.
      std::unique_ptr<ICwCreate> cr(Table()->NewCwCreate());
      ICwCreateTrgt* t = cr->getIntfTrgtCreate();
      ASSERT_EQ(t->iCreateTrgtFile(W(base).c_str(), 1, 1, "ogg", 1000), 0);
      t->iSetHash(kHash);
      t->iSetGroupNm(c.group);
      t->iSetSubGroupNm(c.sub);
      t->iSetCwNm(c.name);
      ASSERT_EQ(t->iUpdateTrgtFile(), 0);
    }
    std::unique_ptr<ICwModiFmt_CwHash> r = Repair();
    ASSERT_EQ(r->iFillEmptyAuthor(W(base).c_str(), "Group", "Sub", 4, "Name"), 0);
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    // A new object loads the file, so the values checked are the stored ones and not some kept in
    // the repair object.
    ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Modi), 0);
    ICwIfoTrgt* t = cw->getIntfTrgt();
    EXPECT_STREQ(t->iGetGroupNm(), c.wantGroup);
    EXPECT_STREQ(t->iGetSubGroupNm(), c.wantSub);
    // The index and the courseware name are taken in every case.
    EXPECT_EQ(t->iGetIdx(), 4);
    EXPECT_STREQ(t->iGetCwNm(), "Name");
  }
  const std::string none = dir.path + "/T/none";
  EXPECT_EQ(Repair()->iFillEmptyAuthor(W(none).c_str(), "G", "S", 1, "N"), kCwErr_TrgtNotExist);
  EXPECT_FALSE(Exists(none + ".mt1"));
}

TEST(NorvelRepair, SetUploadedMarksTheNamedVersions) {
  STempDir dir;
  for (bool withNatv : {false, true}) {
    SCOPED_TRACE(withNatv ? "native version given" : "no native version");
    const std::string base = dir.path + (withNatv ? "/T/a" : "/T/b");
    ASSERT_TRUE(MakeCw(base, true, false));
    std::unique_ptr<ICwNet> net(Table()->NewCwNet());
    std::unique_ptr<ICwNetUploadCw> up(net->createIntfUploadCw());
    ASSERT_EQ(up->iLoadCw(W(base).c_str()), 0);
    EXPECT_FALSE(up->iGetCwIsUploaded());
    // Copied into strings, so the texts handed back to iSetUploaded do not depend on storage
    // inside the object.
    const std::string trgtVer = up->iGetTrgtCurVerContMd();
    const std::string natvVer = up->iGetNatvCurVerContMd();
    ASSERT_EQ(up->iSetUploaded(trgtVer.c_str(), withNatv ? natvVer.c_str() : ""), 0);
    EXPECT_TRUE(up->iGetCwIsUploaded());
    // The marks must be written out before the readers below open the files.
    ASSERT_EQ(up->iUpdateToFiles(), 0);

    std::unique_ptr<ICwFiles> files(Table()->NewCwFiles());
    std::unique_ptr<ICwFilesTrgt> ft(files->createIntfTrgt());
    ASSERT_EQ(ft->iLoadFromFile(W(base + ".mt1").c_str()), 0);
    EXPECT_TRUE(ft->iGetCwIsUploaded());
    // The courseware and its current version carry separate marks. Here both are set; the last
    // part of this test has the first without the second.
    EXPECT_TRUE(ft->iGetCurVerIsUploaded());
    std::unique_ptr<ICwFilesNatv> fn(files->createIntfNatv());
    ASSERT_EQ(fn->iLoadFromFile(W(base + ".mn1").c_str()), 0);
    // Follows withNatv: marking the target's version must not mark the native script along with
    // it.
    EXPECT_EQ(fn->iGetCurVerIsUploaded(), withNatv);
    // A second way to the same mark must agree. This object takes the base name, while the file
    // reader above takes the name with its extension.
    std::unique_ptr<ICwNetUploadNatv> un(net->createIntfUploadNatv());
    ASSERT_EQ(un->iLoadNatvFile(W(base).c_str()), 0);
    EXPECT_EQ(un->iGetCurVerIsUploaded(), withNatv);
  }

  // A version text that names no entry marks only the courseware.
  const std::string base = dir.path + "/T/c";
  ASSERT_TRUE(MakeCw(base, true, false));
  std::unique_ptr<ICwNet> net(Table()->NewCwNet());
  std::unique_ptr<ICwNetUploadCw> up(net->createIntfUploadCw());
  ASSERT_EQ(up->iLoadCw(W(base).c_str()), 0);
  // Unknown version texts are no error: the call still returns 0, so a caller cannot tell from it
  // whether a version was marked.
  ASSERT_EQ(up->iSetUploaded("no such version", "nor this"), 0);
  ASSERT_EQ(up->iUpdateToFiles(), 0);
  std::unique_ptr<ICwFiles> files(Table()->NewCwFiles());
  std::unique_ptr<ICwFilesTrgt> ft(files->createIntfTrgt());
  ASSERT_EQ(ft->iLoadFromFile(W(base + ".mt1").c_str()), 0);
  EXPECT_TRUE(ft->iGetCwIsUploaded());
  EXPECT_FALSE(ft->iGetCurVerIsUploaded());
  std::unique_ptr<ICwFilesNatv> fn(files->createIntfNatv());
  ASSERT_EQ(fn->iLoadFromFile(W(base + ".mn1").c_str()), 0);
  EXPECT_FALSE(fn->iGetCurVerIsUploaded());
}

}  // namespace
