#include "export/OutputName.h"

#include <unistd.h>

namespace NmExptMp3 {

long FolderNameMax(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const long n = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  return n > 0 ? n : 255;
}

size_t FileNameBytes(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path.size() : path.size() - slash - 1;
}

}  // namespace NmExptMp3
