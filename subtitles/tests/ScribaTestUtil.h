// A temporary folder per test and small file helpers.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <ftw.h>
#include <unistd.h>

#include "platform/PlatformText.h"

class CScribaTempDir {
 public:
  CScribaTempDir() {
    char pattern[] = "/tmp/scriba-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_dir = made ? made : "/tmp";
  }
  ~CScribaTempDir() {
    // FTW_DEPTH visits the contents before their folder, since remove cannot delete a folder that
    // still holds files; FTW_PHYS keeps the walk from following symbolic links.
    nftw(m_dir.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  std::wstring WPath(const std::string& name) const { return NmPlatform::Utf8ToWide(Path(name)); }
  std::wstring Write(const std::string& name, const std::string& bytes) const {
    // The unnamed stream ends with this statement, so the file is flushed and closed before its
    // path is returned.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return WPath(name);
  }

 private:
  std::string m_dir;
};

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
