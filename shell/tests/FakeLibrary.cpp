// A stand-in library for the binding tests: one table of counted entries. Built several times with
// FAKE_VERSION, FAKE_EXPORT (the name of its entry export), FAKE_INITED (what entry 3 answers) and
// FAKE_INIT_DELAY_MS; its counters are read through the export "FakeCalls".
#include <chrono>
#include <thread>

#include "FakeLibraryCalls.h"

namespace {

SFakeCalls g_Calls;

void Count(int entry) {
  const int n = g_Calls.order_count.fetch_add(1);
  if (n < kFakeOrderMax) g_Calls.order[n] = entry;
  g_Calls.entry[entry].fetch_add(1);
}

int GetIntfVersion() {
  Count(0);
  return FAKE_VERSION;
}
int InitDll(void* sink) {
  Count(1);
  g_Calls.sink = sink;
  std::this_thread::sleep_for(std::chrono::milliseconds(FAKE_INIT_DELAY_MS));
  return 0;
}
int UninitDll() {
  Count(2);
  return 0;
}
bool IsInited() {
  Count(3);
  return FAKE_INITED;
}
// Factories: counted, no object.
template <int N>
void* Factory() {
  Count(N);
  return nullptr;
}

typedef void (*Fn)();
Fn g_Table[] = {
    reinterpret_cast<Fn>(&GetIntfVersion), reinterpret_cast<Fn>(&InitDll),
    reinterpret_cast<Fn>(&UninitDll),      reinterpret_cast<Fn>(&IsInited),
    reinterpret_cast<Fn>(&Factory<4>),     reinterpret_cast<Fn>(&Factory<5>),
    reinterpret_cast<Fn>(&Factory<6>),     reinterpret_cast<Fn>(&Factory<7>),
    reinterpret_cast<Fn>(&Factory<8>),     reinterpret_cast<Fn>(&Factory<9>),
    reinterpret_cast<Fn>(&Factory<10>),
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* FAKE_EXPORT() { return g_Table; }
extern "C" __attribute__((visibility("default"))) SFakeCalls* FakeCalls() { return &g_Calls; }
