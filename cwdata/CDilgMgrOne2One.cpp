/*
 * Presents two scripts as one list of dialogues, each record holding a line index into either
 * script or -1. jBuildDilgs takes the scripts and must come first; edits then go straight into the
 * scripts. Since the records hold bare indexes, an edit that adds or removes lines ends in
 * uRebuild, which matches the scripts again and replaces the records, so a dialogue number may
 * mean another dialogue afterwards. Taken lines travel in STakenLines, from which aPutLines
 * restores them.
 */
#include "cwdata/CDilgMgrOne2One.h"

#include <algorithm>
#include <string>

#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CDilgTrgt.h"

namespace NmMtrlIfoV3 {

int CDilgMgrOne2One::jBuildDilgs(NmCwFileV3::CDilgTrgt* trgt, NmCwFileV3::CDilgInfoNatv* natv,
                                 NmCwFileV3::CDilgInfoPriv*) {
  // The scripts are held by plain pointer and have to stay alive until iUninitDilgs lets go of
  // them.
  m_pTrgt = trgt;
  m_pNatv = natv;
  // A courseware made from a native script alone gets a target script of the same shape.
  if (trgt && natv && trgt->aGetDilgCount() == 0 && natv->aGetDilgCount() > 0) {
    for (int j = 0; j < natv->aGetDilgCount(); ++j) {
      const std::string name = natv->aGetDilgName(j);
      trgt->aInsDilg(j, natv->aGetDilgBeginMs(j), natv->aGetDilgEndMs(j));
      trgt->aSetDilgName(j, name.c_str());
      // A name the target set keeps otherwise (a control character, or twice in the native
      // script) goes to both lines.
      if (name != trgt->aGetDilgName(j)) natv->aSetDilgName(j, trgt->aGetDilgName(j));
    }
  }
  m_bLoaded = true;
  // Native lines added for target lines alone may pair otherwise once they exist: the second
  // rebuild gives the order every later rebuild (an edit and its undo) gives.
  std::vector<int> added;
  const int r = uRebuild(&added);
  return added.empty() ? r : uRebuild();
}

// Pairs the scripts anew and gives a target line left alone a native line directly after the last
// one used. The match lists hold indexes from before these insertions, so later native indexes are
// raised by the number inserted. With natives 0 and 1 matched to targets 0 and 2, target 1 gets a
// new native at 1, and target 2 ends with native 1 + 1 = 2.
int CDilgMgrOne2One::uRebuild(std::vector<int>* added) {
  m_bLoaded = false;
  m_Dilgs.clear();
  m_Match.aMatch(m_pTrgt, m_pNatv);
  const CDilgMatchV2OneToOne* match = m_Match.aGetMatcher();
  const TDilgMatchInList& trgtList = match->aGetTrgtList();
  const TDilgMatchInList& natvList = match->aGetSecondList();
  const int count = match->uGetMergCount();
  m_Dilgs.reserve(static_cast<size_t>(count));
  int inserted = 0;
  int last = -1;
  for (int k = 0; k < count; ++k) {
    int kind = 0, tpos = -1, npos = -1;
    match->uGetMergInfo(k, &kind, &tpos, &npos);
    SO2ODilg rec;
    rec.kind = kind;
    rec.trgt = tpos >= 0 ? trgtList[tpos].index : -1;
    if (kind == kMergKind_TrgtOnly) {
      // Without a native script the record stays target-only, with natv at -1.
      if (m_pNatv && rec.trgt >= 0) {
        const std::string name = m_pTrgt->aGetDilgName(rec.trgt);
        m_pNatv->aInsDilgNamed(last + 1, name.c_str(), m_pTrgt->aGetDilgBeginMs(rec.trgt),
                               m_pTrgt->aGetDilgEndMs(rec.trgt));
        ++last;
        if (added) {
          // Positions noted earlier move up when a line goes in at or before them: with 3 noted,
          // an insertion at 2 makes it 4.
          for (int& a : *added)
            if (a >= last) ++a;
          added->push_back(last);
        }
        ++inserted;
        // The new line carries the target line's name and times, so the pair counts as the same
        // without another match.
        rec.kind = kMergKind_Same;
        rec.natv = last;
      }
    } else if (npos >= 0) {
      rec.natv = natvList[npos].index + inserted;
      last = rec.natv;
    }
    m_Dilgs.push_back(rec);
  }
  if (added) std::sort(added->begin(), added->end());
  m_bLoaded = true;
  return 0;
}

int CDilgMgrOne2One::iUninitDilgs() {
  m_Dilgs.clear();
  m_bLoaded = false;
  m_pTrgt = nullptr;
  m_pNatv = nullptr;
  return 0;
}

int CDilgMgrOne2One::jGetDilgCount() { return m_bLoaded ? static_cast<int>(m_Dilgs.size()) : 0; }

// The target line's time decides when there is one; the native line's serves only a dialogue
// without a target line. A bad index gives 0.
int CDilgMgrOne2One::uTime(int i, bool end) {
  if (!uCheck(end ? "NmMtrlIfoV3::CDilgMgrOne2One::jGetDilgEndMs"
                  : "NmMtrlIfoV3::CDilgMgrOne2One::jGetDilgBeginMs",
              i))
    return 0;
  const SO2ODilg& rec = m_Dilgs[i];
  if (rec.kind == kMergKind_SecondOnly || rec.trgt < 0) {
    if (!m_pNatv || rec.natv < 0) return 0;
    return end ? m_pNatv->aGetDilgEndMs(rec.natv) : m_pNatv->aGetDilgBeginMs(rec.natv);
  }
  return end ? m_pTrgt->aGetDilgEndMs(rec.trgt) : m_pTrgt->aGetDilgBeginMs(rec.trgt);
}

int CDilgMgrOne2One::jGetDilgBeginMs(int i) { return uTime(i, false); }

int CDilgMgrOne2One::jGetDilgEndMs(int i) { return uTime(i, true); }

int CDilgMgrOne2One::jGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) {
  // The outputs are filled even for a bad index, so a caller never reads unset values; any of the
  // three pointers may be null.
  if (!uCheck("NmMtrlIfoV3::CDilgMgrOne2One::jGetDilgMergInfo", i)) {
    if (kind) *kind = 0;
    if (trgt) *trgt = -1;
    if (natv) *natv = -1;
    return 0;
  }
  const SO2ODilg& rec = m_Dilgs[i];
  if (kind) *kind = rec.kind;
  if (trgt) *trgt = rec.trgt;
  if (natv) *natv = rec.natv;
  return 0;
}

