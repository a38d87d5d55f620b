// Answers interface version 2; any other entry called would abort the test.
#include <cstdlib>

namespace {
int Version() { return 2; }
int Abort() { std::abort(); }
void* g_Table[13] = {reinterpret_cast<void*>(Version)};
}  // namespace

extern "C" __attribute__((visibility("default"))) void* GetIntf() {
  for (int i = 1; i < 13; ++i) g_Table[i] = reinterpret_cast<void*>(Abort);
  return g_Table;
}
