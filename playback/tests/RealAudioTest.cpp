// The audio object through the program's binding and the real Audio.so, on its silent output
// (real-time pace, no sound device): errors of the library reach the prompt service, and a
// dialogue range of spoken audio plays for as long as it lasts.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <cstdlib>

#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "outside/testmedia/TestMedia.h"
#include "playback/TPlaySoundDilgV2.h"
#include "shell/CAudioDllWrapper.h"

using namespace NmPlaySoundV2;
using NiDll::NiAudioDll::CAudioDllWrapper;

class RealAudioTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void noLibraryNoPlayer();
  void openBeforeInitialize();
  void missingFileShowsTheBox();
  void dialogueRangePlaysItsLength_data();
  void dialogueRangePlaysItsLength();

 private:
  std::wstring m_Spoken;
};

void RealAudioTest::initTestCase() {
  setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  const std::string spoken = NmTestMedia::SpokenOgg();
  QVERIFY2(!spoken.empty(), "espeak-ng and ffmpeg could not make the spoken Ogg");
  m_Spoken = QString::fromStdString(spoken).toStdWString();
}

// The library stays loaded to the end of the process: unloaded, the memory its media libraries keep
// for the process would show as leaked, since only the unloaded code held it.
void RealAudioTest::cleanupTestCase() {}

void RealAudioTest::noLibraryNoPlayer() {
  QVERIFY(!CAudioDllWrapper::IsLoaded());
  TPlaySoundDilgV2 obj;
  QCOMPARE(obj.iInitialize(), -1);
  QVERIFY(!obj.IsInited());
  QCOMPARE(obj.iOpen(m_Spoken.c_str()), -1);
}

void RealAudioTest::openBeforeInitialize() {
  NmTest::CScopedRecordingLog log;
  TPlaySoundDilgV2 obj;
  QCOMPARE(obj.iOpen(m_Spoken.c_str()), -1);
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Err, "IAudioFilePlayer must be inited before open\n"), 1);
}

void RealAudioTest::missingFileShowsTheBox() {
  NmTest::CScriptedPrompt prompt;
  QCOMPARE(CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true), 0);
  QVERIFY(prompt.Boxes().empty());
  TPlaySoundDilgV2 obj;
  QCOMPARE(obj.iInitialize(), 0);
  const QString missing = QDir::tempPath() + "/tellimor-no-such-dir/dialogue \u00e9.ogg";
  QCOMPARE(obj.iOpen(missing.toStdWString().c_str()), -1);
  QVERIFY(!obj.IsOpened());
  const auto boxes = prompt.Boxes("Error");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].text, "Cannot find the audio file:\n  \"" + missing + "\"!");
  QCOMPARE(boxes[0].kind, QMessageBox::Warning);
  // The object keeps working: the next open succeeds.
  QCOMPARE(obj.iOpen(m_Spoken.c_str()), 0);
  QCOMPARE(obj.iTerminate(), 0);
}

void RealAudioTest::dialogueRangePlaysItsLength_data() {
  QTest::addColumn<int>("tempo");
  QTest::addColumn<int>("minMs");
  QTest::addColumn<int>("maxMs");
  // 4 s of the source: 4 s at the normal tempo, 5.7 s at 70 %. A busy machine only delays the
  // end's report; each upper bound leaves more than a second for that, the normal one below the
  // length at 70 %.
  QTest::newRow("normal") << 100 << 3800 << 5200;
  QTest::newRow("70 %") << 70 << 5400 << 7000;
}

void RealAudioTest::dialogueRangePlaysItsLength() {
  QFETCH(int, tempo);
  QFETCH(int, minMs);
  QFETCH(int, maxMs);
  NmTest::CScriptedPrompt prompt;
  if (!CAudioDllWrapper::IsLoaded()) QCOMPARE(CAudioDllWrapper::SetDll(TELLIMOR_APP_DIR "/Audio.dll", true), 0);
  TPlaySoundDilgV2 obj;
  QCOMPARE(obj.iInitialize(), 0);
  QCOMPARE(obj.iOpen(m_Spoken.c_str()), 0);
  obj.SetTempo(tempo);

  QElapsedTimer clock;
  qint64 reportedAt = -1, endedAt = -1;
  int reportedPos = -1, reports = 0, ends = 0;
  connect(&obj, &TPlaySoundDilgV2::sigPlayPosChanged, [&](int pos) {
    ++reports;
    reportedPos = pos;
    reportedAt = clock.elapsed();
  });
  connect(&obj, &TPlaySoundDilgV2::sigAudioPlayEnded, [&] {
    ++ends;
    endedAt = clock.elapsed();
  });
  clock.start();
  QCOMPARE(obj.iPlay(1000, 5000), 0);
  QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 20000);
  QCOMPARE(reports, 1);
  QVERIFY2(reportedPos >= 1000, qPrintable(QString::number(reportedPos)));
  const qint64 span = endedAt - reportedAt;
  qInfo("tempo %d: start reported at %d ms after %lld ms, range end %lld ms later", tempo, reportedPos,
        reportedAt, span);
  QVERIFY2(span >= minMs && span <= maxMs, qPrintable(QString("range end %1 ms after the start").arg(span)));
  QVERIFY(obj.jGetCurPosMs() >= 5000);
  QTest::qWait(200);
  QCOMPARE(ends, 1);
  QCOMPARE(obj.PlayState(), 1);  // runs on past the end
  QVERIFY(prompt.Boxes().empty());
  QCOMPARE(obj.iClose(), 0);
}

QTEST_GUILESS_MAIN(RealAudioTest)
#include "RealAudioTest.moc"
