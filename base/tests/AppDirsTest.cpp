/*
 * Checks that start-up makes the program's folders, that path strings are taken apart and
 * normalised as callers expect, and that text is cut at the right places. The folder tests share a
 * fixture that gives each of them a fresh temporary folder and empties the global folder strings
 * afterwards. Failures are checked through the return code and through the lines a recording log
 * has caught. The refused-permission test runs in a forked child, because giving up root cannot be
 * undone in the test process. The path and text tests mostly run tables of inputs with expected
 * results.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/AppDirs.h"
#include "base/PathUtils.h"
#include "base/TextSplit.h"
#include "base/tests/RecordingLog.h"
#include "platform/tests/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

class AppDirsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the six X's, so it needs a writable buffer and
    // the path is taken from templ only after the call.
    std::string templ = (fs::temp_directory_path() / "tellimor-appdirs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(&templ[0]), nullptr);
    m_root = templ;
  }
  void TearDown() override {
    std::error_code ec;
    // Rights come back before the removal, since a test may leave a folder read-only and a user
    // other than root could not empty it. The root goes first so that it can be listed.
    fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator enters a folder only on the step after its entry was visited, so each folder
    // has its rights back before it is read.
    for (auto& e : fs::recursive_directory_iterator(m_root, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_root, ec);
    // These strings are global and outlast the fixture.
    NmAppBase::AppDir.clear();
    NmAppBase::UsrDir.clear();
    NmAppBase::DllDir.clear();
  }
  QString Root() const { return QString::fromStdString(m_root.string()); }

  fs::path m_root;
};

TEST_F(AppDirsTest, SetAppDirsCreatesTheProgramFolders) {
  NmTest::CScopedRecordingLog log;
  // The program folder may come with Windows separators and without its end.
  QString given = Root() + "\\app";
  ASSERT_EQ(NmAppBase::SetAppDirs(given), 0);

  const QString app = Root() + "/app/";
  EXPECT_EQ(NmAppBase::AppDir, app);
  EXPECT_EQ(NmAppBase::UsrDir, app + "Usr/");
  EXPECT_EQ(NmAppBase::DllDir, app);
  EXPECT_EQ(NmAppBase::GetOutputDir(), app + "output/");
  // The only path here without a closing slash; a caller must add one before appending a name.
  EXPECT_EQ(GetCwRootDir(), app + "Courseware");
  EXPECT_EQ(GetTmpDir(), app + "tmp/");
  EXPECT_EQ(GetImagesDir(), app + "images/");

  // The empty name stands for the program folder itself.
  for (const char* sub : {"", "Usr", "output", "Courseware", "tmp"})
    EXPECT_TRUE(fs::is_directory(m_root / "app" / sub)) << sub;
  EXPECT_FALSE(fs::exists(m_root / "app" / "images"));  // the build puts it there, not start-up
  EXPECT_TRUE(log->Lines().empty());

  // A second start over existing folders succeeds and changes nothing.
  EXPECT_EQ(NmAppBase::SetAppDirs(app), 0);
  EXPECT_EQ(NmAppBase::AppDir, app);
}

TEST_F(AppDirsTest, EnsureDirNormalisesAndCreatesParents) {
  NmTest::CScopedRecordingLog log;
  // EnsureDir rewrites its argument: both kinds of separator become "/" and a closing slash is
  // added, so the second call below gets the normalised form of a folder that exists.
  QString path = Root() + "\\a\\b/c";
  EXPECT_EQ(NmAppBase::EnsureDir(path), 0);
  EXPECT_EQ(path, Root() + "/a/b/c/");
  EXPECT_TRUE(fs::is_directory(m_root / "a" / "b" / "c"));
  EXPECT_EQ(NmAppBase::EnsureDir(path), 0);
  EXPECT_TRUE(log->Lines().empty());
}

TEST_F(AppDirsTest, EnsureDirFailsUnderAFile) {
  NmTest::CScopedRecordingLog log;
  std::FILE* f = std::fopen((m_root / "plain").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  QString under = Root() + "/plain/sub";
  EXPECT_EQ(NmAppBase::EnsureDir(under), -1);
  // The path exists but is a regular file, which must not pass for an existing folder.
  QString itself = Root() + "/plain";
  EXPECT_EQ(NmAppBase::EnsureDir(itself), -1);

  const auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    EXPECT_EQ(line.level, NmDbg::kDbgLvl_Err);
    EXPECT_EQ(line.module, NmDbg::kDbgMod_Bas);
    EXPECT_EQ(line.func, "NmAppBase::EnsureDir");
  }
  // The log names the normalised path, hence the slash after "sub".
  EXPECT_NE(lines[0].text.find(m_root.string() + "/plain/sub/"), std::string::npos) << lines[0].text;
  EXPECT_EQ(lines[0].text.back(), '\n');
}

// The refused step runs in a child that dropped root, so that permissions apply.
TEST_F(AppDirsTest, EnsureDirFailsInAReadOnlyFolderAndSetAppDirsReportsIt) {
  const fs::path locked = m_root / "locked";
  fs::create_directory(locked);
  // mkdtemp gives access to the owner alone; without read and search rights for others the child
  // could not even reach "locked".
  fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  // Nobody gets write permission, not even the owner, so the step is also refused when the tests
  // run as an ordinary user and no root is dropped.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  std::string childWhy;
  const pid_t pid = NmTestChild::ForkAlone(&childWhy);
  ASSERT_GE(pid, 0) << childWhy;
  if (pid == 0) {
    // The group goes first: once the user is no longer root, setgid would be refused. Each check
    // in the child has its own exit code, as a gtest failure recorded there would not reach the
    // parent.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    NmTest::CScopedRecordingLog log;
    QString sub = QString::fromStdString((locked / "x" / "y").string());
    if (NmAppBase::EnsureDir(sub) != -1) ::_exit(11);
    if (fs::exists(locked / "x")) ::_exit(12);
    auto lines = log->Lines();
    if (lines.size() != 1 || lines[0].level != NmDbg::kDbgLvl_Err ||
        lines[0].text.find("Permission denied") == std::string::npos)
      ::_exit(13);
    // Start-up in a program folder that cannot be made reports the failure.
    if (NmAppBase::SetAppDirs(QString::fromStdString((locked / "app").string())) != -1) ::_exit(14);
    // The list still holds the line from EnsureDir, so two lines mean that SetAppDirs added at
    // least one.
    if (log->Lines().size() < 2) ::_exit(15);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitChild(pid, &status, 300, "the start-up as nobody", &childWhy)) << childWhy;
  // Tells a child killed by a signal from one that left with a step's code.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(AppDirsNoLog, EnsureDirFailureWithoutLogStillReturnsMinusOne) {
  // Holds only if every recording log before this test has taken itself out of the global pointer.
  ASSERT_EQ(NmDbg::g_pDbgLog, nullptr);
  // /proc/version is a file of the Linux kernel, so no folder can be made below it, even by root.
  QString path = "/proc/version/sub";
  EXPECT_EQ(NmAppBase::EnsureDir(path), -1);
}

TEST(PathUtils, Parts) {
  // The extension is sought from the last dot of the whole path: "C:\a.d\b" is cut inside the
  // folder's name. Without a separator both the folder and the file name are empty.
  struct {
    QString (*fn)(const QString&);
    const char* in;
    const char* out;
  } cases[] = {
      {NmUtils::GetPathDir, "C:\\a\\b.txt", "C:\\a"},
      {NmUtils::GetPathDir, "C:/a/b.txt", "C:/a"},
      {NmUtils::GetPathDir, "/home/u\\lib/b.txt", "/home/u\\lib"},
      {NmUtils::GetPathDir, "b.txt", ""},
      {NmUtils::GetPathFileName, "C:\\a\\b.txt", "b.txt"},
      {NmUtils::GetPathFileName, "/a/b.txt", "b.txt"},
      {NmUtils::GetPathFileName, "b.txt", ""},
      {NmUtils::GetPathNoExt, "C:\\a.d\\b", "C:\\a"},
      {NmUtils::GetPathNoExt, "/x/song.mt1", "/x/song"},
      {NmUtils::GetPathNoExt, "noext", ""},
      {NmUtils::GetPathExt, "C:\\a.d\\b", "d\\b"},
      {NmUtils::GetPathExt, "/x/song.OGG", "OGG"},
      {NmUtils::GetPathExt, "noext", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(QString(c.in)), QString(c.out)) << c.in;
}

TEST(PathUtils, Normalisers) {
  QString s;
  // Despite its name it adds a forward slash, even to an empty string; ToBackslashes likewise
  // turns backslashes into "/".
  NmUtils::AddTrailingBackslash(s);
  EXPECT_EQ(s, "/");
  s = "a\\b/c";
  EXPECT_EQ(NmUtils::ToBackslashes(s), 0);
  EXPECT_EQ(s, "a/b/c");
  NmUtils::AddTrailingSlash(s);
  EXPECT_EQ(s, "a/b/c/");
  NmUtils::AddTrailingSlash(s);
  EXPECT_EQ(s, "a/b/c/");
  // A closing backslash is replaced, not followed by a second separator.
  s = "a\\";
  NmUtils::AddTrailingSlash(s);
  EXPECT_EQ(s, "a/");
}

TEST(PathUtils, Conversions) {
  const QString s = QString::fromUtf8("Wörter \xF0\x9F\x8E\xB5 \xE5\xAD\x97");
  EXPECT_EQ(NmUtils::QStrToStdStr(s), "Wörter \xF0\x9F\x8E\xB5 \xE5\xAD\x97");
  const std::wstring w = NmUtils::QStrToStdWStr(s);
  // The note sign is a surrogate pair in a QString but one wchar_t where that has 32 bits, as on
  // Linux, so the conversion must join the pair.
  EXPECT_EQ(w, std::wstring(L"W\u00f6rter \U0001F3B5 \u5b57"));
}

TEST(TextSplit, ListSplitters) {
  // In the last string the stretch between the two dots is blank, so it is dropped together with
  // its dot.
  const QStringList in = {"a. b.", "none", " x . . y "};
  EXPECT_EQ(NmUtils::SplitListAtChar(in, QChar('.')),
            QStringList({"a.", "b.", "none", "x.", "y"}));
  EXPECT_EQ(NmUtils::SplitListAtText(QStringList{"one...two...", "three"}, "..."),
            QStringList({"one...", "two...", "three"}));
}

TEST(TextSplit, Sentences) {
  // A group keeps what lay between its sentences in the text: blanks in spaced scripts, nothing
  // in scripts written without them; what lies between two groups is dropped.
  struct {
    const char* text;
    std::vector<const char*> groups;
  } cases[] = {
      {"I went home after work. It was already very late.",
       {"I went home after work. It was already very late."}},
      {"Hello. How are you? I am fine, thanks. And you?",
       {"Hello. How are you? I am fine, thanks.", "And you?"}},
      {"Wait... what\nis this\xE3\x80\x82", {"Wait... what\nis this\xE3\x80\x82"}},
      {"  Two  blanks.  Are kept!  ", {"Two  blanks.  Are kept!"}},
      {"Bonjour ! Comment allez-vous ce soir ? Bien.",
       {"Bonjour ! Comment allez-vous ce soir ?", "Bien."}},
      // No blank between sentences: 16 and 15 characters pass 30 together.
      {"我今天下班以后回家了吃饭睡觉了。天已经很晚了我们大家都很累了。明天见。",
       {"我今天下班以后回家了吃饭睡觉了。天已经很晚了我们大家都很累了。", "明天见。"}},
      {"A sentence that alone is longer than thirty. Next.",
       {"A sentence that alone is longer than thirty.", "Next."}},
      {"  no mark at all  ", {"  no mark at all  "}},
      {"", {}},
  };
  for (const auto& c : cases) {
    QStringList expected;
    for (const char* g : c.groups) expected.append(QString::fromUtf8(g));
    // The old entry must be gone afterwards, also for empty text.
    QStringList out = {"stale"};
    NmUtils::SplitTextIntoSentences(out, QString::fromUtf8(c.text));
    // Compared apart from the text, because an empty list and a list of one empty string join to
    // the same result.
    EXPECT_EQ(out.size(), expected.size()) << c.text;
    EXPECT_EQ(out.join("}{").toStdString(), expected.join("}{").toStdString()) << c.text;
  }
}

TEST(TextSplit, InTwo) {
  // Preference beats distance: in "a;b, c" the comma is nearer the middle, yet the cut is at the
  // semicolon.
  struct {
    const char* text;
    const char* left;
    const char* right;
  } cases[] = {
      {"line1\nline2", "line1\n", "line2"},
      {"ab, cd, ef", "ab, cd,", "ef"},
      {"one two three four", "one two ", "three four"},
      {"nothing", "nothing", ""},
      {"aa\nbb\ncccccccccccc", "aa\nbb", "cccccccccccc"},
      {"Yes! No? Maybe.", "Yes! No?", "Maybe."},
      {"a;b, c", "a;", "b, c"},
  };
  for (const auto& c : cases) {
    QString left = "x", right = "y";
    NmUtils::SplitTextInTwo(QString::fromUtf8(c.text), left, right);
    EXPECT_EQ(left, QString::fromUtf8(c.left)) << c.text;
    EXPECT_EQ(right, QString::fromUtf8(c.right)) << c.text;
  }
}

TEST(TextSplit, MarkNearMiddle) {
  const QChar comma[] = {QChar(',')};
  QString left = "keep", right = "keep";
  EXPECT_FALSE(NmUtils::SplitAtMarkNearMiddle("only at the end,", comma, 1, left, right));
  EXPECT_EQ(left, "keep");
  EXPECT_EQ(right, "keep");
  // Blanks between the commas do not count as text, so no comma here has text on both sides.
  EXPECT_FALSE(NmUtils::SplitAtMarkNearMiddle(",,, ,", comma, 1, left, right));
  // The empty stretch between the doubled commas drops the first of them.
  EXPECT_TRUE(NmUtils::SplitAtMarkNearMiddle("a,,bcdefgh", comma, 1, left, right));
  EXPECT_EQ(left, "a,,");
  EXPECT_EQ(right, "bcdefgh");
  // Equal distances: the earlier mark.
  EXPECT_TRUE(NmUtils::SplitAtMarkNearMiddle("ab,c,ef", comma, 1, left, right));
  // With seven characters the middle is index 3, and the commas at 2 and 4 are each one away.
  EXPECT_EQ(left, "ab,");
  EXPECT_EQ(right, "c,ef");
}

}  // namespace
