// The journal of a save of several files as it is found in a courseware folder from a download:
// hostile journals beside a fake home of victim files, and folders moved or copied after a save
// was cut off.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/FsCall.h"
#include "platform/PlatformFile.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"
#include "platform/Sha256.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/CleanupRows.h"
#include "platform/tests/HeldCalls.h"
#include "platform/tests/VictimFiles.h"

using namespace NmPlatform;
using NmTestVictims::CallsOfLog;
using NmTestVictims::CFakeHome;
using NmTestVictims::CleanupRules;
using NmTestVictims::EndsWith;
using NmTestVictims::ReadBytes;
using NmTestVictims::RuleFor;
using NmTestVictims::SCall;
using NmTestVictims::SortedNames;
using NmTestVictims::WriteBytes;

namespace {

struct JournalTempDir {
  std::string path;
  JournalTempDir() {
    char tmpl[] = "/tmp/tellimor_journalXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~JournalTempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// The names of folder that begin with head.
std::vector<std::string> NamesWith(const std::string& folder, const std::string& head) {
  std::vector<std::string> out;
  for (const std::string& n : SortedNames(folder))
    if (n.compare(0, head.size(), head) == 0) out.push_back(n);
  return out;
}

// Runs step in a child that an alarm ends after a few seconds: step's result, -1 for a child
// that did not end by itself (a step that blocked).
int RunBounded(const std::function<int()>& step) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    ADD_FAILURE() << why;
    return -2;
  }
  if (pid == 0) {
    ::alarm(5);
    ::_exit(step() & 0xff);
  }
  int status = 0;
  if (!NmTestChild::WaitChild(pid, &status, 60, "the bounded step", &why)) {
    ADD_FAILURE() << why;
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CSaveJournal::SEntry Entry(bool existed, const std::string& target) {
  CSaveJournal::SEntry e;
  e.existed = existed;
  e.target = target;
  e.tmp = target + ".tmpAAAAAA";
  return e;
}

// A journal that tells to take back the renames of a save: a file that did not exist before is
// removed.
std::string RemoveJournal(const std::string& target) {
  return CSaveJournal::Format({Entry(false, target)}) + "back\n";
}

// A journal cut off before its end line: the temporary files it names are removed.
std::string CutOffJournal(const std::string& target, const std::string& tmp) {
  CSaveJournal::SEntry e = Entry(false, target);
  e.tmp = tmp;
  const std::string text = CSaveJournal::Format({e});
  return text.substr(0, text.rfind("end "));
}

// A courseware of three files beside a fake home, with a link in its folder that leads there.
struct SCourseware {
  explicit SCourseware(const std::string& root) : home(root), folder(root + "/cw") {
    ::mkdir(folder.c_str(), 0755);
    for (const char* ext : {".mt1", ".mn1", ".mh1"}) {
      files.push_back(folder + "/cw" + ext);
      WriteBytes(files.back(), std::string("old ") + ext);
    }
    ::symlink("../home", (folder + "/lnk").c_str());
    key = files[0];
    journal = CSaveJournal::JournalPath(key);
  }
  bool FilesAsMade() const {
    for (const std::string& f : files)
      if (!IsPlainFile(f) || ReadBytes(f) != "old " + f.substr(f.size() - 4)) return false;
    return true;
  }
  CFakeHome home;
  std::string folder;
  std::vector<std::string> files;
  std::string key, journal;
};

}  // namespace

// Journals that name files outside the courseware's folder (by a whole path, a path relative to
// that folder or to the working folder, through a link in the folder), a cut-off journal that
// names an unrelated temporary-like file, a FIFO or a link in the journal's place, a huge
// journal, a temporary that is a link: the reader gives the files themselves, the recovery
// changes nothing of the victims nor of the courseware and sets the journal aside, all within
// seconds.
TEST(SaveJournalHostile, ForeignJournalIsSetAsideAndNothingOutsideIsTouched) {
  enum EnKind { kText, kFifo, kLink, kHuge };
  const struct {
    const char* name;
    EnKind kind;
    std::function<std::string(const SCourseware&)> text;
    const char* cwd;  // under the test's root; null: left as it is
  } cases[] = {
      {"whole path", kText, [](const SCourseware& c) { return RemoveJournal(c.home / ".bashrc"); }, nullptr},
      {"relative to the folder", kText, [](const SCourseware&) { return RemoveJournal("../home/.bashrc"); }, "/cw"},
      {"relative to the working folder", kText, [](const SCourseware&) { return RemoveJournal("home/.bashrc"); }, ""},
      {"bare name of no courseware file", kText, [](const SCourseware&) { return RemoveJournal(".bashrc"); }, "/home"},
      {"through a link in the folder", kText,
       [](const SCourseware& c) { return RemoveJournal(c.folder + "/lnk/.bashrc"); }, nullptr},
      {"bare path through the link", kText, [](const SCourseware&) { return RemoveJournal("lnk/.bashrc"); }, "/cw"},
      {"cut off, naming an unrelated file", kText,
       [](const SCourseware& c) { return CutOffJournal(c.home / "notes.txt", c.home / "notes.txt.tmpAbC123"); },
       nullptr},
      {"FIFO", kFifo, nullptr, nullptr},
      {"link to a journal outside", kLink, nullptr, nullptr},
      {"huge sparse file", kHuge, nullptr, nullptr},
      {"temporary that is a link", kText,
       [](const SCourseware& c) {
         ::symlink((c.home / "key.pem").c_str(), (c.folder + "/cw.mn1.tmpAAAAAA").c_str());
         return CSaveJournal::Format({Entry(true, "cw.mn1")});
       },
       "/cw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JournalTempDir t;
    SCourseware cw(t.path);
    switch (c.kind) {
      case kText: WriteBytes(cw.journal, c.text(cw)); break;
      case kFifo: ASSERT_EQ(::mkfifo(cw.journal.c_str(), 0644), 0); break;
      case kLink:
        WriteBytes(cw.home / "plan.journal", RemoveJournal(cw.home / ".bashrc"));
        ASSERT_EQ(::symlink("../home/plan.journal", cw.journal.c_str()), 0);
        break;
      case kHuge: ASSERT_TRUE(NmTestVictims::MakeSparse(cw.journal, off_t(1) << 40)); break;
    }
    cw.home.Take();
    const auto start = std::chrono::steady_clock::now();
    // The reader writes nothing and reads the files themselves.
    const int read = RunBounded([&] {
      if (c.cwd && ::chdir((t.path + c.cwd).c_str()) != 0) return 90;
      for (const std::string& f : cw.files)
        if (CSaveJournal::ReadPath(cw.key, f) != f) return 1;
      return 0;
    });
    EXPECT_EQ(read, 0) << "-1: the reader blocked";
    EXPECT_TRUE(EntryExists(cw.journal));
    EXPECT_EQ(cw.home.Changes(), "");
    const int recovered = RunBounded([&] {
      if (c.cwd && ::chdir((t.path + c.cwd).c_str()) != 0) return 90;
      CSaveLock lock(cw.key, 500);
      if (!lock.Held()) return 91;
      CSaveJournal::SForeign foreign;
      if (!CSaveJournal::Recover(lock, cw.files, &foreign)) return 1;
      if (!foreign.found) return 2;
      const std::string head = cw.journal + ".foreign-";
      return foreign.setAside.compare(0, head.size(), head) == 0 && EntryExists(foreign.setAside) ? 0 : 3;
    });
    EXPECT_EQ(recovered, 0) << "-1: the recovery blocked; 2: not told foreign; 3: not told where it went";
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
    EXPECT_EQ(cw.home.Changes(), "");
    EXPECT_TRUE(cw.FilesAsMade());
    EXPECT_FALSE(EntryExists(cw.journal));
    EXPECT_EQ(NamesWith(cw.folder, "cw.mt1.journal.foreign-").size(), 1u) << "the journal was not set aside";
  }
}

// A journal of the courseware's own files that a save left: cut off, or with a count that does
// not match, it keeps its meaning (nothing was renamed: only the temporary files go) and is no
// foreign journal. What a save left beside the files goes as well, a link there as the link
// itself; a folder of such a name is no file of a save and stays.
TEST(SaveJournal, OwnCutOffJournalRemovesOnlyTemporaryFiles) {
  for (const char* end : {"", "end 2\n"}) {
    SCOPED_TRACE(*end ? "count differs" : "cut off");
    JournalTempDir t;
    SCourseware cw(t.path);
    WriteBytes(cw.folder + "/cw.mn1.tmpAAAAAA", "new");
    WriteBytes(cw.folder + "/cw.mn1.tmpAAAAAA.old", "second name");
    ASSERT_EQ(::symlink((cw.home / ".bashrc").c_str(), (cw.folder + "/cw.mh1.tmpZZZZZZ").c_str()), 0);
    ASSERT_EQ(::mkdir((cw.folder + "/cw.mt1.tmpDIRDIR").c_str(), 0755), 0);
    WriteBytes(cw.journal, CutOffJournal("cw.mn1", "cw.mn1.tmpAAAAAA") + end);
    cw.home.Take();
    EXPECT_EQ(CSaveJournal::ReadPath(cw.key, cw.files[1], cw.files), cw.files[1]);
    {
      CSaveLock lock(cw.key);
      ASSERT_TRUE(lock.Held());
      CSaveJournal::SForeign foreign;
      EXPECT_TRUE(CSaveJournal::Recover(lock, cw.files, &foreign));
      EXPECT_FALSE(foreign.found);
    }
    EXPECT_TRUE(cw.FilesAsMade());
    EXPECT_EQ(SortedNames(cw.folder), (std::vector<std::string>{"cw.mh1", "cw.mn1", "cw.mt1", "cw.mt1.tmpDIRDIR", "lnk"}));
    EXPECT_EQ(cw.home.Changes(), "");
  }
}

// A listing of the folder that fails while the leftovers of a save are looked for is no end of
// the folder: the recovery fails and removes nothing; once the folder can be listed, the
// leftovers go.
TEST(SaveJournal, FailedListingOfLeftoversFailsTheRecovery) {
  JournalTempDir t;
  SCourseware cw(t.path);
  WriteBytes(cw.folder + "/cw.mn1.tmpAAAAAA", "new");
  {
    CSaveLock lock(cw.key);
    ASSERT_TRUE(lock.Held());
    CSaveJournal::SForeign foreign;
    SetFaultRules("list:1+:eio:" + cw.folder);
    const bool recovered = CSaveJournal::Recover(lock, cw.files, &foreign);
    SetFaultRules("");
    EXPECT_FALSE(recovered);
    EXPECT_EQ(ReadBytes(cw.folder + "/cw.mn1.tmpAAAAAA"), "new");
    EXPECT_TRUE(CSaveJournal::Recover(lock, cw.files, &foreign));
  }
  EXPECT_TRUE(cw.FilesAsMade());
  EXPECT_EQ(SortedNames(cw.folder), (std::vector<std::string>{"cw.mh1", "cw.mn1", "cw.mt1", "lnk"}));
}

// Recover takes only the files it is given, as they are named in the key's folder; the recovery
// of a set of no key takes any file of that folder, and no other.
TEST(SaveJournal, RecoveryTakesOnlyTheFilesOfTheSave) {
  const struct {
    const char* name;
    bool named;  // RecoverNamed
    std::vector<std::string> files;  // under the folder
    bool foreign;
  } cases[] = {
      {"a file of the save", false, {"/cw.mt1", "/cw.mn1", "/other.txt"}, false},
      {"a file not of the save", false, {"/cw.mt1", "/cw.mn1"}, true},
      {"the file by another folder's name", false, {"/cw.mt1", "/lnk/other.txt"}, true},
      {"any file of the folder", true, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JournalTempDir t;
    SCourseware cw(t.path);
    WriteBytes(cw.folder + "/other.txt", "old");
    WriteBytes(cw.folder + "/other.txt.tmpAAAAAA", "new");
    WriteBytes(cw.journal, CSaveJournal::Format({Entry(true, "other.txt")}));
    std::vector<std::string> files;
    for (const std::string& f : c.files) files.push_back(cw.folder + f);
    EXPECT_EQ(CSaveJournal::ReadPath(cw.key, cw.folder + "/other.txt", files),
              cw.folder + (c.foreign ? "/other.txt" : "/other.txt.tmpAAAAAA"));
    CSaveJournal::SForeign foreign;
    if (c.named) {
      EXPECT_TRUE(CSaveJournal::RecoverNamed(cw.key, &foreign));
    } else {
      CSaveLock lock(cw.key);
      ASSERT_TRUE(lock.Held());
      EXPECT_TRUE(CSaveJournal::Recover(lock, files, &foreign));
    }
    EXPECT_EQ(foreign.found, c.foreign);
    EXPECT_EQ(ReadBytes(cw.folder + "/other.txt"), c.foreign ? "old" : "new");
    EXPECT_EQ(EntryExists(cw.folder + "/other.txt.tmpAAAAAA"), c.foreign);
    EXPECT_FALSE(EntryExists(cw.journal));
    EXPECT_EQ(NamesWith(cw.folder, "cw.mt1.journal.foreign-").size(), c.foreign ? 1u : 0u);
    EXPECT_TRUE(cw.FilesAsMade());
    EXPECT_EQ(cw.home.Changes(), "");
  }
}

// A set that would need a journal naming files of two folders is refused before anything moves.
TEST(SaveJournal, SetOfFilesInTwoFoldersIsRefusedWithNothingMoved) {
  JournalTempDir t;
  SCourseware cw(t.path);
  const std::string other = t.path + "/other";
  ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
  const std::string elsewhere = other + "/cw.mh1";
  WriteBytes(elsewhere, "old elsewhere");
  const std::vector<std::string> before = SortedNames(cw.folder);
  {
    CSaveLock lock(cw.key);
    ASSERT_TRUE(lock.Held());
    CReplaceFileSet set(lock);
    for (const std::string& f : {cw.files[0], cw.files[1], elsewhere}) {
      CReplaceFile file(f);
      file.Write("new", 3);
      ASSERT_TRUE(file.Commit());
    }
    EXPECT_FALSE(set.Commit());
    EXPECT_EQ(set.FailedIndex(), 2);
    EXPECT_EQ(set.FailedTarget(), elsewhere);
  }
  EXPECT_TRUE(cw.FilesAsMade());
  EXPECT_EQ(ReadBytes(elsewhere), "old elsewhere");
  EXPECT_EQ(SortedNames(cw.folder), before);
  EXPECT_EQ(SortedNames(other), (std::vector<std::string>{"cw.mh1"}));
}

// A journal of two files damaged after both renames: it is foreign and set aside. What the next
// recovery finds beside the files is swept: a plain temporary goes, but the second names of the
// old files are kept as "<file>.bak" (a fresh name where one is taken), never deleted.
TEST(SaveJournal, SecondNamesNoJournalListsAreKeptAsBackups) {
  JournalTempDir t;
  SCourseware cw(t.path);
  for (size_t i = 0; i < 2; ++i) {
    const std::string ext = cw.files[i].substr(cw.files[i].size() - 4);
    ASSERT_EQ(::rename(cw.files[i].c_str(), (cw.files[i] + ".tmpAAAAAA.old").c_str()), 0);
    WriteBytes(cw.files[i], "new " + ext);
  }
  WriteBytes(cw.folder + "/cw.mn1.bak", "earlier copy");
  WriteBytes(cw.folder + "/cw.mh1.tmpBBBBBB", "unsaved");
  std::string text = CSaveJournal::Format({Entry(true, "cw.mt1"), Entry(true, "cw.mn1")});
  const size_t line = text.find("1\tcw.mn1\t");
  ASSERT_NE(line, std::string::npos);
  text.replace(line, 2, "x\t");
  WriteBytes(cw.journal, text);
  cw.home.Take();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass ? "next open" : "damaged journal");
    CSaveLock lock(cw.key);
    ASSERT_TRUE(lock.Held());
    CSaveJournal::SForeign foreign;
    EXPECT_TRUE(CSaveJournal::Recover(lock, cw.files, &foreign));
    EXPECT_EQ(foreign.found, pass == 0);
  }
  EXPECT_EQ(ReadBytes(cw.files[0]), "new .mt1");
  EXPECT_EQ(ReadBytes(cw.files[1]), "new .mn1");
  EXPECT_EQ(ReadBytes(cw.files[2]), "old .mh1");
  EXPECT_EQ(ReadBytes(cw.folder + "/cw.mt1.bak"), "old .mt1");
  EXPECT_EQ(ReadBytes(cw.folder + "/cw.mn1.bak"), "earlier copy");
  EXPECT_EQ(ReadBytes(cw.folder + "/cw.mn1.bak.1"), "old .mn1");
  EXPECT_TRUE(IsPlainFile(cw.folder + "/cw.mt1.bak"));
  EXPECT_EQ(NamesWith(cw.folder, "cw.mt1.journal.foreign-").size(), 1u);
  EXPECT_EQ(NamesWith(cw.folder, "cw.mt1.tmp").size(), 0u);
  EXPECT_EQ(NamesWith(cw.folder, "cw.mn1.tmp").size(), 0u);
  EXPECT_EQ(NamesWith(cw.folder, "cw.mh1.tmp").size(), 0u);
  EXPECT_EQ(cw.home.Changes(), "");
}

// A save that names its temporary files in a journal before it makes them, cut off with its
// temporary files written: the recovery that touches only what a journal names removes those and
// the journal, and leaves every other file of like names as it is (another program's temporary
// file, a second name no journal lists). Recover, which sweeps what lies beside the files, still
// removes them. Nothing outside the folder changes.
TEST(SaveJournal, AnnouncedTemporariesAloneGoWhereOnlyTheJournalCounts) {
  const struct {
    const char* what;
    bool journaled;
  } cases[] = {{"only what a journal names", true}, {"whatever lies beside the files", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JournalTempDir t;
    SCourseware cw(t.path);
    const std::vector<std::string> files = {cw.files[0], cw.files[1]};
    const std::string runKey = cw.key + ".run";
    std::vector<CSaveJournal::SEntry> run;
    for (const std::string& f : files) {
      const std::string tmp = CSaveJournal::NewTempPath(f);
      ASSERT_TRUE(CSaveJournal::IsTempName(tmp.substr(cw.folder.size() + 1), f.substr(cw.folder.size() + 1))) << tmp;
      CSaveJournal::SEntry e;
      e.target = f.substr(cw.folder.size() + 1);
      e.tmp = tmp.substr(cw.folder.size() + 1);
      run.push_back(e);
    }
    ASSERT_EQ(CSaveJournal::Announce(runKey, run), 0);
    const CSaveJournal::SContent read = CSaveJournal::Parse(ReadBytes(CSaveJournal::JournalPath(runKey)));
    EXPECT_EQ(read.state, CSaveJournal::kCutOff);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[1].tmp, run[1].tmp);
    // Cut off with both written; a second file at a name the journal holds is refused.
    for (const CSaveJournal::SEntry& e : run) {
      WriteBytes(cw.folder + "/" + e.tmp, "half");
      CReplaceFile again(cw.folder + "/" + e.target, cw.folder + "/" + e.tmp);
      EXPECT_EQ(again.Error(), EEXIST);
    }
    const std::vector<std::pair<std::string, std::string>> others = {
        {"cw.mt1.tmpZzZ999", "another program's"}, {"cw.mn1.tmpQwE456.old", "an old take"}};
    for (const auto& o : others) WriteBytes(cw.folder + "/" + o.first, o.second);
    cw.home.Take();
    {
      CSaveLock lock(cw.key);
      ASSERT_TRUE(lock.Held());
      if (!c.journaled) {
        EXPECT_TRUE(CSaveJournal::Recover(lock, files));
      }
      EXPECT_TRUE(CSaveJournal::RecoverJournaled(lock, runKey, files));
    }
    for (const CSaveJournal::SEntry& e : run) EXPECT_FALSE(EntryExists(cw.folder + "/" + e.tmp)) << e.tmp;
    EXPECT_FALSE(EntryExists(CSaveJournal::JournalPath(runKey)));
    for (const auto& o : others) {
      if (c.journaled)
        EXPECT_EQ(ReadBytes(cw.folder + "/" + o.first), o.second) << o.first;
      else
        EXPECT_FALSE(EntryExists(cw.folder + "/" + o.first)) << o.first;
    }
    // The sweep keeps an unlisted second name as a backup.
    EXPECT_EQ(EntryExists(cw.folder + "/cw.mn1.bak"), !c.journaled);
    EXPECT_TRUE(cw.FilesAsMade());
    EXPECT_EQ(cw.home.Changes(), "");
  }
}

// A lock file is removed when its holder lets go; a file with content at the lock's name is
// locked all the same but stays as it is, and excludes a second holder while it is held.
TEST(SaveLock, AFileWithContentAtTheLocksNameStays) {
  const struct {
    const char* content;
    bool stays;
  } cases[] = {{nullptr, false}, {"", false}, {"the learner's notes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "no file");
    JournalTempDir t;
    const std::string key = t.path + "/song.mp3";
    if (c.content) WriteBytes(CSaveLock::LockPath(key), c.content);
    {
      CSaveLock lock(key, 0);
      ASSERT_TRUE(lock.Held());
      CSaveLock second(key, 0);
      EXPECT_FALSE(second.Held());
      EXPECT_EQ(second.Error(), EWOULDBLOCK);
    }
    EXPECT_EQ(EntryExists(CSaveLock::LockPath(key)), c.stays);
    if (c.stays) {
      EXPECT_EQ(ReadBytes(CSaveLock::LockPath(key)), c.content);
    }
    CSaveLock after(key, 0);
    EXPECT_TRUE(after.Held());
  }
}

namespace {
std::string g_journalNotes;
void KeepJournalNote(const std::string& text) { g_journalNotes += text + "\n"; }
}  // namespace

// A journal that takes back the rename of one file, found after a cut-off save: the target is
// removed or gets its old content back only while it is the file the save made (its size and
// digest, whatever its inode: a copy, as a stick mounted again shows it) or holds the old content
// still (a copy of it, as a mount without links keeps it). Another file put at its name since, of
// the same size and time or not, stays; the old content is then kept as "<name>.bak", and the
// note names the file that stayed. A journal of an earlier version, which cannot show the file to
// be the save's, gets the old version back and keeps what stood at the name as "<name>.bak". The
// reader is told what the settle will leave.
TEST(SaveJournal, TakingARenameBackLeavesAFileTheSaveDidNotMake) {
  enum EnAt { kMade, kCopy, kOther, kSameSize, kOldStill };
  enum EnKnows { kDigest, kNoDigest, kNoField };
  const struct {
    bool existed;
    EnAt at;  // what stands at the target: the save's file, a copy of it, another file, another
              // of its size and time, a copy of the old file
    EnKnows knows;
    const char* after;  // the target's bytes after the settle; empty: none there
    const char* bak;    // what cw.mn1.bak holds; empty: none there
  } cases[] = {
      {false, kMade, kDigest, "", ""},
      {false, kCopy, kDigest, "", ""},
      {false, kOther, kDigest, "the learner's", ""},
      {false, kSameSize, kDigest, "NEW", ""},
      {false, kMade, kNoDigest, "", "new"},
      {false, kCopy, kNoField, "", "new"},
      {true, kMade, kDigest, "old", ""},
      {true, kCopy, kDigest, "old", ""},
      {true, kOther, kDigest, "the learner's", "old"},
      {true, kSameSize, kDigest, "NEW", "old"},
      {true, kOldStill, kDigest, "old", ""},
      {true, kMade, kNoDigest, "old", "new"},
      {true, kCopy, kNoField, "old", "new"},
      {true, kOldStill, kNoField, "old", ""},
  };
  SetNoteSink(KeepJournalNote);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.existed ? "over an old file" : "a new file") + ", at " + std::to_string(c.at) +
                 ", journal " + std::to_string(c.knows));
    g_journalNotes.clear();
    JournalTempDir t;
    const std::string folder = t.path, target = folder + "/cw.mn1";
    CSaveJournal::SEntry e;
    e.existed = c.existed;
    e.target = "cw.mn1";
    e.tmp = "cw.mn1.tmpAbC123";
    const std::string tmp = folder + "/" + e.tmp, backup = folder + "/" + e.Backup();
    WriteBytes(tmp, "new");
    struct stat st;
    ASSERT_EQ(::stat(tmp.c_str(), &st), 0);
    CSha256 sha;
    sha.Update("new", 3);
    if (c.knows != kNoField) e.made = CSaveJournal::MadeOf(st, c.knows == kDigest ? sha.HexDigest() : std::string());
    if (c.existed) {
      WriteBytes(target, "old");
      // A second name, or where the mount has no links, a copy.
      if (c.at == kOldStill) {
        WriteBytes(backup, "old");
      } else {
        ASSERT_EQ(::link(target.c_str(), backup.c_str()), 0);
      }
    }
    if (c.at != kOldStill) {
      ASSERT_EQ(::rename(tmp.c_str(), target.c_str()), 0);
    }
    if (c.at == kCopy || c.at == kOther || c.at == kSameSize) {
      // Copied in over the save's file after the cut-off; the same size and time need not tell it.
      ASSERT_EQ(::unlink(target.c_str()), 0);
      WriteBytes(target, c.at == kOther ? "the learner's" : c.at == kSameSize ? "NEW" : "new");
      const struct timespec times[2] = {st.st_mtim, st.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
    }
    if (c.at == kOldStill) ::unlink(tmp.c_str());
    WriteBytes(folder + "/cw.mt1.journal", CSaveJournal::Format({e}) + "back\n");
    const std::string read = CSaveJournal::ReadPath(folder + "/cw.mt1", target);
    EXPECT_EQ(EntryExists(read) ? ReadBytes(read) : std::string(), c.after) << read;
    {
      CSaveLock lock(folder + "/cw.mt1");
      ASSERT_TRUE(lock.Held());
      EXPECT_TRUE(CSaveJournal::Recover(lock, {folder + "/cw.mt1", target}));
    }
    EXPECT_EQ(EntryExists(target) ? ReadBytes(target) : std::string(), c.after);
    // Nothing else stays but the lock's file, if the lock leaves it.
    std::vector<std::string> want;
    if (*c.after) want.push_back("cw.mn1");
    if (*c.bak) want.push_back("cw.mn1.bak");
    std::vector<std::string> names = SortedNames(folder);
    names.erase(std::remove(names.begin(), names.end(), "cw.mt1.lock"), names.end());
    EXPECT_EQ(names, want);
    if (*c.bak) {
      EXPECT_EQ(ReadBytes(folder + "/cw.mn1.bak"), c.bak);
    }
    const bool stays = c.at == kOther || c.at == kSameSize;
    EXPECT_EQ(g_journalNotes.find(target + " is not the file a cut-off save made and stays") != std::string::npos,
              stays)
        << g_journalNotes;
    const bool keptAside = *c.bak && !stays;
    EXPECT_EQ(g_journalNotes.find(target + " cannot be shown to be the file a cut-off save made; it is kept as " +
                                  folder + "/cw.mn1.bak") != std::string::npos,
              keptAside)
        << g_journalNotes;
  }
  SetNoteSink(nullptr);
}

namespace {

// A set of three files saved under a lock whose second rename fails, with one more call of kind
// failing once while the first rename is taken back (or anywhere else): what the save left, once
// the next settle ran, is the old set whole (or nothing, where nothing stood), and nothing beside
// it. *leftJournal: whether the failed save left its journal.
bool FailingSaveSettlesWhole(const std::string& folder, bool existed, const std::string& extra, bool* leftJournal) {
  const std::vector<std::string> names = {"cw.mt1", "cw.mn1", "cw.mh1"};
  std::vector<std::string> paths;
  for (const std::string& n : names) {
    paths.push_back(folder + "/" + n);
    if (existed) WriteBytes(folder + "/" + n, "old " + n);
  }
  {
    CSaveLock lock(folder + "/cw.mt1");
    EXPECT_TRUE(lock.Held());
    SetFaultRules("rename:2:eio;" + extra);
    CReplaceFileSet set(lock);
    for (const std::string& p : paths) {
      CReplaceFile f(p);
      f.Write("new", 3);
      f.Commit();
    }
    EXPECT_FALSE(set.Commit()) << extra;
    SetFaultRules("");
    const bool journal = EntryExists(folder + "/cw.mt1.journal");
    *leftJournal = journal;
    // A new file that stands where the save failed is named by a journal.
    for (const std::string& p : paths)
      if (EntryExists(p) && ReadBytes(p) == "new") {
        EXPECT_TRUE(journal) << p << " without a journal; " << extra;
      }
    EXPECT_TRUE(CSaveJournal::Recover(lock, paths)) << extra;
  }
  bool whole = true;
  for (const std::string& n : names) {
    const std::string p = folder + "/" + n;
    whole = whole && (existed ? EntryExists(p) && ReadBytes(p) == "old " + n : !EntryExists(p));
  }
  std::vector<std::string> left = SortedNames(folder);
  left.erase(std::remove(left.begin(), left.end(), "cw.mt1.lock"), left.end());
  EXPECT_EQ(left.size(), existed ? names.size() : 0u) << extra;
  return whole;
}

}  // namespace

// Each step of taking a failed save's renames back failing once (putting an old file back, removing
// a new one, flushing the folder): the journal stays, and the next settle finishes the taking back,
// over old files and where none stood, as a courseware's first save or an export to new names.
TEST(SaveJournal, AFailedStepOfTakingBackKeepsTheJournalForTheNextSettle) {
  for (const bool existed : {true, false}) {
    int journals = 0;
    for (const char* kind : {"rename", "remove", "sync"})
      for (int n = 1; n <= 12; ++n) {
        const std::string extra = std::string(kind) + ":" + std::to_string(n) + ":eio";
        SCOPED_TRACE(std::string(existed ? "over old files, " : "no old files, ") + extra);
        JournalTempDir t;
        bool journal = false;
        EXPECT_TRUE(FailingSaveSettlesWhole(t.path, existed, extra, &journal));
        journals += journal;
      }
    // The taking back failed part way in some runs.
    EXPECT_GE(journals, 3) << existed;
  }
}

namespace {

// The calls that step makes under rules (each of this thread, logged and let through).
std::vector<SCall> CallsUnder(const std::string& rules, const std::function<void()>& step) {
  NmTestVictims::CHeldCalls held(rules + ";any:1+:hold", -1, NmTestVictims::kOffTheMainThread);
  if (!held.Ok()) return {};
  step();
  held.LetGo();
  return CallsOfLog(held.OnTheMainThread());
}

// A save of three files under their lock, its old files of several copy blocks each.
struct SThreeFiles {
  explicit SThreeFiles(const std::string& folder) : folder(folder) {
    for (const char* n : {"cw.mt1", "cw.mn1", "cw.mh1"}) {
      paths.push_back(folder + "/" + n);
      olds.push_back(std::string(150 * 1024, n[3]) + "old");
      WriteBytes(paths.back(), olds.back());
    }
  }
  void Save(const CSaveLock& lock) const {
    CReplaceFileSet set(lock);
    for (const std::string& p : paths) {
      CReplaceFile f(p);
      f.Write("new", 3);
      f.Commit();
    }
    set.Commit();
  }
  // "old" or "new" for a set whole, else what is wrong; and nothing beside it.
  std::string Settled() const {
    bool old = true, made = true;
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string bytes = IsPlainFile(paths[i]) ? ReadBytes(paths[i]) : "-";
      old = old && bytes == olds[i];
      made = made && bytes == "new";
    }
    std::vector<std::string> names = SortedNames(folder);
    names.erase(std::remove(names.begin(), names.end(), "cw.mt1.lock"), names.end());
    std::string extra;
    for (const std::string& n : names)
      if (n != "cw.mt1" && n != "cw.mn1" && n != "cw.mh1") extra += " " + n;
    return !extra.empty() ? "beside it:" + extra : old ? "old" : made ? "new" : "mixed";
  }
  std::string folder;
  std::vector<std::string> paths, olds;
};

}  // namespace

