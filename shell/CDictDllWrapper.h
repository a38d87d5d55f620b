// Binding of the dictionary library: loaded once, on first use or by InitDict; only a failed load
// and another version are reported. At shutdown it is uninitialised but stays mapped, since its
// widgets may still be alive in Qt's teardown.
#pragma once

#include "outside/Dict.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiDict {

class CDictDllWrapper {
 public:
  // Records the path; loads nothing. 0.
  static int SetDll(const char* path);
  // Loads when no load was attempted yet; 0 when the library is not available, else the answer
  // of its InitDll, handed the folder provider and a new log sink.
  static int InitDict(IAppDirs* appDirs);
  // -1 before any load was attempted (it never loads), 0 when the library is not available,
  // else the library's answer.
  static int SetMainWnd(QWidget* mainWindow);

  // Forwarders: load on first use; null while the library is not available.
  static IDict* GetDict();
  static IDictStatusBar* GetDictStatusBar();
  static IWDictMain* NewWDictMain(QWidget* parent);
  static IArticleView* NewArticleView(QWidget* parent);

  // Uninitialises the library and releases its sink; the module stays loaded. 0.
  static int UninitDll();

  static CDllBinding& Binding();
  // The sink InitDict made, or null.
  static NmDbg::IDbgLog* HeldSink();
};

}  // namespace NiDict
}  // namespace NiDll
