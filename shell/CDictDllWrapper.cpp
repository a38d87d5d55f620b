/*
 * Forwards calls to the dictionary library through the function table that one shared CDllBinding
 * hands out. Asking for the table is what loads the library, so a forwarder needs no load before
 * it. The log sink is held here and not in the binding, because InitDict makes it after the load.
 */
#include "shell/CDictDllWrapper.h"

#include "base/CDllDbgLogCallback.h"
#include "base/DbgGlobal.h"
#include "shell/CHeldSink.h"

namespace NiDll {
namespace NiDict {

namespace {

// With kDllAttempt_Once a failed file load is not tried again until SetDll or UninitDll clears the
// attempt. A missing export stays silent, as its report bit is not set.
const SDllBindingDesc kDictDesc = {
    "Dict.dll", kDllLoader_8Bit, "GetIntf", kDictIntfVersion, NmDbg::kDbgMod_Dic,
    kDllLoadTime_FirstUse, kDllAttempt_Once, kDllReport_Load | kDllReport_Version,
    "NiDll::NiDict::CDictDllWrapper::uLoadDll", 1,
    false, 3, true, nullptr, nullptr};

// InitDict's sink: the frame makes none, since loading does not initialise this library.
CHeldSink g_Sink;

const SDictIntf* Table() { return static_cast<const SDictIntf*>(CDictDllWrapper::Binding().Table()); }

}  // namespace

CDllBinding& CDictDllWrapper::Binding() {
  static CDllBinding s_Binding(kDictDesc);
  return s_Binding;
}

NmDbg::IDbgLog* CDictDllWrapper::HeldSink() {
  return g_Sink.Get();
}

int CDictDllWrapper::SetDll(const char* path) {
  // HasModule has to be asked first: the binding's SetDll forgets the module handle.
  g_Sink.Reset(Binding().HasModule());
  return Binding().SetDll(std::string(path ? path : ""));
}

int CDictDllWrapper::InitDict(IAppDirs* appDirs) {
  const SDictIntf* t = Table();
  if (!t) return 0;
  NmDbg::IDbgLog* sink = new NmDbg::CDllDbgLogCallback(NmDbg::kDbgMod_Dic);
  const int result = t->InitDll(appDirs, sink);
  // The library took its own reference if it keeps the sink; the binding holds one more.
  g_Sink.Replace(sink);
  return result;
}

int CDictDllWrapper::SetMainWnd(QWidget* mainWindow) {
  // This test comes before Table(), which would load the library.
  if (!Binding().Attempted()) return -1;
  const SDictIntf* t = Table();
  return t ? t->SetMainWnd(mainWindow) : 0;
}

IDict* CDictDllWrapper::GetDict() {
  const SDictIntf* t = Table();
  return t ? t->GetDict() : nullptr;
}

IDictStatusBar* CDictDllWrapper::GetDictStatusBar() {
  const SDictIntf* t = Table();
  return t ? t->GetDictStatusBar() : nullptr;
}

IWDictMain* CDictDllWrapper::NewWDictMain(QWidget* parent) {
  const SDictIntf* t = Table();
  return t ? t->NewWDictMain(parent) : nullptr;
}

IArticleView* CDictDllWrapper::NewArticleView(QWidget* parent) {
  const SDictIntf* t = Table();
  return t ? t->NewArticleView(parent) : nullptr;
}

int CDictDllWrapper::UninitDll() {
  // The library's uninitialisation, entry 3, runs in here, so the sink is let go only afterwards.
  Binding().FreeDll();
  g_Sink.Replace(nullptr);
  return 0;
}

}  // namespace NiDict
}  // namespace NiDll
