// Shared records and searches of the matchers that join target lines with native lines
// (or history entries) into one merged list in target order.
#pragma once

#include <string>
#include <vector>

#include "cwdata/CDilgNameIndex.h"

namespace NmMtrlIfoV3 {

// Kind of a merged entry.
enum EnMergKind {
  kMergKind_Fresh = 0,       // never left in a result
  kMergKind_Same = 1,        // partner with the same name and the same times
  kMergKind_ByName = 2,      // partner found by name
  kMergKind_ByTime = 3,      // partner found by time
  kMergKind_TrgtOnly = 4,    // target line alone
  kMergKind_SecondOnly = 5,  // line of the second list alone
};

// One input line.
struct SDilgMatchIn {
  int index = -1;          // index in its file
  bool flag = true;        // target: valid; native: content valid; history: true
  bool isPicture = false;  // native: has a VobSub packet
  std::string name;
  int beginMs = 0;
  int endMs = 0;
};
typedef std::vector<SDilgMatchIn> TDilgMatchInList;

// Entry of the simple and one-to-one matchers.
struct SMergedDilg {
  int kind = kMergKind_Fresh;
  int trgt = -1;  // position in the target list
  int natv = -1;  // position in the second list
  std::string name;
  int beginMs = -1;
  int endMs = -1;
};

// Entry of the multi matcher: several native lines may stand beside one target line.
struct SMergedDilgMulti {
  int kind = kMergKind_Fresh;
  int trgt = -1;
  int natv = -1;  // the line last given in the first passes; the first native of the view
  std::vector<int> natives;
  bool natvIsPicture = false;
  std::string name;
  int beginMs = -1;
  int endMs = -1;
};

class CDilgMatchV2Base {
 public:
  // The merged list as the searches see it.
  class IMergDilgBase {
   public:
    virtual int jGetCount() const = 0;
    virtual bool jIsMatched(int i) const = 0;
    virtual const char* jGetName(int i) const = 0;
    virtual int jGetBeginMs(int i) const = 0;
    virtual int jGetEndMs(int i) const = 0;
    virtual int jGetNatvPos(int i) const = 0;
    virtual ~IMergDilgBase() {}
  };

  static const int kMatchNearMs = 2000;

  // Results of the name-and-time search.
  enum { kFind_None = -1, kFind_Exact = 0, kFind_Overlap = 1, kFind_Near = 2 };

  CDilgMatchV2Base() {}
  virtual ~CDilgMatchV2Base() {}
  CDilgMatchV2Base(const CDilgMatchV2Base&) = delete;
  CDilgMatchV2Base& operator=(const CDilgMatchV2Base&) = delete;

  bool aGetIsDone() const { return m_bDone; }

  // Search 1: an unmatched entry of the same name near in time. *pos is the entry found,
  // or start on failure. The index is one of list, built since its names and times last changed.
  static int uFindByNameAndTime(const IMergDilgBase& list, const std::string& name, int b, int e,
                                int start, int* pos);
  static int uFindByNameAndTime(const IMergDilgBase& list, const CDilgNameIndex& index,
                                const std::string& name, int b, int e, int start, int* pos);
  // Search 2: an entry of the name, not crossing a matched entry of a later native line.
  static bool uFindByName(const IMergDilgBase& list, const std::string& name, int n, int start,
                          int* pos);
  static bool uFindByName(const IMergDilgBase& list, const CDilgNameIndex& index,
                          const std::string& name, int n, int start, int* pos);
  // Search 3 (and 3b with matched = true): the entry of the largest overlap.
  static bool uFindBestOverlap(const IMergDilgBase& list, int b, int e, int start, bool matched,
                               int* pos);
  // The position after which a lone line of the second list goes; -1 means in front.
  static int uFindInsertPos(const IMergDilgBase& list, int n, int b, int e, int start);

 protected:
  static void uAssign(SMergedDilg& e, int kind, int n, bool) {
    e.kind = kind;
    e.natv = n;
  }
  static void uAssign(SMergedDilgMulti& e, int kind, int n, bool isPicture) {
    e.kind = kind;
    e.natv = n;
    e.natives.push_back(n);
    e.natvIsPicture = isPicture;
  }

  // Copies entry i of list to the outputs given and returns it; with no such entry the outputs
  // read "fresh, -1, -1" and the result is null.
  template <class TEntry>
  static const TEntry* uCopyMergInfo(const std::vector<TEntry>* list, int i, int* kind, int* trgt,
                                     int* natv) {
    if (!list || i < 0 || i >= static_cast<int>(list->size())) {
      if (kind) *kind = kMergKind_Fresh;
      if (trgt) *trgt = -1;
      if (natv) *natv = -1;
      return nullptr;
    }
    const TEntry& e = (*list)[i];
    if (kind) *kind = e.kind;
    if (trgt) *trgt = e.trgt;
    if (natv) *natv = e.natv;
    return &e;
  }

