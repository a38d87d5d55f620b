/*
 * Decides which dialogue of a courseware is played next. Dialogues whose level passes the rule in
 * the settings are in the scope, and in prgp mode a range of them is repeated before playing goes
 * on. The state is the current operation, the current prgp and a repeat counter; the seek and step
 * methods change it and copy the operation to the caller. iSetCw comes first, then iPrepare, which
 * reads the counts and picks the settings, and then the seeks and steps. The searches return -1
 * when nothing is in the scope.
 */
#include "study/CPlayCtrlDilg.h"

#include <cstdint>

#include "AppCwIfo.h"
#include "study/StudyLog.h"

using NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg;

namespace NmPlayCtrl {

namespace {

// An unknown relation lets nothing through.
bool Compare(int level, int relation, int number) {
  switch (relation) {
    case kCmpRltn_GE: return level >= number;
    case kCmpRltn_GT: return level > number;
    case kCmpRltn_EQ: return level == number;
    case kCmpRltn_LE: return level <= number;
    case kCmpRltn_LT: return level < number;
    default: return false;
  }
}

}  // namespace

CPlayCtrlDilg::CPlayCtrlDilg(int lrnMode, int levelKind) : m_nLrnMode(lrnMode), m_nLevelKind(levelKind) {}

// The interfaces are fetched from cw and kept, so cw has to stay alive while this object uses
// them. Counts and settings remain the old ones until iPrepare runs. Null is accepted and clears
// the interfaces.
int CPlayCtrlDilg::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pIPrgp = cw ? cw->getIntfPrgp() : nullptr;
  return 0;
}

// A null anywhere on the way to the settings, or a mode other than 1 and 2, leaves m_pISetting
// null, and then nothing is in the scope. The current operation and prgp are not reset here;
// iSeekToBegin does that.
int CPlayCtrlDilg::iPrepare() {
  m_nDilgCount = m_pIDilg ? m_pIDilg->iGetDilgCount() : 0;
  m_nPrgpCount = m_pIPrgp ? m_pIPrgp->iGetPrgpCount() : 0;
  m_nPrgpRepeat = 0;
  m_pISetting = nullptr;
  NiCwIfo::ICwIfoPriv* priv = m_pICw ? m_pICw->getIntfPriv() : nullptr;
  NiCwIfo::NiCwSetting::ICwIfoSetting* setting = priv ? priv->getIntfSetting() : nullptr;
  if (!setting) return 0;
  if (m_nLrnMode == 1) {
    if (NiCwIfo::NiCwSetting::ISettingListen* l = setting->getIntfListen()) m_pISetting = l->getIntfPlayCtrl();
  } else if (m_nLrnMode == 2) {
    if (NiCwIfo::NiCwSetting::ISettingImitate* i = setting->getIntfImitate()) m_pISetting = i->getIntfPlayCtrl();
  }
  return 0;
}

// Without settings nothing is in the scope; a level of -1 (a kind the courseware does not keep)
// is out of the scope whatever the rule.
bool CPlayCtrlDilg::uInScope(int dilgIndx) {
  if (!m_pISetting || !m_pIDilg) return false;
  const signed char raw = m_pIDilg->iGetDilgDiff(m_nLevelKind, dilgIndx);
  // Must be tested while the value is still signed. The cast below reads the byte as 0 to 255, so
  // -1 would become 255 and pass a "greater or equal" rule.
  if (raw == -1) return false;
  return Compare(static_cast<uint8_t>(raw), m_pISetting->iGetCmpRltn(), m_pISetting->iGetCmpNum());
}

// Both ends must be valid indexes, which lets callers pass cur + 1 or count - 1 unchecked: with 10
// dialogues and cur at 9, first is 10 and the result is -1. A range with first after last gives -1
// too.
int CPlayCtrlDilg::uFirstInScope(int first, int last) {
  if (first < 0 || first >= m_nDilgCount || last < 0 || last >= m_nDilgCount) return -1;
  for (int i = first; i <= last; ++i)
    if (uInScope(i)) return i;
  return -1;
}

// Searches from the end. With cur at 0 a caller passes last as -1 and gets -1 back.
int CPlayCtrlDilg::uLastInScope(int first, int last) {
  if (first < 0 || first >= m_nDilgCount || last < 0 || last >= m_nDilgCount) return -1;
  for (int i = last; i >= first; --i)
    if (uInScope(i)) return i;
  return -1;
}

