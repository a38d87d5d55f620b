// Power cuts and failing disks under the courseware saves of the built library: a cut at each of
// its file calls, a failed flush at each flush, a mount that refuses every mode change.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CaptureLog.h"
#include "NorvelTestSupport.h"
#include "base/DbgGlobal.h"
#include "platform/FsCall.h"
#include "platform/tests/CleanupRows.h"
#include "platform/tests/CrashStates.h"
#include "platform/tests/HeldCalls.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;
using NmTestVictims::CallsOfLog;
using NmTestVictims::CleanupRules;
using NmTestVictims::EndsWith;
using NmTestVictims::RuleFor;
using NmTestVictims::SCall;

namespace {

const char* const kFiles[] = {"cw.mt1", "cw.mn1", "cw.mh1"};

// A folder of the test's own, in memory where there is such a file system: the states are
// rebuilt, not flushed.
struct SCrashDir {
  std::string path;
  SCrashDir() {
    struct stat st;
    std::string tmpl = ::stat("/dev/shm", &st) == 0 && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/norvel-crash-XXXXXX"
                                                                                       : "/tmp/norvel-crash-XXXXXX";
    path = ::mkdtemp(&tmpl[0]);
  }
  ~SCrashDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// The courseware as a learning load finds it: name, learning position and the first dialogue's
// texts, or why the load failed.
std::string LearningView(const std::string& base) {
  std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
  const int r = cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn);
  if (r != 0) return "load failed: " + std::to_string(r);
  int pos = -1;
  cw->getIntfPriv()->iGetLrnPos(0, &pos);
  return std::string(cw->getIntfTrgt()->iGetCwNm()) + "|" + std::to_string(pos) + "|" +
         cw->getIntfDilg()->iGetDilgTrgtTxt(0) + "|" + cw->getIntfDilg()->iGetDilgNatvTxt(0);
}

// The same, after a learning load settled what a save left, as a reader then finds the files: the
// learning a failed save of this run keeps waits in memory for the next save, not on the disk.
std::string SettledView(const std::string& base) {
  {
    std::unique_ptr<ICwIfo> cw(Table()->NewCwIfo());
    const int r = cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn);
    if (r != 0) return "load failed: " + std::to_string(r);
  }
  const auto learned = ReadLearned(base);
  const auto texts = ReadTexts(base);
  return learned.first + "|" + learned.second + "|" + texts.first + "|" + texts.second;
}

const std::string kOldView = "|0|target 0|native 0";

struct SSave {
  const char* name;
  std::function<int(const std::string& base)> save;
  std::string newView;
};

const SSave kSaves[] = {
    {"learning save", [](const std::string& base) { return LearnAndSave(base); }, "renamed|2|target 0|native 0"},
    {"editing save", [](const std::string& base) { return EditAndSave(base, "saved"); }, "|0|saved|saved"},
};

// Puts the files of a courseware made once back into folder, as they were.
class CCoursewareCopy {
 public:
  explicit CCoursewareCopy(const std::string& at) : m_dir(at + "/made") {
    ::mkdir(m_dir.c_str(), 0755);
    m_ok = MakeCw(m_dir + "/cw", true, true);
    for (const char* f : kFiles) m_bytes.push_back(ReadBytes(m_dir + "/" + f));
  }
  bool Ok() const { return m_ok; }
  void Into(const std::string& folder) const {
    NmTestCrash::RemoveTree(folder);
    ::mkdir(folder.c_str(), 0755);
    for (size_t i = 0; i < m_bytes.size(); ++i) WriteBytes(folder + "/" + kFiles[i], m_bytes[i]);
  }

 private:
  std::string m_dir;
  std::vector<std::string> m_bytes;
  bool m_ok = false;
};

// Entries of folder other than the courseware's own files.
std::vector<std::string> Others(const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& n : Names(folder))
    if (n != "cw.mt1" && n != "cw.mn1" && n != "cw.mh1") out.push_back(n);
  return out;
}

