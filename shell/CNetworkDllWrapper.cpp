/*
 * Reaches the network library through one shared CDllBinding and the function table it yields.
 * Table() loads the library when needed, but its InitDll is run by InitNetwork alone, which also
 * makes the log sink that g_Sink holds afterwards. The forwarders turn a missing table into null.
 */
#include "shell/CNetworkDllWrapper.h"

#include "base/CDllDbgLogCallback.h"
#include "base/DbgGlobal.h"
#include "shell/CHeldSink.h"

namespace NiDll {
namespace NiNetwork {

namespace {

// The two last slots, where other bindings put an init and a clean-up function, are null, so a
// load by a forwarder leaves InitDll still to be called.
const SDllBindingDesc kNetworkDesc = {
    "Network.dll", kDllLoader_8Bit, "GetIntf", kNetworkIntfVersion, NmDbg::kDbgMod_Net,
    kDllLoadTime_FirstUse, kDllAttempt_Once, kDllReport_Load,
    "NiDll::NiNetwork::CNetworkDllWrapper::uLoadDll", 0,
    false, 2, false, nullptr, nullptr};

// InitNetwork's sink: the frame makes none, since loading does not initialise this library.
CHeldSink g_Sink;

const SNetworkIntf* Table() {
  return static_cast<const SNetworkIntf*>(CNetworkDllWrapper::Binding().Table());
}

}  // namespace

CDllBinding& CNetworkDllWrapper::Binding() {
  static CDllBinding s_Binding(kNetworkDesc);
  return s_Binding;
}

NmDbg::IDbgLog* CNetworkDllWrapper::HeldSink() {
  return g_Sink.Get();
}

int CNetworkDllWrapper::SetDll(const char* path) {
  // HasModule is asked before the binding takes the new path, so the answer is about the library
  // loaded under the old one.
  g_Sink.Reset(Binding().HasModule());
  return Binding().SetDll(std::string(path ? path : ""));
}

int CNetworkDllWrapper::InitNetwork(IAppNetInterface* appNet, NmAppBase::IHotKey* hotKeys,
                                    NiStavik::IDllStavik* dllStavik, NiNorvelDll::IDllNorvel* dllNorvel) {
  const SNetworkIntf* t = Table();
  if (!t) return 0;
  NmDbg::IDbgLog* sink = new NmDbg::CDllDbgLogCallback(NmDbg::kDbgMod_Net);
  SNetworkInit init;
  init.log = sink;
  init.hotKeys = hotKeys;
  init.appNet = appNet;
  init.dllStavik = dllStavik;
  init.dllNorvel = dllNorvel;
  const int result = t->InitDll(&init);
  // Replaced only after InitDll has received the new sink, so a library initialised earlier is not
  // left with a released one. Each further call repeats both steps.
  g_Sink.Replace(sink);
  return result;
}

IWNetMain* CNetworkDllWrapper::NewWNetMain(QWidget* parent) {
  const SNetworkIntf* t = Table();
  return t ? t->NewWNetMain(parent) : nullptr;
}

IWNetCw* CNetworkDllWrapper::NewWNetCw(QWidget* parent) {
  const SNetworkIntf* t = Table();
  return t ? t->NewWNetCw(parent) : nullptr;
}

IWNetStatusBar* CNetworkDllWrapper::GetNetStatusBar() {
  const SNetworkIntf* t = Table();
  return t ? t->GetNetStatusBar() : nullptr;
}

int CNetworkDllWrapper::FreeDll() {
  Binding().FreeDll();  // UninitDll first: the library may log until then
  g_Sink.Replace(nullptr);
  return 0;
}

}  // namespace NiNetwork
}  // namespace NiDll
