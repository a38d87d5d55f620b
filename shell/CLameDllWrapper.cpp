/*
 * Loads the LAME encoder library, looks up its functions by name and keeps the handle, the table
 * of entries and a loaded flag for the whole process. A load collects the entries in a local table
 * and publishes them only when the required ones are all there. Callers load first and then call
 * through LameEntries, whose pointers are valid until the unload.
 */
#include "shell/CLameDllWrapper.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

#include "base/AppDirs.h"
#include "platform/PlatformLibrary.h"

namespace NmExptMp3 {

namespace {

std::mutex s_Lock;
std::atomic<bool> s_bLoaded{false};
void* s_hLib = nullptr;
SLameEntries s_Entries;

// A Windows name ("…/lame_enc.dll") names the library file of this system in the same folder.
std::string FileOf(const std::string& path) {
  // Both separators count: "lib\lame_enc.dll" gives the folder "lib" and the name "lame_enc.dll".
  const size_t slash = path.find_last_of("/\\");
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string file = NmPlatform::LibraryFileName(name, dir);
  return dir.empty() ? file : dir + "/" + file;
}

template <class T>
T Entry(void* lib, const char* name) {
  return reinterpret_cast<T>(NmPlatform::LibrarySymbol(lib, name));
}

}  // namespace

QString GetLameDllPath() { return GetDllDir() + "lame_enc.dll"; }

void LoadLameDll(const char* path) {
  std::lock_guard<std::mutex> g(s_Lock);
  // Tested under the lock, so a thread that waited for another's load does not load again. The
  // path is ignored once a library is loaded.
  if (s_bLoaded) return;
  void* lib = path && *path ? NmPlatform::LoadLibraryFile(FileOf(path)) : nullptr;
  if (!lib) throw std::runtime_error("Error loading lame_enc.DLL");
  using namespace NiDll::NiLameEnc;
  SLameEntries e;
  e.init = Entry<PFnBeInitStream>(lib, "beInitStream");
  e.encode = Entry<PFnBeEncodeChunk>(lib, "beEncodeChunk");
  e.deinit = Entry<PFnBeDeinitStream>(lib, "beDeinitStream");
  e.close = Entry<PFnBeCloseStream>(lib, "beCloseStream");
  e.version = Entry<PFnBeVersion>(lib, "beVersion");
  e.writeVbrHeader = Entry<PFnBeWriteVBRHeader>(lib, "beWriteVBRHeader");
  e.writeInfoTag = Entry<PFnBeWriteInfoTag>(lib, "beWriteInfoTag");
  e.flushNoGap = Entry<PFnBeFlushNoGap>(lib, "beFlushNoGap");
  // writeInfoTag is left out of the test, so its users must check it for null.
  if (!e.init || !e.encode || !e.deinit || !e.close || !e.version || !e.writeVbrHeader || !e.flushNoGap) {
    NmPlatform::FreeLibraryFile(lib);
    throw std::runtime_error("Unable to get LAME interfaces");
  }
  s_hLib = lib;
  s_Entries = e;
  // Set last, so whoever reads true finds the entries filled in.
  s_bLoaded = true;
}

void UnloadLameDll() {
  if (!s_bLoaded) return;
  NmPlatform::FreeLibraryFile(s_hLib);
  s_hLib = nullptr;
  s_Entries = SLameEntries();
  s_bLoaded = false;
}

bool IsLameDllLoaded() { return s_bLoaded; }

const SLameEntries& LameEntries() { return s_Entries; }

}  // namespace NmExptMp3
