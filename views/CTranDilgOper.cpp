/*
 * Edits native text in the translation mode, with each operation guarded by its own jCan check.
 * The checks rest on the kind that aMergInfo reads for a line: 5 is a native-only line, 1 to 3 a
 * line with a target. An operation first sets the result to 0 and raises it only after the check
 * has passed. Merges and splits put their edits between iBeginCommand and iEndCommand, so every
 * path after the begin must reach the end.
 */
#include "views/CTranDilgOper.h"

#include <QString>

#include "base/TextSplit.h"

namespace NmPlayCwModi {
namespace NmTran {

namespace {

// Callers may pass null when they do not need the result.
void SetResult(int* result, int v) {
  if (result) *result = v;
}

}  // namespace

int CTranDilgOper::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pINatv = cw ? cw->getIntfNatv() : nullptr;
  m_pIModi = cw ? cw->getIntfModi() : nullptr;
  return 0;
}

// Without a dialogue part the defaults remain, kind 0 and both indexes -1, which the checks treat
// as a line that allows nothing.
CTranDilgOper::SMerg CTranDilgOper::aMergInfo(int i) {
  SMerg m;
  if (m_pIDilg) m_pIDilg->iGetDilgMergInfo(i, &m.kind, &m.trgt, &m.natv);
  return m;
}

bool CTranDilgOper::jCanDelDilg(int i) { return m_pIModi && aMergInfo(i).kind == 5; }

int CTranDilgOper::iDelDilg(int i, int* result) {
  SetResult(result, 0);
  if (!jCanDelDilg(i)) return 0;
  m_pIModi->iDelDilg(i);
  SetResult(result, 1);
  return 0;
}

bool CTranDilgOper::jCanMergePrev(int i) {
  if (!m_pIModi || i < 1) return false;
  const SMerg cur = aMergInfo(i);
  // Refuses both -1, no native line, and 0, the first native line, which has none before it.
  if (cur.natv < 1) return false;
  // One of the two lines must be native-only, since the merge deletes a line and no target text
  // may be lost.
  return cur.kind == 5 || aMergInfo(i - 1).kind == 5;
}

bool CTranDilgOper::jCanMergeNext(int i) {
  if (!m_pIModi || i < 0 || i >= m_pIDilg->iGetDilgCount() - 1) return false;
  return aMergInfo(i).kind == 5 || aMergInfo(i + 1).kind == 5;
}

// The text is joined in line order whichever line survives. For iMergePrev(4) the pair is 3 and 4
// with 4 preferred: if 4 has a target it takes the text and 3 goes; if 4 is native-only and 3 has
// a target, 3 takes it and 4 goes.
void CTranDilgOper::aMergePair(int a, int b, int first) {
  const int other = first == a ? b : a;
  std::string merged(m_pIDilg->iGetDilgNatvTxt(a));
  merged += ' ';
  merged += m_pIDilg->iGetDilgNatvTxt(b);
  if (HasTrgt(aMergInfo(first).kind)) {
    // Text and confirmation come before the delete, because removing the earlier line would shift
    // the index of the survivor.
    m_pIModi->iSetDilgNatvTxt(first, merged.c_str());
    m_pIModi->iConfTranDilg(first, true);
    m_pIModi->iDelDilg(other);
  } else if (HasTrgt(aMergInfo(other).kind)) {
    m_pIModi->iSetDilgNatvTxt(other, merged.c_str());
    m_pIModi->iConfTranDilg(other, true);
    m_pIModi->iDelDilg(first);
  } else if (aMergInfo(a).kind == 5 && aMergInfo(b).kind == 5) {
    m_pIModi->iSetDilgNatvTxt(a, merged.c_str());
    m_pIModi->iDelDilg(b);
  }
}

int CTranDilgOper::iMergePrev(int i, int* result) {
  SetResult(result, 0);
  if (!jCanMergePrev(i)) return 0;
  SetResult(result, 1);
  m_pIModi->iBeginCommand();
  aMergePair(i - 1, i, i);
  m_pIModi->iEndCommand();
  return 0;
}

int CTranDilgOper::iMergeNext(int i, int* result) {
  SetResult(result, 0);
  if (!jCanMergeNext(i)) return 0;
  SetResult(result, 1);
  m_pIModi->iBeginCommand();
  aMergePair(i, i + 1, i);
  m_pIModi->iEndCommand();
  return 0;
}

bool CTranDilgOper::jHasNatvTxt(int i) {
  if (!m_pIDilg || aMergInfo(i).natv == -1) return false;
  const char* t = m_pIDilg->iGetDilgNatvTxt(i);
  return t && *t;
}

int CTranDilgOper::iSplitNatvTxt(int i, std::string& first, std::string& second) {
  if (aMergInfo(i).natv == -1) return -1;
  QString left, right;
  NmUtils::SplitDilgTextInTwo(QString::fromUtf8(m_pIDilg->iGetDilgNatvTxt(i)), left, right);
  first = left.toUtf8().toStdString();
  second = right.toUtf8().toStdString();
  return 0;
}

// Needs two non-empty halves and a neighbour without native text, so that no existing text is
// overwritten.
bool CTranDilgOper::jCanSplit(int i) {
  if (!m_pIModi || !jHasNatvTxt(i)) return false;
  std::string first, second;
  iSplitNatvTxt(i, first, second);
  if (first.empty() || second.empty()) return false;
  const int n = m_pIDilg->iGetDilgCount();
  if (i < n - 1 && !jHasNatvTxt(i + 1)) return true;
  return i >= 1 && !jHasNatvTxt(i - 1);
}

int CTranDilgOper::iSplit(int i, int* result) {
  SetResult(result, 0);
  if (!jCanSplit(i)) return 0;
  std::string first, second;
  iSplitNatvTxt(i, first, second);
  SetResult(result, 2);
  m_pIModi->iBeginCommand();
  int a = i, b = i + 1;
  if (!(i + 1 < m_pIDilg->iGetDilgCount() && !jHasNatvTxt(i + 1))) {
    a = i - 1;
    b = i;
  }
  m_pIModi->iSetDilgNatvTxt(a, first.c_str());
  m_pIModi->iSetDilgNatvTxt(b, second.c_str());
  for (int line : {a, b})
    if (HasTrgt(aMergInfo(line).kind)) m_pIModi->iConfTranDilg(line, true);
  m_pIModi->iEndCommand();
  return 0;
}

}  // namespace NmTran
}  // namespace NmPlayCwModi
