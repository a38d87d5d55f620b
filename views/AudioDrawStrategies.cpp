/*
 * Turns dialogue times and paragraph delimiters into pixel columns of a window, paints the
 * waveform behind them, draws the marks on top and tells which mark lies under a column. For
 * dialogues the order matters: size and courseware first, then aReadWindow, which fixes begin,
 * zoom and wave, then aPrepareMarks, which converts times with that begin and zoom, then aCompose
 * and aDrawMarks. The editing variants also turn the marks into colour segments and hit lists per
 * column, while the paragraph variant composes straight from the marks. Delimiters keep a window
 * of their own, set by each aRebuild.
 */
#include "views/AudioDrawStrategies.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <algorithm>

#include "playback/TThumbDrawOps.h"

namespace NmDrawAudioWave {

namespace {

// Both tables are indexed by the colour class that uPaintColumns receives, so a new class needs an
// entry in each.
const QColor kWave[3] = {QColor(54, 103, 51), QColor(87, 166, 82), QColor(98, 186, 92)};
const QColor kBack[3] = {QColor(160, 160, 160), QColor(200, 200, 200), QColor(232, 232, 232)};
const QColor kMarkColour(73, 140, 211);

// Averages each channel with integer division: the mark colour (73, 140, 211) and red (255, 0, 0)
// give (164, 70, 105).
QColor Mix(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

void Triangle(QPainter* p, QPoint a, QPoint b, QPoint c) {
  const QPoint t[3] = {a, b, c};
  p->drawPolygon(t, 3);
}

// Begin and end marks, labels and the lines where bounds meet.
void DrawDilgMarks(QPainter* p, const std::vector<SAudioDrawMark>& marks, int w, int h, bool endAtWidth,
                   bool plain, const QColor& beginC, const QColor& endC, bool small) {
  // Only columns whose lines are really drawn are collected, so the mixing step below can't put a
  // line where a bound was skipped.
  std::vector<int> begins, ends;
  p->setPen(QPen(beginC, 2, Qt::SolidLine));
  p->setBrush(QBrush(beginC));
  for (const SAudioDrawMark& m : marks) {
    if (m.x1 < 0 || m.x1 >= w) continue;
    p->drawLine(m.x1, 0, m.x1, h);
    Triangle(p, QPoint(m.x1, 0), QPoint(m.x1 + 10, 0), QPoint(m.x1, 10));
    Triangle(p, QPoint(m.x1, h - 1), QPoint(m.x1 + 10, h - 1), QPoint(m.x1, h - 11));
    begins.push_back(m.x1);
  }
  p->setPen(QPen(endC, 2, Qt::SolidLine));
  p->setBrush(QBrush(endC));
  for (const SAudioDrawMark& m : marks) {
    // With endAtWidth an end exactly on the right edge still counts: for w = 800, x2 = 800 is
    // drawn, otherwise 799 is the last column.
    if (m.x2 < 0 || m.x2 > (endAtWidth ? w : w - 1)) continue;
    // In the plain variant a span that is still being marked gets a begin line but no end line.
    if (plain && m.Type != NmGlblDef::kActvPos_Dilg) continue;
    p->drawLine(m.x2, 0, m.x2, h);
    Triangle(p, QPoint(m.x2, 0), QPoint(m.x2 - 11, 0), QPoint(m.x2, 11));
    Triangle(p, QPoint(m.x2, h - 1), QPoint(m.x2 - 11, h - 1), QPoint(m.x2, h - 12));
    ends.push_back(m.x2);
  }
  // Text takes the pen's colour, and the loop above left the pen at endC, so it goes back to
  // beginC for the labels. Pen, brush and font stay changed when the function returns.
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(beginC, 2, Qt::SolidLine));
  if (small) {
    QFont f = p->font();
    f.setPointSize(8);
    p->setFont(f);
  }
  for (const SAudioDrawMark& m : marks) {
    if (m.x1 < 0 || m.x1 >= w) continue;
    // Spans that are not numbered here read "New"; a span being added carries index -1, which
    // would otherwise show as "No.0".
    const bool numbered = small || m.Type == NmGlblDef::kActvPos_Dilg || (plain && m.Type == NmGlblDef::kActvPos_MarkDilg);
    p->drawText(m.x1 + 6, 12, numbered ? QString("No.%1").arg(m.Indx + 1) : QString("New"));
  }
  // Where a begin and an end share a column or are neighbours, the line drawn later would hide the
  // other, so both columns are redrawn in the mixed colour. An end at 300 and a begin at 301
  // recolour 300 and 301.
  std::vector<int> mixed;
  for (int b : begins)
    for (int e : ends) {
      if (b == e) mixed.push_back(b);
      else if (b - e == 1 || e - b == 1) {
        mixed.push_back(b);
        mixed.push_back(e);
      }
    }
  p->setPen(QPen(Mix(beginC, endC), 2, Qt::SolidLine));
  for (int x : mixed) p->drawLine(x, 0, x, h);
}

}  // namespace

// ---- shared ----

int CAudioDrawDilgBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  // Without a courseware the dialogue interface and the path are both null; uCollectDilgs then
  // yields no marks.
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  const wchar_t* path = nullptr;
  if (cw) cw->iGetAudioFile(&path);
  return m_Sampler.aOpenCw(path);
}

