// The imitation driver through the program's binding and the real Audio.so on its silent output
// and silent recorder (real-time pace, no sound device): one whole cycle over a spoken dialogue.
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <cstdlib>

#include "base/CExpDataBuf.h"
#include "base/tests/ScriptedPrompt.h"
#include "outside/testmedia/TestMedia.h"
#include "playback/CMemPlayer.h"
#include "playback/FAudioDraw.h"
#include "playback/FAudioDrawPlay.h"
#include "playback/TPlaySoundImitate.h"
#include "shell/CAudioDllWrapper.h"

using NiDll::NiAudioDll::CAudioDllWrapper;
using NmPlaySound::FAudioDraw;
using NmPlaySound::TPlaySoundImitate;

class ImitRealAudioTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void oneCycleOverASpokenDialogue();
};

void ImitRealAudioTest::initTestCase() {
  setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  QVERIFY(!CAudioDllWrapper::IsLoaded());
  TPlaySoundImitate unbound;
  QCOMPARE(unbound.iInitialize(), -1);  // no library yet: nothing to work with
  QCOMPARE(CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true), 0);
}

void ImitRealAudioTest::oneCycleOverASpokenDialogue() {
  const std::string spoken = NmTestMedia::SpokenOgg();
  QVERIFY2(!spoken.empty(), "espeak-ng and ffmpeg could not make the spoken Ogg");
  NmTest::CScriptedPrompt prompt;
  TPlaySoundImitate driver;
  driver.resize(600, 300);
  driver.show();
  QVERIFY(QTest::qWaitForWindowExposed(&driver));
  QCOMPARE(driver.iInitialize(), 0);
  QCOMPARE(driver.iOpen(QString::fromStdString(spoken).toStdWString().c_str()), 0);
  QSignalSpy ended(&driver, &TPlaySoundImitate::sigPlayEnded);

  QElapsedTimer clock;
  clock.start();
  QCOMPARE(driver.iPlayDilg(1000, 3000), 0);
  FAudioDraw* source = driver.SourceView()->View();
  QCOMPARE(source->DrawState(), int(FAudioDraw::kComplete));
  QVERIFY(source->SegmentCount() > 0);
  QCOMPARE(source->DrawnSegments(), source->SegmentCount());

  // About 9.8 s of steps: 2 s of source, the count-in, 3.1 s of recording, 2.4 s of its playback.
  QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
  const qint64 took = clock.elapsed();
  qInfo("one cycle in %lld ms", took);
  QVERIFY2(took >= 9500, qPrintable(QString::number(took)));

  FAudioDraw* rec = driver.RecordView()->View();
  QCOMPARE(rec->LengthMs(), 2400);
  QCOMPARE(rec->DrawState(), int(FAudioDraw::kComplete));
  QVERIFY(rec->SegmentCount() > 0);
  QCOMPARE(rec->DrawnSegments(), rec->SegmentCount());  // reached the right edge, not cut short
  // The recorder ran 3092 ms: at least the record length of 22050 Hz 16-bit mono came in.
  // (Its playback read the data; rewound, the whole of it counts again.)
  driver.RecordView()->Player()->Data()->Rewind();
  const int recorded = driver.RecordView()->Player()->Data()->GetDataSize();
  QVERIFY2(recorded >= 2400 * 441 / 10, qPrintable(QString::number(recorded)));
  QVERIFY2(recorded <= 3600 * 441 / 10, qPrintable(QString::number(recorded)));
  QCOMPARE(driver.StatusText(), QStringLiteral("Stopped"));
  QVERIFY(driver.LstnMyAgainButton()->isEnabled());

  QTest::qWait(300);
  QCOMPARE(ended.count(), 1);
  QCOMPARE(driver.CycleState(), int(TPlaySoundImitate::kIdle));
  QVERIFY(prompt.Boxes().empty());
  QCOMPARE(driver.iClose(), 0);
  QCOMPARE(driver.iTerminate(), 0);
}

QTEST_MAIN(ImitRealAudioTest)
#include "ImitRealAudioTest.moc"
