// What the binding tests' stand-in library records of the calls of its entries.
#pragma once

#include <atomic>

enum { kFakeEntryCount = 11, kFakeOrderMax = 64 };

struct SFakeCalls {
  std::atomic<int> entry[kFakeEntryCount] = {};  // calls per table entry
  std::atomic<int> order_count{0};
  int order[kFakeOrderMax] = {};  // entries in call order
  void* sink = nullptr;           // what InitDll was handed
};

typedef SFakeCalls* (*PfnFakeCalls)();