int CAudioDrawDilgBase::iClear() {
  m_Marks.clear();
  m_Sampler.aCloseCw();
  return 0;
}

// Clips to the picture first, so callers may pass ranges beyond either edge. The buffer holds rows
// of exactly m_nWidth pixels, top row first.
void CAudioDrawDilgBase::uPaintColumns(uint32_t* buffer, int cls, int x1, int x2) const {
  const int w = m_nWidth, h = m_nHeight;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, w);
  if (x1 >= x2 || h < 1) return;
  const uint32_t back = kBack[cls].rgba(), wave = kWave[cls].rgba();
  const int* top = m_Sampler.jTop();
  const int* bottom = m_Sampler.jBottom();
  const bool waved = m_bWaveRead && top && bottom;
  for (int r = 0; r < h; ++r) {
    uint32_t* row = buffer + static_cast<size_t>(r) * w;
    if (!waved) {
      std::fill(row + x1, row + x2, back);
      continue;
    }
    // Both limits are inclusive, so top = bottom gives a wave one pixel high, and top > bottom
    // leaves the column in background colour.
    for (int c = x1; c < x2; ++c) row[c] = r >= top[c] && r <= bottom[c] ? wave : back;
  }
}

int CAudioDrawDilgBase::aReadWindow(int begin, int zoom) {
  // Begin and zoom are stored even if there is no area to read, because the marks are placed with
  // them. Call this after iSetSize, since a changed size discards the wave flag.
  m_nBegin = begin;
  m_nZoom = zoom;
  if (m_nWidth < 1 || m_nHeight < 1) return 0;
  m_Sampler.aReadWindow(begin, zoom, m_nHeight);
  m_bWaveRead = true;
  return 0;
}

void CAudioDrawDilgBase::uCollectDilgs(const NmGlblDef::SActvPos* active, bool minusOne) {
  m_Marks.clear();
  if (!m_pIDilg || m_nWidth < 1) return;
  const int wb = m_nBegin;
  // Zoom is milliseconds per 100 columns: zoom 2000 is 20 ms a column, so 800 columns from 5000
  // reach to 21000.
  const int we = m_nBegin + static_cast<int>(m_nZoom / 100.0 * m_nWidth);
  NiCwIfo::ICwIfoDilg* d = m_pIDilg;
  auto get = [d](int i, int* b, int* e) {
    *b = d->iGetDilgBeginMs(i);
    *e = d->iGetDilgEndMs(i);
  };
  int first = 0, last = -1;
  // The bisection finds one dialogue that touches or covers the window, then widens to neighbours
  // on both sides while they touch it. It relies on the dialogues being in time order.
  if (!FindDilgsInWindow(get, d->iGetDilgCount(), wb, we, minusOne, &first, &last)) return;
  for (int i = first; i <= last; ++i) {
    int b = 0, e = 0;
    get(i, &b, &e);
    const bool act = active && active->Type == NmGlblDef::kActvPos_Dilg && active->Indx == i;
    // Columns may lie outside the picture: at zoom 2000 a begin 1000 ms before the window gives x1
    // = -50. The conversion truncates towards zero, so a begin 10 ms before it still lands on
    // column 0.
    m_Marks.push_back({MsToColumn(b, m_nBegin, m_nZoom), MsToColumn(e, m_nBegin, m_nZoom), NmGlblDef::kActvPos_Dilg, i, act});
  }
}

// ---- editing variants ----

