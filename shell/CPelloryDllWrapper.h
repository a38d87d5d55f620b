// Binding of the version-2 material library: loaded on the first use of its binding object, never
// unloaded.
#pragma once

#include "PelloryIntf.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiPelloryDll {

class CPelloryDllWrapper {
 public:
  static int SetDll(const wchar_t* path, NmDbg::IDbgLog* sink);
  static IDllPellory* GetIDllPellory();
  static int uLoadDll();

  // Forwarders of table entries 4 to 6.
  static NiCwIfo::NmV2::IMtrlInfo* NewMtrlInfo();
  static NiCwIfo::NmV2::IMtrlInfoCreate* NewMtrlInfoCreate();
  static NiCwIfo::NmV2::IMtrlInfoGet* NewMtrlInfoGet();

  static CDllBinding& Binding();
};

class CIDllPellory : public IDllPellory {
 public:
  NiCwIfo::NmV2::IMtrlInfo* NewMtrlInfo() override;
  NiCwIfo::NmV2::IMtrlInfoCreate* NewMtrlInfoCreate() override;
  NiCwIfo::NmV2::IMtrlInfoGet* NewMtrlInfoGet() override;
};

}  // namespace NiPelloryDll
}  // namespace NiDll
