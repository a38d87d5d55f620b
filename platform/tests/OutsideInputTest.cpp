// Folders from a download: what stands at a name the program reads or writes may be a link, a
// FIFO, a device or a huge sparse file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/PlatformFile.h"
#include "platform/SaveLock.h"
#include "platform/tests/HostileInputs.h"
#include "platform/tests/VictimFiles.h"

using namespace NmPlatform;
using NmTestVictims::CFakeHome;

namespace {

// These tests put links, FIFOs and oversized sparse files at names the platform code reads or
// writes, and check how its readers, writers and locks react. Each test builds its own temporary
// folder, with a working folder or a key name inside it, and most also make a fake home whose
// files serve as link targets. A call is judged by its return code, by what then stands at the
// name, by the time it took and by whether the home reports changes. The folder is removed when
// its object goes out of scope.
struct OutsideTempDir {
  std::string path;
  OutsideTempDir() {
    char tmpl[] = "/tmp/tellimor_outsideXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~OutsideTempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// Uses lstat, so a link counts as not regular even when it leads to a regular file, and a missing
// name gives false. That is how the tests tell a replaced link from one that was written through.
bool IsRegularEntry(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

double OutsideSecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(OutsideInput, ReadsOnlyRegularFilesWithinTheBoundWithoutBlocking) {
  OutsideTempDir t;
  const std::string cw = t.path + "/cw";
  ASSERT_EQ(::mkdir(cw.c_str(), 0755), 0);
  NmTestVictims::WriteBytes(cw + "/plain.mt1", "<a>\r\n\xff\r\n</a>\r\n");
  // The file is exactly as large as the bound, so its success in the table shows that the bound
  // itself is still allowed.
  ASSERT_TRUE(NmTestVictims::MakeSparse(cw + "/bound.mt1", kMaxInputFileBytes));
  struct Case {
    const char* name;
    int err;
    size_t size;
  } cases[] = {
      {"plain.mt1", 0, 14}, {"bound.mt1", 0, size_t(kMaxInputFileBytes)}, {"none.mt1", ENOENT, 0}};
  for (const Case& c : cases) {
    // Filled beforehand, so the ENOENT case with its expected size of 0 also proves that a failed
    // read clears the caller's string.
    std::string bytes = "left over";
    EXPECT_EQ(ReadRegularFile(cw + "/" + c.name, kMaxInputFileBytes, &bytes), c.err) << c.name;
    EXPECT_EQ(bytes.size(), c.size) << c.name;
  }
  std::string bytes;
  ASSERT_EQ(ReadRegularFile(cw + "/plain.mt1", 100, &bytes), 0);
  EXPECT_EQ(bytes, "<a>\r\n\xff\r\n</a>\r\n");
  // The file holds 5 + 3 + 6 = 14 bytes, so a bound of 13 is one too small. The string still holds
  // those 14 bytes from the read before and must come back empty, not cut to 13.
  EXPECT_EQ(ReadRegularFile(cw + "/plain.mt1", 13, &bytes), EFBIG);
  EXPECT_EQ(bytes, "");
}

// Each hostile kind at a name the program reads: the read refuses it at once with its reason and
// leaves nothing, a copy neither reads it nor leaves a copy; a link to a regular file outside the
// folder is read as that file.
class OutsideInputHostile : public ::testing::TestWithParam<NmTestVictims::EnHostile> {};

TEST_P(OutsideInputHostile, ReadAndCopyRefuseAllButALinkToARegularFile) {
  using NmTestVictims::EnHostile;
  OutsideTempDir t;
  CFakeHome home(t.path);
  const std::string cw = t.path + "/cw";
  ASSERT_EQ(::mkdir(cw.c_str(), 0755), 0);
  const NmTestVictims::CHostileInput in(GetParam(), cw, "in.mt1", home / ".bashrc", "<a/>\r\n");
  ASSERT_TRUE(in.Made());
  home.Take();
  // Kinds without a case of their own in the switch are expected to be refused with EINVAL.
  int err = EINVAL;
  switch (GetParam()) {
    case EnHostile::kFolder: err = EISDIR; break;
    case EnHostile::kDangling: err = ENOENT; break;
    case EnHostile::kLinkOutside: err = 0; break;
    case EnHostile::kSparse2GiB:
    case EnHostile::kSparse1TiB:
    case EnHostile::kAboveBound: err = EFBIG; break;
    default: break;
  }
  const auto start = std::chrono::steady_clock::now();
  std::string bytes = "left over";
  EXPECT_EQ(ReadRegularFile(in.Path(), kMaxInputFileBytes, &bytes), err);
  // Only the link to a regular file gives err 0, and the bytes are then those of the link's
  // target. For the other kinds the earlier "left over" must be gone.
  EXPECT_EQ(bytes, err == 0 ? NmTestVictims::ReadBytes(home / ".bashrc") : std::string());
  // The copy must give the same error as the read, and its target name may exist only after
  // success.
  EXPECT_EQ(CopyReplace(in.Path(), cw + "/in.mt1.bad", kMaxInputFileBytes), err);
  EXPECT_EQ(NmPlatform::EntryExists(cw + "/in.mt1.bad"), err == 0);
  // One limit covers both the read and the copy, so a call that waited on a FIFO or worked through
  // a sparse file of terabytes would show here.
  EXPECT_LT(OutsideSecondsSince(start), 5.0);
  EXPECT_FALSE(in.Fired());
  EXPECT_TRUE(in.StillThere());
  ::unlink((cw + "/in.mt1.bad").c_str());
  EXPECT_EQ(home.Changes(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutsideInputHostile, ::testing::ValuesIn(NmTestVictims::kAllHostile),
                         NmTestVictims::HostileParamName());

TEST(OutsideInput, EveryWriterReplacesWhatStandsAtTheNameAndNeverWritesThroughIt) {
  OutsideTempDir t;
  CFakeHome home(t.path);
  const std::string cw = t.path + "/cw";
  ASSERT_EQ(::mkdir(cw.c_str(), 0755), 0);
  // Each name in the folder stands for one the program writes.
  ASSERT_EQ(::symlink((home / ".bashrc").c_str(), (cw + "/live").c_str()), 0);
  // A relative link is resolved from the folder that holds it, here cw, so it points into the home
  // beside cw. A writer that followed it would aim at that path.
  ASSERT_EQ(::symlink("../home/.config/autostart/evil.desktop", (cw + "/dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((cw + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink((home / "key.pem").c_str(), (cw + "/key.bad").c_str()), 0);
  ASSERT_EQ(::symlink((home / "Song.mt1").c_str(), (cw + "/fresh").c_str()), 0);
  ASSERT_EQ(::symlink((home / "key.pem").c_str(), (cw + "/mode").c_str()), 0);
  NmTestVictims::WriteBytes(cw + "/hist.mh1", "attacker's bytes\n");
  const auto start = std::chrono::steady_clock::now();
  // The three names start as a link to an existing file, a link to a missing one and a FIFO. Each
  // must end as a regular file with the 7 bytes given, which also prepares the names used again
  // further down.
  for (const char* name : {"live", "dangling", "fifo"}) {
    EXPECT_TRUE(WriteFileReplace(cw + "/" + name, "saved\r\n", 7)) << name;
    EXPECT_TRUE(IsRegularEntry(cw + "/" + name)) << name;
    EXPECT_EQ(NmTestVictims::ReadBytes(cw + "/" + name), "saved\r\n") << name;
  }
  // The target name is a link to key.pem at this point. The copy has to put a file in the link's
  // place, and the check of the home at the end shows whether key.pem was touched.
  EXPECT_EQ(CopyReplace(cw + "/hist.mh1", cw + "/key.bad", kMaxInputFileBytes), 0);
  EXPECT_TRUE(IsRegularEntry(cw + "/key.bad"));
  EXPECT_EQ(NmTestVictims::ReadBytes(cw + "/key.bad"), "attacker's bytes\n");
  const int fd = CreateFreshFile(cw + "/fresh");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "part", 4), 4);
  ::close(fd);
  EXPECT_TRUE(IsRegularEntry(cw + "/fresh"));
  // This name is still a link, as nothing above replaced it, so the mode change must fail with
  // ELOOP and not reach key.pem.
  EXPECT_EQ(ChangeMode(cw + "/mode", kModeRead | kModeWrite), ELOOP);
  EXPECT_EQ(ChangeMode(cw + "/fifo", kModeRead | kModeWrite), 0);  // a regular file by now
  // A set of several files, with its journal and lock, replaces a link as well.
  {
    // The loop above turned this name into a regular file, so the link has to be set up anew for
    // the set to meet one.
    ASSERT_EQ(::unlink((cw + "/live").c_str()), 0);
    ASSERT_EQ(::symlink((home / ".bashrc").c_str(), (cw + "/live").c_str()), 0);
    // The set is built from the lock, so the lock is declared first. Locals are destroyed in
    // reverse order, which keeps the lock alive until the files and the set are gone. Each file is
    // committed before the set is.
    const CSaveLock lock(cw + "/live");
    ASSERT_TRUE(lock.Held());
    CReplaceFileSet set(lock);
    CReplaceFile a(cw + "/live"), b(cw + "/dangling");
    a.Write("A", 1);
    b.Write("B", 1);
    ASSERT_TRUE(a.Commit());
    ASSERT_TRUE(b.Commit());
    ASSERT_TRUE(set.Commit());
  }
  EXPECT_EQ(NmTestVictims::ReadBytes(cw + "/live"), "A");
  EXPECT_TRUE(IsRegularEntry(cw + "/live"));
  EXPECT_LT(OutsideSecondsSince(start), 5.0);
  EXPECT_EQ(home.Changes(), "");
}

TEST(OutsideInput, ALockNameHeldByALinkOrAFifoBecomesALockFile) {
  OutsideTempDir t;
  CFakeHome home(t.path);
  const std::string key = t.path + "/Song.mt1";
  // Round 0 puts a FIFO at the lock's name, round 1 a link to key.pem and round 2 a link to a name
  // that does not exist.
  for (int kind = 0; kind < 3; ++kind) {
    const std::string lockName = CSaveLock::LockPath(key);
    const int made = kind == 0   ? ::mkfifo(lockName.c_str(), 0644)
                     : kind == 1 ? ::symlink((home / "key.pem").c_str(), lockName.c_str())
                                 : ::symlink((home / "gone").c_str(), lockName.c_str());
    ASSERT_EQ(made, 0) << kind;
    const auto start = std::chrono::steady_clock::now();
    {
      const CSaveLock lock(key, 500);
      EXPECT_TRUE(lock.Held()) << kind;
      EXPECT_TRUE(IsRegularEntry(lockName)) << kind;
    }
    // The lock's destructor has run by now, so the time covers taking and releasing it. The name
    // must be free again, or making the next round's entry would fail with EEXIST.
    EXPECT_LT(OutsideSecondsSince(start), 2.0) << kind;
    EXPECT_FALSE(EntryExists(lockName)) << kind;
  }
  EXPECT_EQ(home.Changes(), "");
}
