// Helpers of the option and settings tests: a private folder per test, file contents, and
// steps run in a child process without root.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/tests/ChildProcess.h"

namespace NmTest {

// A new folder under the system's temporary folder, readable by everyone, removed at the end.
class CTempDir {
 public:
  CTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tellimor-test-XXXXXX").string();
    if (::mkdtemp(&tmpl[0])) m_sPath = tmpl;
    ::chmod(m_sPath.c_str(), 0755);
  }
  ~CTempDir() {
    std::error_code ec;
    // Give back every permission first so that everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(m_sPath, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ec);
    std::filesystem::remove_all(m_sPath, ec);
  }
  const std::string& Path() const { return m_sPath; }
  std::string operator/(const std::string& name) const { return m_sPath + "/" + name; }

 private:
  std::string m_sPath;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

inline bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The names in folder, sorted: what a save left beside the file it wrote.
inline std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Runs the step in a child process; when the tests run as root the child first becomes the
// user "nobody" (65534). Returns the step's result, or -100 when the child did not end normally.
inline int RunUnprivileged(const std::function<int()>& step) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return -100;
  }
  if (pid == 0) {
    if (::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    }
    const int r = step();
    std::fflush(nullptr);
    ::_exit(r & 0xff);
  }
  int status = 0;
  if (!NmTestChild::WaitChild(pid, &status, 120, "the step without root", &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return -100;
  }
  if (!WIFEXITED(status)) return -100;
  const int code = WEXITSTATUS(status);
  return code > 127 ? code - 256 : code;
}

// Gives the folder to "nobody" when running as root, so that an unprivileged child can use it.
inline void GiveToNobody(const std::string& path) {
  if (::geteuid() == 0) {
    if (::chown(path.c_str(), 65534, 65534) != 0) {
    }
  }
}

}  // namespace NmTest
