// Helpers of the log tests: a temporary folder per test and whole-file reads and writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace NmLogTest {

class CTempDir {
 public:
  CTempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so the folder then goes under /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tellimor-log-XXXXXX";
    // mkdtemp overwrites the six X characters in place, which is why it gets the string's own
    // writable buffer.
    char* made = ::mkdtemp(&pattern[0]);
    if (made) m_path = made;
  }
  ~CTempDir() {
    // With an error code remove_all reports a failed delete there instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// A missing file reads as an empty string, just like an empty one.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

}  // namespace NmLogTest
