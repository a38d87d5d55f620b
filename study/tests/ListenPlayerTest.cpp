// The listen player over the in-memory courseware, the real controller and sound driver on the fake
// file player: opening, buttons and keys, strip clicks, paragraph and courseware ends, rule changes
// and closing.
#include <QDir>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <ctime>
#include <memory>

#include "base/AppDirs.h"
#include "base/PromptService.h"
#include "playback/TIPlaySoundDilgLstnV2.h"
#include "playback/TPlayRuleCombos.h"
#include "playback/WRuleBase.h"
#include "study/CPlayCtrlLstn.h"
#include "study/CThumbDrawDilg.h"
#include "playback/EnPlayStts.h"
#include "study/VPlayBttnDilg.h"
#include "study/WPlayCwListen.h"
#include "study/WThumbnailLrnDilg.h"
#include "study/tests/PlayerTestEnv.h"

using namespace NmPlayCw;
using namespace NmStudyTest;
using NmTest::EnPromptCall;

namespace {

const char* kNoDilgText =
    "No dialogue exists in this courseware.\nYou can only use the extensive learning mode. Or open another "
    "courseware. ";
const char* kNoScopeText =
    "No dialogue exists for the chosen learning scope.\nPlease change the learning scope (compare note, compare "
    "number)";

// The x of a column that shows the dialogue, -1 when none does.
int XOfDilg(NmThumbnail::WThumbnailLrnDilg* strip, int dilg) {
  for (int x = 0; x < strip->jGetImageWidth(); ++x) {
    NmThumbnail::SThumbPixelDilg e{NmThumbnail::kThumbPixel_Gap, -1};
    if (strip->jGetDilgDrawer()->GetPixelDilg(x, &e) == 0 && e.state == NmThumbnail::kThumbPixel_Dilg &&
        e.dilgIndx == dilg)
      return x;
  }
  return -1;
}

}  // namespace

class ListenPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_env.reset(new CPlayerEnv); }
  void cleanup() {
    m_player.reset();
    m_env.reset();
    WPlayCwBase::SetLrnClock({});
  }

  void opensOnTheStoredPosition_data();
  void opensOnTheStoredPosition();
  void opensWithoutDialogues();
  void audioThatDoesNotOpen();
  void playPauseAndKeys();
  void refusedStartBeginsNoPeriod();
  void periodsEndWhenPausedToo();
  void audioShorterThanTheCourseware_data();
  void audioShorterThanTheCourseware();
  void playStartsInTheScope();
  void stripClicks();
  void cwEnded_data();
  void cwEnded();
  void emptyScopeAtTheEnd();
  void paragraphEnd_data();
  void paragraphEnd();
  void stopInTheQuestionWhilePlaying();
  void ruleChanges();
  void stepWithoutItemsPlaysTheDefault();
  void closeStoresTheMiddleAndReportsAFailedSave();
  void screenshot();

 private:
  FakeCw& Cw() { return m_env->cw; }
  // Made, activated and opened on the courseware; shown so that the strip has its width.
  void Open(int storedPos = 0) {
    m_env->cw.getIntfPriv()->iSetLrnPos(1, storedPos);
    m_player.reset(new WPlayCwListen);
    m_player->resize(900, 40);
    m_player->show();
    m_player->iSetCw(&m_env->cw);
    QCOMPARE(m_player->iActivate(), 0);
    QCOMPARE(m_player->iOpenCw(), 0);
  }
  void Click(int bttn) { m_player->jGetPlayBttn()->jGetBttn(bttn)->click(); }
  bool Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e = Key(key, mods);
    return m_player->iKeyPressEvent(&e);
  }
  const SPlaySoundItem& Item() { return m_player->jGetPlaySound()->CurrentItem(); }
  // Moves the clock to the end of the playing range and waits for the next item to start.
  void PlayOut(int ms) {
    const int before = m_env->Fake()->Count("Play") + m_env->Fake()->Count("Seek");
    m_env->Advance(ms);
    QTRY_VERIFY(m_env->Fake()->Count("Play") + m_env->Fake()->Count("Seek") > before ||
                m_player->jGetPlayStts() != kPlayStts_Playing);
  }
  int Calls(const char* op) { return m_env->cw.Calls().Count(op); }

  std::unique_ptr<CPlayerEnv> m_env;
  std::unique_ptr<WPlayCwListen> m_player;
};

