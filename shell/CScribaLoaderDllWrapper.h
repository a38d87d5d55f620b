// Binding of the subtitle loader library: loaded on the first request of one of its objects,
// uninitialised and unloaded at shutdown.
#pragma once

#include "ScribaIntf.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiScribasLoader {

class CScribaLoaderDllWrapper {
 public:
  // Records the path; loads nothing. 0.
  static int SetDll(const wchar_t* path);
  // 0, -1 on a load failure, or the result of the library's InitDll.
  static int uLoadDll();

  // Forwarders: load when no attempt counts yet; null when the library is not available.
  static IScribaLoader* NewScribaLoader();
  static IPlainTxtLoader* NewPlainTxtLoader();
  static ICharsetDetector* NewCharsetDetector();
  static ITxtLoaderUtil* NewTxtLoaderUtil();
  // Tests: where NewCharsetDetector takes its detector instead of the library; null restores it.
  static void SetCharsetDetectorSource(ICharsetDetector* (*source)());
  // Destroys a loader inside the library; never loads it. 0 when the library is not there.
  static int DeleteScribaLoader(IScribaLoader* loader);

  // Uninitialises and unloads; the binding is then as after SetDll. 0.
  static int FreeDll();

  static CDllBinding& Binding();
};

}  // namespace NiScribasLoader
}  // namespace NiDll
