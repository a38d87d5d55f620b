// What the stand-in dictionary, network and VobSub libraries of the binding tests were handed,
// read through their export "FakeOutArgs"; their entry counters come through "FakeCalls".
#pragma once

#include <atomic>

#include "outside/Network.h"

struct SFakeOutArgs {
  void* appDirs = nullptr;      // Dict InitDll
  void* mainWnd = nullptr;      // Dict SetMainWnd
  void* parent = nullptr;       // the last factory's parent
  NiDll::NiNetwork::SNetworkInit netInit = {};  // a copy of Network InitDll's record
  std::atomic<int> objectsAlive{0};            // VobSub objects not yet deleted
  std::atomic<int> sinkRefs{0};                // references the library holds on its sink
};

typedef SFakeOutArgs* (*PfnFakeOutArgs)();

enum { kFakeDictInitResult = 0x77, kFakeDictMainWndResult = 5, kFakeNetInitResult = 0x55 };
