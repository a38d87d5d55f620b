// The editable material object: one material file and its history, loaded, edited through the
// edit part and saved in place.
#pragma once

#include <string>

#include "PelloryIntf.h"
#include "material2/CIMtrlInfoFixedV2.h"
#include "material2/CIMtrlInfoHistV2.h"
#include "material2/CMtrlInfoFixedV2.h"
#include "material2/CMtrlInfoHistV2.h"
#include "material2/CMtrlInfoModifyV2.h"

namespace NmPellory {

// Owns the models and the three interface parts that work on them. The parts are given the
// addresses of m_fixed, m_hist and m_loaded, so a copied object would have parts that point into
// its source. Name and paths read as empty while iGetIsLoaded is false.
class CIPellory : public NiCwIfo::NmV2::IMtrlInfo {
 public:
  CIPellory();

  NiCwIfo::NmV2::IMtrlInfoFixed* getIntfFixed() override { return &m_fixedIntf; }
  NiCwIfo::NmV2::IMtrlInfoHist* getIntfHist() override { return &m_histIntf; }
  NiCwIfo::NmV2::IMtrlInfoModify* getIntfModify() override { return &m_modify; }
  bool iGetIsLoaded() override { return m_loaded; }
  int iSetHistExtn(const char* ext) override;
  uint32_t iLoadFromFiles(const wchar_t* mtrlBase, const char* histBase) override;
  int iUnload() override;
  uint32_t iSaveToFiles() override;
  uint32_t iReload() override;
  const wchar_t* iGetAuFileName() override;
  const wchar_t* iGetMtrlName() override { return m_loaded ? m_name.c_str() : L""; }
  const wchar_t* iGetMtrlBasePath() override { return m_loaded ? m_mtrlBase.c_str() : L""; }

 private:
  // The models are declared ahead of the parts that use them, so they are destroyed after them.
  CMtrlInfoFixedV2 m_fixed;
  CMtrlInfoHistV2 m_hist;
  bool m_loaded = false;
  CMtrlInfoModifyV2 m_modify;
  CIMtrlInfoFixedV2 m_fixedIntf;
  CIMtrlInfoHistV2 m_histIntf;
  // Read at each load, so a new extension takes effect with the next one.
  std::string m_histExtn = "mha";
  // Both bases outlive iUnload, which is what lets iReload load again.
  std::wstring m_mtrlBase;
  std::string m_histBase;
  std::wstring m_name;
  std::wstring m_auFileName;
};

}  // namespace NmPellory
