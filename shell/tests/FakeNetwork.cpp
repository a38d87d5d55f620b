// A stand-in network library: counts its entries and keeps a copy of the record its
// initialisation was handed.
#include "FakeLibraryCalls.h"
#include "FakeOutArgs.h"
#include "outside/Network.h"

namespace {

using namespace NiDll::NiNetwork;

// Calls made through the table are counted in g_Calls by their position in it, and their arguments
// land in g_Args. The exports hand out pointers to these same statics, so a test sees a call's
// effect as soon as it returns.
SFakeCalls g_Calls;
SFakeOutArgs g_Args;

void Count(int entry) {
  const int n = g_Calls.order_count.fetch_add(1);
  if (n < kFakeOrderMax) g_Calls.order[n] = entry;
  g_Calls.entry[entry].fetch_add(1);
}

int GetIntfVersion() {
  Count(0);
  return kNetworkIntfVersion;
}
int InitDll(const SNetworkInit* init) {
  Count(1);
  // With a null record only the count rises; netInit and sink keep what an earlier call left.
  if (init) {
    // Copied by value, so it stays readable after the caller's record is gone.
    g_Args.netInit = *init;
    g_Calls.sink = init->log;
  }
  return kFakeNetInitResult;
}
int UninitDll() {
  Count(2);
  return 0;
}
IWNetMain* NewWNetMain(QWidget* parent) {
  Count(3);
  g_Args.parent = parent;
  return nullptr;
}
IWNetCw* NewWNetCw(QWidget* parent) {
  Count(4);
  g_Args.parent = parent;
  return nullptr;
}
IWNetStatusBar* GetNetStatusBar() {
  Count(5);
  return nullptr;
}

const SNetworkIntf g_Intf = {&GetIntfVersion, &InitDll, &UninitDll, &NewWNetMain, &NewWNetCw, &GetNetStatusBar};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SNetworkIntf* GetIntf() { return &g_Intf; }
extern "C" __attribute__((visibility("default"))) SFakeCalls* FakeCalls() { return &g_Calls; }
extern "C" __attribute__((visibility("default"))) SFakeOutArgs* FakeOutArgs() { return &g_Args; }
