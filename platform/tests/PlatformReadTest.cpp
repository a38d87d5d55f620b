// The kept old versions of a file, and the identity of what stands at a name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PlatformRead.h"

using namespace NmPlatform;

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/tellimor_readXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

void Write(const std::string& path, const std::string& bytes, long mtime) {
  std::ofstream(path, std::ios::binary) << bytes;
  const struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

// Only what a save keeps of this very file's old content, in its own folder, as files of their
// own: newest first.
TEST(PlatformRead, KeptOldVersionsAreTheSecondNamesAndBaksOfTheFileItself) {
  TempDir dir;
  const std::string f = dir.path + "/cw.mh1";
  ASSERT_EQ(::mkdir((dir.path + "/sub").c_str(), 0755), 0);
  const struct {
    const char* name;
    long mtime;
    bool kept;
  } entries[] = {
      {"cw.mh1", 500, false},
      {"cw.mh1.tmpAb12Cd.old", 300, true},
      {"cw.mh1.bak", 400, true},
      {"cw.mh1.bak.2", 100, true},
      {"cw.mh1.tmpAb12Cd", 600, false},        // a temporary, not an old version
      {"cw.mh1.tmpAb12C.old", 600, false},     // not a temporary's name
      {"cw.mh1.tmpAb-2Cd.old", 600, false},
      {"cw.mh1.bak.x", 600, false},
      {"cw.mh1.bad", 600, false},
      {"other.mh1.bak", 600, false},
      {"xcw.mh1.bak", 600, false},
      {"sub/cw.mh1.bak", 600, false},          // another folder
  };
  for (const auto& e : entries) Write(dir.path + "/" + e.name, e.name, e.mtime);
  // A link or a folder at a kept name is no version.
  ASSERT_EQ(::symlink((dir.path + "/cw.mh1").c_str(), (dir.path + "/cw.mh1.bak.3").c_str()), 0);
  ASSERT_EQ(::mkdir((dir.path + "/cw.mh1.bak.4").c_str(), 0755), 0);
  const std::vector<std::string> expected = {dir.path + "/cw.mh1.bak", dir.path + "/cw.mh1.tmpAb12Cd.old",
                                             dir.path + "/cw.mh1.bak.2"};
  EXPECT_EQ(KeptOldVersions(f), expected);
  EXPECT_TRUE(KeptOldVersions(dir.path + "/none.mh1").empty());
  EXPECT_TRUE(KeptOldVersions(dir.path + "/missing/cw.mh1").empty());
}

TEST(PlatformRead, EntryIdentityTellsAReplacedFile) {
  TempDir dir;
  const std::string f = dir.path + "/a";
  SEntryId none, first, same, replaced;
  ASSERT_EQ(EntryIdOf(f, &none), 0);
  EXPECT_FALSE(none.there);
  Write(f, "one", 100);
  ASSERT_EQ(EntryIdOf(f, &first), 0);
  ASSERT_EQ(EntryIdOf(f, &same), 0);
  EXPECT_TRUE(first.there);
  EXPECT_EQ(first, same);
  Write(f + ".new", "two", 100);
  ASSERT_EQ(::rename((f + ".new").c_str(), f.c_str()), 0);
  ASSERT_EQ(EntryIdOf(f, &replaced), 0);
  EXPECT_NE(first, replaced);
  EXPECT_NE(first, none);
  EXPECT_EQ(CheckRegularFile(f, 3), 0);
  EXPECT_EQ(CheckRegularFile(f, 2), EFBIG);
  EXPECT_EQ(CheckRegularFile(dir.path, 100), EISDIR);
  EXPECT_EQ(CheckRegularFile(dir.path + "/none", 100), ENOENT);
}

}  // namespace
