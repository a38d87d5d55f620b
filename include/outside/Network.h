// The network library "Network": its entry table and the record its initialisation receives. The
// library file is "Network.dll" (Network.so here); its one export is "GetIntf". The service
// object it is handed (IAppNetInterface) and the widgets it makes are declared in AppServices.h
// and NetWidgets.h.
//
// The pages are made with the parent they are given, which owns them as usual in Qt; the status
// widget belongs to the library.
#pragma once

#include "AppServices.h"
#include "NetWidgets.h"

class QWidget;

namespace NmDbg {
class IDbgLog;
}

namespace NmAppBase {
class IHotKey;
}

namespace NiDll {
namespace NiNorvelDll {
class IDllNorvel;
}
namespace NiStavik {
class IDllStavik;
}

namespace NiNetwork {

enum { kNetworkIntfVersion = 2 };

// What InitDll receives. The record lives only during the call; the objects it points to stay the
// program's and outlive the library's use of them.
struct SNetworkInit {
  NmDbg::IDbgLog* log;                 // the library's log sink
  NmAppBase::IHotKey* hotKeys;         // the program's hotkey table
  IAppNetInterface* appNet;            // folders and languages
  NiStavik::IDllStavik* dllStavik;     // the courseware manager's entries
  NiNorvelDll::IDllNorvel* dllNorvel;  // the courseware data library's entries
};

// The table that "GetIntf" returns.
struct SNetworkIntf {
  int (*GetIntfVersion)();
  int (*InitDll)(const SNetworkInit* init);  // copies the pointers it keeps; 0 on success
  int (*UninitDll)();
  IWNetMain* (*NewWNetMain)(QWidget* parent);
  IWNetCw* (*NewWNetCw)(QWidget* parent);
  IWNetStatusBar* (*GetNetStatusBar)();
};

typedef const SNetworkIntf* (*PFnGetNetworkIntf)();

}  // namespace NiNetwork
}  // namespace NiDll
