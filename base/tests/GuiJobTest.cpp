// Jobs of a widget: the answer comes on the owner's thread after the job, never to an owner that
// went away; what a job uses is freed after it; a job left by its owner is joined later.
#include <QCoreApplication>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

#include "base/CGuiJob.h"
#include "base/tests/JobHold.h"

using NmUtils::NmThread::CGuiJob;

class GuiJobTest : public QObject {
  Q_OBJECT

 private slots:
  void answerComesOnTheOwnersThreadAfterTheJob() {
    QObject owner;
    CGuiJob job(&owner, "test");
    NmTest::CJobHold hold("test");
    std::thread::id worked, answered;
    int got = 0;
    job.Start<int>([&] {
      worked = std::this_thread::get_id();
      return 7;
    }, [&](const int& v) {
      answered = std::this_thread::get_id();
      got = v;
    });
    QVERIFY(job.Running());
    int heldTicks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      if (hold.Held() && ++heldTicks == 5) hold.Release();
    });
    ticker.start(10);
    QTRY_COMPARE(got, 7);
    QCOMPARE(heldTicks, 5);
    QVERIFY(!job.Running());
    QVERIFY(worked != std::this_thread::get_id());
    QCOMPARE(answered, std::this_thread::get_id());
    // A dropped answer never comes; Await of a job answers in place.
    got = 0;
    job.Start<int>([] { return 8; }, [&](const int& v) { got = v; });
    job.Drop();
    QVERIFY(job.WaitEnded(5000));
    QCoreApplication::processEvents();
    QCOMPARE(got, 0);
    int waited = 0;
    QVERIFY(job.Await<int>([] { return 9; }, &waited));
    QCOMPARE(waited, 9);
  }

  // The owner goes while its job is held: it does not wait for the release, no answer comes, the
  // clean-up runs on the job's thread once the job ends, and the late job is joined.
  void ownerGoneWhileHeld() {
    auto hold = std::make_unique<NmTest::CJobHold>("test");
    auto owner = std::make_unique<QObject>();
    auto job = std::make_unique<CGuiJob>(owner.get(), "test");
    std::atomic<bool> answered{false}, cleaned{false};
    job->Start<int>([] { return 1; }, [&](const int&) { answered = true; });
    QTRY_VERIFY(hold->Held());
    job->AfterJobs([&] { cleaned = true; });
    QVERIFY(!cleaned);
    job.reset();
    owner.reset();
    // Still in the hold: a wait for the job would have lasted until the hold's own end.
    QVERIFY(hold->Held());
    QVERIFY(!cleaned);
    hold->Release();
    CGuiJob::JoinLateJobs();
    QVERIFY(cleaned);
    QCoreApplication::processEvents();
    QVERIFY(!answered);
  }
};

QTEST_GUILESS_MAIN(GuiJobTest)
#include "GuiJobTest.moc"