void ListenPlayerTest::opensOnTheStoredPosition_data() {
  QTest::addColumn<int>("pos");
  QTest::addColumn<int>("dilg");
  QTest::newRow("inside 10000-10501") << 10250 << 1;
  QTest::newRow("in the gap after it") << 11000 << 1;
  QTest::newRow("before the first") << 0 << 0;
  QTest::newRow("beyond the last") << 590000 << 3;
}

void ListenPlayerTest::opensOnTheStoredPosition() {
  QFETCH(int, pos);
  QFETCH(int, dilg);
  Cw().ClearDilgs();
  Cw().AddDilg(1000, 3000);
  Cw().AddDilg(10000, 10501);
  Cw().AddDilg(20000, 22000);
  Cw().AddDilg(400000, 402000);
  m_player.reset(new WPlayCwListen);
  QSignalSpy played(m_player.get(), &WPlayCwBaseDilg::sigPlayDilgIndx);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Closed));
  QVERIFY(!m_player->jGetRuleBttn()->isEnabled());
  m_player.reset();
  Open(pos);
  QSignalSpy after(m_player.get(), &WPlayCwBaseDilg::sigPlayDilgIndx);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(m_player->jGetCurPos(), dilg);
  QCOMPARE(m_player->jGetThumbnail()->jGetPlayMark(), dilg);
  QCOMPARE(m_env->Fake()->Count("Play"), 0);
  QCOMPARE(after.count(), 0);
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Box), 0);
  // Simple rule, two paragraphs: the rule button is on.
  QVERIFY(m_player->jGetRuleBttn()->isEnabled());
}

void ListenPlayerTest::opensWithoutDialogues() {
  Cw().ClearDilgs();
  Open();
  const auto boxes = m_env->fakes.prompt.Boxes();
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].title, QString("Error"));
  QCOMPARE(boxes[0].text, QString(kNoDilgText));
  QCOMPARE(boxes[0].kind, QMessageBox::Warning);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
}

void ListenPlayerTest::audioThatDoesNotOpen() {
  m_player.reset(new WPlayCwListen);
  m_player->iSetCw(&Cw());
  m_player->iActivate();
  m_env->Fake()->SetOpenResult(1);
  QCOMPARE(m_player->iOpenCw(), -1);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_OpenNoAudio));
  QVERIFY(!m_player->jGetPlayBttn()->isEnabled());
  QVERIFY(!m_player->jGetRuleBttn()->isEnabled());
  // A courseware that is not loaded.
  WPlayCwListen other;
  FakeCw unloaded;
  unloaded.SetLoaded(false);
  other.iSetCw(&unloaded);
  other.iActivate();
  QCOMPARE(other.iOpenCw(), -1);
  QCOMPARE(other.jGetPlayStts(), int(kPlayStts_Closed));
  // The page unloaded the open courseware under the player (a courseware refused after it): the
  // close that follows greys the row.
  m_env->Fake()->SetOpenResult(0);
  Open();
  QVERIFY(m_player->jGetPlayBttn()->isEnabled());
  Cw().SetLoaded(false);
  QCOMPARE(m_player->iCloseCw(), -1);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Closed));
  QVERIFY(!m_player->jGetPlayBttn()->isEnabled());
  Cw().SetLoaded(true);
}

