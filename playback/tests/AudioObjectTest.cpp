// The audio object and its range players over the fake file player: the clock only moves when a
// test moves it, the timers run for real.
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "playback/TPlaySoundAbsTime.h"
#include "playback/TPlaySoundDilgV2.h"
#include "playback/tests/PlaybackTestEnv.h"

using namespace NmPlaySoundV2;
using NmPlayTest::FakeAudioFilePlayer;
using namespace NiDll::NiAudioDll;

namespace {
// Long enough for a few 50 ms ticks; what must not happen is checked after it.
const int kQuiet = 160;
}  // namespace

// The audio objects are locals of the test slots, so they are destroyed before cleanup() removes
// the environment that supplied their players. What must happen is polled with QTRY_COMPARE,
// because the real timers have to fire first; what must not happen is checked after kQuiet.
class AudioObjectTest : public QObject {
  Q_OBJECT

 private slots:
  // A new environment per test makes player numbers and call counts start at zero. The last
  // reported span position is static in TPlaySoundAbsTime and survives this, which is why the span
  // test reads it first instead of assuming a value.
  void init() { m_env.reset(new NmPlayTest::CFakeEnv); }
  void cleanup() { m_env.reset(); }

  void operationsBeforeInitAndOpen();
  void noPlayerMeansNotInited();
  void openFailureShowsThePlayerBox();
  void playRefusedKeepsStopped();
  void lifecycleOwnsThePlayer();
  void dialogueEndReportedOncePerRange();
  void dialogueStartCheckAndSetPos();
  void dialogueOpenEndStopsByItself();
  void playWhilePlayingOrPaused();
  void playBeyondTheAudio_data();
  void playBeyondTheAudio();
  void seekAnswersTheLibrary();
  void spanReportsMovesOver200();
  void spanPausesAtItsEndAndResumes();
  void volumeIsProcessWide();
  void tempoScalesThePosition();

 private:
  // Players are numbered in the order of their creation: with two objects in a test, the one
  // initialized first has number 0.
  FakeAudioFilePlayer* Fake(int i = 0) { return m_env->pool.Player(i); }
  void Advance(int ms) { m_env->pool.Advance(ms); }
  std::unique_ptr<NmPlayTest::CFakeEnv> m_env;
};

// Checks the two preconditions in turn: iOpen needs iInitialize, and everything that plays or
// moves needs iOpen. Opening too early is logged as an error, closing too early only as a warning.
void AudioObjectTest::operationsBeforeInitAndOpen() {
  TPlaySoundDilgV2 obj;
  QCOMPARE(obj.iTerminate(), -1);
  QCOMPARE(obj.iOpen(L"/tmp/a.ogg"), -1);
  QVERIFY(m_env->log->Has("NmPlaySoundV2::TPlaySoundBaseV2::iOpen", "IAudioFilePlayer must be inited before open\n"));
  QCOMPARE(m_env->log->Count(NmDbg::kDbgLvl_Err, "IAudioFilePlayer must be inited before open\n"), 1);
  QCOMPARE(m_env->pool.Created(), 0);

  QCOMPARE(obj.iInitialize(), 0);
  QCOMPARE(obj.iClose(), -1);
  QVERIFY(m_env->log->Has("NmPlaySoundV2::TPlaySoundBaseV2::iClose", "not opened before close\n"));
  QCOMPARE(m_env->log->Count(NmDbg::kDbgLvl_Wrn, "not opened before close\n"), 1);
  // Drops the calls made by iInitialize, so that the loop at the end sees only what the refused
  // operations caused. GetPos is accepted there because reading the position changes nothing. The
  // loop looks at obj's player; for span only the answers are checked.
  Fake()->ClearCalls();
  QCOMPARE(obj.iPlay(0, 100), -1);
  QCOMPARE(obj.iSeek(0, 100), -1);
  QCOMPARE(obj.iSetPos(0, 100), -1);
  QCOMPARE(obj.iStop(), -1);
  QCOMPARE(obj.Pause(), -1);
  QCOMPARE(obj.Resume(), -1);
  TPlaySoundAbsTime span;
  span.iInitialize();
  QCOMPARE(span.Pause(), -1);
  QCOMPARE(span.Resume(), -1);
  // Nothing reached the library.
  for (const NmPlayTest::SPlayerCall& c : Fake()->Calls())
    QVERIFY2(c.op == "GetPos", c.op.c_str());
  QCOMPARE(obj.PlayState(), 0);
}

