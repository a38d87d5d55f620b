// Initialisation of the courseware data library: the log sink that the program made for it and
// the seed of the random names.
#pragma once

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {
namespace NiNorvelDll {

// Stores the sink for every later log line of the library (also null), seeds the 15-bit
// generator with the current time masked with 0x3fffffff and marks the library initialised; 0.
int InitDll(NmDbg::IDbgLog* log);
// 0; changes nothing.
int UninitDll();
bool IsDllInitialised();

}  // namespace NiNorvelDll
}  // namespace NiDll