int CAudioDrawDilgEdit::iSetSize(int width, int height) {
  // Must compare before the members are overwritten below.
  if (width != m_nWidth || height != m_nHeight) uSizeChanged();
  m_Sampler.iSetWidth(width);
  // Old hit lists don't fit a new width, so they start empty until aSetMarks runs again. A change
  // of height alone keeps them.
  if (width != m_nWidth || m_Hits.empty()) m_Hits.assign(width > 0 ? width : 0, {});
  m_nWidth = width;
  m_nHeight = height;
  return 0;
}

int CAudioDrawDilgEdit::iClear() {
  CAudioDrawDilgBase::iClear();
  m_Segments.clear();
  // Empties the lists but keeps one per column, so aHitTest still accepts each x inside the width
  // and reports that nothing is there.
  for (auto& h : m_Hits) h.clear();
  return 0;
}

// Paints the marks into one class per column, then derives the segments and the hit lists from
// them. It replaces all three members together, so they agree with each other.
void CAudioDrawDilgEdit::aSetMarks(const std::vector<SAudioDrawMark>& marks) {
  m_Marks = marks;
  const int w = std::max(m_nWidth, 0);
  std::vector<int> cls(w, 0);
  auto fill = [&](const SAudioDrawMark& m, int c) {
    const int a = std::max(0, std::min(w, m.x1)), b = std::max(0, std::min(w, m.x2));
    for (int x = a; x < b; ++x) cls[x] = c;
  };
  for (const SAudioDrawMark& m : marks) fill(m, 1);
  // Active marks go in a second pass so that they win wherever spans overlap, whatever their
  // order.
  for (const SAudioDrawMark& m : marks)
    if (m.bActive) fill(m, 2);
  m_Segments.clear();
  int start = 0;
  // Cuts the columns into runs of equal class. With w = 10 and one inactive mark from 2 to 6 the
  // segments are 0 to 2, 2 to 6 and 6 to 10, with classes 0, 1 and 0. Testing x == w first closes
  // the last run without reading past cls.
  for (int x = 1; x <= w; ++x)
    if (x == w || cls[x] != cls[start]) {
      m_Segments.push_back({cls[start], start, x});
      start = x;
    }
  if (m_Segments.empty()) m_Segments.push_back({0, 0, w});
  else m_Segments.back().x2 = w;
  m_Hits.assign(w, {});
  auto add = [&](int from, int to, const SColHit& h) {
    from = std::max(0, from);
    to = std::min(w, to);
    for (int x = from; x < to; ++x) m_Hits[x].push_back(h);
  };
  // A mark from 100 to 200 answers as begin on 95 to 104, as body on 105 to 194 and as end on 195
  // to 204. One from 100 to 108 has no body, and its begin and end share columns 103 and 104.
  for (const SAudioDrawMark& m : marks) {
    add(m.x1 - 5, m.x1 + 5, {SAudioDrawHit::kBegin, m.Type, m.bActive, m.x1, m.x2, m.Indx});
    add(m.x2 - 5, m.x2 + 5, {SAudioDrawHit::kEnd, m.Type, m.bActive, m.x1, m.x2, m.Indx});
    add(m.x1 + 5, m.x2 - 5, {SAudioDrawHit::kBody, m.Type, m.bActive, m.x1, m.x2, m.Indx});
  }
}

int CAudioDrawDilgEdit::aCompose(uint32_t* buffer) const {
  if (m_nWidth < 1 || m_nHeight < 1) return -1;
  // Every pixel is written: the buffer may come uncleared.
  if (m_Segments.empty()) uPaintColumns(buffer, 0, 0, m_nWidth);
  for (const SSegment& s : m_Segments) uPaintColumns(buffer, s.cls, s.x1, s.x2);
  // After the view has grown, the segments still end at the old width until aSetMarks runs; the
  // rest is filled as normal background.
  if (!m_Segments.empty() && m_Segments.back().x2 < m_nWidth) uPaintColumns(buffer, 0, m_Segments.back().x2, m_nWidth);
  return 0;
}

void CAudioDrawDilgEdit::aDrawMarks(QPainter* painter) const {
  DrawDilgMarks(painter, m_Marks, m_nWidth, m_nHeight, true, m_bPlain, kMarkColour, kMarkColour, false);
}

