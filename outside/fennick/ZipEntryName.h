// Whether a name read from or written to a zip archive may become a path below a folder.
#pragma once

#include <string>

namespace NmFennick {

// False for an empty name, an absolute one ("/x", "\\x", "C:x"), one with a ".." part or an empty
// part ("a//b"). Both "/" and "\\" count as separators here. A trailing "/" marks a folder.
bool IsSafeEntryName(const std::string& name);

}  // namespace NmFennick