// Both ends are preset, so that without a prgp interface the caller sees -1, meaning no range.
void CPlayCtrlDilg::uPrgpRange(int prgp, int* first, int* last) {
  *first = -1;
  *last = -1;
  if (m_pIPrgp) m_pIPrgp->iGetPrgpDilgRange(prgp, first, last);
}

int CPlayCtrlDilg::uCountInPrgp(int prgp) {
  int first = -1, last = -1;
  uPrgpRange(prgp, &first, &last);
  if (first == -1) return 0;
  int n = 0;
  // Asking uFirstInScope about a single index adds its bounds check to the scope test.
  for (int i = first; i <= last; ++i)
    if (uFirstInScope(i, i) == i) ++n;
  return n;
}

// Derives the prgp from the current dialogue: the first range that contains it wins, and 0 is used
// when none does. It has to follow a change of the dialogue index that may leave the prgp.
void CPlayCtrlDilg::uUpdateCurPrgp() {
  m_nCurPrgp = 0;
  const int d = m_CurOper.dilgIndx;
  for (int p = 0; p < m_nPrgpCount; ++p) {
    int first = -1, last = -1;
    uPrgpRange(p, &first, &last);
    if (first != -1 && first <= d && d <= last) {
      m_nCurPrgp = p;
      return;
    }
  }
}

bool CPlayCtrlDilg::uPrgpMode() { return m_pISetting && m_pISetting->iGetPrgpMode(); }

int CPlayCtrlDilg::uPrgpRepeatTimes() { return m_pISetting ? m_pISetting->iGetPrgpRepeatTimes() : 0; }

void CPlayCtrlDilg::uSetOper(int type, int dilgIndx) {
  m_CurOper.type = type;
  m_CurOper.dilgIndx = dilgIndx;
}

// Fills in the times of the current dialogue, whatever the type, and then copies the operation
// out. A null out is allowed, for calls that just move the state.
void CPlayCtrlDilg::uFinish(SPlayOper* out) {
  m_CurOper.beginMs = m_pIDilg ? m_pIDilg->iGetDilgBeginMs(m_CurOper.dilgIndx) : -1;
  m_CurOper.endMs = m_pIDilg ? m_pIDilg->iGetDilgEndMs(m_CurOper.dilgIndx) : -1;
  if (out) *out = m_CurOper;
}

// Gives the caller the current operation marked as "none" without touching the state. It is the
// answer when a method then returns early.
void CPlayCtrlDilg::uNoneInto(SPlayOper* out) {
  if (!out) return;
  *out = m_CurOper;
  out->type = kNxtOper_None;
}

int CPlayCtrlDilg::jGetScopeDilgCount() {
  int n = 0;
  for (int i = 0; i < m_nDilgCount; ++i)
    if (uInScope(i)) ++n;
  return n;
}

int CPlayCtrlDilg::jGetPrgpScopeDilgCount() { return uCountInPrgp(m_nCurPrgp); }

int CPlayCtrlDilg::iSeekToBegin(SPlayOper* out) {
  const int d = uFirstInScope(0, m_nDilgCount - 1);
  if (d >= 0)
    uSetOper(kNxtOper_Seek, d);
  else
    uSetOper(kNxtOper_NoExist, 0);
  uUpdateCurPrgp();
  m_nPrgpRepeat = 0;
  uFinish(out);
  return 0;
}

int CPlayCtrlDilg::iSeekToDilgIndx(int dilgIndx, bool bInScope, SPlayOper* out) {
  // Remembered because the repeat counter survives a seek within the same prgp and is cleared when
  // the seek leaves it.
  const int oldPrgp = m_nCurPrgp;
  if (bInScope) {
    const int d = uFirstInScope(dilgIndx, m_nDilgCount - 1);
    if (d >= 0)
      uSetOper(kNxtOper_Seek, d);
    else
      uSetOper(kNxtOper_MtrlEnded, 0);
  } else {
    uSetOper(kNxtOper_Seek, dilgIndx);
  }
  uUpdateCurPrgp();
  if (m_nCurPrgp != oldPrgp) m_nPrgpRepeat = 0;
  uFinish(out);
  return 0;
}