void AudioObjectTest::noPlayerMeansNotInited() {
  m_env->pool.SetFailCreate(true);
  TPlaySoundDilgV2 obj;
  QCOMPARE(obj.iInitialize(), -1);
  QVERIFY(!obj.IsInited());
  QCOMPARE(obj.iOpen(L"/tmp/a.ogg"), -1);
  QCOMPARE(obj.jGetCurPosMs(), 0);
  // Start values that differ from the expected 0 and false, which proves that iGetVolume writes
  // both outputs even without a player.
  int volume = -1;
  bool muted = true;
  obj.iSetVolume(100, false);
  QCOMPARE(obj.iGetVolume(&volume, &muted), 0);
  QCOMPARE(volume, 0);
  QCOMPARE(muted, false);
}

void AudioObjectTest::openFailureShowsThePlayerBox() {
  TPlaySoundDilgV2 obj;
  QCOMPARE(obj.iInitialize(), 0);
  // A successful open comes first, so the failure after it also shows that the object does not
  // keep counting as opened from the earlier file.
  QCOMPARE(obj.iOpen(L"/media/first.ogg"), 0);
  Fake()->SetOpenResult(kAudioPlayerErr_FileNotFound);
  QCOMPARE(obj.iOpen(L"/media/caf\u00e9 \u00a5.ogg"), -1);
  QVERIFY(!obj.IsOpened());
  const auto boxes = m_env->prompt.Boxes("Error");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].text, QString::fromWCharArray(L"Cannot find the audio file:\n  \"/media/caf\u00e9 \u00a5.ogg\"!"));
  QCOMPARE(boxes[0].kind, QMessageBox::Warning);
  // A code the player texts do not know shows nothing but still fails.
  Fake()->SetOpenResult(0x30000000);
  QCOMPARE(obj.iOpen(L"/media/x.ogg"), -1);
  QCOMPARE(int(m_env->prompt.Boxes().size()), 1);
}

void AudioObjectTest::playRefusedKeepsStopped() {
  TPlaySoundDilgV2 obj;
  obj.iInitialize();
  QCOMPARE(obj.iOpen(L"/media/a.ogg"), 0);
  // A refused play must leave nothing behind: state 0, the control timer off and one message box.
  // The later play on the same object then succeeds without a new open.
  Fake()->SetPlayResult(kAudioPlayerErr_CannotPlay);
  QCOMPARE(obj.iPlay(1000, 2000), -1);
  QCOMPARE(obj.PlayState(), 0);
  QVERIFY(!obj.TimerCtrl()->isActive());
  const auto boxes = m_env->prompt.Boxes("Error");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].text, QString("Cannot play!"));
  // The lock was released: the next play goes through.
  Fake()->SetPlayResult(0);
  QCOMPARE(obj.iPlay(1000, 2000), 0);
  QCOMPARE(obj.PlayState(), 1);
}

void AudioObjectTest::lifecycleOwnsThePlayer() {
  {
    // The inner block ends while obj is playing, which makes its destructor do the termination
    // that the first half of the test did by hand.
    TPlaySoundDilgV2 obj;
    QCOMPARE(obj.iInitialize(), 0);
    QCOMPARE(obj.iInitialize(), 0);
    QCOMPARE(m_env->pool.Created(), 1);  // reused
    QVERIFY(Fake()->IsInited());
    obj.iOpen(L"/media/a.ogg");
    obj.iPlay(0, -1);
    QCOMPARE(obj.iTerminate(), 0);
    QVERIFY(m_env->pool.Deleted(0));
    QCOMPARE(obj.iTerminate(), -1);
    QCOMPARE(obj.iInitialize(), 0);
    QCOMPARE(m_env->pool.Created(), 2);
    obj.iOpen(L"/media/a.ogg");
    obj.iPlay(0, -1);
    // Empties the record of the second player, so that what is found at its deletion comes from
    // the destructor and not from the open and play above.
    Fake(1)->ClearCalls();
  }
  // The destructor terminated the playing object: stop, close and uninit before the delete.
  QVERIFY(m_env->pool.Deleted(1));
  std::vector<std::string> ops;
  // Position and status queries may come in between in any number; only the order of the commands
  // is fixed.
  for (const NmPlayTest::SPlayerCall& c : m_env->pool.CallsAtDelete(1))
    if (c.op != "GetPos" && c.op != "GetStatus") ops.push_back(c.op);
  QCOMPARE(ops, std::vector<std::string>({"Stop", "Close", "Uninit"}));
  std::vector<std::string> first;
  // This record was never cleared and covers the player's whole life, so Init must be its first
  // entry and Uninit its last.
  for (const NmPlayTest::SPlayerCall& c : m_env->pool.CallsAtDelete(0)) first.push_back(c.op);
  QCOMPARE(first.front(), std::string("Init"));
  QCOMPARE(first.back(), std::string("Uninit"));
}

