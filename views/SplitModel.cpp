#include "views/SplitModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <unordered_map>
#include <utility>

namespace NmSplitter {

int EvenSpreadBound(int k, int prgpCount, int n) {
  if (n <= 0) return -1;
  return static_cast<int>((static_cast<double>(k + 1) * prgpCount + 0.5) / n) - 1;
}

namespace {

// The nearest delimiter to a time: the delimiters sorted by time, each distinct time with the
// lowest index that has it.
class CNearestDlmt {
 public:
  explicit CNearestDlmt(const std::vector<int>& ms, int count) {
    std::vector<std::pair<int, int>> sorted;
    sorted.reserve(size_t(count));
    for (int j = 0; j < count; ++j) sorted.emplace_back(ms[size_t(j)], j);
    std::sort(sorted.begin(), sorted.end());
    for (const auto& e : sorted)
      if (m_Ms.empty() || m_Ms.back() != e.first) {
        m_Ms.push_back(e.first);
        m_Indx.push_back(e.second);
      }
  }

  // The index whose time lies nearest the target at a distance below limit; among equal
  // distances the lowest index. -1 when none lies that near.
  int Find(long long target, long long limit) const {
    const auto it = std::lower_bound(m_Ms.begin(), m_Ms.end(), target);
    const size_t up = size_t(it - m_Ms.begin());
    int best = -1;
    long long bestDist = limit;
    auto consider = [&](size_t at) {
      const long long dist = std::llabs(m_Ms[at] - target);
      if (dist < bestDist || (dist == bestDist && best >= 0 && m_Indx[at] < best)) {
        bestDist = dist;
        best = m_Indx[at];
      }
    };
    if (up < m_Ms.size()) consider(up);
    if (up > 0) consider(up - 1);
    return best;
  }

 private:
  std::vector<int> m_Ms;
  std::vector<int> m_Indx;
};

// The boundaries with, for every value held more than once, where it is held: finds the first
// entry that a later entry repeats in O(log n).
class CRepeats {
 public:
  explicit CRepeats(std::vector<int>& bounds) : m_Bounds(bounds) {
    for (size_t k = 0; k < bounds.size(); ++k) aAdd(static_cast<int>(k));
  }

  // The lowest k with a later entry equal to entry k, else -1. The first entry of a value held
  // twice or more is exactly such a k, and the lowest of them is the answer.
  int First() const { return m_Dups.empty() ? -1 : m_Dups.begin()->first; }

  void Change(int k, int delta) {
    aRemove(k);
    m_Bounds[size_t(k)] += delta;
    aAdd(k);
  }

 private:
  void aAdd(int k) {
    std::set<int>& at = m_Where[m_Bounds[size_t(k)]];
    if (at.size() >= 2) m_Dups.erase({*at.begin(), m_Bounds[size_t(k)]});
    at.insert(k);
    if (at.size() >= 2) m_Dups.insert({*at.begin(), m_Bounds[size_t(k)]});
  }
  void aRemove(int k) {
    const int v = m_Bounds[size_t(k)];
    std::set<int>& at = m_Where[v];
    if (at.size() >= 2) m_Dups.erase({*at.begin(), v});
    at.erase(k);
    if (at.size() >= 2) m_Dups.insert({*at.begin(), v});
    if (at.empty()) m_Where.erase(v);
  }

  std::vector<int>& m_Bounds;
  std::unordered_map<int, std::set<int>> m_Where;
  std::set<std::pair<int, int>> m_Dups;  // {first entry, value} of every value held twice or more
};

}  // namespace

std::vector<int> ChooseSegBounds(const std::vector<int>& dlmtEndMs, int prgpCount, int lenMs, int n,
                                 bool* evenSpread) {
  if (evenSpread) *evenSpread = false;
  std::vector<int> bounds;
  if (n < 1) return bounds;
  bounds.assign(static_cast<size_t>(n - 1), -1);
  int dlmts = prgpCount - 1 < static_cast<int>(dlmtEndMs.size()) ? prgpCount - 1 : static_cast<int>(dlmtEndMs.size());
  if (dlmts < 0) dlmts = 0;
  const int step = lenMs / n;
  const CNearestDlmt nearest(dlmtEndMs, dlmts);
  for (int k = 0; k + 1 < n; ++k) bounds[size_t(k)] = nearest.Find(static_cast<long long>(step) * (k + 1), lenMs);
  // Rounds: the first entry that a later one repeats is lowered when it lies above its even
  // spread, else the entry after it is raised.
  CRepeats repeats(bounds);
  for (int rounds = 1;; ++rounds) {
    const int first = repeats.First();
    if (first < 0) return bounds;
    if (rounds > 2 * n) break;
    if (bounds[size_t(first)] > EvenSpreadBound(first, prgpCount, n))
      repeats.Change(first, -1);
    else
      repeats.Change(first + 1, +1);
  }
  for (int k = 0; k + 1 < n; ++k) bounds[size_t(k)] = EvenSpreadBound(k, prgpCount, n);
  if (evenSpread) *evenSpread = true;
  return bounds;
}

QString SegNumberText(int number, int segCount) {
  if (segCount >= 10 && number < 10) return QStringLiteral("0%1").arg(number);
  return QString::number(number);
}

int ShiftDilgBegin(int ms, int startMs, int lenMs) {
  const int t = ms - startMs;
  if (t < 0) return 0;
  if (t >= lenMs) return lenMs > 100 ? lenMs - 100 : 0;
  return t;
}

int ShiftDilgEnd(int ms, int startMs, int lenMs) {
  const int t = ms - startMs;
  if (t < 0 || t > lenMs) return lenMs;
  return t;
}

int ShiftDlmt(int ms, int startMs, int lenMs) {
  const int t = ms - startMs;
  if (t < 0) return 0;
  if (t > lenMs) return lenMs;
  return t;
}

std::vector<int> KeptDlmts(const std::vector<int>& dlmtEndMs, int startMs, int endMs) {
  std::vector<int> kept;
  for (size_t j = 0; j < dlmtEndMs.size(); ++j) {
    const int ms = dlmtEndMs[j];
    if (ms < startMs || ms - startMs < kMinDlmtGapMs) continue;
    if (ms > endMs || endMs - ms < kMinDlmtGapMs) break;
    kept.push_back(static_cast<int>(j));
  }
  return kept;
}

std::vector<int> SegDilgs(const std::vector<std::pair<int, int>>& dilgMs, int beginMs, int endMs) {
  std::vector<int> out;
  for (size_t i = 0; i < dilgMs.size(); ++i) {
    const int b = dilgMs[i].first, e = dilgMs[i].second;
    // A dialogue without length belongs where it begins.
    const bool in = e > b ? std::max(b, beginMs) < std::min(e, endMs) : b >= beginMs && b < endMs;
    if (in) out.push_back(static_cast<int>(i));
  }
  return out;
}

std::vector<int> OfferedDlmts(const std::vector<int>& dlmtEndMs, int lenMs) {
  std::vector<int> out;
  int last = 0;
  for (size_t j = 0; j < dlmtEndMs.size(); ++j) {
    const int ms = dlmtEndMs[j];
    if (ms <= last || ms >= lenMs) continue;
    out.push_back(static_cast<int>(j));
    last = ms;
  }
  return out;
}

}  // namespace NmSplitter
