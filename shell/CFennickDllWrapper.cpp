/*
 * Routes the program's calls to the zip library through one shared CDllBinding, set up from
 * kFennickDesc. The two factories ask that binding for the library's function table and call
 * through it, so without a table they return null.
 */
#include "shell/CFennickDllWrapper.h"

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiFennick {

namespace {

int InitFennick(CDllBinding& binding) {
  return static_cast<const SFennickIntf*>(binding.LockedTable())->InitDll(binding.LockedSink());
}

const SDllBindingDesc kFennickDesc = {
    "Fennick.dll", kDllLoader_Wide, "GetIntf", kFennickIntfVersion, NmDbg::kDbgMod_Zip,
    kDllLoadTime_FirstUse, kDllAttempt_AfterInit, kDllReport_All,
    "NiDll::NiFennick::CFennickDllWrapper::uLoadModule", 1,
    false, 2, false, InitFennick, nullptr};

const SFennickIntf* Table() {
  return static_cast<const SFennickIntf*>(CFennickDllWrapper::Binding().Table());
}

}  // namespace

CDllBinding& CFennickDllWrapper::Binding() {
  // One binding serves all the static methods, so the path given to SetDll is the one a later load
  // works with. C++ makes its first construction thread-safe.
  static CDllBinding s_Binding(kFennickDesc);
  return s_Binding;
}

int CFennickDllWrapper::SetDll(const wchar_t* path) { return Binding().SetDll(path); }

int CFennickDllWrapper::uLoadModule() { return Binding().Load(); }

IPacker* CFennickDllWrapper::NewPacker() {
  const SFennickIntf* t = Table();
  return t ? t->NewPacker() : nullptr;
}

IUnpacker* CFennickDllWrapper::NewUnpacker() {
  const SFennickIntf* t = Table();
  return t ? t->NewUnpacker() : nullptr;
}

int CFennickDllWrapper::FreeDll() { return Binding().FreeDll(); }

}  // namespace NiFennick
}  // namespace NiDll
