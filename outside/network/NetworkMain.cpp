// Entry table of the network library. Nothing here talks to a network: the online pages say
// that the exchange is not available, and the courseware page shows the local list.
#include <QApplication>
#include <QPointer>

#include "base/DbgGlobal.h"
#include "outside/Network.h"
#include "outside/network/NetState.h"
#include "outside/network/WNetCw.h"
#include "outside/network/WNetMain.h"

namespace NiDll {
namespace NiNetwork {
namespace {

QPointer<NmNetwork::WNetStatusBar> g_pStatusBar;

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void SetSink(NmDbg::IDbgLog* sink) {
  if (sink) sink->AddRef();
  NmDbg::IDbgLog* old = NmDbg::g_pDbgLog.exchange(sink);
  if (old) old->Release();
}

int GetIntfVersion() { return kNetworkIntfVersion; }

// The record lives only during the call: its pointers are copied.
int InitDll(const SNetworkInit* init) {
  NmNetwork::SetInit(init);
  SetSink(init ? init->log : nullptr);
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Net, 1, "NiDll::NiNetwork::InitDll",
         "offline; courseware list %s.\n", NmNetwork::Init().dllStavik ? "from the manager" : "not available");
  return 0;
}

int UninitDll() {
  NmNetwork::SetInit(nullptr);
  SetSink(nullptr);
  return 0;
}

IWNetMain* NewWNetMain(QWidget* parent) { return HaveWidgets() ? new NmNetwork::WNetMain(parent) : nullptr; }

IWNetCw* NewWNetCw(QWidget* parent) { return HaveWidgets() ? new NmNetwork::WNetCw(parent) : nullptr; }

IWNetStatusBar* GetNetStatusBar() {
  if (!HaveWidgets())
    return nullptr;
  if (!g_pStatusBar)
    g_pStatusBar = new NmNetwork::WNetStatusBar;
  return g_pStatusBar.data();
}

const SNetworkIntf g_intf = {&GetIntfVersion, &InitDll, &UninitDll, &NewWNetMain, &NewWNetCw, &GetNetStatusBar};

}  // namespace
}  // namespace NiNetwork
}  // namespace NiDll

extern "C" __attribute__((visibility("default"))) const NiDll::NiNetwork::SNetworkIntf* GetIntf() {
  return &NiDll::NiNetwork::g_intf;
}
