// Binding of the VobSub library: loaded on the first request of a loader or a ripper; every
// failure is reported, and a file that could not be loaded is tried again on the next request.
#pragma once

#include "outside/VobSub.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiVobSubDll {

class CVobSubLoaderDllWrapper {
 public:
  // Records the path, forgets any earlier load and its sink; loads nothing. 0.
  static int SetDll(const wchar_t* path);
  // 0, -1 when the library cannot be used, or the answer of its InitDll.
  static int uLoadDll();
  // Starts the library's load on a thread of its own, ahead of the first request.
  static void Preload();
  // New objects the caller deletes; null while the library is not available.
  static IVobSubLoader* NewVobSubLoader();
  static NiDVDRipper::IDVDSubRipper* NewDVDSubRipper();
  // Uninitialises and frees the library. 0.
  static int FreeDll();

  static CDllBinding& Binding();
};

}  // namespace NiVobSubDll
}  // namespace NiDll
