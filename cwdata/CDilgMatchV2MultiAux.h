// Pairs target lines with native lines for the learning view: several native lines may stand
// beside one target line; lone native lines stay in the list.
#pragma once

#include <memory>

#include "cwdata/CDilgMatchV2Base.h"

namespace NmMtrlIfoV3 {

class CDilgMatchV2MultiAux : public CDilgMatchV2Base {
 public:
  class CMergedDilgsMultiAux : public IMergDilgBase {
   public:
    std::vector<SMergedDilgMulti> m_List;

    int jGetCount() const override { return static_cast<int>(m_List.size()); }
    bool jIsMatched(int i) const override {
      return m_List[i].kind != kMergKind_Fresh && m_List[i].kind != kMergKind_TrgtOnly;
    }
    const char* jGetName(int i) const override { return m_List[i].name.c_str(); }
    int jGetBeginMs(int i) const override { return m_List[i].beginMs; }
    int jGetEndMs(int i) const override { return m_List[i].endMs; }
    int jGetNatvPos(int i) const override {
      return m_List[i].natives.empty() ? m_List[i].natv : m_List[i].natives.front();
    }
  };

  CDilgMatchV2MultiAux() {}
  ~CDilgMatchV2MultiAux() override {}

  int aMatch(TDilgMatchInList trgt, TDilgMatchInList second);
  int uGetMergCount() const;
  // Also copies the entry's native lines into natives when it is given.
  int uGetMergInfo(int i, int* kind, int* trgt, int* natv, std::vector<int>* natives) const;

 private:
  std::unique_ptr<CMergedDilgsMultiAux> m_pMerged;
};

}  // namespace NmMtrlIfoV3