void ListenPlayerTest::playPauseAndKeys() {
  Open();
  QSignalSpy played(m_player.get(), &WPlayCwBaseDilg::sigPlayDilgIndx);
  Click(kPlayBttn_Play);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Calls("iBeginLrn"), 1);
  QCOMPARE(Cw().RunningMode(), 1);
  QVERIFY(qAbs(Cw().Hist(1).frst - static_cast<int>(std::time(nullptr))) <= 2);
  QCOMPARE(Item().dilgIndex, 0);
  QCOMPARE(Item().beginMs, 1000);

  QVERIFY(Press(Qt::Key_Space));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Paused));
  QVERIFY(Press(Qt::Key_Space));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QVERIFY(Press(Qt::Key_Q, Qt::ControlModifier));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QVERIFY(!Press(Qt::Key_F7));
  // Next dialogue by key while playing plays it at once and tells the screen.
  QVERIFY(Press(Qt::Key_Right));
  QCOMPARE(Item().dilgIndex, 1);
  QCOMPARE(played.count(), 1);
  QCOMPARE(Calls("iBeginLrn"), 1);
  QCOMPARE(Calls("iEndLrn"), 0);

  // The screen's seek never tells the screen back.
  QCOMPARE(m_player->iSeekToDilgIndx(4, false), 0);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Item().dilgIndex, 4);
  QCOMPARE(m_player->jGetThumbnail()->jGetPlayMark(), 4);
  QCOMPARE(played.count(), 1);
  Click(kPlayBttn_Stop);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(Calls("iEndLrn"), 1);
  QCOMPARE(m_player->iSeekToDilgIndx(2, true), 0);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Item().dilgIndex, 2);
  QCOMPARE(Calls("iBeginLrn"), 2);
  QCOMPARE(played.count(), 1);
  // Opening again while playing stores the middle of the dialogue and stands on it.
  QCOMPARE(m_player->iOpenCw(), 0);
  QCOMPARE(Cw().Hist(1).lrnPos, 7500);
  QCOMPARE(Cw().UpdateCount(), 1);
  QCOMPARE(Calls("iEndLrn"), 2);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(m_player->jGetCurPos(), 2);
}

void ListenPlayerTest::refusedStartBeginsNoPeriod() {
  Open();
  m_env->Fake()->SetPlayResult(1);
  Click(kPlayBttn_Play);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(Calls("iBeginLrn"), 0);
  m_env->Fake()->SetPlayResult(0);
  Click(kPlayBttn_Play);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Calls("iBeginLrn"), 1);
}

// Closing or stopping a paused player ends its period there; a later play begins a new one, so
// the time the player stood still is never counted.
void ListenPlayerTest::periodsEndWhenPausedToo() {
  int now = 1000;
  WPlayCwBase::SetLrnClock([&now] { return now; });
  Open();
  Click(kPlayBttn_Play);
  now = 1060;
  QVERIFY(Press(Qt::Key_Space));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Paused));
  now = 1070;
  QCOMPARE(m_player->iCloseCw(), 0);
  QCOMPARE(Calls("iEndLrn"), 1);
  QCOMPARE(Cw().RunningMode(), 5);
  QCOMPARE(Cw().Hist(1).totalS, 70);
  QCOMPARE(Cw().Hist(1).last, 1070);
  now = 1100;
  QCOMPARE(m_player->iDeActivate(), 0);
  QCOMPARE(Calls("iEndLrn"), 1);
  QCOMPARE(Cw().Hist(1).totalS, 70);

  // Pause, stop, a long idle, play, stop: 20 s and 5 s.
  QCOMPARE(m_player->iActivate(), 0);
  QCOMPARE(m_player->iOpenCw(), 0);
  now = 2000;
  Click(kPlayBttn_Play);
  now = 2015;
  QVERIFY(Press(Qt::Key_Space));
  now = 2020;
  Click(kPlayBttn_Stop);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(Cw().Hist(1).totalS, 90);
  QCOMPARE(Cw().RunningMode(), 5);
  now = 5000;
  Click(kPlayBttn_Play);
  QCOMPARE(Cw().RunningMode(), 1);
  now = 5005;
  Click(kPlayBttn_Stop);
  QCOMPARE(Cw().Hist(1).totalS, 95);
  QCOMPARE(Calls("iBeginLrn"), 3);
  QCOMPARE(Calls("iEndLrn"), 3);

  // A step to another dialogue while paused stops the player, and ends the period as well.
  now = 6000;
  Click(kPlayBttn_Play);
  now = 6004;
  QVERIFY(Press(Qt::Key_Space));
  Click(kPlayBttn_FwdDilg);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(Cw().Hist(1).totalS, 99);
  QCOMPARE(Cw().RunningMode(), 5);
}

void ListenPlayerTest::audioShorterThanTheCourseware_data() {
  QTest::addColumn<QString>("option");
  QTest::newRow("Repeat Current") << "Repeat Current";
  QTest::newRow("Repeat Lib") << "Repeat Lib";
  QTest::newRow("No Repeat") << "No Repeat";
}

