/*
 * Deletes, splits and merges dialogues that have a target line, changing texts and times through
 * the editing part. Split and merge first ask their jCan check and return 0 without a change when
 * it refuses, so the return value does not tell whether anything happened. A merge keeps line i
 * and removes its neighbour; a split keeps line i as the first half and inserts the second after
 * it. Both run between iBeginCommand and iEndCommand.
 */
#include "views/CTrgtDilgOper.h"

#include <QString>

#include "base/GlblDef.h"
#include "base/TextSplit.h"

namespace NmPlayCwModi {
namespace NmDilg {

namespace {

// Takes null for an empty text, so a dialogue without native text can be merged.
std::string Joined(const char* a, const char* b) {
  std::string s(a ? a : "");
  s += ' ';
  s += b ? b : "";
  return s;
}

}  // namespace

int CTrgtDilgOper::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pIModi = cw ? cw->getIntfModi() : nullptr;
  return 0;
}

// Gives -1 for a line without a target, and also when no courseware is set.
int CTrgtDilgOper::aTrgtIndx(int i) {
  int trgt = -1;
  if (m_pIDilg) m_pIDilg->iGetDilgMergInfo(i, nullptr, &trgt, nullptr);
  return trgt;
}

// Uses m_pIDilg without a test, so callers must have checked it, as the jCan methods do.
bool CTrgtDilgOper::aIsPicture(int i) { return m_pIDilg->iGetDilgTrgtVobSubExist(i); }

bool CTrgtDilgOper::jCanDelDilg(int) { return true; }

int CTrgtDilgOper::iDelDilg(int i) {
  if (m_pIModi) m_pIModi->iDelDilg(i);
  return 0;
}

bool CTrgtDilgOper::jCanSplit(int i) {
  if (!m_pIDilg || !m_pIModi) return false;
  if (aTrgtIndx(i) == -1 || aIsPicture(i)) return false;
  // Each half keeps at least 1 ms.
  const long long b = m_pIDilg->iGetDilgBeginMs(i);
  const long long e = m_pIDilg->iGetDilgEndMs(i);
  // A span of 1000 to 1002 ms passes and one of 1000 to 1001 does not. The wide type keeps the
  // subtraction from overflowing.
  return b >= 0 && e - b >= 2;
}

bool CTrgtDilgOper::jCanMergePrev(int i) {
  if (!m_pIDilg || !m_pIModi || i < 1) return false;
  const int t = aTrgtIndx(i);
  // A target index of 0 has no earlier target line to merge with. Picture subtitles are refused on
  // either side, as they cannot be joined as text.
  if (t == -1 || t < 1 || aIsPicture(i)) return false;
  return aTrgtIndx(i - 1) != -1 && !aIsPicture(i - 1);
}

bool CTrgtDilgOper::jCanMergeNext(int i) {
  if (!m_pIDilg || !m_pIModi) return false;
  const int n = m_pIDilg->iGetDilgCount();
  if (i < 0 || i >= n - 1) return false;
  if (aTrgtIndx(i) == -1 || aIsPicture(i)) return false;
  const int next = aTrgtIndx(i + 1);
  return next != -1 && next < n && !aIsPicture(i + 1);
}

// Line i takes the joined texts and the begin of line i - 1: 1000 to 2000 and 2500 to 4000 become
// 1000 to 4000, and the gap is covered. The earlier line is deleted last, since its texts and
// begin are read first and its removal shifts i.
int CTrgtDilgOper::iMergePrev(int i) {
  if (!jCanMergePrev(i)) return 0;
  m_pIModi->iBeginCommand();
  const std::string trgt = Joined(m_pIDilg->iGetDilgTrgtTxt(i - 1), m_pIDilg->iGetDilgTrgtTxt(i));
  m_pIModi->iSetDilgTrgtTxt(i, trgt.c_str());
  const std::string natv = Joined(m_pIDilg->iGetDilgNatvTxt(i - 1), m_pIDilg->iGetDilgNatvTxt(i));
  m_pIModi->iSetDilgNatvTxt(i, natv.c_str());
  m_pIModi->iSetDilgBeginMs(i, m_pIDilg->iGetDilgBeginMs(i - 1));
  m_pIModi->iDelDilg(i - 1);
  m_pIModi->iEndCommand();
  return 0;
}

// The mirror of iMergePrev: line i keeps its begin and takes the end of line i + 1, which must be
// read before that line is deleted.
int CTrgtDilgOper::iMergeNext(int i) {
  if (!jCanMergeNext(i)) return 0;
  m_pIModi->iBeginCommand();
  const std::string trgt = Joined(m_pIDilg->iGetDilgTrgtTxt(i), m_pIDilg->iGetDilgTrgtTxt(i + 1));
  m_pIModi->iSetDilgTrgtTxt(i, trgt.c_str());
  const std::string natv = Joined(m_pIDilg->iGetDilgNatvTxt(i), m_pIDilg->iGetDilgNatvTxt(i + 1));
  m_pIModi->iSetDilgNatvTxt(i, natv.c_str());
  m_pIModi->iSetDilgEndMs(i, m_pIDilg->iGetDilgEndMs(i + 1));
  m_pIModi->iDelDilg(i + 1);
  m_pIModi->iEndCommand();
  return 0;
}

int CTrgtDilgOper::iSplitTrgtTxt(int i, std::string& first, std::string& second) {
  // On -1 both output strings are left as they were.
  if (aTrgtIndx(i) == -1) return -1;
  QString left, right;
  NmUtils::SplitDilgTextInTwo(QString::fromUtf8(m_pIDilg->iGetDilgTrgtTxt(i)), left, right);
  first = left.toUtf8().toStdString();
  second = right.toUtf8().toStdString();
  return 0;
}

int CTrgtDilgOper::iSplit(int i) {
  if (!jCanSplit(i)) return 0;
  std::string first, second;
  iSplitTrgtTxt(i, first, second);
  m_pIModi->iBeginCommand();
  // Both times are read before the end of line i is overwritten, since the inserted second half
  // needs the old end.
  const int b = m_pIDilg->iGetDilgBeginMs(i);
  const int e = m_pIDilg->iGetDilgEndMs(i);
  const int m = NmGlblDef::MiddleMs(b, e);
  m_pIModi->iSetDilgEndMs(i, m);
  m_pIModi->iSetDilgTrgtTxt(i, first.c_str());
  // The new line begins exactly where the first half ends, so there is neither gap nor overlap.
  // Just target texts are written here; the native text of line i is not divided.
  m_pIModi->iInsDilg(i + 1, m, e, nullptr);
  m_pIModi->iSetDilgTrgtTxt(i + 1, second.c_str());
  m_pIModi->iEndCommand();
  return 0;
}

}  // namespace NmDilg
}  // namespace NmPlayCwModi
