// Loading libraries by file name and resolving their exports.
#pragma once

#include <string>

namespace NmPlatform {

// "Norvel.dll" -> "Norvel.so". When a folder is given and the exact name is not in it,
// a file of the same name in another letter case is taken (Windows names are case-blind).
std::string LibraryFileName(const std::string& windowsName, const std::string& folder = std::string());

// dlopen(RTLD_NOW | RTLD_LOCAL); null on failure, with the reason in LastLibraryError.
void* LoadLibraryFile(const std::string& path);
void* LibrarySymbol(void* handle, const char* name);
void FreeLibraryFile(void* handle);
std::string LastLibraryError();

}  // namespace NmPlatform
