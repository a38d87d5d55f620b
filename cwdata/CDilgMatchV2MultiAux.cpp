/*
 * Pairs target lines with native lines so that one entry can carry several native lines. aMatch
 * seeds the list from the target lines and runs the pairing passes, then attaches each leftover to
 * the entry uFindBestOverlap picks or inserts it as a lone entry. The getters read that list, and
 * the count is 0 before the first match.
 */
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
    // Leftovers were appended in the order of l3; sorting puts the lowest list position first,
    // which jGetNatvPos returns, so {7, 5} becomes {5, 7}.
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
  const SMergedDilgMulti* e =
      uCopyMergInfo(m_pMerged ? &m_pMerged->m_List : nullptr, i, kind, trgt, natv);
  if (natives) {
    if (e)
      *natives = e->natives;
    else
      natives->clear();
  }
  return e ? 0 : -1;
}

}  // namespace NmMtrlIfoV3
