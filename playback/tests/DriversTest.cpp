// The listen and time sound drivers over the fake player, with their combos and volume widget.
#include <QComboBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "base/TSoundVolume.h"
#include "playback/TIPlaySoundDilgLstnV2.h"
#include "playback/TIPlaySoundTimeV2.h"
#include "playback/TPlayRuleCombos.h"
#include "playback/TPlaySoundAbsTime.h"
#include "playback/TPlaySoundDilgV2.h"
#include "playback/tests/PlaybackTestEnv.h"
#include "playback/tests/support/FakePlayRules.h"

using namespace NmPlaySoundV2;
using NmPlayTest::FakeAudioFilePlayer;
using namespace NiDll::NiAudioDll;

namespace {
// Real milliseconds to wait before checking that nothing more has happened. The fake audio clock
// stands still meanwhile.
const int kQuiet = 160;

// Selects an entry the way a user would, by its exact text. setCurrentIndex signals only a change
// of index, so choosing the entry already shown has no effect. A failed QVERIFY2 leaves this
// helper only: the test is marked as failed, but its remaining lines still run.
void Choose(QComboBox* combo, const char* text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, text);
  combo->setCurrentIndex(index);
}
}  // namespace

// Drives complete drivers, each with its own audio object, combos and volume widget, by giving
// them items and moving the fake clock. The items are written in the order dilgIndex, beginMs,
// range end, repeatTimes, pauseMs, tempo, and a last value that is 0 throughout.
class DriversTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_env.reset(new NmPlayTest::CFakeEnv);
    m_parent.reset(new QWidget);
  }
  void cleanup() {
    // The parent goes first, so that the widgets the drivers placed in it are destroyed while the
    // fake environment still exists. The drivers themselves are locals of the tests and are gone
    // by then.
    m_parent.reset();
    m_env.reset();
  }

  void repeatsWithPauseThenRunsOn();
  void nextItemSeeksOrRunsOn();
  void firstItemAfterOpenSeeks();
  void pauseDuringTheWait();
  void repeatWithoutPauseSeeksAtOnce();
  void ruleCombosActOnTheItem();
  void fewerRepeatsThanPlayedEndsTheItem_data();
  void fewerRepeatsThanPlayedEndsTheItem();
  void noRuleNoCombos();
  void refusedItemFallsBackToStopped();
  void stoppedAudioIsPlayedNotRunOn();
  void rangeBeyondTheAudio();
  void muteHoldsForEveryDriver();
  void enableCtrls();
  void timeDriverTempoGoesToRule();
  void timeDriverOpenEnablesTempo();
  void timeDriverEnds_data();
  void timeDriverEnds();

 private:
  FakeAudioFilePlayer* Fake(int i = 0) { return m_env->pool.Player(i); }
  void Advance(int ms) { m_env->pool.Advance(ms); }
  std::unique_ptr<NmPlayTest::CFakeEnv> m_env;
  // This widget is never shown, so its children are never visible. The tests therefore ask
  // isHidden(), which tells whether a combo itself was hidden.
  std::unique_ptr<QWidget> m_parent;
};

