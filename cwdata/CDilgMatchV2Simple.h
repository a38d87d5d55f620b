// Links target lines to the entries of a second list (the history file's entries) by name
// and time, without keeping lone lines of the second list.
#pragma once

#include <memory>

#include "cwdata/CDilgMatchV2Base.h"

namespace NmMtrlIfoV3 {

class CDilgMatchV2Simple : public CDilgMatchV2Base {
 public:
  // The merged list of the simple and one-to-one matchers.
  class CMergedDilgsSimple : public IMergDilgBase {
   public:
    std::vector<SMergedDilg> m_List;

    int jGetCount() const override { return static_cast<int>(m_List.size()); }
    bool jIsMatched(int i) const override {
      return m_List[i].kind != kMergKind_Fresh && m_List[i].kind != kMergKind_TrgtOnly;
    }
    const char* jGetName(int i) const override { return m_List[i].name.c_str(); }
    int jGetBeginMs(int i) const override { return m_List[i].beginMs; }
    int jGetEndMs(int i) const override { return m_List[i].endMs; }
    int jGetNatvPos(int i) const override { return m_List[i].natv; }
  };

  CDilgMatchV2Simple() {}
  ~CDilgMatchV2Simple() override {}

  int aMatch(TDilgMatchInList trgt, TDilgMatchInList second);
  int uGetMergCount() const;
  int uGetMergInfo(int i, int* kind, int* trgt, int* natv) const;

 private:
  std::unique_ptr<CMergedDilgsSimple> m_pMerged;
};

}  // namespace NmMtrlIfoV3
