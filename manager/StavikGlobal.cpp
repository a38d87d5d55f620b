/*
 * Holds the pointers InitDll fills in and the stopwatch of the performance lines. RestartPerfWatch
 * sets it to zero, and LogPerf logs the time since the last reading; one mutex guards both.
 */
#include "manager/StavikGlobal.h"

#include <memory>

#include "base/DbgGlobal.h"

namespace NmStavik {

NiDll::NiStavik::IAppDirs* g_pAppDirs = nullptr;
NiDll::NiNorvelDll::IDllNorvel* g_pIDllNorvel = nullptr;

namespace {
std::mutex g_PerfMutex;
std::unique_ptr<NmDbg::CPerfTimerWrapper> g_pPerf;
double g_LastUs = 0.0;
}  // namespace

void RestartPerfWatch() {
  std::lock_guard<std::mutex> lock(g_PerfMutex);
  g_pPerf.reset(new NmDbg::CPerfTimerWrapper);
  g_pPerf->Restart();
  g_LastUs = 0.0;
}

void LogPerf(const char* label) {
  // Without a sink the last reading stays, so the skipped time counts in the next line.
  if (!NmDbg::g_pDbgLog) return;
  double us = 0.0;
  {
    std::lock_guard<std::mutex> lock(g_PerfMutex);
    if (g_pPerf) {
      const double now = g_pPerf->GetElapsedUs();
      // Readings of 100 and then 250 log 100.0 and 150.0.
      us = now - g_LastUs;
      g_LastUs = now;
    }
  }
  NM_LOG_NOFUNC(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Prf, "%s%8.1f", label, us);
}

void LogPerfEnd() { NM_LOG_NOFUNC(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Prf, "%s", "\n"); }

}  // namespace NmStavik