// Every play is followed by the pause, the last one included, and sigPlayEnded comes only after
// that last pause. Three plays thus give three waits, but only three seeks: the one for the first
// play and two for the repeats.
void DriversTest::repeatsWithPauseThenRunsOn() {
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  QSignalSpy ended(&drv, &TIPlaySoundDilgLstnV2::sigPlayEnded);
  QSignalSpy waited(drv.TimerWaitPause(), &QTimer::timeout);
  drv.iInitialize();
  QCOMPARE(drv.iOpen(L"/media/a.ogg"), 0);
  const SPlaySoundItem item = {0, 1000, 2000, 3, 500, 100, 0};
  QCOMPARE(drv.iPlayItem(&item), 0);
  for (int play = 1; play <= 3; ++play) {
    Advance(1000);  // to the range end
    QTRY_COMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kWaitPause));
    QCOMPARE(drv.TimerWaitPause()->interval(), 500);
    // The audio is held at the range end for the length of the wait, so it does not run into the
    // next dialogue.
    QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Paused));
    QCOMPARE(ended.count(), 0);
    QTRY_COMPARE(waited.count(), play);
    // After the first two waits the item is played again from its begin; after the third the audio
    // simply goes on from where it was held.
    QCOMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kPlaying));
  }
  QCOMPARE(ended.count(), 1);
  const auto seeks = Fake()->CallsOf("Seek");
  QCOMPARE(int(seeks.size()), 3);
  for (const auto& s : seeks) QCOMPARE(s.arg, 1.0);
  // The audio runs on behind the range end until the next item; nothing more happens.
  QTest::qWait(700);
  QCOMPARE(ended.count(), 1);
  QCOMPARE(waited.count(), 3);
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Playing));

  // Clock at 2000: the next dialogue 100 ms ahead runs on without a seek.
  QCOMPARE(drv.AudioObject()->jGetCurPosMs(), 2000);
  const SPlaySoundItem next = {1, 2100, 3000, 1, 0, 100, 0};
  QCOMPARE(drv.iPlayItem(&next), 0);
  QCOMPARE(Fake()->Count("Seek"), 3);
  QCOMPARE(drv.AudioObject()->RangeBegin(), 2100);
  QCOMPARE(drv.AudioObject()->RangeEnd(), 3000);
  // From 2000 this reaches 3000, the end of the new range, whose end is reported although no seek
  // was made.
  Advance(1000);
  QTRY_COMPARE(ended.count(), 2);
  QCOMPARE(Fake()->Count("Seek"), 3);
}

// An item played once that begins from 200 ms behind to 299 ms ahead of the current position
// continues the running audio with a new range. Anything outside that window, or with more than
// one play, is sought. The rows sit on both sides of each limit: 299 runs on and 300 seeks, -200
// runs on and -201 seeks.
void DriversTest::nextItemSeeksOrRunsOn() {
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  const SPlaySoundItem first = {0, 10000, 11000, 1, 0, 100, 0};
  QCOMPARE(drv.iPlayItem(&first), 0);
  struct {
    int ahead, repeat;
    bool seeks;
  } rows[] = {{300, 1, true},  {-201, 1, true}, {100, 2, true}, {299, 1, false},
              {-200, 1, false}, {0, 1, false},  {0, 3, true},   {5000, 1, true}};
  int index = 1;
  for (const auto& r : rows) {
    // Read again for each row, because a seek moves the position while a run-on does not. Starting
    // at 10000, the first three rows seek to 10300, 10099 and 10199; the 299 row runs on, so the
    // -200 row is measured from 10199 again.
    const int pos = drv.AudioObject()->jGetCurPosMs();
    const int seeksBefore = Fake()->Count("Seek");
    const SPlaySoundItem item = {index++, pos + r.ahead, pos + r.ahead + 800, r.repeat, 0, 100, 0};
    QCOMPARE(drv.iPlayItem(&item), 0);
    QVERIFY2((Fake()->Count("Seek") > seeksBefore) == r.seeks,
             qPrintable(QString("%1 ms ahead, repeat %2").arg(r.ahead).arg(r.repeat)));
    QCOMPARE(drv.AudioObject()->RangeBegin(), item.beginMs);
    QCOMPARE(drv.CurrentItem().dilgIndex, item.dilgIndex);
    QCOMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kPlaying));
  }
  // A new tempo goes to the audio; the same one is not sent again.
  const int tempos = Fake()->Count("SetTempo");
  const int pos = drv.AudioObject()->jGetCurPosMs();
  // 50 ms ahead with one play, so both slow items run on; only the change from 100 to 80 is sent
  // to the audio, hence one more SetTempo for two items.
  SPlaySoundItem slow = {20, pos + 50, pos + 900, 1, 0, 80, 0};
  drv.iPlayItem(&slow);
  QCOMPARE(Fake()->Tempo(), 80);
  slow.dilgIndex = 21;
  drv.iPlayItem(&slow);
  QCOMPARE(Fake()->Count("SetTempo"), tempos + 1);
}

