#include "views/SplitModel.h"

#include <cmath>
#include <cstdlib>

namespace NmSplitter {

int EvenSpreadBound(int k, int prgpCount, int n) {
  if (n <= 0) return -1;
  return static_cast<int>((static_cast<double>(k + 1) * prgpCount + 0.5) / n) - 1;
}

std::vector<int> ChooseSegBounds(const std::vector<int>& dlmtEndMs, int prgpCount, int lenMs, int n,
                                 bool* evenSpread) {
  if (evenSpread) *evenSpread = false;
  std::vector<int> bounds;
  if (n < 1) return bounds;
  bounds.assign(static_cast<size_t>(n - 1), -1);
  const int dlmts = prgpCount - 1 < static_cast<int>(dlmtEndMs.size()) ? prgpCount - 1
                                                                        : static_cast<int>(dlmtEndMs.size());
  const int step = lenMs / n;
  for (int k = 0; k + 1 < n; ++k) {
    const long long target = static_cast<long long>(step) * (k + 1);
    int best = -1;
    long long bestDist = lenMs;
    for (int j = 0; j < dlmts; ++j) {
      const long long dist = std::llabs(dlmtEndMs[size_t(j)] - target);
      if (dist < bestDist) {
        bestDist = dist;
        best = j;
      }
    }
    bounds[size_t(k)] = best;
  }
  int rounds = 0;
  for (;;) {
    int first = -1;
    for (size_t i = 0; i < bounds.size() && first < 0; ++i)
      for (size_t j = i + 1; j < bounds.size(); ++j)
        if (bounds[i] == bounds[j]) {
          first = static_cast<int>(i);
          break;
        }
    if (first < 0) return bounds;
    if (++rounds > 2 * n) break;
    const int t = EvenSpreadBound(first, prgpCount, n);
    if (bounds[size_t(first)] > t)
      --bounds[size_t(first)];
    else
      ++bounds[size_t(first) + 1];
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
  if (t >= lenMs) return lenMs - 100;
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

std::vector<int> SegDilgs(const std::vector<std::pair<int, int>>& dilgMs, int startMs, int endMs) {
  std::vector<int> out;
  for (size_t i = 0; i < dilgMs.size(); ++i) {
    if (dilgMs[i].second < startMs) continue;
    if (dilgMs[i].first > endMs) break;
    out.push_back(static_cast<int>(i));
  }
  return out;
}

}  // namespace NmSplitter
