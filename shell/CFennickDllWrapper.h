// Binding of the zip library: loaded on first use (the program names it but asks for none of its
// objects); every failure is reported, and tried again until the library has initialised.
#pragma once

#include "outside/Fennick.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiFennick {

class CFennickDllWrapper {
 public:
  // Records the path and forgets any earlier load; loads nothing. 0.
  static int SetDll(const wchar_t* path);
  // 0, -1 when the library cannot be used, or the answer of its InitDll.
  static int uLoadModule();
  // New objects the caller deletes; null while the library is not available.
  static IPacker* NewPacker();
  static IUnpacker* NewUnpacker();
  // Uninitialises and frees the library. 0.
  static int FreeDll();

  static CDllBinding& Binding();
};

}  // namespace NiFennick
}  // namespace NiDll
