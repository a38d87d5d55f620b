// Drawer operations shared by every thumbnail strip (study, editor, splitter). Each strip keeps
// its own drawers; the list loading is written once, templated on where the times come from:
// a dialogue source answers iGetDilgCount / iGetDilgBeginMs / iGetDilgEndMs, a paragraph source
// iGetPrgpCount / iGetPrgpEndMs (i, &ms), as the courseware parts do.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <vector>

namespace NmPlayCw {
namespace NmThumbnail {

struct SThumbDilgItem {
  int dilgIndx;
  int beginMs;
  int endMs;
};

struct SThumbPrgpDlmt {
  int prgpIndx;
  int dlmtMs;
};

// One record per dialogue, in dialogue order; empty without a source.
template <class TDilgSrc>
void LoadDilgItems(TDilgSrc* src, std::vector<SThumbDilgItem>* out) {
  out->clear();
  if (!src) return;
  const int n = src->iGetDilgCount();
  out->reserve(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) out->push_back({i, src->iGetDilgBeginMs(i), src->iGetDilgEndMs(i)});
}

// The ends of paragraphs 0 .. count - 2: one delimiter between each two paragraphs.
template <class TPrgpSrc>
void LoadPrgpDlmtItems(TPrgpSrc* src, std::vector<SThumbPrgpDlmt>* out) {
  out->clear();
  if (!src) return;
  const int n = src->iGetPrgpCount();
  for (int i = 0; i + 1 < n; ++i) {
    int ms = 0;
    src->iGetPrgpEndMs(i, &ms);
    out->push_back({i, ms});
  }
}

// The delimiter mark at x: a 2-pixel line with two small triangles at each end.
inline void DrawDlmtMark(QPainter* painter, int x, int h, const QColor& colour) {
  painter->setPen(QPen(colour, 2, Qt::SolidLine));
  painter->setBrush(QBrush(colour, Qt::SolidPattern));
  painter->drawLine(x, 0, x, h);
  const QPoint t1[3] = {QPoint(x, 0), QPoint(x + 2, 0), QPoint(x, 5)};
  const QPoint t2[3] = {QPoint(x, h - 1), QPoint(x + 2, h - 1), QPoint(x, h - 6)};
  const QPoint t3[3] = {QPoint(x - 1, 0), QPoint(x - 3, 0), QPoint(x - 1, 5)};
  const QPoint t4[3] = {QPoint(x - 1, h - 1), QPoint(x - 3, h - 1), QPoint(x - 1, h - 6)};
  painter->drawPolygon(t1, 3);
  painter->drawPolygon(t2, 3);
  painter->drawPolygon(t3, 3);
  painter->drawPolygon(t4, 3);
  painter->setBrush(Qt::NoBrush);
}

// Column of ms at scale pixels per ms, rounded; false when it lies outside [0, w).
inline bool DlmtColumn(int ms, double scale, int w, int* x) {
  const double xd = ms * scale + 0.5;
  if (!(xd >= 0.0) || xd >= w) return false;
  *x = static_cast<int>(xd);
  return true;
}

// Draws the delimiters that fall inside [0, w); the number drawn.
inline int DrawPrgpDlmtItems(QPainter* painter, const std::vector<SThumbPrgpDlmt>& dlmts, int w, int h,
                             double scale) {
  const QColor colour(73, 140, 211);
  int drawn = 0;
  for (const SThumbPrgpDlmt& d : dlmts) {
    int x = 0;
    if (!DlmtColumn(d.dlmtMs, scale, w, &x)) continue;
    DrawDlmtMark(painter, x, h, colour);
    ++drawn;
  }
  return drawn;
}

// The mouse line and play line over a strip, put back from background where they were drawn.
struct SThumbMarker {
  int playX = -1;
  int playXDrawn = -1;
  int mouseX = -1;
  int mouseXDrawn = -1;
};

inline void DrawThumbMarker(SThumbMarker* m, QPixmap* target, const QPixmap& background, int w, int h) {
  if (!target || target->isNull()) return;
  QPainter p(target);
  if (m->playXDrawn >= 0 && m->playXDrawn < w && m->playXDrawn != m->playX) {
    p.drawPixmap(m->playXDrawn - 1, 0, background, m->playXDrawn - 1, 0, 3, h);
    m->playXDrawn = -1;
  }
  if (m->mouseXDrawn >= 0 && m->mouseXDrawn < w && m->mouseXDrawn != m->mouseX) {
    p.drawPixmap(m->mouseXDrawn, 0, background, m->mouseXDrawn, 0, 1, h);
    m->mouseXDrawn = -1;
  }
  if (m->mouseX >= 0 && m->mouseX < w) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawLine(m->mouseX, 0, m->mouseX, h);
    m->mouseXDrawn = m->mouseX;
  }
  if (m->playX >= 0 && m->playX < w) {
    p.setPen(QPen(Qt::red, 2, Qt::SolidLine));
    p.drawLine(m->playX, 0, m->playX, h);
    m->playXDrawn = m->playX;
  }
}

}  // namespace NmThumbnail
}  // namespace NmPlayCw
