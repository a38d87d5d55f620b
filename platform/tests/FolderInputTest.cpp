// Folder listings, folders made, file identities and copies to a new name: every kind of entry at
// a name, and errors of the calls driven through the fault seam.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FsCall.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"
#include "platform/SaveLock.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/VictimFiles.h"

using namespace NmPlatform;

namespace {

class FolderInput : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tellimor_folderXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_Dir = tmpl;
  }
  void TearDown() override {
    SetFaultRules("");
    std::system(("rm -rf '" + m_Dir + "'").c_str());
  }
  std::string P(const std::string& name) const { return m_Dir + "/" + name; }
  std::string m_Dir;
};

std::string KindAt(const std::string& p) {
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return "none";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "folder";
  return S_ISREG(st.st_mode) ? "file" : "other";
}

}  // namespace

// A listing gives every name (links, FIFOs, names that are no UTF-8) without following any, and
// an error of the open or of a read of the folder instead of a part of it.
TEST_F(FolderInput, ListingNamesEveryEntryOrFails) {
  NmTestVictims::WriteBytes(P("a.mt1"), "x");
  ASSERT_EQ(::symlink("/", P("toRoot").c_str()), 0);
  ASSERT_EQ(::symlink(P("none").c_str(), P("dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(P("sub").c_str(), 0755), 0);
  NmTestVictims::WriteBytes(P("sub/inner"), "y");
  NmTestVictims::WriteBytes(P("bad\xff"), "z");
  for (int i = 0; i < 2000; ++i) NmTestVictims::WriteBytes(P("sub/n" + std::to_string(i)), "");
  std::vector<std::string> names;
  ASSERT_EQ(ListFolder(m_Dir, &names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.mt1", "bad\xff", "dangling", "fifo", "sub", "toRoot"}));
  // More entries than one read of the folder gives.
  ASSERT_EQ(ListFolder(P("sub"), &names), 0);
  EXPECT_EQ(names.size(), 2001u);

  struct SCase {
    const char* what;
    std::string folder;
    const char* rule;
    int err;
  } cases[] = {{"no folder", P("a.mt1"), "", ENOTDIR},
               {"nothing there", P("none"), "", ENOENT},
               {"an error of the open", m_Dir, "open:1:eacces", EACCES},
               {"an error of the first read", m_Dir, "list:1:eio", EIO},
               {"an error of a later read", P("sub"), "list:2:eio", EIO}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetFaultRules(c.rule);
    names = {"stale"};
    EXPECT_EQ(ListFolder(c.folder, &names), c.err);
    EXPECT_TRUE(names.empty());
    SetFaultRules("");
  }
}

// A folder is made with its missing parents; what stands in the way, or an error of the call,
// is told.
TEST_F(FolderInput, FoldersAreMadeOrTellWhyNot) {
  NmTestVictims::WriteBytes(P("file"), "x");
  ASSERT_EQ(::mkdir(P("there").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(P("there").c_str(), P("toThere").c_str()), 0);
  ASSERT_EQ(::symlink(P("none").c_str(), P("dangling").c_str()), 0);
  struct SCase {
    const char* path;
    bool parents;
    const char* rule;
    int err;
  } cases[] = {
      {"one", false, "", 0},           {"there", false, "", 0},          {"toThere", false, "", 0},
      {"file", false, "", EEXIST},      {"dangling", false, "", EEXIST},  {"a/b", false, "", ENOENT},
      {"a/b/c/", true, "", 0},          {"a/b/c", true, "", 0},           {"file/sub", true, "", ENOTDIR},
      {"file", true, "", ENOTDIR},      {"x/y", true, "mkdir:2:eacces", EACCES},
      {"q", false, "mkdir:1:erofs", EROFS},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.rule);
    SetFaultRules(c.rule);
    EXPECT_EQ(c.parents ? MakeFolders(P(c.path)) : MakeFolder(P(c.path)), c.err);
    SetFaultRules("");
    if (!c.err) {
      EXPECT_TRUE(IsDirectory(P(c.path)));
    }
  }
  EXPECT_EQ(KindAt(P("file")), "file");
  EXPECT_EQ(KindAt(P("dangling")), "link");
}

// The identity of the file a name leads to changes with its replacement by another file, also
// behind a link, where the name's own identity does not.
TEST_F(FolderInput, FileIdentityFollowsLinks) {
  NmTestVictims::WriteBytes(P("a.idx"), "one");
  ASSERT_EQ(::symlink(P("a.idx").c_str(), P("link.idx").c_str()), 0);
  SEntryId first, again, other, name, nameAgain;
  ASSERT_EQ(FileIdOf(P("link.idx"), &first), 0);
  ASSERT_EQ(FileIdOf(P("a.idx"), &again), 0);
  EXPECT_TRUE(first.there);
  EXPECT_EQ(first, again);
  EXPECT_EQ(first.size, 3);
  ASSERT_EQ(EntryIdOf(P("link.idx"), &name), 0);
  // Same size, another file put in its place.
  NmTestVictims::WriteBytes(P("b.idx"), "two");
  ASSERT_EQ(::rename(P("b.idx").c_str(), P("a.idx").c_str()), 0);
  ASSERT_EQ(FileIdOf(P("link.idx"), &other), 0);
  EXPECT_NE(first, other);
  ASSERT_EQ(EntryIdOf(P("link.idx"), &nameAgain), 0);
  EXPECT_EQ(name, nameAgain);
  struct SCase {
    const char* name;
    const char* rule;
    int err;
    bool there;
  } cases[] = {{"none.idx", "", 0, false}, {"a.idx/x", "", 0, false}, {"a.idx", "stat:1:eio", EIO, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetFaultRules(c.rule);
    EXPECT_EQ(FileIdOf(P(c.name), &other), c.err);
    SetFaultRules("");
    EXPECT_EQ(other.there, c.there);
  }
}

// A copy to a new name lands only where nothing stands, whatever it is, and whatever the check
// before the move could see: nothing there is replaced and the answer is EEXIST.
TEST_F(FolderInput, CopyToANewNameNeverReplacesAnyEntry) {
  NmTestVictims::WriteBytes(P("src"), "new bytes");
  NmTestVictims::WriteBytes(P("kept"), "kept");
  struct SCase {
    const char* kind;
    const char* rule;  // the check before the move blinded
  } cases[] = {{"file", ""}, {"link", ""}, {"dangling", ""}, {"fifo", ""}, {"folder", ""},
               {"file", "stat:1+:eio:/to"}, {"link", "stat:1+:eio:/to"}, {"fifo", "stat:1+:eio:/to"}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.rule);
    const std::string to = P("to");
    std::system(("rm -rf '" + to + "'").c_str());
    const std::string k = c.kind;
    if (k == "file") NmTestVictims::WriteBytes(to, "old");
    if (k == "link") {
      ASSERT_EQ(::symlink(P("kept").c_str(), to.c_str()), 0);
    }
    if (k == "dangling") {
      ASSERT_EQ(::symlink(P("none").c_str(), to.c_str()), 0);
    }
    if (k == "fifo") {
      ASSERT_EQ(::mkfifo(to.c_str(), 0644), 0);
    }
    if (k == "folder") {
      ASSERT_EQ(::mkdir(to.c_str(), 0755), 0);
    }
    const std::string before = KindAt(to);
    SetFaultRules(c.rule);
    EXPECT_EQ(CopyNew(P("src"), to), EEXIST);
    SetFaultRules("");
    EXPECT_EQ(KindAt(to), before);
    if (k == "file") {
      EXPECT_EQ(NmTestVictims::ReadBytes(to), "old");
    }
    EXPECT_EQ(NmTestVictims::ReadBytes(P("kept")), "kept");
    // No temporary file stays beside it.
    std::vector<std::string> names;
    ASSERT_EQ(ListFolder(m_Dir, &names), 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "src", "to"}));
  }
}

// Where the file system has neither a rename that keeps the target nor links (FAT, exFAT), a move
// to a new name still lands where nothing stands and never replaces an entry: EEXIST for any kind
// of entry there. An error of the link other than "not supported", or of the look at the target,
// is answered as it is, and nothing moves.
TEST_F(FolderInput, AMoveWithoutNoReplaceRenameOrLinkNeverReplaces) {
  struct SRefusal {
    const char* rules;
  } refusals[] = {{"noreplace:1+:einval;link:1+:eperm"}, {"noreplace:1+:enosys;link:1+:eopnotsupp"}};
  struct SCase {
    const char* kind;  // what stands at the target
    const char* more;  // rules besides the refusal
    int err;
  } cases[] = {{"none", "", 0},         {"file", "", EEXIST},   {"link", "", EEXIST}, {"dangling", "", EEXIST},
               {"fifo", "", EEXIST},    {"folder", "", EEXIST}, {"none", "stat:1+:eio:/to", EIO},
               {"none", "rename:1+:eacces", EACCES}};
  NmTestVictims::WriteBytes(P("kept"), "kept");
  for (const SRefusal& r : refusals)
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(r.rules) + ", " + c.kind + " " + c.more);
      const std::string from = P("from"), to = P("to");
      std::system(("rm -rf '" + to + "'").c_str());
      NmTestVictims::WriteBytes(from, "moved");
      const std::string k = c.kind;
      if (k == "file") NmTestVictims::WriteBytes(to, "old");
      if (k == "link") {
        ASSERT_EQ(::symlink(P("kept").c_str(), to.c_str()), 0);
      }
      if (k == "dangling") {
        ASSERT_EQ(::symlink(P("none").c_str(), to.c_str()), 0);
      }
      if (k == "fifo") {
        ASSERT_EQ(::mkfifo(to.c_str(), 0644), 0);
      }
      if (k == "folder") {
        ASSERT_EQ(::mkdir(to.c_str(), 0755), 0);
      }
      SetFaultRules(std::string(r.rules) + ";" + c.more);
      const int err = MoveNoReplace(from, to);
      SetFaultRules("");
      EXPECT_EQ(err, c.err) << SystemErrorText(err);
      if (c.err == 0) {
        EXPECT_EQ(KindAt(from), "none");
        EXPECT_EQ(NmTestVictims::ReadBytes(to), "moved");
      } else {
        EXPECT_EQ(KindAt(to), k == "dangling" ? "link" : k);
        EXPECT_EQ(NmTestVictims::ReadBytes(from), "moved");
        if (k == "file") {
          EXPECT_EQ(NmTestVictims::ReadBytes(to), "old");
        }
      }
      EXPECT_EQ(NmTestVictims::ReadBytes(P("kept")), "kept");
      std::remove(from.c_str());
    }
  // A link refused for another reason is no missing feature: the move fails with it.
  NmTestVictims::WriteBytes(P("from"), "moved");
  std::system(("rm -rf '" + P("to") + "'").c_str());
  SetFaultRules("noreplace:1+:einval;link:1+:eacces");
  EXPECT_EQ(MoveNoReplace(P("from"), P("to")), EACCES);
  SetFaultRules("");
  EXPECT_EQ(KindAt(P("to")), "none");
}

// Where the mount has neither a rename that keeps the target nor links (FUSE exFAT), a copy to a
// new name of a courseware that a run in another process makes (it holds the run lock of the
// name) lands nothing: its look and rename could replace what the run puts there meanwhile.
// Once the run has ended, the copy lands, and leaves no lock behind.
TEST_F(FolderInput, ACopyToANewNameWaitsForNoRunOnAMountWithoutNoReplace) {
  NmTestVictims::WriteBytes(P("src"), "copied");
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  std::string why;
  const pid_t run = NmTestChild::ForkAlone(&why);
  ASSERT_GE(run, 0) << why;
  if (run == 0) {
    CSaveLock lock(m_Dir + "/.files-run.to", 0);
    const char c = lock.Held() ? 'y' : 'n';
    char r;
    if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &r, 1) != 1) ::_exit(1);
    ::_exit(0);
  }
  ASSERT_GT(run, 0);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  for (const char* rules : {"noreplace:1+:einval;link:1+:eperm", "noreplace:1+:enosys;link:1+:eopnotsupp"}) {
    SCOPED_TRACE(rules);
    SetFaultRules(rules);
    EXPECT_EQ(CopyNew(P("src"), P("to.ogg")), EBUSY);
    SetFaultRules("");
    EXPECT_EQ(KindAt(P("to.ogg")), "none");
  }
  // A run of another name is no matter.
  SetFaultRules("noreplace:1+:einval;link:1+:eperm");
  EXPECT_EQ(CopyNew(P("src"), P("other.ogg")), 0);
  SetFaultRules("");
  EXPECT_EQ(NmTestVictims::ReadBytes(P("other.ogg")), "copied");
  ASSERT_EQ(::write(done[1], "x", 1), 1);
  EXPECT_EQ(NmTestChild::ExitCodeOf(run, 60, "the run holding the lock", &why), 0) << why;
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  SetFaultRules("noreplace:1+:einval;link:1+:eperm");
  EXPECT_EQ(CopyNew(P("src"), P("to.ogg")), 0);
  SetFaultRules("");
  EXPECT_EQ(NmTestVictims::ReadBytes(P("to.ogg")), "copied");
  std::vector<std::string> names;
  ASSERT_EQ(ListFolder(m_Dir, &names), 0);
  std::sort(names.begin(), names.end());
  // The copy took up the lock file that the ended run left, and removed it with its own.
  EXPECT_EQ(names, (std::vector<std::string>{"other.ogg", "src", "to.ogg"}));
}

// A copy that replaces a file takes the permission bits of its source, not those of the file it
// replaces nor a default: a private recording stays private.
TEST_F(FolderInput, ACopyThatReplacesKeepsTheSourcesPermissionBits) {
  const struct {
    unsigned source;
    int old;  // the mode of the file replaced; -1: none
  } cases[] = {{0600, -1}, {0600, 0644}, {0640, 0666}, {0755, -1}, {0444, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " over " + std::to_string(c.old));
    const std::string from = P("from"), to = P("to");
    std::remove(from.c_str());
    std::remove(to.c_str());
    NmTestVictims::WriteBytes(from, "private recording");
    ASSERT_EQ(::chmod(from.c_str(), c.source), 0);
    if (c.old >= 0) {
      NmTestVictims::WriteBytes(to, "old");
      ASSERT_EQ(::chmod(to.c_str(), static_cast<mode_t>(c.old)), 0);
    }
    ASSERT_EQ(CopyReplace(from, to), 0);
    struct stat st;
    ASSERT_EQ(::lstat(to.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.source);
    EXPECT_EQ(NmTestVictims::ReadBytes(to), "private recording");
  }
}