// Resolves overlaps in a fixed order: a bound beats a body, then with ctrl a shared boundary, then
// an active bound, then the nearest one. A column without marks returns 0 with the variant's
// "none" value.
int CAudioDrawDilgEdit::aHitTest(int x, SAudioDrawHit* hit, bool ctrl) const {
  *hit = SAudioDrawHit();
  hit->What = m_bPlain ? SAudioDrawHit::kNonePlain : SAudioDrawHit::kNoneDilg;
  if (x < 0 || x >= m_nWidth || x >= static_cast<int>(m_Hits.size())) return -1;
  const std::vector<SColHit>& hs = m_Hits[x];
  auto take = [hit](const SColHit& h) {
    hit->What = h.What;
    hit->Type = h.Type;
    hit->bActive = h.bActive;
    hit->Indx = h.Indx;
  };
  if (hs.empty()) return 0;
  if (hs.size() == 1) {
    take(hs[0]);
    return 0;
  }
  std::vector<const SColHit*> bounds, bodies;
  for (const SColHit& h : hs) (h.What == SAudioDrawHit::kBody ? bodies : bounds).push_back(&h);
  if (bounds.empty()) {
    // The last body wins. The preparing methods append the new or marked span after the dialogues,
    // so it is preferred to a dialogue beneath it.
    take(*bodies.back());
    return 0;
  }
  if (bounds.size() == 1) {
    take(*bounds[0]);
    return 0;
  }
  if (ctrl) {
    // Looks at the first dialogue end and the first dialogue begin only, and they must belong to
    // consecutive dialogues. Where 3 ends and 4 begins, the hit is kBoundary with index 3;
    // otherwise the usual choice below applies.
    int endIdx = -100, beginIdx = -100;
    for (const SColHit* h : bounds) {
      if (h->Type != NmGlblDef::kActvPos_Dilg) continue;
      if (h->What == SAudioDrawHit::kEnd && endIdx == -100) endIdx = h->Indx;
      if (h->What == SAudioDrawHit::kBegin && beginIdx == -100) beginIdx = h->Indx;
      if (endIdx != -100 && beginIdx != -100 && endIdx + 1 == beginIdx) {
        hit->What = SAudioDrawHit::kBoundary;
        hit->Type = NmGlblDef::kActvPos_Dilg;
        hit->bActive = false;
        hit->Indx = endIdx;
        return 0;
      }
    }
  }
  for (const SColHit* h : bounds)
    if (h->bActive) {
      take(*h);
      return 0;
    }
  int best = 1000;
  const SColHit* answer = bounds[0];
  for (const SColHit* h : bounds) {
    const int at = h->What == SAudioDrawHit::kBegin ? h->x1 : h->x2;
    int d = std::abs(x - at);
    // The penalty exceeds the 5 column reach of a bound, so a span that contains x beats one that
    // doesn't. If A ends and B begins at 100, x = 99 scores 1 for A and 11 for B, and x = 101 the
    // reverse; at 100 they tie and the earlier entry stays.
    if (x < h->x1 || x > h->x2) d += 10;
    if (d < best) {
      best = d;
      answer = h;
    }
  }
  take(*answer);
  return 0;
}

int CAudioDrawDilgModiPlain::aPrepareMarks(const NmGlblDef::SActvPos& active, bool marking, int markBeginMs,
                                           int playingMs) {
  if (m_nWidth < 1) return -1;
  uCollectDilgs(&active, true);
  // Works on a copy, because aSetMarks replaces m_Marks with the full list, extra span included.
  std::vector<SAudioDrawMark> marks = m_Marks;
  if (marking) {
    const int t = active.Type;
    // The span runs from the mark's begin to the playing position. If that position is earlier, x2
    // falls below x1 and no column is coloured.
    marks.push_back({MsToColumn(markBeginMs, m_nBegin, m_nZoom), MsToColumn(playingMs, m_nBegin, m_nZoom), t,
                     t == NmGlblDef::kActvPos_MarkDilg ? active.Indx : -1,
                     t == NmGlblDef::kActvPos_Gap || t == NmGlblDef::kActvPos_MarkDilg || t == NmGlblDef::kActvPos_MarkGap});
  }
  aSetMarks(marks);
  return 0;
}

