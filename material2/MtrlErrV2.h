// Result codes of the version-2 material library; 0 is success.
#pragma once

#include <cstdint>

namespace NmPellory {

enum EnMtrlErrV2 : uint32_t {
  kMtrlV2Err_Ok = 0,
  kMtrlV2Err_Unknown = 0x10000000,       // unexpected failure, a block over its size limit
  kMtrlV2Err_Internal = 0x10000001,      // block of unexpected length or larger than its room, no file name, probe error
  kMtrlV2Err_BadDirName = 0x10000002,    // material base path without a folder separator
  kMtrlV2Err_NotExist = 0x10000004,      // the .mf2 file is missing (editing load)
  kMtrlV2Err_Unreadable = 0x10000005,    // the .mf2 file cannot be read (not a regular file, a read error)
  kMtrlV2Err_Unwritable = 0x10000006,    // read-only and not made writable (editing load)
  kMtrlV2Err_Open = 0x10000007,          // opening for reading failed
  kMtrlV2Err_SeekRead = 0x10000008,
  kMtrlV2Err_Read = 0x10000009,          // the file ends before what its header says it holds
  kMtrlV2Err_Format = 0x1000000a,        // a tag, magic or field that does not hold
  kMtrlV2Err_Version = 0x1000000b,
  kMtrlV2Err_OpenWrite = 0x1000000c,
  kMtrlV2Err_SeekWrite = 0x1000000d,
  kMtrlV2Err_Write = 0x1000000e,         // a write or the close failed
  kMtrlV2Err_HistUnreadable = 0x10000011,  // the history file cannot be read: left as it is
  kMtrlV2Err_HistUnwritable = 0x10000012,
  kMtrlV2Err_HistOpenWrite = 0x10000017,  // the history file could not be opened for writing
  kMtrlV2Err_HistWrite = 0x10000018,      // a write, the close or the rename of the history file failed
};

// Thrown inside a load or a save and caught at the operation, which answers its code.
struct CMtrlErrV2 {
  uint32_t code;
};

[[noreturn]] inline void ThrowMtrlErr(uint32_t code) { throw CMtrlErrV2{code}; }

}  // namespace NmPellory