void AudioObjectTest::dialogueEndReportedOncePerRange() {
  TPlaySoundDilgV2 obj;
  QSignalSpy ended(&obj, &TPlaySoundDilgV2::sigAudioPlayEnded);
  obj.iInitialize();
  obj.iOpen(L"/media/a.ogg");
  QCOMPARE(obj.iPlay(1000, 2000), 0);
  QCOMPARE(Fake()->Count("Seek"), 1);
  // The player takes seconds while the object takes milliseconds: 1000 becomes 1.0.
  QCOMPARE(Fake()->CallsOf("Seek")[0].arg, 1.0);
  QCOMPARE(Fake()->Count("Play"), 1);
  // From 1000 this reaches 1999, one millisecond short of the end, so nothing may be reported yet;
  // the next Advance(1) reaches 2000 exactly.
  Advance(999);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 0);
  Advance(1);
  QTRY_COMPARE(ended.count(), 1);
  // The audio keeps running past the end; the end is not reported again.
  Advance(400);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 1);
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Playing));
  QCOMPARE(Fake()->Count("Pause") + Fake()->Count("Stop"), 0);
  QCOMPARE(obj.PlayState(), 1);

  // A new range while playing: no seek, the new end reported once.
  QCOMPARE(obj.iSetPos(2400, 3000), 0);
  QCOMPARE(Fake()->Count("Seek"), 1);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 1);
  Advance(600);
  QTRY_COMPARE(ended.count(), 2);
  Advance(300);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 2);

  // A new range while stopped: answers 0 and touches nothing.
  obj.iStop();
  Fake()->ClearCalls();
  QCOMPARE(obj.iSetPos(100, 200), 0);
  QCOMPARE(int(Fake()->Calls().size()), 0);
  QCOMPARE(obj.PlayState(), 0);
  QVERIFY(!obj.TimerCtrl()->isActive());
}

// sigPlayPosChanged announces that the begin of a range was reached, once per range. The timer
// behind it adapts its interval to the distance still to go, and the test reads that interval
// directly.
void AudioObjectTest::dialogueStartCheckAndSetPos() {
  TPlaySoundDilgV2 obj;
  QSignalSpy pos(&obj, &TPlaySoundDilgV2::sigPlayPosChanged);
  obj.iInitialize();
  obj.iOpen(L"/media/a.ogg");
  QCOMPARE(obj.TimerCheckSentStart()->interval(), 20);
  obj.iPlay(2000, 5000);
  QTRY_COMPARE(pos.count(), 1);
  QCOMPARE(pos.at(0).at(0).toInt(), 2000);
  // A range 150 ms ahead: the check sleeps until 10 ms after the expected start.
  obj.iSetPos(2150, 5000);
  // 2150 - 2000 = 150 ms to go, plus the 10 ms, makes 160. The fake clock has not moved, so no
  // second report may have come.
  QTRY_COMPARE(obj.TimerCheckSentStart()->interval(), 160);
  QCOMPARE(pos.count(), 1);
  Advance(150);
  QTRY_COMPARE(pos.count(), 2);
  QCOMPARE(pos.at(1).at(0).toInt(), 2150);
  // Far ahead: at most 200 ms at a time, and the interval stays for the next start.
  obj.iSetPos(9000, 10000);
  // 9000 - 2150 leaves 6850 ms, which is cut to the limit of 200.
  QTRY_COMPARE(obj.TimerCheckSentStart()->interval(), 200);
  obj.iPlay(3000, 4000);
  QCOMPARE(obj.TimerCheckSentStart()->interval(), 200);
  QTRY_COMPARE(pos.count(), 3);
  QCOMPARE(pos.at(2).at(0).toInt(), 3000);
}

