/*
 * Gives out the loader, detector and helper objects of the subtitle library. Each request goes
 * through Table(), which has the shared binding load the library and run InitScriba if that is
 * still to be done, and then calls the matching table entry. Deleting a loader goes back through
 * the same table but never starts a load.
 */
#include "shell/CScribaLoaderDllWrapper.h"

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiScribasLoader {

namespace {

int InitScriba(CDllBinding& binding) {
  auto* table = static_cast<SScribaIntf*>(binding.LockedTable());
  return table->InitDll(binding.LockedSink());
}

// Under kDllAttempt_AfterLoad a file that failed to load does not count as an attempt, so the next
// request tries again.
const SDllBindingDesc kScribaDesc = {
    "scriba.dll", kDllLoader_Wide, "GetIntf", kScribaIntfVersion, NmDbg::kDbgMod_Sbr,
    kDllLoadTime_FirstUse, kDllAttempt_AfterLoad, kDllReport_All,
    "NiDll::NiScribasLoader::CScribaLoaderDllWrapper::uLoadDll", 1,
    false, 2, false, InitScriba, nullptr};

SScribaIntf* Table() { return static_cast<SScribaIntf*>(CScribaLoaderDllWrapper::Binding().Table()); }

}  // namespace

CDllBinding& CScribaLoaderDllWrapper::Binding() {
  static CDllBinding s_Binding(kScribaDesc);
  return s_Binding;
}

int CScribaLoaderDllWrapper::SetDll(const wchar_t* path) { return Binding().SetDll(path); }

int CScribaLoaderDllWrapper::uLoadDll() { return Binding().Load(); }

IScribaLoader* CScribaLoaderDllWrapper::NewScribaLoader() {
  SScribaIntf* t = Table();
  return t ? t->NewScribaLoader() : nullptr;
}

IPlainTxtLoader* CScribaLoaderDllWrapper::NewPlainTxtLoader() {
  SScribaIntf* t = Table();
  return t ? t->NewPlainTxtLoader() : nullptr;
}

namespace {
ICharsetDetector* (*g_DetectorSource)() = nullptr;
}  // namespace

void CScribaLoaderDllWrapper::SetCharsetDetectorSource(ICharsetDetector* (*source)()) { g_DetectorSource = source; }

ICharsetDetector* CScribaLoaderDllWrapper::NewCharsetDetector() {
  // The replacement's answer is returned as it is, even null, and the library is not loaded for
  // it.
  if (g_DetectorSource) return g_DetectorSource();
  SScribaIntf* t = Table();
  return t ? t->NewCharsetDetector() : nullptr;
}

ITxtLoaderUtil* CScribaLoaderDllWrapper::NewTxtLoaderUtil() {
  SScribaIntf* t = Table();
  return t ? t->NewTxtLoaderUtil() : nullptr;
}

// Call this before FreeDll: afterwards no attempt counts, so the call returns 0 and leaves the
// loader undeleted.
int CScribaLoaderDllWrapper::DeleteScribaLoader(IScribaLoader* loader) {
  // Under the after-load policy a binding without a counted attempt holds no table, and one with
  // an attempt does not load again: no load is made here.
  CDllBinding& binding = Binding();
  auto* t = binding.Attempted() ? static_cast<SScribaIntf*>(binding.Table()) : nullptr;
  return t ? t->DeleteScribaLoader(loader) : 0;
}

// Objects got from the library run code inside it, so none may be used once it is unloaded.
int CScribaLoaderDllWrapper::FreeDll() { return Binding().FreeDll(); }

}  // namespace NiScribasLoader
}  // namespace NiDll