// In prgp mode a step back stays inside the prgp. For a range 4 to 7 with 4 as current and in the
// scope, the search from 4 to 3 finds nothing, and the second search returns to 4.
int CPlayCtrlDilg::iBwdDilg(SPlayOper* out) {
  const int cur = m_CurOper.dilgIndx;
  if (uPrgpMode()) {
    int first = -1, last = -1;
    uPrgpRange(m_nCurPrgp, &first, &last);
    if (first >= 0) {
      int d = uLastInScope(first, cur - 1);
      if (d < 0) d = uFirstInScope(first, last);
      if (d >= 0) {
        uSetOper(kNxtOper_Seek, d);
        uFinish(out);
        return 0;
      }
    }
  }
  int d = uLastInScope(0, cur - 1);
  if (d < 0) d = uFirstInScope(0, m_nDilgCount - 1);
  if (d >= 0)
    uSetOper(kNxtOper_Seek, d);
  else
    uSetOper(kNxtOper_NoExist, uPrgpMode() ? cur : 0);
  uUpdateCurPrgp();
  uFinish(out);
  return 0;
}

// At the end only the type changes; the index stays on the last dialogue.
void CPlayCtrlDilg::uFwdInCw() {
  const int d = uFirstInScope(m_CurOper.dilgIndx + 1, m_nDilgCount - 1);
  if (d >= 0)
    uSetOper(kNxtOper_Seek, d);
  else
    m_CurOper.type = kNxtOper_MtrlEnded;
  uUpdateCurPrgp();
}

int CPlayCtrlDilg::iFwdDilg(SPlayOper* out) {
  const int cur = m_CurOper.dilgIndx;
  if (uPrgpMode()) {
    int first = -1, last = -1;
    uPrgpRange(m_nCurPrgp, &first, &last);
    if (first != -1) {
      int d = uFirstInScope(cur + 1, last);
      if (d >= 0) {
        uSetOper(kNxtOper_Seek, d);
        uFinish(out);
        return 0;
      }
      // The end of the prgp is reached, so one round is complete. With 2 repeats the first arrival
      // counts 1 and goes back to the start, and the second counts 2 and ends the prgp. The index
      // stays where it is and the counter is not cleared here; iFwdPrgp clears it when it moves
      // on.
      ++m_nPrgpRepeat;
      if (m_nPrgpRepeat >= uPrgpRepeatTimes()) {
        // Looks beyond the prgp: with nothing in the scope further on, the whole material has
        // ended and not just this prgp.
        m_CurOper.type = uFirstInScope(cur + 1, m_nDilgCount - 1) < 0 ? kNxtOper_MtrlEnded : kNxtOper_PrgpEnded;
        uFinish(out);
        return 0;
      }
      d = uFirstInScope(first, last);
      if (d >= 0) {
        uSetOper(kNxtOper_Seek, d);
        uFinish(out);
        return 0;
      }
    }
  }
  uFwdInCw();
  uFinish(out);
  return 0;
}

// Skips earlier prgps with nothing in the scope. If none is left it goes to the first dialogue in
// the scope of the whole courseware.
int CPlayCtrlDilg::iBwdPrgp(SPlayOper* out) {
  uNoneInto(out);
  if (!uPrgpMode() || m_nCurPrgp <= 0) return 0;
  bool found = false;
  for (int p = m_nCurPrgp - 1; p >= 0 && !found; --p) {
    int first = -1, last = -1;
    uPrgpRange(p, &first, &last);
    if (first == -1) continue;
    const int d = uFirstInScope(first, last);
    if (d >= 0) {
      uSetOper(kNxtOper_Seek, d);
      uUpdateCurPrgp();
      found = true;
    }
  }
  if (!found) iSeekToBegin(nullptr);
  m_nPrgpRepeat = 0;
  uFinish(out);
  return 0;
}

