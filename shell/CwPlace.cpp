#include "shell/CwPlace.h"

#include <initializer_list>

#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NiCwIfo {

namespace {

bool CanBeSaved(const std::wstring& dirBaseName, std::initializer_list<const char*> extns) {
  const std::string base = NmPlatform::WideToUtf8(dirBaseName);
  const std::string folder = NmPlatform::FolderOf(base);
  // A folder that is not there is no read-only place: the save says what is missing.
  if (NmPlatform::IsDirectory(folder) && !NmPlatform::CanAccess(folder, 2)) return false;
  for (const char* extn : extns) {
    const std::string file = base + extn;
    if (NmPlatform::IsPlainFile(file) && !NmPlatform::CanAccess(file, 2)) return false;
  }
  return true;
}

}  // namespace

bool CwHistoryCanBeSaved(const std::wstring& dirBaseName) { return CanBeSaved(dirBaseName, {".mh1"}); }

bool CwScriptsCanBeSaved(const std::wstring& dirBaseName) { return CanBeSaved(dirBaseName, {".mt1", ".mn1"}); }

}  // namespace NiCwIfo
