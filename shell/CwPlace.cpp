#include "shell/CwPlace.h"

#include <initializer_list>

#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NiCwIfo {

namespace {

bool CanBeSaved(const std::wstring& dirBaseName, std::initializer_list<const char*> extns) {
  const std::string base = NmPlatform::WideToUtf8(dirBaseName);
  if (NmPlatform::FolderRefusesWrites(NmPlatform::FolderOf(base))) return false;
  for (const char* extn : extns) {
    const std::string file = base + extn;
    if (NmPlatform::IsPlainFile(file) && !NmPlatform::CanAccess(file, 2)) return false;
  }
  return true;
}

}  // namespace

bool CwHistoryCanBeSaved(const std::wstring& dirBaseName) { return CanBeSaved(dirBaseName, {".mh1"}); }

bool CwScriptsCanBeSaved(const std::wstring& dirBaseName) { return CanBeSaved(dirBaseName, {".mt1", ".mn1"}); }

bool LearningSaveFailureToTell(int saved, ICwIfo* cw) {
  if (saved == 0) return false;
  const wchar_t* name = cw ? cw->iGetDirBaseName() : nullptr;
  return CwHistoryCanBeSaved(name ? name : L"");
}

}  // namespace NiCwIfo
