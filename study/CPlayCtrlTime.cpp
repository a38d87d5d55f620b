/*
 * Steers playback by position in milliseconds, with optional repeats of whole paragraphs. iSetCw
 * must come before iPrepare, which finds the play rule and resets the position, paragraph and pass
 * count. The seeks store a begin and end in m_CurOper and the new place in m_nCurPosMs; the end is
 * that of the paragraph in paragraph mode and the audio length otherwise. iGetNxtOper decides what
 * follows when a stretch has finished, and iApplyPrgpMode adjusts the running step after the mode
 * setting has changed.
 */
#include "study/CPlayCtrlTime.h"

#include <algorithm>
#include <cstdint>

#include "AppCwIfo.h"
#include "cwdata/PosConvert.h"
#include "study/StudyLog.h"

using namespace NiCwIfo::NiCwSetting;

namespace NmPlayCtrlV2 {

CPlayCtrlTime::CPlayCtrlTime() {}

CPlayCtrlTime::~CPlayCtrlTime() {}

int CPlayCtrlTime::iSetCw(NiCwIfo::ICwIfo* cw) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iSetCw");
  m_pICw = cw;
  m_pIGlbl = cw ? cw->getIntfGlbl() : nullptr;
  m_pIPrgp = cw ? cw->getIntfPrgp() : nullptr;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  return 0;
}

int CPlayCtrlTime::iPrepare() {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iPrepare");
  m_pIRule = nullptr;
  if (NiCwIfo::ICwIfoPriv* priv = m_pICw ? m_pICw->getIntfPriv() : nullptr) {
    ICwIfoSetting* setting = priv->getIntfSetting();
    ISettingExtn* extn = setting ? setting->getIntfExtn() : nullptr;
    m_pIRule = extn ? extn->getIntfPlayRule() : nullptr;
  }
  // -1 marks that no position is known until a seek or iSetCurPosMs supplies one.
  m_nCurPosMs = -1;
  m_CurOper.type = kNxtOper_None;
  m_nPrgpCount = m_pIPrgp ? m_pIPrgp->iGetPrgpCount() : 0;
  m_nCurPrgp = 0;
  m_nPrgpRepeat = 0;
  // Remembers the mode in force, against which iApplyPrgpMode later detects a change.
  m_bPrgpMode = uPrgpMode();
  return 0;
}

// Asks the rule afresh on each call, so a changed setting takes effect at the next request;
// m_bPrgpMode holds the mode last applied.
bool CPlayCtrlTime::uPrgpMode() {
  if (!m_pIRule) return false;
  IPlayRuleBase* base = m_pIRule;
  return base->iGetPrgpMode();
}

int CPlayCtrlTime::uPrgpRepeatTimes() {
  if (!m_pIRule) return 0;
  IPlayRuleBase* base = m_pIRule;
  return base->iGetPrgpRepeatTimes();
}

int CPlayCtrlTime::uLenMs() { return m_pIGlbl ? m_pIGlbl->iGetAuLenMs() : 0; }

// Without a paragraph interface the range is 0 to 0.
void CPlayCtrlTime::uPrgpRange(int prgp, int* beginMs, int* endMs) {
  *beginMs = 0;
  *endMs = 0;
  if (m_pIPrgp) m_pIPrgp->iGetPrgpTimeRange(prgp, beginMs, endMs);
}

int CPlayCtrlTime::uPrgpEndMs(int prgp) {
  int b = 0, e = 0;
  uPrgpRange(prgp, &b, &e);
  return e;
}

void CPlayCtrlTime::uSetStep(int type, int beginMs, int endMs) {
  m_CurOper.type = type;
  m_CurOper.beginMs = beginMs;
  m_CurOper.endMs = endMs;
}

void CPlayCtrlTime::uCopyOut(SPlayOperTime* out) const {
  if (out) *out = m_CurOper;
}

