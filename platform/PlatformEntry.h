// What stands at a path, who may use it, and its mode, through the file layer. Each call returns
// 0 or an error number.
#pragma once

#include <cstdint>
#include <string>

namespace NmPlatform {

struct SEntryInfo {
  bool regular = false;
  bool dir = false;
  bool link = false;   // only when the link itself was asked for
  unsigned mode = 0;   // permission bits (07777)
  unsigned uid = 0;
  int64_t size = 0;
};
// The status of path (followLink: of what a link leads to; otherwise of the link itself).
int ProbeEntry(const std::string& path, bool followLink, SEntryInfo* out);
// path with every link, "." and ".." resolved: 0, or the error (ENOENT when a part is missing).
int CanonicalPathOf(const std::string& path, std::string* out);
// The permission bits of path itself, never through a link (a link at path: EOPNOTSUPP or
// ELOOP).
int ChangeEntryMode(const std::string& path, unsigned mode);
// The effective user id of the process.
unsigned EffectiveUserId();

}  // namespace NmPlatform
