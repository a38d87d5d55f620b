/*
 * Merges the dialogues and the paragraph ends into one sequence of events and finds where a time
 * falls in it. oRebuildPrgpDilgInfo fills the paragraph ranges, the events and the tables that
 * lead from a dialogue or paragraph to its event, so it has to run again after either list
 * changes. The lookups by index read those tables. iGetEvtPosByMs tries the events near its last
 * answer, then those near the caller's hint, and bisects only when both fail.
 */
#include "cwdata/CEvtBase.h"

#include <algorithm>
#include <cstdlib>

#include "base/DbgGlobal.h"
#include "cwdata/CPrgpInfo.h"
#include "cwdata/TimeBisect.h"

namespace NmMtrlEvt {

using NmGlblDef::SDrawPos;

// The result is 0 for a bad index too, so a caller has to recognise it by index -1. Either pointer
// may be null.
int CEvtBase::iGetEvtInfo(int e, int* kind, int* index) const {
  if (e < 0 || e >= iGetEvtCount()) {
    if (kind) *kind = 0;
    if (index) *index = -1;
    return 0;
  }
  if (kind) *kind = m_Evts[e].kind;
  if (index) *index = m_Evts[e].sub;
  return 0;
}

// 0 stands both for event 0 and for a dialogue without an event, such as one left over after the
// end of the last paragraph.
int CEvtBase::iGetDilgEvtIndx(int d) const {
  if (d < 0 || d >= static_cast<int>(m_DilgEvtOf.size()) || m_DilgEvtOf[d] < 0) return 0;
  return m_DilgEvtOf[d];
}

// A paragraph end gets an event only if a dialogue is still to come after it, so the last
// paragraph often has none and gives 0 here.
int CEvtBase::iGetPrgpEvtIndx(int p) const {
  if (p < 0 || p >= static_cast<int>(m_PrgpEvtOf.size()) || m_PrgpEvtOf[p] < 0) return 0;
  return m_PrgpEvtOf[p];
}

// A valid paragraph without dialogues returns 0 with the range -1 to -1; only a bad index returns
// -1, with the range 0 to 0.
int CEvtBase::iGetPrgpDilgRange(int p, int* first, int* last) const {
  if (p < 0 || p >= static_cast<int>(m_Ranges.size())) {
    if (first) *first = 0;
    if (last) *last = 0;
    return -1;
  }
  if (first) *first = m_Ranges[p].first;
  if (last) *last = m_Ranges[p].last;
  return 0;
}

void CEvtBase::aClearEvts() {
  m_Ranges.clear();
  m_Evts.clear();
  m_DilgEvts.clear();
  m_PrgpEvts.clear();
  m_DilgEvtOf.clear();
  m_PrgpEvtOf.clear();
}

void CEvtBase::oRebuildPrgpDilgInfo() {
  aClearEvts();
  const int P = m_pPrgp ? m_pPrgp->aGetPrgpCount() : 0;
  const int D = jGetDilgCount();
  // Without paragraphs all tables stay empty, even if there are dialogues.
  if (P == 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, "NmMtrlEvt::CEvtBase::oRebuildPrgpDilgInfo",
           "PrgpCount should not be zero!\n");
    return;
  }
  std::vector<int> begins(static_cast<size_t>(std::max(D, 0)));
  std::vector<int> ends(begins.size());
  for (int d = 0; d < D; ++d) {
    begins[d] = jGetDilgBeginMs(d);
    ends[d] = jGetDilgEndMs(d);
  }
  // Paragraph ranges: one cursor over the dialogues.
  m_Ranges.assign(static_cast<size_t>(P), SRange{-1, -1});
  // The cursor never moves back, so a dialogue belongs to one paragraph at most, and the dialogues
  // must be in time order.
  int d = 0;
  for (int p = 0; p < P; ++p) {
    int pb = 0, pe = 0;
    m_pPrgp->getPrgpBeginMs(p, &pb);
    m_pPrgp->getPrgpEndMs(p, &pe);
    SRange& range = m_Ranges[p];
    auto take = [&range](int dilg) {
      if (range.first < 0) range.first = dilg;
      range.last = dilg;
    };
    while (d < D) {
      const int lo = std::min(begins[d], ends[d]);
      const int hi = std::max(begins[d], ends[d]);
      if (lo >= pb && hi <= pe) {
        take(d++);
      } else if (lo < pb && pb < hi) {
        take(d++);
      } else if (hi > pe) {
        // A dialogue across the end is taken if at least half of it lies before the end. With pe
        // 10000, 9000 to 10800 is taken (1000 against 800), while 9000 to 11500 (1000 against
        // 1500) is left to the next paragraph. Either way this paragraph is finished.
        if (lo < pe && static_cast<long long>(pe) - lo >= static_cast<long long>(hi) - pe) take(d++);
        break;
      } else {
        // What remains ends at or before the start of the paragraph, in the gap; taking it keeps
        // the cursor from getting stuck.
        take(d++);
      }
    }
  }
  // Events: dialogues in order, each paragraph end where the first dialogue after it begins.
  m_DilgEvtOf.assign(static_cast<size_t>(std::max(D, 0)), -1);
  m_PrgpEvtOf.assign(static_cast<size_t>(P), -1);
  d = 0;
  int e = 0;
  for (int p = 0; p < P && d < D; ++p) {
    int pe = 0;
    m_pPrgp->getPrgpEndMs(p, &pe);
    while (d < D) {
      const int s = begins[d];
      const int t = ends[d];
      // A dialogue across the paragraph end comes before it only if strictly more of its time lies
      // before the end than after.
      const bool before = (t <= pe && s <= pe) ||
                          (s < pe && pe < t &&
                           static_cast<long long>(pe) - s > static_cast<long long>(t) - pe);
      if (before) {
        // e grows by one with each event pushed, so an event's number is also its place in m_Evts.
        m_Evts.push_back(SEvt{e, kEvtKind_Dilg, d});
        m_DilgEvts.push_back(SIndxPos{d, e});
        m_DilgEvtOf[d] = e;
        ++d;
        ++e;
      } else {
        m_Evts.push_back(SEvt{e, kEvtKind_PrgpEnd, p});
        m_PrgpEvts.push_back(SIndxPos{p, e});
        m_PrgpEvtOf[p] = e;
        ++e;
        break;
      }
    }
  }
}

