// Questions about an output folder and the removal of one file, each answering its error.
#pragma once

#include <string>

namespace NmPlatform {

// The longest file name, in bytes, that the folder takes; 255 where it does not say.
long FolderNameMax(const std::string& folder);

// Why a new file could not be made in folder, as far as can be told before trying: 0, or the
// error of its look-up (ENOENT, ...; *found false then), ENOTDIR, the error of the access check
// (EACCES, EROFS), or ENOSPC when its disk has no block or file entry left for this user.
int FolderWriteError(const std::string& folder, bool* found = nullptr);

// Removes the entry at path, a folder never: 0, or the error (ENOENT when nothing is there).
int RemoveFileError(const std::string& path);

}  // namespace NmPlatform