void AudioObjectTest::dialogueOpenEndStopsByItself() {
  m_env->pool.SetLength(10);
  TPlaySoundDilgV2 obj;
  QSignalSpy ended(&obj, &TPlaySoundDilgV2::sigAudioPlayEnded);
  obj.iInitialize();
  obj.iOpen(L"/media/a.ogg");
  // With -1 as the end, the range runs to the end of the audio. After 900 ms the position is 9900;
  // the 200 ms that follow would give 10100, but the fake stops at its length of 10000. Unlike at
  // a bounded range end, the object is then stopped, with state 0.
  obj.iPlay(9000, -1);
  Advance(900);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 0);
  QCOMPARE(obj.PlayState(), 1);
  Advance(200);  // runs to its length
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(obj.PlayState(), 0);
  QCOMPARE(obj.jGetCurPosMs(), 10000);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 1);
}

void AudioObjectTest::playWhilePlayingOrPaused() {
  TPlaySoundDilgV2 obj;
  obj.iInitialize();
  obj.iOpen(L"/media/a.ogg");
  obj.iPlay(1000, 2000);
  Advance(300);
  // A play while playing only seeks: the second Seek is counted, but Play stays at 1 because the
  // library is already running.
  QCOMPARE(obj.iPlay(5000, 6000), 0);
  QCOMPARE(Fake()->Count("Seek"), 2);
  QCOMPARE(Fake()->Count("Play"), 1);  // no new start
  QCOMPARE(obj.jGetCurPosMs(), 5000);
  QCOMPARE(obj.Pause(), 0);
  QCOMPARE(obj.PlayState(), 2);
  QVERIFY(!obj.TimerCtrl()->isActive());
  // Paused audio does not follow the clock, so the position must still be 5000.
  Advance(500);
  QCOMPARE(obj.jGetCurPosMs(), 5000);
  // A play while paused seeks to its begin and then resumes, again without a second Play. This is
  // the third Seek, after those to 1000 and 5000, and the iSetPos below must not add a fourth.
  QCOMPARE(obj.iPlay(7000, 8000), 0);
  QCOMPARE(Fake()->Count("Resume"), 1);
  QCOMPARE(Fake()->Count("Play"), 1);
  QCOMPARE(obj.PlayState(), 1);
  // Paused, a new range resumes without a seek.
  obj.Pause();
  QCOMPARE(obj.iSetPos(7100, 8000), 0);
  QCOMPARE(obj.PlayState(), 1);
  QCOMPARE(Fake()->Count("Resume"), 2);
  QCOMPARE(Fake()->Count("Seek"), 3);
  // Resume of the dialogue player only acts when paused.
  QCOMPARE(obj.Resume(), 0);
  QCOMPARE(Fake()->Count("Resume"), 2);
}

void AudioObjectTest::playBeyondTheAudio_data() {
  QTest::addColumn<bool>("span");
  QTest::newRow("dialogue") << false;
  QTest::newRow("time span") << true;
}