TEST(NorvelCrash, ASaveCutOffAtEachCallReadsOneWholeVersionInTheNextLearningLoad) {
  ASSERT_NE(Table(), nullptr);
  SCrashDir dir;
  const CCoursewareCopy made(dir.path);
  ASSERT_TRUE(made.Ok());
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  for (const SSave& s : kSaves) {
    SCOPED_TRACE(s.name);
    std::set<std::string> seen;
    int calls = 0;
    const int states = NmTestCrash::ForEachCrashState(
        dir.path + "/work", folder, [&] { made.Into(folder); }, [&] { return s.save(base) == 0; },
        [&](const NmTestCrash::SCrashState& st) {
          calls = std::max(calls, st.call);
          const std::string view = LearningView(base);
          seen.insert(view);
          EXPECT_TRUE(view == kOldView || view == s.newView) << view << "; " << st.Describe();
          if (!st.call && st.succeeded) {
            EXPECT_EQ(view, s.newView) << st.Describe();
          }
          // The load settled what the save left: no temporary file, journal or lock stays.
          for (const std::string& n : Others(folder))
            EXPECT_EQ(n.find(".bak"), n.size() - 4) << "left behind: " << n << "; " << st.Describe();
        });
    EXPECT_GT(calls, 20);
    EXPECT_GT(states, calls);
    EXPECT_EQ(seen, (std::set<std::string>{kOldView, s.newView}));
    RecordProperty(std::string(s.name) + " states", states);
  }
}

// An editing save whose native script's rename fails, and whose taking back fails as well, cut
// off at each call: every state is rebuilt as a copy (other inode numbers, as a stick mounted
// again shows its files). The reader sees one whole version before anything settles, the next
// learning load settles to that one, and nothing is left beside the scripts, no ".bak" either.
TEST(NorvelCrash, AFailingSaveCutOffAtEachCallSettlesWholeOnFilesOfOtherInodes) {
  ASSERT_NE(Table(), nullptr);
  SCrashDir dir;
  const CCoursewareCopy made(dir.path);
  ASSERT_TRUE(made.Ok());
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  const std::pair<std::string, std::string> oldTexts{"target 0", "native 0"}, newTexts{"saved", "saved"};
  for (const char* faults : {"rename:2:eio", "rename:2:eio;rename:3+:eio"}) {
    SCOPED_TRACE(faults);
    std::set<std::string> seen;
    int calls = 0;
    NmTestCrash::ForEachCrashState(
        dir.path + "/work", folder, [&] { made.Into(folder); }, [&] { return EditAndSave(base, "saved") == 0; },
        [&](const NmTestCrash::SCrashState& st) {
          calls = std::max(calls, st.call);
          const std::pair<std::string, std::string> read = ReadTexts(base);
          EXPECT_TRUE(read == oldTexts || read == newTexts) << read.first << "|" << read.second << "; " << st.Describe();
          const std::string view = LearningView(base);
          EXPECT_EQ(view, read == newTexts ? "|0|saved|saved" : kOldView) << st.Describe();
          seen.insert(view);
          EXPECT_EQ(ReadTexts(base), read) << st.Describe();
          EXPECT_EQ(Others(folder), std::vector<std::string>()) << st.Describe();
        },
        "any", 5000, faults);
    EXPECT_GT(calls, 20);
    EXPECT_EQ(seen.count(kOldView), 1u);
  }
}

// An editing save whose native script's rename fails, with one more call failing once (each
// rename, remove and flush from the first to the twelfth: putting the target script back among
// them): the save fails, and a script it left in place keeps the journal that names it, so that
// the next learning load reads the old version whole with nothing beside it.
TEST(NorvelCrash, AFailedStepOfTakingBackLeavesTheJournalForTheNextLoad) {
  ASSERT_NE(Table(), nullptr);
  SCrashDir dir;
  const CCoursewareCopy made(dir.path);
  ASSERT_TRUE(made.Ok());
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  int journals = 0;
  for (const char* kind : {"rename", "remove", "sync"})
    for (int n = 1; n <= 12; ++n) {
      const std::string faults = "rename:2:eio;" + std::string(kind) + ":" + std::to_string(n) + ":eio";
      SCOPED_TRACE(faults);
      made.Into(folder);
      const pid_t pid = Fork(60, [&] {
        ::setenv("TELLIMOR_FS_FAULT", faults.c_str(), 1);
        return EditAndSave(base, "saved") == 0 ? 0 : 1;
      });
      EXPECT_EQ(ExitCode(pid), 1);
      const bool journal = Exists(folder + "/cw.mt1.journal");
      journals += journal;
      if (ReadTexts(base).first == "saved") {
        EXPECT_TRUE(journal) << "the new target script stands without its journal";
      }
      EXPECT_EQ(LearningView(base), kOldView);
      EXPECT_EQ(Others(folder), std::vector<std::string>());
    }
  EXPECT_GE(journals, 2);
}

