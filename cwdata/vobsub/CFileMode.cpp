/*
 * Sorts a path by whether it can be read and written, and tries to open up a plain file that lacks
 * either right. GetFileMode does the sorting from a status call and two access tests;
 * CheckChangeToRW starts from its answer, changes the permission bits where that can help, and
 * asks GetFileMode again. Neither keeps any state, and both report trouble through the return
 * value and the log.
 */
#include "cwdata/vobsub/CFileMode.h"

#include <cerrno>
#include <string>

#include "base/DbgGlobal.h"
#include "platform/PlatformAccess.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NmMtrlCommon {
namespace NmBaseFileOper {

namespace {

// The path as narrow text of at most 255 characters, for the log.
std::string LogPath(const std::string& path) { return path.substr(0, 255); }

}  // namespace

int CFileMode::GetFileMode(const wchar_t* path, bool missingIsError) {
  static const char* kFunc = "NmMtrlCommon::NmBaseFileOper::CFileMode::GetFileMode";
  if (!path) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Invalid parameter to _wstat.\n");
    return kMode_Failed;
  }
  const std::string p = NmPlatform::WideToUtf8(path);
  NmPlatform::SFileStat st;
  switch (NmPlatform::StatFile(p, &st)) {
    case NmPlatform::kStatOk:
      break;
    case NmPlatform::kStatNotFound:
      NM_LOG(missingIsError ? NmDbg::kDbgLvl_Err : NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, kFunc,
             "File %s not found.\n", LogPath(p).c_str());
      return kMode_Missing;
    case NmPlatform::kStatInvalid:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Invalid parameter to _wstat.\n");
      return kMode_Failed;
    default:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Unexpected error in _stat.\n");
      return kMode_Failed;
  }
  // The status comes first because both access tests also fail for a missing path, which would
  // then pass for kMode_None.
  const bool readable = NmPlatform::AccessError(p, NmPlatform::kAccessRead) == 0;
  const bool writable = NmPlatform::AccessError(p, NmPlatform::kAccessWrite) == 0;
  if (readable && writable) return kMode_ReadWrite;
  if (readable) return kMode_ReadOnly;
  if (writable) return kMode_WriteOnly;
  return kMode_None;
}

int CFileMode::CheckChangeToRW(const wchar_t* path, bool missingIsError) {
  static const char* kFunc = "NmMtrlCommon::NmBaseFileOper::CFileMode::CheckChangeToRW";
  const int mode = GetFileMode(path, missingIsError);
  // kMode_ReadWrite needs no change, and kMode_Missing or kMode_Failed leave no file to work on.
  if (mode != kMode_ReadOnly && mode != kMode_WriteOnly && mode != kMode_None) return mode;
  const std::string p = NmPlatform::WideToUtf8(path);
  NmPlatform::SFileStat st;
  if (NmPlatform::StatFile(p, &st) == NmPlatform::kStatOk && st.isDir) return mode;
  // A link, FIFO or device keeps its mode: a link's mode is the file it leads to.
  if (!NmPlatform::IsPlainFile(p)) return mode;
  const int err = NmPlatform::ChangeMode(p, NmPlatform::kModeRead | NmPlatform::kModeWrite);
  if (err == 0) {
    // The permission bits are not the whole story (ACLs, read-only mounts): report what holds now.
    const int now = GetFileMode(path, missingIsError);
    // A file gone by the second look gives the mode of the first, so kMode_Missing from here means
    // that the first look found nothing.
    return now == kMode_ReadWrite ? kMode_ReadWrite : (now == kMode_Missing ? mode : now);
  }
  if (err == ENOENT)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "File %s not found\n", LogPath(p).c_str());
  else if (err == EINVAL)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Invalid parameter to chmod.\n");
  else
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Unexpected error in chmod.\n");
  // A refused change is not kMode_Failed: the caller gets the earlier mode and can still read a
  // kMode_ReadOnly file.
  return mode;
}

}  // namespace NmBaseFileOper
}  // namespace NmMtrlCommon
