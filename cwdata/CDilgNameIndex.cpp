/*
 * Answers where a name next occurs and where a begin time first exceeds a limit, by binary search
 * and power-of-two jumps over tables filled once at construction.
 */
#include "cwdata/CDilgNameIndex.h"

#include <algorithm>

namespace NmMtrlIfoV3 {

void CDilgNameIndex::uBuildMaxTable() {
  const size_t count = m_Begin.size();
  m_Max.clear();
  if (count == 0) return;
  m_Max.push_back(m_Begin);
  // Each level joins two runs of the level below: 5 positions give levels of 5, 4 and 2 runs.
  for (size_t span = 1; span * 2 <= count; span *= 2) {
    const std::vector<int>& prev = m_Max.back();
    std::vector<int> next(count - span * 2 + 1);
    for (size_t i = 0; i < next.size(); ++i) next[i] = std::max(prev[i], prev[i + span]);
    m_Max.push_back(std::move(next));
  }
}

bool CDilgNameIndex::aFindFrom(const std::string& name, int start, const int** first,
                               const int** last) const {
  const auto it = m_Positions.find(name);
  if (it == m_Positions.end()) return false;
  const std::vector<int>& list = it->second;
  const int* end = list.data() + list.size();
  const int* from = std::lower_bound(list.data(), end, start);
  if (from == end) return false;
  *first = from;
  *last = end;
  return true;
}

int CDilgNameIndex::aFirstBeginAbove(int start, long long limit) const {
  const int count = static_cast<int>(m_Begin.size());
  int k = std::max(start, 0);
  // Longest run from start with no begin above limit, taken in falling powers of two.
  for (int j = static_cast<int>(m_Max.size()) - 1; j >= 0; --j) {
    const int span = 1 << j;
    // For begins 5, 9, 20 and limit 10, the run of two passes and the next single fails, giving 2.
    if (k + span <= count && m_Max[j][k] <= limit) k += span;
  }
  return k;
}

}  // namespace NmMtrlIfoV3
