// Logging of the courseware editor: module "Mdi", entry and exit lines of its operations.
#pragma once

#include "base/DbgGlobal.h"

namespace NmModi {

// Writes "+++\n" when made and "---\n" when left, at level Dbg with the method's name.
class CModiLogScope {
 public:
  CModiLogScope(const char* func, int indent = 0) : m_Func(func), m_nIndent(indent) {
    NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Mdi, m_nIndent, m_Func, "+++\n");
  }
  ~CModiLogScope() { NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Mdi, m_nIndent, m_Func, "---\n"); }
  CModiLogScope(const CModiLogScope&) = delete;
  CModiLogScope& operator=(const CModiLogScope&) = delete;

 private:
  const char* m_Func;
  int m_nIndent;
};

}  // namespace NmModi

#define MODI_LOG(level, indent, func, ...) NM_LOG((level), NmDbg::kDbgMod_Mdi, (indent), (func), __VA_ARGS__)
