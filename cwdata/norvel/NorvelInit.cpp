/*
 * Keeps the library's initialised flag: InitDll stores the log sink, seeds the random generator
 * and raises the flag last, and a repeated call does all three again.
 */
#include "cwdata/norvel/NorvelInit.h"

#include <cstdint>
#include <ctime>

#include "base/DbgGlobal.h"
#include "platform/PlatformRandom.h"

namespace NiDll {
namespace NiNorvelDll {

namespace {
bool g_bInitialised = false;
}  // namespace

int InitDll(NmDbg::IDbgLog* log) {
  NmDbg::g_pDbgLog = log;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  NmPlatform::SeedRand15(static_cast<uint32_t>(now) & 0x3fffffffu);
  g_bInitialised = true;
  return 0;
}

int UninitDll() { return 0; }

bool IsDllInitialised() { return g_bInitialised; }

}  // namespace NiNorvelDll
}  // namespace NiDll
