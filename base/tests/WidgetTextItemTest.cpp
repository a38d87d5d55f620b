// Text items with tight bounds, offscreen.
#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QTextDocument>
#include <QtTest>

#include "base/TGraphicsTextItem.h"

using UIBase::TGraphicsTextItem;
using UIBase::TGraphicsTextItemCorrectBoundRect;
using UIBase::NmGraphics::CCalcBoundingRects;

// Checks that text items take their bounds from the laid-out text instead of the full text width.
// CCalcBoundingRects splits a document layout into horizontal bands with a top, a bottom and a
// right edge, and the tests call it directly to get figures to compare the items with. One item
// class narrows its bounding rectangle to the widest band; the other answers hit tests band by
// band, so a short line ends sooner than a long one.
class WidgetTextItemTest : public QObject {
  Q_OBJECT

 private slots:
  void oneShortLineBounds();
  void clickRightOfShortLineMisses();
  void widestLineSetsTheWidth();
  void zeroHeightText();
};

void WidgetTextItemTest::oneShortLineBounds() {
  TGraphicsTextItemCorrectBoundRect item;
  QFont f("DejaVu Sans");
  f.setPixelSize(14);
  item.setFont(f);
  item.setPlainText("Hi");
  item.setTextWidth(400);
  // The qualified call bypasses the override and yields Qt's own rectangle, the reference for all
  // the narrowing checks.
  const QRectF full = item.QGraphicsTextItem::boundingRect();

  CCalcBoundingRects calc;
  // The last argument is 15.5 / 3.0 = 5.17, truncated to 5, the value widestLineSetsTheWidth
  // passes directly.
  calc.Calc(item.document()->documentLayout(), full, static_cast<int>((14 + 1.5) / 3.0));
  // The document's top margin forms a band of its own above the text line.
  QCOMPARE(calc.LineCount(), 2);
  QVERIFY(calc.Line(1).right > calc.Line(0).right);
  // The text's right edge gains 12 pixels and is capped at the full width: an edge at 20 with
  // full.x() at 0 would give 32.
  const int expected = std::min(static_cast<int>(calc.Line(1).right - full.x() + 12.0), static_cast<int>(full.width()));

  const QRectF br = item.boundingRect();
  QCOMPARE(static_cast<int>(br.width()), expected);
  QVERIFY(br.width() < full.width() / 2);
  QCOMPARE(br.height(), full.height());
  // Cached: the same rectangle again, even after the text changes.
  item.setPlainText("a much longer text than before");
  QCOMPARE(item.boundingRect(), br);

  // Never wider than the item's own width.
  TGraphicsTextItemCorrectBoundRect narrow;
  narrow.setFont(f);
  narrow.setPlainText("W");
  // In so narrow an item the right edge plus 12 pixels overruns the full width, so the cap
  // decides.
  narrow.setTextWidth(8);
  QVERIFY(narrow.boundingRect().width() <= narrow.QGraphicsTextItem::boundingRect().width());
}

void WidgetTextItemTest::clickRightOfShortLineMisses() {
  QGraphicsScene scene;
  TGraphicsTextItem* item = new TGraphicsTextItem;
  QFont f("DejaVu Sans");
  f.setPixelSize(14);
  item->setFont(f);
  item->setPlainText("Hi");
  item->setTextWidth(400);
  // The scene takes ownership, so the item is not deleted here.
  scene.addItem(item);
  const QRectF full = item->QGraphicsTextItem::boundingRect();
  QVERIFY(full.contains(QPointF(300, full.height() / 2)));
  QVERIFY(!item->contains(QPointF(300, full.height() / 2)));
  QVERIFY(item->contains(QPointF(6, full.height() / 2)));
  // The scene's point lookup tests the item's shape, so the empty area right of the text must not
  // hit the item.
  QVERIFY(scene.items(QPointF(300, full.height() / 2)).isEmpty());
  QCOMPARE(scene.items(QPointF(6, full.height() / 2)).size(), 1);
}

void WidgetTextItemTest::widestLineSetsTheWidth() {
  QFont f("DejaVu Sans");
  f.setPixelSize(14);
  TGraphicsTextItemCorrectBoundRect item;
  item.setFont(f);
  item.setPlainText("ab\nthis second line is the widest\ncd");
  item.setTextWidth(600);
  const QRectF full = item.QGraphicsTextItem::boundingRect();
  CCalcBoundingRects calc;
  calc.Calc(item.document()->documentLayout(), full, 5);
  QCOMPARE(calc.LineCount(), 4);  // the top margin band and three text lines
  QVERIFY(calc.Line(2).right > calc.Line(1).right + 50);
  QVERIFY(calc.Line(2).right > calc.Line(3).right + 50);
  const QRectF br = item.boundingRect();
  QVERIFY(br.width() > calc.Line(2).right - 5);
  QVERIFY(br.width() < full.width());

  TGraphicsTextItem shaped;
  shaped.setFont(f);
  shaped.setPlainText("ab\nthis second line is the widest\ncd");
  shaped.setTextWidth(600);
  // Midpoints keep the probes off the band edges. x = 150 lies within the long line but right of
  // "ab", so one rectangle around the whole text could not satisfy both checks.
  const double midSecond = (calc.Line(2).top + calc.Line(2).bottom) / 2.0;
  const double midFirst = (calc.Line(1).top + calc.Line(1).bottom) / 2.0;
  QVERIFY(shaped.contains(QPointF(150, midSecond)));
  QVERIFY(!shaped.contains(QPointF(150, midFirst)));
}

void WidgetTextItemTest::zeroHeightText() {
  QTextDocument doc;
  CCalcBoundingRects calc;
  // Zero height still yields one band, collapsed to 0..0, so Line(0) can be read.
  calc.Calc(doc.documentLayout(), QRectF(0, 0, 100, 0), 7);
  QCOMPARE(calc.LineCount(), 1);
  QCOMPARE(calc.Line(0).top, 0);
  QCOMPARE(calc.Line(0).bottom, 0);
  QVERIFY(calc.Line(0).right >= 7);
}

QTEST_MAIN(WidgetTextItemTest)
#include "WidgetTextItemTest.moc"
