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

// A failed load or look-up: the error number the loader left (0 when it named none) and its text.
struct SLibraryError {
  int number = 0;
  std::string text;
};
// The path as given, not converted. OpenLibrary: dlopen(RTLD_NOW | RTLD_LOCAL); null on failure,
// with its error in *err.
void* OpenLibrary(const std::string& path, SLibraryError* err);
// The module at path when it is in the process already, with one more reference taken (free it
// with FreeLibraryFile); null otherwise. Nothing is loaded. "" names the program itself.
void* FindLoadedLibrary(const std::string& path);
// An export of handle; null when it is missing, with its error in *err.
void* FindLibrarySymbol(void* handle, const char* name, SLibraryError* err);

}  // namespace NmPlatform
