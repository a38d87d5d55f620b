/*
 * Names the two courseware libraries to their wrappers, hands out the wrappers' binding objects
 * and creates the program's adapters.
 */
#include "shell/CwIfoDlls.h"

#include <new>

#include "shell/CICwIfo.h"
#include "shell/CMtrlInfoV3DllWrapper.h"
#include "shell/CPelloryDllWrapper.h"

namespace {
// Static storage: every GetCwFmtGlbl call returns this same address.
NmCwIfo::CICwIfoFmtGlbl g_FmtGlbl;
const wchar_t kMtrlV2Ext[] = L"mf2";
}  // namespace

int SetCwIfoDllPaths(const wchar_t* v2Path, const wchar_t* v3Path, NmDbg::IDbgLog* sink) {
  NiDll::NiPelloryDll::CPelloryDllWrapper::SetDll(v2Path, sink);
  NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::SetDll(v3Path, sink);
  return 0;
}

int GetCwIfoDlls(NiDll::NiPelloryDll::IDllPellory** pellory, NiDll::NiNorvelDll::IDllNorvel** norvel) {
  if (pellory) *pellory = NiDll::NiPelloryDll::CPelloryDllWrapper::GetIDllPellory();
  if (norvel) *norvel = NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::GetIDllNorvel();
  return 0;
}

NiCwIfo::ICwFmtGlbl* GetCwFmtGlbl() { return &g_FmtGlbl; }

// The nothrow form gives null instead of throwing std::bad_alloc when the allocation fails, so the
// caller has to test the pointer.
NiCwIfo::ICwIfo* NewCwIfo() { return new (std::nothrow) NmCwIfo::CICwIfo; }

NiCwIfo::ICwGet* NewCwGet() { return new (std::nothrow) NmCwIfo::CICwGet; }

NiCwIfo::ICwCreate* NewCwCreate() { return new (std::nothrow) NmCwIfo::CICwIfoCreate; }

const wchar_t* GetMtrlV2Ext() { return kMtrlV2Ext; }
