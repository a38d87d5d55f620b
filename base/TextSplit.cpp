/*
 * Cuts text at punctuation, either into groups of sentences or into two halves of similar length.
 * SplitTextIntoSentences narrows a list of spans separator by separator, then joins neighbours
 * until a group is long enough; working on offsets lets it copy the original text with the blanks
 * between pieces. SplitTextInTwo tries separators from the strongest to the weakest and stops at
 * the first that gives a cut near the middle.
 */
#include "base/TextSplit.h"

#include <cstdlib>
#include <vector>

namespace NmUtils {

namespace {

const QChar kSentenceMarks[] = {
    QChar(0x002E), QChar(0x3002), QChar(0x2026), QChar(0x0021),
    QChar(0xFF01), QChar(0x003F), QChar(0xFF1F),
};
const QChar kSemicolons[] = {QChar(0x003B), QChar(0xFF1B)};
const QChar kCommas[] = {QChar(0x002C), QChar(0xFF0C)};
const QChar kBlanks[] = {QChar(0x0020), QChar(0x0009)};

// A group is closed once it is longer than this, so 30 characters still take in the next piece.
const int kSentenceGroupLength = 30;

// Pieces are trimmed, empty ones dropped, and all but the last get the separator back: "a, b,,c"
// cut at a comma gives "a,", "b," and "c". A string without the separator passes untrimmed.
template <typename Sep>
QStringList SplitList(const QStringList& list, const Sep& separator) {
  QStringList out;
  for (const QString& s : list) {
    const QStringList parts = s.split(separator, Qt::KeepEmptyParts);
    if (parts.size() == 1) {
      out.append(s);
      continue;
    }
    for (int i = 0; i < parts.size(); ++i) {
      const QString part = parts.at(i).trimmed();
      if (part.isEmpty()) continue;
      if (i + 1 < parts.size())
        out.append(part + separator);
      else
        out.append(part);
    }
  }
  return out;
}

// A stretch [begin, end) of a text.
struct SSpan {
  int begin;
  int end;
};

// SplitList over stretches of one text: each stretch is cut at every separator; a piece is
// trimmed and dropped when empty, and all but the last reach to the end of their separator, so
// that blanks before a separator stay with it. A stretch without the separator is kept whole.
std::vector<SSpan> SplitSpans(const QString& text, const std::vector<SSpan>& spans,
                              const QString& sep) {
  std::vector<SSpan> out;
  const int len = static_cast<int>(sep.size());
  auto trimmed = [&text](int b, int e) {
    while (b < e && text.at(b).isSpace()) ++b;
    while (e > b && text.at(e - 1).isSpace()) --e;
    return SSpan{b, e};
  };
  for (const SSpan& span : spans) {
    // Positions found in part are relative to span.begin, which is added back to index text. In
    // "Hi. Yes" the full stop at 2 gives the spans [0, 3) and [4, 7). sep must not be empty,
    // because the scan advances by its length.
    const QStringRef part = text.midRef(span.begin, span.end - span.begin);
    int at = part.indexOf(sep);
    if (at < 0) {
      out.push_back(span);
      continue;
    }
    int from = span.begin;
    while (at >= 0) {
      const int sepAt = span.begin + at;
      const SSpan piece = trimmed(from, sepAt);
      if (piece.end > piece.begin) out.push_back(SSpan{piece.begin, sepAt + len});
      from = sepAt + len;
      at = part.indexOf(sep, from - span.begin);
    }
    const SSpan last = trimmed(from, span.end);
    if (last.end > last.begin) out.push_back(last);
  }
  return out;
}

// Index of the value nearest to target; on equal distances the earlier one.
int NearestIndex(const std::vector<int>& values, int target) {
  // Stays -1 for an empty list, so callers that index with the result pass at least one value.
  int best = -1;
  int bestDist = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const int dist = std::abs(values[i] - target);
    if (best < 0 || dist < bestDist) {
      best = static_cast<int>(i);
      bestDist = dist;
    }
  }
  return best;
}

// Cut at a text separator; true when it gave the cut.
bool SplitAtSeparator(const QString& text, const QString& sep, QString& left, QString& right) {
  // Empty parts are skipped, so a run of separators counts as one cut.
  const QStringList parts = text.split(sep, Qt::SkipEmptyParts);
  if (parts.size() == 2) {
    left = parts.at(0) + sep;
    right = parts.at(1);
    return true;
  }
  if (parts.size() < 2) return false;
  // Running lengths of the parts without separators. Parts of 2, 4 and 2 characters joined by "\n"
  // give 2, 6 and 8; half of the 10 characters is 5, so the cut comes after the second part.
  // Unlike with two parts, left then ends without the separator.
  std::vector<int> totals;
  int total = 0;
  for (const QString& p : parts) {
    total += p.size();
    totals.push_back(total);
  }
  const int k = NearestIndex(totals, text.size() / 2);
  // All parts would land on the left, so report no cut and let the caller try the next separator.
  if (k == parts.size() - 1) return false;
  left = parts.mid(0, k + 1).join(sep);
  right = parts.mid(k + 1).join(sep);
  return true;
}

}  // namespace

