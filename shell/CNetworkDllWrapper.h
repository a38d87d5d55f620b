// Binding of the network library: loaded once, on first use or by InitNetwork; only a failed file
// load is reported. InitNetwork hands it the program's objects in one record.
#pragma once

#include "outside/Network.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiNetwork {

class CNetworkDllWrapper {
 public:
  // Records the path; loads nothing. 0.
  static int SetDll(const char* path);
  // Loads when no load was attempted yet; 0 when the library is not available (nothing is
  // called), else the answer of its InitDll, handed a new log sink and the four objects.
  static int InitNetwork(IAppNetInterface* appNet, NmAppBase::IHotKey* hotKeys,
                         NiStavik::IDllStavik* dllStavik, NiNorvelDll::IDllNorvel* dllNorvel);

  // Forwarders: load on first use; null while the library is not available.
  static IWNetMain* NewWNetMain(QWidget* parent);
  static IWNetCw* NewWNetCw(QWidget* parent);
  static IWNetStatusBar* GetNetStatusBar();

  // Uninitialises and frees the library and releases its sink. 0.
  static int FreeDll();

  static CDllBinding& Binding();
  // The sink InitNetwork made, or null.
  static NmDbg::IDbgLog* HeldSink();
};

}  // namespace NiNetwork
}  // namespace NiDll
