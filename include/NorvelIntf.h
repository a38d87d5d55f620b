// The entry table of the courseware data library, returned by its one export GetIntf.
#pragma once

#include "CwIfo.h"
#include "CwNetIntf.h"

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {
namespace NiNorvelDll {

// The interface version that entry 0 answers.
enum { kNorvelIntfVersion = 3 };

struct SNorvelIntf {
  int (*GetIntfVersion)();
  int (*InitDll)(NmDbg::IDbgLog* log);
  int (*UninitDll)();
  bool (*IsInited)();
  NiCwIfo::NiV3::ICwFmtGlbl* (*GetCwFmtGlbl)();
  NiCwIfo::NiV3::ICwIfo* (*NewCwIfo)();
  NiCwIfo::NiV3::ICwCreate* (*NewCwCreate)();
  NiCwIfo::NiV3::ICwGet* (*NewCwGet)();
  NiCwIfo::NiV3::ICwNet* (*NewCwNet)();
  NiCwIfo::NiV3::ICwFiles* (*NewCwFiles)();
  NiCwIfo::NiV3::ICwModiFmt* (*NewCwModiFmt)();
};

typedef SNorvelIntf* (*PfnGetIntf)();

}  // namespace NiNorvelDll
}  // namespace NiDll
