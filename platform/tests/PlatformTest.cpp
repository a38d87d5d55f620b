#include <gtest/gtest.h>

#include <grp.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/FsCall.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformCodePage.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformLibrary.h"
#include "platform/PlatformMemory.h"
#include "platform/PlatformRandom.h"
#include "platform/PlatformText.h"
#include "platform/SaveJournal.h"
#include "platform/Sha256.h"
#include "platform/SaveLock.h"
#include "platform/tests/ChildProcess.h"

using namespace NmPlatform;

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/tellimor_platformXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

std::string ReadAll(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string LinkText(const std::string& link) {
  char buf[4096];
  const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool IsLink(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

unsigned ModeOf(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

size_t EntryCount(const std::string& dir) {
  return static_cast<size_t>(std::system(("exit $(ls -A '" + dir + "' | wc -l)").c_str()) >> 8);
}

// Runs step in a child process that has dropped root; its result, or -100.
int RunUnprivileged(const std::function<int()>& step) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    ADD_FAILURE() << why;
    return -100;
  }
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(step() & 0xff);
  }
  int status = 0;
  if (!NmTestChild::WaitChild(pid, &status, 120, "the step without root", &why)) {
    ADD_FAILURE() << why;
    return -100;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -100;
}

}  // namespace

TEST(PlatformRandom, MatchesWindowsRuntimeSequence) {
  SeedRand15(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(Rand15(), e);
  for (int i = 0; i < 100000; ++i) {
    const int r = Rand15();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kRand15Max);
  }
}

TEST(PlatformText, NonBmpSurvivesEveryConversion) {
  const std::wstring w = L"a\u00e9\u4e2d\U0001F600z";
  const std::string u8 = WideToUtf8(w);
  EXPECT_EQ(u8, "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z");
  EXPECT_EQ(Utf8ToWide(u8), w);
  const std::u16string u16 = WideToUtf16(w);
  EXPECT_EQ(u16.size(), 6u);  // the emoji takes a surrogate pair
  EXPECT_EQ(Utf16ToWide(u16), w);
}

TEST(PlatformText, InvalidUtf8BecomesReplacementCharacter) {
  struct Case { std::string in; std::wstring out; };
  const Case cases[] = {
      {"a\xff" "b", L"a\uFFFDb"},
      {"\xc3", L"\uFFFD"},               // truncated sequence
      {"\xc0\xaf", L"\uFFFD\uFFFD"},     // overlong form
      {"\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.in), c.out) << c.in;
}

TEST(PlatformCodePage, LocaleLanguageGivesWindowsCodePage) {
  struct Case { const char* locale; int cp; };
  const Case cases[] = {{"ru_RU.UTF-8", 1251}, {"ja_JP.UTF-8", 932}, {"zh_CN.UTF-8", 936},
                        {"zh_TW.UTF-8", 950}, {"pl_PL", 1250}, {"th_TH.UTF-8", 874},
                        {"en_US.UTF-8", 1252}, {"C", 1252}, {"", 1252}};
  for (const Case& c : cases) EXPECT_EQ(AnsiCodePageForLocale(c.locale), c.cp) << c.locale;
  EXPECT_EQ(AnsiCharsetName(1251), "WINDOWS-1251");
  EXPECT_STREQ(LocalCharset(), "UTF-8");
}

TEST(PlatformFile, FoldersAndBackslashPaths) {
  TempDir t;
  const std::string deep = t.path + "\\a\\b\\c";
  EXPECT_EQ(MakeFolders(deep), 0);
  EXPECT_TRUE(IsDirectory(t.path + "/a/b/c"));
  EXPECT_EQ(MakeFolder(t.path + "/a"), 0);  // existing folder is fine
  EXPECT_GT(FreeDiskSpace(t.path + "/a/missing/deeper"), 0);
  EXPECT_EQ(FileModTime(t.path + "/nothing"), -1);
  SFileStat st;
  EXPECT_EQ(StatFile(t.path + "/nothing", &st), kStatNotFound);
  EXPECT_EQ(StatFile(t.path + "/a", &st), kStatOk);
  EXPECT_TRUE(st.isDir);
}

TEST(PlatformFile, WriteFileReplaceKeepsOldFileOnFailure) {
  TempDir t;
  const std::string f = t.path + "/data.txt";
  ASSERT_TRUE(WriteFileReplace(f, "first", 5));
  EXPECT_EQ(ReadAll(f), "first");
  ASSERT_TRUE(WriteFileReplace(f, "second!", 7));
  EXPECT_EQ(ReadAll(f), "second!");
  // A folder in the way of the rename: the save fails and leaves no temporary file.
  ASSERT_EQ(MakeFolder(t.path + "/dir"), 0);
  ASSERT_TRUE(WriteFileReplace(t.path + "/dir/x", "x", 1));
  EXPECT_FALSE(WriteFileReplace(t.path + "/dir", "y", 1));
  EXPECT_TRUE(IsDirectory(t.path + "/dir"));
  EXPECT_FALSE(WriteFileReplace(t.path + "/missing/file", "z", 1));
  EXPECT_EQ(std::system(("test $(ls '" + t.path + "' | wc -l) -eq 2").c_str()), 0);
}

// Files saved inside one set land together: a file that fails to be written or renamed leaves
// every file of the set as it was, and no temporary file or second name stays behind.
TEST(PlatformFile, ReplaceFileSetLandsAllFilesOrNone) {
  enum EBlock { kNone, kFolderAtSecond, kFolderAtThird, kMissingFolder, kNotCommitted };
  const struct {
    const char* name;
    EBlock block;
    bool lands;
  } cases[] = {{"all written", kNone, true},
               {"a folder holds the second name", kFolderAtSecond, false},
               {"a folder holds the third name", kFolderAtThird, false},
               {"the third file cannot be made", kMissingFolder, false},
               {"set dropped without commit", kNotCommitted, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    const std::string a = t.path + "/cw.mt1", b = t.path + "/cw.mn1";
    std::string third = t.path + "/cw.mh1";
    const std::string* files[] = {&a, &b, &third};
    ASSERT_TRUE(WriteFileReplace(a, "old a", 5));
    ASSERT_EQ(::chmod(a.c_str(), 0640), 0);
    if (c.block == kFolderAtSecond) {
      ASSERT_EQ(MakeFolder(b), 0);
    } else {
      ASSERT_TRUE(WriteFileReplace(b, "old b", 5));
    }
    if (c.block == kFolderAtThird) {
      ASSERT_EQ(MakeFolder(third), 0);
    }
    if (c.block == kMissingFolder) third = t.path + "/missing/cw.mh1";
    const size_t entries = EntryCount(t.path);
    bool committed = false;
    int failed = -1;
    {
      CReplaceFileSet set;
      for (const std::string* f : files) {
        CReplaceFile file(*f);
        file.Write("new", 3);
        const bool ok = file.Commit();
        // Each file alone is written whole; only a file that could not be made fails here.
        EXPECT_EQ(ok, !(c.block == kMissingFolder && f == &third));
      }
      EXPECT_EQ(set.Count(), 3);
      // Until the set commits, the old files stay.
      EXPECT_EQ(ReadAll(a), "old a");
      if (c.block != kNotCommitted) {
        committed = set.Commit();
        failed = set.FailedIndex();
      }
    }
    EXPECT_EQ(committed, c.lands);
    if (c.lands) {
      EXPECT_EQ(ReadAll(a), "new");
      EXPECT_EQ(ReadAll(b), "new");
      EXPECT_EQ(ReadAll(third), "new");
      EXPECT_EQ(ModeOf(a), 0640u);
      EXPECT_EQ(EntryCount(t.path), entries + 1);
      continue;
    }
    EXPECT_EQ(ReadAll(a), "old a");
    EXPECT_EQ(ModeOf(a), 0640u);
    if (c.block == kFolderAtSecond) {
      EXPECT_TRUE(IsDirectory(b));
      EXPECT_EQ(failed, 1);
    } else {
      EXPECT_EQ(ReadAll(b), "old b");
    }
    if (c.block == kFolderAtThird) {
      EXPECT_TRUE(IsDirectory(third));
      EXPECT_EQ(failed, 2);
    }
    if (c.block == kMissingFolder) {
      EXPECT_EQ(failed, 2);
    }
    if (c.block != kFolderAtThird) {
      EXPECT_FALSE(FileExists(t.path + "/cw.mh1"));
    }
    EXPECT_EQ(EntryCount(t.path), entries);
  }
}

// A set of three files whose third rename fails after the first two have succeeded (its
// temporary file went away meanwhile): those are taken back. A file of another user in a sticky
// folder is found before anything moves. Run by a user without root in a child.
TEST(PlatformFile, ReplaceFileSetTakesBackRenamesAfterALateFailure) {
  for (bool sticky : {false, true}) {
    SCOPED_TRACE(sticky ? "sticky folder" : "temporary file gone before its rename");
    TempDir t;
    const std::string one = t.path + "/one";
    ASSERT_EQ(MakeFolder(one), 0);
    const std::string a = one + "/cw.mt1", b = one + "/cw.mn1", h = one + "/cw.mh1";
    for (const std::string* f : {&a, &b, &h}) ASSERT_TRUE(WriteFileReplace(*f, "old", 3));
    ASSERT_EQ(::chmod(t.path.c_str(), 0755), 0);
    if (::geteuid() == 0) {
      for (const std::string* f : {&a, &b}) ASSERT_EQ(::chown(f->c_str(), 65534, 65534), 0);
      // A sticky folder stays another user's.
      if (!sticky) {
        ASSERT_EQ(::chown(one.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(h.c_str(), 65534, 65534), 0);
      }
    }
    if (sticky) {
      ASSERT_EQ(::chmod(one.c_str(), 01777), 0);
      ASSERT_EQ(::chmod(h.c_str(), 0666), 0);  // writable, but not the saving user's
    }
    const int r = RunUnprivileged([&] {
      CReplaceFileSet set;
      for (const std::string* f : {&a, &b, &h}) {
        CReplaceFile file(*f);
        file.Write("new", 3);
        if (!file.Commit()) return 2;
      }
      if (!sticky) {
        for (const auto& e : std::filesystem::directory_iterator(one))
          if (e.path().filename().string().compare(0, 10, "cw.mh1.tmp") == 0 && ::unlink(e.path().c_str()) != 0)
            return 3;
      }
      if (set.Commit()) return 4;
      return set.FailedIndex() == 2 && set.FailedTarget() == h ? 0 : 5;
    });
    if (::geteuid() != 0 && sticky) continue;  // the files are the saving user's own
    EXPECT_EQ(r, 0);
    for (const std::string* f : {&a, &b, &h}) EXPECT_EQ(ReadAll(*f), "old") << *f;
    EXPECT_EQ(EntryCount(one), 3u);
  }
}

// A target this user could not write in place (read-only, or another user's) is not replaced:
// the set fails on it before anything moves, with the reason. Run by a user without root.
TEST(PlatformFile, ReplaceFileSetRefusesATargetItCouldNotWriteInPlace) {
  for (bool otherUser : {false, true}) {
    SCOPED_TRACE(otherUser ? "another user's file" : "read-only file");
    if (otherUser && ::geteuid() != 0) continue;
    TempDir t;
    const std::string a = t.path + "/cw.mt1", b = t.path + "/cw.mn1";
    for (const std::string* f : {&a, &b}) ASSERT_TRUE(WriteFileReplace(*f, "old", 3));
    ASSERT_EQ(::chmod(t.path.c_str(), 0755), 0);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(t.path.c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chown(a.c_str(), 65534, 65534), 0);
    }
    if (otherUser) {
      ASSERT_EQ(::chown(b.c_str(), 0, 0), 0);
    } else {
      ASSERT_EQ(::chmod(b.c_str(), 0444), 0);
    }
    const int r = RunUnprivileged([&] {
      CSaveLock lock(a);
      CReplaceFileSet set(lock);
      for (const std::string* f : {&a, &b}) {
        CReplaceFile file(*f);
        file.Write("new", 3);
        if (!file.Commit()) return 2;
      }
      if (set.Commit()) return 3;
      return set.FailedIndex() == 1 && set.FailedTarget() == b && set.FailedError() == EACCES ? 0 : 4;
    });
    EXPECT_EQ(r, 0);
    for (const std::string* f : {&a, &b}) EXPECT_EQ(ReadAll(*f), "old") << *f;
    EXPECT_EQ(EntryCount(t.path), 2u);
  }
}

// The journal reads back as written; a journal cut off anywhere, damaged or foreign never tells
// to finish a save, and names only files that read whole, by their bare names.
TEST(SaveJournal, CutOffOrDamagedJournalNeverFinishesASave) {
  std::vector<CSaveJournal::SEntry> entries(3);
  entries[0] = {true, "a\tb\\c\nd.mt1", "a\tb\\c\nd.mt1.tmpAb12Cd",
                {true, 2049, 18446744073709551615u, 7, 1700000000, 999999999, std::string(64, 'f')}};
  // Journals of earlier versions: no file made identified, or without its digest.
  entries[1] = {false, "cw.mh1", "cw.mh1.tmp000000", {}};
  entries[2] = {false, "cw.mn1", "cw.mn1.tmp000000", {true, 1, 2, 3, 4, 5, std::string()}};
  const std::string text = CSaveJournal::Format(entries);
  CSaveJournal::SContent c = CSaveJournal::Parse(text);
  ASSERT_EQ(c.state, CSaveJournal::kForward);
  ASSERT_EQ(c.entries.size(), 3u);
  // A digest that is not 64 lower-case hex digits is no journal of a save.
  for (const std::string& bad : {std::string(64, 'F'), std::string("0123"), std::string(63, 'a') + "g", std::string()}) {
    std::string t = text;
    t.replace(t.find(std::string(64, 'f')), 64, bad);
    EXPECT_EQ(CSaveJournal::Parse(t).state, CSaveJournal::kForeign) << bad;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(c.entries[i].existed, entries[i].existed);
    EXPECT_EQ(c.entries[i].target, entries[i].target);
    EXPECT_EQ(c.entries[i].tmp, entries[i].tmp);
    EXPECT_EQ(c.entries[i].made.known, entries[i].made.known);
    EXPECT_TRUE(!entries[i].made.known || c.entries[i].made == entries[i].made) << i;
  }
  EXPECT_EQ(CSaveJournal::Parse(text + "back\n").state, CSaveJournal::kBack);
  for (size_t n = 0; n < text.size(); ++n) {
    c = CSaveJournal::Parse(text.substr(0, n));
    EXPECT_EQ(c.state, CSaveJournal::kCutOff) << n;
    for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(c.entries[i].tmp, entries[i].tmp) << n;
  }
  const std::string head = text.substr(0, text.find('\n') + 1);
  const CSaveJournal::EnState kCut = CSaveJournal::kCutOff, kForeign = CSaveJournal::kForeign;
  const struct {
    const char* name;
    std::string text;
    CSaveJournal::EnState state;
    size_t entries;
  } damaged[] = {
      {"count differs", head + "0\ta\ta.tmpAAAAAA\nend 2\n", kCut, 1},
      {"a line after the end", head + "0\ta\ta.tmpAAAAAA\nend 1\nmore\n", kCut, 1},
      {"the header's start", head.substr(0, 9), kCut, 0},
      {"another header", "Tellimor save journal 9\n0\ta\ta.tmpAAAAAA\nend 1\n", kForeign, 0},
      {"the start of another header", "<Tellimor>", kForeign, 0},
      {"temporary file of another name", head + "0\ta\tb.tmpAAAAAA\nend 1\n", kForeign, 0},
      {"a path", head + "0\td/a\td/a.tmpAAAAAA\nend 1\n", kForeign, 0},
      {"a whole path", head + "0\t/d/a\t/d/a.tmpAAAAAA\nend 1\n", kForeign, 0},
      {"a path upwards", head + "0\t../a\t../a.tmpAAAAAA\nend 1\n", kForeign, 0},
      {"the folder itself", head + "0\t.\t..tmpAAAAAA\nend 1\n", kForeign, 0},
      {"the folder above", head + "0\t..\t...tmpAAAAAA\nend 1\n", kForeign, 0},
      {"temporary file in another folder", head + "0\ta\td/a.tmpAAAAAA\nend 1\n", kForeign, 0},
      {"temporary file out of the pattern", head + "0\ta\ta.tmpAA/AAA\nend 1\n", kForeign, 0},
      {"a line that does not read", head + "0\ta\ta.tmpAAAAAA\n2\tb\tb.tmpAAAAAA\nend 1\n", kForeign, 0},
      {"bad escape", head + "0\ta\\x\ta\\x.tmpAAAAAA\nend 1\n", kForeign, 0},
      {"an empty name", head + "0\t\t.tmpAAAAAA\nend 1\n", kForeign, 0},
      {"a cut-off journal naming a path", head + "0\t../h/n.txt\t../h/n.txt.tmpAbC123\n", kForeign, 0},
      {"the file made identified", head + "0\ta\ta.tmpAAAAAA\t1 2 3 4 5\nend 1\n", CSaveJournal::kForward, 1},
      {"an identity short of a field", head + "0\ta\ta.tmpAAAAAA\t1 2 3 4\nend 1\n", kForeign, 0},
      {"an identity past 64 bits", head + "0\ta\ta.tmpAAAAAA\t1 18446744073709551616 3 4 5\nend 1\n", kForeign, 0},
      {"an identity with a sign", head + "0\ta\ta.tmpAAAAAA\t1 2 3 -4 5\nend 1\n", kForeign, 0},
      {"an empty identity", head + "0\ta\ta.tmpAAAAAA\t\nend 1\n", kForeign, 0},
      {"a field after the identity", head + "0\ta\ta.tmpAAAAAA\t1 2 3 4 5\tx\nend 1\n", kForeign, 0},
  };
  for (const auto& d : damaged) {
    c = CSaveJournal::Parse(d.text);
    EXPECT_EQ(c.state, d.state) << d.name;
    EXPECT_EQ(c.entries.size(), d.entries) << d.name;
  }
}

// A set of two old files and a new one killed at each of its renames in turn, its folder then
// left in place or moved: a reader told by the journal where each file lies reads the old or the
// new files whole and changes nothing; the recovery lands that same version and leaves no other
// file. A journal that says to take the renames back gives the old files; one whose removal was
// lost after the save ended (its second names gone) gives the new. The journal names the files by
// their names alone.
TEST(SaveJournal, SetKilledAtEachRenameIsReadWholeAndSettled) {
  for (int k = 1; k <= 6; ++k) {
    for (bool moved : {false, true}) {
      const bool back = k == 5, ended = k == 6;
      SCOPED_TRACE((back    ? std::string("renames being taken back")
                    : ended ? std::string("journal left after the save ended")
                            : "killed at rename " + std::to_string(k)) +
                   (moved ? ", folder moved" : ""));
      TempDir t;
      const std::string made = t.path + "/cw", folder = moved ? t.path + "/moved" : made;
      ASSERT_EQ(MakeFolder(made), 0);
      std::string a = made + "/cw.mt1", b = made + "/cw.mn1", c = made + "/cw.mh1";
      ASSERT_TRUE(WriteFileReplace(a, "old", 3));
      ASSERT_TRUE(WriteFileReplace(b, "old", 3));
      std::string why;
      const pid_t pid = NmTestChild::ForkAlone(&why);
      ASSERT_GE(pid, 0) << why;
      if (pid == 0) {
        ::setenv("TELLIMOR_SAVE_EXIT_AT_RENAME", std::to_string(back ? 3 : ended ? 4 : k).c_str(), 1);
        CSaveLock lock(a);
        CReplaceFileSet set(lock);
        for (const std::string* f : {&a, &b, &c}) {
          CReplaceFile file(*f);
          file.Write("new", 3);
          file.Commit();
        }
        set.Commit();
        ::_exit(0);
      }
      ASSERT_EQ(NmTestChild::ExitCodeOf(pid, 60, "the set cut off at a rename", &why), 86) << why;
      const std::string journal = ReadAll(CSaveJournal::JournalPath(a));
      EXPECT_EQ(journal.find('/'), std::string::npos) << journal;
      EXPECT_EQ(CSaveJournal::Parse(journal).entries.size(), 3u);
      if (ended) {
        for (const auto& e : std::filesystem::directory_iterator(made)) {
          const std::string name = e.path().filename().string();
          if (name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0) {
            ASSERT_EQ(::unlink(e.path().c_str()), 0);
          }
        }
      }
      if (moved) {
        ASSERT_EQ(::rename(made.c_str(), folder.c_str()), 0);
        a = folder + "/cw.mt1", b = folder + "/cw.mn1", c = folder + "/cw.mh1";
      }
      if (back) {
        FILE* f = std::fopen(CSaveJournal::JournalPath(a).c_str(), "ab");
        ASSERT_NE(f, nullptr);
        std::fputs("back\n", f);
        std::fclose(f);
      }
      auto state = [&] {
        std::string s;
        for (const auto& e : std::filesystem::directory_iterator(folder))
          s += e.path().filename().string() + "=" + ReadAll(e.path().string()) + ";";
        return s;
      };
      const size_t count = EntryCount(folder);
      const std::string before = state();
      std::string read[3];
      const std::string* files[] = {&a, &b, &c};
      for (int i = 0; i < 3; ++i) {
        const std::string p = CSaveJournal::ReadPath(a, *files[i], {a, b, c});
        EXPECT_EQ(FolderOf(p), folder);
        read[i] = FileExists(p) ? ReadAll(p) : "missing";
        EXPECT_EQ(CSaveJournal::ReadPath(a, *files[i]), p) << "any name of the folder";
      }
      const bool isNew = read[0] == "new" && read[1] == "new" && read[2] == "new";
      const bool isOld = read[0] == "old" && read[1] == "old" && read[2] == "missing";
      EXPECT_TRUE(isNew || isOld) << read[0] << " " << read[1] << " " << read[2];
      EXPECT_EQ(isNew, !back);
      EXPECT_EQ(state(), before);
      EXPECT_EQ(EntryCount(folder), count);
      {
        CSaveLock lock(a);
        ASSERT_TRUE(lock.Held());
        CSaveJournal::SForeign foreign;
        EXPECT_TRUE(CSaveJournal::Recover(lock, {a, b, c}, &foreign));
        EXPECT_FALSE(foreign.found);
      }
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FileExists(*files[i]) ? ReadAll(*files[i]) : "missing", read[i]) << *files[i];
      EXPECT_EQ(EntryCount(folder), isNew ? 3u : 2u);
      if (moved) {
        EXPECT_EQ(EntryCount(t.path), 1u);
      }
    }
  }
}

// A second holder of the lock, in the same process, waits its time and fails; it gets the lock
// once the first lets go within that time. The lock file goes with the last holder.
TEST(SaveLock, SecondHolderWaitsThenFailsOrGetsItWhenFreed) {
  TempDir t;
  const std::string key = t.path + "/cw.mt1";
  {
    std::unique_ptr<CSaveLock> first(new CSaveLock(key));
    ASSERT_TRUE(first->Held());
    const auto start = std::chrono::steady_clock::now();
    CSaveLock second(key, 200);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.Error(), EWOULDBLOCK);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // The third's second try (so its first failed) takes a byte from a pipe on its way; the
    // first lets go only once that byte is gone, while the third waits, never before it tried.
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    ASSERT_EQ(::write(hold[1], "x", 1), 1);
    ASSERT_EQ(setenv("TELLIMOR_FS_HOLD_FD", std::to_string(hold[0]).c_str(), 1), 0);
    SetFaultRules("lock:2:hold:cw.mt1.lock");
    bool tried = false;
    std::thread release([&] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      int queued = 1;
      while (::ioctl(hold[0], FIONREAD, &queued) == 0 && queued > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      tried = queued == 0;
      first.reset();
    });
    CSaveLock third(key, 20000);
    release.join();
    SetFaultRules("");
    unsetenv("TELLIMOR_FS_HOLD_FD");
    ::close(hold[0]);
    ::close(hold[1]);
    EXPECT_TRUE(tried) << "the third never tried twice";
    EXPECT_TRUE(third.Held());
    EXPECT_TRUE(third.Waited());
  }
  EXPECT_EQ(EntryCount(t.path), 0u);
  CSaveLock missing(t.path + "/none/cw.mt1", 0);
  EXPECT_FALSE(missing.Held());
  EXPECT_EQ(missing.Error(), ENOENT);
}

// The tests' setting of the wait shortens a held lock's wait in its measure, the whole wait of
// a load as much; a setting that is no number of 1..kSaveLockWaitMs changes nothing. Each upper
// bound is a third of the wait that a setting not applied (or one taken for the whole wait)
// would give, at least a second.
TEST(SaveLock, WaitShrinksByTheTestSetting) {
  struct Case {
    const char* setting;
    int waitMs, progressWaitMs;
    int minMs, maxMs;
  } cases[] = {
      {"150", kSaveLockWaitMs, 0, 150, kSaveLockWaitMs / 3},
      {"150", kSaveLockWaitMs, kLoadLockWaitMs, 150, kSaveLockWaitMs / 3},
      {"30", 9000, 0, 90, 3000},
      {"3000", 100, 0, 100, kSaveLockWaitMs / 3},
      {"0", 100, 0, 100, kSaveLockWaitMs / 3},
      {"-30", 100, 0, 100, kSaveLockWaitMs / 3},
      {"30ms", 100, 0, 100, kSaveLockWaitMs / 3},
      {"4000", 100, 0, 100, kSaveLockWaitMs / 3},
  };
  TempDir t;
  const std::string key = t.path + "/cw.mt1";
  CSaveLock first(key);
  ASSERT_TRUE(first.Held());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.waitMs));
    ASSERT_EQ(setenv(kLockWaitVariable, c.setting, 1), 0);
    const auto start = std::chrono::steady_clock::now();
    CSaveLock second(key, c.waitMs, c.progressWaitMs);
    const auto waited = std::chrono::steady_clock::now() - start;
    unsetenv(kLockWaitVariable);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.Error(), EWOULDBLOCK);
    EXPECT_GE(waited, std::chrono::milliseconds(c.minMs));
    EXPECT_LT(waited, std::chrono::milliseconds(c.maxMs));
  }
}

