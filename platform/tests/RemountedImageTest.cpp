// The harness that mounts images of a stick: a test killed while its image is mounted leaves no
// mount, loop device or driver (at once in a mount namespace of its own, else at the next start
// of any image), and a mounting program that ends at once is named with its words and exit
// status, and tried again.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/ChildProcess.h"
#include "platform/tests/RemountedImage.h"

namespace NmTestMedium {
// The kind as the test's name shows it.
inline void PrintTo(EnKind kind, std::ostream* os) { *os << KindName(kind); }
}  // namespace NmTestMedium

namespace {

using namespace NmTestMedium;

struct STempDir {
  std::string path;
  STempDir() {
    std::string tmpl = "/tmp/remounted-image-XXXXXX";
    path = ::mkdtemp(&tmpl[0]);
  }
  ~STempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// The seams as they were, again at the end of the case.
struct SSeamsKept {
  SSeams kept = Seams();
  ~SSeamsKept() { Seams() = kept; }
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Whether loop device (/dev/loopN) is attached to file.
bool LoopHolds(const std::string& loop, const std::string& file) {
  if (loop.empty()) return false;
  std::string backing = Read("/sys/block/" + loop.substr(loop.rfind('/') + 1) + "/loop/backing_file");
  while (!backing.empty() && backing.back() == '\n') backing.pop_back();
  return backing == file;
}

// Whether loop device no longer holds file within a bound: it detaches itself at its last close,
// which another process that opened it a moment (a listing of the loop devices) may hold back.
bool LetGo(const std::string& loop, const std::string& file) {
  for (int i = 0; i < 6000 && LoopHolds(loop, file); ++i) ::usleep(10000);
  return !LoopHolds(loop, file);
}

// The children of this process still alive, once those that ended are reaped.
std::vector<std::string> ChildrenAlive() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  std::vector<std::string> alive;
  const std::string self = std::to_string(::getpid());
  DIR* proc = ::opendir("/proc");
  while (dirent* e = proc ? ::readdir(proc) : nullptr) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const std::string stat = Read(std::string("/proc/") + e->d_name + "/stat");
    const size_t close = stat.rfind(')');
    std::istringstream f(close == std::string::npos ? std::string() : stat.substr(close + 2));
    std::string state, parent;
    if (f >> state >> parent && parent == self) alive.push_back(e->d_name);
  }
  if (proc) ::closedir(proc);
  return alive;
}

// This process as the reaper of its children's orphans for the case: every process a child
// started comes to it once that child has ended.
struct SReaper {
  SReaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~SReaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// The records of images of process pid.
std::vector<std::string> RecordsOf(pid_t pid) {
  std::vector<std::string> found;
  DIR* dir = ::opendir(("/tmp/tellimor-images." + std::to_string(::geteuid())).c_str());
  while (dirent* e = dir ? ::readdir(dir) : nullptr) {
    std::istringstream f(e->d_name);
    std::string ns, id;
    if (std::getline(f, ns, '-') && std::getline(f, id, '-') && id == std::to_string(pid)) found.push_back(e->d_name);
  }
  if (dir) ::closedir(dir);
  return found;
}

struct SCase {
  EnKind kind;
  bool ownNamespace;
};

void PrintTo(const SCase& c, std::ostream* os) {
  *os << KindName(c.kind) << (c.ownNamespace ? ", a mount namespace of its own" : ", the shared mount namespace");
}

std::string CaseName(const ::testing::TestParamInfo<SCase>& info) {
  const char* kind = info.param.kind == kFat32 ? "Fat32" : info.param.kind == kExfat ? "Exfat" : "Ext4";
  return std::string(kind) + (info.param.ownNamespace ? "InANamespaceOfItsOwn" : "InTheSharedNamespace");
}

// What a child holding an image told.
struct SHeld {
  pid_t pid = -1;
  pid_t driver = -1;
  std::string loop, ns, point, work, image, skip;
};

// A child that makes an image of kind in work, holds a file open on it, tells what it holds and
// stops; empty skip and pid -1 with a failure when it could not.
SHeld HoldAnImage(EnKind kind, const std::string& work) {
  SHeld held;
  int pipeFd[2];
  if (::pipe2(pipeFd, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return held;
  }
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid == 0) {
    ::close(pipeFd[0]);
    // Never destroyed: the child is killed holding it.
    CImage* image = new CImage(work, kind);
    std::string line;
    if (!image->Ok()) {
      line = "skip " + image->Why();
    } else {
      const int file = ::open((image->Path() + "/held").c_str(), O_CREAT | O_RDWR, 0644);
      if (file < 0 || ::write(file, "held", 4) != 4) line = "skip cannot write on the image";
      line = line.empty() ? "held " + std::to_string(image->Driver()) + " " + (image->Loop().empty() ? "-" : image->Loop()) + " " +
                                NamespaceOf("self", "mnt") + " " + image->Path() + " " + image->Image()
                          : line;
    }
    line += "\n";
    if (::write(pipeFd[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(2);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  if (pid < 0) {
    ::close(pipeFd[0]);
    ADD_FAILURE() << why;
    return held;
  }
  const bool stopped = NmTestChild::WaitStopped(pid, 180, "the child holding an image", &why);
  std::string line;
  char c;
  while (::read(pipeFd[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(pipeFd[0]);
  if (!stopped) {
    ADD_FAILURE() << why << "; it told: " << line;
    return held;
  }
  held.pid = pid;
  held.work = work;
  if (line.compare(0, 5, "skip ") == 0) {
    held.skip = line.substr(5);
    return held;
  }
  std::istringstream f(line);
  std::string word, loop;
  f >> word >> held.driver >> loop >> held.ns >> held.point >> held.image;
  held.loop = loop == "-" ? "" : loop;
  EXPECT_EQ(word, "held") << line;
  return held;
}

// An image of kind made and let go in a child, as the next test's start: whether it mounted.
bool NextStart(EnKind kind, const std::string& work) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid == 0) {
    bool ok;
    {
      CImage image(work, kind);
      ok = image.Ok();
    }
    ::_exit(ok ? 0 : 1);
  }
  EXPECT_GE(pid, 0) << why;
  return pid > 0 && NmTestChild::ExitCodeOf(pid, 180, "the next start's child", &why) == 0;
}

class RemountedImageKilled : public ::testing::TestWithParam<SCase> {};

// A child holding a mounted image, with a file open on it, killed as a crash or an outer
// time-out kills a test: its driver and every other process it started end with it; in a mount
// namespace of its own its mount and loop device go with it; a run that goes on is left alone by the next start, and what the
// killed one left (in the shared namespace a dead mount, and for ext4 its loop device) the next
// start clears, with the folder it had.
TEST_P(RemountedImageKilled, LeavesNoMountLoopDeviceOrDriver) {
  const SCase c = GetParam();
  SReaper reaper;
  SSeamsKept kept;
  Seams().ownNamespace = c.ownNamespace;
  STempDir tmp;
  const SHeld held = HoldAnImage(c.kind, tmp.path + "/killed");
  ASSERT_GT(held.pid, 0);
  if (!held.skip.empty()) {
    ::kill(held.pid, SIGKILL);
    ::waitpid(held.pid, nullptr, 0);
    GTEST_SKIP() << KindName(c.kind) << ": " << held.skip;
  }
  EXPECT_EQ(held.driver > 0, c.kind != kExt4OtherDevice);
  EXPECT_EQ(held.loop.empty(), c.kind == kFat32 || (c.kind == kExfat && ::geteuid() != 0));
  const bool own = held.ns != NamespaceOf("self", "mnt");
  if (c.ownNamespace && ::geteuid() == 0) {
    EXPECT_TRUE(own) << "no mount namespace of its own";
  }
  if (!c.ownNamespace) {
    EXPECT_FALSE(own);
  }
  EXPECT_EQ(IsMountPoint(held.point), !own);
  if (c.kind != kFat32 && ::geteuid() == 0) {
    EXPECT_TRUE(LoopHolds(held.loop, held.image)) << held.loop;
  }

  // The next start beside a run that goes on leaves it alone.
  ASSERT_TRUE(NextStart(c.kind, tmp.path + "/beside"));
  EXPECT_TRUE(Exists(held.image));
  EXPECT_EQ(RecordsOf(held.pid).size(), 1u);
  EXPECT_EQ(IsMountPoint(held.point), !own);

  // Opened while the driver is alive: its end shows on it.
  const int driverFd = held.driver > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, held.driver, 0)) : -1;
  if (held.driver > 0) {
    ASSERT_GE(driverFd, 0);
  }
  ::kill(held.pid, SIGKILL);
  ASSERT_EQ(::waitpid(held.pid, nullptr, 0), held.pid);
  if (driverFd >= 0) {
    pollfd p{driverFd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 60000), 1) << "the driver outlived the test killed";
    ::close(driverFd);
  }
  // No process the killed test started is left (so none keeps its mount namespace).
  EXPECT_EQ(ChildrenAlive(), std::vector<std::string>());
  if (own) {
    EXPECT_FALSE(IsMountPoint(held.point));
    EXPECT_TRUE(LetGo(held.loop, held.image)) << held.loop;
  }

  ASSERT_TRUE(NextStart(c.kind, tmp.path + "/next"));
  EXPECT_FALSE(IsMountPoint(held.point));
  EXPECT_TRUE(LetGo(held.loop, held.image)) << held.loop;
  EXPECT_FALSE(Exists(held.work)) << "the killed test's folder is left";
  EXPECT_EQ(RecordsOf(held.pid), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(EachKind, RemountedImageKilled,
                         ::testing::Values(SCase{kFat32, true}, SCase{kExfat, true}, SCase{kExt4OtherDevice, true},
                                           SCase{kFat32, false}, SCase{kExfat, false}, SCase{kExt4OtherDevice, false}),
                         CaseName);

class RemountedImageDriver : public ::testing::TestWithParam<EnKind> {
 protected:
  // Skips where this machine cannot mount an image of the kind at all.
  void SetUp() override {
    CImage plain(tmp.path + "/plain", GetParam());
    if (!plain.Ok()) GTEST_SKIP() << KindName(GetParam()) << ": " << plain.Why();
  }
  // The kind's own program.
  std::string Real() const {
    return GetParam() == kFat32 ? "fusefat" : GetParam() == kExfat ? "mount.exfat-fuse" : "mount";
  }
  // A script that counts its starts in a file; the first `failing` of them say words and end with
  // status 3, the later ones start the kind's own program.
  void FailFirst(int failing) {
    Write(tmp.path + "/driver.sh", "#!/bin/sh\necho start >> '" + Starts() + "'\n" + "if [ $(wc -l < '" + Starts() + "') -le " +
                                       std::to_string(failing) + " ]; then\n  echo \"the medium is not ready: $*\" >&2\n  exit 3\nfi\nexec " +
                                       Real() + " \"$@\"\n");
    Seams().driver = {"sh", tmp.path + "/driver.sh"};
  }
  int StartsCounted() const {
    const std::string text = Read(Starts());
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
  std::string Starts() const { return tmp.path + "/starts"; }

  SSeamsKept kept;
  STempDir tmp;
};

// A program that ends at once without mounting: tried again up to the bound, and each try's
// words and exit status in the message. A script that says why; the kind's own program on an
// image with no file system.
TEST_P(RemountedImageDriver, ThatEndsAtOnceIsNamedWithItsWordsAndExitStatus) {
  FailFirst(1000);
  {
    CImage image(tmp.path + "/script", GetParam());
    EXPECT_FALSE(image.Ok());
    EXPECT_EQ(image.Tries(), kMountTries);
    EXPECT_EQ(StartsCounted(), kMountTries);
    for (int t = 1; t <= kMountTries; ++t) EXPECT_NE(image.Why().find("try " + std::to_string(t) + ": "), std::string::npos) << image.Why();
    EXPECT_NE(image.Why().find("exit status 3: the medium is not ready: "), std::string::npos) << image.Why();
  }
  Seams().driver.clear();
  Seams().format = false;
  CImage image(tmp.path + "/no-file-system", GetParam());
  EXPECT_FALSE(image.Ok());
  EXPECT_EQ(image.Tries(), kMountTries);
  const std::string why = image.Why();
  EXPECT_NE(why.find(Real() + ": "), std::string::npos) << why;
  EXPECT_TRUE(why.find(": exit status ") != std::string::npos || why.find(": ended by signal ") != std::string::npos) << why;
  EXPECT_EQ(why.find("(said nothing)"), std::string::npos) << why;
}

// A program that ends at once the first time and mounts the next: the image is mounted, and what
// is written on it is there after a mount again.
TEST_P(RemountedImageDriver, ThatEndsAtOnceOnceIsTriedAgain) {
  FailFirst(1);
  CImage image(tmp.path + "/once", GetParam());
  ASSERT_TRUE(image.Ok()) << image.Why();
  EXPECT_EQ(image.Tries(), 2);
  Write(image.Path() + "/kept", "kept");
  ASSERT_TRUE(image.Remount()) << image.Why();
  EXPECT_EQ(image.Tries(), 1);
  EXPECT_EQ(StartsCounted(), 3);
  EXPECT_EQ(Read(image.Path() + "/kept"), "kept");
}

INSTANTIATE_TEST_SUITE_P(EachKind, RemountedImageDriver, ::testing::Values(kFat32, kExfat, kExt4OtherDevice),
                         [](const ::testing::TestParamInfo<EnKind>& info) {
                           return std::string(info.param == kFat32 ? "Fat32" : info.param == kExfat ? "Exfat" : "Ext4");
                         });

}  // namespace
