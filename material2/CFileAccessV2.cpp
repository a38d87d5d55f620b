/*
 * Sorts a path into one of the access states and, on request, tries to make the file usable by
 * adding mode bits. The wide overloads convert to UTF-8 and call the UTF-8 ones, a null pointer
 * counting as an empty path. Both operations rest on the same probe, which takes the status first
 * and asks about reading and writing only when that worked. The repair acts on that answer and the
 * status filled in with it, then probes again instead of relying on the mode change.
 */
#include "material2/CFileAccessV2.h"

#include <cerrno>

#include "platform/PlatformAccess.h"
#include "platform/PlatformEntry.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NmPellory {

namespace {

EnFileAccessV2 Probe(const std::string& fsPath, NmPlatform::SEntryInfo* st) {
  if (const int err = NmPlatform::ProbeEntry(fsPath, true, st))
    return (err == ENOENT || err == ENOTDIR) ? kFileAccess_Missing : kFileAccess_Error;
  const bool r = NmPlatform::AccessError(fsPath, NmPlatform::kAccessRead) == 0;
  const bool w = NmPlatform::AccessError(fsPath, NmPlatform::kAccessWrite) == 0;
  if (r && w) return kFileAccess_ReadWrite;
  if (r) return kFileAccess_ReadOnly;
  if (w) return kFileAccess_WriteOnly;
  return kFileAccess_None;
}

}  // namespace

EnFileAccessV2 QueryFileAccess(const std::string& path) {
  NmPlatform::SEntryInfo st;
  return Probe(NmPlatform::ToFsPath(path), &st);
}

EnFileAccessV2 QueryFileAccess(const wchar_t* path) {
  return QueryFileAccess(NmPlatform::WideToUtf8(path ? path : L""));
}

EnFileAccessV2 RepairFileAccess(const std::string& path) {
  const std::string fsPath = NmPlatform::ToFsPath(path);
  NmPlatform::SEntryInfo st;
  const EnFileAccessV2 found = Probe(fsPath, &st);
  // Missing and error lie outside the range 1 to 4, so they go back before any attempt at repair.
  if (found < kFileAccess_ReadWrite || found > kFileAccess_None) return found;
  // A link is replaced by the save, never written through or changed: the file it leads to counts
  // for reading, the folder for writing.
  NmPlatform::SEntryInfo own;
  if (NmPlatform::ProbeEntry(fsPath, false, &own) == 0 && own.link) {
    const bool r = found == kFileAccess_ReadWrite || found == kFileAccess_ReadOnly;
    const bool w = NmPlatform::AccessError(NmPlatform::FolderOf(fsPath), NmPlatform::kAccessWrite) == 0;
    if (r) return w ? kFileAccess_ReadWrite : kFileAccess_ReadOnly;
    return w ? kFileAccess_WriteOnly : kFileAccess_None;
  }
  if (found == kFileAccess_ReadWrite) return found;
  if (st.uid != NmPlatform::EffectiveUserId() || !st.regular) return found;
  unsigned mode = st.mode;
  // A file found with neither right passes both tests and gets both bits; a read-only one gets
  // only the write bit.
  if (found != kFileAccess_ReadOnly) mode |= NmPlatform::kModeRead;
  if (found != kFileAccess_WriteOnly) mode |= NmPlatform::kModeWrite;
  // Not through a link put there since the lstat.
  if (NmPlatform::ChangeEntryMode(fsPath, mode) != 0) return found;
  return Probe(fsPath, &st) == kFileAccess_ReadWrite ? kFileAccess_ReadWrite : found;
}

EnFileAccessV2 RepairFileAccess(const wchar_t* path) {
  return RepairFileAccess(NmPlatform::WideToUtf8(path ? path : L""));
}

}  // namespace NmPellory