int CPlayCtrlTime::iSeekToMs(int ms, SPlayOperTime* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iSeekToMs");
  int prgp = 0;
  if (m_pICw && m_pIPrgp) NmGlblDef::GetPrgpIndxByMs(ms, m_pICw, &prgp);
  // The pass count restarts only when the seek enters another paragraph; moving within one keeps
  // the passes already made.
  if (prgp != m_nCurPrgp) {
    m_nCurPrgp = prgp;
    m_nPrgpRepeat = 0;
  }
  uSetStep(kNxtOper_Seek, ms, uPrgpMode() ? uPrgpEndMs(m_nCurPrgp) : uLenMs());
  m_nCurPosMs = ms;
  uCopyOut(out);
  return 0;
}

int CPlayCtrlTime::iSeekToBegin(SPlayOperTime* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iSeekToBegin");
  m_nCurPrgp = 0;
  return iSeekToPrgpBegin(out);
}

int CPlayCtrlTime::iSeekToPrgpBegin(SPlayOperTime* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iSeekToPrgpBegin");
  int b = 0, e = 0;
  uPrgpRange(m_nCurPrgp, &b, &e);
  // The start is the paragraph's begin in both modes; outside paragraph mode playback then runs on
  // to the end of the audio.
  uSetStep(kNxtOper_Seek, b, uPrgpMode() ? e : uLenMs());
  m_nCurPosMs = b;
  m_nPrgpRepeat = 0;
  uCopyOut(out);
  return 0;
}

bool CPlayCtrlTime::jCanBwdPrgp() {
  return m_pIRule && uPrgpMode() && m_nCurPrgp != 0 && m_nPrgpCount > 1;
}

bool CPlayCtrlTime::jCanFwdPrgp() {
  return m_pIRule && uPrgpMode() && m_nCurPrgp < m_nPrgpCount - 1 && m_nPrgpCount > 1;
}

// Both callers have checked that paragraph mode is on, so the step can end at the paragraph's end
// without asking again.
int CPlayCtrlTime::uJumpToPrgp(int prgp, SPlayOperTime* out) {
  m_nCurPrgp = prgp;
  int b = 0, e = 0;
  uPrgpRange(prgp, &b, &e);
  uSetStep(kNxtOper_Seek, b, e);
  m_nCurPosMs = b;
  m_nPrgpRepeat = 0;
  uCopyOut(out);
  return 0;
}

int CPlayCtrlTime::iBwdPrgp(SPlayOperTime* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iBwdPrgp");
  // Prefills the answer for a refused jump: no operation, with the current times. A jump that
  // succeeds overwrites it.
  if (out) *out = SPlayOperTime{kNxtOper_None, m_CurOper.beginMs, m_CurOper.endMs};
  if (!jCanBwdPrgp()) return 0;
  return uJumpToPrgp(m_nCurPrgp - 1, out);
}

int CPlayCtrlTime::iFwdPrgp(SPlayOperTime* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iFwdPrgp");
  if (out) *out = SPlayOperTime{kNxtOper_None, m_CurOper.beginMs, m_CurOper.endMs};
  if (!jCanFwdPrgp()) return 0;
  return uJumpToPrgp(m_nCurPrgp + 1, out);
}

// Goes back from the last stored position but not past the start of the paragraph, or 0 outside
// paragraph mode. From 12000 in a paragraph that begins at 10000, the wanted 7000 becomes 10000.
// The 64-bit sum avoids overflow near the int limits.
int CPlayCtrlTime::iBwd5S(SPlayOperTime* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iBwd5S");
  const int64_t wanted = static_cast<int64_t>(m_nCurPosMs) - 5000;
  int pos = 0;
  if (uPrgpMode()) {
    int b = 0, e = 0;
    uPrgpRange(m_nCurPrgp, &b, &e);
    pos = static_cast<int>(std::max<int64_t>(wanted, b));
    uSetStep(kNxtOper_Seek, pos, e);
  } else {
    pos = static_cast<int>(std::max<int64_t>(wanted, 0));
    uSetStep(kNxtOper_Seek, pos, uLenMs());
  }
  m_nCurPosMs = pos;
  uCopyOut(out);
  return 0;
}

