// Power cuts at each call of a replacing save: every state the disk may be left in reads as the
// old version or the new one, whole, and a save that answered success reads new.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"
#include "platform/tests/CrashStates.h"
#include "platform/tests/VictimFiles.h"

using namespace NmPlatform;
using NmTestCrash::SCrashState;

namespace {

// In memory where there is such a file system: the states are rebuilt, not flushed, and a
// flush to a disk would only make the runs slow.
struct CrashDir {
  std::string path;
  CrashDir() {
    struct stat st;
    std::string tmpl = ::stat("/dev/shm", &st) == 0 && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/tellimor_crashXXXXXX"
                                                                                       : "/tmp/tellimor_crashXXXXXX";
    path = ::mkdtemp(&tmpl[0]);
  }
  ~CrashDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// What stands at path: "none", or its bytes.
std::string Content(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "none";
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string Bytes(const std::string& version, const std::string& name) {
  // Large enough that a write of half of it is a torn file.
  return version + " of " + name + "\n" + std::string(version == "old" ? 3000 : 5000, version[0]);
}

// Which version a file's content is: "old", "new", "none" or "torn".
std::string VersionOf(const std::string& content, const std::string& name, bool existed) {
  if (content == "none") return existed ? "torn" : "old";
  if (existed && content == Bytes("old", name)) return "old";
  if (content == Bytes("new", name)) return "new";
  return "torn";
}

void Reset(const std::string& root, const std::vector<std::string>& names, bool existed) {
  NmTestCrash::RemoveTree(root);
  ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
  if (existed)
    for (const std::string& n : names) std::ofstream(root + "/" + n, std::ios::binary) << Bytes("old", n);
}

// Which unflushed entries a power cut may lose together: with each one, every later one that
// changes one of its names (or a name in a folder it made).
TEST(CrashStates, LostEntriesTakeWhatDependsOnThemAlong) {
  using NmTestCrash::SNameOp;
  const SNameOp createTmp{"create", "/f", "/f/a.tmp", "", "", 1};
  const SNameOp renameTmp{"rename", "/f", "/f/a.tmp", "/f/a", "", 2};
  const SNameOp createJournal{"create", "/f", "/f/a.journal", "", "", 3};
  const SNameOp linkOld{"link", "/f", "/f/a", "/f/a.tmp.old", "", 4};
  const SNameOp makeDir{"mkdir", "/f", "/f/d", "", "", 5};
  const SNameOp createInDir{"create", "/f/d", "/f/d/x", "", "", 6};
  const struct {
    std::vector<SNameOp> ops;
    std::vector<unsigned> lost;
  } cases[] = {
      {{}, {0}},
      {{createTmp, renameTmp}, {0, 2, 3}},
      {{createTmp, createJournal}, {0, 1, 2, 3}},
      {{createTmp, renameTmp, createJournal}, {0, 2, 3, 4, 6, 7}},
      // A second name of a file orders with a later replacement of the file's first name.
      {{linkOld, renameTmp}, {0, 2, 3}},
      {{makeDir, createInDir}, {0, 2, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(NmTestCrash::LostSets(c.ops), c.lost) << c.ops.size() << " entries";
}

TEST(CrashStates, AReplaceFileReadsOldOrNewAndNewOnceItSucceeded) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "over an old file" : "a new file");
    CrashDir dir;
    const std::string root = dir.path + "/root", target = root + "/cw.mh1";
    std::set<std::string> seen;
    const int states = NmTestCrash::ForEachCrashState(
        dir.path + "/work", root, [&] { Reset(root, {"cw.mh1"}, existed); },
        [&] {
          const std::string bytes = Bytes("new", "cw.mh1");
          CReplaceFile f(target);
          f.Write(bytes.data(), bytes.size());
          return f.Commit();
        },
        [&](const SCrashState& st) {
          const std::string v = VersionOf(Content(target), "cw.mh1", existed);
          seen.insert(v);
          EXPECT_NE(v, "torn") << st.Describe();
          if (!st.call && st.succeeded) {
            EXPECT_EQ(v, "new") << st.Describe();
          }
        });
    EXPECT_GT(states, 10);
    EXPECT_EQ(seen, (std::set<std::string>{"new", "old"}));
  }
}

// A set of three files under a lock, as a courseware's save writes its scripts; each state is
// then settled as the next save does, under the lock.
TEST(CrashStates, ASetOfThreeReadsOneWholeVersionAfterTheNextSettle) {
  const std::vector<std::string> names = {"cw.mt1", "cw.mn1", "cw.mh1"};
  const struct {
    bool existed;
    const char* faults;  // the save fails: at its second rename, at the folder's last flush
    const char* atEnd;   // what a failed save leaves, settled
  } cases[] = {{true, "", ""}, {false, "", ""}, {true, "rename:2:eio", "old"}, {true, "sync:7:eio", "new"}};
  for (const auto& c : cases) {
    const bool existed = c.existed;
    SCOPED_TRACE(std::string(existed ? "over old files" : "new files") + " " + c.faults);
    CrashDir dir;
    const std::string root = dir.path + "/root", key = root + "/cw.mt1";
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(root + "/" + n);
    std::set<std::string> seen;
    int calls = 0;
    const int states = NmTestCrash::ForEachCrashState(
        dir.path + "/work", root, [&] { Reset(root, names, existed); },
        [&] {
          CSaveLock lock(key);
          if (!lock.Held()) return false;
          CReplaceFileSet set(lock);
          for (const std::string& n : names) {
            const std::string bytes = Bytes("new", n);
            CReplaceFile f(root + "/" + n);
            f.Write(bytes.data(), bytes.size());
            f.Commit();
          }
          return set.Commit();
        },
        [&](const SCrashState& st) {
          calls = std::max(calls, st.call);
          {
            CSaveLock lock(key);
            ASSERT_TRUE(lock.Held()) << st.Describe();
            EXPECT_TRUE(CSaveJournal::Recover(lock, paths)) << st.Describe();
          }
          std::string versions;
          std::set<std::string> of;
          for (const std::string& n : names) {
            const std::string v = VersionOf(Content(root + "/" + n), n, existed);
            versions += n + " " + v + "; ";
            of.insert(v);
          }
          EXPECT_EQ(of.size(), 1u) << versions << st.Describe();
          EXPECT_EQ(of.count("torn"), 0u) << versions << st.Describe();
          if (of.size() == 1) seen.insert(*of.begin());
          if (!st.call) {
            EXPECT_EQ(st.succeeded, !*c.faults) << st.Describe();
            EXPECT_EQ(of, std::set<std::string>{st.succeeded ? "new" : c.atEnd}) << versions << st.Describe();
          }
          // The settle leaves no temporary file, journal or lock; an old file's second name that
          // outlived its journal is kept aside, and it holds that old file whole.
          for (const std::string& e : NmTestVictims::SortedNames(root)) {
            if (std::find(names.begin(), names.end(), e) != names.end()) continue;
            const size_t bak = e.find(".bak");
            const std::string owner = bak == std::string::npos ? std::string() : e.substr(0, bak);
            EXPECT_TRUE(!owner.empty() && Content(root + "/" + e) == Bytes("old", owner))
                << "left behind: " << e << "; " << st.Describe();
          }
        },
        "any", 5000, c.faults);
    EXPECT_GT(calls, 20);
    RecordProperty("states", states);
    EXPECT_GT(states, calls);
    // A save cut off before its failure is finished by the settle: both versions are seen.
    EXPECT_EQ(seen, (std::set<std::string>{"new", "old"}));
  }
}

}  // namespace
