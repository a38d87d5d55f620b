#include "base/BadFileCopy.h"

#include <cstdio>

#include "platform/PlatformFile.h"

namespace NmDbg {

bool KeepBadFileCopy(const std::string& path) {
  FILE* f = NmPlatform::FileOpen(path, "rb");
  if (!f) return false;
  std::string bytes;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool read = std::ferror(f) == 0;
  std::fclose(f);
  return read && NmPlatform::WriteFileReplace(path + ".bad", bytes.data(), bytes.size());
}

}  // namespace NmDbg
