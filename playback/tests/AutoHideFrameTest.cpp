// The auto-hide frame on the offscreen platform: QCursor::setPos moves the cursor and delivers the
// enter, leave and move events that a real mouse would.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>

#include "playback/TAutoHideFrame.h"

using UiBase::TAutoHideFrame;

class AutoHideFrameTest : public QObject {
  Q_OBJECT

 private:
  // A frame of w x h shown by a plain show() with the cursor at c.
  static void ShowAt(TAutoHideFrame* f, const QPoint& c, int w = 120, int h = 60) {
    QCursor::setPos(c);
    QCoreApplication::processEvents();
    f->resize(w, h);
    f->show();
    QCoreApplication::processEvents();
  }
  static void MoveCursor(const QPoint& p) {
    QCursor::setPos(p);
    QCoreApplication::processEvents();
  }

 private slots:
  void init() {
    MoveCursor(QPoint(1, 1));
  }

  void FlagSetsAreTheDocumentedValues() {
    TAutoHideFrame f;
    QCOMPARE(int(f.windowFlags()), 0x809);
    f.SetToolMode(true);
    QCOMPARE(int(f.windowFlags()), 0x4080B);
    QVERIFY(f.IsToolMode());
    f.ShowPopup(false);
    QCOMPARE(int(f.windowType()), 3);  // the toolkit adds the title and button hints of a dialog
    QVERIFY(!f.IsAutoHide());
    f.ShowPopup(true);
    QCOMPARE(int(f.windowFlags()), 0x4080B);
    f.SetToolMode(false);
    QCOMPARE(int(f.windowFlags()), 0x809);
    f.uHideFrame();
  }

  void Placement_data() {
    const QRect d = QGuiApplication::primaryScreen()->geometry();
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("lower right") << QPoint(300, 300) << QSize(120, 60) << QPoint(304, 315);
    QTest::newRow("left of cursor") << QPoint(d.right() - 50, 300) << QSize(120, 60)
                                    << QPoint(d.right() - 50 - 124, 315);
    QTest::newRow("above cursor") << QPoint(300, d.bottom() - 20) << QSize(120, 60)
                                  << QPoint(304, d.bottom() - 20 - 75);
    const int wide = d.width() - 40;
    QTest::newRow("centred across") << QPoint(d.left() + d.width() / 2, 300) << QSize(wide, 60)
                                    << QPoint(d.left() + (d.right() - d.left() - wide + 1) / 2, 315);
    const int tall = d.height() - 40;
    QTest::newRow("centred down") << QPoint(300, d.top() + d.height() / 2) << QSize(120, tall)
                                  << QPoint(304, d.top() + (d.bottom() - d.top() - tall + 1) / 2);
  }
  void Placement() {
    QFETCH(QPoint, cursor);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    TAutoHideFrame f;
    ShowAt(&f, cursor, size.width(), size.height());
    QCOMPARE(f.pos(), expected);
    f.uHideFrame();
  }

