// What this test process may do beyond an ordinary user's rights, each probed once: give a file
// to another user, mount a tmpfs, run a child as the user nobody. A test that needs one checks
// it at its start and skips the whole case otherwise.
#pragma once

#include <grp.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/tests/ChildProcess.h"

namespace NmTestPriv {

constexpr uid_t kNobody = 65534;

namespace Detail {
inline std::string ProbeFolder() {
  char dir[] = "/tmp/priv-probe-XXXXXX";
  return ::mkdtemp(dir) ? std::string(dir) : std::string();
}
}  // namespace Detail

// chown of a fresh file to nobody succeeds.
inline bool CanChown() {
  static const bool can = [] {
    const std::string dir = Detail::ProbeFolder();
    if (dir.empty()) return false;
    const bool ok = ::chown(dir.c_str(), kNobody, kNobody) == 0;
    ::rmdir(dir.c_str());
    return ok;
  }();
  return can;
}

// A tmpfs can be mounted (root with CAP_SYS_ADMIN in a namespace that allows it).
inline bool CanMountTmpfs() {
  static const bool can = [] {
    const std::string dir = Detail::ProbeFolder();
    if (dir.empty()) return false;
    const bool ok = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (ok) ::umount2(dir.c_str(), MNT_DETACH);
    ::rmdir(dir.c_str());
    return ok;
  }();
  return can;
}

// A child can give up its rights for the user and group nobody.
inline bool CanDropToNobody() {
  static const bool can = [] {
    if (::geteuid() == kNobody) return false;
    // The child makes only system calls, which no lock of another thread can hold: it may be
    // forked beside threads.
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      ::_exit(::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? 0 : 1);
    }
    int status = 0;
    return NmTestChild::WaitChild(pid, &status, 60, "the probe of another user") && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }();
  return can;
}

// A folder of mode 0555 refuses this process a new file (it is not root, or root without
// CAP_DAC_OVERRIDE): what a test without another user falls back to.
inline bool ModesBind() {
  static const bool bind = [] {
    const std::string dir = Detail::ProbeFolder();
    if (dir.empty()) return false;
    const std::string file = dir + "/f";
    ::chmod(dir.c_str(), 0555);
    const bool made = ::mkdir(file.c_str(), 0700) == 0;
    if (made) ::rmdir(file.c_str());
    ::chmod(dir.c_str(), 0700);
    ::rmdir(dir.c_str());
    return !made;
  }();
  return bind;
}

// Another user's files can be made and a child can act as that user.
inline bool CanActAsAnotherUser() { return CanChown() && CanDropToNobody(); }

constexpr const char* kNoOtherUser = "needs rights to give files to user nobody and run a child as nobody (root)";
constexpr const char* kNoMount = "no tmpfs can be mounted here (needs CAP_SYS_ADMIN in a mount namespace that allows it)";

}  // namespace NmTestPriv
