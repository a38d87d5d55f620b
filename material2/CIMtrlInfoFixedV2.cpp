/*
 * Answers the paragraph and bitmap queries that return values through pointers, each of which may
 * be null. While no material is loaded the outputs become zero or null.
 */
#include "material2/CIMtrlInfoFixedV2.h"

namespace NmPellory {

int CIMtrlInfoFixedV2::iGetPrgpDilgRange(int i, int* first, int* last) {
  if (!On()) {
    if (first) *first = 0;
    if (last) *last = 0;
    return 0;
  }
  return m_fixed->PrgpDilgRange(i, first, last);
}

int CIMtrlInfoFixedV2::iGetPrgpInfo(int i, int* beginMs, int* endMs) {
  const bool ok = On() && m_fixed->Prgp().Valid(i);
  if (beginMs) *beginMs = ok ? m_fixed->Prgp().At(i).beginMs : 0;
  if (endMs) *endMs = ok ? m_fixed->Prgp().At(i).endMs : 0;
  // -1 means a bad index in a loaded material; with nothing loaded the answer is 0.
  return ok || !On() ? 0 : -1;
}

int CIMtrlInfoFixedV2::uBitmap(int i, bool orig, int targetWidth, const uint8_t* rgb, const uint32_t** pixels, int* w,
                               int* h) {
  if (pixels) *pixels = nullptr;
  if (w) *w = 0;
  if (h) *h = 0;
  if (!On() || m_fixed->Dilg().Type() != CDilgMgrV2::kType_VobSub) return -1;
  return m_fixed->Dilg().VobSub().GetBitmap(i, orig, targetWidth, rgb, pixels, w, h);
}

}  // namespace NmPellory