// An audio of 0.5 s under a courseware of 600 s: the first dialogue (1 s) lies beyond it. The
// player stops with one box naming the file, whatever the end option, and plays nothing more.
void ListenPlayerTest::audioShorterThanTheCourseware() {
  QFETCH(QString, option);
  m_env->SetCwEnded(option.toUtf8().constData());
  m_env->fakes.pool.SetLength(0.5);
  Open();
  QSignalSpy ended(m_player.get(), &WPlayCwBaseDilg::sigCwEnded);
  QSignalSpy played(m_player.get(), &WPlayCwBaseDilg::sigPlayDilgIndx);
  Click(kPlayBttn_Play);
  QTRY_COMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  const int seeks = m_env->Fake()->Count("Seek");
  QTest::qWait(200);
  QCOMPARE(m_env->Fake()->Count("Seek"), seeks);
  QCOMPARE(m_env->Fake()->Count("Play"), 0);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  const auto boxes = m_env->fakes.prompt.Boxes();
  QCOMPARE(int(boxes.size()), 1);
  QVERIFY2(boxes[0].text.contains("/tmp/fake/fake.ogg"), qPrintable(boxes[0].text));
  QCOMPARE(m_env->fakes.log->Count(NmDbg::kDbgLvl_Err, "beyond the end of the audio"), 1);
  QCOMPARE(ended.count(), 0);
  QCOMPARE(played.count(), 0);
  QCOMPARE(Cw().RunningMode(), 5);
  QVERIFY(m_player->jGetPlayBttn()->isEnabled());
  // Play again: the same single report.
  Click(kPlayBttn_Play);
  QTRY_COMPARE(m_env->fakes.prompt.Count(EnPromptCall::Box), 2);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
}

// Dialogue 1 is the only one in scope (listening difficulty 1 or more); the stored position lies
// on dialogue 0. Play starts on dialogue 1 and dialogue 0 is never played.
void ListenPlayerTest::playStartsInTheScope() {
  for (int d = 0; d < Cw().DilgCount(); ++d) Cw().SetLevel(2, d, d == 1 ? 1 : 0);
  Cw().Rules().iSetRuleType(6);
  auto* item = Cw().Rules().Cmplx().AddItem(kDilgClass_Diff, true, kCmpRltn_GE, 1);
  Open(1500);
  QCOMPARE(m_player->jGetCurPos(), 0);
  QSignalSpy played(m_player.get(), &WPlayCwBaseDilg::sigPlayDilgIndx);
  QVERIFY(Press(Qt::Key_X));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Item().dilgIndex, 1);
  QCOMPARE(m_player->jGetThumbnail()->jGetPlayMark(), 1);
  QCOMPARE(played.count(), 1);
  QCOMPARE(played.last().at(0).toInt(), 1);
  for (const auto& c : m_env->Fake()->CallsOf("Seek")) QVERIFY(qRound(c.arg * 1000) != 1000);
  // Nothing in scope any more: the play is refused with the scope message.
  Click(kPlayBttn_Stop);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  item->iSetEn(false);
  QVERIFY(!m_player->jGetPlayCtrl()->jHasDilgInScope());
  const int seeks = m_env->Fake()->Count("Seek");
  QVERIFY(Press(Qt::Key_X));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(m_env->Fake()->Count("Seek"), seeks);
  QCOMPARE(int(m_env->fakes.prompt.Boxes("Error").size()), 1);
}

void ListenPlayerTest::stripClicks() {
  // Only dialogues 4 and 5 (importance 4 and 5) are in scope.
  Cw().Rules().iSetRuleType(6);
  Cw().Rules().Cmplx().AddItem(kDilgClass_Impt, true, kCmpRltn_GE, 4);
  Open(305000);
  QCOMPARE(m_player->jGetCurPos(), 4);
  QSignalSpy played(m_player.get(), &WPlayCwBaseDilg::sigPlayDilgIndx);
  auto* strip = m_player->jGetThumbnail();
  const int x1 = XOfDilg(strip, 1);
  QVERIFY(x1 >= 0);
  QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x1, 5));
  QCOMPARE(strip->jGetPlayMark(), 1);
  QCOMPARE(played.count(), 1);
  QCOMPARE(played.last().at(0).toInt(), 1);
  QCOMPARE(m_player->jGetCurPos(), 1);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(m_env->Fake()->Count("Play"), 0);

  // Playing: the clicked dialogue plays at once, out of scope once at normal speed.
  m_player->iSeekToDilgIndx(5, true);
  QCOMPARE(Item().dilgIndex, 5);
  const int x2 = XOfDilg(strip, 2);
  QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x2, 5));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Item().dilgIndex, 2);
  QCOMPARE(Item().beginMs, 6000);
  QCOMPARE(Item().endMs, 9000);
  QCOMPARE(Item().repeatTimes, 1);
  QCOMPARE(Item().pauseMs, 0);
  QCOMPARE(Item().tempo, 100);
  QCOMPARE(played.last().at(0).toInt(), 2);
}