// An editing save of base in a child under rules, and the calls it made (those of its first
// thread, logged and let through); *code: the child's exit code.
std::vector<SCall> EditUnder(const std::string& base, const std::string& rules, int* code) {
  NmTestVictims::CHeldCalls held(rules + ";any:1+:hold", -1, NmTestVictims::kOffTheMainThread);
  const pid_t pid = Fork(60, [&] { return EditAndSave(base, "saved") == 0 ? 0 : 1; });
  *code = ExitCode(pid);
  held.LetGo();
  EXPECT_TRUE(held.OffTheMainThread().empty()) << "a call on another thread";
  return CallsOfLog(held.OnTheMainThread());
}

// An editing save after each kind of first failure on the script it keeps a second name of last
// (its temporary's write or flush, its rename, the link of its old file, or where there are no
// links the copy's write or flush), with each call of its cleanup failing once, and with every
// removal from the first failing: the next learning load reads the old version or the new one
// and leaves nothing beside the scripts, no ".bak" of a copy that failed or of a script still in
// place. Once with links and once on a medium that refuses them as FAT and exFAT do; the calls
// are counted through the seam.
TEST(NorvelCrash, EveryCleanupStepOfAFailingSaveFailingOnceLeavesNothingAfterTheNextLoad) {
  ASSERT_NE(Table(), nullptr);
  SCrashDir dir;
  const CCoursewareCopy made(dir.path);
  ASSERT_TRUE(made.Ok());
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  int rows = 0, kept = 0;
  for (const bool links : {true, false}) {
    const std::string medium = links ? "" : "link:1+:eperm";
    made.Into(folder);
    int code = -1;
    const std::vector<SCall> clean = EditUnder(base, medium, &code);
    ASSERT_EQ(code, 0);
    // The script whose old file gets its second name last: a rename before it to take back.
    std::string stem;
    for (const SCall& c : clean)
      if ((c.kind == "link" || c.kind == "write") && EndsWith(c.path, ".old"))
        stem = c.path.substr(0, c.path.rfind(".tmp")) + ".tmp";
    ASSERT_NE(stem, "");
    const auto first = [&](const std::string& kind, bool old) {
      for (size_t i = 0; i < clean.size(); ++i)
        if (clean[i].kind == kind && clean[i].path.compare(0, stem.size(), stem) == 0 && EndsWith(clean[i].path, ".old") == old)
          return RuleFor(clean, i);
      return std::string();
    };
    std::vector<std::pair<std::string, std::string>> firsts = {
        {"write", first("write", false)}, {"flush", first("sync", false)}, {"rename", first("rename", false)}};
    if (links) {
      firsts.push_back({"link", first("link", true)});
    } else {
      firsts.push_back({"copy's write", first("write", true)});
      firsts.push_back({"copy's flush", first("sync", true)});
    }
    for (const auto& f : firsts) {
      ASSERT_NE(f.second, "") << f.first << (links ? "" : " without links");
      const std::string rulesOfFirst = medium.empty() ? f.second : medium + ";" + f.second;
      made.Into(folder);
      const std::vector<SCall> failing = EditUnder(base, rulesOfFirst, &code);
      const std::vector<std::string> extras = CleanupRules(failing, f.second);
      ASSERT_FALSE(extras.empty()) << f.second;
      for (const std::string& extra : extras) {
        const std::string rules = extra.empty() ? rulesOfFirst : rulesOfFirst + ";" + extra;
        SCOPED_TRACE(f.first + (links ? "" : " without links") + ": " + rules);
        ++rows;
        made.Into(folder);
        const pid_t pid = Fork(60, [&] {
          ::setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
          return EditAndSave(base, "saved") == 0 ? 0 : 1;
        });
        const int exit = ExitCode(pid);
        // A link refused is copied instead: that save may land.
        if (f.first != "link") {
          EXPECT_EQ(exit, 1);
        }
        kept += Exists(folder + "/cw.mt1.journal");
        if (!medium.empty()) ::setenv("TELLIMOR_FS_FAULT", medium.c_str(), 1);
        const std::string view = LearningView(base);
        ::unsetenv("TELLIMOR_FS_FAULT");
        EXPECT_TRUE(view == kOldView || view == "|0|saved|saved") << view;
        EXPECT_EQ(Others(folder), std::vector<std::string>());
      }
    }
  }
  EXPECT_GT(kept, 0);
  RecordProperty("rows", rows);
}

