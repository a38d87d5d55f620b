/*
 * Makes objects of the MP3-length library, which the shared binding loads and initialises through
 * InitZemlin on first use.
 */
#include "shell/CZemlinDllWrapper.h"

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiZemlin {

namespace {

int InitZemlin(CDllBinding& binding) {
  return static_cast<const SZemlinIntf*>(binding.LockedTable())->InitDll(binding.LockedSink());
}

// kDllAttempt_AfterInit counts an attempt only once InitDll has succeeded, so a failed
// initialisation is retried too, not just a failed file load.
const SDllBindingDesc kZemlinDesc = {
    "Zemlin.dll", kDllLoader_8Bit, "GetIntf", kZemlinIntfVersion, NmDbg::kDbgMod_Zml,
    kDllLoadTime_FirstUse, kDllAttempt_AfterInit, kDllReport_All,
    "NiDll::NiZemlin::CZemlinDllWrapper::uLoadDll", 1,
    false, 2, false, InitZemlin, nullptr};

}  // namespace

CDllBinding& CZemlinDllWrapper::Binding() {
  static CDllBinding s_Binding(kZemlinDesc);
  return s_Binding;
}

int CZemlinDllWrapper::SetDll(const char* path) { return Binding().SetDll(std::string(path ? path : "")); }

int CZemlinDllWrapper::uLoadDll() { return Binding().Load(); }

IZemlin* CZemlinDllWrapper::NewZemlin() {
  const auto* t = static_cast<const SZemlinIntf*>(Binding().Table());
  if (!t) return nullptr;
  IZemlin* zemlin = t->NewZemlin();
  // The library may return null, so the reset is guarded; callers get the object ready for use.
  if (zemlin) zemlin->iReset();
  return zemlin;
}

int CZemlinDllWrapper::FreeDll() { return Binding().FreeDll(); }

}  // namespace NiZemlin
}  // namespace NiDll
