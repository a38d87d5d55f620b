// Access questions that tell why the answer is no: each returns 0 or the error number.
#pragma once

#include <string>

namespace NmPlatform {

// What stands at path, links followed: 0 and whether it is a folder, or the error of the look-up
// (ENOENT, ENOTDIR, EACCES, ...).
int PathKind(const std::string& path, bool* isDir);

enum { kAccessThere = 0, kAccessRead = 1, kAccessWrite = 2, kAccessSearch = 4 };
// Whether this process (its effective ids) may read, write or search path, as asked by the bits
// of what (kAccessThere: whether it is there at all): 0, or the error (EACCES, EROFS, ENOENT, ...).
int AccessError(const std::string& path, int what);

}  // namespace NmPlatform