int CAudioDrawDilgModiDilg::aPrepareMarks(const NmGlblDef::SActvPos& active, bool newSpan, int newBeginMs,
                                          int newEndMs) {
  if (m_nWidth < 1) return -1;
  // Here a dialogue with a time of -1 gets no special treatment in the search, unlike in the plain
  // variant.
  uCollectDilgs(&active, false);
  std::vector<SAudioDrawMark> marks = m_Marks;
  if (newSpan)
    marks.push_back({MsToColumn(newBeginMs, m_nBegin, m_nZoom), MsToColumn(newEndMs, m_nBegin, m_nZoom),
                     NmGlblDef::kActvPos_Insert, -1, active.Type == NmGlblDef::kActvPos_Insert});
  aSetMarks(marks);
  return 0;
}

// ---- paragraph view's variant ----

int CAudioDrawDilg::iSetSize(int width, int height) {
  if (width != m_nWidth || height != m_nHeight) uSizeChanged();
  m_Sampler.iSetWidth(width);
  m_nWidth = width;
  m_nHeight = height;
  return 0;
}

int CAudioDrawDilg::aPrepareMarks() {
  if (m_nWidth < 1) return -1;
  uCollectDilgs(nullptr, false);
  return 0;
}

int CAudioDrawDilg::aCompose(uint32_t* buffer) const {
  if (m_nWidth < 1 || m_nHeight < 1) return -1;
  // x is the end of what has been painted so far. With width 100 and marks 10 to 40 and 60 to 120,
  // columns 0 to 10 and 40 to 60 become background, 10 to 40 and 60 to 100 dialogue. Taking the
  // maximum keeps a later gap from painting over an earlier, longer dialogue.
  int x = 0;
  for (const SAudioDrawMark& m : m_Marks) {
    const int a = std::max(0, m.x1), b = std::min(m.x2, m_nWidth);
    if (a > x) uPaintColumns(buffer, 0, x, a);
    if (b > a) uPaintColumns(buffer, 1, a, b);
    x = std::max(x, b);
  }
  if (x < m_nWidth) uPaintColumns(buffer, 0, x, m_nWidth);
  return 0;
}

void CAudioDrawDilg::aDrawMarks(QPainter* painter) const {
  // Begins and ends differ in colour here, so bounds that meet show a visible mix.
  DrawDilgMarks(painter, m_Marks, m_nWidth, m_nHeight, false, false, kMarkColour, QColor(Qt::red), true);
}

// ---- delimiters ----

int CAudioDrawPrgpDlmt::iSetSize(int width, int height) {
  if (width != m_nWidth || m_Columns.empty()) m_Columns.assign(width > 0 ? width : 0, SDlmtHit());
  m_nWidth = width;
  m_nHeight = height;
  return 0;
}

int CAudioDrawPrgpDlmt::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIPrgp = cw ? cw->getIntfPrgp() : nullptr;
  return 0;
}

int CAudioDrawPrgpDlmt::aRebuild(int begin, int zoom) {
  NmGlblDef::SActvPos none;
  return aRebuild(begin, zoom, none, false, -1);
}

int CAudioDrawPrgpDlmt::aRebuild(int begin, int zoom, const NmGlblDef::SActvPos& active, bool timePoint,
                                 int timePointMs) {
  std::vector<NmPlayCw::NmThumbnail::SThumbPrgpDlmt> items;
  NmPlayCw::NmThumbnail::LoadPrgpDlmtItems(m_pIPrgp, &items);
  std::vector<int> dlmts;
  // Keeps the order of the loaded items, so a record's Indx is the position in that list.
  for (const auto& d : items) dlmts.push_back(d.dlmtMs);
  return aRebuildFrom(dlmts, begin, zoom, &active, timePoint, timePointMs);
}

