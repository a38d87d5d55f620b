// Initialisation of the courseware data library: the log sink that the program made for it and
// the seed of the random names.
#pragma once

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {
namespace NiNorvelDll {

// Stores the sink for every later log line of the library, seeds the random generator once
// with the current time masked with 0x3fffffff and marks the library initialised; 0.
int InitDll(NmDbg::IDbgLog* log);
// Forgets the sink; 0.
int UninitDll();
bool IsDllInitialised();

}  // namespace NiNorvelDll
}  // namespace NiDll
