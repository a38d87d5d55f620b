// Folders made, and what identifies the file a name leads to, each answering its error.
#pragma once

#include <string>

#include "platform/PlatformRead.h"

namespace NmPlatform {

// Makes one folder (0755): 0 when a folder stands at path afterwards (a link to one counts), or
// the error (EEXIST when something else stands there, ENOENT when its parent is missing).
int MakeFolder(const std::string& path);
// The same for the folder and every missing parent (ENOTDIR when a file stands at a part of it).
int MakeFolders(const std::string& path);

// The identity of the file that path leads to, links followed (EntryIdOf takes the name itself):
// 0 with out->there false when nothing is there, 0 with its identity, or the error.
int FileIdOf(const std::string& path, SEntryId* out);

}  // namespace NmPlatform