// A failing save of three files, after each kind of first failure (a temporary's write or flush,
// a rename, a link of an old file, a copy of one where there are no links: its write, at the
// start or part way, or its flush), with each call of its cleanup failing once, and with every
// removal from the first failing: whatever the save left, the next settle (as a load makes it)
// leaves the old set or the new one whole and nothing beside it, no ".bak" either. Once with
// links and once on a medium that refuses them as FAT and exFAT do. The calls are counted
// through the seam.
TEST(SaveJournal, EveryCleanupStepOfAFailingSaveFailingOnceLeavesNothingAfterTheSettle) {
  int rows = 0, kept = 0;
  for (const bool links : {true, false}) {
    const std::string medium = links ? "" : "link:1+:eperm";
    // The calls of a save that succeeds, for the places of the first failures.
    std::vector<SCall> clean;
    {
      JournalTempDir t;
      const SThreeFiles files(t.path);
      CSaveLock lock(files.paths[0]);
      clean = CallsUnder(medium, [&] { files.Save(lock); });
      EXPECT_EQ(files.Settled(), "new");
    }
    const auto first = [&](const std::string& kind, const std::function<bool(const std::string&)>& path, int nth) {
      for (size_t i = 0; i < clean.size(); ++i)
        if (clean[i].kind == kind && path(clean[i].path) && --nth == 0) return RuleFor(clean, i);
      return std::string();
    };
    const auto tmpOf = [](const std::string& p) { return p.find("/cw.mn1.tmp") != std::string::npos && !EndsWith(p, ".old"); };
    const auto oldOf = [](const std::string& p) { return p.find("/cw.mn1.tmp") != std::string::npos && EndsWith(p, ".old"); };
    std::vector<std::pair<std::string, std::string>> firsts = {
        {"write", first("write", tmpOf, 1)}, {"flush", first("sync", tmpOf, 1)}, {"rename", first("rename", tmpOf, 1)}};
    if (links) {
      firsts.push_back({"link", first("link", oldOf, 1)});
    } else {
      firsts.push_back({"copy's first write", first("write", oldOf, 1)});
      firsts.push_back({"copy's later write", first("write", oldOf, 2)});
      firsts.push_back({"copy's flush", first("sync", oldOf, 1)});
    }
    for (const auto& f : firsts) {
      ASSERT_NE(f.second, "") << f.first << (links ? "" : " without links");
      const std::string base = medium.empty() ? f.second : medium + ";" + f.second;
      // The calls after the first failure are its cleanup, and what else the save does.
      std::vector<SCall> failing;
      {
        JournalTempDir t;
        const SThreeFiles files(t.path);
        CSaveLock lock(files.paths[0]);
        failing = CallsUnder(base, [&] { files.Save(lock); });
      }
      const std::vector<std::string> extras = CleanupRules(failing, f.second);
      ASSERT_FALSE(extras.empty()) << f.second;
      for (const std::string& extra : extras) {
        const std::string rules = extra.empty() ? base : base + ";" + extra;
        SCOPED_TRACE(f.first + (links ? "" : " without links") + ": " + rules);
        ++rows;
        JournalTempDir t;
        const SThreeFiles files(t.path);
        CSaveLock lock(files.paths[0]);
        ASSERT_TRUE(lock.Held());
        SetFaultRules(rules);
        files.Save(lock);
        SetFaultRules(medium);
        kept += EntryExists(t.path + "/cw.mt1.journal");
        int err = 0;
        EXPECT_TRUE(CSaveJournal::Recover(lock, files.paths, nullptr, &err)) << SystemErrorText(err);
        SetFaultRules("");
        const std::string settled = files.Settled();
        EXPECT_TRUE(settled == "old" || settled == "new") << settled;
      }
    }
  }
  EXPECT_GT(kept, 0);
  RecordProperty("rows", rows);
}

