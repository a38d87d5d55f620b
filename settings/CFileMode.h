// Read and write access of a file, and granting the owner the missing access.
#pragma once

namespace NmUtils {
namespace NmFile {

enum EnFileMode {
  kFileMode_NotExist = 0,
  kFileMode_ReadWrite = 1,
  kFileMode_ReadOnly = 2,
  kFileMode_WriteOnly = 3,
  kFileMode_None = 4,
  kFileMode_StatFailed = 5,
};

class CFileMode {
 public:
  // statError, when given, receives the error of a failed status query (kFileMode_StatFailed).
  static EnFileMode GetFileMode(const wchar_t* path, int* statError = nullptr);
  // Grants the owner read and write access when one is missing; 1 when the file is readable
  // and writable afterwards, else the mode found. For a link the learner made, the file it leads
  // to is given the access (the settings save writes that file).
  static EnFileMode CheckChangeToRW(const wchar_t* path, int* statError = nullptr);
};

}  // namespace NmFile
}  // namespace NmUtils