int CAudioDrawPrgpDlmt::aRebuildFrom(const std::vector<int>& dlmts, int begin, int zoom,
                                     const NmGlblDef::SActvPos* active, bool timePoint, int timePointMs) {
  m_nZoom = zoom;
  m_nBegin = begin;
  if (m_nWidth < 1) return -1;
  // Multiplies in 64 bits, since width times zoom can exceed an int before the division by 100.
  const int span = static_cast<int>(static_cast<int64_t>(m_nWidth) * zoom / 100);
  m_Records.clear();
  for (int c = 0; c < m_nWidth; ++c) {
    m_Columns[c] = SDlmtHit();
    // Each column first gets its own time, so a hit away from any delimiter still tells the
    // position: at zoom 2000 and begin 5000, column 10 is 5200 ms.
    m_Columns[c].Ms = static_cast<int>(static_cast<int64_t>(zoom) * c / 100) + begin;
  }
  for (int i = 0; i < static_cast<int>(dlmts.size()); ++i) {
    const int ms = dlmts[i];
    // Both comparisons are strict: a delimiter exactly at the window's begin or end gets no
    // record.
    if (begin < ms && ms < begin + span)
      m_Records.push_back({NmGlblDef::kActvPos_Dlmt, i, ms, MsToColumn(ms, begin, zoom),
                           active && active->Type == NmGlblDef::kActvPos_Dlmt && active->Indx == i});
  }
  if (timePoint)
    m_Records.push_back({NmGlblDef::kActvPos_InPrgp, active ? active->Indx : 0, timePointMs,
                         MsToColumn(timePointMs, begin, zoom), active && active->Type == NmGlblDef::kActvPos_InPrgp});
  // Each record claims the 11 columns from x - 5 to x + 5 and later ones overwrite earlier ones:
  // with delimiters at 100 and 106, columns 101 to 105 belong to the second. The time point comes
  // last and so wins over a delimiter close to it.
  for (const SRecord& r : m_Records) {
    const int a = std::max(0, std::min(m_nWidth - 1, r.x - 5)), b = std::max(0, std::min(m_nWidth - 1, r.x + 5));
    for (int c = a; c <= b; ++c) m_Columns[c] = {r.Type, r.bActive, r.Ms, r.Indx};
  }
  return 0;
}

int CAudioDrawPrgpDlmt::aHitTest(int x, SDlmtHit* hit) const {
  *hit = SDlmtHit();
  if (x < 0 || x >= m_nWidth || x >= static_cast<int>(m_Columns.size())) return -1;
  *hit = m_Columns[x];
  // Success means only that x lies inside; Type stays 0 where no record claimed the column.
  return 0;
}

void CAudioDrawPrgpDlmt::aDraw(QPainter* p) const {
  const int h = m_nHeight;
  for (const SRecord& r : m_Records) {
    if (r.x < 0 || r.x >= m_nWidth) continue;
    const QColor c = r.bActive ? QColor(255, 0, 255) : QColor(73, 140, 211);
    p->setBrush(QBrush(c));
    p->setPen(QPen(c, 2, Qt::SolidLine));
    p->drawLine(r.x, 0, r.x, h);
    p->setPen(QPen(c, 1, Qt::SolidLine));
    // Short strokes beside the line at top and bottom, a quarter of the height next to it and an
    // eighth further out. For h = 80 they cover 0 to 20 and 60 to 80, then 0 to 10 and 70 to 80.
    for (int dx : {-3, 2}) {
      p->drawLine(r.x + dx, 0, r.x + dx, h / 4);
      p->drawLine(r.x + dx, 3 * h / 4, r.x + dx, h);
    }
    for (int dx : {-5, 4}) {
      p->drawLine(r.x + dx, 0, r.x + dx, h / 8);
      p->drawLine(r.x + dx, 7 * h / 8, r.x + dx, h);
    }
  }
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(Qt::red));
  QFont f = p->font();
  f.setPointSize(8);
  p->setFont(f);
  // Measured with the same font that was just set on the painter, otherwise the boxes wouldn't fit
  // the text.
  const QFontMetrics fm(f);
  const int th = fm.height();
  // The labels are as wide as their text: a fixed box cuts off longer numbers.
  for (const SRecord& r : m_Records) {
    if (r.x < 0 || r.x >= m_nWidth) continue;
    if (r.Type == NmGlblDef::kActvPos_Dlmt) {
      // Delimiter i separates paragraphs i + 1 and i + 2, counted from one: index 0 shows "No.1"
      // on its left and "No.2" on its right.
      const QString after = QString("No.%1").arg(r.Indx + 2), before = QString("No.%1").arg(r.Indx + 1);
      const int wa = fm.horizontalAdvance(after) + 2, wb = fm.horizontalAdvance(before) + 2;
      p->drawText(QRect(r.x + 7, h - th - 4, wa, th), Qt::AlignLeft | Qt::AlignVCenter, after);
      p->drawText(QRect(r.x - 7 - wb, h - th - 4, wb, th), Qt::AlignRight | Qt::AlignVCenter, before);
    } else {
      const int w = fm.horizontalAdvance("New") + 2;
      p->drawText(QRect(r.x - w / 2, h - th - 4, w, th), Qt::AlignCenter, QString("New"));
    }
  }
}

}  // namespace NmDrawAudioWave
