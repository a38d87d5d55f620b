// The editable material's content face (IMtrlInfoFixed) over its material-file part.
#pragma once

#include "material2/CMtrlInfoFixedV2.h"
#include "material2/IMtrlInfoV2Parts.h"

namespace NmPellory {

// Passes the calls of the content interface on to a material model it does not own. On() gates
// them, so a caller may hold this object across unloads and reloads of its owner; the only state
// here is the two pointers. Apart from the total time, nothing can be set through it.
class CIMtrlInfoFixedV2 : public NiCwIfo::NmV2::IMtrlInfoFixed {
 public:
  // loaded: the owning object's flag; every slot answers its neutral value while it is false.
  CIMtrlInfoFixedV2(CMtrlInfoFixedV2* fixed, const bool* loaded) : m_fixed(fixed), m_loaded(loaded) {}

  int iGetDilgBlockType() override { return On() ? m_fixed->Dilg().RawType() : 0; }
  int iGetDilgType() override { return On() ? m_fixed->Dilg().Type() : 0; }
  int iGetDilgCount() override { return On() ? m_fixed->Dilg().Count() : 0; }
  // The neutral value here is 10, not 0 as for the other counts and times.
  int iGetTotalMs() override { return On() ? m_fixed->TotalMs() : 10; }
  int iSetTotalMs(int ms) override {
    // Also refreshes the dialogue ranges of the paragraphs, which depend on the total time. The
    // answer is 0 even when the value was ignored.
    if (On()) m_fixed->SetTotalMs(ms);
    return 0;
  }
  int iGetPrgpCount() override { return On() ? m_fixed->Prgp().Count() : 0; }
  int iGetPrgpDilgRange(int i, int* first, int* last) override;
  int iGetPrgpInfo(int i, int* beginMs, int* endMs) override;
  bool iHasOrigContent() override { return On() && m_fixed->Dilg().HasOrig(); }
  bool iHasTranContent() override { return On() && m_fixed->Dilg().HasTran(); }
  bool iHasExtraContent() override { return On() && m_fixed->Dilg().HasExtra(); }
  bool iHasOtherContent() override { return false; }
  int iGetDilgBeginMs(int i) override { return On() ? m_fixed->Dilg().BeginMs(i) : 0; }
  int iGetDilgEndMs(int i) override { return On() ? m_fixed->Dilg().EndMs(i) : 0; }
  const wchar_t* iGetDilgOrigTxt(int i) override { return On() ? m_fixed->Dilg().OrigText(i).c_str() : L""; }
  const wchar_t* iGetDilgTranTxt(int i) override { return On() ? m_fixed->Dilg().TranText(i).c_str() : L""; }
  int iGetDilgOrigBitmap(int i, int targetWidth, const uint32_t** pixels, int* w, int* h) override {
    // The null colour is what sets this apart from the tinted form.
    return uBitmap(i, true, targetWidth, nullptr, pixels, w, h);
  }
  int iGetDilgTranBitmap(int i, int targetWidth, const uint32_t** pixels, int* w, int* h) override {
    return uBitmap(i, false, targetWidth, nullptr, pixels, w, h);
  }
  int iGetDilgOrigBitmapTinted(int i, int targetWidth, const uint8_t* rgb, const uint32_t** pixels, int* w,
                               int* h) override {
    return uBitmap(i, true, targetWidth, rgb, pixels, w, h);
  }
  int iGetDilgTranBitmapTinted(int i, int targetWidth, const uint8_t* rgb, const uint32_t** pixels, int* w,
                               int* h) override {
    return uBitmap(i, false, targetWidth, rgb, pixels, w, h);
  }

 private:
  // Asks the owner's flag, not m_fixed->Loaded(): CIPellory raises the flag only after the history
  // has loaded too, so the model can be filled while this still answers false.
  bool On() const { return *m_loaded; }
  int uBitmap(int i, bool orig, int targetWidth, const uint8_t* rgb, const uint32_t** pixels, int* w, int* h);

  // Both pointers belong to the owner, which must outlive this object.
  CMtrlInfoFixedV2* m_fixed;
  const bool* m_loaded;
};

}  // namespace NmPellory
