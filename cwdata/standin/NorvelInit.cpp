/*
 * Holds the library's process-wide state: two marks here and the global log pointer.
 */
#include "cwdata/standin/NorvelInit.h"

#include <ctime>

#include "base/DbgGlobal.h"
#include "platform/PlatformRandom.h"

namespace NiDll {
namespace NiNorvelDll {

namespace {
bool g_bInitialised = false;
bool g_bSeeded = false;
}  // namespace

int InitDll(NmDbg::IDbgLog* log) {
  NmDbg::g_pDbgLog = log;
  if (!g_bSeeded) {
    NmPlatform::SeedRand15(static_cast<unsigned>(std::time(nullptr)) & 0x3fffffffu);
    g_bSeeded = true;
  }
  g_bInitialised = true;
  return 0;
}

int UninitDll() {
  // g_bSeeded stays set, so a later InitDll in the same process does not restart the random
  // sequence.
  NmDbg::g_pDbgLog = nullptr;
  g_bInitialised = false;
  return 0;
}

bool IsDllInitialised() { return g_bInitialised; }

}  // namespace NiNorvelDll
}  // namespace NiDll
