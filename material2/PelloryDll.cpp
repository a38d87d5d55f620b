// The entry table of Pellory.so, its one exported symbol.
#include "PelloryIntf.h"
#include "material2/CIMtrlInfoCreateV2.h"
#include "material2/CIMtrlInfoGetV2.h"
#include "material2/CIPellory.h"

namespace {

using namespace NiDll::NiPelloryDll;

int GetIntfVersion() { return kPelloryIntfVersion; }

// Entries 1 to 3: the library keeps no state to set up or tear down.
int NoState() { return 0; }
int InitDll(NmDbg::IDbgLog*) { return NoState(); }

NiCwIfo::NmV2::IMtrlInfo* NewMtrlInfo() {
  try {
    return new NmPellory::CIPellory();
  } catch (...) {
    return nullptr;
  }
}

NiCwIfo::NmV2::IMtrlInfoCreate* NewMtrlInfoCreate() {
  try {
    return new NmPellory::CIMtrlInfoCreateV2();
  } catch (...) {
    return nullptr;
  }
}

NiCwIfo::NmV2::IMtrlInfoGet* NewMtrlInfoGet() {
  try {
    return new NmPellory::CIMtrlInfoGetV2();
  } catch (...) {
    return nullptr;
  }
}

SPelloryIntf g_table = {GetIntfVersion, InitDll, NoState, NoState, NewMtrlInfo, NewMtrlInfoCreate, NewMtrlInfoGet};

}  // namespace

extern "C" __attribute__((visibility("default"))) NiDll::NiPelloryDll::SPelloryIntf* GetIntf() { return &g_table; }
