// The extension player over the in-memory courseware, the real time controller and time sound
// driver on the fake file player.
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "playback/TIPlaySoundTimeV2.h"
#include "playback/TPlaySoundAbsTime.h"
#include "playback/WAbsTimeRule.h"
#include "study/CPlayCtrlTime.h"
#include "playback/EnPlayStts.h"
#include "study/VPlayBttnTime.h"
#include "study/WPlayCwExtn.h"
#include "study/WThumbnailLrnTime.h"
#include "study/tests/PlayerTestEnv.h"

using namespace NmPlayCw;
using namespace NmStudyTest;
using NmTest::EnPromptCall;

// Every test starts with a new CPlayerEnv. Results are checked in three places: the state of the
// player, the Seek and Play calls recorded by the fake file player, and the calls recorded by the
// in-memory courseware.
class ExtnPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_env.reset(new CPlayerEnv); }
  void cleanup() {
    // The player was given a pointer to the courseware inside the environment, so it has to go
    // first.
    m_player.reset();
    m_env.reset();
  }

  void opensOnTheStoredPosition();
  void closeStoresThePosition();
  void fiveSecondsForward_data();
  void fiveSecondsForward();
  void paragraphModeChangesTheRange();
  void stripClickWhileStopped();
  void keys();
  void keysBeforeOpening();
  void ruleButtonNeedsParagraphs();
  void refusedStartBeginsNoPeriod();
  void repeatLibAtTheEnd();
  void paragraphRepeatThenNext();

 private:
  FakeCw& Cw() { return m_env->cw; }
  // Stores the position before iOpenCw, which reads it. A failing QCOMPARE in here returns from
  // Open alone, so the calling test still runs on after the failure.
  void Open(int storedPos = 0) {
    Cw().getIntfPriv()->iSetLrnPos(0, storedPos);
    m_player.reset(new WPlayCwExtn);
    m_player->resize(900, 40);
    m_player->show();
    m_player->iSetCw(&Cw());
    QCOMPARE(m_player->iActivate(), 0);
    QCOMPARE(m_player->iOpenCw(), 0);
  }
  // Hands the key straight to the player without going through the focus; true means that the
  // player took the key, not that it did something with it.
  bool Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e = Key(key, mods);
    return m_player->iKeyPressEvent(&e);
  }
  NmPlaySoundV2::TPlaySoundAbsTime* Audio() { return m_player->jGetPlaySound()->AudioObject(); }
  int Calls(const char* op) { return Cw().Calls().Count(op); }

  std::unique_ptr<CPlayerEnv> m_env;
  std::unique_ptr<WPlayCwExtn> m_player;
};

void ExtnPlayerTest::opensOnTheStoredPosition() {
  m_player.reset(new WPlayCwExtn);
  QSignalSpy pos(m_player.get(), &WPlayCwBaseTime::sigPlayPosMs);
  m_player->iSetCw(&Cw());
  m_player->iActivate();
  // Stored after iActivate, so the 90000 found below can only have been read by iOpenCw.
  Cw().getIntfPriv()->iSetLrnPos(0, 90000);
  QCOMPARE(m_player->iOpenCw(), 0);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(m_player->jGetCurPos(), 90000);
  QCOMPARE(m_player->jGetThumbnail()->jGetPlayMark(), 90000);
  const auto seeks = m_env->Fake()->CallsOf("Seek");
  QVERIFY(!seeks.empty());
  // The file player counts in seconds: 90000 ms arrives as 90.0.
  QCOMPARE(seeks.back().arg, 90.0);
  QCOMPARE(m_env->Fake()->Count("Play"), 0);
  // Opening only places the audio. It reports no position and begins no learning period.
  QCOMPARE(pos.count(), 0);
  QCOMPARE(Calls("iBeginLrn"), 0);
}

void ExtnPlayerTest::closeStoresThePosition() {
  Open();
  QCOMPARE(m_player->iSeekToMs(125430, false), 0);
  // Cleared here so that the count of iUpdateToFiles below belongs to the close alone.
  Cw().Calls().ClearCalls();
  QCOMPARE(m_player->iCloseCw(), 0);
  QCOMPARE(Cw().Hist(0).lrnPos, 125430);
  QCOMPARE(Calls("iUpdateToFiles"), 1);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Closed));
  // A failed save: reported, and the player is closed all the same.
  QCOMPARE(m_player->iOpenCw(), 0);
  QCOMPARE(m_player->jGetCurPos(), 125430);
  Cw().SetUpdateAnswer(0x10000013);
  // The answer of the save comes back unchanged as the result of the close.
  QCOMPARE(m_player->iCloseCw(), 0x10000013);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Closed));
  QCOMPARE(m_env->fakes.log->Count(NmDbg::kDbgLvl_Err, "not saved"), 1);
  // The page unloaded the open courseware under the player (a courseware refused after it): the
  // close that follows greys the row.
  Cw().SetUpdateAnswer(0);
  QCOMPARE(m_player->iOpenCw(), 0);
  QVERIFY(m_player->jGetPlayBttn()->isEnabled());
  Cw().SetLoaded(false);
  QCOMPARE(m_player->iCloseCw(), -1);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Closed));
  QVERIFY(!m_player->jGetPlayBttn()->isEnabled());
  Cw().SetLoaded(true);
}

