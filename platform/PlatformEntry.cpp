/*
 * Wraps status, path resolution and mode changes so that callers get plain fields and positive
 * error numbers. Paths are used as given, with no backslash conversion.
 */
#include "platform/PlatformEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FsCall.h"

namespace NmPlatform {

int ProbeEntry(const std::string& path, bool followLink, SEntryInfo* out) {
  struct stat st;
  const int r = FsStatAt(AT_FDCWD, path.c_str(), &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW);
  if (r < 0) return -r;
  // With out null the call still tells whether the look-up worked.
  if (out) {
    out->regular = S_ISREG(st.st_mode);
    out->dir = S_ISDIR(st.st_mode);
    out->link = S_ISLNK(st.st_mode);
    // 07777 keeps the set-id and sticky bits besides the permissions and drops the file type.
    out->mode = static_cast<unsigned>(st.st_mode & 07777);
    out->uid = static_cast<unsigned>(st.st_uid);
    out->size = static_cast<int64_t>(st.st_size);
  }
  return 0;
}

int CanonicalPathOf(const std::string& path, std::string* out) { return -FsRealPath(path.c_str(), out); }

int ChangeEntryMode(const std::string& path, unsigned mode) {
  const int r = FsChmodAt(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW);
  return r < 0 ? -r : 0;
}

unsigned EffectiveUserId() { return static_cast<unsigned>(::geteuid()); }

}  // namespace NmPlatform
