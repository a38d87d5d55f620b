// The library's file-format facts.
#pragma once

#include "CwIfo.h"

namespace NiiNorvel {

class CICwFmtGlbl : public NiCwIfo::NiV3::ICwFmtGlbl {
 public:
  const wchar_t* iGetTrgtExtn() override { return L"mt1"; }
  const wchar_t* iGetNatvExtn() override { return L"mn1"; }
  const wchar_t* iGetPrivExtn() override { return L"mh1"; }
};

// The library's one object; never deleted.
NiCwIfo::NiV3::ICwFmtGlbl* GetCwFmtGlbl();

}  // namespace NiiNorvel