// A journal from a download that takes back a rename onto a huge sparse file at the target's
// name, its size the one the journal gives: the settle reads none of it (any read of it ends the
// child), keeps it, and keeps the old content beside it, over an old file and where none stood.
TEST(SaveJournalHostile, AHugeSparseFileAtATargetIsNotRead) {
  const int64_t huge = int64_t(1) << 40;
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "over an old file" : "a new file");
    JournalTempDir t;
    const std::string folder = t.path, target = folder + "/cw.mn1";
    CSaveJournal::SEntry e = Entry(existed, "cw.mn1");
    e.made.known = true;
    e.made.size = huge;
    e.made.digest = std::string(64, 'a');
    if (existed) WriteBytes(folder + "/" + e.Backup(), "old");
    {
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      ASSERT_GE(fd, 0);
      if (::ftruncate(fd, huge) != 0) {
        ::close(fd);
        GTEST_SKIP() << "this file system holds no sparse file of 1 TiB";
      }
      ::close(fd);
    }
    WriteBytes(folder + "/cw.mt1.journal", CSaveJournal::Format({e}) + "back\n");
    const int r = RunBounded([&] {
      SetFaultRules("read:1+:crash:cw.mn1");
      CSaveLock lock(folder + "/cw.mt1");
      return lock.Held() && CSaveJournal::Recover(lock, {folder + "/cw.mt1", target}) ? 0 : 1;
    });
    EXPECT_EQ(r, 0) << (r == kCrashExitCode ? "the sparse file was read" : "the settle failed");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, huge);
    if (existed) {
      EXPECT_EQ(ReadBytes(folder + "/cw.mn1.bak"), "old");
    }
    EXPECT_FALSE(EntryExists(folder + "/cw.mt1.journal"));
  }
}