void ExtnPlayerTest::fiveSecondsForward_data() {
  QTest::addColumn<bool>("prgpMode");
  QTest::addColumn<int>("end");
  // The end column is the range end expected while playing from 10000 ms: the audio length of
  // 600000 without paragraph mode, the end of paragraph 0 at 300000 with it.
  QTest::newRow("whole courseware") << false << 600000;
  QTest::newRow("paragraph mode") << true << 300000;
}

void ExtnPlayerTest::fiveSecondsForward() {
  QFETCH(bool, prgpMode);
  QFETCH(int, end);
  Cw().ExtnRule().iSetPrgpMode(prgpMode);
  Open();
  QSignalSpy pos(m_player.get(), &WPlayCwBaseTime::sigPlayPosMs);
  QCOMPARE(m_player->iSeekToMs(10000, true), 0);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Calls("iBeginLrn"), 1);
  QVERIFY(Press(Qt::Key_Right));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Audio()->RangeBegin(), 15000);
  QCOMPARE(Audio()->RangeEnd(), end);
  QCOMPARE(m_env->Fake()->CallsOf("Seek").back().arg, 15.0);
  // The spy was already watching during iSeekToMs(10000), so a count of 1 shows that a seek by
  // call reports nothing and the key step reports once.
  QCOMPARE(pos.count(), 1);
  QCOMPARE(pos.last().at(0).toInt(), 15000);
  QCOMPARE(m_player->jGetThumbnail()->jGetPlayMark(), 15000);
  // Paused: a step plays on at the new place without a new period.
  QVERIFY(Press(Qt::Key_Space));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Paused));
  QVERIFY(Press(Qt::Key_Left));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Audio()->RangeBegin(), 10000);
  QCOMPARE(Calls("iBeginLrn"), 1);
}

void ExtnPlayerTest::paragraphModeChangesTheRange() {
  // Two paragraphs, 0-80000 and 80000-600000. The position 65000 lies in the first, so switching
  // the mode has to move the range end from 600000 to 80000.
  Cw().SetPrgpEnds({80000, 600000});
  Cw().ExtnRule().iSetPrgpMode(false);
  Open();
  m_player->iSeekToMs(65000, true);
  QCOMPARE(Audio()->RangeEnd(), 600000);
  QVERIFY(m_player->jGetRuleBttn()->isEnabled());
  m_player->jGetRuleBttn()->click();
  NmPlayRule::NsAbsTime::WAbsTimeRule* popup = m_player->jGetRulePopup();
  QVERIFY(popup);
  // Counted before the switch: the new range must apply to the running playback without a restart
  // or a jump.
  const int plays = m_env->Fake()->Count("Play");
  const int seeks = m_env->Fake()->Count("Seek");
  // Emitting the popup's signal by hand stores nothing, so the test writes the mode into the rule
  // first.
  Cw().ExtnRule().iSetPrgpMode(true);
  emit popup->sigPrgpModeChanged(true);
  QCOMPARE(Audio()->RangeEnd(), 80000);
  QCOMPARE(m_env->Fake()->Count("Play"), plays);
  QCOMPARE(m_env->Fake()->Count("Seek"), seeks);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  // The popup is made once.
  m_player->jGetRuleBttn()->click();
  QCOMPARE(m_player->jGetRulePopup(), popup);
}

void ExtnPlayerTest::stripClickWhileStopped() {
  Open();
  QSignalSpy pos(m_player.get(), &WPlayCwBaseTime::sigPlayPosMs);
  auto* strip = m_player->jGetThumbnail();
  QVERIFY(strip->jGetImageWidth() > 100);
  const int x = static_cast<int>(40000 * strip->jGetScale());
  // Repeats the strip's own rounding to get the exact value expected. At a scale of 0.00147, for
  // example, 40000 ms falls on pixel 58, and pixel 58 reads back as 39455 ms.
  const int ms = static_cast<int>(x / strip->jGetScale());
  QVERIFY(qAbs(ms - 40000) < 2000);
  QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
  QCOMPARE(pos.count(), 1);
  QCOMPARE(pos.last().at(0).toInt(), ms);
  QCOMPARE(m_player->jGetCurPos(), ms);
  QCOMPARE(m_env->Fake()->CallsOf("Seek").back().arg, ms / 1000.0);
  QCOMPARE(m_env->Fake()->Count("Play"), 0);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
}

