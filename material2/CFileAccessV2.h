// The probe the loaders run before they open a file: does it exist, may it be read and written.
#pragma once

#include <string>

namespace NmPellory {

enum EnFileAccessV2 {
  kFileAccess_Missing = 0,
  kFileAccess_ReadWrite = 1,
  kFileAccess_ReadOnly = 2,
  kFileAccess_WriteOnly = 3,
  kFileAccess_None = 4,
  kFileAccess_Error = 5,  // the status could not be taken for another reason
};

// stat, then access for reading and writing with the effective ids. Paths are UTF-8.
EnFileAccessV2 QueryFileAccess(const std::string& path);
EnFileAccessV2 QueryFileAccess(const wchar_t* path);

// The probe; for 2, 3 and 4 the owner's missing read or write bit is added (chmod), but only to a
// regular file this process owns. 1 when the file can then be read and written, else the probe's
// value. A link keeps its mode and that of the file it leads to: the save replaces the link, so
// the file it leads to answers for reading and the folder for writing.
EnFileAccessV2 RepairFileAccess(const std::string& path);
EnFileAccessV2 RepairFileAccess(const wchar_t* path);

}  // namespace NmPellory