int CDilgMgrOne2One::iSetDilgBeginMs(int i, int ms) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrOne2One::iSetDilgBeginMs", i)) return 0;
  const SO2ODilg& rec = m_Dilgs[i];
  // Both lines get the same time. No rematch follows, so the dialogue keeps its number while its
  // times are being changed.
  if (rec.trgt != -1 && m_pTrgt) m_pTrgt->aSetDilgBeginMs(rec.trgt, ms);
  if (rec.natv != -1 && m_pNatv) m_pNatv->aSetDilgBeginMs(rec.natv, ms);
  return 0;
}

int CDilgMgrOne2One::iSetDilgEndMs(int i, int ms) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrOne2One::iSetDilgEndMs", i)) return 0;
  const SO2ODilg& rec = m_Dilgs[i];
  if (rec.trgt != -1 && m_pTrgt) m_pTrgt->aSetDilgEndMs(rec.trgt, ms);
  if (rec.natv != -1 && m_pNatv) m_pNatv->aSetDilgEndMs(rec.natv, ms);
  return 0;
}

// Where lines inserted before dialogue i go in each script: at the line of the dialogue itself,
// else after the last line of that script before it, else at 0. An i at the end is valid.
void CDilgMgrOne2One::uInsPos(int i, int* t, int* n) const {
  const int dilgs = static_cast<int>(m_Dilgs.size());
  *t = -1;
  *n = -1;
  for (int k = std::min(i, dilgs - 1); k >= 0 && (*t == -1 || *n == -1); --k) {
    const SO2ODilg& rec = m_Dilgs[k];
    if (*t == -1 && rec.trgt != -1) *t = k == i ? rec.trgt : rec.trgt + 1;
    if (*n == -1 && rec.natv != -1) *n = k == i ? rec.natv : rec.natv + 1;
  }
  *t = std::max(*t, 0);
  *n = std::max(*n, 0);
}

