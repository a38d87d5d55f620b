// Logging of the study modes: module "LrD", entry and exit lines of interface operations.
#pragma once

#include "base/DbgGlobal.h"

namespace NmPlayCw {

// Writes "+++\n" when made and "---\n" when left, at level Dbg with the method's name.
class CLogScope {
 public:
  explicit CLogScope(const char* func) : m_Func(func) {
    NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 1, m_Func, "+++\n");
  }
  ~CLogScope() { NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 1, m_Func, "---\n"); }
  CLogScope(const CLogScope&) = delete;
  CLogScope& operator=(const CLogScope&) = delete;

 private:
  const char* m_Func;
};

}  // namespace NmPlayCw

#define STUDY_LOG(level, func, ...) NM_LOG((level), NmDbg::kDbgMod_LrD, 1, (func), __VA_ARGS__)
