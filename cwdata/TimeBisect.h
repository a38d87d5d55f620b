// The bisection by time that the dialogue managers and the event lists share; each caller turns
// an unfinished search into its own position kinds.
#pragma once

namespace NmCwFileV3 {

struct STimeBisect {
  bool found = false;  // ms lies in item mid
  bool ended = false;  // the range closed to lo, hi without a hit
  int lo = 0;
  int hi = 0;
  int mid = 0;
};

// Bisection over items [0, hi] by begin(i) and end(i), first probing count / 2; at most 50
// steps.
template <class FBegin, class FEnd>
STimeBisect BisectByMs(int count, int hi, int ms, FBegin begin, FEnd end) {
  STimeBisect r;
  r.hi = hi;
  r.mid = count / 2;
  for (int step = 0; step < 50; ++step) {
    if (ms < begin(r.mid)) {
      r.hi = r.mid;
    } else if (ms <= end(r.mid)) {
      r.found = true;
      break;
    } else {
      r.lo = r.mid;
    }
    r.mid = (r.lo + r.hi) / 2;
    if (r.lo + 1 == r.hi || r.lo == r.hi) {
      r.ended = true;
      break;
    }
  }
  return r;
}

}  // namespace NmCwFileV3