QStringList SplitListAtText(const QStringList& list, const QString& separator) {
  return SplitList(list, separator);
}

QStringList SplitListAtChar(const QStringList& list, QChar separator) {
  return SplitList(list, separator);
}

void SplitTextIntoSentences(QStringList& out, const QString& text) {
  out.clear();
  std::vector<SSpan> spans{SSpan{0, static_cast<int>(text.size())}};
  spans = SplitSpans(text, spans, QStringLiteral("\n"));
  spans = SplitSpans(text, spans, QStringLiteral("..."));
  for (const QChar mark : kSentenceMarks) spans = SplitSpans(text, spans, QString(mark));

  // A group is the text from its first piece to its last, with what lies between them.
  int start = -1;
  for (const SSpan& span : spans) {
    if (start < 0) start = span.begin;
    if (span.end - start > kSentenceGroupLength) {
      out.append(text.mid(start, span.end - start));
      start = -1;
    }
  }
  // The remainder, which may be short. An empty text yields one empty span and is stopped by the
  // comparison, so out stays empty.
  if (start >= 0 && spans.back().end > start) out.append(text.mid(start, spans.back().end - start));
}

// Cuts behind the mark nearest to the middle; the mark stays on the left, and just the right side
// is trimmed. On false, left and right are untouched.
bool SplitAtMarkNearMiddle(const QString& text, const QChar* marks, int markCount,
                           QString& left, QString& right) {
  if (!marks || markCount <= 0) return false;
  std::vector<int> cand;
  for (int i = 0; i < text.size(); ++i) {
    for (int m = 0; m < markCount; ++m) {
      if (text.at(i) == marks[m]) {
        cand.push_back(i);
        break;
      }
    }
  }

  // Drop marks with nothing on one side, starting over after each removal.
  bool removed = true;
  while (removed && !cand.empty()) {
    removed = false;
    for (size_t k = 0; k < cand.size(); ++k) {
      // Each side reaches to the neighbouring candidate, so a removal changes what the others see.
      // In "Go!! Now" the first mark has nothing before the second and is dropped; the second then
      // stands alone and the cut gives "Go!!" and "Now".
      const int before = k == 0 ? 0 : cand[k - 1] + 1;
      const int after = k + 1 == cand.size() ? text.size() : cand[k + 1];
      const bool leftEmpty = text.mid(before, cand[k] - before).trimmed().isEmpty();
      const bool rightEmpty = text.mid(cand[k] + 1, after - cand[k] - 1).trimmed().isEmpty();
      if (leftEmpty || rightEmpty) {
        cand.erase(cand.begin() + static_cast<std::ptrdiff_t>(k));
        removed = true;
        break;
      }
    }
  }
  if (cand.empty()) return false;

  const int pos = cand[static_cast<size_t>(NearestIndex(cand, text.size() / 2))];
  left = text.left(pos + 1);
  right = text.mid(pos + 1).trimmed();
  return true;
}

// A stronger kind of mark wins even where a weaker one lies closer to the middle. Without any cut,
// left gets the whole text and right is empty. Neither may be the same string as text, which is
// still read after left is written.
void SplitTextInTwo(const QString& text, QString& left, QString& right) {
  for (const QString& sep : {QStringLiteral("\n"), QStringLiteral("...")}) {
    if (SplitAtSeparator(text, sep, left, right)) {
      right = right.trimmed();
      return;
    }
  }

  struct MarkSet {
    const QChar* marks;
    int count;
  };
  const MarkSet sets[] = {
      {kSentenceMarks, int(sizeof kSentenceMarks / sizeof kSentenceMarks[0])},
      {kSemicolons, int(sizeof kSemicolons / sizeof kSemicolons[0])},
      {kCommas, int(sizeof kCommas / sizeof kCommas[0])},
      {kBlanks, int(sizeof kBlanks / sizeof kBlanks[0])},
  };
  for (const MarkSet& set : sets)
    if (SplitAtMarkNearMiddle(text, set.marks, set.count, left, right)) return;

  left = text;
  right.clear();
}

// SplitTextInTwo can leave a blank or line break at the end of left when it cuts there; this
// removes it and keeps leading blanks.
void SplitDilgTextInTwo(const QString& text, QString& left, QString& right) {
  SplitTextInTwo(text, left, right);
  int keep = left.size();
  while (keep > 0 && left.at(keep - 1).isSpace()) --keep;
  left.truncate(keep);
}

}  // namespace NmUtils
