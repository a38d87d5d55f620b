#include "cwdata/CDilgMatchV2Simple.h"

namespace NmMtrlIfoV3 {

int CDilgMatchV2Simple::aMatch(TDilgMatchInList trgt, TDilgMatchInList second) {
  m_Trgt = std::move(trgt);
  m_Second = std::move(second);
  m_bDone = false;
  m_pMerged.reset(new CMergedDilgsSimple);
  std::vector<SMergedDilg>& merged = m_pMerged->m_List;
  uSeed(merged);
  if (!m_Second.empty()) uPairPasses(merged, *m_pMerged, true, false);
  m_bDone = true;
  return 0;
}

int CDilgMatchV2Simple::uGetMergCount() const {
  return m_pMerged ? m_pMerged->jGetCount() : 0;
}

int CDilgMatchV2Simple::uGetMergInfo(int i, int* kind, int* trgt, int* natv) const {
  if (!m_pMerged || i < 0 || i >= m_pMerged->jGetCount()) {
    if (kind) *kind = kMergKind_Fresh;
    if (trgt) *trgt = -1;
    if (natv) *natv = -1;
    return -1;
  }
  const SMergedDilg& e = m_pMerged->m_List[i];
  if (kind) *kind = e.kind;
  if (trgt) *trgt = e.trgt;
  if (natv) *natv = e.natv;
  return 0;
}

}  // namespace NmMtrlIfoV3