void DriversTest::firstItemAfterOpenSeeks() {
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  const SPlaySoundItem a = {0, 1000, 2000, 1, 0, 90, 0};
  drv.iPlayItem(&a);
  QCOMPARE(Fake()->Tempo(), 90);
  QCOMPARE(drv.iOpen(L"/media/b.ogg"), 0);
  // Opening a file resets the current item to index -1 and tempo 100, which is what makes the next
  // item count as the first.
  QCOMPARE(drv.CurrentItem().dilgIndex, -1);
  QCOMPARE(drv.CurrentItem().tempo, 100);
  Fake()->ClearCalls();
  // After the open the position is 0: an item at 100 ms would run on if it were not the first.
  const SPlaySoundItem b = {0, 100, 900, 1, 0, 90, 0};
  QCOMPARE(drv.iPlayItem(&b), 0);
  QCOMPARE(Fake()->Count("Seek"), 1);
  QCOMPARE(Fake()->Count("Play"), 1);
  // The items before and after the open both have tempo 90. It is sent again because it is
  // compared with the reset value of 100.
  QCOMPARE(Fake()->Count("SetTempo"), 1);
}

void DriversTest::pauseDuringTheWait() {
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  QSignalSpy ended(&drv, &TIPlaySoundDilgLstnV2::sigPlayEnded);
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  // A pause of 2 s leaves the test enough real time to act before the timer fires.
  const SPlaySoundItem item = {0, 1000, 2000, 2, 2000, 100, 0};
  drv.iPlayItem(&item);
  Advance(1000);
  QTRY_COMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kWaitPause));
  // Pausing during the wait only stops the timer. The state stays kWaitPause, which lets iResume
  // know that it has to start the next play and not just continue the audio.
  QCOMPARE(drv.iPause(), 0);
  QCOMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kWaitPause));
  QVERIFY(!drv.TimerWaitPause()->isActive());
  QCOMPARE(Fake()->Count("Seek"), 1);
  // Resume drops the rest of the pause: the second play starts at once.
  QCOMPARE(drv.iResume(), 0);
  QCOMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kPlaying));
  QCOMPARE(Fake()->Count("Seek"), 2);
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Playing));
  // A plain pause and resume while playing.
  QCOMPARE(drv.iPause(), 0);
  QCOMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kPaused));
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Paused));
  QCOMPARE(drv.iResume(), 0);
  QCOMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kPlaying));
  QCOMPARE(ended.count(), 0);
  // Stopped, a late pause timer does nothing.
  Advance(1000);
  QTRY_COMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kWaitPause));
  drv.iStop();
  QCOMPARE(drv.State(), 0);
  // Longer than the 2000 ms pause: a timer left running would have fired by now.
  QTest::qWait(2100);
  QCOMPARE(drv.State(), 0);
  QCOMPARE(ended.count(), 0);
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Stopped));
}

void DriversTest::repeatWithoutPauseSeeksAtOnce() {
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  QSignalSpy ended(&drv, &TIPlaySoundDilgLstnV2::sigPlayEnded);
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  const SPlaySoundItem item = {0, 4000, 4500, 3, 0, 100, 0};
  drv.iPlayItem(&item);
  for (int play = 1; play <= 3; ++play) {
    Advance(500);
    // The seek has to be seen before the clock moves on; otherwise the next 500 ms would carry the
    // audio past the range instead of starting from 4000 again. After the third play there is no
    // further seek to wait for.
    if (play < 3) QTRY_COMPARE(Fake()->Count("Seek"), play + 1);
  }
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(Fake()->Count("Seek"), 3);
  QCOMPARE(Fake()->Count("Pause"), 0);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 1);
}

