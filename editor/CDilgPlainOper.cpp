/*
 * Binds lines to times in order, from the first onward, and finds where a time falls among the
 * bound ones. The shared state is the index of the last bound line, the active position and the
 * low and high limits around it. Locating a time reads that index, stores the position and then
 * derives the limits, which the range and shift queries use. After iSetCw the index is -1 until a
 * scan runs.
 */
#include "editor/CDilgPlainOper.h"

#include <algorithm>

#include "options/IOption.h"

namespace NmPlayCwModi {
namespace NmDilg {

int CDilgPlainOper::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICwIfo = cw;
  m_pICwIfoDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pICwIfoModi = cw ? cw->getIntfModi() : nullptr;
  m_nLastBound = -1;
  return 0;
}

int CDilgPlainOper::uScanBound() {
  m_nLastBound = -1;
  if (!m_pICwIfoDilg) return 0;
  const int n = m_pICwIfoDilg->iGetDilgCount();
  for (int i = 0; i < n; ++i) {
    if (m_pICwIfoDilg->iGetDilgBeginMs(i) == -1 || m_pICwIfoDilg->iGetDilgEndMs(i) == -1) break;
    m_nLastBound = i;
  }
  return 0;
}

// Writes Type and Indx only for the position kinds handled below, so callers pass in a preset
// position.
int CDilgPlainOper::uLocate(int ms, NmGlblDef::SActvPos* out) {
  out->BeginMs = ms;
  if (m_nLastBound == -1 || !m_pICwIfoDilg) {
    out->Type = NmGlblDef::kActvPos_Gap;
    out->Indx = -1;
  } else {
    NmGlblDef::SDilgPosByMs pos;
    m_pICwIfoDilg->iGetDilgPosByMsCnt(ms, &pos, m_ActvPos.Indx, m_nLastBound + 1);
    switch (pos.Kind) {
      case NmGlblDef::SDilgPosByMs::kBeforeFirst:
        out->Type = NmGlblDef::kActvPos_Gap;
        out->Indx = -1;
        break;
      case NmGlblDef::SDilgPosByMs::kAfterLast:
        out->Type = NmGlblDef::kActvPos_Gap;
        out->Indx = m_nLastBound;
        break;
      case NmGlblDef::SDilgPosByMs::kInDilg:
        out->Type = NmGlblDef::kActvPos_Dilg;
        out->Indx = pos.Indx;
        break;
      case NmGlblDef::SDilgPosByMs::kAfterDilg:
        out->Type = NmGlblDef::kActvPos_Gap;
        out->Indx = pos.Indx;
        break;
      default:
        break;
    }
  }
  if (out->Type == NmGlblDef::kActvPos_Gap) {
    // An Indx other than -1 here implies a non-null m_pICwIfoDilg. A gap starts no earlier than
    // the end of the dialogue before it.
    if (out->Indx != -1) out->BeginMs = std::max(ms, m_pICwIfoDilg->iGetDilgEndMs(out->Indx));
    out->EndMs = out->BeginMs;
  } else if (out->Type == NmGlblDef::kActvPos_Dilg) {
    out->BeginMs = m_pICwIfoDilg->iGetDilgBeginMs(out->Indx);
    out->EndMs = m_pICwIfoDilg->iGetDilgEndMs(out->Indx);
  }
  out->BeginMs = std::max(out->BeginMs, 0);
  return 0;
}

int CDilgPlainOper::uUpdateLimits(const NmGlblDef::SActvPos* pos) {
  if (pos->Type == NmGlblDef::kActvPos_Gap) {
    m_nLowMs = pos->Indx == -1 || !m_pICwIfoDilg ? 0 : m_pICwIfoDilg->iGetDilgEndMs(pos->Indx);
    // -1 means no upper limit; it stays when there is no next dialogue or the next one is not
    // valid.
    m_nHighMs = -1;
    const int next = pos->Indx + 1;
    if (m_pICwIfoDilg && next < m_pICwIfoDilg->iGetDilgCount() && m_pICwIfoDilg->iGetDilgIsValid(next))
      m_nHighMs = m_pICwIfoDilg->iGetDilgBeginMs(next);
  } else if (pos->Type == NmGlblDef::kActvPos_Dilg) {
    m_nLowMs = pos->BeginMs;
    m_nHighMs = pos->EndMs;
  }
  return 0;
}

int CDilgPlainOper::iSetActvPos(const NmGlblDef::SActvPos* pos) {
  m_ActvPos = *pos;
  return uUpdateLimits(pos);
}

int CDilgPlainOper::jGetFirstUnbindPos(NmGlblDef::SActvPos* out) {
  uScanBound();
  const int e = m_nLastBound == -1 ? 0 : m_pICwIfoDilg->iGetDilgEndMs(m_nLastBound);
  m_ActvPos = {NmGlblDef::kActvPos_Gap, m_nLastBound, e, e};
  uUpdateLimits(&m_ActvPos);
  *out = m_ActvPos;
  return 0;
}

int CDilgPlainOper::jLocateByMs(int ms, NmGlblDef::SActvPos* out) {
  // -1 can mean "not scanned yet" as well as "nothing bound", so a scan runs before locating.
  if (m_nLastBound == -1) {
    NmGlblDef::SActvPos ignored;
    jGetFirstUnbindPos(&ignored);
  }
  NmGlblDef::SActvPos pos{0, -1, -1, -1};
  uLocate(ms, &pos);
  m_ActvPos = pos;
  uUpdateLimits(&m_ActvPos);
  *out = m_ActvPos;
  return 0;
}

int CDilgPlainOper::jGetPlayRange(int* begin, int* end) {
  *begin = m_ActvPos.BeginMs;
  *end = m_nHighMs;
  return 0;
}

// Works on a copy, so m_ActvPos keeps its value. A gap's begin is held between the limits: with
// limits 1000 and 2000, ms 1900 and deltaMs 300, 2200 becomes 1999.
int CDilgPlainOper::jShiftPos(int ms, int deltaMs, NmGlblDef::SActvPos* out) {
  auto inside = [this](int t) { return m_nLowMs < t && (t < m_nHighMs || m_nHighMs == -1); };
  *out = m_ActvPos;
  if (!inside(ms) && !inside(ms + deltaMs)) return 0;
  if (out->Type == NmGlblDef::kActvPos_Dilg) return 0;
  out->BeginMs = std::max(ms + deltaMs, m_nLowMs);
  if (m_nHighMs != -1 && out->BeginMs >= m_nHighMs) out->BeginMs = m_nHighMs - 1;
  return 0;
}

// True only in the gap behind the last bound line while another line remains to be bound.
bool CDilgPlainOper::jCanStartBind(int ms) {
  if (!m_pICwIfoDilg) return false;
  NmGlblDef::SActvPos pos{0, -1, -1, -1};
  uLocate(ms, &pos);
  return pos.Type == NmGlblDef::kActvPos_Gap && pos.Indx == m_nLastBound &&
         m_nLastBound < m_pICwIfoDilg->iGetDilgCount() - 1;
}

// Lets a begin reach back into the previous dialogue by at most the overlap. With an end of 5000
// and an overlap of 100, ms 4700 becomes 4900, while 5200 stays.
int CDilgPlainOper::jApplyOverlap(int ms, bool afterLastBound, int prevIndx) {
  int prev = prevIndx;
  if (afterLastBound) {
    prev = m_nLastBound;
  } else if (prev == -1) {
    NmGlblDef::SActvPos pos{0, -1, -1, -1};
    uLocate(ms, &pos);
    prev = pos.Indx;
  }
  if (prev == -1 || !m_pICwIfoDilg) return ms;
  int overlap = 100;
  if (!g_pOption || g_pOption->iGetInt("Plain/Overlap", &overlap) != 0 || overlap < 0) overlap = 100;
  return std::max(std::max(ms, m_pICwIfoDilg->iGetDilgEndMs(prev) - overlap), 0);
}

// Needs a line after m_nLastBound, which jCanStartBind tests. The two times may come in either
// order.
int CDilgPlainOper::iBindNext(int a, int b) {
  if (!m_pICwIfoModi) return -1;
  const int i = m_nLastBound + 1;
  m_pICwIfoModi->iBeginCommand();
  m_pICwIfoModi->iSetDilgBeginMs(i, std::min(a, b));
  m_pICwIfoModi->iSetDilgEndMs(i, std::max(a, b));
  m_pICwIfoModi->iEndCommand();
  ++m_nLastBound;
  return 0;
}

int CDilgPlainOper::iInsDilg(int i, int a, int b) {
  if (!m_pICwIfoModi) return -1;
  m_pICwIfoModi->iInsDilg(i, std::min(a, b), std::max(a, b), nullptr);
  // An insertion inside the bound run shifts the lines behind it, so the run is counted again.
  if (i <= m_nLastBound)
    uScanBound();
  else
    m_nLastBound = i;
  return 0;
}

int CDilgPlainOper::iDelDilg(int i) {
  if (m_pICwIfoModi) m_pICwIfoModi->iDelDilg(i);
  return uScanBound();
}

}  // namespace NmDilg
}  // namespace NmPlayCwModi
