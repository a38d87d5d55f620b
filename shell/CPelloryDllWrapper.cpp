/*
 * Gives out the object makers of the version-2 material library, either as static functions or
 * through an IDllPellory object for code that takes an interface. Both ways end in Table(), which
 * asks the shared binding for the function table, loading the library if needed. The table is
 * fetched anew on each call, and null is returned when there is none.
 */
#include "shell/CPelloryDllWrapper.h"

#include <new>

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiPelloryDll {

namespace {

// Entry 1 with the sink, then entry 2; the result of entry 2.
int InitPellory(CDllBinding& binding) {
  auto* table = static_cast<SPelloryIntf*>(binding.LockedTable());
  table->InitDll(binding.LockedSink());
  return table->UninitDll();
}

const SDllBindingDesc kPelloryDesc = {
    "Pellory.dll", kDllLoader_Wide, "GetIntf", kPelloryIntfVersion, NmDbg::kDbgMod_Plr,
    kDllLoadTime_FirstUse, kDllAttempt_AfterLoad, kDllReport_All,
    "NiDll::NiPelloryDll::CPelloryDllWrapper::uLoadDll", 0,
    false, -1, true, InitPellory, nullptr};

SPelloryIntf* Table() { return static_cast<SPelloryIntf*>(CPelloryDllWrapper::Binding().Table()); }

}  // namespace

CDllBinding& CPelloryDllWrapper::Binding() {
  static CDllBinding s_Binding(kPelloryDesc);
  return s_Binding;
}

// The sink comes from the caller here and is recorded with the path, so this call belongs before
// the first load.
int CPelloryDllWrapper::SetDll(const wchar_t* path, NmDbg::IDbgLog* sink) {
  return Binding().SetDll(path, sink);
}

IDllPellory* CPelloryDllWrapper::GetIDllPellory() {
  // The lock keeps two first callers from making two objects. The object is never deleted, so its
  // pointer stays good; making it loads nothing. After a failed allocation the answer is null and
  // the next call tries again.
  static std::mutex s_Mutex;
  static CIDllPellory* s_pObject = nullptr;
  std::lock_guard<std::mutex> lock(s_Mutex);
  if (!s_pObject) s_pObject = new (std::nothrow) CIDllPellory;
  return s_pObject;
}

int CPelloryDllWrapper::uLoadDll() { return Binding().Load(); }

NiCwIfo::NmV2::IMtrlInfo* CPelloryDllWrapper::NewMtrlInfo() {
  SPelloryIntf* t = Table();
  return t ? t->NewMtrlInfo() : nullptr;
}

NiCwIfo::NmV2::IMtrlInfoCreate* CPelloryDllWrapper::NewMtrlInfoCreate() {
  SPelloryIntf* t = Table();
  return t ? t->NewMtrlInfoCreate() : nullptr;
}

NiCwIfo::NmV2::IMtrlInfoGet* CPelloryDllWrapper::NewMtrlInfoGet() {
  SPelloryIntf* t = Table();
  return t ? t->NewMtrlInfoGet() : nullptr;
}

// The class name is needed: a bare NewMtrlInfo() would call this method again without end.
NiCwIfo::NmV2::IMtrlInfo* CIDllPellory::NewMtrlInfo() { return CPelloryDllWrapper::NewMtrlInfo(); }
NiCwIfo::NmV2::IMtrlInfoCreate* CIDllPellory::NewMtrlInfoCreate() {
  return CPelloryDllWrapper::NewMtrlInfoCreate();
}
NiCwIfo::NmV2::IMtrlInfoGet* CIDllPellory::NewMtrlInfoGet() { return CPelloryDllWrapper::NewMtrlInfoGet(); }

}  // namespace NiPelloryDll
}  // namespace NiDll
