// The read-only getter of a version-2 material: loads the material file and, when it can be
// read, its history, without changing either file or its permissions.
#pragma once

#include <cstdint>
#include <string>

#include "PelloryIntf.h"
#include "material2/CMtrlInfoFixedV2.h"
#include "material2/CMtrlInfoHistV2.h"

namespace NmPellory {

// Serves the content of a material it owns, loaded without the steps that editing needs. The type
// decides which calls have something to give: texts for the text type; info, colours and packets
// for the VobSub type. Nothing here edits the model, so values change only through Load and
// Unload.
class CIMtrlInfoGetFixedV2 : public NiCwIfo::NmV2::IMtrlInfoGetFixed {
 public:
  int iGetDilgType() override;
  int iGetPrgpCount() override;
  int iGetPrgpInfo(int i, int* beginMs, int* endMs) override;
  int iGetDilgBeginMs(int i) override;
  int iGetDilgEndMs(int i) override;
  const wchar_t* iGetDilgOrigTxt(int i) override;
  const wchar_t* iGetDilgTranTxt(int i) override;
  int iGetVobSubInfo(const wchar_t** s1, const wchar_t** s2, const wchar_t** s3, const wchar_t** s4) override;
  int iGetVobSubHdr(const uint32_t** palette16, bool* customOn, const uint32_t** custom4) override;
  int iGetDilgOrigVobSubPacket(int i, const uint8_t** packet, int* size, int* ctrlOffset) override;
  int iGetDilgTranVobSubPacket(int i, const uint8_t** packet, int* size, int* ctrlOffset) override;

  // An exception during the load comes back as kMtrlV2Err_Unknown, with the model emptied.
  uint32_t Load(const std::wstring& mtrlBase);
  void Unload() { m_fixed.Unload(); }
  // The count the history is loaded against; 0 while nothing is loaded.
  int DilgCount() const { return m_fixed.Loaded() ? m_fixed.Dilg().Count() : 0; }

 private:
  bool IsVobSub() const { return m_fixed.Loaded() && m_fixed.Dilg().Type() == CDilgMgrV2::kType_VobSub; }
  bool IsTxt() const { return m_fixed.Loaded() && m_fixed.Dilg().Type() == CDilgMgrV2::kType_Txt; }
  // Shared by the two packet getters; orig picks the original or the translated packet. Each
  // output may be null.
  int uPacket(int i, bool orig, const uint8_t** packet, int* size, int* ctrlOffset);

  CMtrlInfoFixedV2 m_fixed;
  // Backs the pointers that iGetVobSubInfo hands out; its next call overwrites them.
  std::wstring m_info[4];
};

// Answers from the history model without a loaded check: a material without history has an
// empty model, which answers zeros and false.
class CIMtrlInfoGetHistV2 : public NiCwIfo::NmV2::IMtrlInfoGetHist {
 public:
  int iGetLrnTotalS(int mode) override { return m_hist.LrnTotalS(mode); }
  int iGetLrnFrst(int mode) override { return m_hist.LrnFrst(mode); }
  int iGetLrnLast(int mode) override { return m_hist.LrnLast(mode); }
  int iGetLrnPos(int mode, int* pos) override { return m_hist.LrnPos(mode, pos); }
  bool iGetDilgLrnFlag(int kind, int dilg) override { return m_hist.DilgLrnFlag(kind, dilg); }

  CMtrlInfoHistV2& Model() { return m_hist; }

 private:
  CMtrlInfoHistV2 m_hist;
};

// Joins the two parts and hands out their addresses, so the interfaces stay valid across loads for
// as long as this object lives. The history is optional: ask iGetHistExist, as the history
// interface itself does not tell an absent history from an empty one.
class CIMtrlInfoGetV2 : public NiCwIfo::NmV2::IMtrlInfoGet {
 public:
  NiCwIfo::NmV2::IMtrlInfoGetFixed* getIntfFixedGet() override { return &m_fixed; }
  NiCwIfo::NmV2::IMtrlInfoGetHist* getIntfHistGet() override { return &m_hist; }
  uint32_t iLoadFromFiles(const wchar_t* mtrlBase, const char* histBase, const char* histExtn) override;
  bool iGetHistExist() override { return m_histLoaded; }
  const wchar_t* iGetMtrlName() override { return L""; }
  int iGetDilgCount() override { return m_fixed.DilgCount(); }

 private:
  CIMtrlInfoGetFixedV2 m_fixed;
  CIMtrlInfoGetHistV2 m_hist;
  // True only after a load in which both the material and the history were taken.
  bool m_histLoaded = false;
};

}  // namespace NmPellory