void DriversTest::ruleCombosActOnTheItem() {
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  // Two plays, pause type 1 with value 3, tempo 80; the combos show this as "2", "3Sec" and "80%
  // Slow".
  NmPlayTest::FakePlayDilgRuleRepeat rule(2, 1, 3, 80);
  QSignalSpy ended(&drv, &TIPlaySoundDilgLstnV2::sigPlayEnded);
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  QCOMPARE(drv.SetRule(&rule), 0);
  QVERIFY(!drv.RepeatTimesCombo()->isHidden());
  QVERIFY(!drv.PauseCombo()->isHidden());
  QVERIFY(!drv.TempoCombo()->isHidden());
  QCOMPARE(drv.RepeatTimesCombo()->Combo()->currentText(), QString("2"));
  QCOMPARE(drv.PauseCombo()->Combo()->currentText(), QString("3Sec"));
  QCOMPARE(drv.TempoCombo()->Combo()->currentText(), QString("80% Slow"));
  QCOMPARE(Fake()->Tempo(), 80);
  QCOMPARE(rule.Total(), 0);  // showing the rule wrote nothing back

  // A 3 s dialogue, twice, 3 s pause; "DilgLen-5Sec" while it plays: no wait.
  const SPlaySoundItem item = {0, 1000, 4000, 2, 3000, 80, 0};
  drv.iPlayItem(&item);
  // The pause is worked out from the item's length: 3000 - 5000 = -2000, which is raised to 0, so
  // the second play follows without a wait. The rule stores the choice itself, type 3 with -5, and
  // not the result.
  Choose(drv.PauseCombo()->Combo(), "DilgLen-5Sec");
  QCOMPARE(rule.Pause().type, 3);
  QCOMPARE(rule.Pause().value, -5);
  QCOMPARE(drv.CurrentItem().pauseMs, 0);
  // 3750 ms of clock at 80 % are 3000 ms of audio, just enough to get from 1000 to the end at
  // 4000.
  Advance(3750);  // 3 s of audio at 80 %
  QTRY_COMPARE(Fake()->Count("Seek"), 2);
  QCOMPARE(Fake()->Count("Pause"), 0);
  QVERIFY(drv.State() != int(TIPlaySoundDilgLstnV2::kWaitPause));
  QCOMPARE(Fake()->Count("Seek"), 2);
  QVERIFY(!drv.TimerWaitPause()->isActive());
  Choose(drv.PauseCombo()->Combo(), "1.5*DilgLen");
  // 1.5 times the 3000 ms of the dialogue.
  QCOMPARE(drv.CurrentItem().pauseMs, 4500);

  // More plays for the item being played; a new tempo at once, the item's own left alone.
  Choose(drv.RepeatTimesCombo()->Combo(), "5");
  QCOMPARE(rule.Times(), 5);
  QCOMPARE(drv.CurrentItem().repeatTimes, 5);
  Choose(drv.TempoCombo()->Combo(), "70% Slow");
  QCOMPARE(rule.Tempo(), 70);
  QCOMPARE(Fake()->Tempo(), 70);
  QCOMPARE(drv.CurrentItem().tempo, 80);
  QCOMPARE(ended.count(), 0);
  // 4286 * 0.7 = 3000.2, just over the 3000 ms needed; 4285 would stop at 2999.5, short of the
  // end.
  Advance(4286);  // 3 s of audio at 70 %, from the begin again
  QTRY_COMPARE(drv.State(), int(TIPlaySoundDilgLstnV2::kWaitPause));
  QCOMPARE(drv.TimerWaitPause()->interval(), 4500);
}

void DriversTest::fewerRepeatsThanPlayedEndsTheItem_data() {
  QTest::addColumn<int>("pauseMs");
  // Without a pause the end is reported directly at the range end, with one only after the wait.
  // Both ways have to notice that the count is already exceeded.
  QTest::newRow("no pause") << 0;
  QTest::newRow("pause") << 300;
}

// The repeat combo lowered to 1 during the second of three plays: that play's range end ends the
// item, once, and the audio is not played again.
void DriversTest::fewerRepeatsThanPlayedEndsTheItem() {
  QFETCH(int, pauseMs);
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  NmPlayTest::FakePlayDilgRuleRepeat rule(3, 0, 0, 100);
  QSignalSpy ended(&drv, &TIPlaySoundDilgLstnV2::sigPlayEnded);
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  drv.SetRule(&rule);
  const SPlaySoundItem item = {0, 1000, 2000, 3, pauseMs, 100, 0};
  QCOMPARE(drv.iPlayItem(&item), 0);
  Advance(1000);
  QTRY_COMPARE(Fake()->Count("Seek"), 2);  // the second play
  // Two plays have begun and the count is now 1. A test for equality would miss the end here, so
  // the driver must also stop when more plays were made than asked for.
  Choose(drv.RepeatTimesCombo()->Combo(), "1");
  QCOMPARE(drv.CurrentItem().repeatTimes, 1);
  QCOMPARE(ended.count(), 0);
  Advance(1000);  // the end of the second play
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(Fake()->Count("Seek"), 2);
  // Adds the item's pause, so that a wait started by mistake would have run out and shown itself
  // as a further seek or a second end.
  QTest::qWait(kQuiet + pauseMs);
  QCOMPARE(ended.count(), 1);
  QCOMPARE(Fake()->Count("Seek"), 2);
}