void ListenPlayerTest::cwEnded_data() {
  QTest::addColumn<QString>("option");
  QTest::addColumn<int>("state");
  QTest::addColumn<int>("cwEnded");
  QTest::newRow("Repeat Lib") << "Repeat Lib" << int(kPlayStts_Stopped) << 1;
  QTest::newRow("Repeat Current") << "Repeat Current" << int(kPlayStts_Playing) << 0;
  QTest::newRow("No Repeat") << "No Repeat" << int(kPlayStts_Stopped) << 0;
  QTest::newRow("missing") << "" << int(kPlayStts_Stopped) << 0;
}

void ListenPlayerTest::cwEnded() {
  QFETCH(QString, option);
  QFETCH(int, state);
  QFETCH(int, cwEnded);
  m_env->SetCwEnded(option.toUtf8().constData());
  // Dialogues 2 to 5 in scope (importance 2 and more).
  Cw().Rules().iSetRuleType(6);
  Cw().Rules().Cmplx().AddItem(kDilgClass_Impt, true, kCmpRltn_GE, 2);
  Open(306000);
  QSignalSpy played(m_player.get(), &WPlayCwBaseDilg::sigPlayDilgIndx);
  QSignalSpy ended(m_player.get(), &WPlayCwBaseDilg::sigCwEnded);
  // The end of the last dialogue: the signal comes after the mark and the text highlight.
  connect(m_player.get(), &WPlayCwBaseDilg::sigCwEnded, this, [&] {
    QCOMPARE(m_player->jGetThumbnail()->jGetPlayMark(), 2);
    QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  });
  Click(kPlayBttn_Play);
  QCOMPARE(Item().dilgIndex, 5);
  m_env->Advance(4000);
  QTRY_COMPARE(m_player->jGetCurPos(), 2);
  QCOMPARE(m_player->jGetPlayStts(), state);
  QCOMPARE(m_player->jGetThumbnail()->jGetPlayMark(), 2);
  QCOMPARE(played.count(), 1);
  QCOMPARE(played.last().at(0).toInt(), 2);
  QCOMPARE(ended.count(), cwEnded);
  QCOMPARE(Calls("iEndLrn"), state == kPlayStts_Stopped ? 1 : 0);
  if (state == kPlayStts_Playing) QCOMPARE(Item().beginMs, 6000);
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Box), 0);
}

void ListenPlayerTest::emptyScopeAtTheEnd() {
  m_env->SetCwEnded("Repeat Lib");
  Cw().Rules().iSetRuleType(6);
  auto* item = Cw().Rules().Cmplx().AddItem(kDilgClass_Other, true);
  Open(306000);
  QSignalSpy ended(m_player.get(), &WPlayCwBaseDilg::sigCwEnded);
  Click(kPlayBttn_Play);
  item->iSetEn(false);  // nothing is in scope any more
  m_env->Advance(4000);
  QTRY_COMPARE(m_env->fakes.prompt.Count(EnPromptCall::Box), 1);
  const auto boxes = m_env->fakes.prompt.Boxes("Error");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].text, QString(kNoScopeText));
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(Calls("iEndLrn"), 1);
  QCOMPARE(ended.count(), 0);
  // The player stands still: no further box follows.
  QTest::qWait(120);
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Box), 1);
}

void ListenPlayerTest::paragraphEnd_data() {
  QTest::addColumn<int>("oper");
  QTest::addColumn<int>("state");
  QTest::addColumn<int>("dilg");
  QTest::newRow("replay") << 0 << int(kPlayStts_Playing) << 0;
  QTest::newRow("next paragraph") << 1 << int(kPlayStts_Playing) << 3;
  QTest::newRow("stop") << 2 << int(kPlayStts_Stopped) << 2;
}

