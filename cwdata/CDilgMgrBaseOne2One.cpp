/*
 * Serves text, names, times and pictures by turning a dialogue index into a script line through
 * the merge record, then asking the target or native script. Nothing is copied here, so each
 * answer reflects the script as it is at the call.
 */
#include "cwdata/CDilgMgrBaseOne2One.h"

#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CDilgTrgt.h"

namespace NmMtrlIfoV3 {

// The script pointer is tested here as well, so a result other than -1 also tells callers that
// m_pTrgt can be used. The hook must accept null for the outputs not wanted.
int CDilgMgrBaseOne2One::uTrgtOf(int i) {
  int t = -1;
  jGetDilgMergInfo(i, nullptr, &t, nullptr);
  return m_pTrgt ? t : -1;
}

int CDilgMgrBaseOne2One::uNatvOf(int i) {
  int n = -1;
  jGetDilgMergInfo(i, nullptr, nullptr, &n);
  return m_pNatv ? n : -1;
}

const char* CDilgMgrBaseOne2One::iGetDilgTrgtTxt(int i) {
  const int t = uTrgtOf(i);
  return t == -1 ? "" : m_pTrgt->aGetDilgOrigTxt(t);
}

const char* CDilgMgrBaseOne2One::iGetDilgNatvTxt(int i) {
  const int n = uNatvOf(i);
  return n == -1 ? "" : m_pNatv->aGetDilgTranTxt(n);
}

bool CDilgMgrBaseOne2One::iGetDilgTrgtVobSubExist(int i) {
  const int t = uTrgtOf(i);
  return t == -1 ? false : m_pTrgt->aGetItemVobSubExist(t);
}

bool CDilgMgrBaseOne2One::iGetDilgNatvVobSubExist(int i) {
  const int n = uNatvOf(i);
  return n == -1 ? false : m_pNatv->aGetItemVobSubExist(n);
}

int CDilgMgrBaseOne2One::iGetDilgTrgtVobSub(int i, int maxWidth, uint32_t** pixels, int* width,
                                            int* height, double scale) {
  const int t = uTrgtOf(i);
  // Without a line the outputs stay untouched, so callers cannot rely on pixels or sizes after
  // this 0.
  if (t == -1) return 0;
  return m_pTrgt->aGetDilgVobSubImage(t, maxWidth, pixels, width, height, scale);
}

int CDilgMgrBaseOne2One::iGetDilgNatvVobSub(int i, int maxWidth, uint32_t** pixels, int* width,
                                            int* height, double scale) {
  const int n = uNatvOf(i);
  if (n == -1) return 0;
  return m_pNatv->aGetDilgVobSubImage(n, maxWidth, pixels, width, height, scale);
}

int CDilgMgrBaseOne2One::iGetDilgNatvBeginMs(int i) {
  const int n = uNatvOf(i);
  // -1 marks a missing native line because 0 is a valid start time.
  return n == -1 ? -1 : m_pNatv->aGetDilgBeginMs(n);
}

int CDilgMgrBaseOne2One::iGetDilgNatvEndMs(int i) {
  const int n = uNatvOf(i);
  return n == -1 ? -1 : m_pNatv->aGetDilgEndMs(n);
}

const char* CDilgMgrBaseOne2One::iGetDilgTrgtName(int i) {
  const int t = uTrgtOf(i);
  return t == -1 ? "" : m_pTrgt->aGetDilgName(t);
}

const char* CDilgMgrBaseOne2One::iGetDilgNatvName(int i) {
  const int n = uNatvOf(i);
  return n == -1 ? "" : m_pNatv->aGetDilgName(n);
}

}  // namespace NmMtrlIfoV3
