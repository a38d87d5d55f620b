// Pairs target lines with native lines one to one, for the editing view; native lines that
// find no partner stay in the list as lone entries.
#pragma once

#include <memory>

#include "cwdata/CDilgMatchV2Simple.h"

namespace NmMtrlIfoV3 {

class CDilgMatchV2OneToOne : public CDilgMatchV2Base {
 public:
  class CMergedDilgsOneToOne : public CDilgMatchV2Simple::CMergedDilgsSimple {};

  CDilgMatchV2OneToOne() {}
  ~CDilgMatchV2OneToOne() override {}

  int aMatch(TDilgMatchInList trgt, TDilgMatchInList second);
  int uGetMergCount() const;
  int uGetMergInfo(int i, int* kind, int* trgt, int* natv) const;

  // The input lists of the last match.
  const TDilgMatchInList& aGetTrgtList() const { return m_Trgt; }
  const TDilgMatchInList& aGetSecondList() const { return m_Second; }

 private:
  std::unique_ptr<CMergedDilgsOneToOne> m_pMerged;
};

}  // namespace NmMtrlIfoV3
