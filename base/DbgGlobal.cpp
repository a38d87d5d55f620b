#include "base/DbgGlobal.h"

namespace NmDbg {

// On a cache line of its own: it is read by every statement, and nothing written often may
// share its line.
alignas(64) std::atomic<IDbgLog*> g_pDbgLog{nullptr};

}  // namespace NmDbg