void DriversTest::noRuleNoCombos() {
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  QVERIFY(drv.RepeatTimesCombo()->isHidden());
  QVERIFY(drv.PauseCombo()->isHidden());
  QVERIFY(drv.TempoCombo()->isHidden());
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  const SPlaySoundItem item = {0, 1000, 2000, 2, 500, 100, 0};
  drv.iPlayItem(&item);
  // Clears the calls of open and play, so that the count below shows only what the combo changes
  // sent.
  Fake()->ClearCalls();
  // The hidden combos still change and signal, so it is the driver that has to ignore them while
  // no rule is set. The item keeps the 2 plays and 500 ms it was given.
  Choose(drv.RepeatTimesCombo()->Combo(), "10");
  Choose(drv.PauseCombo()->Combo(), "60Sec");
  Choose(drv.TempoCombo()->Combo(), "200% Fast");
  QCOMPARE(drv.CurrentItem().repeatTimes, 2);
  QCOMPARE(drv.CurrentItem().pauseMs, 500);
  QCOMPARE(Fake()->Count("SetTempo"), 0);
  // A rule, then none again: hidden once more and changes are dropped.
  NmPlayTest::FakePlayDilgRuleRepeat rule;
  drv.SetRule(&rule);
  drv.SetRule(nullptr);
  QVERIFY(drv.TempoCombo()->isHidden());
  Choose(drv.TempoCombo()->Combo(), "50% Slow");
  QCOMPARE(rule.Total(), 0);
}

void DriversTest::refusedItemFallsBackToStopped() {
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  Fake()->SetPlayResult(kAudioPlayerErr_CannotPlay);
  const SPlaySoundItem a = {0, 1000, 2000, 1, 0, 100, 0};
  QCOMPARE(drv.iPlayItem(&a), -1);
  QCOMPARE(drv.State(), 0);
  // The refused first item is no current item: the next one is played from its begin again.
  const SPlaySoundItem b = {1, 1100, 2000, 1, 0, 100, 0};
  QCOMPARE(drv.iPlayItem(&b), -1);
  QCOMPARE(drv.State(), 0);
  // One message box for each refused attempt.
  QCOMPARE(int(m_env->prompt.Boxes("Error").size()), 2);
  Fake()->SetPlayResult(0);
  QCOMPARE(drv.iPlayItem(&b), 0);
  QCOMPARE(drv.State(), 1);
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Playing));
  // A later refused item answers too, not only the first after the open.
  drv.iStop();
  Fake()->SetPlayResult(kAudioPlayerErr_CannotPlay);
  const SPlaySoundItem c = {2, 5000, 6000, 1, 0, 100, 0};
  QCOMPARE(drv.iPlayItem(&c), -1);
  QCOMPARE(drv.State(), 0);
}

void DriversTest::stoppedAudioIsPlayedNotRunOn() {
  m_env->pool.SetLength(10);
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  QSignalSpy ended(&drv, &TIPlaySoundDilgLstnV2::sigPlayEnded);
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  const SPlaySoundItem last = {0, 9000, 12000, 1, 0, 100, 0};
  drv.iPlayItem(&last);
  // 9000 + 1500 would be 10500, but the audio is cut off at 10000. The range end at 12000 is never
  // reached, and the item still has to be reported as ended.
  Advance(1500);  // the audio ends at 10 s, before the range end
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(drv.AudioObject()->PlayState(), 0);
  // 100 ms behind the position, but the audio stands: it must be started, not given a range.
  const SPlaySoundItem back = {1, 9900, 10000, 1, 0, 100, 0};
  QCOMPARE(drv.iPlayItem(&back), 0);
  // By distance alone, 9900 against 10000, this item would run on. The second Seek and the second
  // Play show that the state of the audio is checked as well.
  QCOMPARE(Fake()->Count("Seek"), 2);
  QCOMPARE(Fake()->Count("Play"), 2);
  QCOMPARE(Fake()->PeekStatus(), int(kAudioPlayerStatus_Playing));
}

