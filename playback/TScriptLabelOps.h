// The line column beside a script view (study position column, editor line numbers): one entry
// per drawn line, the marker of a position on the timeline, hits and the delimiter sign. Each
// column keeps its own entries; how a timeline kind maps to an entry type is the column's own.
#pragma once

#include <QPainter>
#include <QVector>

namespace NmPlayCw {
namespace NmScriptLabel {

struct SLabelEntry {
  int line;  // timeline index
  int type;  // 0 dialogue, 1 paragraph delimiter
  int index; // the dialogue's or the paragraph's index
  int top;
  int bottom;
};

// Entry types of a timeline kind: only kind 2 is a delimiter, or everything but kind 1 is.
inline int TypeDlmtIfKind2(int kind) { return kind == 2 ? 1 : 0; }
inline int TypeDilgIfKind1(int kind) { return kind == 1 ? 0 : 1; }

// Appends the entry of a line drawn from y to bottom; the column's rows sit 2 pixels lower, on
// the lines inside the view's frame. TEvt answers iGetEvtInfo (line, &kind, &index); null
// leaves kind 0 and index -1.
template <class TEvt>
void AddEntry(QVector<SLabelEntry>* entries, TEvt* evt, int (*typeOf)(int kind), int line, int y, int bottom) {
  int kind = 0;
  int index = -1;
  if (evt) evt->iGetEvtInfo(line, &kind, &index);
  entries->push_back(SLabelEntry{line, typeOf(kind), index, y + 2, bottom + 2});
}

// The first entry with top < y < bottom, dialogues only when dilgOnly; null for none.
inline const SLabelEntry* EntryAt(const QVector<SLabelEntry>& entries, int y, bool dilgOnly) {
  for (const SLabelEntry& e : entries) {
    if (dilgOnly && e.type != 0) continue;
    if (e.top < y && y < e.bottom) return &e;
  }
  return nullptr;
}

// The marker of a position {kind, line}: 1 on a line, 2 in the gap after it (20 pixels after
// the last entry), 3 before line 0, 4 after the timeline's last line; false for none. TEvt
// answers iGetEvtCount; without it there is no marker after the last line.
template <class TEvt>
bool CalcMark(const QVector<SLabelEntry>& entries, TEvt* evt, int kind, int line, int* top, int* bottom) {
  const int n = entries.size();
  if (kind == 0 || n == 0) return false;
  const int first = entries[0].line;
  const int k = line - first;
  switch (kind) {
    case 1:
      if (k < 0 || k >= n) return false;
      *top = entries[k].top;
      *bottom = entries[k].bottom;
      return true;
    case 2:
      if (k < 0 || k >= n) return false;
      *top = entries[k].bottom;
      *bottom = k + 1 < n ? entries[k + 1].top : entries[k].bottom + 20;
      return true;
    case 3:
      if (first != 0) return false;
      *top = 2;
      *bottom = entries[0].top;
      return true;
    case 4:
      if (!evt || entries[n - 1].line != evt->iGetEvtCount() - 1) return false;
      *top = entries[n - 1].bottom;
      *bottom = entries[n - 1].bottom + 20;
      return true;
    default:
      return false;
  }
}

// The delimiter sign across a column w wide: a line through the middle of the entry and two
// half-width lines 5 pixels above and below it, in the painter's pen.
inline void DrawDlmtSign(QPainter* p, const SLabelEntry& e, int w) {
  const int m = (e.top + e.bottom) / 2;
  p->drawLine(0, m, w, m);
  p->drawLine(w / 4, m - 5, 3 * w / 4, m - 5);
  p->drawLine(w / 4, m + 5, 3 * w / 4, m + 5);
}

}  // namespace NmScriptLabel
}  // namespace NmPlayCw