TEST(PlatformFile, SaveTargetPathFollowsLinksForTheSettingsThatMayBeLinked) {
  struct Case {
    const char* name;
    const char* link;    // in folder "links", pointing to ...
    const char* target;  // ... this text
    const char* real;    // the file that the save writes, relative to the temporary folder
  } cases[] = {
      {"relative", "cfg", "../data/cfg.xml", "data/cfg.xml"},
      {"absolute", "abs", "@/data/abs.xml", "data/abs.xml"},
      {"chain", "chain", "cfg2", "data/chain.xml"},  // cfg2 -> ../data/chain.xml
      {"dangling", "new", "../data/new.xml", "data/new.xml"},
  };
  TempDir t;
  ASSERT_EQ(MakeFolder(t.path + "/links"), 0);
  ASSERT_EQ(MakeFolder(t.path + "/data"), 0);
  ASSERT_EQ(::symlink("../data/chain.xml", (t.path + "/links/cfg2").c_str()), 0);
  for (const Case& c : cases) {
    const std::string real = t.path + "/" + c.real;
    std::string target = c.target;
    if (target[0] == '@') target = t.path + target.substr(1);
    const std::string link = t.path + "/links/" + c.link;
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << c.name;
    const bool existed = std::string(c.name) != "dangling";
    if (existed) {
      ASSERT_TRUE(WriteFileReplace(real, "old", 3));
      ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    }
    EXPECT_EQ(std::filesystem::path(SaveTargetPath(link)).lexically_normal().string(), real) << c.name;
    ASSERT_TRUE(WriteFileReplace(SaveTargetPath(link), "new\r\n", 5)) << c.name;
    EXPECT_TRUE(IsLink(link)) << c.name;
    EXPECT_EQ(LinkText(link), target) << c.name;
    EXPECT_EQ(ReadAll(real), "new\r\n") << c.name;
    if (existed) {
      EXPECT_EQ(ModeOf(real), 0640u) << c.name;
    }
  }
  // No temporary file is left in either folder.
  EXPECT_EQ(EntryCount(t.path + "/links"), 5u);
  EXPECT_EQ(EntryCount(t.path + "/data"), 4u);
  // A plain file and a link loop are their own targets.
  EXPECT_EQ(SaveTargetPath(t.path + "\\data\\cfg.xml"), t.path + "/data/cfg.xml");
  ASSERT_EQ(::symlink("loop", (t.path + "/links/loop").c_str()), 0);
  EXPECT_EQ(SaveTargetPath(t.path + "/links/loop"), t.path + "/links/loop");
}