void DriversTest::rangeBeyondTheAudio() {
  TIPlaySoundDilgLstnV2 drv(m_parent.get());
  QSignalSpy cwEnded(&drv, &TIPlaySoundDilgLstnV2::sigPlayCwEnded);
  QSignalSpy ended(&drv, &TIPlaySoundDilgLstnV2::sigPlayEnded);
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  // Begins at 700 s, behind the end of the fake audio. The driver reports this as sigPlayCwEnded,
  // once and without sigPlayEnded, even though the item asks for two plays.
  const SPlaySoundItem item = {0, 700000, 701000, 2, 0, 100, 0};
  QCOMPARE(drv.iPlayItem(&item), 0);
  // Reported after the call has returned.
  QCOMPARE(cwEnded.count(), 0);
  QTRY_COMPARE(cwEnded.count(), 1);
  QTest::qWait(kQuiet);
  QCOMPARE(cwEnded.count(), 1);
  QCOMPARE(ended.count(), 0);
}

void DriversTest::muteHoldsForEveryDriver() {
  TIPlaySoundDilgLstnV2 listen(m_parent.get());
  TIPlaySoundTimeV2 time(m_parent.get());
  listen.iInitialize();
  // Emitting the widget's signal stands for the user's action. The listening driver was
  // initialized first and has player 0; the time driver gets player 1.
  emit listen.SoundVolume()->sigVolumeChanged(150, true);
  QCOMPARE(Fake(0)->Volume(), 0);
  time.iInitialize();  // shows the shared pair
  QVERIFY(time.SoundVolume()->IsMuted());
  int volume = -1;
  bool muted = false;
  time.AudioObject()->iGetVolume(&volume, &muted);
  // The time driver sees the 150 to return to, not the 0 that the muted library player of the
  // other driver is set to.
  QCOMPARE(volume, 150);
  QVERIFY(muted);
  emit listen.SoundVolume()->sigVolumeChanged(150, false);
  QCOMPARE(Fake(0)->Volume(), 150);
  time.AudioObject()->iGetVolume(&volume, &muted);
  QVERIFY(!muted);
  emit time.SoundVolume()->sigVolumeChanged(90, false);
  QCOMPARE(Fake(1)->Volume(), 90);
}

void DriversTest::enableCtrls() {
  TIPlaySoundDilgLstnV2 listen(m_parent.get());
  TIPlaySoundTimeV2 time(m_parent.get());
  // Runs one state beyond each end of the enabled range of 2 to 4, so that both limits are
  // covered.
  for (int state = 0; state <= 5; ++state) {
    const bool on = state >= 2 && state <= 4;
    listen.EnableCtrls(state);
    time.EnableCtrls(state);
    QCOMPARE(listen.SoundVolume()->isEnabled(), on);
    QCOMPARE(listen.RepeatTimesCombo()->isEnabled(), on);
    QCOMPARE(listen.PauseCombo()->isEnabled(), on);
    QCOMPARE(listen.TempoCombo()->isEnabled(), on);
    QCOMPARE(time.SoundVolume()->isEnabled(), on);
    QVERIFY(!time.TempoCombo()->isEnabled());  // follows the open file only
  }
  QCOMPARE(listen.SoundVolume()->parentWidget(), m_parent.get());
  QCOMPARE(listen.PauseCombo()->toolTip(), QString("Set the pause after play"));
  QCOMPARE(listen.PauseCombo()->Combo()->toolTip(), QString("Pause time after"));
  QCOMPARE(listen.SoundVolume()->maximumHeight(), 28);
  QCOMPARE(listen.SoundVolume()->minimumSize(), QSize(120, 24));
}

