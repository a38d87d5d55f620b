// The imitation player over the in-memory courseware and the imitation driver on fake audio
// objects: opening, the courseware end, seeking, hot keys, refused plays and closing.
#include <QComboBox>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "playback/TPlaySoundImitate.h"
#include "playback/tests/support/FakeImitAudio.h"
#include "study/CPlayCtrlDilg.h"
#include "study/FPlayBttnDilg.h"
#include "study/FPlayCwImitate.h"
#include "playback/tests/support/FakeCw.h"

using namespace NmPlayCw::NmPlayCwLrn;
using NmPlaySound::TPlaySoundImitate;
using NmStudyTest::FakeCw;
using NmStudyTest::FakePlayCtrlDilg;
using NmTest::CScriptedPrompt;
using NmTest::EnPromptCall;

namespace {

// Compared whole with the question box in coursewareEnd, so a changed wording in the player makes
// the rows that expect a question fail.
const char kEndText[] = "The end is reached. Play from the beginning?";

// The fakes first, so that they outlive the player.
struct SEnv {
  CScriptedPrompt prompt;
  NmPlayTest::CFakeImitAudio fakes;
  FakeCw cw;
  std::unique_ptr<FPlayCwImitate> player;

  // The 400000 ms are set before the player exists, but the length counts only at opening:
  // refusedPlayLeavesThePlayerStopped still shortens it after this constructor and sees the
  // effect.
  SEnv() {
    fakes.decoderFormat.lengthMs = 400000;
    player.reset(new FPlayCwImitate(nullptr));
  }
  FakePlayCtrlDilg& Ctrl() { return cw.Setting().Imitate().Ctrl(); }
  TPlaySoundImitate* Driver() { return player->jGetPlaySound(); }
  // Activation must come before iOpenCw, since it inits the driver. Without it the player ends in
  // kPlayStts_OpenNoAudio. The result of iOpenCw is dropped here; the tests look at the play state
  // instead.
  void Open(bool activate = true) {
    player->iSetCw(&cw);
    if (activate) player->iActivate();
    player->iOpenCw();
  }
  // click() does nothing on a disabled button, so a test that uses this also depends on the row
  // being enabled.
  void Click(int id) { player->jGetPlayBttn()->jGetBttn(id)->click(); }
  // Asks the player and the driver together, so a player that reports playing over an idle driver
  // does not pass.
  bool Playing() { return player->jGetPlayStts() == kPlayStts_Playing && Driver()->CycleState() != 0; }
  int Calls(const char* op) { return cw.Calls().Count(op); }
  int Boxes(const QString& title) { return static_cast<int>(prompt.Boxes(title).size()); }
  // Hands the event straight to the player, without focus or an event loop. The result tells
  // whether the key was consumed, not whether it had an effect.
  bool Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent ev(QEvent::KeyPress, key, mods);
    return player->iKeyPressEvent(&ev);
  }
};

}  // namespace

