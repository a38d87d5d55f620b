/*
 * Builds a merged list whose entries name a single native line at most. aMatch seeds it from the
 * target lines, pairs, and inserts the positions left by uPairPasses as lone entries before
 * joining neighbours; an empty second list skips all but the seeding.
 */
#include "cwdata/CDilgMatchV2OneToOne.h"

namespace NmMtrlIfoV3 {

int CDilgMatchV2OneToOne::aMatch(TDilgMatchInList trgt, TDilgMatchInList second) {
  m_Trgt = std::move(trgt);
  m_Second = std::move(second);
  m_bDone = false;
  m_pMerged.reset(new CMergedDilgsOneToOne);
  std::vector<SMergedDilg>& merged = m_pMerged->m_List;
  uSeed(merged);
  if (!m_Second.empty()) {
    const std::vector<int> rest = uPairPasses(merged, *m_pMerged, false, false);
    uInsertLone(merged, *m_pMerged, rest);
    uJoinNeighbours(merged);
  }
  m_bDone = true;
  return 0;
}

int CDilgMatchV2OneToOne::uGetMergCount() const {
  return m_pMerged ? m_pMerged->jGetCount() : 0;
}

int CDilgMatchV2OneToOne::uGetMergInfo(int i, int* kind, int* trgt, int* natv) const {
  return uCopyMergInfo(m_pMerged ? &m_pMerged->m_List : nullptr, i, kind, trgt, natv) ? 0 : -1;
}

}  // namespace NmMtrlIfoV3
