// The library's one export: the entry table.
#include "NorvelIntf.h"
#include "cwdata/norvel/CICwCreate.h"
#include "cwdata/norvel/CICwFmtGlbl.h"
#include "cwdata/norvel/CICwIfo.h"
#include "cwdata/norvel/NorvelInit.h"
#include "cwdata/norvel/NorvelObjects.h"

namespace {

int GetIntfVersion() { return NiDll::NiNorvelDll::kNorvelIntfVersion; }
bool IsInited() { return NiDll::NiNorvelDll::IsDllInitialised(); }
// Each call makes a new object, and the table keeps no hold on it.
NiCwIfo::NiV3::ICwIfo* NewCwIfo() { return new NiiNorvel::CICwIfo; }
NiCwIfo::NiV3::ICwCreate* NewCwCreate() { return new NiiNorvel::CICwCreate; }

// The entries are matched to the table's fields by position, so their order must follow
// SNorvelIntf.
NiDll::NiNorvelDll::SNorvelIntf g_Intf = {
    GetIntfVersion,           NiDll::NiNorvelDll::InitDll, NiDll::NiNorvelDll::UninitDll,
    IsInited,                 NiiNorvel::GetCwFmtGlbl,     NewCwIfo,
    NewCwCreate,              NiiNorvel::NewCwIfoGet,      NiiNorvel::NewCwNet,
    NiiNorvel::NewCwFiles,    NiiNorvel::NewCwModiFmt,
};

}  // namespace

// C linkage and default visibility let a loader find the function by its plain name; the table is
// static, so callers must not free it.
extern "C" __attribute__((visibility("default"))) NiDll::NiNorvelDll::SNorvelIntf* GetIntf() {
  return &g_Intf;
}
