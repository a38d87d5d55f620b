// The built Pellory.so, opened once for the whole test binary and used only through its table.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

#include "PelloryIntf.h"
#include "material2/IMtrlInfoV2Parts.h"

namespace PelloryTest {

inline std::string LibPath() { return std::string(TELLIMOR_APP_DIR) + "/Pellory.so"; }

// Null when the library or its export is missing.
inline NiDll::NiPelloryDll::SPelloryIntf* Table() {
  static NiDll::NiPelloryDll::SPelloryIntf* table = [] {
    void* lib = ::dlopen(LibPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return static_cast<NiDll::NiPelloryDll::SPelloryIntf*>(nullptr);
    auto get = reinterpret_cast<NiDll::NiPelloryDll::PfnGetIntf>(::dlsym(lib, "GetIntf"));
    return get ? get() : nullptr;
  }();
  return table;
}

inline std::unique_ptr<NiCwIfo::NmV2::IMtrlInfo> NewMtrl() {
  return std::unique_ptr<NiCwIfo::NmV2::IMtrlInfo>(Table()->NewMtrlInfo());
}
inline std::unique_ptr<NiCwIfo::NmV2::IMtrlInfoCreate> NewCreate() {
  return std::unique_ptr<NiCwIfo::NmV2::IMtrlInfoCreate>(Table()->NewMtrlInfoCreate());
}
inline std::unique_ptr<NiCwIfo::NmV2::IMtrlInfoGet> NewGet() {
  return std::unique_ptr<NiCwIfo::NmV2::IMtrlInfoGet>(Table()->NewMtrlInfoGet());
}

// A text material base/song with the given dialogues (dialogue i from 1000 i to 1000 i + 800,
// texts "o<i>" and "t<i>") in paragraphs [0, split) and [split, 1000 count).
inline uint32_t MakeText(const std::wstring& base, int dilgCount, int split, const wchar_t* auExt = L"ogg",
                         const char* histBase = nullptr, const char* histExt = "") {
  auto c = NewCreate();
  c->iCreateFiles(base.c_str(), histBase, 2, dilgCount, auExt, histExt, 0);
  NiCwIfo::NmV2::IMtrlInfoCreateFixed* f = c->getIntfFixedCreate();
  f->iSetPrgpInfo(0, 0, split);
  f->iSetPrgpInfo(1, split, 1000 * dilgCount);
  for (int i = 0; i < dilgCount; ++i) {
    f->iSetDilgBeginMs(i, 1000 * i);
    f->iSetDilgEndMs(i, 1000 * i + 800);
    f->iSetDilgOrigTxt(i, (L"o" + std::to_wstring(i)).c_str());
    f->iSetDilgTranTxt(i, (L"t" + std::to_wstring(i)).c_str());
  }
  return c->iSaveToFiles();
}

}  // namespace PelloryTest
