/*
 * Loads shared objects with dlopen, finds their symbols and turns a Windows library name into a
 * .so name. Failures are reported in two ways: LoadLibraryFile and LibrarySymbol keep the text in
 * one string shared by all threads, while OpenLibrary and FindLibrarySymbol fill the caller's own
 * record.
 */
#include "platform/PlatformLibrary.h"

#include <dlfcn.h>
#include <strings.h>

#include <cerrno>

#include <mutex>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"

namespace NmPlatform {

namespace {
std::mutex g_errMutex;
std::string g_lastError;
void SetError(const char* e) {
  std::lock_guard<std::mutex> lock(g_errMutex);
  g_lastError = e ? e : "";
}
}  // namespace

std::string LibraryFileName(const std::string& windowsName, const std::string& folder) {
  std::string name = windowsName;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  // A name that is just ".dll" is kept whole and becomes ".dll.so".
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0)
    name = name.substr(0, name.size() - 4);
  name += ".so";
  if (folder.empty()) return name;
  std::string dir = ToFsPath(folder);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  if (FileExists(dir + name)) return name;
  // The folder is searched only when the exact name is missing. With no match the built name is
  // returned, so the failure surfaces at the load.
  std::vector<std::string> names;
  if (ListFolder(dir, &names) == 0)
    for (const std::string& n : names)
      if (strcasecmp(n.c_str(), name.c_str()) == 0) return n;
  return name;
}

void* LoadLibraryFile(const std::string& path) {
  void* h = ::dlopen(ToFsPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  SetError(h ? nullptr : ::dlerror());
  return h;
}

void* LibrarySymbol(void* handle, const char* name) {
  if (!handle || !name) return nullptr;
  ::dlerror();
  // The older message was dropped just before, so the text read after a failure belongs to this
  // look-up.
  void* p = ::dlsym(handle, name);
  SetError(p ? nullptr : ::dlerror());
  return p;
}

void FreeLibraryFile(void* handle) {
  if (handle) ::dlclose(handle);
}

void* OpenLibrary(const std::string& path, SLibraryError* err) {
  errno = 0;
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // Saved before dlerror or the string copy can change it.
  const int number = errno;
  if (!h && err) {
    const char* text = ::dlerror();
    err->number = number;
    err->text = text ? text : "";
  }
  return h;
}

void* FindLoadedLibrary(const std::string& path) {
  return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

void* FindLibrarySymbol(void* handle, const char* name, SLibraryError* err) {
  ::dlerror();
  errno = 0;
  void* p = handle && name ? ::dlsym(handle, name) : nullptr;
  if (!p && err) {
    const int number = errno;
    const char* text = ::dlerror();
    err->number = number;
    err->text = text ? text : "";
  }
  return p;
}

std::string LastLibraryError() {
  // The copy is made under the lock, as another thread may be replacing the text.
  std::lock_guard<std::mutex> lock(g_errMutex);
  return g_lastError;
}

}  // namespace NmPlatform