// Looks at event k and at most three neighbours on the side where ms lies. It returns false with
// out untouched if they do not settle it, as for a time before event 0 or after the last event.
bool CEvtBase::uLocalSearch(int k, int ms, SDrawPos* out) {
  const int count = iGetEvtCount();
  if (k < 0 || k >= count) return false;
  const int b = jGetEvtBeginMs(k);
  const int e = jGetEvtEndMs(k);
  if (b > ms) {
    for (int j = k - 1; j >= std::max(k - 3, 0); --j) {
      const int jb = jGetEvtBeginMs(j);
      const int je = jGetEvtEndMs(j);
      if (jb <= ms) {
        out->Kind = ms <= je ? NmGlblDef::kEvtPos_OnEvt : NmGlblDef::kEvtPos_AfterEvt;
        out->EvtIndx = j;
        return true;
      }
      if (je < ms) {
        out->Kind = NmGlblDef::kEvtPos_AfterEvt;
        out->EvtIndx = j;
        return true;
      }
    }
    return false;
  }
  if (ms <= e) {
    out->Kind = NmGlblDef::kEvtPos_OnEvt;
    out->EvtIndx = k;
    return true;
  }
  for (int j = k + 1; j <= std::min(k + 3, count - 1); ++j) {
    // ms is past the end of event j - 1 by now, so an event j that begins later means the gap
    // between the two.
    if (jGetEvtBeginMs(j) > ms) {
      out->Kind = NmGlblDef::kEvtPos_AfterEvt;
      out->EvtIndx = j - 1;
      return true;
    }
    if (ms <= jGetEvtEndMs(j)) {
      out->Kind = NmGlblDef::kEvtPos_OnEvt;
      out->EvtIndx = j;
      return true;
    }
  }
  return false;
}

int CEvtBase::iGetEvtPosByMs(int ms, SDrawPos* out, int hint) {
  SDrawPos local;
  if (!out) out = &local;
  out->Kind = NmGlblDef::kEvtPos_Unresolved;
  out->EvtIndx = 0;
  out->Ms = ms;
  const int count = iGetEvtCount();
  if (count == 0) return -1;
  bool found = false;
  // The last answer is used only for a time less than 1000 ms away: after 60000, that is 59001 to
  // 60999. A rebuild does not reset m_Last, hence the check of its index against count.
  if (std::llabs(static_cast<long long>(m_Last.ms) - ms) < 1000 && m_Last.index < count)
    found = uLocalSearch(m_Last.index, ms, out);
  if (!found && hint != -1 && hint < count) found = uLocalSearch(hint, ms, out);
  if (!found) {
    if (count == 1) {
      out->EvtIndx = 0;
      if (ms < jGetEvtBeginMs(0))
        out->Kind = NmGlblDef::kEvtPos_BeforeFirst;
      else if (ms > jGetEvtEndMs(0))
        out->Kind = NmGlblDef::kEvtPos_AfterLast;
      else
        out->Kind = NmGlblDef::kEvtPos_OnEvt;
      return 0;
    }
    // Bisection; the first probe is the middle of the sequence.
    const NmCwFileV3::STimeBisect b = NmCwFileV3::BisectByMs(
        count, count - 1, ms, [this](int e) { return jGetEvtBeginMs(e); },
        [this](int e) { return jGetEvtEndMs(e); });
    const int lo = b.lo;
    const int hi = b.hi;
    if (b.found || !b.ended) {
      out->Kind = NmGlblDef::kEvtPos_OnEvt;
      out->EvtIndx = b.mid;
    } else {
      const int last = count - 1;
      // No event was hit, but the first and last are tested against their own times before the
      // answer can be a gap. A time that passes all four tests lies after event lo.
      if (lo == 0 && ms < jGetEvtBeginMs(0)) {
        out->Kind = NmGlblDef::kEvtPos_BeforeFirst;
        out->EvtIndx = 0;
      } else if (lo == 0 && ms <= jGetEvtEndMs(0)) {
        out->Kind = NmGlblDef::kEvtPos_OnEvt;
        out->EvtIndx = 0;
      } else if (hi == last && ms > jGetEvtEndMs(last)) {
        out->Kind = NmGlblDef::kEvtPos_AfterLast;
        out->EvtIndx = last;
      } else if (hi == last && ms >= jGetEvtBeginMs(last)) {
        out->Kind = NmGlblDef::kEvtPos_OnEvt;
        out->EvtIndx = last;
      } else {
        out->Kind = NmGlblDef::kEvtPos_AfterEvt;
        out->EvtIndx = lo;
      }
    }
  }
  m_Last.kind = out->Kind;
  m_Last.index = out->EvtIndx;
  m_Last.ms = ms;
  return 0;
}

}  // namespace NmMtrlEvt