void ListenPlayerTest::paragraphEnd() {
  QFETCH(int, oper);
  QFETCH(int, state);
  QFETCH(int, dilg);
  FakeRuleSmpl& rule = Cw().Rules().Smpl();
  rule.iSetPrgpMode(true);
  rule.iSetPrgpRepeatTimes(1);
  rule.iSetPrgpEndOper(oper);
  Open(7000);
  // Reached by playing: the rule decides without asking.
  Click(kPlayBttn_Play);
  QCOMPARE(Item().dilgIndex, 2);
  m_env->Advance(3000);
  QTRY_VERIFY(m_player->jGetCurPos() == dilg && m_player->jGetPlayStts() == state);
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Box), 0);

  // The same end reached with the next-dialogue button asks; Next Paragraph while stopped moves
  // the mark and the highlight only.
  Click(kPlayBttn_Stop);
  m_player->iSeekToDilgIndx(2, false);
  QSignalSpy played(m_player.get(), &WPlayCwBaseDilg::sigPlayDilgIndx);
  m_env->fakes.prompt.QueueButton(QMessageBox::Ok);
  Click(kPlayBttn_FwdDilg);
  const auto boxes = m_env->fakes.prompt.Boxes();
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].kind, QMessageBox::Question);
  QCOMPARE(boxes[0].text, QString("This paragraph is finished."));
  QCOMPARE(boxes[0].informativeText, QString("What do you want to do next?"));
  QCOMPARE(boxes[0].buttons, QMessageBox::Ok | QMessageBox::Discard | QMessageBox::Cancel);
  QCOMPARE(boxes[0].escapeButton, QMessageBox::Cancel);
  QCOMPARE(boxes[0].buttonTexts.size(), 3);
  QCOMPARE(boxes[0].buttonTexts[0].second, QString("Next Paragraph"));
  QCOMPARE(m_player->jGetCurPos(), 3);
  QCOMPARE(m_player->jGetThumbnail()->jGetPlayMark(), 3);
  QCOMPARE(played.count(), 1);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
}

void ListenPlayerTest::stopInTheQuestionWhilePlaying() {
  FakeRuleSmpl& rule = Cw().Rules().Smpl();
  rule.iSetPrgpMode(true);
  rule.iSetPrgpRepeatTimes(1);
  rule.iSetPrgpEndOper(1);
  Open(7000);
  Click(kPlayBttn_Play);
  m_env->fakes.prompt.QueueButton(QMessageBox::Cancel);
  Click(kPlayBttn_FwdDilg);
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Box), 1);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Stopped));
  QCOMPARE(m_player->jGetPlaySound()->State(), int(NmPlaySoundV2::TIPlaySoundDilgLstnV2::kStopped));
  QCOMPARE(Calls("iEndLrn"), 1);
  QCOMPARE(m_player->jGetCurPos(), 2);
}

void ListenPlayerTest::ruleChanges() {
  Cw().Rules().Smpl().Repeat().iSetRptTms(1);
  Cw().Rules().Medium(3).AddItem(kDilgClass_Other, true)->Repeat().iSetRptTms(3);
  Open(3500);
  Click(kPlayBttn_Play);
  QCOMPARE(Item().repeatTimes, 1);
  // A new rule type while playing: the same dialogue again under it, in a new period.
  Cw().Rules().iSetRuleType(3);
  const int plays = m_env->Fake()->Count("Play");
  m_player->oRuleTypeChanged();
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Item().dilgIndex, 1);
  QCOMPARE(Item().repeatTimes, 3);
  QVERIFY(m_env->Fake()->Count("Play") > plays);
  QCOMPARE(Calls("iEndLrn"), 1);
  QCOMPARE(Calls("iBeginLrn"), 2);
  QVERIFY(m_player->jGetPlaySound()->RepeatTimesCombo()->isHidden());

  // Back to the simple rule: the driver's repeat combo acts on the playing dialogue.
  Cw().Rules().iSetRuleType(0);
  m_player->oRuleTypeChanged();
  QCOMPARE(Item().repeatTimes, 1);
  const int seeks = m_env->Fake()->Count("Seek");
  QComboBox* repeat = m_player->jGetPlaySound()->RepeatTimesCombo()->Combo();
  repeat->setCurrentIndex(repeat->findText("2"));
  QCOMPARE(Item().repeatTimes, 2);
  QCOMPARE(Item().dilgIndex, 1);
  QCOMPARE(m_env->Fake()->Count("Seek"), seeks);
  QCOMPARE(Calls("iBeginLrn"), 3);

  // A rule change in the popup restarts the dialogue.
  m_player->jGetRuleBttn()->click();
  auto* popup = qobject_cast<NmPlayRule::NmCommon::WRuleBase*>(m_player->jGetRulePopup(0));
  QVERIFY(popup);
  m_player->iSeekToDilgIndx(1, false);
  const int before = m_env->Fake()->Count("Seek") + m_env->Fake()->Count("Play");
  emit popup->sigRuleChanged();
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Item().dilgIndex, 1);
  QVERIFY(m_env->Fake()->Count("Seek") + m_env->Fake()->Count("Play") > before);
  QCOMPARE(Calls("iEndLrn"), 3);
  QCOMPARE(Calls("iBeginLrn"), 4);
  // The same popup at the next click.
  m_player->jGetRuleBttn()->click();
  QCOMPARE(m_player->jGetRulePopup(0), popup);
}

