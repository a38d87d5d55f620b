#include "cwdata/CDilgMatchV2MultiAux.h"

#include <algorithm>

namespace NmMtrlIfoV3 {

int CDilgMatchV2MultiAux::aMatch(TDilgMatchInList trgt, TDilgMatchInList second) {
  m_Trgt = std::move(trgt);
  m_Second = std::move(second);
  m_bDone = false;
  m_pMerged.reset(new CMergedDilgsMultiAux);
  std::vector<SMergedDilgMulti>& merged = m_pMerged->m_List;
  uSeed(merged);
  if (!m_Second.empty()) {
    const std::vector<int> l3 = uPairPasses(merged, *m_pMerged, true, true);
    // Extra lines beside a target line that already has a partner; two pictures never share one.
    std::vector<int> l4;
    int start = 0;
    for (int n : l3) {
      const SDilgMatchIn& in = m_Second[n];
      int k = 0;
      const bool found = uFindBestOverlap(*m_pMerged, in.beginMs, in.endMs, start, true, &k);
      if (found && !(in.isPicture && merged[k].natvIsPicture))
        merged[k].natives.push_back(n);
      else
        l4.push_back(n);
      start = k;
    }
    uInsertLone(merged, *m_pMerged, l4);
    uJoinNeighbours(merged);
    for (SMergedDilgMulti& e : merged)
      if (e.natives.size() > 1) std::sort(e.natives.begin(), e.natives.end());
  }
  m_bDone = true;
  return 0;
}

int CDilgMatchV2MultiAux::uGetMergCount() const {
  return m_pMerged ? m_pMerged->jGetCount() : 0;
}

int CDilgMatchV2MultiAux::uGetMergInfo(int i, int* kind, int* trgt, int* natv,
                                       std::vector<int>* natives) const {
  if (!m_pMerged || i < 0 || i >= m_pMerged->jGetCount()) {
    if (kind) *kind = kMergKind_Fresh;
    if (trgt) *trgt = -1;
    if (natv) *natv = -1;
    if (natives) natives->clear();
    return -1;
  }
  const SMergedDilgMulti& e = m_pMerged->m_List[i];
  if (kind) *kind = e.kind;
  if (trgt) *trgt = e.trgt;
  if (natv) *natv = e.natv;
  if (natives) *natives = e.natives;
  return 0;
}

}  // namespace NmMtrlIfoV3