// Each test builds its own SEnv, so settings, recorded calls and boxes do not carry over from one
// test to the next. Only the hot key table and AppDir are shared.
class ImitatePlayerTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this once before the other slots; the hot key table has to be filled before
  // hotKeys sends its keys.
  void initTestCase() {
    NmAppBase::InitGlobalHotKey();
    NmAppBase::AppDir = QStringLiteral(TELLIMOR_APP_DIR "/");
  }

  void constructionAndInterface() {
    SEnv env;
    FPlayCwImitate& p = *env.player;
    QCOMPARE(p.jGetLrnMode(), 2);
    // QCOMPARE needs the same type on both sides, hence the cast of the enum value to int, here
    // and below.
    QCOMPARE(p.jGetPlayStts(), static_cast<int>(kPlayStts_Closed));
    QVERIFY(!p.jGetPlayBttn()->isEnabled());
    QVERIFY(!env.Driver()->isEnabled());
    QCOMPARE(p.jGetRulePanel()->width(), 108);
    QCOMPARE(p.jGetComboNum()->count(), 6);
    QCOMPARE(p.jGetComboInterval()->itemText(4), QStringLiteral("4Sec"));
    // With several bases the interface part may lie at another address than the player itself. The
    // pointer is therefore converted to the interface first and only then to void*.
    QVERIFY(p.qt_metacast("IPlayMtrlDilgBase") == static_cast<void*>(static_cast<IPlayMtrlDilgBase*>(&p)));
    // Nothing loaded: the interface refuses.
    QCOMPARE(p.iOpenCw(), -1);
    QCOMPARE(p.iSeekToDilgIndx(0, true), -1);
    QCOMPARE(p.iCloseCw(), -1);
  }

  void openingWithAnEmptyScopeWarnsOnceAndLoadsTheSavedDialogue() {
    SEnv env;
    env.Ctrl().iSetCmpRltn(4);  // < 0: nothing
    // The 2 is the learning mode this player reports. The position is set before Open because
    // opening reads it: 4000 lies within 3200 to 5000, the range of dialogue 1, so the cursor
    // starts at 1.
    env.cw.getIntfPriv()->iSetLrnPos(2, 4000);  // inside dialogue 1
    env.Open();
    QCOMPARE(env.Boxes(QStringLiteral("Error")), 1);
    QCOMPARE(env.prompt.Boxes()[0].text,
             QStringLiteral("No dialogue exists for the chosen learning scope.\nPlease change the learning scope "
                            "(compare note, compare number)"));
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
    QCOMPARE(env.player->jGetCurPos(), 1);
    QCOMPARE(env.Driver()->CycleState(), 0);  // loaded, not played
    QCOMPARE(env.Calls("iBeginLrn"), 0);
    QCOMPARE(env.player->jGetComboRltn()->currentIndex(), 4);
    QVERIFY(env.player->jGetPlayBttn()->isEnabled());
  }

  void scopeWarningOnlyAfterTheFirstActivation() {
    SEnv env;
    env.Ctrl().iSetCmpRltn(0);  // everything
    env.Open(false);            // the driver is not inited: no audio
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_OpenNoAudio));
    QCOMPARE(env.prompt.Count(EnPromptCall::Box), 0);
    // The combo writes its choice through to the settings at once, even while the warning is held
    // back.
    env.player->jGetComboRltn()->setCurrentIndex(4);  // empty, but not yet activated
    QCOMPARE(env.Ctrl().iGetCmpRltn(), 4);
    QCOMPARE(env.prompt.Count(EnPromptCall::Box), 0);
    // Activation itself raises no box although the scope is empty at this point; the warning waits
    // for the next scope change that leaves nothing.
    env.player->iActivate();
    env.player->jGetComboNum()->setCurrentIndex(2);
    QCOMPARE(env.Ctrl().iGetCmpNum(), 2);  // < 2: dialogues 4 and 5, no warning
    QCOMPARE(env.prompt.Count(EnPromptCall::Box), 0);
    // Relation 4 with number 0 is the empty scope again, and now that the player is active the
    // change warns.
    env.player->jGetComboNum()->setCurrentIndex(0);
    QCOMPARE(env.Boxes(QStringLiteral("Error")), 1);
    // The repeat combo stores its index plus one (index 2 gives 3), while the interval combo
    // stores the index itself (index 3 gives 3).
    env.player->jGetComboRepeat()->setCurrentIndex(2);
    env.player->jGetComboInterval()->setCurrentIndex(3);
    QCOMPARE(env.Ctrl().iGetRepeatTimes(), 3);
    QCOMPARE(env.Ctrl().iGetIntervalBtwnDilgs(), 3);
  }

  // By button the stored choice decides, and only the dialog choice asks. By playback the player
  // asks whatever is stored. The two playback rows pair a choice with the opposite answer, Stop
  // with Yes and Single with No, so they pass only if the answer wins.
  void coursewareEnd_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("byPlayback");
    QTest::addColumn<int>("answer");  // queued answer, 0: none
    QTest::addColumn<bool>("plays");
    QTest::newRow("single by button") << int(kMtrlEnd_Single) << false << 0 << true;
    QTest::newRow("lib by button") << int(kMtrlEnd_Lib) << false << 0 << true;
    QTest::newRow("stop by button") << int(kMtrlEnd_Stop) << false << 0 << false;
    QTest::newRow("dialog by button, yes") << int(kMtrlEnd_Dilg) << false << int(QMessageBox::Yes) << true;
    QTest::newRow("stop by playback, yes") << int(kMtrlEnd_Stop) << true << int(QMessageBox::Yes) << true;
    QTest::newRow("single by playback, no") << int(kMtrlEnd_Single) << true << int(QMessageBox::No) << false;
  }
  void coursewareEnd() {
    QFETCH(int, choice);
    QFETCH(bool, byPlayback);
    QFETCH(int, answer);
    QFETCH(bool, plays);
    SEnv env;
    env.Ctrl().iSetMtrlEnd(choice);
    env.Open();
    // Index -1 stands for the last dialogue, 5 of 0 to 5.
    QCOMPARE(env.player->iSeekToDilgIndx(-1, true), 0);  // the last dialogue
    QCOMPARE(env.player->jGetCurPos(), 5);
    QVERIFY(env.Playing());
    // Queued before the trigger because the box is answered while the click or the signal is still
    // being handled. Pending() at 0 afterwards shows that the answer was used.
    if (answer) env.prompt.QueueButton(static_cast<QMessageBox::StandardButton>(answer));
    // Created after the seek, so that it counts only the signal caused by reaching the end.
    QSignalSpy shown(env.player.get(), &FPlayMtrlDilgBase::sigPlayDilgIndx);
    if (byPlayback)
      emit env.Driver()->sigPlayEnded();
    else
      env.Click(kPlayBttn_FwdDilg);
    QCOMPARE(env.prompt.Pending(), size_t(0));
    const auto questions = env.prompt.Boxes(QStringLiteral("Question"));
    QCOMPARE(static_cast<int>(questions.size()), answer ? 1 : 0);
    if (answer) {
      QCOMPARE(questions[0].text, QString::fromLatin1(kEndText));
      QCOMPARE(questions[0].buttons, QMessageBox::Yes | QMessageBox::No);
    }
    // The cursor returns to the first dialogue in both outcomes; the choice or answer only decides
    // whether playing goes on from there.
    QCOMPARE(env.player->jGetCurPos(), 0);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), 0);
    QCOMPARE(env.Playing(), plays);
    if (!plays) {
      QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
      QCOMPARE(env.Calls("iEndLrn"), 1);
    }
  }

  void seekingPlaysOnlyWhenAsked() {
    SEnv env;
    env.Open();
    QCOMPARE(env.player->iSeekToDilgIndx(-1, false), 0);
    QCOMPARE(env.player->jGetCurPos(), 5);
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
    QCOMPARE(env.Driver()->CycleState(), 0);
    // Navigation while stopped moves the cursor only.
    env.Click(kPlayBttn_BwdDilg);
    QCOMPARE(env.player->jGetCurPos(), 4);
    QVERIFY(!env.Playing());
    QCOMPARE(env.player->iSeekToDilgIndx(1, true), 0);
    QVERIFY(env.Playing());
    QCOMPARE(env.Calls("iBeginLrn"), 1);
    // While playing, navigation plays the new dialogue.
    env.Click(kPlayBttn_FwdDilg);
    QCOMPARE(env.player->jGetCurPos(), 2);
    QVERIFY(env.Playing());
    env.Click(kPlayBttn_Pause);
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Paused));
    env.Click(kPlayBttn_Play);
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Playing));
    QCOMPARE(env.player->iCtrlStop(), 0);
    QCOMPARE(env.player->iCtrlStop(), -1);  // already stopped
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
    // One period covers the whole stretch since the seek to dialogue 1: the step to dialogue 2,
    // the pause and the resume did not end it, and the refused second stop added no end.
    QCOMPARE(env.Calls("iEndLrn"), 1);
    // The driver's own buttons take over: the player stops.
    env.Click(kPlayBttn_Play);
    QVERIFY(env.Playing());
    emit env.Driver()->sigCtrlBttnClicked();
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
  }

  void refusedPlayLeavesThePlayerStopped() {
    SEnv env;
    // Dialogue 1 runs from 3200 to 5000 ms, so an audio of 4000 ms cuts it off. Must be set before
    // Open.
    env.fakes.decoderFormat.lengthMs = 4000;  // dialogue 0 readable, dialogue 1 not whole
    env.Open();
    env.Click(kPlayBttn_FwdDilg);
    QCOMPARE(env.player->jGetCurPos(), 1);
    env.Click(kPlayBttn_Play);
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
    // A learning period begins only once a play has really started, so a refused one leaves no
    // begin without an end.
    QCOMPARE(env.Calls("iBeginLrn"), 0);
    // The 0 reports the positioning alone; a caller has to read the play state to learn whether
    // anything plays.
    QCOMPARE(env.player->iSeekToDilgIndx(1, true), 0);  // positioned, but nothing plays
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
    QCOMPARE(env.Calls("iBeginLrn"), 0);
    // Dialogue 0 still fits in the audio, which shows that the earlier refusals do not block a
    // later play.
    env.Click(kPlayBttn_BwdDilg);
    env.Click(kPlayBttn_Play);
    QVERIFY(env.Playing());
    QCOMPARE(env.Calls("iBeginLrn"), 1);
  }

  void hotKeys() {
    SEnv env;
    // Before opening a matching key is consumed but reaches nothing.
    QVERIFY(env.Key(Qt::Key_Right));
    env.Open();
    QCOMPARE(env.player->jGetCurPos(), 0);
    // The rows run in order on one player, each starting where the previous one left the cursor.
    // End goes from 1 to 2, the last dialogue of the first paragraph (0 to 2), not to 5, the end
    // of the courseware.
    const struct {
      int key;
      Qt::KeyboardModifiers mods;
      bool handled;
      int pos;
    } keys[] = {
        {Qt::Key_Right, Qt::NoModifier, true, 1},    {Qt::Key_Less, Qt::ControlModifier, true, 1},
        {Qt::Key_Greater, Qt::ControlModifier, true, 1}, {Qt::Key_Q, Qt::ControlModifier, true, 1},
        {Qt::Key_A, Qt::NoModifier, false, 1},       {Qt::Key_End, Qt::NoModifier, true, 2},
        {Qt::Key_Home, Qt::NoModifier, true, 0},     {Qt::Key_Z, Qt::NoModifier, true, 0},  // not in paragraph mode
    };
    for (const auto& k : keys) {
      QCOMPARE(env.Key(k.key, k.mods), k.handled);
      QCOMPARE(env.player->jGetCurPos(), k.pos);
      QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
    }
    // X plays, Space pauses and V stops, also from the paused state.
    QVERIFY(env.Key(Qt::Key_X));
    QVERIFY(env.Playing());
    QVERIFY(env.Key(Qt::Key_Space));
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Paused));
    QVERIFY(env.Key(Qt::Key_V));
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
    QCOMPARE(env.prompt.Count(EnPromptCall::Box), 0);

    // Opened without audio: the keys are consumed and the cursor stays.
    SEnv noAudio;
    noAudio.Open(false);
    QCOMPARE(noAudio.player->jGetPlayStts(), static_cast<int>(kPlayStts_OpenNoAudio));
    // The cursor is read rather than assumed, as the test is only about it staying put.
    const int pos = noAudio.player->jGetCurPos();
    for (int key : {Qt::Key_Right, Qt::Key_End, Qt::Key_X}) {
      QVERIFY(noAudio.Key(key));
      QCOMPARE(noAudio.player->jGetCurPos(), pos);
      QCOMPARE(noAudio.player->jGetPlayStts(), static_cast<int>(kPlayStts_OpenNoAudio));
    }
  }

  void lastParagraphForwardKeyStops() {
    SEnv env;
    env.Ctrl().iSetPrgpMode(true);
    env.Open();
    QVERIFY(env.player->jGetGroupPrgp()->isChecked());
    QCOMPARE(env.player->iSeekToDilgIndx(4, true), 0);
    // Dialogue 4 is in the last paragraph (3 to 5), so the button is disabled. The key does not go
    // by the button's state: it is consumed and stops the player, with the cursor left in place.
    QVERIFY(!env.player->jGetPlayBttn()->jGetBttn(kPlayBttn_FwdPrgp)->isEnabled());
    QVERIFY(env.Key(Qt::Key_Right, Qt::ControlModifier));
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Stopped));
    QCOMPARE(env.player->jGetCurPos(), 4);
  }

  // The paragraph settings are made before Open. With one repeat the first end signal already
  // finishes the paragraph.
  void paragraphEnd() {
    SEnv env;
    env.Ctrl().iSetPrgpMode(true);
    env.Ctrl().iSetPrgpRepeatTimes(1);
    env.Ctrl().iSetPrgpEndOper(kPrgpEndOper_Nxt);
    env.Open();
    // Reached with the button: always the box; Replay goes to the paragraph's first dialogue.
    QCOMPARE(env.player->iSeekToDilgIndx(2, true), 0);
    // Discard is the Replay button of this box. The stored choice would lead to dialogue 3, so
    // landing on 0 shows that the answer was followed instead.
    env.prompt.QueueButton(QMessageBox::Discard);
    env.Click(kPlayBttn_FwdDilg);
    QCOMPARE(env.prompt.Pending(), size_t(0));
    const auto boxes = env.prompt.Boxes();
    QCOMPARE(static_cast<int>(boxes.size()), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("This paragraph is finished."));
    QCOMPARE(boxes[0].informativeText, QStringLiteral("What do you want to do next?"));
    QCOMPARE(env.player->jGetCurPos(), 0);
    QVERIFY(env.Playing());
    // Reached by playback: the stored choice (next paragraph) without a box.
    QCOMPARE(env.player->iSeekToDilgIndx(2, true), 0);
    emit env.Driver()->sigPlayEnded();
    QCOMPARE(env.player->jGetCurPos(), 3);
    QVERIFY(env.Playing());
    // Still the one box from the button part; the end by playback added none.
    QCOMPARE(env.prompt.Count(EnPromptCall::Box), 1);
    // An end that arrives after a stop starts nothing.
    env.player->iCtrlStop();
    // Mimics an end signal already on its way when the player was stopped. Handling it as a normal
    // end would move the cursor or restart the sound.
    emit env.Driver()->sigPlayEnded();
    QCOMPARE(env.player->jGetCurPos(), 3);
    QVERIFY(!env.Playing());
  }

  void closingSavesThePositionAndReportsAFailedSave() {
    // Declared before the environment, so that the log outlives the player and also takes what is
    // written during its destruction.
    NmTest::CScopedRecordingLog log;
    SEnv env;
    env.Open();
    QCOMPARE(env.player->iSeekToDilgIndx(1, true), 0);
    // The hexadecimal literal does not fit a signed int, hence the casts. The test only needs a
    // nonzero answer that iCloseCw passes on unchanged.
    env.cw.SetUpdateAnswer(static_cast<int>(0x80004005));
    QCOMPARE(env.player->iCloseCw(), static_cast<int>(0x80004005));
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Closed));
    // Closing stores the middle of the current dialogue, (3200 + 5000) / 2 = 4100. It is set even
    // though the save fails, and reopening finds dialogue 1 from it.
    QCOMPARE(env.cw.Hist(2).lrnPos, (3200 + 5000) / 2);
    QCOMPARE(env.Calls("iEndLrn"), 1);
    QVERIFY(!env.Driver()->IsOpened());
    QVERIFY(log->Has("NmPlayCw::NmPlayCwLrn::FPlayMtrlDilgBase::iCloseCw", "Courseware not saved"));
    // Opened again at the saved position; deactivation closes and terminates.
    env.cw.SetUpdateAnswer(0);
    env.player->iOpenCw();
    QCOMPARE(env.player->jGetCurPos(), 1);
    QCOMPARE(env.player->iDeActivate(), 0);
    QCOMPARE(env.player->jGetPlayStts(), static_cast<int>(kPlayStts_Closed));
    QVERIFY(!env.Driver()->IsInited());
    // One update from the failed close and one from the close inside iDeActivate.
    QCOMPARE(env.cw.UpdateCount(), 2);
  }
};

QTEST_MAIN(ImitatePlayerTest)
#include "ImitatePlayerTest.moc"
