/*
 * Flattens a courseware into lists read by index. The dialogue build tests the dialogues in order
 * against the rule's items, adds one operation per repeat entry of a matching item, and then cuts
 * the finished list into index ranges as groups. The time build uses no items and records spans
 * instead. Both builds clear earlier results first, so the getters show the last build.
 */
#include "export/ExptPlayCtrl.h"

#include <exception>

#include "AppCwIfo.h"

namespace NmExptMp3 {
namespace NsEngine {

int PauseMsOf(const SPlayPause& pause, int len) {
  switch (pause.type) {
    case kPause_None: return 0;
    case kPause_Seconds: return pause.value * 1000;
    // Multiplies before dividing to keep the fraction: 150 percent of 2500 ms is 375000 / 100 =
    // 3750 ms.
    case kPause_DilgPercent: return pause.value * len / 100;
    // A negative value pauses for less than the dialogue's length: -1 with 3000 ms gives 2000,
    // while -5 gives -2000, which is raised to 0.
    case kPause_DilgPlus: {
      const int ms = pause.value * 1000 + len;
      return ms < 0 ? 0 : ms;
    }
    default: return 0;
  }
}

namespace {

bool Matches(int level, int relation, int number) {
  switch (relation) {
    case 0: return level >= number;
    case 1: return level > number;
    case 2: return level == number;
    case 3: return level <= number;
    case 4: return level < number;
    default: return false;
  }
}

}  // namespace

void CPlayCtrlExptDilg::uAddDilg(int d) {
  const int count = m_pRule->iGetItemCount();
  for (int k = 0; k < count; ++k) {
    NsRule::IExptDilgRuleItem* item = m_pRule->iGetItem(k);
    if (!item) continue;
    const int type = item->iGetType();
    bool selects = false;
    if (type == 0 || type == 1) {
      const int kind = type == 0 ? 1 : item->iGetOption();
      // The cast keeps the level in 0 to 255, so a byte above 127 cannot turn negative and fail a
      // >= test.
      const int level = static_cast<unsigned char>(m_pDilg->iGetDilgDiff(kind, d));
      selects = Matches(level, item->iGetCmpRltn(), item->iGetCmpNum());
    } else if (type == 2) {
      selects = true;
    } else {
      continue;
    }
    if (!selects) continue;
    const int begin = m_pDilg->iGetDilgBeginMs(d);
    const int len = m_pDilg->iGetDilgEndMs(d) - begin;
    for (int r = 0; r < item->iGetRepeatCount(); ++r) {
      NsRule::IExptDilgRuleItemRepeat* rep = item->iGetRepeat(r);
      SPlayPause pause{0, 0};
      rep->iGetPause(&pause);
      m_Opers.push_back({0, d, rep->iGetRptTms(), begin, len, PauseMsOf(pause, len), rep->iGetTempo(),
                         rep->iGetNoise()});
    }
    // The first matching item of type 0 or 1 settles the dialogue, even with no repeat entries;
    // type 2 adds its operations and lets later items add theirs.
    if (type != 2) return;
  }
}

void CPlayCtrlExptDilg::uBuildGroups() {
  if (!m_pRule->iIsPrgpMode()) {
    m_Groups.push_back({0, aGetOperCount() - 1});
    return;
  }
  const int prgps = m_pPrgp ? m_pPrgp->iGetPrgpCount() : 0;
  int scan = 0;
  for (int p = 0; p < prgps; ++p) {
    int first = -1, last = -1;
    m_pPrgp->iGetPrgpDilgRange(p, &first, &last);
    SExptGroup g{-1, -1};
    // Relies on operations being in dialogue order. With dialogues 0, 0, 1, 3 and paragraphs 0-1
    // and 2-3, the first group is 0-2, scan moves to 3 and the second group is 3-3.
    for (int i = scan; i < aGetOperCount(); ++i) {
      const int d = m_Opers[size_t(i)].Indx;
      if (d < first) continue;
      if (d > last) {
        scan = i;
        break;
      }
      if (g.First < 0) g.First = i;
      g.Last = i;
    }
    // A paragraph without operations still gets its -1, -1 entry, so group p stays paragraph p.
    m_Groups.push_back(g);
  }
}

int CPlayCtrlExptDilg::aBuild(NiCwIfo::ICwIfo* cw, NsRule::IExptDilgRules* rule) {
  m_pDilg = cw->getIntfDilg();
  m_pPrgp = cw->getIntfPrgp();
  m_pRule = rule;
  m_Opers.clear();
  m_Groups.clear();
  const int n = m_pDilg->iGetDilgCount();
  for (int d = 0; d < n; ++d) uAddDilg(d);
  uBuildGroups();
  return 0;
}

int CPlayCtrlExptDilg::aGetOper(int i, SExptOper* out) const {
  if (i < 0 || i >= aGetOperCount() || !out) return -1;
  *out = m_Opers[size_t(i)];
  return 0;
}

int CPlayCtrlExptDilg::aGetGroup(int g, int* first, int* last) const {
  if (g < 0 || g >= aGetGroupCount()) return -1;
  if (first) *first = m_Groups[size_t(g)].First;
  if (last) *last = m_Groups[size_t(g)].Last;
  return 0;
}

int CPlayCtrlExptTime::aBuild(NiCwIfo::ICwIfo* cw, NsRule::IExptTimeRule* rule) {
  m_pRule = rule;
  m_Spans.clear();
  try {
    // Paragraph spans are made only for two or more repeats; otherwise one span covers the whole
    // audio.
    if (rule->iIsPrgpMode() && rule->iGetPrgpRptTms() >= 2) {
      NiCwIfo::ICwIfoPrgp* prgp = cw->getIntfPrgp();
      const int n = prgp->iGetPrgpCount();
      for (int p = 0; p < n; ++p) {
        int first = -1, last = -1, begin = 0, end = 0;
        prgp->iGetPrgpDilgRange(p, &first, &last);
        prgp->iGetPrgpTimeRange(p, &begin, &end);
        m_Spans.push_back({0, first, last, begin, end, 0, 0, 0});
      }
    } else {
      const int count = cw->getIntfDilg()->iGetDilgCount();
      m_Spans.push_back({0, 0, count - 1, 0, cw->getIntfGlbl()->iGetAuLenMs(), 0, 0, 0});
    }
  } catch (const std::exception&) {
    return -1;
  }
  return 0;
}

// Pause, tempo and noise in out are kept as the caller set them, so out must be initialised before
// the call.
int CPlayCtrlExptTime::aGetSpan(int i, SExptOper* out) const {
  if (i < 0 || i >= aGetSpanCount() || !out) return -1;
  const SExptOper& s = m_Spans[size_t(i)];
  *out = SExptOper{s.Type, s.Indx, s.RptTms, s.BeginMs, s.LenMs, out->PauseMs, out->Tempo, out->Noise};
  return 0;
}

}  // namespace NsEngine
}  // namespace NmExptMp3
