/*
 * Answers the time queries of the event sequence from the dialogue manager and the paragraph list,
 * and passes edits on to them. Each edit changes its source first and calls oRebuildPrgpDilgInfo
 * afterwards, since the events are derived from both sources. The two links are borrowed pointers
 * and may be null. aSetLinks only stores them, so aRebuild has to follow before the events reflect
 * new sources.
 */
#include "cwdata/CEvtIfo.h"

#include "cwdata/CPrgpInfo.h"
#include "cwdata/IDilgMgr.h"

namespace NmMtrlIfoV3 {

// An index out of range gives 0, while a dialogue event without a manager gives -1. A paragraph
// end is a single moment, so end makes no difference to it.
int CEvtIfo::uEvtTime(int e, bool end) {
  if (e < 0 || e >= iGetEvtCount()) return 0;
  int kind = 0, sub = -1;
  iGetEvtInfo(e, &kind, &sub);
  if (kind == NmMtrlEvt::kEvtKind_Dilg) {
    if (!m_pDilgMgr) return -1;
    return end ? m_pDilgMgr->iGetDilgEndMs(sub) : m_pDilgMgr->iGetDilgBeginMs(sub);
  }
  if (kind == NmMtrlEvt::kEvtKind_PrgpEnd) {
    int ms = 0;
    // ms is preset because getPrgpEndMs leaves it untouched while the paragraph list is not
    // loaded.
    if (m_pPrgp) m_pPrgp->getPrgpEndMs(sub, &ms);
    return ms;
  }
  return -1;
}

int CEvtIfo::jGetEvtBeginMs(int e) { return uEvtTime(e, false); }

int CEvtIfo::jGetEvtEndMs(int e) { return uEvtTime(e, true); }

int CEvtIfo::jGetDilgCount() { return m_pDilgMgr ? m_pDilgMgr->iGetDilgCount() : 0; }

int CEvtIfo::jGetDilgBeginMs(int d) { return m_pDilgMgr ? m_pDilgMgr->iGetDilgBeginMs(d) : 0; }

int CEvtIfo::jGetDilgEndMs(int d) { return m_pDilgMgr ? m_pDilgMgr->iGetDilgEndMs(d) : 0; }

int CEvtIfo::aSetLinks(IDilgMgr* dilgMgr, NmCwFileV3::CPrgpInfo* prgp) {
  m_pDilgMgr = dilgMgr;
  m_pPrgp = prgp;
  return 0;
}

int CEvtIfo::aInsDilg(int i, int beginMs, int endMs, const char* name) {
  if (m_pDilgMgr) m_pDilgMgr->iInsDilg(i, beginMs, endMs, name);
  oRebuildPrgpDilgInfo();
  return 0;
}

int CEvtIfo::aInsDilgPair(int trgt, int trgtBeginMs, int trgtEndMs, int natv, int natvBeginMs,
                          int natvEndMs) {
  if (m_pDilgMgr)
    m_pDilgMgr->iInsDilgPair(trgt, trgtBeginMs, trgtEndMs, natv, natvBeginMs, natvEndMs);
  oRebuildPrgpDilgInfo();
  return 0;
}

int CEvtIfo::aDelDilg(int i) {
  if (m_pDilgMgr) m_pDilgMgr->iDelDilg(i);
  oRebuildPrgpDilgInfo();
  return 0;
}

int CEvtIfo::aSplitPrgp(int p, int ms) {
  if (m_pPrgp) m_pPrgp->aInsertPrgp(p, ms);
  oRebuildPrgpDilgInfo();
  return 0;
}

int CEvtIfo::aMergePrgp(int first, int second) {
  if (m_pPrgp) m_pPrgp->MergePrgp(first, second);
  oRebuildPrgpDilgInfo();
  return 0;
}

int CEvtIfo::aSetDlmtMs(int i, int ms) {
  if (m_pPrgp) {
    // The count is 0 before the paragraphs are loaded, so nothing moves then. Each side is checked
    // alone: i = -1 moves only the begin of paragraph 0, and i = n - 1 only the end of the last.
    const int n = m_pPrgp->aGetPrgpCount();
    if (i >= 0 && i < n) m_pPrgp->setPrgpEndMs(i, ms);
    if (i + 1 >= 0 && i + 1 < n) m_pPrgp->setPrgpBeginMs(i + 1, ms);
  }
  oRebuildPrgpDilgInfo();
  return 0;
}

int CEvtIfo::aRebuild() {
  oRebuildPrgpDilgInfo();
  return 0;
}

int CEvtIfo::aClear() {
  aClearEvts();
  return 0;
}

}  // namespace NmMtrlIfoV3
