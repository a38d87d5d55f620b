/*
 * Connects the program to the courseware manager library and lends the same entries to the network
 * library. SetDll stores the path and two objects; the first forwarder call loads the library, and
 * InitStavik then passes those objects to InitDll. A forwarder answers null when there is no
 * table. The adapter from GetIDllStavik has no state of its own and calls the static forwarders,
 * so using it can also trigger the load.
 */
#include "shell/CStavikDllWrapper.h"

#include <mutex>
#include <new>

#include "StavikWidgets.h"
#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiStavik {

namespace {

// Set by SetDll and read when the library loads, without a lock. SetDll therefore has to come
// before the first use, and both objects must still exist at that moment.
IAppDirs* g_pAppDirs = nullptr;
NiNorvelDll::IDllNorvel* g_pNorvel = nullptr;
// Guards g_pAdapter only, which is made, forgotten and deleted in three different functions.
std::mutex g_AdapterMutex;
CIDllStavik* g_pAdapter = nullptr;

// InitDll's answer is not used: a library that loaded counts as usable.
int InitStavik(CDllBinding& binding) {
  auto* table = static_cast<SStavikIntf*>(binding.LockedTable());
  table->InitDll(g_pAppDirs, binding.LockedSink(), g_pNorvel);
  return 0;
}

// The binding's clean-up function, run by FreeDll. Whoever holds the adapter must have stopped
// using it by then. Setting the pointer to null lets a later GetIDllStavik make a new one.
void DeleteAdapter(CDllBinding&) {
  std::lock_guard<std::mutex> lock(g_AdapterMutex);
  delete g_pAdapter;
  g_pAdapter = nullptr;
}

// With kDllAttempt_Once a failed load is not repeated by later calls; the forwarders then keep
// answering null.
const SDllBindingDesc kStavikDesc = {
    "Stavik.dll", kDllLoader_8Bit, "GetIntf", kStavikIntfVersion, NmDbg::kDbgMod_Stv,
    kDllLoadTime_FirstUse, kDllAttempt_Once, kDllReport_Load,
    "NiDll::NiStavik::CStavikDllWrapper::uLoadDll", 0,
    false, 2, false, InitStavik, DeleteAdapter};

SStavikIntf* Table() { return static_cast<SStavikIntf*>(CStavikDllWrapper::Binding().Table()); }

}  // namespace

CDllBinding& CStavikDllWrapper::Binding() {
  static CDllBinding s_Binding(kStavikDesc);
  return s_Binding;
}

int CStavikDllWrapper::SetDll(const char* path, IAppDirs* appDirs, NiNorvelDll::IDllNorvel* norvel) {
  RegisterUiMetaTypes();
  g_pAppDirs = appDirs;
  g_pNorvel = norvel;
  {
    std::lock_guard<std::mutex> lock(g_AdapterMutex);
    // The next GetIDllStavik makes a second adapter. The old one keeps working beside it, since
    // both reach the library through the same binding.
    g_pAdapter = nullptr;  // forgotten, not deleted: the network library may still hold it
  }
  // A null path becomes an empty string, because std::string must not be built from a null
  // pointer.
  return Binding().SetDll(std::string(path ? path : ""));
}

int CStavikDllWrapper::uLoadDll() { return Binding().Load(); }

IStavik* CStavikDllWrapper::GetStavik() {
  SStavikIntf* t = Table();
  return t ? t->GetStavik() : nullptr;
}

IListAllLrn* CStavikDllWrapper::GetListAllLrn(QWidget* parent) {
  SStavikIntf* t = Table();
  return t ? t->GetListAllLrn(parent) : nullptr;
}

IListAllLrn* CStavikDllWrapper::NewListAllLrn(QWidget* parent) {
  SStavikIntf* t = Table();
  return t ? t->NewListAllLrn(parent) : nullptr;
}

IListAllNetwork* CStavikDllWrapper::GetListAllNetwork(QWidget* parent) {
  SStavikIntf* t = Table();
  return t ? t->GetListAllNetwork(parent) : nullptr;
}

IListAllNetwork* CStavikDllWrapper::NewListAllNetwork(QWidget* parent) {
  SStavikIntf* t = Table();
  return t ? t->NewListAllNetwork(parent) : nullptr;
}

IListAllNetMain* CStavikDllWrapper::GetListAllNetMain(QWidget* parent) {
  SStavikIntf* t = Table();
  return t ? t->GetListAllNetMain(parent) : nullptr;
}

IListAllNetMain* CStavikDllWrapper::NewListAllNetMain(QWidget* parent, int arg) {
  SStavikIntf* t = Table();
  return t ? t->NewListAllNetMain(parent, arg) : nullptr;
}

IListCheckable* CStavikDllWrapper::NewListCheckable(QWidget* parent) {
  SStavikIntf* t = Table();
  return t ? t->NewListCheckable(parent) : nullptr;
}

IListLib* CStavikDllWrapper::NewListLib(QWidget* parent) {
  SStavikIntf* t = Table();
  return t ? t->NewListLib(parent) : nullptr;
}

// Offered only here, like NewListCheckable and NewListLib: CIDllStavik has no operation for these
// three.
NiQuendel::IQuendel* CStavikDllWrapper::NewMtrlLibMgr() {
  SStavikIntf* t = Table();
  return t ? t->NewMtrlLibMgr() : nullptr;
}

// Makes the adapter without loading the library. Null only when the allocation fails, and then the
// next call tries again.
IDllStavik* CStavikDllWrapper::GetIDllStavik() {
  std::lock_guard<std::mutex> lock(g_AdapterMutex);
  if (!g_pAdapter) g_pAdapter = new (std::nothrow) CIDllStavik;
  return g_pAdapter;
}

int CStavikDllWrapper::FreeDll() { return Binding().FreeDll(); }

// The qualified names matter in these methods: without the class name each would call itself.
IStavik* CIDllStavik::GetStavik() { return CStavikDllWrapper::GetStavik(); }
IListAllLrn* CIDllStavik::GetListAllLrn(QWidget* p) { return CStavikDllWrapper::GetListAllLrn(p); }
IListAllLrn* CIDllStavik::NewListAllLrn(QWidget* p) { return CStavikDllWrapper::NewListAllLrn(p); }
IListAllNetwork* CIDllStavik::GetListAllNetwork(QWidget* p) { return CStavikDllWrapper::GetListAllNetwork(p); }
IListAllNetwork* CIDllStavik::NewListAllNetwork(QWidget* p) { return CStavikDllWrapper::NewListAllNetwork(p); }
IListAllNetMain* CIDllStavik::GetListAllNetMain(QWidget* p) { return CStavikDllWrapper::GetListAllNetMain(p); }
IListAllNetMain* CIDllStavik::NewListAllNetMain(QWidget* p, int arg) {
  return CStavikDllWrapper::NewListAllNetMain(p, arg);
}

}  // namespace NiStavik
}  // namespace NiDll