int CPlayCtrlTime::iFwd5S(SPlayOperTime* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iFwd5S");
  const int64_t wanted = static_cast<int64_t>(m_nCurPosMs) + 5000;
  int pos = 0;
  if (uPrgpMode()) {
    int b = 0, e = 0;
    uPrgpRange(m_nCurPrgp, &b, &e);
    // From 58000 in a paragraph ending at 60000, the wanted 63000 is cut to 60000, so the skip
    // does not enter the next paragraph.
    if (wanted > e) {
      STUDY_LOG(NmDbg::kDbgLvl_Dbg, "NmPlayCtrlV2::CPlayCtrlTime::iFwd5S", "prgp  or cw end reached.\n");
      pos = e;
    } else {
      pos = static_cast<int>(wanted);
    }
    uSetStep(kNxtOper_Seek, pos, e);
  } else {
    const int len = uLenMs();
    pos = static_cast<int>(std::min<int64_t>(wanted, len));
    uSetStep(kNxtOper_Seek, pos, len);
  }
  m_nCurPosMs = pos;
  uCopyOut(out);
  return 0;
}

int CPlayCtrlTime::iGetNxtOper(SPlayOperTime* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iGetNxtOper");
  m_CurOper.type = kNxtOper_None;
  if (uPrgpMode() && m_nPrgpCount >= 2) {
    // Counts the pass just finished. With 2 repeat times the first call replays the paragraph and
    // the second reports its end, or the end of the material in the last paragraph. The paragraph
    // index does not advance here; iFwdPrgp does that.
    ++m_nPrgpRepeat;
    if (m_nPrgpRepeat < uPrgpRepeatTimes()) {
      int b = 0, e = 0;
      uPrgpRange(m_nCurPrgp, &b, &e);
      uSetStep(kNxtOper_Seek, b, e);
    } else {
      m_CurOper.type = m_nCurPrgp < m_nPrgpCount - 1 ? kNxtOper_PrgpEnded : kNxtOper_MtrlEnded;
    }
  } else {
    m_CurOper.type = kNxtOper_MtrlEnded;
  }
  uCopyOut(out);
  return 0;
}

// Returns 1 when the mode has flipped since it was last applied, else 0 with the step unchanged.
// The position is kept and just the end moves: at 12000 in a paragraph ending at 30000 of 90000 ms
// audio, switching the mode off gives 12000 to 90000. The pass count restarts in either case.
int CPlayCtrlTime::iApplyPrgpMode(SPlayOperTime* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlTime::iApplyPrgpMode");
  const bool mode = uPrgpMode();
  int changed = 0;
  if (m_bPrgpMode && !mode) {
    uSetStep(kNxtOper_Continue, m_nCurPosMs, uLenMs());
    changed = 1;
  } else if (!m_bPrgpMode && mode) {
    uSetStep(kNxtOper_Continue, m_nCurPosMs, uPrgpEndMs(m_nCurPrgp));
    changed = 1;
  }
  m_bPrgpMode = mode;
  m_nPrgpRepeat = 0;
  uCopyOut(out);
  return changed;
}

int CPlayCtrlTime::jGetCurOper(SPlayOperTime* out) {
  if (!out) return -1;
  *out = m_CurOper;
  return 0;
}

int CPlayCtrlTime::iSetCurPosMs(int ms) {
  m_nCurPosMs = ms;
  if (uPrgpMode()) {
    const int e = uPrgpEndMs(m_nCurPrgp);
    // A position reported slightly late, such as 30040 for a paragraph ending at 30000, is held at
    // the end, so later steps start from within the paragraph.
    if (m_nCurPosMs > e) m_nCurPosMs = e;
  }
  return 0;
}

int CPlayCtrlTime::jGetCurPosMs() { return m_nCurPosMs; }

}  // namespace NmPlayCtrlV2