void DriversTest::timeDriverTempoGoesToRule() {
  TIPlaySoundTimeV2 drv(m_parent.get());
  NmPlayTest::FakePlayExtnRule rule(100);
  drv.iInitialize();
  Fake()->ClearCalls();
  // Without a rule a choice does nothing.
  QCOMPARE(drv.SetRule(nullptr), 0);
  drv.iOpen(L"/media/a.ogg");
  // The choice moves the combo to 60 % but reaches neither a rule nor the audio. SetRule below
  // then has to put the combo back to the rule's 100 % without writing that to the rule.
  Choose(drv.TempoCombo()->Combo(), "60% Slow");
  QCOMPARE(Fake()->Count("SetTempo"), 0);
  drv.SetRule(&rule);
  QCOMPARE(drv.TempoCombo()->Combo()->currentText(), QString("100% Normal"));
  QCOMPARE(rule.Total(), 0);
  QCOMPARE(drv.iPlay(0, 60000), 0);
  Choose(drv.TempoCombo()->Combo(), "70% Slow");
  QCOMPARE(rule.Tempo(), 70);
  QCOMPARE(rule.Count("iSetTempo"), 1);
  QCOMPARE(Fake()->Tempo(), 70);
  // One second of clock at 70 % moves the audio by 700 ms from its begin at 0.
  Advance(1000);
  QCOMPARE(drv.AudioObject()->jGetCurPosMs(), 700);
  // A rule's tempo is shown and given to the audio.
  NmPlayTest::FakePlayExtnRule fast(160);
  drv.SetRule(&fast);
  QCOMPARE(drv.TempoCombo()->Combo()->currentText(), QString("160% Fast"));
  QCOMPARE(Fake()->Tempo(), 160);
}

void DriversTest::timeDriverOpenEnablesTempo() {
  TIPlaySoundTimeV2 drv(m_parent.get());
  QVERIFY(!drv.TempoCombo()->isEnabled());
  drv.iInitialize();
  Fake()->SetOpenResult(kAudioPlayerErr_Unsupported);
  QCOMPARE(drv.iOpen(L"/media/a.txt"), -1);
  QVERIFY(!drv.TempoCombo()->isEnabled());
  QCOMPARE(m_env->prompt.Boxes("Error").at(0).text,
           QString("Cannot support this type of audio file:\n  \"/media/a.txt\"!"));
  Fake()->SetOpenResult(0);
  QCOMPARE(drv.iOpen(L"/media/a.ogg"), 0);
  QVERIFY(drv.TempoCombo()->isEnabled());
  // A failed open after a good one must disable the combo again, since no file is open any more.
  Fake()->SetOpenResult(kAudioPlayerErr_FileNotFound);
  QCOMPARE(drv.iOpen(L"/media/gone.ogg"), -1);
  QVERIFY(!drv.TempoCombo()->isEnabled());
}

// The time driver has one end signal for three cases: the span's end, the end of the audio, and a
// span that lies behind the 10 s audio. In the last the clock need not move, because the end is
// reported without any playing.
void DriversTest::timeDriverEnds_data() {
  QTest::addColumn<int>("begin");
  QTest::addColumn<int>("end");
  QTest::addColumn<int>("advance");
  QTest::newRow("span end") << 1000 << 3000 << 2000;
  QTest::newRow("end of the audio") << 8000 << -1 << 2000;
  QTest::newRow("span beyond the audio") << 20000 << 21000 << 0;
}

void DriversTest::timeDriverEnds() {
  QFETCH(int, begin);
  QFETCH(int, end);
  QFETCH(int, advance);
  m_env->pool.SetLength(10);
  TIPlaySoundTimeV2 drv(m_parent.get());
  QSignalSpy ended(&drv, &TIPlaySoundTimeV2::sigPlayEnded);
  QSignalSpy pos(&drv, &TIPlaySoundTimeV2::sigPlayPosChanged);
  drv.iInitialize();
  drv.iOpen(L"/media/a.ogg");
  QCOMPARE(drv.iPlay(begin, end), 0);
  Advance(advance);
  QTRY_COMPARE(ended.count(), 1);
  QTest::qWait(kQuiet);
  QCOMPARE(ended.count(), 1);
  // The span behind the audio never plays, so no position report is required of it.
  if (advance > 0) {
    QVERIFY(pos.count() >= 1);
    QVERIFY(pos.last().at(0).toInt() >= begin);
  }
}

// The drivers create real widgets, which need a QApplication; this macro provides one.
QTEST_MAIN(DriversTest)
#include "DriversTest.moc"
