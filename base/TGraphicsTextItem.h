// Text items that react to hits only where text is drawn and whose bounds end at the widest
// line, built on a calculator of the rectangle of every visual line.
#pragma once

#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QRectF>
#include <vector>

class QAbstractTextDocumentLayout;

namespace UIBase {
namespace NmGraphics {

class CCalcBoundingRects {
 public:
  struct SLineRect {
    int left;
    int right;
    int top;  // first and last pixel row of the line
    int bottom;
  };

  CCalcBoundingRects() {}
  virtual ~CCalcBoundingRects() {}

  // Replaces the line rectangles; only the width and height of rect are used. Returns 0.
  int Calc(QAbstractTextDocumentLayout* layout, const QRectF& rect, int margin);
  int LineCount() const { return static_cast<int>(m_Lines.size()); }
  const SLineRect& Line(int index) const { return m_Lines[index]; }

 private:
  std::vector<SLineRect> m_Lines;
};

}  // namespace NmGraphics

class TGraphicsTextItem : public QGraphicsTextItem {
 public:
  explicit TGraphicsTextItem(QGraphicsItem* parent = nullptr);
  // The union of the line rectangles, computed once.
  QPainterPath shape() const override;
  bool contains(const QPointF& point) const override;

 protected:
  // Margin in pixels from the item font's size: (size + add) / divisor, 5 without a size.
  int aFontMargin(double add, double divisor) const;

 private:
  mutable QPainterPath m_Shape;
  mutable bool m_bShapeDone;
};

class TGraphicsTextItemCorrectBoundRect : public TGraphicsTextItem {
 public:
  explicit TGraphicsTextItemCorrectBoundRect(QGraphicsItem* parent = nullptr);
  // Cut down to the widest line, computed once.
  QRectF boundingRect() const override;

 private:
  mutable QRectF m_BoundRect;
  mutable bool m_bBoundRectDone;
};

}  // namespace UIBase
