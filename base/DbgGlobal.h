// The global log pointer of this deliverable, the level and module tables, and the log macros.
// Every deliverable links its own copy: in a library the pointer holds the sink that the program
// handed to it at initialisation.
#pragma once

#include <atomic>
#include <string>

#include "IDbgLog.h"

namespace NmDbg {

enum EnDbgLevel {
  kDbgLvl_Dbg = 0,
  kDbgLvl_Vrb = 1,
  kDbgLvl_Ifo = 2,
  kDbgLvl_Wrn = 3,
  kDbgLvl_Err = 4,
  kDbgLvl_Ftl = 5,
  kDbgLvl_Pnc = 6,
};

enum EnDbgModule {
  kDbgMod_Unk = 0, kDbgMod_Log, kDbgMod_Prf, kDbgMod_CwI, kDbgMod_Plr, kDbgMod_Nrv,
  kDbgMod_Aud, kDbgMod_AuP, kDbgMod_AuO, kDbgMod_Zml, kDbgMod_Vnd, kDbgMod_Sbr,
  kDbgMod_VoS, kDbgMod_DvR, kDbgMod_Dic, kDbgMod_Net, kDbgMod_Zip, kDbgMod_Trn,
  kDbgMod_Mai, kDbgMod_Stv, kDbgMod_CwC, kDbgMod_Exp, kDbgMod_Set, kDbgMod_Opt,
  kDbgMod_LrD, kDbgMod_Mdi, kDbgMod_Cmp, kDbgMod_Msc, kDbgMod_Utl, kDbgMod_Bas,
  kDbgModCount
};

// Read by every thread that logs, set and cleared by the owner of the log (the program's start-up
// and shutdown, a library's initialisation entries). A statement reads it once. Clearing it does
// not wait for statements already past that read: whoever ends a log first stops every thread
// that may still log through it (shutdown order: workers and libraries, then the log).
extern std::atomic<IDbgLog*> g_pDbgLog;

// The log as one statement sees it; null while there is none.
inline IDbgLog* CurrentDbgLog() { return g_pDbgLog.load(std::memory_order_acquire); }

// What the file layer notes without failing (NmPlatform::Note), as a warning line of this
// deliverable's log. Each deliverable's copy of the layer is given it when the deliverable loads.
void LogPlatformNote(const std::string& text);

}  // namespace NmDbg

// A statement logs nothing while there is no log.
#define NM_LOG(level, module, indent, func, ...)                                 \
  do {                                                                           \
    if (::NmDbg::IDbgLog* nmLog_ = ::NmDbg::CurrentDbgLog())                     \
      nmLog_->Log((level), (module), (indent), (func), __VA_ARGS__);             \
  } while (0)

#define NM_LOG_NOFUNC(level, module, ...)                                        \
  do {                                                                           \
    if (::NmDbg::IDbgLog* nmLog_ = ::NmDbg::CurrentDbgLog())                     \
      nmLog_->LogNoFunc((level), (module), __VA_ARGS__);                         \
  } while (0)
