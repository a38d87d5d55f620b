// A file system image of the test's own, mounted and mounted again as a stick plugged back in:
// FAT32 through fusefat and exFAT through exfat-fuse (inode numbers handed out afresh at each
// mount, no hard links), and ext4 mounted each time through another loop device (another device
// number, the same inodes). Where the machine cannot (no tool, no FUSE, no loop devices, not
// root for ext4), Why() says so, with the mounting program's own words, and the test skips.
//
// Nothing outlives a test that is killed: as root the process takes a mount namespace of its
// own before its first image, so that its mounts go with its last process; every program it
// starts ends with it (a FUSE driver through a keeper of its own, the others by a parent-death
// signal); its loop devices detach themselves once nothing holds them. What a run killed where
// no namespace of its own could be had left (a dead FUSE mount, an ext4 mount and its loop
// device) its record names, and the next image of any test clears it.
#pragma once

#include <fcntl.h>
#include <linux/loop.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/ChildProcess.h"

namespace NmTestMedium {

enum EnKind { kFat32, kExfat, kExt4OtherDevice };

inline const char* KindName(EnKind k) {
  return k == kFat32 ? "FAT32 through fusefat" : k == kExfat ? "exFAT through exfat-fuse" : "ext4 through another loop device";
}

// How often a mount whose program ends without mounting is tried: its start is outside the
// product, and a machine others share may refuse it once.
constexpr int kMountTries = 3;

// Seams of the harness's own tests, read when an image is made or mounted: the program (and its
// first arguments) that mounts in place of the kind's, given the kind's arguments after; whether
// the image gets a file system; whether a process may take a mount namespace of its own.
struct SSeams {
  std::vector<std::string> driver;
  bool format = true;
  bool ownNamespace = true;
};
inline SSeams& Seams() {
  static SSeams s_Seams;
  return s_Seams;
}

// The last `keep` characters of text, without trailing blanks.
inline std::string Tail(std::string text, size_t keep = 600) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text.size() > keep ? "..." + text.substr(text.size() - keep) : text;
}

// How a program ended, for a message: "exit status 1", "ended by signal 8".
inline std::string EndOf(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

// The program's file: name itself when it holds a slash, else the first on PATH; empty if none.
inline std::string OnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string file = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(file.c_str(), X_OK) == 0) return file;
  }
  return std::string();
}

