/*
 * Hands out the objects of the courseware library by forwarding to the function table that a
 * single CDllBinding obtains. Each static function asks the binding for the table on every call
 * and gives null when there is none. CIDllNorvel offers the same functions as an object and routes
 * them back to the static ones, so both ways share one binding and one load.
 */
#include "shell/CMtrlInfoV3DllWrapper.h"

#include <new>

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiNorvelDll {

namespace {

// Initialises only a library that is not initialised yet; the result of InitDll.
int InitNorvel(CDllBinding& binding) {
  auto* table = static_cast<SNorvelIntf*>(binding.LockedTable());
  // A library that is already initialised counts as success, and the sink of this binding is then
  // not handed to it.
  if (table->IsInited()) return 0;
  return table->InitDll(binding.LockedSink());
}

// The values are matched to the members of SDllBindingDesc by position, so their order must follow
// that struct. InitNorvel goes in as a callback.
const SDllBindingDesc kNorvelDesc = {
    "Norvel.dll", kDllLoader_Wide, "GetIntf", kNorvelIntfVersion, NmDbg::kDbgMod_Nrv,
    kDllLoadTime_FirstUse, kDllAttempt_AfterLoad, kDllReport_All,
    "NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::uLoadDll", 1,
    false, -1, true, InitNorvel, nullptr};

SNorvelIntf* Table() { return static_cast<SNorvelIntf*>(CMtrlInfoV3DllWrapper::Binding().Table()); }

}  // namespace

CDllBinding& CMtrlInfoV3DllWrapper::Binding() {
  static CDllBinding s_Binding(kNorvelDesc);
  return s_Binding;
}

int CMtrlInfoV3DllWrapper::SetDll(const wchar_t* path, NmDbg::IDbgLog* sink) {
  return Binding().SetDll(path, sink);
}

IDllNorvel* CMtrlInfoV3DllWrapper::GetIDllNorvel() {
  static std::mutex s_Mutex;
  static CIDllNorvel* s_pObject = nullptr;
  std::lock_guard<std::mutex> lock(s_Mutex);
  // The object is shared and never deleted, so callers must not delete it. When memory runs out
  // the pointer stays null, the caller gets null and the next call tries again.
  if (!s_pObject) s_pObject = new (std::nothrow) CIDllNorvel;
  return s_pObject;
}

int CMtrlInfoV3DllWrapper::uLoadDll() { return Binding().Load(); }

NiCwIfo::NiV3::ICwFmtGlbl* CMtrlInfoV3DllWrapper::GetCwFmtGlbl() {
  SNorvelIntf* t = Table();
  return t ? t->GetCwFmtGlbl() : nullptr;
}

NiCwIfo::NiV3::ICwIfo* CMtrlInfoV3DllWrapper::NewCwIfo() {
  SNorvelIntf* t = Table();
  return t ? t->NewCwIfo() : nullptr;
}

NiCwIfo::NiV3::ICwCreate* CMtrlInfoV3DllWrapper::NewCwCreate() {
  SNorvelIntf* t = Table();
  return t ? t->NewCwCreate() : nullptr;
}

NiCwIfo::NiV3::ICwGet* CMtrlInfoV3DllWrapper::NewCwGet() {
  SNorvelIntf* t = Table();
  return t ? t->NewCwGet() : nullptr;
}

NiCwIfo::NiV3::ICwNet* CMtrlInfoV3DllWrapper::NewCwNet() {
  SNorvelIntf* t = Table();
  return t ? t->NewCwNet() : nullptr;
}

NiCwIfo::NiV3::ICwFiles* CMtrlInfoV3DllWrapper::NewCwFiles() {
  SNorvelIntf* t = Table();
  return t ? t->NewCwFiles() : nullptr;
}

// The class name in front is needed: without it each method would call itself.
NiCwIfo::NiV3::ICwFmtGlbl* CIDllNorvel::GetCwFmtGlbl() { return CMtrlInfoV3DllWrapper::GetCwFmtGlbl(); }
NiCwIfo::NiV3::ICwIfo* CIDllNorvel::NewCwIfo() { return CMtrlInfoV3DllWrapper::NewCwIfo(); }
NiCwIfo::NiV3::ICwCreate* CIDllNorvel::NewCwCreate() { return CMtrlInfoV3DllWrapper::NewCwCreate(); }
NiCwIfo::NiV3::ICwGet* CIDllNorvel::NewCwGet() { return CMtrlInfoV3DllWrapper::NewCwGet(); }
NiCwIfo::NiV3::ICwNet* CIDllNorvel::NewCwNet() { return CMtrlInfoV3DllWrapper::NewCwNet(); }
NiCwIfo::NiV3::ICwFiles* CIDllNorvel::NewCwFiles() { return CMtrlInfoV3DllWrapper::NewCwFiles(); }

}  // namespace NiNorvelDll
}  // namespace NiDll
