// A folder opened once: its calls act on the entry at a name, never on what a link leads to,
// and a lock file goes only when it is empty and nobody holds it.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>

#include "platform/FsCall.h"
#include "platform/PlatformFolder.h"

using namespace NmPlatform;

namespace {

// Exercises calls that work on names inside a folder opened once, and files that are held under a
// lock. Entries of several kinds are made by path from outside, then probed, flushed, listed or
// removed through the folder object, and an lstat by path confirms what is left. Locked files are
// created or taken through the same folder object, and their outcome depends on who holds the
// lock, the kind of entry, its number of names and its size. Fault rules are process-wide state,
// so the test that sets one resets it.
struct STempDir {
  std::string path;
  STempDir() {
    char tmpl[] = "/tmp/tellimor_folderXXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~STempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Uses lstat, so a link counts as present by itself, whatever it leads to.
bool There(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

TEST(PlatformFolder, EntriesAreTheNamesThemselves) {
  STempDir t;
  Put(t.path + "/file", "x");
  ASSERT_EQ(0, ::symlink("file", (t.path + "/link").c_str()));
  ASSERT_EQ(0, ::mkdir((t.path + "/sub").c_str(), 0755));
  ASSERT_EQ(0, ::mkfifo((t.path + "/fifo").c_str(), 0644));
  const CFolderAt dir(t.path);
  ASSERT_TRUE(dir.Ok());
  EXPECT_EQ(dir.Entry("file"), kEntryFile);
  EXPECT_EQ(dir.Entry("link"), kEntryOther);
  EXPECT_EQ(dir.Entry("sub"), kEntryFolder);
  EXPECT_EQ(dir.Entry("fifo"), kEntryOther);
  EXPECT_EQ(dir.Entry("none"), kEntryNone);
  // The entries were made in another order and a folder is read in no fixed order, so the result
  // has to be sorted by name.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"fifo", "file", "link", "sub"}));
  // A link is flushed as nothing of its own; a FIFO is never opened for it.
  EXPECT_EQ(dir.SyncFile("file"), 0);
  EXPECT_EQ(dir.SyncFile("link"), EINVAL);
  EXPECT_EQ(dir.SyncFile("fifo"), EINVAL);
  EXPECT_EQ(dir.SyncFile("none"), ENOENT);
  EXPECT_TRUE(dir.SameEntry("file", "file"));
  EXPECT_FALSE(dir.SameEntry("file", "link"));
  // Only the link may go; the file it names must remain. A name that is already missing counts as
  // removed, while a folder is refused even when empty.
  EXPECT_EQ(dir.Remove("link"), 0);
  EXPECT_TRUE(There(t.path + "/file"));
  EXPECT_EQ(dir.Remove("none"), 0);
  EXPECT_NE(dir.Remove("sub"), 0);
  EXPECT_EQ(dir.Sync(), 0);
  EXPECT_FALSE(CFolderAt(t.path + "/none").Ok());
  EXPECT_EQ(CFolderAt(t.path + "/none").Error(), ENOENT);
  EXPECT_EQ(CFolderAt(t.path + "/file").Error(), ENOTDIR);
}

TEST(PlatformFolder, OnlyAnIdleEmptyLockFileGoes) {
  STempDir t;
  const CFolderAt dir(t.path);
  ASSERT_TRUE(dir.Ok());
  Put(t.path + "/idle.lock", "");
  Put(t.path + "/full.lock", "data");
  Put(t.path + "/held.lock", "");
  Put(t.path + "/target", "");
  ASSERT_EQ(0, ::symlink("target", (t.path + "/link.lock").c_str()));
  // A flock belongs to the open file, not to the process, so this separate open conflicts with the
  // one made by the code under test. No second process is needed to get EBUSY.
  const int held = ::open((t.path + "/held.lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(0, ::flock(held, LOCK_EX));
  struct SCase {
    const char* name;
    int err;
    bool stays;
  };
  const SCase cases[] = {
      {"idle.lock", 0, false}, {"full.lock", ENOTEMPTY, true}, {"held.lock", EBUSY, true},
      {"link.lock", EINVAL, true}, {"none.lock", 0, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dir.RemoveIdleLock(c.name), c.err);
    EXPECT_EQ(There(t.path + "/" + c.name), c.stays);
  }
  // The link's target is itself an empty file nobody holds, so it would have been removed had the
  // link been followed.
  EXPECT_TRUE(There(t.path + "/target"));
  ::close(held);
}

TEST(PlatformFolder, ALockedFileIsTakenByOneHolder) {
  STempDir t;
  const CFolderAt dir(t.path);
  ASSERT_TRUE(dir.Ok());
  CLockedFile rec;
  ASSERT_EQ(rec.Create(dir, "rec"), 0);
  // Create accepts only a new name and gives EEXIST for one that exists, even though this process
  // made it.
  EXPECT_EQ(CLockedFile().Create(dir, "rec"), EEXIST);
  ASSERT_EQ(rec.Append("A x\n"), 0);
  EXPECT_EQ(rec.Size(), 4);
  std::string bytes;
  int err = 0;
  CLockedFile other;
  // Create leaves the file locked, so another object in the same process finds it busy until rec
  // is closed.
  EXPECT_EQ(other.Take(dir, "rec", 1 << 20, &bytes, &err), CLockedFile::kBusy);
  rec.Close();
  EXPECT_EQ(other.Take(dir, "rec", 1 << 20, &bytes, &err), CLockedFile::kTaken);
  EXPECT_EQ(bytes, "A x\n");
  // The file has 4 bytes and the bound is 3, yet the answer is busy: the lock is tried before the
  // size is judged. Once other lets go, the same call gives kTooLarge.
  EXPECT_EQ(CLockedFile().Take(dir, "rec", 3, &bytes, &err), CLockedFile::kBusy);
  other.Close();
  EXPECT_EQ(CLockedFile().Take(dir, "rec", 3, &bytes, &err), CLockedFile::kTooLarge);
  // A second hard link gives the file two names, and Take refuses it as shared even though it is
  // idle and within the bound.
  ASSERT_EQ(0, ::link((t.path + "/rec").c_str(), (t.path + "/twin").c_str()));
  EXPECT_EQ(CLockedFile().Take(dir, "rec", 1 << 20, &bytes, &err), CLockedFile::kShared);
  ASSERT_EQ(0, ::symlink("rec", (t.path + "/link").c_str()));
  EXPECT_EQ(CLockedFile().Take(dir, "link", 1 << 20, &bytes, &err), CLockedFile::kNotRegular);
  EXPECT_EQ(CLockedFile().Take(dir, "none", 1 << 20, &bytes, &err), CLockedFile::kGone);
  // A read error is told, never taken for an empty record.
  ::unlink((t.path + "/twin").c_str());
  // The second name was removed first, as Take would otherwise stop at kShared and never reach the
  // read that is to fail.
  NmPlatform::SetFaultRules("read:1:eio");
  EXPECT_EQ(CLockedFile().Take(dir, "rec", 1 << 20, &bytes, &err), CLockedFile::kFailed);
  NmPlatform::SetFaultRules("");
  EXPECT_EQ(err, EIO);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
