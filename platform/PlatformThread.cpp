#include "platform/PlatformThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace NmPlatform {

int CurrentThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

int CurrentProcessId() { return static_cast<int>(::getpid()); }

int GetThreadNice(int tid, int* nice) {
  // -1 is a nice value as well: only errno tells a failure.
  errno = 0;
  const int value = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  if (value == -1 && errno != 0) return errno;
  if (nice) *nice = value;
  return 0;
}

int SetThreadNice(int tid, int nice) {
  return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0 ? 0 : errno;
}

}  // namespace NmPlatform