// A begin behind the audio's length is no error for the caller: iPlay answers 0, stops the player
// and later emits sigAudioPlayCwEnded instead of sigAudioPlayEnded. Both players run through the
// same steps by way of the base class pointer.
void AudioObjectTest::playBeyondTheAudio() {
  QFETCH(bool, span);
  std::unique_ptr<TPlaySoundBaseV2> obj;
  if (span)
    obj.reset(new TPlaySoundAbsTime);
  else
    obj.reset(new TPlaySoundDilgV2);
  QSignalSpy cwEnded(obj.get(), &TPlaySoundBaseV2::sigAudioPlayCwEnded);
  QSignalSpy ended(obj.get(), &TPlaySoundBaseV2::sigAudioPlayEnded);
  obj->iInitialize();
  obj->iOpen(L"/media/a.ogg");  // 600 s
  QCOMPARE(obj->iPlay(700000, -1), 0);
  // Reported only after the call has returned, so that a receiver may play again at once.
  QCOMPARE(cwEnded.count(), 0);
  QCOMPARE(obj->PlayState(), 0);
  QCOMPARE(Fake()->Count("Stop"), 1);
  QCOMPARE(Fake()->Count("Play"), 0);
  QTRY_COMPARE(cwEnded.count(), 1);
  QTest::qWait(kQuiet);
  QCOMPARE(cwEnded.count(), 1);
  QCOMPARE(ended.count(), 0);
  // The object must still be usable after such a range: a begin inside the audio plays normally
  // and reports no further end.
  QCOMPARE(obj->iPlay(1000, -1), 0);
  QCOMPARE(obj->PlayState(), 1);
  QCOMPARE(Fake()->Count("Play"), 1);
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Playing));
  QCOMPARE(cwEnded.count(), 1);
}

void AudioObjectTest::seekAnswersTheLibrary() {
  TPlaySoundDilgV2 obj;
  obj.iInitialize();
  obj.iOpen(L"/media/a.ogg");
  obj.iPlay(1000, 2000);
  // A seek always leaves the object stopped, even when it was playing before; the caller has to
  // start it again.
  QCOMPARE(obj.iSeek(4000, 5000), 0);
  QCOMPARE(obj.PlayState(), 0);
  QCOMPARE(obj.jGetCurPosMs(), 4000);
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Stopped));
  QVERIFY(!obj.TimerCtrl()->isActive());
  obj.iPlay(1000, 2000);
  // Refused: -1, still stopped with the timers off, the position where it was.
  QCOMPARE(obj.iSeek(650000, -1), -1);
  QCOMPARE(obj.PlayState(), 0);
  QVERIFY(!obj.TimerCtrl()->isActive());
  QVERIFY(!obj.TimerCheckSentStart()->isActive());
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Stopped));
  QCOMPARE(obj.jGetCurPosMs(), 1000);
  QCOMPARE(obj.RangeBegin(), 650000);
}

void AudioObjectTest::spanReportsMovesOver200() {
  TPlaySoundAbsTime obj;
  QSignalSpy pos(&obj, &TPlaySoundAbsTime::sigPlayPosChanged);
  obj.iInitialize();
  obj.iOpen(L"/media/a.ogg");
  // Distances are taken from this value because it is shared by the whole process and may hold
  // something from an earlier object.
  const int last = TPlaySoundAbsTime::LastReportedPosMs();
  QCOMPARE(obj.iPlay(last + 200, -1), 0);
  QTest::qWait(kQuiet);
  QCOMPARE(pos.count(), 0);  // exactly 200 ms away
  Advance(1);
  QTRY_COMPARE(pos.count(), 1);
  QCOMPARE(pos.at(0).at(0).toInt(), last + 201);
  QCOMPARE(TPlaySoundAbsTime::LastReportedPosMs(), last + 201);
  // From last + 201 this goes to last + 401, again exactly 200 away and so silent; one more
  // millisecond gives last + 402 and a report.
  Advance(200);
  QTest::qWait(kQuiet);
  QCOMPARE(pos.count(), 1);
  Advance(1);
  QTRY_COMPARE(pos.count(), 2);
  QCOMPARE(pos.at(1).at(0).toInt(), last + 402);
  // Backwards counts the same.
  obj.iPlay(last + 402 - 200, -1);
  QTest::qWait(kQuiet);
  QCOMPARE(pos.count(), 2);
  obj.iPlay(last + 402 - 201, -1);
  QTRY_COMPARE(pos.count(), 3);
  QCOMPARE(pos.at(2).at(0).toInt(), last + 201);
  obj.iStop();
  // The last report is shared by every span player: this one is 150 ms from it.
  TPlaySoundAbsTime other;
  QSignalSpy otherPos(&other, &TPlaySoundAbsTime::sigPlayPosChanged);
  other.iInitialize();
  other.iOpen(L"/media/b.ogg");
  other.iPlay(last + 201 + 150, -1);
  QTest::qWait(kQuiet);
  QCOMPARE(otherPos.count(), 0);
}