// Starts argv with its input at /dev/null and its output and error output at outFd (-1:
// /dev/null): its process id, or -1. The program gets a parent-death signal: it is killed when
// the thread that started it ends, so a test killed takes the tools it ran with it. Between the
// fork and the program the child makes only system calls, so other threads may be alive.
inline pid_t SpawnTool(const std::vector<std::string>& argv, int outFd = -1) {
  const std::string file = OnPath(argv.at(0));
  if (file.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return -1;
  const pid_t parent = ::getpid();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    const int out = outFd >= 0 ? outFd : null;
    if (::dup2(null, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(127);
    ::execve(file.c_str(), args.data(), environ);
    ::_exit(127);
  }
  ::close(null);
  return pid;
}

// Starts a FUSE driver as SpawnTool does, under a keeper: a process of its own group (a kill of
// the test's group does not reach it) that ends as the driver ended, after it. When the read
// end `lifeline` comes to its end (every holder of its write end has ended or closed it), the
// keeper kills the driver and ends only once it has. So the driver is never the last process of
// a mount namespace: the end of that one unmounts the namespace's mounts, and a driver of a block
// device's FUSE mount ending last would wait without end for its own answer to the unmount.
// The keeper's process id, or -1. The child makes only system calls, as SpawnTool's.
inline pid_t SpawnKeptDriver(const std::vector<std::string>& argv, int outFd, int lifeline) {
  const std::string file = OnPath(argv.at(0));
  if (file.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return -1;
  std::fflush(nullptr);
  const pid_t keeper = ::fork();
  if (keeper == 0) {
    // Of this process's files only those it needs: any other holder of a lifeline's write end
    // (its own among them) would keep that lifeline from its end.
    int keep[3] = {null, outFd, lifeline};
    std::sort(keep, keep + 3);
    int from = 3;
    for (int fd : keep) {
      if (fd > from && ::syscall(SYS_close_range, from, fd - 1, 0) != 0)
        for (int f = from; f < fd; ++f) ::close(f);
      from = std::max(from, fd + 1);
    }
    if (::syscall(SYS_close_range, from, ~0U, 0) != 0)
      for (int f = from; f < 65536; ++f) ::close(f);
    ::setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const pid_t self = ::getpid();
    const pid_t driver = ::fork();
    if (driver == 0) {
      if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != self) ::_exit(127);
      if (::dup2(null, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(outFd, 2) < 0) ::_exit(127);
      ::execve(file.c_str(), args.data(), environ);
      ::_exit(127);
    }
    if (driver < 0) ::_exit(127);
    const int ends = static_cast<int>(::syscall(SYS_pidfd_open, driver, 0));
    int status = 0;
    for (;;) {
      if (::waitpid(driver, &status, WNOHANG) == driver) break;
      pollfd p[2] = {{lifeline, POLLIN, 0}, {ends, POLLIN, 0}};
      if (::poll(p, ends >= 0 ? 2 : 1, ends >= 0 ? -1 : 10) > 0 && p[0].revents != 0) {
        ::kill(driver, SIGKILL);
        while (::waitpid(driver, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
    }
    if (WIFSIGNALED(status)) {
      ::signal(WTERMSIG(status), SIG_DFL);
      ::raise(WTERMSIG(status));
      ::_exit(128 + WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
  }
  ::close(null);
  return keeper;
}

// Runs argv to its end, its output and error output (the last characters) to *words when given:
// its exit status, -1 when it could not run or ended by a signal; its wait status to *status.
inline int RunTool(const std::vector<std::string>& argv, std::string* words = nullptr, int* status = nullptr) {
  int pipeFd[2] = {-1, -1};
  if (::pipe2(pipeFd, O_CLOEXEC) != 0) return -1;
  const pid_t pid = SpawnTool(argv, pipeFd[1]);
  ::close(pipeFd[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while (pid > 0 && ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
    if (n > 0) out.append(buf, static_cast<size_t>(n));
  ::close(pipeFd[0]);
  if (words) *words = Tail(out);
  int st = 0;
  if (pid < 0) {
    if (words) *words = "cannot start " + argv.at(0);
    return -1;
  }
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = st;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// "NAME: exit status N: WORDS", for a message of a program that failed.
inline std::string Failure(const std::string& name, int status, const std::string& words) {
  return name + ": " + EndOf(status) + (words.empty() ? std::string(": (said nothing)") : ": " + words);
}

inline bool HasTool(const std::string& name) { return !OnPath(name).empty(); }

// Whether something is mounted at path (an entry of this thread's mount table).
inline bool IsMountPoint(const std::string& path) {
  std::ifstream in("/proc/thread-self/mountinfo");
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

// The start time of process pid (field 22 of its stat), with its id what tells it from a later
// one of the same id; empty when there is none.
inline std::string StartOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::string();
  std::istringstream f(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && f >> field; ++i) {
  }
  return field;
}

// The namespace of kind ("mnt", "pid") that process pid is in ("mnt:[4026531841]"), or empty.
inline std::string NamespaceOf(const std::string& pid, const char* kind) {
  char buf[64];
  const ssize_t n = ::readlink(("/proc/" + pid + "/ns/" + kind).c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The folder of records of the images of this user's runs, made when missing: each names what
// one image made, under its process's id and start time, and goes once the image has cleared it
// (the folder with the last). Empty when it is not a folder of this user's own.
inline std::string RecordFolder() {
  const std::string folder = "/tmp/tellimor-images." + std::to_string(::geteuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
    return std::string();
  return folder;
}

// A record's name: "PIDNS PID START SERIAL" without the spaces' brackets.
inline std::string RecordName(const std::string& pidNs, pid_t pid, const std::string& start, int serial) {
  std::string ns;
  for (char c : pidNs)
    if (c >= '0' && c <= '9') ns += c;
  return ns + "-" + std::to_string(pid) + "-" + start + "-" + std::to_string(serial);
}

// Clears what the images of runs that ended without their destructors left, as their records
// name it (the image, the driver's log, the mount point and the folder; a mount still standing
// at the point, detached first), and only those of processes of this process's namespace of
// process ids that are gone. Runs before this process takes a mount namespace of its own, where
// a dead mount of such a run stands.
inline void ClearWhatKilledRunsLeft() {
  const std::string folder = RecordFolder();
  DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (!dir) return;
  std::string ourNs;
  for (char c : NamespaceOf("self", "pid"))
    if (c >= '0' && c <= '9') ourNs += c;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    std::istringstream f(name);
    std::string ns, pid, start;
    if (!std::getline(f, ns, '-') || !std::getline(f, pid, '-') || !std::getline(f, start, '-') || ns != ourNs) continue;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (StartOf(std::atoi(pid.c_str())) == start) continue;  // its run goes on
    const std::string record = folder + "/" + name;
    std::ifstream in(record);
    std::string work, image, point, log;
    if (!std::getline(in, work) || !std::getline(in, image) || !std::getline(in, point) || !std::getline(in, log)) continue;
    if (IsMountPoint(point)) {
      if (::geteuid() == 0)
        RunTool({"umount", "-l", point});
      else
        RunTool({"fusermount", "-u", "-z", point});
    }
    if (IsMountPoint(point)) continue;
    ::unlink(image.c_str());
    ::unlink(log.c_str());
    ::rmdir(point.c_str());
    ::rmdir(work.c_str());
    ::unlink(record.c_str());
  }
  ::rmdir(folder.c_str());
}

// Takes this process (as root) into a mount namespace of its own, once for each process (a
// child forked after shares it; a child that makes an image of its own takes its own), with no
// mount event passed out of it: its mounts are not seen outside, and the kernel drops them when
// its last process ends. Only while the process has no other thread, which would stay outside
// and not see them. Whatever killed runs left is cleared first. Whether it is in one.
inline bool OwnMountNamespace() {
  static pid_t s_Pid = 0;
  static bool s_Own = false;
  if (s_Pid == ::getpid()) return s_Own;
  s_Pid = ::getpid();
  s_Own = false;
  ClearWhatKilledRunsLeft();
  if (!Seams().ownNamespace || ::geteuid() != 0) return false;
  for (int i = 0; i < 3000 && NmTestChild::OwnThreadCount() > 1; ++i) ::usleep(10000);
  if (NmTestChild::OwnThreadCount() > 1 || ::unshare(CLONE_NEWNS) != 0) return false;
  s_Own = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return s_Own;
}

class CImage {
 public:
  CImage(const std::string& work, EnKind kind)
      : m_kind(kind), m_work(work), m_image(work + "/medium.img"), m_mount(work + "/medium"), m_log(work + "/driver.log") {
    m_ownNamespace = OwnMountNamespace();
    Record();
    ::mkdir(work.c_str(), 0755);
    ::mkdir(m_mount.c_str(), 0755);
    const bool root = ::geteuid() == 0;
    const char* mkfs = kind == kFat32 ? "mkfs.vfat" : kind == kExfat ? "mkfs.exfat" : "mkfs.ext4";
    const std::string tool = Program().at(0);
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
    const bool unmounted = Unmount();
    DetachLoop(&m_loopFd, &m_loop);
    ::unlink(m_image.c_str());
    ::unlink(m_log.c_str());
    ::rmdir(m_mount.c_str());
    ::rmdir(m_work.c_str());
    if (unmounted && !m_record.empty()) {
      ::unlink(m_record.c_str());
      ::rmdir(m_record.substr(0, m_record.rfind('/')).c_str());
    }
  }
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  bool Ok() const { return m_ok; }
  const std::string& Why() const { return m_why; }
  // The mounted image's root folder.
  const std::string& Path() const { return m_mount; }
  // What the harness's own tests look at: the driver's keeper (-1 for ext4), the loop device
  // ("" for FAT32), the image file, how many tries the last mount took, and whether the process
  // is in a mount namespace of its own.
  pid_t Driver() const { return m_daemon; }
  const std::string& Loop() const { return m_loop; }
  const std::string& Image() const { return m_image; }
  int Tries() const { return m_tries; }
  bool OwnNamespace() const { return m_ownNamespace; }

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
  // The record of what this image makes, for the clearing of a later run should this one be
  // killed.
  void Record() {
    static std::atomic<int> s_Serial{0};
    const int serial = ++s_Serial;
    std::string path;
    int fd = -1;
    // The folder goes with its last record: made again when another image took it away between.
    for (int i = 0; i < 8 && fd < 0; ++i) {
      const std::string folder = RecordFolder();
      if (folder.empty()) return;
      path = folder + "/" + RecordName(NamespaceOf("self", "pid"), ::getpid(), StartOf(::getpid()), serial);
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno != ENOENT) return;
    }
    if (fd < 0) return;
    const std::string text = m_work + "\n" + m_image + "\n" + m_mount + "\n" + m_log + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (written)
      m_record = path;
    else
      ::unlink(path.c_str());
  }

  // A loop device of the image, as a new one beside any other, which detaches itself once
  // nothing holds it: its path, and *fd held open on it, or empty with why.
  std::string AttachLoop(int* fd, std::string* why) const {
    for (int attempt = 0; attempt < 16; ++attempt) {
      const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
      const int number = control < 0 ? -1 : ::ioctl(control, LOOP_CTL_GET_FREE);
      const int e = errno;
      if (control >= 0) ::close(control);
      if (number < 0) {
        *why = std::string("no free loop device: ") + std::strerror(e);
        return std::string();
      }
      const std::string device = "/dev/loop" + std::to_string(number);
      const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
      const int image = ::open(m_image.c_str(), O_RDWR | O_CLOEXEC);
      loop_config config;
      std::memset(&config, 0, sizeof config);
      config.fd = static_cast<__u32>(image);
      config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
      std::strncpy(reinterpret_cast<char*>(config.info.lo_file_name), m_image.c_str(), LO_NAME_SIZE - 1);
      const int r = loop < 0 || image < 0 ? -1 : ::ioctl(loop, LOOP_CONFIGURE, &config);
      const int configured = errno;
      if (image >= 0) ::close(image);
      if (r == 0) {
        *fd = loop;
        return device;
      }
      if (loop >= 0) ::close(loop);
      // Another process took the device between.
      if (loop >= 0 && image >= 0 && configured == EBUSY) continue;
      *why = "cannot attach " + device + " to the image: " + std::strerror(loop < 0 || image < 0 ? e : configured);
      return std::string();
    }
    *why = "every free loop device was taken before it could be attached";
    return std::string();
  }
  // Lets the loop device go: it detaches itself once no mount or driver holds it.
  static void DetachLoop(int* fd, std::string* loop) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
    loop->clear();
  }

  bool Format() {
    // FAT32 of 4 KiB clusters needs a quarter of a GiB; the image is sparse.
    std::string words;
    int status = 0;
    if (RunTool({"truncate", "-s", m_kind == kFat32 ? "300M" : "48M", m_image}, &words, &status) != 0) {
      m_why = "cannot make the image: " + Failure("truncate", status, words);
      return false;
    }
    if (!Seams().format) return true;
    const std::vector<std::string> argv = m_kind == kFat32  ? std::vector<std::string>{"mkfs.vfat", "-F", "32", "-s", "8", m_image}
                                          : m_kind == kExfat ? std::vector<std::string>{"mkfs.exfat", m_image}
                                                             : std::vector<std::string>{"mkfs.ext4", "-q", "-F", m_image};
    const int made = RunTool(argv, &words, &status);
    if (made != 0) m_why = "cannot make a file system in the image: " + Failure(argv[0], status, words);
    return made == 0;
  }

  // The program that mounts the image, before its arguments.
  std::vector<std::string> Program() const {
    if (!Seams().driver.empty()) return Seams().driver;
    return {m_kind == kFat32 ? "fusefat" : m_kind == kExfat ? "mount.exfat-fuse" : "mount"};
  }

  enum EnTry { kMounted, kEnded, kFailed };

  // Mounts the image, trying again where the program that mounts it ended without mounting.
  bool Mount() {
    std::string said;
    for (m_tries = 1; m_tries <= kMountTries; ++m_tries) {
      std::string why;
      const EnTry r = MountOnce(&why);
      if (r == kMounted) return true;
      said += (said.empty() ? "" : "; ") + std::string("try ") + std::to_string(m_tries) + ": " + why;
      if (r == kFailed) break;
    }
    m_tries = std::min(m_tries, kMountTries);
    m_why = std::string("cannot mount the image (") + KindName(m_kind) + ") here: " + said;
    return false;
  }

  EnTry MountOnce(std::string* why) {
    const bool root = ::geteuid() == 0;
    if (m_kind == kExt4OtherDevice || (m_kind == kExfat && root)) {
      // The next loop device is attached before the last one goes: another device number (exFAT
      // through FUSE mounts only a block device as root).
      int fd = -1;
      const std::string next = AttachLoop(&fd, why);
      DetachLoop(&m_loopFd, &m_loop);
      if (next.empty()) return kFailed;
      m_loop = next;
      m_loopFd = fd;
    }
    std::vector<std::string> argv = Program();
    const std::string program = argv.back();
    if (m_kind == kExt4OtherDevice) {
      argv.insert(argv.end(), {"-t", "ext4", m_loop, m_mount});
      std::string words;
      int status = 0;
      if (RunTool(argv, &words, &status) == 0 && IsMountPoint(m_mount)) {
        m_mounted = true;
        return kMounted;
      }
      *why = Failure(program, status, words);
      return kEnded;
    }
    // -d keeps exfat-fuse in the foreground; its output goes to a log beside the image.
    if (m_kind == kFat32)
      argv.insert(argv.end(), {"-f", "-o", "rw+", m_image, m_mount});
    else
      argv.insert(argv.end(), {"-d", root ? m_loop : m_image, m_mount});
    const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Opened before the driver starts: any change of the mount table after shows on it.
    const int table = ::open("/proc/thread-self/mountinfo", O_RDONLY | O_CLOEXEC);
    int lifeline[2] = {-1, -1};
    if (log >= 0 && ::pipe2(lifeline, O_CLOEXEC) == 0) {
      m_daemon = SpawnKeptDriver(argv, log, lifeline[0]);
      ::close(lifeline[0]);
      m_lifeline = lifeline[1];
    }
    if (log >= 0) ::close(log);
    const int driver = m_daemon < 0 ? -1 : static_cast<int>(::syscall(SYS_pidfd_open, m_daemon, 0));
    // The driver mounts in its own time; the bound is for a driver that hangs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    EnTry r = kFailed;
    int status = 0;
    for (;;) {
      if (m_daemon < 0) {
        *why = "cannot start " + program;
        break;
      }
      if (IsMountPoint(m_mount)) {
        m_mounted = true;
        r = kMounted;
        break;
      }
      if (::waitpid(m_daemon, &status, WNOHANG) == m_daemon) {
        m_daemon = -1;
        EndDriver();
        *why = Failure(program, status, Said());
        r = kEnded;
        break;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        *why = program + " neither mounted nor ended within 60 s: " + Said();
        break;
      }
      pollfd events[2] = {{table, POLLPRI, 0}, {driver, POLLIN, 0}};
      if (table < 0 || driver < 0)
        ::usleep(10000);
      else
        ::poll(events, 2, static_cast<int>(left.count()));
    }
    if (table >= 0) ::close(table);
    if (driver >= 0) ::close(driver);
    if (r != kMounted) {
      EndDriver();
      // Mounted after all, as it ended.
      if (IsMountPoint(m_mount)) RunTool({"umount", "-l", m_mount});
    }
    return r;
  }

  // Ends the driver (its keeper kills it once the lifeline is closed) and waits for its keeper.
  void EndDriver() {
    if (m_lifeline >= 0) ::close(m_lifeline);
    m_lifeline = -1;
    int status = 0;
    if (m_daemon > 0) NmTestChild::WaitChild(m_daemon, &status, 60, "the driver's keeper");
    m_daemon = -1;
  }

  // What the driver wrote to its log, its end.
  std::string Said() const {
    std::ifstream in(m_log, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Tail(text.str());
  }

  bool Unmount() {
    if (!m_mounted) return true;
    const bool fuse = m_kind != kExt4OtherDevice;
    std::string words, again;
    int status = 0, againStatus = 0;
    const int r = fuse ? RunTool({"fusermount", "-u", m_mount}, &words, &status) : RunTool({"umount", m_mount}, &words, &status);
    if (r != 0 && !(fuse && RunTool({"umount", m_mount}, &again, &againStatus) == 0)) {
      m_why = "cannot unmount the image: " + Failure(fuse ? "fusermount" : "umount", status, words) +
              (fuse ? "; " + Failure("umount", againStatus, again) : std::string());
      return false;
    }
    m_mounted = false;
    // The driver ends once it has written everything back to the image.
    int ended = 0;
    if (m_daemon > 0 && !NmTestChild::WaitChild(m_daemon, &ended, 60, "the driver's keeper")) {
      m_daemon = -1;
      EndDriver();
      m_why = "the image's driver did not end within 60 s of its unmount: " + Said();
      return false;
    }
    m_daemon = -1;
    EndDriver();
    return true;
  }

  EnKind m_kind;
  std::string m_work, m_image, m_mount, m_log, m_loop, m_why, m_record;
  int m_loopFd = -1;
  // The driver's keeper, and the write end of its lifeline.
  pid_t m_daemon = -1;
  int m_lifeline = -1;
  int m_tries = 0;
  bool m_ok = false;
  bool m_mounted = false;
  bool m_ownNamespace = false;
};

}  // namespace NmTestMedium
