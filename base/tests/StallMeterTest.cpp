// The stall meter sees a handler that holds the event loop, names the phase it fell in, and
// leaves a loop that keeps turning without a stall.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <thread>

#include "base/tests/StallMeter.h"

using NmTest::CStallMeter;

class StallMeterTest : public QObject {
  Q_OBJECT

 private slots:
  void handlerThatBlocksIsSeenInItsPhase() {
    CStallMeter meter;
    meter.Start();
    meter.SetPhase("quiet");
    QTest::qWait(150);
    meter.SetPhase("slow");
    QElapsedTimer held;
    QTimer::singleShot(10, [&held] {
      held.start();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    QTest::qWait(400);
    meter.SetPhase("after");
    QTest::qWait(50);
    meter.Stop();

    QVERIFY2(meter.LongestMs() >= 295, qPrintable(meter.Summary()));
    QCOMPARE(meter.LongestPhase(), QString("slow"));
    QVERIFY(meter.PhaseLongestMs("slow") >= 295);
    // Generous: a loaded machine under the sanitizers still turns a 5 ms timer well inside this.
    QVERIFY2(meter.PhaseLongestMs("quiet") < 200, qPrintable(meter.Summary()));
    QVERIFY2(meter.PhaseLongestMs("after") < 200, qPrintable(meter.Summary()));
    QCOMPARE(meter.PhaseLongestMs("never"), -1.0);
    QCOMPARE(meter.CountAbove(250), 1);
    QVERIFY(meter.Beats() > 10);
    QVERIFY(meter.LongestAtMs() >= 450 && meter.LongestAtMs() < 5000);
  }

  // Work done by the driver itself between two phases counts for the phase it was done in, not
  // for the one set after it.
  void driverWorkCountsForItsOwnPhase() {
    CStallMeter meter;
    meter.Start();
    meter.SetPhase("open");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    meter.SetPhase("close");
    QTest::qWait(50);
    meter.Stop();
    QCOMPARE(meter.LongestPhase(), QString("open"));
    QVERIFY(meter.PhaseLongestMs("open") >= 195);
    QVERIFY2(meter.PhaseLongestMs("close") < 150, qPrintable(meter.Summary()));
    QVERIFY(!meter.IsRunning());

    // A new start forgets the last measure.
    meter.Start();
    QTest::qWait(30);
    meter.Stop();
    QVERIFY2(meter.LongestMs() < 150, qPrintable(meter.Summary()));
    QCOMPARE(meter.PhaseLongestMs("open"), -1.0);
  }
};

QTEST_GUILESS_MAIN(StallMeterTest)
#include "StallMeterTest.moc"