  void NeverEnteredHidesBeyondTheMargin() {
    TAutoHideFrame f;
    ShowAt(&f, QPoint(300, 300));
    QVERIFY(f.IsPolling());
    QTest::qWait(60);
    QVERIFY2(f.isVisible(), "within 20 px of the frame it stays open");
    MoveCursor(QPoint(304 - 18, 315 - 18));
    QTest::qWait(40);
    QVERIFY(f.isVisible());
    MoveCursor(QPoint(304 - 25, 315));
    QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), 200);
    QVERIFY(!f.IsPolling());
  }

  void LeavingHidesAfter400msUnlessReentered() {
    TAutoHideFrame f;
    ShowAt(&f, QPoint(300, 300));
    MoveCursor(QPoint(330, 330));
    QTRY_VERIFY_WITH_TIMEOUT(f.IsEntered(), 200);
    QVERIFY(!f.IsPolling());

    // Leave, come back within 400 ms: still open much later.
    MoveCursor(QPoint(304 + 200, 315 + 100));
    QTest::qWait(200);
    QVERIFY(f.isVisible());
    MoveCursor(QPoint(330, 330));
    QTest::qWait(600);
    QVERIFY(f.isVisible());

    // Leave for good: open at 250 ms, hidden by 400 ms.
    MoveCursor(QPoint(304 + 200, 315 + 100));
    QTest::qWait(250);
    QVERIFY(f.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), 400);
    QVERIFY(!f.IsEntered());
  }

  void LeavingWithAButtonHeldNeverHides() {
    TAutoHideFrame f;
    ShowAt(&f, QPoint(300, 300));
    MoveCursor(QPoint(330, 330));
    QTRY_VERIFY_WITH_TIMEOUT(f.IsEntered(), 200);
    // A held left button (the application's button state), then the cursor leaves.
    QTest::mousePress(f.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(26, 15));
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::LeftButton);
    QCOMPARE(f.cursor().shape(), Qt::ClosedHandCursor);
    MoveCursor(QPoint(700, 500));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f, &leave);
    QTest::qWait(600);
    QVERIFY(f.isVisible());
    QTest::mouseRelease(f.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(26, 15));
    QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
    f.uHideFrame();
  }

  void DraggingTheBackgroundMovesTheFrame() {
    TAutoHideFrame f;
    ShowAt(&f, QPoint(300, 300));
    const QPoint start = f.pos();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(start + QPoint(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(start + QPoint(40, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &move);
    QCOMPARE(f.pos(), start + QPoint(30, 15));
    f.uHideFrame();
  }

  void PressOutsideHidesAtOnce() {
    TAutoHideFrame f;
    ShowAt(&f, QPoint(300, 300));
    MoveCursor(QPoint(330, 330));
    QTRY_VERIFY_WITH_TIMEOUT(f.IsEntered(), 200);
    QTest::mousePress(&f, Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40));
    QVERIFY(!f.isVisible());
    QCOMPARE(f.cursor().shape(), Qt::ArrowCursor);
  }

  void DialogModeDoesNotHideOnLeave() {
    TAutoHideFrame f;
    ShowAt(&f, QPoint(300, 300));
    MoveCursor(QPoint(330, 330));
    QTRY_VERIFY_WITH_TIMEOUT(f.IsEntered(), 200);
    f.ShowPopup(false);
    QCoreApplication::processEvents();
    QVERIFY(f.isVisible());
    MoveCursor(f.geometry().center());
    QTest::qWait(30);
    MoveCursor(QPoint(700, 500));
    QTest::qWait(600);
    QVERIFY(f.isVisible());
    f.uHideFrame();
  }

  // Tool mode: the mouse went into a window over the frame (the cursor is still inside it); a check
  // 2 s later that finds it outside starts the 400 ms hide.
  void ToolModeChildLeaveChecksLater() {
    TAutoHideFrame f;
    f.SetToolMode(true);
    ShowAt(&f, QPoint(300, 300));
    MoveCursor(QPoint(330, 330));
    QTRY_VERIFY_WITH_TIMEOUT(f.IsEntered(), 200);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f, &leave);  // into a window lying over the frame
    QTest::qWait(300);
    QVERIFY(f.isVisible());
    f.setAttribute(Qt::WA_UnderMouse, false);
    QCursor::setPos(QPoint(700, 500));    // no leave reaches the frame itself
    QTest::qWait(1500);
    QVERIFY(f.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), 1200);
  }

  void KeepPositionHoldsForOneShow() {
    TAutoHideFrame f;
    ShowAt(&f, QPoint(300, 300));
    f.ShowPopup(true);  // same mode: only the flags of the frame change
    QVERIFY(f.isVisible());
    f.uHideFrame();
    ShowAt(&f, QPoint(100, 100));
    QCOMPARE(f.pos(), QPoint(304, 315));
    f.uHideFrame();
    ShowAt(&f, QPoint(100, 100));
    QCOMPARE(f.pos(), QPoint(104, 115));
    f.uHideFrame();
  }
};

QTEST_MAIN(AutoHideFrameTest)
#include "AutoHideFrameTest.moc"
