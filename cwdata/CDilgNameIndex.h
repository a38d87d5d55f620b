// Positions of each name in a merged list and the largest begin time over any run of it, built
// once for the name searches of one match: names and times do not change while it pairs.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace NmMtrlIfoV3 {

class CDilgNameIndex {
 public:
  // TList offers jGetCount, jGetName and jGetBeginMs.
  template <class TList>
  explicit CDilgNameIndex(const TList& list) {
    const int count = list.jGetCount();
    m_Begin.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
      m_Positions[list.jGetName(k)].push_back(k);
      m_Begin.push_back(list.jGetBeginMs(k));
    }
    uBuildMaxTable();
  }

  // The positions of name from start on, in increasing order: [*first, *last).
  bool aFindFrom(const std::string& name, int start, const int** first, const int** last) const;
  // The first position from start on whose begin time exceeds limit; the count when none does.
  int aFirstBeginAbove(int start, long long limit) const;

 private:
  void uBuildMaxTable();

  std::unordered_map<std::string, std::vector<int>> m_Positions;
  std::vector<int> m_Begin;
  // m_Max[j][i]: the largest begin time of positions i to i + 2^j - 1.
  std::vector<std::vector<int>> m_Max;
};

}  // namespace NmMtrlIfoV3
