/*
 * Checks an entry name part by part, splitting at either slash, and refuses it at the first part
 * that could lead out of the folder.
 */
#include "outside/fennick/ZipEntryName.h"

#include <cctype>

namespace NmFennick {

bool IsSafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\')
    return false;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
    return false;
  if (name.find('\0') != std::string::npos)
    return false;
  std::string rest = name;
  // Only one trailing separator goes: "dir/" leaves "dir", while "a/b//" leaves "a/b/", whose last
  // part is empty and refused.
  if (rest.back() == '/' || rest.back() == '\\')  // a folder entry
    rest.pop_back();
  size_t begin = 0;
  for (;;) {
    const size_t end = rest.find_first_of("/\\", begin);
    const std::string part = rest.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (part.empty() || part == "..")
      return false;
    if (end == std::string::npos)
      return true;
    begin = end + 1;
  }
}

}  // namespace NmFennick
