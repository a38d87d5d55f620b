/*
 * Searches a merged list for the entry a line of the second list belongs to, or for the place
 * where it goes alone. The pairing passes in the header call the searches from strict to loose:
 * name with time, name alone, then largest overlap; lines still left over get an insert position.
 * The passes carry a start position from line to line, and scans stop at the first entry that
 * begins too late, so the list has to run in order of begin time.
 */
#include "cwdata/CDilgMatchV2Base.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NmMtrlIfoV3 {

// Builds an index for this one call; a loop over many lines should build it once and use the
// overload below.
int CDilgMatchV2Base::uFindByNameAndTime(const IMergDilgBase& list, const std::string& name,
                                         int b, int e, int start, int* pos) {
  return uFindByNameAndTime(list, CDilgNameIndex(list), name, b, e, start, pos);
}

int CDilgMatchV2Base::uFindByNameAndTime(const IMergDilgBase& list, const CDilgNameIndex& index,
                                         const std::string& name, int b, int e, int start,
                                         int* pos) {
  *pos = start;
  const int count = list.jGetCount();
  if (start < 0) start = 0;
  if (start >= count) return kFind_None;
  const int* k = nullptr;
  const int* last = nullptr;
  if (!index.aFindFrom(name, start, &k, &last)) return kFind_None;
  // The search ends at the first entry that begins too late, whatever its name.
  const int stop = index.aFirstBeginAbove(start, static_cast<long long>(e) + kMatchNearMs);
  // The first entry to pass a test wins, so an earlier near entry is taken before a later exact
  // one.
  for (; k != last && *k < stop; ++k) {
    if (list.jIsMatched(*k)) continue;
    const int kb = list.jGetBeginMs(*k);
    const int ke = list.jGetEndMs(*k);
    if (kb == b && ke == e) {
      *pos = *k;
      return kFind_Exact;
    }
    if ((kb <= b && b < ke) || (kb < e && e <= ke)) {
      *pos = *k;
      return kFind_Overlap;
    }
    long long d = (b <= kb) ? static_cast<long long>(kb) - b : static_cast<long long>(b) - ke;
    if (e <= kb)
      d = std::min(d, static_cast<long long>(kb) - e);
    else
      d = std::min(d, static_cast<long long>(e) - ke);
    if (d < kMatchNearMs) {
      *pos = *k;
      return kFind_Near;
    }
  }
  return kFind_None;
}

bool CDilgMatchV2Base::uFindByName(const IMergDilgBase& list, const std::string& name, int n,
                                   int start, int* pos) {
  return uFindByName(list, CDilgNameIndex(list), name, n, start, pos);
}

bool CDilgMatchV2Base::uFindByName(const IMergDilgBase& list, const CDilgNameIndex& index,
                                   const std::string& name, int n, int start, int* pos) {
  *pos = start;
  const int count = list.jGetCount();
  if (start < 0) start = 0;
  if (start >= count) return false;
  const int* first = nullptr;
  const int* last = nullptr;
  if (!index.aFindFrom(name, start, &first, &last)) return false;
  int i = start;
  while (i < count && list.jIsMatched(i)) ++i;
  if (i >= count) return false;
  const int* at = std::lower_bound(first, last, i);
  if (at == last) return false;
  // A matched entry of a later native line between them closes the search.
  for (int k = i + 1; k <= *at; ++k)
    if (list.jIsMatched(k) && list.jGetNatvPos(k) > n) return false;
  *pos = *at;
  return true;
}

// Compares the shared time: for 1000-3000, entry 500-1500 shares 500 and entry 1400-4000 shares
// 1600, so the second wins. Ties go to the earlier entry, and merely touching does not count.
bool CDilgMatchV2Base::uFindBestOverlap(const IMergDilgBase& list, int b, int e, int start,
                                        bool matched, int* pos) {
  const int count = list.jGetCount();
  const int from = std::max(start, 0);
  if (from < count) {
    int best = -1;
    long long bestOverlap = 0;
    for (int k = from; k < count; ++k) {
      const int kb = list.jGetBeginMs(k);
      if (kb > e) break;
      const int ke = list.jGetEndMs(k);
      if (ke > b && list.jIsMatched(k) == matched) {
        const long long overlap =
            static_cast<long long>(std::min(ke, e)) - std::max(kb, b);
        if (overlap > bestOverlap) {
          bestOverlap = overlap;
          best = k;
        }
      }
    }
    if (best >= 0) {
      *pos = best;
      return true;
    }
  }
  // On failure *pos still moves to the last entry beginning before b, and the caller starts its
  // next search there.
  int p = start;
  for (int k = from + 1; k < count; ++k) {
    const int kb = list.jGetBeginMs(k);
    if (kb < b) p = k;
    if (kb > e) break;
  }
  *pos = p;
  return false;
}

// Narrows the place by native order first: p is the last entry of an earlier line, q the bound
// above it. Begin times decide only inside that window. An empty list gives -1, which the caller
// turns into position 0.
int CDilgMatchV2Base::uFindInsertPos(const IMergDilgBase& list, int n, int b, int e, int start) {
  const int count = list.jGetCount();
  if (count < 1) return -1;
  int p = std::max(start, 0);
  if (p > count - 1) p = count - 1;
  for (int k = p; k < count; ++k) {
    const int kn = list.jGetNatvPos(k);
    if (kn < 0) continue;
    if (kn >= n) break;
    p = k;
  }
  int q = count - 1;
  for (int k = p; k < count; ++k) {
    const int kn = list.jGetNatvPos(k);
    if (kn < 0) {
      q = k;
      continue;
    }
    if (kn > n) {
      q = k;
      break;
    }
  }
  if (q == p + 1) return p;
  if (q == p) {
    if (p > 0) return p;
    return list.jGetBeginMs(0) < b ? 0 : -1;
  }
  for (int k = p; k <= q; ++k) {
    const int kb = list.jGetBeginMs(k);
    if (kb < b) return k;
    if (kb > e) break;
  }
  return q == count - 1 ? count - 1 : q - 1;
}

// Compares begin with end crosswise, so it measures the gap between neighbours: target 1000-2000
// and native 3500-5000 lie 1500 apart and are near. A gap of exactly 2000 still counts here.
bool CDilgMatchV2Base::uIsNear(const SDilgMatchIn& t, const SDilgMatchIn& n) {
  const double near = kMatchNearMs;
  return std::fabs(static_cast<double>(t.beginMs) - n.endMs) <= near ||
         std::fabs(static_cast<double>(t.endMs) - n.beginMs) <= near;
}

}  // namespace NmMtrlIfoV3
