/*
 * Links target entries to a second list and drops the leftovers that uPairPasses returns, so
 * unmatched second lines get no entry. Each aMatch replaces the previous result whole, and the
 * getters report on the latest one.
 */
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
  return uCopyMergInfo(m_pMerged ? &m_pMerged->m_List : nullptr, i, kind, trgt, natv) ? 0 : -1;
}

}  // namespace NmMtrlIfoV3
