// The access check made before a courseware file is read.
#pragma once

namespace NmMtrlCommon {
namespace NmBaseFileOper {

class CFileMode {
 public:
  enum {
    kMode_Missing = 0,
    kMode_ReadWrite = 1,
    kMode_ReadOnly = 2,
    kMode_WriteOnly = 3,
    kMode_None = 4,
    kMode_Failed = 5,
  };

  // Status query, then access tests for writing and reading.
  static int GetFileMode(const wchar_t* path, bool missingIsError);
  // GetFileMode; a file that lacks read or write access is given both, and 1 is returned when
  // that succeeds.
  static int CheckChangeToRW(const wchar_t* path, bool missingIsError);
};

}  // namespace NmBaseFileOper
}  // namespace NmMtrlCommon
