// The editable material's history face (IMtrlInfoHist) over its history model. Every slot
// answers its neutral value while the model does not belong to the loaded material.
#pragma once

#include "material2/CMtrlInfoHistV2.h"
#include "material2/IMtrlInfoV2Parts.h"
#include "material2/MtrlErrV2.h"

namespace NmPellory {

class CIMtrlInfoHistV2 : public NiCwIfo::NmV2::IMtrlInfoHist {
 public:
  explicit CIMtrlInfoHistV2(CMtrlInfoHistV2* hist) : m_hist(hist) {}

  uint32_t iSaveToFile() override { return On() ? m_hist->Write() : kMtrlV2Err_Unknown; }
  int iBeginLrn(int mode, int time) override { return On() ? m_hist->BeginLrn(mode, time) : -1; }
  int iEndLrn(int mode, int time) override { return On() ? m_hist->EndLrn(mode, time) : -1; }
  int iGetLrnTotalS(int mode) override { return On() ? m_hist->LrnTotalS(mode) : 0; }
  int iGetLrnFrst(int mode) override { return On() ? m_hist->LrnFrst(mode) : 0; }
  int iGetLrnLast(int mode) override { return On() ? m_hist->LrnLast(mode) : 0; }
  int iGetLrnPos(int mode, int* pos) override {
    if (On()) return m_hist->LrnPos(mode, pos);
    if (pos) *pos = 0;
    return 0;
  }
  int iSetLrnPos(int mode, int pos) override { return On() ? m_hist->SetLrnPos(mode, pos) : 0; }
  int iSetDilgLrnFlag(int kind, int dilg, int value) override {
    return On() ? m_hist->SetDilgLrnFlag(kind, dilg, value) : 0;
  }
  bool iGetDilgLrnFlag(int kind, int dilg) override { return On() && m_hist->DilgLrnFlag(kind, dilg); }

 private:
  bool On() const { return m_hist->Usable(); }

  CMtrlInfoHistV2* m_hist;
};

}  // namespace NmPellory
