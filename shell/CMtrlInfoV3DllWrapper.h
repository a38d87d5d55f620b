// Binding of the courseware data library: loaded on the first use of its binding object,
// initialised once, never unloaded.
#pragma once

#include "IDllNorvel.h"
#include "NorvelIntf.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiNorvelDll {

class CMtrlInfoV3DllWrapper {
 public:
  // Records the path and the sink to hand the library (none: the load makes one); loads nothing.
  static int SetDll(const wchar_t* path, NmDbg::IDbgLog* sink);
  // The single binding object, made on the first call.
  static IDllNorvel* GetIDllNorvel();
  static int uLoadDll();

  // Forwarders of table entries 4 to 9: load when no attempt counts yet; null without a table.
  static NiCwIfo::NiV3::ICwFmtGlbl* GetCwFmtGlbl();
  static NiCwIfo::NiV3::ICwIfo* NewCwIfo();
  static NiCwIfo::NiV3::ICwCreate* NewCwCreate();
  static NiCwIfo::NiV3::ICwGet* NewCwGet();
  static NiCwIfo::NiV3::ICwNet* NewCwNet();
  static NiCwIfo::NiV3::ICwFiles* NewCwFiles();

  static CDllBinding& Binding();
};

// The binding object: holds no data.
class CIDllNorvel : public IDllNorvel {
 public:
  NiCwIfo::NiV3::ICwFmtGlbl* GetCwFmtGlbl() override;
  NiCwIfo::NiV3::ICwIfo* NewCwIfo() override;
  NiCwIfo::NiV3::ICwCreate* NewCwCreate() override;
  NiCwIfo::NiV3::ICwGet* NewCwGet() override;
  NiCwIfo::NiV3::ICwNet* NewCwNet() override;
  NiCwIfo::NiV3::ICwFiles* NewCwFiles() override;
};

}  // namespace NiNorvelDll
}  // namespace NiDll
