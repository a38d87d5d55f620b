#include "base/DbgGlobal.h"

#include <string>

#include "platform/PlatformFile.h"

namespace NmDbg {

// On a cache line of its own: it is read by every statement, and nothing written often may
// share its line.
alignas(64) std::atomic<IDbgLog*> g_pDbgLog{nullptr};

void LogPlatformNote(const std::string& text) {
  NM_LOG(kDbgLvl_Wrn, kDbgMod_Bas, 0, "NmPlatform::Note", "%s\n", text.c_str());
}

namespace {
// Every deliverable with a log links this file, and each has its own copy of the file layer:
// that copy's notes go to the deliverable's log from its start on.
const bool g_notesToLog = (NmPlatform::SetNoteSink(&LogPlatformNote), true);
}  // namespace

}  // namespace NmDbg
