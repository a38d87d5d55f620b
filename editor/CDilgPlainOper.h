// Which plain-text lines are bound to times, and the positions of times among the bound ones.
#pragma once

#include "AppCwIfo.h"
#include "base/GlblDef.h"

namespace NmPlayCwModi {
namespace NmDilg {

// Call iSetCw first; the methods then keep the bound run, the active position and its limits in
// step. Changing lines by another route leaves m_nLastBound stale until uScanBound runs.
class CDilgPlainOper {
 public:
  int iSetCw(NiCwIfo::ICwIfo* cw);
  int uScanBound();
  int uLocate(int ms, NmGlblDef::SActvPos* out);
  int uUpdateLimits(const NmGlblDef::SActvPos* pos);
  int iSetActvPos(const NmGlblDef::SActvPos* pos);
  int jGetFirstUnbindPos(NmGlblDef::SActvPos* out);
  int jLocateByMs(int ms, NmGlblDef::SActvPos* out);
  int jGetPlayRange(int* begin, int* end);
  int jShiftPos(int ms, int deltaMs, NmGlblDef::SActvPos* out);
  bool jCanStartBind(int ms);
  int jApplyOverlap(int ms, bool afterLastBound, int prevIndx);
  int iBindNext(int a, int b);
  int iInsDilg(int i, int a, int b);
  int iDelDilg(int i);

  int LastBound() const { return m_nLastBound; }
  int LowMs() const { return m_nLowMs; }
  int HighMs() const { return m_nHighMs; }
  const NmGlblDef::SActvPos& ActvPos() const { return m_ActvPos; }

 private:
  // These three pointers are borrowed: the class never deletes them.
  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  NiCwIfo::ICwIfoDilg* m_pICwIfoDilg = nullptr;
  NiCwIfo::ICwIfoModi* m_pICwIfoModi = nullptr;
  NmGlblDef::SActvPos m_ActvPos{0, -1, -1, -1};
  int m_nLastBound = -1;
  int m_nLowMs = -1;
  // Exclusive upper limit when shifting a gap position; -1 leaves it open.
  int m_nHighMs = -1;
};

}  // namespace NmDilg
}  // namespace NmPlayCwModi
