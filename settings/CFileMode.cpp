#include "settings/CFileMode.h"

#include <cerrno>
#include <string>

#include "base/DbgGlobal.h"
#include "platform/PlatformAccess.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NmUtils {
namespace NmFile {

namespace {

EnFileMode AccessMode(const std::string& path) {
  const bool canWrite = NmPlatform::AccessError(path, NmPlatform::kAccessWrite) == 0;
  const bool canRead = NmPlatform::AccessError(path, NmPlatform::kAccessRead) == 0;
  if (canRead && canWrite) return kFileMode_ReadWrite;
  if (canRead) return kFileMode_ReadOnly;
  if (canWrite) return kFileMode_WriteOnly;
  return kFileMode_None;
}

}  // namespace

EnFileMode CFileMode::GetFileMode(const wchar_t* path, int* statError) {
  static const char kFunc[] = "NmUtils::NmFile::CFileMode::GetFileMode";
  if (statError) *statError = 0;
  if (!path) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Bas, 0, kFunc, "Invalid parameter to _wstat.\n");
    if (statError) *statError = EINVAL;
    return kFileMode_StatFailed;
  }
  const std::string file = NmPlatform::WideToUtf8(path);
  const int err = NmPlatform::PathKind(file, nullptr);
  if (err == 0) return AccessMode(file);
  if (err == ENOENT || err == ENOTDIR) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Bas, 0, kFunc, "File %s not found.\n", file.c_str());
    return kFileMode_NotExist;
  }
  if (statError) *statError = err;
  if (err == EINVAL || err == ENAMETOOLONG)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Bas, 0, kFunc, "Invalid parameter to _wstat.\n");
  else
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Bas, 0, kFunc, "Unexpected error in _stat.\n");
  return kFileMode_StatFailed;
}

EnFileMode CFileMode::CheckChangeToRW(const wchar_t* path, int* statError) {
  static const char kFunc[] = "NmUtils::NmFile::CFileMode::CheckChangeToRW";
  const EnFileMode mode = GetFileMode(path, statError);
  if (mode == kFileMode_NotExist || mode == kFileMode_ReadWrite || mode == kFileMode_StatFailed) return mode;

  // A settings file of the program's own folder may be a link the learner made: its save writes
  // the file the link leads to, so that file is the one given the access; a link's mode is never
  // changed.
  const std::string file = NmPlatform::SaveTargetPath(NmPlatform::WideToUtf8(path));
  const int err = NmPlatform::ChangeMode(file, NmPlatform::kModeRead | NmPlatform::kModeWrite);
  if (err != 0) {
    if (err == ENOENT)
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Bas, 0, kFunc, "File %s not found\n", file.c_str());
    else if (err == EINVAL)
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Bas, 0, kFunc, "Invalid parameter to chmod.\n");
    else
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Bas, 0, kFunc, "Unexpected error in chmod.\n");
    return mode;
  }
  // The owner's bits may not be what decides (another owner, group bits): test again.
  if (AccessMode(file) != kFileMode_ReadWrite) return mode;
  NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Bas, 0, kFunc, "File %s made readable and writable.\n", file.c_str());
  return kFileMode_ReadWrite;
}

}  // namespace NmFile
}  // namespace NmUtils
