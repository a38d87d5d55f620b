// Old material as a downloaded archive may hold it: a huge sparse file whose header claims a
// block of gigabytes, and names that are links to the learner's files. Loads end quickly with
// little memory, and no mode or byte of a file a link leads to changes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "material2/CDilgMgrV2.h"
#include "material2/CMtrlInfoFixedV2.h"
#include "material2/CMtrlInfoHistV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/tests/Mf2TestSupport.h"
#include "platform/tests/VictimFiles.h"

using namespace NmPellory;
using Mf2Test::CTempDir;
using Mf2Test::RunAsNobody;

namespace {

long MaxRssKb() {
  struct rusage u;
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct SState {
  explicit SState(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    bytes = Mf2Test::ReadAll(path);
  }
  bool operator==(const SState& o) const { return mode == o.mode && bytes == o.bytes; }
  mode_t mode = 0;
  std::vector<uint8_t> bytes;
};

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(MtrlHostileInput, HugeSparseMaterialIsRefusedBeforeItsBlocksAreRead) {
  CTempDir dir;
  // A good header whose dialogue block is a VobSub list of almost 2 GB, in a 1 TB sparse file.
  Mf2Test::SHandText t;
  t.f.Put16(Mf2Test::SHandText::kDilg + 10, CDilgMgrV2::kType_VobSub);
  t.f.Put32(44, 0x7ff00000u);
  const std::string path = dir.Path("huge.mf2");
  ASSERT_TRUE(Mf2Test::WriteAll(path, t.f.b));
  ASSERT_EQ(::truncate(path.c_str(), off_t(1) << 40), 0);
  const int bad = NmTestVictims::RunBoundedChild(10, [&] {
    int bad = 0;
    const long before = MaxRssKb();
    CMtrlInfoFixedV2 m;
    bad += m.LoadReadOnly(dir.WPath("huge.mf2")) != kMtrlV2Err_Unreadable;
    bad += m.LoadForEdit(dir.WPath("huge.mf2")) != kMtrlV2Err_Unreadable;
    bad += m.Loaded();
    if (MaxRssKb() - before >= 200 * 1024) bad += 10;
    return bad;
  });
  ASSERT_GE(bad, 0) << "the load did not end on its own";
  EXPECT_EQ(bad, 0);
}

// The editing loads of a material and of its history whose names are links to read-only files of
// the learner: both load, the files keep their mode and bytes, and the saves put files of their
// own in place of the links.
TEST(MtrlHostileInput, LinkedNamesAreReadButNeverChanged) {
  CTempDir dir;
  ASSERT_EQ(::mkdir(dir.Path("home").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.Path("lib").c_str(), 0755), 0);
  const std::string mtrl = dir.Path("home/old.mf2"), hist = dir.Path("home/old.mha");
  ASSERT_TRUE(Mf2Test::WriteAll(mtrl, Mf2Test::SHandText().f.b));
  {
    CMtrlInfoHistV2 h;
    h.Reset(2);
    ASSERT_EQ(h.Load(dir.Path("lib/made.mha"), 2, false), 0u);
    ASSERT_EQ(h.Write(), 0u);
    const std::vector<uint8_t> made = Mf2Test::ReadAll(dir.Path("lib/made.mha"));
    ASSERT_FALSE(made.empty());
    ASSERT_TRUE(Mf2Test::WriteAll(hist, made));
    ::unlink(dir.Path("lib/made.mha").c_str());
  }
  for (const std::string& p : {mtrl, hist}) {
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(p.c_str(), Mf2Test::kNobody, Mf2Test::kNobody), 0);
    }
    ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
  }
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.Path("lib").c_str(), Mf2Test::kNobody, Mf2Test::kNobody), 0);
  }
  ASSERT_EQ(::symlink(mtrl.c_str(), dir.Path("lib/cw.mf2").c_str()), 0);
  ASSERT_EQ(::symlink(hist.c_str(), dir.Path("lib/cw.mha").c_str()), 0);
  const SState mtrlBefore(mtrl), histBefore(hist);

  EXPECT_EQ(RunAsNobody([&] {
              CMtrlInfoFixedV2 m;
              return m.LoadForEdit(dir.WPath("lib/cw.mf2")) == 0 && m.Loaded() ? 0 : 1;
            }),
            0);
  EXPECT_EQ(RunAsNobody([&] {
              CMtrlInfoHistV2 h;
              return h.Load(dir.Path("lib/cw.mha"), 2, true) == 0 && h.Loaded() ? 0 : 1;
            }),
            0);
  EXPECT_TRUE(SState(mtrl) == mtrlBefore);
  EXPECT_TRUE(SState(hist) == histBefore);

  EXPECT_EQ(RunAsNobody([&] {
              CMtrlInfoFixedV2 m;
              if (m.LoadForEdit(dir.WPath("lib/cw.mf2")) != 0) return 1;
              if (m.SetDilgEndMs(0, 2100) != 0) return 2;
              return m.SaveInPlace() == 0 ? 0 : 3;
            }),
            0);
  EXPECT_EQ(RunAsNobody([&] {
              CMtrlInfoHistV2 h;
              if (h.Load(dir.Path("lib/cw.mha"), 2, true) != 0) return 1;
              h.BeginLrn(1, 100);
              return h.Write() == 0 ? 0 : 2;
            }),
            0);
  EXPECT_TRUE(SState(mtrl) == mtrlBefore);
  EXPECT_TRUE(SState(hist) == histBefore);
  EXPECT_FALSE(IsLink(dir.Path("lib/cw.mf2")));
  EXPECT_FALSE(IsLink(dir.Path("lib/cw.mha")));
}

}  // namespace
