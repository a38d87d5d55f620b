// Binding of the MP3-length library: loaded on first use; every failure is reported, and tried
// again on the next use until the library has initialised.
#pragma once

#include "outside/Zemlin.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiZemlin {

class CZemlinDllWrapper {
 public:
  // Records the path; loads nothing. 0.
  static int SetDll(const char* path);
  // 0, -1 when the library cannot be used, or the answer of its InitDll.
  static int uLoadDll();
  // A new object, already reset, that the caller deletes; null while the library is not available.
  static IZemlin* NewZemlin();
  // Uninitialises and frees the library. 0.
  static int FreeDll();

  static CDllBinding& Binding();
};

}  // namespace NiZemlin
}  // namespace NiDll