// A read that fails while the settle tells whether a target is the save's (by its digest, or
// against the old content's copy) is no answer: the settle fails and moves nothing, the journal
// stays, and the next settle, with the disk well, takes the rename back.
TEST(SaveJournal, AReadErrorWhileTellingATargetIsNoAnswer) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "over an old file" : "a new file");
    JournalTempDir t;
    const std::string folder = t.path, target = folder + "/cw.mn1";
    CSaveJournal::SEntry e = Entry(existed, "cw.mn1");
    // The old content kept as a copy of the same size: its bytes are compared first.
    if (existed) WriteBytes(folder + "/" + e.Backup(), "old");
    WriteBytes(target, "new");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    CSha256 sha;
    sha.Update("new", 3);
    e.made = CSaveJournal::MadeOf(st, sha.HexDigest());
    WriteBytes(folder + "/cw.mt1.journal", CSaveJournal::Format({e}) + "back\n");
    const std::vector<std::string> files = {folder + "/cw.mt1", target};
    {
      CSaveLock lock(folder + "/cw.mt1");
      ASSERT_TRUE(lock.Held());
      SetFaultRules("read:1+:eio:cw.mn1");
      int err = 0;
      EXPECT_FALSE(CSaveJournal::Recover(lock, files, nullptr, &err));
      SetFaultRules("");
      EXPECT_EQ(err, EIO);
    }
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_TRUE(EntryExists(folder + "/cw.mt1.journal"));
    {
      CSaveLock lock(folder + "/cw.mt1");
      EXPECT_TRUE(CSaveJournal::Recover(lock, files));
    }
    EXPECT_EQ(EntryExists(target) ? ReadBytes(target) : std::string(), existed ? "old" : "");
    std::vector<std::string> names = SortedNames(folder);
    names.erase(std::remove(names.begin(), names.end(), "cw.mt1.lock"), names.end());
    EXPECT_EQ(names, existed ? std::vector<std::string>{"cw.mn1"} : std::vector<std::string>());
  }
}
