#include "base/DbgGlobal.h"

namespace NmDbg {

IDbgLog* g_pDbgLog = nullptr;

}  // namespace NmDbg
