// Entry table of the dictionary library.
#include <QApplication>
#include <QPointer>

#include "base/DbgGlobal.h"
#include "outside/Dict.h"
#include "outside/dict/CDictLookup.h"
#include "outside/dict/DictState.h"
#include "outside/dict/WArticleView.h"
#include "outside/dict/WDictMain.h"
#include "outside/dict/WDictStatusBar.h"

namespace NiDll {
namespace NiDict {
namespace {

using NmDict::CDictState;

// Goes null by itself when the widget is destroyed; GetDictStatusBar then makes a new one.
QPointer<NmDict::WDictStatusBar> g_pStatusBar;

// Widgets need the program's QApplication; without one every widget entry answers null.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The new sink gains its reference before the old one loses its own, so passing the sink already
// in place cannot drop its count to zero in between. Null just removes the current sink.
void SetSink(NmDbg::IDbgLog* sink) {
  if (sink) sink->AddRef();
  NmDbg::IDbgLog* old = NmDbg::g_pDbgLog.exchange(sink);
  if (old) old->Release();
}

int GetIntfVersion() { return kDictIntfVersion; }

int InitDll(IAppDirs* appDirs, NmDbg::IDbgLog* sink) {
  // The sink comes first so that the steps after it can log to it.
  SetSink(sink);
  CDictState& state = CDictState::Get();
  state.SetAppDirs(appDirs);
  std::string folders;
  for (const std::string& f : state.Catalog().Folders())
    folders += (folders.empty() ? "" : ", ") + f;
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Dic, 1, "NiDll::NiDict::InitDll", "dictd dictionaries from %s.\n",
         folders.c_str());
  return 0;
}

int SetMainWnd(QWidget* mainWindow) {
  CDictState& state = CDictState::Get();
  if (state.MainWindow() != mainWindow) {
    state.SetMainWindow(mainWindow);
    state.Lookup().MainWindowChanged();
  }
  return 0;
}

// The popup goes while the main window and the folders are still set, and the sink goes last so
// that the earlier steps can still log.
int UninitDll() {
  CDictState& state = CDictState::Get();
  state.Lookup().DropPopup();
  state.SetMainWindow(nullptr);
  state.SetAppDirs(nullptr);
  SetSink(nullptr);
  return 0;
}

IDict* GetDict() { return &CDictState::Get().Lookup(); }

IDictStatusBar* GetDictStatusBar() {
  if (!HaveWidgets())
    return nullptr;
  if (!g_pStatusBar) {
    NmDict::CDictLookup& lookup = CDictState::Get().Lookup();
    g_pStatusBar = new NmDict::WDictStatusBar;
    // The signal is connected only below, so the state at creation is handed over directly.
    g_pStatusBar->ShowState(lookup.jIsPopDictEnabled());
    QObject::connect(&lookup, &NmDict::CDictLookup::sigPopDictChanged, g_pStatusBar.data(),
                     &NmDict::WDictStatusBar::ShowState);
  }
  return g_pStatusBar.data();
}

IWDictMain* NewWDictMain(QWidget* parent) { return HaveWidgets() ? new NmDict::WDictMain(parent) : nullptr; }

IArticleView* NewArticleView(QWidget* parent) {
  return HaveWidgets() ? new NmDict::WArticleView(parent) : nullptr;
}

// Filled by position, so the order has to match the members of SDictIntf.
const SDictIntf g_intf = {&GetIntfVersion, &InitDll,      &SetMainWnd,  &UninitDll,
                          &GetDict,        &GetDictStatusBar, &NewWDictMain, &NewArticleView};

}  // namespace
}  // namespace NiDict
}  // namespace NiDll

// C linkage keeps the name unmangled, so it can be looked up by name in the loaded library. The
// table is static and is not the caller's to free.
extern "C" __attribute__((visibility("default"))) const NiDll::NiDict::SDictIntf* GetIntf() {
  return &NiDll::NiDict::g_intf;
}
