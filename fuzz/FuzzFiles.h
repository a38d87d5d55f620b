// Whole-file reads and writes of the fuzz targets' fixtures, made past the file layer so that its
// faults meet only the code under test.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace NmFuzz {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes at path: in place, or (as another program saves) written beside it and renamed over it.
inline bool WriteAll(const std::string& path, const uint8_t* data, size_t size, bool inPlace = false) {
  const std::string to = inPlace ? path : path + ".other";
  const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = close(fd) == 0 && ok;
  return ok && (inPlace || std::rename(to.c_str(), path.c_str()) == 0);
}

}  // namespace NmFuzz
