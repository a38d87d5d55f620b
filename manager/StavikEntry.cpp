// The library's one export: the entry table.
#include <new>

#include "QuendelIntf.h"
#include "StavikIntf.h"
#include "base/DbgGlobal.h"
#include "manager/CQuendel.h"
#include "manager/CStavik.h"
#include "manager/CStavikMain.h"
#include "manager/ListEnv.h"
#include "manager/StavikGlobal.h"
#include "manager/StavikWidgetFactory.h"

namespace {

using namespace NiDll::NiStavik;

// Set by InitDll and null again after UninitDll; the entries that need the manager answer null
// outside that span.
NmStavik::CStavikMain* g_pMain = nullptr;

int GetIntfVersion() { return kStavikIntfVersion; }

// The globals are set before the main object is built, so its constructor can use them. A second
// call replaces the globals and keeps the object. An exception from the constructor stays in here
// and leaves g_pMain null, which a caller sees as null from GetStavik.
int InitDll(IAppDirs* appDirs, NmDbg::IDbgLog* log, NiDll::NiNorvelDll::IDllNorvel* norvel) {
  NmStavik::g_pAppDirs = appDirs;
  NmDbg::g_pDbgLog = log;
  NmStavik::g_pIDllNorvel = norvel;
  if (g_pMain) return 0;
  try {
    g_pMain = new NmStavik::CStavikMain;
  } catch (...) {
  }
  return 0;
}

// Close runs while the object is still whole. Setting the pointer to null lets a second call
// return early and a later InitDll build a new object.
int UninitDll() {
  UiStavik::ReleaseListIcons();
  if (!g_pMain) return 0;
  g_pMain->Close();
  delete g_pMain;
  g_pMain = nullptr;
  return 0;
}

IStavik* GetStavik() { return g_pMain ? g_pMain->Stavik() : nullptr; }

IListAllLrn* GetListAllLrn(QWidget* parent) { return g_pMain ? g_pMain->GetListAllLrn(parent) : nullptr; }

// Builds a further list on each call and attaches the manager at once, where GetListAllLrn leaves
// the answer to the main object.
IListAllLrn* NewListAllLrn(QWidget* parent) {
  if (!g_pMain) return nullptr;
  IListAllLrn* l = NmStavik::MakeListAllLrn(parent);
  if (l) l->iSetStavik(GetStavik());
  return l;
}

IListAllNetwork* GetListAllNetwork(QWidget* parent) {
  return g_pMain ? g_pMain->GetListAllNetwork(parent) : nullptr;
}

IListAllNetwork* NewListAllNetwork(QWidget* parent) {
  if (!g_pMain) return nullptr;
  IListAllNetwork* l = NmStavik::MakeListAllNetwork(parent);
  if (l) l->iSetStavik(GetStavik());
  return l;
}

IListAllNetMain* GetListAllNetMain(QWidget* parent) {
  return g_pMain ? g_pMain->GetListAllNetMain(parent) : nullptr;
}

IListAllNetMain* NewListAllNetMain(QWidget*, int) { return nullptr; }

IListCheckable* NewListCheckable(QWidget* parent) { return NmStavik::MakeListCheckable(parent); }

// No manager is attached here, so the caller has to call iSetStavik itself.
IListLib* NewListLib(QWidget* parent) { return NmStavik::MakeListLib(parent); }

// With nothrow a failed allocation gives null and no exception.
NiDll::NiQuendel::IQuendel* NewMtrlLibMgr() { return new (std::nothrow) NmQuendel::CQuendel; }

// Filled by position: the order must match the members of SStavikIntf.
SStavikIntf g_Intf = {
    GetIntfVersion,    InitDll,          UninitDll,         GetStavik,
    GetListAllLrn,     NewListAllLrn,    GetListAllNetwork, NewListAllNetwork,
    GetListAllNetMain, NewListAllNetMain, NewListCheckable, NewListLib,
    NewMtrlLibMgr,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) SStavikIntf* GetIntf() { return &g_Intf; }
