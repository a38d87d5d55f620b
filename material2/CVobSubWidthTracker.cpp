/*
 * Keeps the three largest widths in falling order and derives reference widths from them.
 */
#include "material2/CVobSubWidthTracker.h"

#include <cstdint>

namespace NmMtrlInfoCommon {

void CVobSubWidthTracker::Add(int v) {
  for (int i = 0; i < 3; ++i)
    if (v > m_w[i]) {
      // Smaller values move down one place; an equal value goes behind its twin and takes its own
      // place.
      for (int k = 2; k > i; --k) m_w[k] = m_w[k - 1];
      m_w[i] = v;
      return;
    }
}

int CVobSubWidthTracker::Pick() const {
  const int64_t m0 = m_w[0], m1 = m_w[1], m2 = m_w[2];
  // 900, 500, 480 gives 500: 900 is not below 530, but 500 is.
  if (m0 == 0 || m1 == 0 || m2 == 0 || m0 < m2 + 50) return m_w[0];
  if (m1 < m2 + 50) return m_w[1];
  return m_w[2];
}

void CVobSubWidthTracker::Balance(int* orig, int* tran) {
  int* small = *orig < *tran ? orig : tran;
  int* large = *orig < *tran ? tran : orig;
  // 300 and 500 become 400 and 500.
  if (static_cast<int64_t>(*large) - *small > 50) *small = *small + (*large - *small) / 2;
}

}  // namespace NmMtrlInfoCommon