  // Step 1: one target-only entry per flagged target line.
  template <class TEntry>
  void uSeed(std::vector<TEntry>& merged) const {
    merged.clear();
    merged.reserve(m_Trgt.size());
    for (size_t t = 0; t < m_Trgt.size(); ++t) {
      if (!m_Trgt[t].flag) continue;
      TEntry e;
      e.kind = kMergKind_TrgtOnly;
      e.trgt = static_cast<int>(t);
      e.name = m_Trgt[t].name;
      e.beginMs = m_Trgt[t].beginMs;
      e.endMs = m_Trgt[t].endMs;
      merged.push_back(e);
    }
  }

  // Steps 2 to 5: by name and time, by name (unless the gate closes it), by time. The lines
  // left over are returned in order.
  template <class TEntry>
  std::vector<int> uPairPasses(std::vector<TEntry>& merged, const IMergDilgBase& view,
                               bool onlyFlagged, bool gate) const {
    std::vector<int> l1, l2, l3;
    const CDilgNameIndex index(view);
    int start = 0;
    for (size_t n = 0; n < m_Second.size(); ++n) {
      const SDilgMatchIn& in = m_Second[n];
      if (onlyFlagged && !in.flag) continue;
      int k = 0;
      const int r = uFindByNameAndTime(view, index, in.name, in.beginMs, in.endMs, start, &k);
      if (r == kFind_None) {
        l1.push_back(static_cast<int>(n));
        continue;
      }
      uAssign(merged[k], r == kFind_Exact ? kMergKind_Same : kMergKind_ByName,
              static_cast<int>(n), in.isPicture);
      start = k + 1;
    }
    bool byName = true;
    if (gate) {
      const double total = static_cast<double>(m_Second.size());
      const double paired = total - static_cast<double>(l1.size());
      if (paired / total <= 0.1 || paired <= 5) byName = false;
    }
    if (byName) {
      start = 0;
      for (int n : l1) {
        const SDilgMatchIn& in = m_Second[n];
        int k = 0;
        if (uFindByName(view, index, in.name, n, start, &k)) {
          uAssign(merged[k], kMergKind_ByName, n, in.isPicture);
          start = k;
        } else {
          l2.push_back(n);
        }
      }
    } else {
      l2.swap(l1);
    }
    start = 0;
    for (int n : l2) {
      const SDilgMatchIn& in = m_Second[n];
      int k = 0;
      if (uFindBestOverlap(view, in.beginMs, in.endMs, start, false, &k))
        uAssign(merged[k], kMergKind_ByTime, n, in.isPicture);
      else
        l3.push_back(n);
      start = k;
    }
    return l3;
  }

  // Step 8: every line left over becomes a lone entry at its place in native order.
  template <class TEntry>
  void uInsertLone(std::vector<TEntry>& merged, const IMergDilgBase& view,
                   const std::vector<int>& lines) const {
    int start = 0;
    for (int n : lines) {
      const SDilgMatchIn& in = m_Second[n];
      const int p = uFindInsertPos(view, n, in.beginMs, in.endMs, start);
      TEntry e;
      e.kind = kMergKind_SecondOnly;
      uAssign(e, kMergKind_SecondOnly, n, in.isPicture);
      const size_t at = static_cast<size_t>(p + 1);
      if (p + 1 >= static_cast<int>(merged.size()))
        merged.push_back(e);
      else
        merged.insert(merged.begin() + at, e);
      start = p;
    }
  }

  // Step 9: a target-only entry and a lone entry side by side between matched neighbours are
  // joined when their ends lie near each other.
  template <class TEntry>
  void uJoinNeighbours(std::vector<TEntry>& merged) const {
    for (size_t i = 0; i + 1 < merged.size(); ++i) {
      TEntry& a = merged[i];
      TEntry& b = merged[i + 1];
      const bool aTrgt = a.kind == kMergKind_TrgtOnly && b.kind == kMergKind_SecondOnly;
      const bool aLone = a.kind == kMergKind_SecondOnly && b.kind == kMergKind_TrgtOnly;
      if (!aTrgt && !aLone) continue;
      if (i > 0 && !uIsJoinNeighbour(merged[i - 1].kind)) continue;
      if (i + 2 < merged.size() && !uIsJoinNeighbour(merged[i + 2].kind)) continue;
      const TEntry& te = aTrgt ? a : b;
      const TEntry& ne = aTrgt ? b : a;
      if (!uIsNear(m_Trgt[te.trgt], m_Second[ne.natv])) continue;
      TEntry joined = te;
      joined.kind = kMergKind_ByTime;
      uJoinNative(joined, ne);
      merged[i] = joined;
      merged.erase(merged.begin() + static_cast<long>(i) + 1);
    }
  }
  static void uJoinNative(SMergedDilg& to, const SMergedDilg& lone) { to.natv = lone.natv; }
  static void uJoinNative(SMergedDilgMulti& to, const SMergedDilgMulti& lone) {
    to.natv = lone.natv;
    to.natvIsPicture = lone.natvIsPicture;
    to.natives.push_back(lone.natv);
  }

  static bool uIsJoinNeighbour(int kind) {
    return kind == kMergKind_Same || kind == kMergKind_ByName || kind == kMergKind_ByTime;
  }
  static bool uIsNear(const SDilgMatchIn& t, const SDilgMatchIn& n);

  bool m_bDone = false;
  TDilgMatchInList m_Trgt;
  TDilgMatchInList m_Second;
};

}  // namespace NmMtrlIfoV3