int CDilgMgrOne2One::iInsDilg(int i, int beginMs, int endMs, const char* name) {
  if (!m_pTrgt) return 0;
  int t = -1, n = -1;
  uInsPos(i, &t, &n);
  m_pTrgt->aInsDilg(t, beginMs, endMs);
  // The script limits the position itself, so the same limit is applied here to find the new line:
  // asked for 5 in a script of 3, it goes in at 3, and min(5, 4 - 1) gives 3.
  t = std::min(std::max(t, 0), m_pTrgt->aGetDilgCount() - 1);
  if (name && *name) m_pTrgt->aSetDilgName(t, name);
  if (m_pNatv) {
    // Read back rather than taken from the argument, because the target script replaces a name
    // already in use, and the native line needs the name really kept.
    const std::string trgtName = m_pTrgt->aGetDilgName(t);
    m_pNatv->aInsDilg(n, beginMs, endMs);
    n = std::min(std::max(n, 0), m_pNatv->aGetDilgCount() - 1);
    m_pNatv->aSetDilgName(n, trgtName.c_str());
  }
  uRebuild();
  return 0;
}

// The positions are line indexes in each script, not dialogue numbers, and -1 leaves a script out.
// A target line inserted alone can still get its native line from the rebuild.
int CDilgMgrOne2One::iInsDilgPair(int trgt, int trgtBeginMs, int trgtEndMs, int natv,
                                  int natvBeginMs, int natvEndMs) {
  if (trgt != -1 && m_pTrgt) m_pTrgt->aInsDilg(trgt, trgtBeginMs, trgtEndMs);
  if (natv != -1 && m_pNatv) m_pNatv->aInsDilg(natv, natvBeginMs, natvEndMs);
  uRebuild();
  return 0;
}

int CDilgMgrOne2One::iDelDilg(int i) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrOne2One::iDelDilg", i)) return 0;
  const SO2ODilg rec = m_Dilgs[i];
  if (rec.trgt != -1 && m_pTrgt) m_pTrgt->aDelDilg(rec.trgt);
  if (rec.natv != -1 && m_pNatv) m_pNatv->aDelDilg(rec.natv);
  uRebuild();
  return 0;
}

int CDilgMgrOne2One::aConfTranDilg(int i) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrOne2One::aConfTranDilg", i)) return 0;
  SO2ODilg& rec = m_Dilgs[i];
  // Without a target line there is no name or time to confirm.
  if (rec.kind == kMergKind_SecondOnly || rec.trgt == -1 || rec.natv == -1 || !m_pNatv) return -1;
  const std::string name = m_pTrgt->aGetDilgName(rec.trgt);
  m_pNatv->aSetDilgConfirmed(rec.natv, true);
  m_pNatv->aSetDilgName(rec.natv, name.c_str());
  m_pNatv->aSetDilgBeginMs(rec.natv, m_pTrgt->aGetDilgBeginMs(rec.trgt));
  m_pNatv->aSetDilgEndMs(rec.natv, m_pTrgt->aGetDilgEndMs(rec.trgt));
  // Set by hand instead of rebuilding, so the dialogue keeps its number.
  rec.kind = kMergKind_Same;
  return 0;
}

int CDilgMgrOne2One::aCancelConfTranDilg(int i, int kind) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrOne2One::aCancelConfTranDilg", i)) return 0;
  // Only the record changes; the native line's confirmed mark, name and times stay as they are,
  // and the next rebuild works out the kind afresh.
  m_Dilgs[i].kind = kind;
  return 0;
}

