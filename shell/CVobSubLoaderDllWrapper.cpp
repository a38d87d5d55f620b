/*
 * Makes subtitle loaders and rippers from the VobSub library. A request goes through Table() to
 * the shared binding, which loads the library and runs InitVobSub if needed; Preload only starts
 * that work earlier.
 */
#include "shell/CVobSubLoaderDllWrapper.h"

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiVobSubDll {

namespace {

// The library's answer is passed on and becomes the result of uLoadDll.
int InitVobSub(CDllBinding& binding) {
  return static_cast<const SVobSubIntf*>(binding.LockedTable())->InitDll(binding.LockedSink());
}

const SDllBindingDesc kVobSubDesc = {
    "vobsub.dll", kDllLoader_Wide, "GetIntf", kVobSubIntfVersion, NmDbg::kDbgMod_VoS,
    kDllLoadTime_FirstUse, kDllAttempt_AfterLoad, kDllReport_All,
    "NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::uLoadDll", 1,
    false, 2, false, InitVobSub, nullptr};

const SVobSubIntf* Table() {
  return static_cast<const SVobSubIntf*>(CVobSubLoaderDllWrapper::Binding().Table());
}

}  // namespace

CDllBinding& CVobSubLoaderDllWrapper::Binding() {
  static CDllBinding s_Binding(kVobSubDesc);
  return s_Binding;
}

int CVobSubLoaderDllWrapper::SetDll(const wchar_t* path) { return Binding().SetDll(path); }

int CVobSubLoaderDllWrapper::uLoadDll() { return Binding().Load(); }

// Needs the path from SetDll first. It reports nothing back: the outcome shows in uLoadDll or in a
// null object.
void CVobSubLoaderDllWrapper::Preload() { Binding().StartPreload(); }

IVobSubLoader* CVobSubLoaderDllWrapper::NewVobSubLoader() {
  const SVobSubIntf* t = Table();
  return t ? t->NewVobSubLoader() : nullptr;
}

NiDVDRipper::IDVDSubRipper* CVobSubLoaderDllWrapper::NewDVDSubRipper() {
  const SVobSubIntf* t = Table();
  return t ? t->NewDVDSubRipper() : nullptr;
}

// Delete the loaders and rippers before this, as their code goes with the library.
int CVobSubLoaderDllWrapper::FreeDll() { return Binding().FreeDll(); }

}  // namespace NiVobSubDll
}  // namespace NiDll
