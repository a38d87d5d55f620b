/*
 * Turns a dialogue index into a position record at the middle of that dialogue's range, first
 * pulling an index outside the list to its nearer end.
 */
#include "cwdata/PosConvert.h"

#include "CwIfo.h"

namespace NmGlblDef {

int DilgToDilgPosByMs(int dilg, NiCwIfo::NiV3::ICwIfoDilg* dilgs, SDilgPosByMs* out) {
  const int count = dilgs->iGetDilgCount();
  out->Kind = SDilgPosByMs::kInDilg;
  if (count <= 0) {
    // No dialogue to point at.
    out->Kind = SDilgPosByMs::kUnresolved;
    out->Indx = -1;
    return -1;
  }
  const int i = NsPosConvert::ClampIndx(dilg, count);
  out->Indx = i;
  out->Ms = MiddleMs(dilgs->iGetDilgBeginMs(i), dilgs->iGetDilgEndMs(i));
  return 0;
}

}  // namespace NmGlblDef