void AudioObjectTest::spanPausesAtItsEndAndResumes() {
  m_env->pool.SetLength(10);
  TPlaySoundAbsTime obj;
  QSignalSpy ended(&obj, &TPlaySoundAbsTime::sigAudioPlayEnded);
  obj.iInitialize();
  obj.iOpen(L"/media/a.ogg");
  // At a bounded end the span player pauses the audio, whereas the dialogue player lets it run on;
  // state 2 and a position fixed at 2000 show that.
  QCOMPARE(obj.iPlay(1000, 2000), 0);
  Advance(999);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 0);
  Advance(1);
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(obj.PlayState(), 2);
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Paused));
  QVERIFY(!obj.TimerCtrl()->isActive());
  Advance(500);
  QCOMPARE(obj.jGetCurPosMs(), 2000);
  // Resume goes on from the end; to the end of the audio after a new open range.
  QCOMPARE(obj.iSetPos(2000, -1), 0);
  QCOMPARE(obj.PlayState(), 1);
  QCOMPARE(Fake()->Count("Seek"), 1);
  // 2000 + 7999 = 9999, one millisecond before the 10 s length. With an open end the player
  // finishes as stopped, not paused.
  Advance(7999);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 1);
  Advance(1);
  QTRY_COMPARE(ended.count(), 2);
  QCOMPARE(obj.PlayState(), 0);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 2);
  // Pause and Resume of the span player.
  obj.iPlay(3000, 9000);
  QCOMPARE(obj.Pause(), 0);
  QCOMPARE(obj.PlayState(), 2);
  QCOMPARE(obj.Resume(), 0);
  QCOMPARE(obj.PlayState(), 1);
  QVERIFY(obj.TimerCtrl()->isActive());
  // One Resume came from iSetPos on the paused audio, the other from Resume here; the play from
  // 3000 started from a stop and needed none.
  QCOMPARE(Fake()->Count("Resume"), 2);
  QVERIFY(m_env->log->Has("NmPlaySoundV2::TPlaySoundAbsTime::Resume", "---\n"));
}

// Mute and the volume to return to are shared by all objects, but each has its own library player.
// While muted, b therefore reads the 180 that was set through a, although a's player is at 0.
void AudioObjectTest::volumeIsProcessWide() {
  TPlaySoundDilgV2 a;
  TPlaySoundAbsTime b;
  a.iInitialize();
  b.iInitialize();
  QCOMPARE(a.iSetVolume(180, true), 0);
  QCOMPARE(Fake(0)->Volume(), 0);
  int volume = -1;
  bool muted = false;
  QCOMPARE(b.iGetVolume(&volume, &muted), 0);
  QCOMPARE(volume, 180);
  QCOMPARE(muted, true);
  QCOMPARE(a.iSetVolume(120, false), 0);
  QCOMPARE(Fake(0)->Volume(), 120);
  QCOMPARE(b.iGetVolume(&volume, &muted), 0);
  QCOMPARE(muted, false);
  QCOMPARE(volume, Fake(1)->Volume());  // the own player's volume when not muted
  QCOMPARE(a.iGetVolume(&volume, &muted), 0);
  QCOMPARE(volume, 120);
}

void AudioObjectTest::tempoScalesThePosition() {
  TPlaySoundDilgV2 obj;
  obj.iInitialize();
  obj.iOpen(L"/media/a.ogg");
  QCOMPARE(obj.SetTempo(70), 0);
  QCOMPARE(Fake()->Tempo(), 70);
  obj.iPlay(1001, -1);
  QCOMPARE(obj.jGetCurPosMs(), 1001);
  // At 70 % a second of clock time moves the audio by 700 ms: 1001 + 700 = 1701. At 200 % the 100
  // ms below add 200 and give 1901, so a change of tempo leaves the distance already covered
  // alone.
  Advance(1000);
  QCOMPARE(obj.jGetCurPosMs(), 1701);
  obj.SetTempo(200);
  Advance(100);
  QCOMPARE(obj.jGetCurPosMs(), 1901);
}

// No GUI application is needed, since the message boxes end up in the fake prompt and no widget is
// created.
QTEST_GUILESS_MAIN(AudioObjectTest)
#include "AudioObjectTest.moc"
