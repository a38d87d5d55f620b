/*
 * Works out where the text of an item ends on each visual line and uses it for hit tests and a
 * narrower bounding rectangle. Calc probes the document layout; shape() builds a path from its
 * rectangles for contains(), and the derived boundingRect() takes the widest right edge. Both
 * results are kept after the first call, so text, font and width must be settled before it.
 */
#include "base/TGraphicsTextItem.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <algorithm>

namespace UIBase {
namespace NmGraphics {

// A hit test at the right edge gives the text position ending that row's line, so a new position
// starts a new line. At least one rectangle results, even for an empty rect, which keeps Line(0)
// valid.
int CCalcBoundingRects::Calc(QAbstractTextDocumentLayout* layout, const QRectF& rect, int margin) {
  const int W = static_cast<int>(rect.width());
  const int H = static_cast<int>(rect.height());
  m_Lines.clear();

  // Rows whose right edge hits the same text position belong to one line.
  std::vector<int> rowLine;
  rowLine.reserve(std::max(H, 0));
  int line = 0;
  int previous = 0;
  for (int y = 0; y < H; ++y) {
    const int hit = layout ? layout->hitTest(QPointF(W, y), Qt::FuzzyHit) : 0;
    if (y > 0 && hit != previous) ++line;
    rowLine.push_back(line);
    previous = hit;
  }

  m_Lines.assign(static_cast<size_t>(line + 1), SLineRect{0, W, H, 0});
  for (int y = 0; y < H; ++y) {
    SLineRect& r = m_Lines[static_cast<size_t>(rowLine[y])];
    r.top = std::min(r.top, y);
    r.bottom = std::max(r.bottom, y);
  }
  if (H <= 0) {
    m_Lines[0].top = 0;
    m_Lines[0].bottom = 0;
  }

  // The right end of each line: bisect for the leftmost x that still hits the line's end.
  for (SLineRect& r : m_Lines) {
    const int midY = (r.top + r.bottom) / 2;
    const int ref = layout ? layout->hitTest(QPointF(W, midY), Qt::FuzzyHit) : 0;
    int lo = r.left;
    int hi = W;
    // hi stays on an x that hits the line's end while the gap halves: a width of 100 takes seven
    // tests.
    while (hi >= lo + 2) {
      const int mid = (lo + hi) / 2;
      const int hit = layout ? layout->hitTest(QPointF(mid, midY), Qt::FuzzyHit) : 0;
      if (hit == ref)
        hi = mid;
      else
        lo = mid;
    }
    r.right = hi + margin;
  }
  return 0;
}

}  // namespace NmGraphics

namespace {
bool CountsAsText(const NmGraphics::CCalcBoundingRects::SLineRect& r) {
  return r.right - r.left >= 5 && r.bottom - r.top >= 2;
}
}  // namespace

TGraphicsTextItem::TGraphicsTextItem(QGraphicsItem* parent) : QGraphicsTextItem(parent), m_bShapeDone(false) {}

int TGraphicsTextItem::aFontMargin(double add, double divisor) const {
  const QFont f = font();
  // Qt reports -1 for the unit the font was not set in. A 10 point font with add 1 and divisor 2
  // gives 5.5, cut to 5.
  int size = f.pixelSize();
  if (size == -1) size = f.pointSize();
  if (size == -1) return 5;
  return static_cast<int>((size + add) / divisor);
}

QPainterPath TGraphicsTextItem::shape() const {
  if (m_bShapeDone) return m_Shape;
  const int margin = aFontMargin(1.0, 2.0);
  NmGraphics::CCalcBoundingRects calc;
  // The qualified call bypasses the derived class's narrowed boundingRect().
  calc.Calc(document()->documentLayout(), QGraphicsTextItem::boundingRect(), margin);
  QPainterPath path;
  for (int i = 0; i < calc.LineCount(); ++i) {
    const auto& r = calc.Line(i);
    if (CountsAsText(r)) path.addRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  m_Shape = path;
  m_bShapeDone = true;
  return m_Shape;
}

bool TGraphicsTextItem::contains(const QPointF& point) const { return shape().contains(point); }

TGraphicsTextItemCorrectBoundRect::TGraphicsTextItemCorrectBoundRect(QGraphicsItem* parent)
    : TGraphicsTextItem(parent), m_bBoundRectDone(false) {}

QRectF TGraphicsTextItemCorrectBoundRect::boundingRect() const {
  if (m_bBoundRectDone) return m_BoundRect;
  const QRectF br = QGraphicsTextItem::boundingRect();
  const int maxW = static_cast<int>(br.width());
  const int margin = aFontMargin(1.5, 3.0);
  NmGraphics::CCalcBoundingRects calc;
  calc.Calc(document()->documentLayout(), br, margin);
  int maxRight = calc.Line(0).right;
  for (int i = 1; i < calc.LineCount(); ++i)
    if (CountsAsText(calc.Line(i))) maxRight = std::max(maxRight, calc.Line(i).right);
  // A line ending at 60 with margin 3 and br.x() 0 gives 63 + 12 = 75, capped at the unnarrowed
  // width.
  const int w = std::min(static_cast<int>(maxRight - br.x() + 2.0 + 10.0), maxW);
  m_BoundRect = QRectF(br.x(), br.y(), w, br.height());
  m_bBoundRectDone = true;
  return m_BoundRect;
}

}  // namespace UIBase
