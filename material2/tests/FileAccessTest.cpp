// Result codes, the file probe and its repair, and the editing load's answers to refused access.
// Refusals are checked in a child that has dropped root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "material2/CFileAccessV2.h"
#include "material2/CMtrlInfoFixedV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/tests/Mf2TestSupport.h"

using namespace NmPellory;
using Mf2Test::CTempDir;
using Mf2Test::RunAsNobody;

namespace {

// The content is a complete hand-built material, so a load that gets access can answer 0. The mode
// is set last: a mode without the write bit would otherwise stop an unprivileged run from writing
// the content.
bool MakeFile(const std::string& path, mode_t mode, bool ownedByNobody) {
  if (!Mf2Test::WriteAll(path, Mf2Test::SHandText().f.b)) return false;
  if (ownedByNobody && ::chown(path.c_str(), Mf2Test::kNobody, Mf2Test::kNobody) != 0) return false;
  return ::chmod(path.c_str(), mode) == 0;
}

// A failed stat answers 07777, which no masked mode can equal, so a comparison with an expected
// mode fails instead of passing by chance.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 07777;
}

}  // namespace

// Pins the numbers themselves, so that inserting or reordering an enumerator cannot silently
// change a code that callers receive.
TEST(MtrlErrV2, CodesHoldTheirValues) {
  const std::pair<uint32_t, uint32_t> table[] = {
      {kMtrlV2Err_Unknown, 0x10000000},        {kMtrlV2Err_Internal, 0x10000001},
      {kMtrlV2Err_BadDirName, 0x10000002},     {kMtrlV2Err_NotExist, 0x10000004},
      {kMtrlV2Err_Unreadable, 0x10000005},     {kMtrlV2Err_Unwritable, 0x10000006},
      {kMtrlV2Err_Open, 0x10000007},           {kMtrlV2Err_SeekRead, 0x10000008},
      {kMtrlV2Err_Read, 0x10000009},           {kMtrlV2Err_Format, 0x1000000a},
      {kMtrlV2Err_Version, 0x1000000b},        {kMtrlV2Err_OpenWrite, 0x1000000c},
      {kMtrlV2Err_SeekWrite, 0x1000000d},      {kMtrlV2Err_Write, 0x1000000e},
      {kMtrlV2Err_HistUnreadable, 0x10000011}, {kMtrlV2Err_HistUnwritable, 0x10000012},
  };
  for (const auto& row : table) EXPECT_EQ(row.first, row.second);
}

TEST(FileAccessV2, ReadWriteFileIsOneAndMissingIsZero) {
  CTempDir dir;
  const std::string rw = dir.Path("a.mf2");
  ASSERT_TRUE(MakeFile(rw, 0644, false));
  EXPECT_EQ(QueryFileAccess(rw), kFileAccess_ReadWrite);
  EXPECT_EQ(QueryFileAccess(dir.WPath("a.mf2").c_str()), kFileAccess_ReadWrite);
  EXPECT_EQ(QueryFileAccess(dir.Path("none.mf2")), kFileAccess_Missing);
  // Repair has nothing to change here and answers the same state as the probe.
  EXPECT_EQ(RepairFileAccess(dir.WPath("none.mf2").c_str()), kFileAccess_Missing);
  // a path through a file counts as missing; a name the system refuses is a status error
  EXPECT_EQ(QueryFileAccess(rw + "/x"), kFileAccess_Missing);
  // 5000 characters exceed the system's limit for a file name, so the status call fails for a
  // reason other than absence.
  EXPECT_EQ(QueryFileAccess(dir.Path(std::string(5000, 'a'))), kFileAccess_Error);
}

TEST(FileAccessV2, ReadOnlyFileIsRepairedOnlyWhenItIsTheChildsOwn) {
  if (!NmTestPriv::CanActAsAnotherUser()) GTEST_SKIP() << NmTestPriv::kNoOtherUser;
  CTempDir dir;
  const std::string own = dir.Path("own.mf2"), foreign = dir.Path("foreign.mf2");
  const std::string wonly = dir.Path("wonly.mf2");
  ASSERT_TRUE(MakeFile(own, 0444, true));
  ASSERT_TRUE(MakeFile(foreign, 0444, false));
  ASSERT_TRUE(MakeFile(wonly, 0200, true));
  // each step reports 1 on success, a distinct code per failure
  EXPECT_EQ(RunAsNobody([&] { return QueryFileAccess(own) == kFileAccess_ReadOnly ? 0 : 1; }), 0);
  EXPECT_EQ(RunAsNobody([&] { return RepairFileAccess(own) == kFileAccess_ReadWrite ? 0 : 1; }), 0);
  EXPECT_EQ(ModeOf(own), 0644u);  // only the owner's write bit was added
  // Only the owner or a privileged process may change a mode. The child is neither for this file,
  // so the repair answers the state it found and the mode stays 0444.
  EXPECT_EQ(RunAsNobody([&] { return RepairFileAccess(foreign) == kFileAccess_ReadOnly ? 0 : 1; }), 0);
  EXPECT_EQ(ModeOf(foreign), 0444u);
  EXPECT_EQ(RunAsNobody([&] { return QueryFileAccess(wonly) == kFileAccess_WriteOnly ? 0 : 1; }), 0);
  EXPECT_EQ(RunAsNobody([&] { return RepairFileAccess(wonly) == kFileAccess_ReadWrite ? 0 : 1; }), 0);
  // The missing bit is the read one this time: 0200 becomes 0600, and group and others gain
  // nothing.
  EXPECT_EQ(ModeOf(wonly), 0600u);
}

TEST(FileAccessV2, EditingLoadAnswersRefusedAccess) {
  if (!NmTestPriv::CanActAsAnotherUser()) GTEST_SKIP() << NmTestPriv::kNoOtherUser;
  CTempDir dir;
  ASSERT_TRUE(MakeFile(dir.Path("ro.mf2"), 0444, false));
  ASSERT_TRUE(MakeFile(dir.Path("none.mf2"), 0000, false));
  ASSERT_TRUE(MakeFile(dir.Path("fixable.mf2"), 0444, true));
  const struct {
    const char* name;
    uint32_t edit;      // the editing load
    uint32_t readOnly;  // the read-only load, which does not probe
  } table[] = {
      {"ro.mf2", kMtrlV2Err_Unwritable, 0},
      {"none.mf2", kMtrlV2Err_Unreadable, kMtrlV2Err_Open},
      {"fixable.mf2", 0, 0},
      {"missing.mf2", kMtrlV2Err_NotExist, kMtrlV2Err_Open},
  };
  // Each load runs in its own child with a new model, but changes to the files last. The editing
  // load comes first, so the read-only load of fixable.mf2 sees the file after its repair.
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    const std::wstring path = dir.WPath(row.name);
    EXPECT_EQ(RunAsNobody([&] {
                CMtrlInfoFixedV2 m;
                const uint32_t code = m.LoadForEdit(path);
                // Loaded has to be true exactly when the code is 0; a refused load must not leave
                // a model that claims to hold a material.
                return code == row.edit && m.Loaded() == (code == 0) ? 0 : 1;
              }),
              0);
    // Without the probe, a missing file and an unreadable one both show up as a failed open.
    EXPECT_EQ(RunAsNobody([&] {
                CMtrlInfoFixedV2 m;
                return m.LoadReadOnly(path) == row.readOnly ? 0 : 1;
              }),
              0);
  }
}
