// The program's access to the courseware data library and the version-2 material library: their
// paths, their binding objects and the factories of the program's courseware adapters.
#pragma once

#include "AppCwIfo.h"
#include "IDllNorvel.h"
#include "PelloryIntf.h"

namespace NmDbg {
class IDbgLog;
}

// Names both libraries (sink: the one to hand them; none: each load makes its own). 0.
int SetCwIfoDllPaths(const wchar_t* v2Path, const wchar_t* v3Path, NmDbg::IDbgLog* sink);
// Writes the binding objects where the pointers are not null; loads nothing. 0.
int GetCwIfoDlls(NiDll::NiPelloryDll::IDllPellory** pellory, NiDll::NiNorvelDll::IDllNorvel** norvel);
// The single format adapter (never deleted).
NiCwIfo::ICwFmtGlbl* GetCwFmtGlbl();
// New top-level adapters; the caller deletes them. Null only without memory.
NiCwIfo::ICwIfo* NewCwIfo();
NiCwIfo::ICwGet* NewCwGet();
NiCwIfo::ICwCreate* NewCwCreate();
// "mf2": the extension of version-2 material files, without its dot.
const wchar_t* GetMtrlV2Ext();
