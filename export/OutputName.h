// How long a name the folder of an output file takes.
#pragma once

#include <cstddef>
#include <string>

namespace NmExptMp3 {

// The longest file name, in bytes, that the folder of path takes (255 where it does not say).
long FolderNameMax(const std::string& path);
// The bytes of path's last part.
size_t FileNameBytes(const std::string& path);

}  // namespace NmExptMp3
