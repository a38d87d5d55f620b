// The creator of a new version-2 material: the material and, optionally, its history are built
// in memory by iCreateFiles and written by iSaveToFiles.
#pragma once

#include <cstdint>

#include "PelloryIntf.h"
#include "material2/CMtrlInfoFixedV2.h"
#include "material2/CMtrlInfoHistV2.h"

namespace NmPellory {

class CIMtrlInfoFixedCreateV2 : public NiCwIfo::NmV2::IMtrlInfoCreateFixed {
 public:
  int iSetPrgpInfo(int i, int beginMs, int endMs) override;
  int iSetDilgBeginMs(int i, int ms) override;
  int iSetDilgEndMs(int i, int ms) override;
  int iSetDilgOrigTxt(int i, const wchar_t* text) override;
  int iSetDilgTranTxt(int i, const wchar_t* text) override;
  int iSetVobSubInfo(const wchar_t* s1, const wchar_t* s2, const wchar_t* s3, const wchar_t* s4) override;
  int iSetVobSubHdr(const uint32_t* palette16, bool customOn, const uint32_t* custom4) override;
  int iAddDilgOrigVobSubPacket(int i, const uint8_t* packet, int size, int ctrlOffset) override;
  int iAddDilgTranVobSubPacket(int i, const uint8_t* packet, int size, int ctrlOffset) override;

  void Create(const std::wstring& mtrlBase, int prgpCount, int dilgCount, const std::wstring& auExtn, int dilgType);
  uint32_t Save() { return m_fixed.SaveNew(); }

 private:
  bool IsVobSub() const { return m_fixed.Loaded() && m_fixed.Dilg().Type() == CDilgMgrV2::kType_VobSub; }

  CMtrlInfoFixedV2 m_fixed;
};

// Setters answer 0 without effect while no history was created.
class CIMtrlInfoHistCreateV2 : public NiCwIfo::NmV2::IMtrlInfoCreateHist {
 public:
  int iSetLrnTotalS(int mode, int seconds) override { return m_on ? m_hist.SetLrnTotalS(mode, seconds) : 0; }
  int iSetLrnFrst(int mode, int time) override { return m_on ? m_hist.SetLrnFrst(mode, time) : 0; }
  int iSetLrnLast(int mode, int time) override { return m_on ? m_hist.SetLrnLast(mode, time) : 0; }
  int iSetLrnPos(int mode, int pos) override { return m_on ? m_hist.SetLrnPos(mode, pos) : 0; }
  int iSetDilgLrnFlag(int kind, int dilg, int value) override {
    return m_on ? m_hist.SetDilgLrnFlag(kind, dilg, value) : 0;
  }

  // A new model for path: an existing file of dilgCount dialogues is taken over, else it starts
  // empty and changed.
  void Create(const std::string& path, int dilgCount);
  void Off() {
    m_on = false;
    m_hist.Clear();
  }
  bool On() const { return m_on; }
  uint32_t Save() { return m_hist.Write(); }

 private:
  CMtrlInfoHistV2 m_hist;
  bool m_on = false;
};

class CIMtrlInfoCreateV2 : public NiCwIfo::NmV2::IMtrlInfoCreate {
 public:
  NiCwIfo::NmV2::IMtrlInfoCreateFixed* getIntfFixedCreate() override { return &m_fixed; }
  NiCwIfo::NmV2::IMtrlInfoCreateHist* getIntfHistCreate() override { return &m_hist; }
  int iCreateFiles(const wchar_t* mtrlBase, const char* histBase, int prgpCount, int dilgCount,
                   const wchar_t* auExtn, const char* histExtn, int dilgType) override;
  uint32_t iSaveToFiles() override;

 private:
  CIMtrlInfoFixedCreateV2 m_fixed;
  CIMtrlInfoHistCreateV2 m_hist;
};

}  // namespace NmPellory
