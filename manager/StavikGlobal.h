// What the library keeps from its initialisation: the program's folder provider, its binding of
// the courseware data library and the stopwatch of the performance lines. The log sink is the
// library's global log (base/DbgGlobal.h).
#pragma once

#include <mutex>

#include "base/CStopWatch.h"

namespace NiDll {
namespace NiNorvelDll {
class IDllNorvel;
}
namespace NiStavik {
class IAppDirs;
}
}  // namespace NiDll

namespace NmStavik {

extern NiDll::NiStavik::IAppDirs* g_pAppDirs;
extern NiDll::NiNorvelDll::IDllNorvel* g_pIDllNorvel;

// Restarts the stopwatch of the performance lines (every root initialisation does).
void RestartPerfWatch();
// "label%8.1f" at level 0, module 2, with the microseconds since the previous line.
void LogPerf(const char* label);
// "\n" at level 0, module 2.
void LogPerfEnd();

}  // namespace NmStavik
