/*
 * Moves a cursor through the dialogues that the courseware's listening rule accepts and builds the
 * repeat blocks for the dialogue it lands on. iSetCw borrows the courseware interfaces, iPrepare
 * reads the counts and the rules manager, and uLoadRule then fetches the rule base, without which
 * paragraph mode stays off. Navigation goes through uSearchFwd and uSearchBwd, which ask
 * uApplyRuleToDilg about one dialogue after another. The result lands in m_CurOper, from which
 * uUpdateCurPrgp derives the current paragraph, while m_nPrgpRepeat counts finished passes through
 * that paragraph.
 */
#include "study/CPlayCtrlLstn.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "AppCwIfo.h"
#include "settings/ISetting.h"
#include "study/StudyLog.h"

using namespace NiCwIfo::NiCwSetting;

namespace NmPlayCtrlV2 {

namespace {

const char kBuiltInListen[] = "Preset Listen";

// The comparison runs in 64 bits before the value is narrowed, so lo and hi must themselves fit an
// int.
int ClampToInt(int64_t v, int64_t lo, int64_t hi) {
  if (v < lo) return static_cast<int>(lo);
  if (v > hi) return static_cast<int>(hi);
  return static_cast<int>(v);
}

// An unknown relation gives false, so a rule item that carries one matches no dialogue by level.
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

CPlayCtrlLstn::CPlayCtrlLstn(int lrnModeKind) : m_nLrnModeKind(lrnModeKind) {}

CPlayCtrlLstn::~CPlayCtrlLstn() {}

int CPlayCtrlLstn::iSetCw(NiCwIfo::ICwIfo* cw) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iSetCw");
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pIPrgp = cw ? cw->getIntfPrgp() : nullptr;
  m_pIPriv = cw ? cw->getIntfPriv() : nullptr;
  return 0;
}

// The rules manager is looked up for kind 1 alone. When it stays null, uApplyRuleToDilg returns -1
// for every index, so no dialogue is in scope and the searches fail.
int CPlayCtrlLstn::iPrepare() {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iPrepare");
  m_nDilgCount = m_pIDilg ? m_pIDilg->iGetDilgCount() : 0;
  m_nPrgpCount = m_pIPrgp ? m_pIPrgp->iGetPrgpCount() : 0;
  m_nPrgpRepeat = 0;
  m_pIRulesMgr = nullptr;
  if (m_nLrnModeKind == 1 && m_pIPriv) {
    ICwIfoSetting* setting = m_pIPriv->getIntfSetting();
    ISettingListen* listen = setting ? setting->getIntfListen() : nullptr;
    m_pIRulesMgr = listen ? listen->getIntfRulesMgr() : nullptr;
  }
  return 0;
}

// The base is cleared first, so an unknown type or a missing rule object leaves it null and turns
// paragraph mode off. The result is 0 in those cases too.
int CPlayCtrlLstn::uLoadRule() {
  m_pIRuleBase = nullptr;
  if (!m_pIRulesMgr) return 0;
  const int type = m_pIRulesMgr->iGetRuleType();
  if (type == kPlayRule_Smpl) {
    if (IPlayDilgRuleSmpl* r = m_pIRulesMgr->getIntfRuleSmpl()) m_pIRuleBase = r;
  } else if (type >= kPlayRule_MImptOnly && type <= kPlayRule_MDiffImpt) {
    if (IPlayDilgRuleMedium* r = m_pIRulesMgr->getIntfRuleMedium(type)) m_pIRuleBase = r;
  } else if (type == kPlayRule_Cmplx) {
    if (IPlayDilgRuleCmplx* r = m_pIRulesMgr->getIntfRuleCmplx()) m_pIRuleBase = r;
  }
  return 0;
}

// For a dialogue of 3000 ms, a percent value of 150 gives 4500, and a plus value of -2 gives 1000
// while -5 is raised to 0. Plain seconds keep their sign. The products are formed in 64 bits, so
// 3000000 seconds ends at INT_MAX instead of overflowing.
int CPlayCtrlLstn::uPauseToMs(int type, int value, int lengthMs) {
  const int64_t v = value;
  const int64_t len = lengthMs;
  switch (type) {
    case kPause_Seconds: return ClampToInt(v * 1000, INT_MIN, INT_MAX);
    case kPause_DilgPercent: return ClampToInt(v * len / 100, 0, INT_MAX);
    case kPause_DilgPlus: return ClampToInt(len + v * 1000, 0, INT_MAX);
    default: return 0;
  }
}

// With a null repeat part the item keeps what the caller put there, which here is a default
// SPlayItem. Tempo, noise and repeat times are copied unchanged; the pause alone depends on the
// dialogue's length.
void CPlayCtrlLstn::uMakeRuleItem(IPlayDilgRuleRepeat* repeat, int lengthMs, SPlayItem* item) {
  if (!repeat || !item) return;
  item->repeatTimes = repeat->iGetRptTms();
  item->tempo = repeat->iGetTempo();
  item->noise = repeat->iGetNoise();
  SPlayPause pause{kPause_None, 0};
  repeat->iGetPause(&pause);
  item->pauseMs = uPauseToMs(pause.type, pause.value, lengthMs);
}

// Callers check m_pIDilg and the index first. The items are not touched, so the caller clears the
// old blocks itself.
void CPlayCtrlLstn::uFillSeek(int dilgIndx, SPlayOper* step) {
  step->type = kNxtOper_Seek;
  step->dilgIndx = dilgIndx;
  step->beginMs = m_pIDilg->iGetDilgBeginMs(dilgIndx);
  step->endMs = m_pIDilg->iGetDilgEndMs(dilgIndx);
}

// An importance item compares level kind 1, a difficulty item names its kind in its parameter, and
// kDilgClass_Other accepts the dialogue without looking at a level. Disabled items and unknown
// classes never apply.
bool CPlayCtrlLstn::uItemApplies(IPlayDilgRuleItemBase* item, int dilgIndx) {
  if (!item || !item->iGetEn()) return false;
  int kind = 0;
  switch (item->iGetType()) {
    case kDilgClass_Impt: kind = 1; break;
    case kDilgClass_Diff: kind = item->iGetItemParam(); break;
    case kDilgClass_Other: return true;
    default: return false;
  }
  const signed char raw = m_pIDilg->iGetDilgDiff(kind, dilgIndx);
  // -1: the courseware does not keep this kind of level, so no comparison holds.
  if (raw == -1) return false;
  // Levels are unsigned bytes behind a signed type: a raw -56 means 200. The test for -1 has to
  // come before this cast, which would turn it into an ordinary 255.
  const int level = static_cast<uint8_t>(raw);
  return Compare(level, item->iGetCmpNt(), item->iGetCmpNum());
}

// Appends one block for each repeat entry of the scheme found. The times in step must be filled
// already, because pauses may depend on the dialogue's length. Without a manager or a rule nothing
// is appended, yet the dialogue still counts as in scope for the caller.
void CPlayCtrlLstn::uAppendScheme(const char* name, SPlayOper* step) {
  NmSetting::ISettingPlayRuleMgr* mgr = m_pSetting ? m_pSetting->GetPlayRuleMgr() : nullptr;
  if (!mgr) return;
  NmSetting::ISettingPlayRule* rule = mgr->FindRule(name ? name : "");
  const int count = mgr->GetRuleCount();
  // The preset id is known only for presets made in this run; after a restart the built-in
  // listening preset is found by its name.
  for (int i = 0; !rule && i < count; ++i) {
    NmSetting::ISettingPlayRule* r = mgr->GetRule(i);
    if (r && r->IsBuildIn() && r->GetPresetId() == 1) rule = r;
  }
  for (int i = 0; !rule && i < count; ++i) {
    NmSetting::ISettingPlayRule* r = mgr->GetRule(i);
    if (r && r->IsBuildIn() && r->GetName() && std::strcmp(r->GetName(), kBuiltInListen) == 0) rule = r;
  }
  // Last resort when neither the name nor the built-in preset was found: the first rule in the
  // list.
  if (!rule && count > 0) rule = mgr->GetRule(0);
  if (!rule) return;
  const int len = step->endMs - step->beginMs;
  for (int i = 0; i < rule->GetItemCount(); ++i) {
    NmSetting::ISettingPlayRuleRepeatItem* ri = rule->GetItem(i);
    if (!ri) continue;
    const SPlayPause pause = ri->GetPause();
    SPlayItem item;
    item.repeatTimes = ri->GetRepeatTimes();
    item.pauseMs = uPauseToMs(pause.type, pause.value, len);
    item.tempo = ri->GetTempo();
    item.noise = ri->GetNoise();
    step->items.push_back(item);
  }
}

// Serves as both scope test and step builder: with a null step it just answers whether the
// dialogue is in scope. A given step is written only once the rule has accepted the dialogue, so a
// failed call leaves it as it was.
int CPlayCtrlLstn::uApplyRuleToDilg(int dilgIndx, SPlayOper* step) {
  if (dilgIndx < 0 || dilgIndx >= m_nDilgCount || !m_pIRulesMgr || !m_pIDilg) return -1;
  const int type = m_pIRulesMgr->iGetRuleType();
  // The simple rule has no conditions, so every valid index is in scope and gets exactly one
  // block.
  if (type == kPlayRule_Smpl) {
    IPlayDilgRuleSmpl* rule = m_pIRulesMgr->getIntfRuleSmpl();
    if (!rule) return -1;
    if (step) {
      uFillSeek(dilgIndx, step);
      step->items.clear();
      SPlayItem item;
      uMakeRuleItem(rule->getIntfRepeat(), step->endMs - step->beginMs, &item);
      step->items.push_back(item);
    }
    return dilgIndx;
  }
  // This range test relies on the medium rule types being consecutive values from
  // kPlayRule_MImptOnly to kPlayRule_MDiffImpt.
  if (type >= kPlayRule_MImptOnly && type <= kPlayRule_MDiffImpt) {
    IPlayDilgRuleMedium* rule = m_pIRulesMgr->getIntfRuleMedium(type);
    if (!rule) return -1;
    bool applied = false;
    const int n = rule->iGetItemCount();
    for (int i = 0; i < n; ++i) {
      IPlayDilgRuleItemMedium* item = rule->getIntfItem(i);
      if (!uItemApplies(item, dilgIndx)) continue;
      applied = true;
      if (step) {
        uFillSeek(dilgIndx, step);
        // An earlier kDilgClass_Other item may have left its block here; without the clear, both
        // blocks would play.
        step->items.clear();
        SPlayItem pi;
        uMakeRuleItem(item->getIntfRepeat(), step->endMs - step->beginMs, &pi);
        step->items.push_back(pi);
      }
      // A specific match ends the loop, but a kDilgClass_Other match is provisional and a later
      // specific item replaces it. With the items Other, then importance >= 3, a dialogue of level
      // 4 first gets the Other block and then the importance block, while one of level 2 keeps
      // Other.
      if (item->iGetType() != kDilgClass_Other) break;
    }
    return applied ? dilgIndx : -1;
  }
  if (type == kPlayRule_Cmplx) {
    IPlayDilgRuleCmplx* rule = m_pIRulesMgr->getIntfRuleCmplx();
    if (!rule) return -1;
    bool applied = false;
    const int n = rule->iGetItemCount();
    for (int i = 0; i < n; ++i) {
      IPlayDilgRuleItemCmplx* item = rule->getIntfItem(i);
      if (!uItemApplies(item, dilgIndx)) continue;
      applied = true;
      if (step) {
        uFillSeek(dilgIndx, step);
        step->items.clear();
        // uFillSeek has to run before this call, which takes the dialogue's length from the step's
        // begin and end.
        uAppendScheme(item->iGetItemName(), step);
      }
      // Same priority as in the medium rule: Other yields to a later specific match.
      if (item->iGetType() != kDilgClass_Other) break;
    }
    return applied ? dilgIndx : -1;
  }
  return -1;
}

// Both ends are inclusive. A bad or empty range fails quietly, so callers may pass cur + 1 or cur
// - 1 without checking the borders, and 0 to -1 for a courseware with no dialogues. On failure
// step is unchanged.
int CPlayCtrlLstn::uSearchFwd(int first, int last, SPlayOper* step) {
  if (first < 0 || first >= m_nDilgCount || last < 0 || last >= m_nDilgCount || first > last) return -1;
  for (int i = first; i <= last; ++i)
    if (uApplyRuleToDilg(i, step) >= 0) return 0;
  return -1;
}

// Scans from last down to first, so the hit is the accepted dialogue nearest to last.
int CPlayCtrlLstn::uSearchBwd(int first, int last, SPlayOper* step) {
  if (first < 0 || first >= m_nDilgCount || last < 0 || last >= m_nDilgCount || first > last) return -1;
  for (int i = last; i >= first; --i)
    if (uApplyRuleToDilg(i, step) >= 0) return 0;
  return -1;
}

// Presetting -1 lets callers recognise a missing paragraph interface.
void CPlayCtrlLstn::uPrgpRange(int prgp, int* first, int* last) {
  *first = -1;
  *last = -1;
  if (m_pIPrgp) m_pIPrgp->iGetPrgpDilgRange(prgp, first, last);
}

// Derives the paragraph from the cursor, so it must run after m_CurOper.dilgIndx changes. A cursor
// that lies in no paragraph falls back to paragraph 0.
void CPlayCtrlLstn::uUpdateCurPrgp() {
  m_nCurPrgp = 0;
  if (m_nDilgCount <= 0) return;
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

// A single paragraph does not count: dialogues then run straight through the material without
// paragraph repeats. True also guarantees that m_pIRuleBase is not null.
bool CPlayCtrlLstn::uPrgpMode() {
  return m_pIRuleBase && m_pIRuleBase->iGetPrgpMode() && m_nPrgpCount >= 2;
}

bool CPlayCtrlLstn::jHasDilgInScope() {
  for (int i = 0; i < m_nDilgCount; ++i)
    if (uApplyRuleToDilg(i, nullptr) >= 0) return true;
  return false;
}

// With nothing in scope it reports kNxtOper_NoExist with the times of dialogue 0 and still returns
// 0, so the caller must read the type.
int CPlayCtrlLstn::iSeekToBegin(SPlayOper* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iSeekToBegin");
  SPlayOper found;
  if (uSearchFwd(0, m_nDilgCount - 1, &found) == 0) {
    m_CurOper = found;
  } else {
    m_CurOper.type = kNxtOper_NoExist;
    m_CurOper.dilgIndx = 0;
    m_CurOper.beginMs = m_nDilgCount > 0 ? m_pIDilg->iGetDilgBeginMs(0) : 0;
    m_CurOper.endMs = m_nDilgCount > 0 ? m_pIDilg->iGetDilgEndMs(0) : 0;
  }
  uUpdateCurPrgp();
  m_nPrgpRepeat = 0;
  if (out) *out = m_CurOper;
  return 0;
}

int CPlayCtrlLstn::iSeekToPrgpBeginDilgIndx(SPlayOper* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iSeekToPrgpBeginDilgIndx");
  if (out) {
    *out = m_CurOper;
    // Outside paragraph mode the caller gets the current position marked as no operation, and the
    // cursor stays put.
    out->type = kNxtOper_None;
  }
  if (!uPrgpMode()) return 0;
  int first = -1, last = -1;
  uPrgpRange(m_nCurPrgp, &first, &last);
  SPlayOper found;
  if (uSearchFwd(first, last, &found) == 0) {
    m_CurOper = found;
    m_nPrgpRepeat = 0;
  } else {
    STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCtrlV2::CPlayCtrlLstn::iSeekToPrgpBeginDilgIndx",
              "current prgp must have valid dilg\n");
    // Falls back to an earlier paragraph that has a dialogue in scope. In paragraph 0 this call
    // does nothing, and the unchanged cursor is copied out below.
    iBwdPrgp(nullptr);
  }
  if (out) *out = m_CurOper;
  return 0;
}

// With bInScope the search moves on from dilgIndx to the next accepted dialogue; without it,
// exactly that dialogue plays. A failed search yields kNxtOper_MtrlEnded with the index back at 0.
int CPlayCtrlLstn::iSeekToDilgIndx(int dilgIndx, bool bInScope, SPlayOper* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iSeekToDilgIndx");
  const int oldPrgp = m_nCurPrgp;
  SPlayOper found;
  if (bInScope || dilgIndx < 0 || dilgIndx >= m_nDilgCount) {
    // A dialogue that the courseware does not hold is refused like a failed search.
    if (uSearchFwd(dilgIndx, m_nDilgCount - 1, &found) == 0) {
      m_CurOper = found;
    } else {
      m_CurOper.type = kNxtOper_MtrlEnded;
      m_CurOper.dilgIndx = 0;
    }
  } else if (uApplyRuleToDilg(dilgIndx, &found) >= 0) {
    m_CurOper = found;
  } else if (m_pIDilg) {
    // Outside the learning scope the dialogue still plays once, at normal speed, without pause.
    m_CurOper.items.clear();
    uFillSeek(dilgIndx, &m_CurOper);
    m_CurOper.items.push_back(SPlayItem());
  }
  uUpdateCurPrgp();
  // A seek inside the same paragraph keeps the passes already counted.
  if (m_nCurPrgp != oldPrgp) m_nPrgpRepeat = 0;
  if (out) *out = m_CurOper;
  return 0;
}

int CPlayCtrlLstn::jGetCurPrgpIndx() { return m_nCurPrgp; }

int CPlayCtrlLstn::jGetPrgpScopeDilgCount() {
  int first = -1, last = -1;
  uPrgpRange(m_nCurPrgp, &first, &last);
  if (first < 0 || last < first) return 0;
  int n = 0;
  for (int i = first; i <= last; ++i)
    if (uApplyRuleToDilg(i, nullptr) >= 0) ++n;
  return n;
}

bool CPlayCtrlLstn::jCanBwdPrgp() {
  return m_pIRuleBase && m_pIRuleBase->iGetPrgpMode() && m_nCurPrgp != 0 && m_nPrgpCount > 1;
}

bool CPlayCtrlLstn::jCanFwdPrgp() {
  return m_pIRuleBase && m_pIRuleBase->iGetPrgpMode() && m_nCurPrgp < m_nPrgpCount - 1 && m_nPrgpCount > 1;
}

// Skips earlier paragraphs that have no dialogue in scope and lands on the first accepted dialogue
// of the one found, not on its last.
int CPlayCtrlLstn::iBwdPrgp(SPlayOper* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iBwdPrgp");
  if (out) {
    *out = m_CurOper;
    out->type = kNxtOper_None;
  }
  if (!jCanBwdPrgp()) return 0;
  int p = m_nCurPrgp - 1;
  for (; p >= 0; --p) {
    int first = -1, last = -1;
    uPrgpRange(p, &first, &last);
    SPlayOper found;
    if (first != -1 && uSearchFwd(first, last, &found) == 0) {
      m_CurOper = found;
      uUpdateCurPrgp();
      break;
    }
  }
  // No earlier paragraph qualified, so the cursor goes to the first accepted dialogue of the whole
  // material, which may lie in the current paragraph.
  if (p < 0) iSeekToBegin(nullptr);
  m_nPrgpRepeat = 0;
  if (out) *out = m_CurOper;
  return 0;
}

int CPlayCtrlLstn::iFwdPrgp(SPlayOper* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iFwdPrgp");
  if (out) {
    *out = m_CurOper;
    out->type = kNxtOper_None;
  }
  if (!jCanFwdPrgp()) {
    const int mode = (m_pIRuleBase && m_pIRuleBase->iGetPrgpMode()) ? 1 : 0;
    STUDY_LOG(NmDbg::kDbgLvl_Err, "NmPlayCtrlV2::CPlayCtrlLstn::iFwdPrgp",
              "should not be called, prgpMode: %d; curPrgpIndx:%d, prgpCount:%d\n", mode, m_nCurPrgp,
              m_nPrgpCount);
    // On refusal the caller sees both -1 and kNxtOper_Continue, and the cursor does not move.
    if (out) out->type = kNxtOper_Continue;
    return -1;
  }
  int p = m_nCurPrgp + 1;
  for (; p < m_nPrgpCount; ++p) {
    int first = -1, last = -1;
    uPrgpRange(p, &first, &last);
    SPlayOper found;
    if (first != -1 && uSearchFwd(first, last, &found) == 0) {
      m_CurOper = found;
      break;
    }
  }
  // No later paragraph has a dialogue in scope. Index 0 makes uUpdateCurPrgp below return to the
  // paragraph holding dialogue 0.
  if (p >= m_nPrgpCount) {
    m_CurOper.type = kNxtOper_MtrlEnded;
    m_CurOper.dilgIndx = 0;
    m_CurOper.items.clear();
  }
  uUpdateCurPrgp();
  m_nPrgpRepeat = 0;
  if (out) *out = m_CurOper;
  return 0;
}

// Tries the nearest accepted dialogue before the cursor, then the first accepted one, within the
// paragraph and then in the whole material. In a paragraph 4 to 8 with the cursor on 4, the
// backward range 4 to 3 is refused and the forward search finds 4 again, so the cursor does not
// leave the paragraph.
int CPlayCtrlLstn::iBwdDilg(SPlayOper* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iBwdDilg");
  const int cur = m_CurOper.dilgIndx;
  const bool prgpMode = uPrgpMode();
  SPlayOper found;
  bool done = false;
  if (prgpMode) {
    int first = -1, last = -1;
    uPrgpRange(m_nCurPrgp, &first, &last);
    if (first >= 0)
      done = uSearchBwd(first, cur - 1, &found) == 0 || uSearchFwd(first, last, &found) == 0;
  }
  if (!done) done = uSearchBwd(0, cur - 1, &found) == 0 || uSearchFwd(0, m_nDilgCount - 1, &found) == 0;
  if (done) {
    m_CurOper = found;
  } else {
    m_CurOper.type = kNxtOper_NoExist;
    if (!prgpMode) m_CurOper.dilgIndx = 0;
  }
  uUpdateCurPrgp();
  if (out) *out = m_CurOper;
  return 0;
}

int CPlayCtrlLstn::iFwdDilg(SPlayOper* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iFwdDilg");
  const int cur = m_CurOper.dilgIndx;
  SPlayOper found;
  bool done = false;
  if (uPrgpMode()) {
    int first = -1, last = -1;
    uPrgpRange(m_nCurPrgp, &first, &last);
    if (first != -1) {
      if (uSearchFwd(cur + 1, last, &found) == 0) {
        m_CurOper = found;
        done = true;
      } else {
        // The paragraph has just been played through once more. With 3 repeat times, counts 1 and
        // 2 return to its first accepted dialogue and count 3 ends it; values of 0 or 1 end it
        // after one pass.
        ++m_nPrgpRepeat;
        if (m_nPrgpRepeat >= m_pIRuleBase->iGetPrgpRepeatTimes()) {
          // The null step makes this a pure look ahead: the cursor stays on the finished
          // paragraph, so that iFwdPrgp can go on from there.
          const bool later = uSearchFwd(cur + 1, m_nDilgCount - 1, nullptr) == 0;
          m_CurOper.type = later ? kNxtOper_PrgpEnded : kNxtOper_MtrlEnded;
          done = true;
        } else if (uSearchFwd(first, last, &found) == 0) {
          m_CurOper = found;
          done = true;
        }
      }
    }
  }
  // Reached outside paragraph mode, or when the paragraph has no range or no accepted dialogue to
  // return to.
  if (!done) {
    if (uSearchFwd(cur + 1, m_nDilgCount - 1, &found) == 0)
      m_CurOper = found;
    else
      m_CurOper.type = kNxtOper_MtrlEnded;
  }
  uUpdateCurPrgp();
  if (out) *out = m_CurOper;
  return 0;
}

// This advances the cursor and the pass count just as iFwdDilg does, so it is not a peek;
// jGetCurOper reads without moving.
int CPlayCtrlLstn::iGetNxtOper(SPlayOper* out) {
  NmPlayCw::CLogScope log("NmPlayCtrlV2::CPlayCtrlLstn::iGetNxtOper");
  IPlayCtrlDilgV2* self = this;
  self->iFwdDilg(nullptr);
  if (out) *out = m_CurOper;
  return 0;
}

int CPlayCtrlLstn::jGetCurOper(SPlayOper* out) {
  if (!out) return -1;
  *out = m_CurOper;
  return 0;
}

int CPlayCtrlLstn::jGetCurDilgIndx() { return m_CurOper.dilgIndx; }

}  // namespace NmPlayCtrlV2
