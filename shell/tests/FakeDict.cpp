// A stand-in dictionary library: counts its entries, records their arguments and serves one
// look-up object whose pop-up switch it keeps.
#include "FakeLibraryCalls.h"
#include "FakeOutArgs.h"
#include "outside/Dict.h"

namespace {

using namespace NiDll::NiDict;

// Every function in the table passes through Count, which logs the call in g_Calls before the
// function does its own work; pointers handed in are kept in g_Args, with no use made of them. A
// test gets the table, the counters and the arguments through the three exports at the end. All
// three return addresses of statics of this library, and nothing here sets the records back.
SFakeCalls g_Calls;
SFakeOutArgs g_Args;

// fetch_add gives each caller a slot of its own, even across threads. From the 65th call on the
// order is dropped, while order_count and the entry's counter still rise.
void Count(int entry) {
  const int n = g_Calls.order_count.fetch_add(1);
  if (n < kFakeOrderMax) g_Calls.order[n] = entry;
  g_Calls.entry[entry].fetch_add(1);
}

class CFakeDict final : public IDict {
 public:
  int iEnablePopDict() override {
    m_bOn = true;
    return 0;
  }
  int iDisablePopDict() override {
    m_bOn = false;
    return 0;
  }
  bool jIsPopDictEnabled() override { return m_bOn; }
  void HoverReset() override {}
  void HoverLookup(const QString&, int, const char*) override {}

 private:
  bool m_bOn = false;
};
CFakeDict g_Dict;

int GetIntfVersion() {
  Count(0);
  return kDictIntfVersion;
}
int InitDll(IAppDirs* appDirs, NmDbg::IDbgLog* sink) {
  Count(1);
  g_Args.appDirs = appDirs;
  g_Calls.sink = sink;
  return kFakeDictInitResult;
}
int SetMainWnd(QWidget* w) {
  Count(2);
  g_Args.mainWnd = w;
  return kFakeDictMainWndResult;
}
int UninitDll() {
  Count(3);
  return 0;
}
IDict* GetDict() {
  Count(4);
  return &g_Dict;
}
IDictStatusBar* GetDictStatusBar() {
  Count(5);
  return nullptr;
}
IWDictMain* NewWDictMain(QWidget* parent) {
  Count(6);
  g_Args.parent = parent;
  return nullptr;
}
IArticleView* NewArticleView(QWidget* parent) {
  Count(7);
  g_Args.parent = parent;
  return nullptr;
}

// A function's position here equals the number it passes to Count: NewArticleView is eighth and
// counts as 7.
const SDictIntf g_Intf = {&GetIntfVersion, &InitDll, &SetMainWnd, &UninitDll,
                          &GetDict, &GetDictStatusBar, &NewWDictMain, &NewArticleView};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SDictIntf* GetIntf() { return &g_Intf; }
extern "C" __attribute__((visibility("default"))) SFakeCalls* FakeCalls() { return &g_Calls; }
extern "C" __attribute__((visibility("default"))) SFakeOutArgs* FakeOutArgs() { return &g_Args; }
