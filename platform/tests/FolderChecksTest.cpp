// What an output folder is asked before a file is made in it, and the removal of one file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/FsCall.h"
#include "platform/FolderChecks.h"

namespace {

// A fresh folder under /tmp for one test, removed with all it holds when the test's scope ends.
struct SDir {
  SDir() {
    // A writable array, because mkdtemp puts the chosen name over the X's in place.
    char t[] = "/tmp/tellimor_folderXXXXXX";
    path = mkdtemp(t);
  }
  // Only one test makes "shut", so elsewhere this chmod fails and its result is ignored.
  ~SDir() {
    ::chmod((path + "/shut").c_str(), 0755);
    std::system(("rm -rf '" + path + "'").c_str());
  }
  std::string path;
};

TEST(FolderChecks, WriteErrorTellsALookUpFromARefusal) {
  SDir d;
  std::ofstream(d.path + "/file") << "x";
  ASSERT_EQ(::mkdir((d.path + "/open").c_str(), 0755), 0);
  const struct {
    const char* name;
    int err;
    // Tells apart what the error alone cannot: "file" and "file/below" both give ENOTDIR, but only
    // the first exists.
    bool found;
  } cases[] = {{"open", 0, true}, {"missing", ENOENT, false}, {"file", ENOTDIR, true}, {"file/below", ENOTDIR, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as the opposite of what is expected, so a call that leaves it unset fails the check.
    bool found = !c.found;
    EXPECT_EQ(NmPlatform::FolderWriteError(d.path + "/" + c.name, &found), c.err);
    EXPECT_EQ(found, c.found);
  }
  // A look-up that the seam fails is told as one.
  bool found = true;
  // The folder exists and gave 0 above, so EIO can come only from this rule.
  NmPlatform::SetFaultRules("stat:1:eio:open");
  EXPECT_EQ(NmPlatform::FolderWriteError(d.path + "/open", &found), EIO);
  NmPlatform::SetFaultRules("");
  EXPECT_FALSE(found);
}

TEST(FolderChecks, AFolderThisUserMayNotWriteIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes in a folder of mode 0555";
  SDir d;
  ASSERT_EQ(::mkdir((d.path + "/shut").c_str(), 0555), 0);
  bool found = false;
  EXPECT_EQ(NmPlatform::FolderWriteError(d.path + "/shut", &found), EACCES);
  EXPECT_TRUE(found);
}

TEST(FolderChecks, RemoveFileAnswersItsError) {
  SDir d;
  std::ofstream(d.path + "/file") << "x";
  ASSERT_EQ(::mkdir((d.path + "/sub").c_str(), 0755), 0);
  EXPECT_EQ(NmPlatform::RemoveFileError(d.path + "/file"), 0);
  EXPECT_NE(::access((d.path + "/file").c_str(), F_OK), 0);
  // The same name again, now gone: a missing file is an error, not a success.
  EXPECT_EQ(NmPlatform::RemoveFileError(d.path + "/file"), ENOENT);
  EXPECT_EQ(NmPlatform::RemoveFileError(d.path + "/sub"), EISDIR);
  std::ofstream(d.path + "/file") << "x";
  NmPlatform::SetFaultRules("remove:1:eio");
  EXPECT_EQ(NmPlatform::RemoveFileError(d.path + "/file"), EIO);
  NmPlatform::SetFaultRules("");
  // The failed removal must leave the file in place.
  EXPECT_EQ(::access((d.path + "/file").c_str(), F_OK), 0);
}

TEST(FolderChecks, NameMaxOfTheFolder) {
  SDir d;
  EXPECT_EQ(NmPlatform::FolderNameMax(d.path), 255);
  // A missing folder still gets a usable limit instead of an error.
  EXPECT_EQ(NmPlatform::FolderNameMax(d.path + "/missing"), 255);
}

}  // namespace
