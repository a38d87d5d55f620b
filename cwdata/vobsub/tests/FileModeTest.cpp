// The access check of courseware files over the file modes, refused changes in a child process
// that dropped root.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cwdata/vobsub/CFileMode.h"
#include "cwdata/vobsub/tests/CaptureLog.h"
#include "platform/PlatformText.h"
#include "platform/tests/ChildProcess.h"

using NmMtrlCommon::NmBaseFileOper::CFileMode;
using VobSubTest::CCaptureLog;

namespace {

// Serves as both the user and the group number that a child started as root switches to.
constexpr uid_t kNobody = 65534;

class FileModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tellimor_filemode_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    // mkdtemp makes the folder with mode 0700; a child running as nobody could neither reach files
    // in it nor create them.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0777), 0);
  }
  void TearDown() override {
    const std::string cmd = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  static std::wstring Wide(const std::string& s) { return NmPlatform::Utf8ToWide(s); }

  static bool MakeFile(const std::string& path, mode_t mode) {
    // The file is created writable so that the byte can be written, and gets its real mode from
    // chmod, which the umask does not affect.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, "x", 1) == 1;
    ::close(fd);
    return ok && ::chmod(path.c_str(), mode) == 0;
  }

  static mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 07777;
  }

  // Runs the step in a child process, as user nobody when the test runs as root; its result
  // (0 to 255) is the child's exit code, 255 when the child could not drop root.
  static int RunInChild(const std::function<int()>& step) {
    std::string why;
    const pid_t pid = NmTestChild::ForkAlone(&why);
    if (pid < 0) ADD_FAILURE() << why;
    if (pid == 0) {
      // Root passes the permission checks whatever the mode says, so it must be dropped first.
      // Groups and group go before the user, since after setuid the child may no longer change
      // them.
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(255);
      ::_exit(step() & 0xff);
    }
    // A failed fork gives -1, which matches no expected result.
    if (pid < 0) return -1;
    const int code = NmTestChild::ExitCodeOf(pid, 120, "the step in a child", &why);
    if (code < 0) ADD_FAILURE() << why;
    return code;
  }

  std::string m_dir;
};

}  // namespace

TEST_F(FileModeTest, MissingFileIsModeZeroAndLoggedAsAsked) {
  CCaptureLog log;
  const std::wstring missing = Wide(Path("none.mt1"));
  EXPECT_EQ(CFileMode::GetFileMode(missing.c_str(), true), 0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, 4);
  EXPECT_EQ(log.Lines()[0].text, "File " + Path("none.mt1") + " not found.\n");
  // The same missing file, now with the flag false, is logged at level 2 instead of 4.
  EXPECT_EQ(CFileMode::CheckChangeToRW(missing.c_str(), false), 0);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[1].level, 2);

  EXPECT_EQ(CFileMode::GetFileMode(nullptr, true), 5);
  // A name of 5000 characters is beyond the Linux limits for names and paths, and gives 5 as a
  // null path does.
  const std::wstring tooLong = Wide(m_dir + "/" + std::string(5000, 'a'));
  EXPECT_EQ(CFileMode::GetFileMode(tooLong.c_str(), true), 5);
  EXPECT_NE(log.Find("Invalid parameter to _wstat.\n"), nullptr);
}

TEST_F(FileModeTest, OwnFilesOfEveryModeBecomeReadableAndWritable) {
  // {permission, mode found, result of the change}
  const struct {
    mode_t perm;
    int found;
  } rows[] = {{0600, 1}, {0400, 2}, {0200, 3}, {0000, 4}, {0644, 1}};
  for (const auto& r : rows) {
    const std::string path = Path("own_" + std::to_string(r.perm));
    const std::wstring wide = Wide(path);
    // Three answers travel in one exit code as base 6 digits. Mode 0000 gives 4, 1, 1, that is 4 *
    // 36 + 6 + 1 = 151. The 200 for a file that could not be made equals none of the expected
    // sums.
    const int result = RunInChild([&] {
      // Made inside the child, so that the file belongs to the user who then changes its mode.
      if (!MakeFile(path, r.perm)) return 200;
      const int found = CFileMode::GetFileMode(wide.c_str(), true);
      const int changed = CFileMode::CheckChangeToRW(wide.c_str(), true);
      const int after = CFileMode::GetFileMode(wide.c_str(), true);
      return found * 36 + changed * 6 + after;
    });
    EXPECT_EQ(result, r.found * 36 + 6 + 1) << std::oct << r.perm;
    EXPECT_EQ(ModeOf(path) & 0600, 0600u) << std::oct << r.perm;
  }
}

TEST_F(FileModeTest, RefusedChangesKeepTheModeFound) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of another user";
  // Files of root seen by user nobody: {permission, mode found and kept}
  const struct {
    mode_t perm;
    int mode;
  } rows[] = {{0644, 2}, {0622, 3}, {0600, 4}, {0000, 4}, {0666, 1}};
  // The last octal digit decides what nobody may do with a file of root: 4 is found as 2, 2 as 3,
  // 0 as 4 and 6 as 1.
  for (const auto& r : rows) {
    const std::string path = Path("root_" + std::to_string(r.perm));
    ASSERT_TRUE(MakeFile(path, r.perm));
    const std::wstring wide = Wide(path);
    const int result = RunInChild([&] {
      // The log lives in the child's memory, which the parent cannot see, so its finding is added
      // to the exit code.
      CCaptureLog log;
      const int changed = CFileMode::CheckChangeToRW(wide.c_str(), true);
      const bool logged = log.Find("Unexpected error in chmod.\n") != nullptr;
      return changed * 10 + (logged ? 1 : 0);
    });
    // A refused change of 0644 gives 2 * 10 + 1 = 21; 0666 needs no change, logs nothing and gives
    // 10.
    EXPECT_EQ(result, r.mode * 10 + (r.mode == 1 ? 0 : 1)) << std::oct << r.perm;
    EXPECT_EQ(ModeOf(path), r.perm) << std::oct << r.perm;
  }
}

TEST_F(FileModeTest, FoldersAreLeftAlone) {
  const std::string dir = Path("folder");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  const std::wstring wide = Wide(dir);
  const int result = RunInChild([&] { return CFileMode::CheckChangeToRW(wide.c_str(), true); });
  // With mode 0755, nobody may not write to root's folder and finds 2; without root the child owns
  // the folder and finds 1.
  EXPECT_EQ(result, ::geteuid() == 0 ? 2 : 1);
  EXPECT_EQ(ModeOf(dir), 0755u);
}