// Whether a save of base reaches its n-th flush: a child cut off there.
bool HasFlush(const std::string& base, const SSave& s, int n) {
  const pid_t pid = Fork(30, [&] {
    ::setenv("TELLIMOR_FS_FAULT", ("sync:" + std::to_string(n) + ":crash").c_str(), 1);
    return s.save(base) == 0 ? 0 : 1;
  });
  return ExitCode(pid) == NmPlatform::kCrashExitCode;
}

TEST(NorvelCrash, AFailedFlushFailsTheSaveAndTheNextLoadSettlesOneVersion) {
  ASSERT_NE(Table(), nullptr);
  SCrashDir dir;
  const CCoursewareCopy made(dir.path);
  ASSERT_TRUE(made.Ok());
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  for (const SSave& s : kSaves) {
    int flushes = 0;
    while (made.Into(folder), HasFlush(base, s, flushes + 1)) ++flushes;
    ASSERT_GE(flushes, 6) << s.name;
    // Each file's own flush, then the set's five: the folder's, the journal's, the folder's
    // again, the folder's after the renames, and the folder's after the second names went.
    const int fileFlushes = flushes - 5;
    for (int n = 1; n <= flushes; ++n) {
      SCOPED_TRACE(std::string(s.name) + ", flush " + std::to_string(n) + " fails");
      made.Into(folder);
      int r;
      bool told = false;
      {
        CwTest::CCaptureLog log;
        Table()->InitDll(&log);
        ::setenv("TELLIMOR_FS_FAULT", ("sync:" + std::to_string(n) + ":eio").c_str(), 1);
        r = s.save(base);
        ::unsetenv("TELLIMOR_FS_FAULT");
        Table()->InitDll(nullptr);
        for (const auto& line : log.Lines())
          if (line.level == NmDbg::kDbgLvl_Err && line.text.find("Input/output error") != std::string::npos) told = true;
      }
      if (n == flushes) {
        // Every file landed and is on the disk: only the journal stays, for the next settle.
        EXPECT_EQ(r, 0);
        const std::vector<std::string> left = Others(folder);
        EXPECT_EQ(left, std::vector<std::string>{"cw.mt1.journal"});
        EXPECT_EQ(LearningView(base), s.newView);
        EXPECT_EQ(Others(folder), std::vector<std::string>());
        continue;
      }
      EXPECT_NE(r, 0) << "a save whose flush failed answered success";
      if (n > fileFlushes) {
        EXPECT_TRUE(told) << "the error of the flush was not told";
      }
      // What the save left is taken back or finished by the next load, whole.
      const std::vector<std::string> left = Others(folder);
      const std::string view = SettledView(base);
      EXPECT_TRUE(view == kOldView || view == s.newView) << view;
      EXPECT_EQ(Others(folder), std::vector<std::string>()) << "left behind by the settle";
      // Renamed into place but not known to be on the disk: the journal stays for the settle.
      if (view == s.newView) {
        EXPECT_NE(std::find(left.begin(), left.end(), "cw.mt1.journal"), left.end());
      }
    }
  }
}

TEST(NorvelCrash, AMountThatRefusesModeChangesStillSaves) {
  ASSERT_NE(Table(), nullptr);
  SCrashDir dir;
  const CCoursewareCopy made(dir.path);
  ASSERT_TRUE(made.Ok());
  const std::string folder = dir.path + "/T", base = folder + "/cw";
  for (const char* rule : {"mode:1+:enosys", "mode:1+:eperm"}) {
    for (const SSave& s : kSaves) {
      SCOPED_TRACE(std::string(s.name) + ", " + rule);
      made.Into(folder);
      ::setenv("TELLIMOR_FS_FAULT", rule, 1);
      EXPECT_EQ(s.save(base), 0);
      ::unsetenv("TELLIMOR_FS_FAULT");
      EXPECT_EQ(LearningView(base), s.newView);
    }
    SCOPED_TRACE(std::string("creator, ") + rule);
    const std::string fresh = dir.path + "/F";
    std::system(("rm -rf '" + fresh + "'").c_str());
    ::mkdir(fresh.c_str(), 0755);
    ::setenv("TELLIMOR_FS_FAULT", rule, 1);
    EXPECT_TRUE(MakeCw(fresh + "/cw", true, true));
    ::unsetenv("TELLIMOR_FS_FAULT");
    EXPECT_EQ(LearningView(fresh + "/cw"), kOldView);
  }
}

}  // namespace