void ExtnPlayerTest::keys() {
  Open(20000);
  m_player->iCtrlPlay();
  const int pos = m_player->jGetCurPos();
  const int seeks = m_env->Fake()->Count("Seek");
  // These three keys are taken during playback but change neither state nor position, and cause no
  // seek.
  QVERIFY(Press(Qt::Key_Q, Qt::ControlModifier));
  QVERIFY(Press(Qt::Key_End));
  QVERIFY(Press(Qt::Key_B));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(m_player->jGetCurPos(), pos);
  QCOMPARE(m_env->Fake()->Count("Seek"), seeks);
  // A key the player has no use for is refused, which leaves it to the caller.
  QVERIFY(!Press(Qt::Key_F7));
  QVERIFY(Press(Qt::Key_V));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(Calls("iEndLrn"), 1);
  QVERIFY(Press(Qt::Key_Home));
  QCOMPARE(m_player->jGetCurPos(), 0);
}

void ExtnPlayerTest::keysBeforeOpening() {
  m_player.reset(new WPlayCwExtn);
  m_player->iSetCw(&Cw());
  m_player->iActivate();
  const int pos = m_player->jGetCurPos();
  // With no courseware open the play and step keys are still taken, yet they must not move the
  // position or reach the file player.
  for (int key : {int(Qt::Key_Right), int(Qt::Key_Left), int(Qt::Key_Home), int(Qt::Key_X), int(Qt::Key_Z)})
    QVERIFY(Press(key));
  QVERIFY(Press(Qt::Key_Right, Qt::ControlModifier));
  QCOMPARE(m_player->jGetCurPos(), pos);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Closed));
  QCOMPARE(m_env->Fake()->Count("Play") + m_env->Fake()->Count("Seek"), 0);
}

void ExtnPlayerTest::ruleButtonNeedsParagraphs() {
  // One paragraph over the whole audio leaves nothing to choose between, so the button stays
  // disabled, also once playback runs.
  Cw().SetPrgpEnds({600000});
  Open();
  QVERIFY(!m_player->jGetRuleBttn()->isEnabled());
  m_player->iCtrlPlay();
  QVERIFY(!m_player->jGetRuleBttn()->isEnabled());
}

void ExtnPlayerTest::refusedStartBeginsNoPeriod() {
  Open();
  // The file player now refuses Play. The learning period may begin only after a successful start,
  // otherwise time would be counted without any sound.
  m_env->Fake()->SetPlayResult(1);
  m_player->iCtrlPlay();
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(Calls("iBeginLrn"), 0);
}

void ExtnPlayerTest::repeatLibAtTheEnd() {
  m_env->SetCwEnded("Repeat Lib");
  Open(598000);
  QSignalSpy pos(m_player.get(), &WPlayCwBaseTime::sigPlayPosMs);
  QSignalSpy ended(m_player.get(), &WPlayCwBaseTime::sigCwEnded);
  m_player->iCtrlPlay();
  // Opened at 598000 of 600000 ms, so 2500 ms runs past the end.
  m_env->Advance(2500);
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  // At the end the player goes back to 0 and stays stopped. Playing again is left to whoever
  // receives sigCwEnded.
  QCOMPARE(pos.last().at(0).toInt(), 0);
  QCOMPARE(m_player->jGetThumbnail()->jGetPlayMark(), 0);
  QCOMPARE(m_player->jGetCurPos(), 0);
  QCOMPARE(Calls("iEndLrn"), 1);
}

void ExtnPlayerTest::paragraphRepeatThenNext() {
  // Paragraph 0 is 0-10000 ms; three plays, then the next paragraph without a question.
  Cw().SetPrgpEnds({10000, 600000});
  Cw().ExtnRule().iSetPrgpMode(true);
  Cw().ExtnRule().iSetPrgpRepeatTimes(3);
  Cw().ExtnRule().iSetPrgpEndOper(1);
  Open();
  m_player->iCtrlPlay();
  for (int play = 1; play <= 3; ++play) {
    // Every pass ends in a seek: back to 0 after the first two plays, on to 10000 after the third.
    // Waiting for it keeps the next Advance from running before the player has started again.
    const int seeks = m_env->Fake()->Count("Seek");
    m_env->Advance(10000);
    QTRY_VERIFY(m_env->Fake()->Count("Seek") > seeks);
  }
  QCOMPARE(Audio()->RangeBegin(), 10000);
  QCOMPARE(Audio()->RangeEnd(), 600000);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Box), 0);
}

QTEST_MAIN(ExtnPlayerTest)
#include "ExtnPlayerTest.moc"