TEST(PlatformFile, SaveThroughLinkPutsTheTemporaryFileBesideTheTarget) {
  // The link's folder cannot be written by the saving user; the target's folder can.
  TempDir t;
  const std::string links = t.path + "/links", data = t.path + "/data";
  ASSERT_EQ(MakeFolder(links), 0);
  ASSERT_EQ(MakeFolder(data), 0);
  const std::string real = data + "/appSetting";
  ASSERT_TRUE(WriteFileReplace(real, "old", 3));
  ASSERT_EQ(::symlink(real.c_str(), (links + "/appSetting").c_str()), 0);
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(links.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(t.path.c_str(), 0755), 0);
  const int r = RunUnprivileged(
      [&] { return WriteFileReplace(SaveTargetPath(links + "/appSetting"), "saved", 5) ? 0 : 1; });
  ::chmod(links.c_str(), 0755);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(ReadAll(real), "saved");
  EXPECT_TRUE(IsLink(links + "/appSetting"));
  EXPECT_EQ(ModeOf(real), 0600u);
}

TEST(PlatformFile, ChangeModeSetsOwnerBits) {
  TempDir t;
  const std::string f = t.path + "/m";
  ASSERT_TRUE(WriteFileReplace(f, "m", 1));
  ASSERT_EQ(ChangeMode(f, kModeRead), 0);
  SFileStat st;
  ASSERT_EQ(StatFile(f, &st), kStatOk);
  EXPECT_TRUE(st.readable);
  EXPECT_FALSE(st.writable);
  ASSERT_EQ(ChangeMode(f, kModeRead | kModeWrite), 0);
  ASSERT_EQ(StatFile(f, &st), kStatOk);
  EXPECT_TRUE(st.writable);
  EXPECT_NE(ChangeMode(t.path + "/none", kModeRead), 0);
}