int CPlayCtrlDilg::iFwdPrgp(SPlayOper* out) {
  uNoneInto(out);
  const bool prgpMode = uPrgpMode();
  // There must be a next prgp. Otherwise the caller gets -1 and a stop operation, while the state
  // stays unchanged.
  if (!prgpMode || m_nCurPrgp >= m_nPrgpCount - 1) {
    STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCtrl::CPlayCtrlDilg::iFwdPrgp",
              "should not be called, prgpMode: %d; curPrgpIndx:%d, prgpCount:%d\n", prgpMode ? 1 : 0, m_nCurPrgp,
              m_nPrgpCount);
    if (out) out->type = kNxtOper_Stop;
    return -1;
  }
  int d = -1;
  for (int p = m_nCurPrgp + 1; p < m_nPrgpCount && d < 0; ++p) {
    int first = -1, last = -1;
    uPrgpRange(p, &first, &last);
    if (first != -1) d = uFirstInScope(first, last);
  }
  if (d >= 0)
    uSetOper(kNxtOper_Seek, d);
  else
    uSetOper(kNxtOper_MtrlEnded, 0);
  uUpdateCurPrgp();
  m_nPrgpRepeat = 0;
  uFinish(out);
  return 0;
}

int CPlayCtrlDilg::iSeekToPrgpBeginDilgIndx(SPlayOper* out) {
  uNoneInto(out);
  if (!uPrgpMode()) return 0;
  int first = -1, last = -1;
  uPrgpRange(m_nCurPrgp, &first, &last);
  const int d = first == -1 ? -1 : uFirstInScope(first, last);
  if (d >= 0) {
    uSetOper(kNxtOper_Seek, d);
    m_nPrgpRepeat = 0;
    uFinish(out);
    return 0;
  }
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_LrD, 0, "NmPlayCtrl::CPlayCtrlDilg::iSeekToPrgpBeginDilgIndx",
         "current prgp must have valid dilg\n");
  // The current prgp has nothing in the scope, so the previous one is tried. At prgp 0 that call
  // changes nothing, and the current operation is handed out as it is.
  iBwdPrgp(nullptr);
  if (out) *out = m_CurOper;
  return 0;
}

int CPlayCtrlDilg::iSeekToPrgpEndDilgIndx(SPlayOper* out) {
  uNoneInto(out);
  if (!uPrgpMode()) return 0;
  int first = -1, last = -1;
  uPrgpRange(m_nCurPrgp, &first, &last);
  const int d = first == -1 ? -1 : uLastInScope(first, last);
  if (d >= 0) {
    uSetOper(kNxtOper_Seek, d);
    m_nPrgpRepeat = 0;
    uFinish(out);
    return 0;
  }
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_LrD, 0, "NmPlayCtrl::CPlayCtrlDilg::iSeekToPrgpEndDilgIndx",
         "current prgp must have valid dilg\n");
  // Falls forward here, where the begin variant falls back. On the last prgp iFwdPrgp refuses, and
  // the unchanged operation is copied out.
  iFwdPrgp(nullptr);
  if (out) *out = m_CurOper;
  return 0;
}

// Unlike iSeekToPrgpEndDilgIndx this works outside prgp mode as well, and it reports NoExist
// instead of moving to another prgp.
int CPlayCtrlDilg::iSeekToPrgpLastScopeDilg(SPlayOper* out) {
  int first = -1, last = -1;
  uPrgpRange(m_nCurPrgp, &first, &last);
  const int d = first == -1 ? -1 : uLastInScope(first, last);
  if (d >= 0)
    uSetOper(kNxtOper_Seek, d);
  else
    uSetOper(kNxtOper_NoExist, 0);
  uUpdateCurPrgp();
  m_nPrgpRepeat = 0;
  uFinish(out);
  return 0;
}

int CPlayCtrlDilg::iGetNxtOper(SPlayOper* out) {
  if (!out) return -1;
  // Saved first, because iFwdDilg overwrites the end time. With a previous end of 5000, a begin of
  // 5400 gives a gap of 400 and is played on into, 5500 gives 500 and stays a seek, and 4900 wraps
  // round to over four billion and stays a seek.
  const int prevEnd = m_CurOper.endMs;
  iFwdDilg(nullptr);
  *out = m_CurOper;
  // Only a dialogue that begins within half a second after the previous end is played on into;
  // one that overlaps gives a huge unsigned gap and stays a seek.
  if (m_nLevelKind != kDilgDiff_Pr && out->type == kNxtOper_Seek &&
      static_cast<uint32_t>(out->beginMs) - static_cast<uint32_t>(prevEnd) <= 499u)
    out->type = kNxtOper_Continue;
  return 0;
}

int CPlayCtrlDilg::jGetCurOper(SPlayOper* out) {
  if (!out) return -1;
  *out = m_CurOper;
  return 0;
}

}  // namespace NmPlayCtrl