void ListenPlayerTest::stepWithoutItemsPlaysTheDefault() {
  // A complex rule whose scheme is not found: its steps have no items.
  Cw().Rules().iSetRuleType(6);
  Cw().Rules().Cmplx().AddItem(kDilgClass_Other, true);
  Open(3500);
  Click(kPlayBttn_Play);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCOMPARE(Item().dilgIndex, 1);
  QCOMPARE(Item().repeatTimes, 1);
  QCOMPARE(Item().pauseMs, 0);
  QCOMPARE(Item().tempo, 100);
  QCOMPARE(m_env->fakes.log->Count(NmDbg::kDbgLvl_Wrn, "has no item"), 1);
  // Played once, the next dialogue follows.
  m_env->Advance(1800);
  QTRY_COMPARE(Item().dilgIndex, 2);
}

void ListenPlayerTest::closeStoresTheMiddleAndReportsAFailedSave() {
  Cw().ClearDilgs();
  Cw().AddDilg(1000, 3000);
  Cw().AddDilg(10000, 10501);
  Open(10250);
  Click(kPlayBttn_Play);
  Cw().Calls().ClearCalls();
  QCOMPARE(m_player->iCloseCw(), 0);
  QCOMPARE(Cw().Hist(1).lrnPos, 10250);
  QCOMPARE(Calls("iSetLrnPos"), 1);
  QCOMPARE(Calls("iUpdateToFiles"), 1);
  QCOMPARE(Calls("iEndLrn"), 1);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Closed));
  QVERIFY(!m_player->jGetPlayBttn()->isEnabled());

  QCOMPARE(m_player->iOpenCw(), 0);
  Cw().SetUpdateAnswer(0x10000013);
  QCOMPARE(m_player->iCloseCw(), 0x10000013);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Closed));
  QCOMPARE(m_env->fakes.log->Count(NmDbg::kDbgLvl_Err, "not saved"), 1);
  // Deactivating a closed player saves nothing more.
  QCOMPARE(m_player->iDeActivate(), 0);
  QCOMPARE(Calls("iUpdateToFiles"), 2);
}

QTEST_MAIN(ListenPlayerTest)
#include "ListenPlayerTest.moc"

// The player's row while a dialogue plays, written to $TELLIMOR_SCREENSHOTS.
void ListenPlayerTest::screenshot() {
  const QString dir = qEnvironmentVariable("TELLIMOR_SCREENSHOTS");
  // a screenshot maker, not a check: without a folder it has nothing to do
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  const QString prevAppDir = NmAppBase::AppDir;
  NmAppBase::AppDir = QStringLiteral(TELLIMOR_APP_DIR "/");  // the program's icons
  Open(10250);
  NmAppBase::AppDir = prevAppDir;
  Click(kPlayBttn_Play);
  QCOMPARE(m_player->jGetPlayStts(), int(kPlayStts_Playing));
  QCoreApplication::processEvents();
  const QPixmap pix = m_player->grab();
  QVERIFY(!pix.isNull());
  QVERIFY(pix.save(dir + "/player_listen.png"));
}