TEST(PlatformLibrary, WindowsNamesMapToSharedObjects) {
  TempDir t;
  EXPECT_EQ(LibraryFileName("Norvel.dll"), "Norvel.so");
  EXPECT_EQ(LibraryFileName("lame_enc.DLL"), "lame_enc.so");
  ASSERT_TRUE(WriteFileReplace(t.path + "/Scriba.so", "", 0));
  EXPECT_EQ(LibraryFileName("scriba.dll", t.path), "Scriba.so");
  EXPECT_EQ(LoadLibraryFile(t.path + "/Scriba.so"), nullptr);  // not an ELF file
  EXPECT_FALSE(LastLibraryError().empty());
}

// In a child: the heap's limits are the whole process's. A block of a few MB freed and asked
// for again must come back without fresh pages (glibc's default maps it apart and unmaps it).
TEST(PlatformMemory, AFreedMiddleBlockIsReusedWithoutFreshPages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator has no such limits";
#else
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  ASSERT_GE(pid, 0) << why;
  if (pid == 0) {
    if (!KeepFreedMemory()) _exit(101);
    const size_t size = 3u << 20;
    auto faults = [] {
      rusage use{};
      getrusage(RUSAGE_SELF, &use);
      return use.ru_minflt;
    };
    long second = 0;
    for (int round = 0; round < 2; ++round) {
      const long start = faults();
      auto* p = static_cast<volatile char*>(malloc(size));
      for (size_t i = 0; i < size; i += 4096) p[i] = 1;
      free(const_cast<char*>(p));
      second = faults() - start;
    }
    _exit(second < 64 ? 0 : 102);
  }
  EXPECT_EQ(NmTestChild::ExitCodeOf(pid, 60, "the child that frees and takes memory", &why), 0)
      << why << "; 101: refused, 102: fresh pages on the second round";
#endif
}

TEST(PlatformClock, CounterRisesWithSleep) {
  const int64_t a = PerfCounter();
  SleepMs(20);
  const int64_t b = PerfCounter();
  EXPECT_GE((b - a) * 1000 / PerfFrequency(), 19);
}

// The digest a journal knows a file by, handed its bytes in parts of any size.
TEST(Sha256, KnownDigestsWhateverTheParts) {
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases)
    for (const size_t part : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(4096)}) {
      CSha256 sha;
      for (size_t at = 0; at < c.bytes.size(); at += part) sha.Update(c.bytes.data() + at, std::min(part, c.bytes.size() - at));
      EXPECT_EQ(sha.HexDigest(), c.digest) << c.bytes.size() << " bytes in parts of " << part;
    }
}
