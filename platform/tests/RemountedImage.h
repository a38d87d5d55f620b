// A file system image of the test's own, mounted and mounted again as a stick plugged back in:
// FAT32 through fusefat and exFAT through exfat-fuse (inode numbers handed out afresh at each
// mount, no hard links), and ext4 mounted each time through another loop device (another device
// number, the same inodes). Where the machine cannot (no tool, no FUSE, no loop devices, not
// root for ext4), Why() says so and the test skips.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace NmTestMedium {

enum EnKind { kFat32, kExfat, kExt4OtherDevice };

inline const char* KindName(EnKind k) {
  return k == kFat32 ? "FAT32 through fusefat" : k == kExfat ? "exFAT through exfat-fuse" : "ext4 through another loop device";
}

// Starts argv (posix_spawnp: no lock of this process is taken between its fork and the program)
// with its input and error output at /dev/null and its output at outFd (-1: /dev/null): its
// process id, or -1.
inline pid_t SpawnTool(const std::vector<std::string>& argv, int outFd = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0)
    posix_spawn_file_actions_adddup2(&fa, outFd, 1);
  else
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Runs argv to its end, its output to *out when given: its exit status, -1 when it could not run.
inline int RunTool(const std::vector<std::string>& argv, std::string* out = nullptr) {
  int pipeFd[2] = {-1, -1};
  if (out && ::pipe2(pipeFd, O_CLOEXEC) != 0) return -1;
  const pid_t pid = SpawnTool(argv, out ? pipeFd[1] : -1);
  if (out) {
    ::close(pipeFd[1]);
    char buf[512];
    ssize_t n;
    while (pid > 0 && (n = ::read(pipeFd[0], buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
    ::close(pipeFd[0]);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HasTool(const std::string& name) {
  return RunTool({"sh", "-c", "command -v " + name}) == 0;
}

// Whether something is mounted at path (an entry of /proc/self/mountinfo).
inline bool IsMountPoint(const std::string& path) {
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string id, parent, dev, root, point;
    f >> id >> parent >> dev >> root >> point;
    if (point == path) return true;
  }
  return false;
}

// Whether name is the FUSE library's own: a file removed while a process held it open, which the
// library keeps under such a name until it is closed (a child cut off may end before that).
inline bool IsDriversOwn(const std::string& name) { return name.compare(0, 12, ".fuse_hidden") == 0; }

class CImage {
 public:
  CImage(const std::string& work, EnKind kind) : m_kind(kind), m_image(work + "/medium.img"), m_mount(work + "/medium") {
    ::mkdir(work.c_str(), 0755);
    ::mkdir(m_mount.c_str(), 0755);
    const bool root = ::geteuid() == 0;
    const char* mkfs = kind == kFat32 ? "mkfs.vfat" : kind == kExfat ? "mkfs.exfat" : "mkfs.ext4";
    const char* tool = kind == kFat32 ? "fusefat" : kind == kExfat ? "mount.exfat-fuse" : "losetup";
    if (!HasTool(mkfs) || !HasTool(tool)) {
      m_why = std::string("needs ") + mkfs + " and " + tool;
      return;
    }
    if (kind != kExt4OtherDevice && (::access("/dev/fuse", R_OK | W_OK) != 0 || !HasTool("fusermount"))) {
      m_why = "needs FUSE (/dev/fuse and fusermount)";
      return;
    }
    if ((kind == kExt4OtherDevice || (kind == kExfat && root)) && !root) {
      m_why = "needs root for loop devices";
      return;
    }
    m_ok = Format() && Mount();
  }
  ~CImage() {
    Unmount();
    DetachLoop(&m_loop);
    ::unlink(m_image.c_str());
    ::rmdir(m_mount.c_str());
  }
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  bool Ok() const { return m_ok; }
  const std::string& Why() const { return m_why; }
  // The mounted image's root folder.
  const std::string& Path() const { return m_mount; }

  // A new empty file system in the image, mounted: each state of a test starts on its own (the
  // FAT driver through FUSE loses its way in folders that grew over several clusters).
  bool Fresh() {
    if (!Unmount()) return m_ok = false;
    m_ok = Format() && Mount();
    return m_ok;
  }

  // Unmounted, everything its driver held written to the image, and mounted again (ext4
  // through another loop device). False, with Why(), when it failed.
  bool Remount() {
    if (!m_ok) return false;
    if (!Unmount()) return m_ok = false;
    m_ok = Mount();
    return m_ok;
  }

 private:
  // A loop device of the image, as a new one beside any other: its path, or empty.
  std::string AttachLoop() {
    std::string out;
    if (RunTool({"losetup", "-f", "--show", m_image}, &out) != 0) return std::string();
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  static void DetachLoop(std::string* loop) {
    if (!loop->empty()) RunTool({"losetup", "-d", *loop});
    loop->clear();
  }

  bool Format() {
    // FAT32 of 4 KiB clusters needs a quarter of a GiB; the image is sparse.
    if (RunTool({"truncate", "-s", m_kind == kFat32 ? "300M" : "48M", m_image}) != 0) {
      m_why = "cannot make the image";
      return false;
    }
    const int made = m_kind == kFat32  ? RunTool({"mkfs.vfat", "-F", "32", "-s", "8", m_image})
                     : m_kind == kExfat ? RunTool({"mkfs.exfat", m_image})
                                        : RunTool({"mkfs.ext4", "-q", "-F", m_image});
    if (made != 0) m_why = "cannot make a file system in the image";
    return made == 0;
  }

  bool Mount() {
    if (m_kind == kExt4OtherDevice) {
      // The next loop device is attached before the last one goes: another device number.
      const std::string next = AttachLoop();
      DetachLoop(&m_loop);
      m_loop = next;
      if (m_loop.empty() || RunTool({"mount", "-t", "ext4", m_loop, m_mount}) != 0) {
        m_why = "cannot mount an ext4 image through a loop device here";
        return false;
      }
      m_mounted = true;
      return true;
    }
    std::vector<std::string> argv;
    if (m_kind == kFat32) {
      argv = {"fusefat", "-f", "-o", "rw+", m_image, m_mount};
    } else {
      // As root exfat-fuse mounts only a block device; -d keeps it in the foreground.
      if (::geteuid() == 0 && m_loop.empty()) m_loop = AttachLoop();
      if (::geteuid() == 0 && m_loop.empty()) {
        m_why = "cannot attach a loop device";
        return false;
      }
      argv = {"mount.exfat-fuse", "-d", m_loop.empty() ? m_image : m_loop, m_mount};
    }
    m_daemon = SpawnTool(argv);
    // The driver mounts in its own time: at most 10 s.
    for (int i = 0; i < 1000 && m_daemon > 0; ++i) {
      if (IsMountPoint(m_mount)) {
        m_mounted = true;
        return true;
      }
      int status = 0;
      if (::waitpid(m_daemon, &status, WNOHANG) == m_daemon) {
        m_daemon = -1;
        break;
      }
      ::usleep(10000);
    }
    m_why = std::string("cannot mount the image through ") + argv[0] + " here";
    if (m_daemon > 0) {
      ::kill(m_daemon, SIGKILL);
      ::waitpid(m_daemon, nullptr, 0);
      m_daemon = -1;
    }
    return false;
  }

  bool Unmount() {
    if (!m_mounted) return true;
    const bool fuse = m_kind != kExt4OtherDevice;
    const int r = fuse ? RunTool({"fusermount", "-u", m_mount}) : RunTool({"umount", m_mount});
    if (r != 0 && !(fuse && RunTool({"umount", m_mount}) == 0)) {
      m_why = "cannot unmount the image";
      return false;
    }
    m_mounted = false;
    // The driver ends once it has written everything back to the image: at most 30 s.
    bool ended = m_daemon <= 0;
    for (int i = 0; i < 3000 && !ended; ++i) {
      ended = ::waitpid(m_daemon, nullptr, WNOHANG) == m_daemon;
      if (!ended) ::usleep(10000);
    }
    if (!ended) {
      ::kill(m_daemon, SIGKILL);
      ::waitpid(m_daemon, nullptr, 0);
      m_why = "the image's driver did not end after its unmount";
    }
    m_daemon = -1;
    return ended;
  }

  EnKind m_kind;
  std::string m_image, m_mount, m_loop, m_why;
  pid_t m_daemon = -1;
  bool m_ok = false;
  bool m_mounted = false;
};

}  // namespace NmTestMedium