int CDilgMgrOne2One::aInsDilgs(int i, int count, const int* beginMs, const int* endMs,
                               int* trgtAt, int* natvAt) {
  // Set before the early return, so that -1 also reports that nothing was inserted.
  if (trgtAt) *trgtAt = -1;
  if (natvAt) *natvAt = -1;
  if (!m_pTrgt || count <= 0) return 0;
  int t = -1, n = -1;
  uInsPos(i, &t, &n);
  t = std::min(t, m_pTrgt->aGetDilgCount());
  m_pTrgt->aInsDilgs(t, count, beginMs, endMs);
  if (trgtAt) *trgtAt = t;
  if (m_pNatv) {
    n = std::min(n, m_pNatv->aGetDilgCount());
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    // The names are read after the target insertion, when they are final, so each new native line
    // bears the name of its target line.
    for (int k = 0; k < count; ++k) names.emplace_back(m_pTrgt->aGetDilgName(t + k));
    m_pNatv->aInsDilgs(n, names, beginMs, endMs);
    if (natvAt) *natvAt = n;
  }
  uRebuild();
  return 0;
}

void CDilgMgrOne2One::uTake(std::vector<int> trgt, std::vector<int> natv, STakenLines* out) {
  std::sort(trgt.begin(), trgt.end());
  trgt.erase(std::unique(trgt.begin(), trgt.end()), trgt.end());
  std::sort(natv.begin(), natv.end());
  natv.erase(std::unique(natv.begin(), natv.end()), natv.end());
  if (m_pTrgt) {
    out->trgt = m_pTrgt->aTakeDilgs(trgt);
    out->trgtIdx = std::move(trgt);
  }
  if (m_pNatv) {
    out->natv = m_pNatv->aTakeDilgs(natv);
    out->natvIdx = std::move(natv);
  }
  out->natvAdded.clear();
  // Target lines that lost their native line get new ones here; they are noted so that aPutLines
  // can remove them.
  uRebuild(&out->natvAdded);
}

int CDilgMgrOne2One::aTakeDilgs(int first, int count, STakenLines* out) {
  const int dilgs = static_cast<int>(m_Dilgs.size());
  // A range reaching outside the list is refused whole, not shortened.
  if (!out || first < 0 || count <= 0 || first + count > dilgs) return 0;
  std::vector<int> trgt, natv;
  for (int k = first; k < first + count; ++k) {
    const SO2ODilg& rec = m_Dilgs[k];
    if (rec.trgt != -1) trgt.push_back(rec.trgt);
    if (rec.natv != -1) natv.push_back(rec.natv);
  }
  uTake(std::move(trgt), std::move(natv), out);
  return 0;
}

int CDilgMgrOne2One::aTakeLines(int trgtAt, int trgtCount, int natvAt, int natvCount,
                                STakenLines* out) {
  if (!out) return 0;
  std::vector<int> trgt, natv;
  const int tn = m_pTrgt ? m_pTrgt->aGetDilgCount() : 0;
  const int nn = m_pNatv ? m_pNatv->aGetDilgCount() : 0;
  for (int k = std::max(trgtAt, 0); k < trgtAt + trgtCount && k < tn; ++k) trgt.push_back(k);
  for (int k = std::max(natvAt, 0); k < natvAt + natvCount && k < nn; ++k) natv.push_back(k);
  uTake(std::move(trgt), std::move(natv), out);
  return 0;
}

int CDilgMgrOne2One::aPutLines(STakenLines* taken) {
  if (!taken) return 0;
  // The added lines go first, since their positions count in the script as it stood after the
  // take; only then do the old indexes fit again. The scripts must therefore be in that same state
  // when this is called.
  if (m_pNatv && !taken->natvAdded.empty()) m_pNatv->aTakeDilgs(taken->natvAdded);
  if (m_pTrgt) m_pTrgt->aPutDilgs(taken->trgtIdx, taken->trgt);
  if (m_pNatv) m_pNatv->aPutDilgs(taken->natvIdx, taken->natv);
  taken->trgtIdx.clear();
  taken->trgt.clear();
  taken->natvIdx.clear();
  taken->natv.clear();
  taken->natvAdded.clear();
  uRebuild();
  return 0;
}

}  // namespace NmMtrlIfoV3
