// File and folder checks before the option library opens, writes or replaces a file.
#pragma once

#include <string>

#include "options/mrv/MrvException.h"

namespace mrv {
namespace acs {

MRV_DECLARE_ABSTRACT_ERROR(AcsError, Exception);
MRV_DECLARE_ERROR(AcsFatal, AcsError, "acs/fatal");
MRV_DECLARE_ERROR(AcsNotFound, AcsError, "acs/notfound");
MRV_DECLARE_ERROR(AcsNotAFile, AcsError, "acs/file");
MRV_DECLARE_ERROR(AcsNotADirectory, AcsError, "acs/directory");
MRV_DECLARE_ERROR(AcsAccess, AcsError, "acs/access");
MRV_DECLARE_ERROR(AcsRead, AcsAccess, "acs/access/read");
MRV_DECLARE_ERROR(AcsWrite, AcsAccess, "acs/access/write");

// Each returns when the path (UTF-8) is of the kind it names and the process may access it so;
// throws one of the errors above otherwise.
void CheckFileReadable(const std::string& path);
void CheckDirReadable(const std::string& path);
void CheckFileWritable(const std::string& path);
void CheckDirWritable(const std::string& path);

}  // namespace acs

namespace util {

// The system's text for an error number; "Unknown Error" when it has none.
std::string SystemErrorText(int code);

}  // namespace util
}  // namespace mrv
