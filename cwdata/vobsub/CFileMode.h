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

  // The file's status, then access tests for reading and writing with the effective ids. A
  // missing file is logged as an error when missingIsError is set, else as information.
  static int GetFileMode(const wchar_t* path, bool missingIsError);
  // GetFileMode; a file that is not both readable and writable is given read and write
  // permission. 1 when the file is then readable and writable; when the change is refused, the
  // mode found (logged). Folders, links, FIFOs and devices are left as they are.
  static int CheckChangeToRW(const wchar_t* path, bool missingIsError);
};

}  // namespace NmBaseFileOper
}  // namespace NmMtrlCommon
