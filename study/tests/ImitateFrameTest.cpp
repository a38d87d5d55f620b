// The imitation frame from the factory over the in-memory courseware, with the real imitation
// player and text view on fake audio objects: the bare frame before its first activation, the
// speaking-difficulty keys, the boxes that show the stored settings, the dictionary box, closing,
// playing and the export window.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "playback/tests/support/FakeImitAudio.h"
#include "shell/CErrorProcessing.h"
#include "playback/EnPlayStts.h"
#include "study/ExptSnglCw.h"
#include "study/FPlayCwImitate.h"
#include "study/StudyDraw.h"
#include "study/TLrnModeImitateV3.h"
#include "study/WDrawCwLrn.h"
#include "study/tests/PlayerTestEnv.h"
#include "study/tests/support/FakeCwText.h"

using namespace NmLrnMode;
using namespace NmStudyTest;
using NmPlayCw::NmPlayCwLrn::FPlayCwImitate;
using NmTest::EnPromptCall;

namespace {

// DictSource is a plain function with no object of its own, so the dictionary it hands out sits in
// this file-level pointer. SEnv points it at its own fake and clears it again; a test can set it
// to null in between to play a missing dictionary library.
FakeDict* g_pDict = nullptr;
NiDll::NiDict::IDict* DictSource() { return g_pDict; }

// Stands in for the export window. It keeps the courseware it is given and sets the caller's flag
// when destroyed, so a test can tell that the frame really deletes the window. The flag must
// outlive the window.
class FakeExport : public IExptSnglCw {
 public:
  FakeExport(QWidget* parent, bool* deleted) : IExptSnglCw(parent), m_pDeleted(deleted) {}
  ~FakeExport() override { *m_pDeleted = true; }
  int iSetCw(NiCwIfo::ICwIfo* cw) override {
    m_pCw = cw;
    return 0;
  }
  int iOpenCw(const wchar_t*) override { return -1; }
  NiCwIfo::ICwIfo* m_pCw = nullptr;

 private:
  bool* m_pDeleted;
};

// The fakes first, so that they outlive the frame.
struct SEnv {
  // The old option pointer is saved in the initialiser list, before the body replaces the global,
  // so that the destructor can put it back.
  SEnv() : m_pPrevOption(g_pOption) {
    g_pOption = &option;
    NmAppBase::InitGlobalHotKey();
    g_pDict = &dict;
    UiDrawCw::SetStudyDictSource(&DictSource);
    // An empty factory here and in the destructor keeps one test's factory, whose lambda may refer
    // to that test's locals, from reaching the next test.
    SetExptSnglCwFactory({});
    audio.decoderFormat.lengthMs = 400000;
  }
  // The frame is a child of the page, so it has to go first: deleting the page would delete the
  // frame too, and the unique_ptr would then delete it a second time. The globals are reset only
  // after both are gone, while the fakes they point at still exist.
  ~SEnv() {
    frame.reset();
    page.reset();
    SetExptSnglCwFactory({});
    UiDrawCw::SetStudyDictSource(nullptr);
    g_pDict = nullptr;
    g_pOption = m_pPrevOption;
  }
  // Builds the frame and hands it the courseware but does not activate it, for tests that look at
  // the state before activation. Call it once per SEnv, because replacing the page would delete
  // the frame that the other pointer still holds.
  TLrnModeImitateV3* Make() {
    page.reset(new QWidget);
    page->resize(1000, 700);
    page->show();
    frame.reset(qobject_cast<TLrnModeImitateV3*>(CreateLrnModeFrame(kLrnMode_Imit, page.get())));
    frame->resize(1000, 700);
    frame->show();
    frame->iSetCw(&cw);
    return frame.get();
  }
  // Drops the result of iActivate; tests that care about it call Make and compare the result
  // themselves.
  TLrnModeImitateV3* Open() {
    Make();
    frame->iActivate();
    return frame.get();
  }
  // Calls the frame's key handler directly instead of sending the event through Qt, so keyboard
  // focus plays no part and the test sees whether the key was used.
  bool Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent ev(QEvent::KeyPress, key, mods);
    return frame->iKeyPressEvent(&ev);
  }
  // Goes through unsigned char so that the level compares as a non-negative int. Dialogues count
  // from 0.
  int Level(int kind, int dilg) { return static_cast<unsigned char>(cw.getIntfDilg()->iGetDilgDiff(kind, dilg)); }
  FakeSettingImitate& Imitate() { return cw.Setting().Imitate(); }
  // Needs an activated frame, since the player does not exist before the first activation.
  int State() { return frame->jGetPlayer()->jGetPlayStts(); }

  NmTest::CScriptedPrompt prompt;
  NmTest::CScopedRecordingLog log;
  NmPlayTest::CFakeImitAudio audio;
  CFakeOption option;
  FakeCwText cw;
  FakeDict dict;
  std::unique_ptr<QWidget> page;
  std::unique_ptr<TLrnModeImitateV3> frame;

 private:
  NmOption::IOption* m_pPrevOption;
};

}  // namespace

// Qt Test runs the private slots as tests, feeding those with a matching _data slot one row at a
// time. Each test builds its own SEnv, so levels, settings and recorded calls start afresh for
// every test and every row.
class ImitateFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { NmAppBase::AppDir = QStringLiteral(TELLIMOR_APP_DIR "/"); }

  void bareUntilTheFirstActivation() {
    SEnv env;
    env.Imitate().Ctrl().iSetCmpRltn(0);
    env.cw.getIntfPriv()->iSetLrnPos(kLrnMode_Imit, 4000);  // inside dialogue 1
    TLrnModeImitateV3* f = env.Make();
    QCOMPARE(QString(f->metaObject()->className()), QString("NmLrnMode::TLrnModeImitateV3"));
    QCOMPARE(f->parentWidget(), env.page.get());
    QCOMPARE(f->jGetLrnMode(), 2);
    // Kind 3 is the level that this frame's keys and buttons change; levelKeys checks that kinds 1
    // and 2 stay as they were.
    QCOMPARE(f->jGetDiffKind(), 3);
    // Stored only: no player, no view, no side panel, and nothing asked of the courseware.
    QCOMPARE(f->iSetSetting(nullptr), 0);
    QVERIFY(!f->jIsInited());
    QVERIFY(!f->jGetPlayer() && !f->findChild<FPlayCwImitate*>());
    QVERIFY(!f->jGetView() && !f->findChild<UiDrawCw::WDrawCwLrnBase*>());
    QVERIFY(!f->jGetSidePanel() && !f->layout());
    QCOMPARE(f->jGetActvPosMs(), 0);
    // Before activation, opening reports failure, while stopping with nothing to stop counts as
    // success.
    QCOMPARE(f->iOpenCw(), -1);
    QCOMPARE(f->iCtrlStop(), 0);
    QVERIFY(!env.Key(Qt::Key_Up));
    QCOMPARE(env.cw.Calls().Count("iSetDilgDiff"), 0);
    QCOMPARE(env.cw.UpdateCount(), 0);

    // The first activation builds everything and hands the courseware kept on.
    QCOMPARE(f->iActivate(), 0);
    QVERIFY(f->jIsInited());
    QVERIFY(f->jGetPlayer() && f->jGetPlayer()->parentWidget() == f);
    QVERIFY(f->jGetView() && f->jGetView()->parentWidget() == f);
    QCOMPARE(f->jGetView()->minimumSize(), QSize(500, 360));
    QCOMPARE(f->jGetPlayer()->jGetRulePanel()->parentWidget(), f->jGetSidePanel());
    QCOMPARE(env.State(), int(kPlayStts_Stopped));
    QCOMPARE(f->jGetPlayer()->jGetCurPos(), 1);
    QCOMPARE(f->jGetView()->jGetPlayPos().EvtIndx, env.cw.getIntfEvt()->iGetDilgEvtIndx(1));
    QVERIFY(f->jGetSidePanel()->isEnabled());
    // The reported position is the middle of the current dialogue, not the stored 4000 ms. A
    // dialogue from 3000 to 5000 ms, for example, would give (3000 + 5000) / 2 = 4000.
    QCOMPARE(f->jGetActvPosMs(), (env.cw.getIntfDilg()->iGetDilgBeginMs(1) + env.cw.getIntfDilg()->iGetDilgEndMs(1)) / 2);
    QCOMPARE(f->jGetExportBttn()->text(), QString("ExportMp3"));
    // The export button sits below the level buttons, clear of them.
    QCOMPARE(f->jGetExportBttn()->size(), QSize(75, 26));
    // Both rectangles are mapped into the frame's coordinates, because positions relative to
    // different parents could not be compared. QRect::bottom() is the last row inside the
    // rectangle: top 100 and height 26 give 125.
    const QRect diffDown(f->jGetDiffDecrease()->mapTo(f, QPoint(0, 0)), f->jGetDiffDecrease()->size());
    const QRect exportAt(f->jGetExportBttn()->mapTo(f, QPoint(0, 0)), f->jGetExportBttn()->size());
    QVERIFY(!exportAt.intersects(diffDown) && exportAt.top() >= diffDown.bottom());
    QVERIFY(f->jGetDiffIncrease()->toolTip().startsWith("Increase the difficulty level  Hotkey: "));
    // A second activation builds nothing new.
    const int widgets = QApplication::allWidgets().size();
    QCOMPARE(f->iActivate(), 0);
    // Counting every widget in the application also catches extra ones made outside the frame,
    // which findChildren would miss.
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    QCOMPARE(int(f->findChildren<FPlayCwImitate*>().size()), 1);
  }

  void activationWithoutCourseware() {
    SEnv env;
    env.cw.SetLoaded(false);
    TLrnModeImitateV3* f = env.Make();
    // Activation succeeds without loaded courseware: the controls are built, but the side panel
    // stays disabled and the player closed.
    QCOMPARE(f->iActivate(), 0);
    QVERIFY(!f->jGetSidePanel()->isEnabled());
    QCOMPARE(env.State(), int(kPlayStts_Closed));
    QVERIFY(!f->jGetView()->jGetLoaded());
    QCOMPARE(f->iOpenCw(), -1);
    QCOMPARE(f->iCloseCw(), -1);
    QCOMPARE(f->iCtrlStop(), 0);
    QCOMPARE(f->jGetActvPosMs(), 0);
    QCOMPARE(env.cw.UpdateCount(), 0);
  }

  void withoutAudioTheCoursewareStaysLoadedAndShown() {
    SEnv env;
    env.audio.supplyIn = false;  // no recorder: the driver cannot start
    env.cw.getIntfPriv()->iSetLrnPos(kLrnMode_Imit, 4000);
    TLrnModeImitateV3* f = env.Make();
    QCOMPARE(f->iActivate(), 0);
    QVERIFY(env.cw.iGetIsLoaded());
    // A state apart from Closed: the courseware is open and the view stands at dialogue 1, only
    // the sound is missing.
    QCOMPARE(env.State(), int(kPlayStts_OpenNoAudio));
    QCOMPARE(f->jGetView()->jGetPlayPos().EvtIndx, env.cw.getIntfEvt()->iGetDilgEvtIndx(1));
    QCOMPARE(f->iOpenCw(), 0);
    QVERIFY(env.cw.iGetIsLoaded());
  }

  void levelKeys_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("expect");
    const int ctrl = Qt::ControlModifier;
    // The casts to int matter, as Qt Test checks the type of each value against its column and
    // aborts on a mismatch.
    QTest::newRow("Up at 2") << 2 << int(Qt::Key_Up) << 0 << 3;
    QTest::newRow("W at 0") << 0 << int(Qt::Key_W) << 0 << 1;
    QTest::newRow("Up at the top") << 5 << int(Qt::Key_Up) << 0 << 5;
    // A stored 9 lies above the top level 5. The result is 5, as if the level were first brought
    // down to 5 and then held there.
    QTest::newRow("Up at 9") << 9 << int(Qt::Key_Up) << 0 << 5;
    QTest::newRow("Down at 3") << 3 << int(Qt::Key_Down) << 0 << 2;
    // The same limit applied before the step: 9 counts as 5, and one down gives 4, not 8.
    QTest::newRow("S at 9") << 9 << int(Qt::Key_S) << 0 << 4;
    QTest::newRow("Down at 0") << 0 << int(Qt::Key_Down) << 0 << 0;
    QTest::newRow("Ctrl+Up: no level key here") << 2 << int(Qt::Key_Up) << ctrl << 2;
  }

  void levelKeys() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, expect);
    SEnv env;
    env.cw.SetLevel(3, 0, start);
    env.cw.SetLevel(1, 0, 1);
    env.cw.SetLevel(2, 0, 1);
    TLrnModeImitateV3* f = env.Open();
    QCOMPARE(f->jGetPlayer()->jGetCurPos(), 0);
    // No visibility test: hidden buttons change nothing.
    f->jGetDiffIncrease()->hide();
    f->jGetDiffDecrease()->hide();
    // Drops the calls recorded while opening, so that the count below covers the key press alone.
    env.cw.Calls().ClearCalls();
    const bool used = env.Key(key, Qt::KeyboardModifiers(mods));
    QCOMPARE(env.Level(3, 0), expect);
    QCOMPARE(env.Level(1, 0), 1);
    QCOMPARE(env.Level(2, 0), 1);
    // A level that does not change is not written: Up at 5 gives no call, while Up at 9 gives one,
    // because 9 becomes 5.
    QCOMPARE(env.cw.Calls().Count("iSetDilgDiff"), expect == start ? 0 : 1);
    // Plain level keys count as used even at the ends of the range. With Ctrl the answer belongs
    // to the view, so it is not checked here.
    if (mods == 0) QVERIFY(used);
  }

  void ctrlUpGoesToTheView() {
    SEnv env;
    TLrnModeImitateV3* f = env.Open();
    // The view's answer for a key it scrolls with; the frame must pass it on unchanged.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    const bool viewAnswer = static_cast<UiDrawCw::IDrawCwLrnDilg*>(f->jGetView())->iKeyPressEvent(&up);
    QCOMPARE(env.Key(Qt::Key_Up, Qt::ControlModifier), viewAnswer);
    QCOMPARE(env.cw.Calls().Count("iSetDilgDiff"), 0);
  }

  void levelButtons() {
    SEnv env;
    env.cw.SetLevel(3, 0, 1);
    TLrnModeImitateV3* f = env.Open();
    f->jGetDiffIncrease()->click();
    f->jGetDiffIncrease()->click();
    // Two clicks up take 1 to 3; the click down below brings it to 2.
    QCOMPARE(env.Level(3, 0), 3);
    f->jGetDiffDecrease()->click();
    QCOMPARE(env.Level(3, 0), 2);
  }

  void boxesShowTheStoredValues_data() {
    QTest::addColumn<bool>("trgt");
    QTest::addColumn<bool>("natv");
    QTest::addColumn<bool>("dict");
    QTest::newRow("all on") << true << true << true;
    QTest::newRow("all off") << false << false << false;
    QTest::newRow("target only, dictionary on") << true << false << true;
    QTest::newRow("native only, dictionary off") << false << true << false;
  }

  void boxesShowTheStoredValues() {
    QFETCH(bool, trgt);
    QFETCH(bool, natv);
    QFETCH(bool, dict);
    SEnv env;
    // First the opposite values, then the ones under test on the next opening.
    env.Imitate().Draw().iSetShowTarget(!trgt);
    env.Imitate().Draw().iSetShowNative(!natv);
    env.Imitate().Dict().iSetPopDict(!dict);
    TLrnModeImitateV3* f = env.Open();
    QCOMPARE(f->jGetShowTrgtBox()->isChecked(), !trgt);
    QCOMPARE(f->jGetShowNatvBox()->isChecked(), !natv);
    QCOMPARE(f->jGetPopDictBox()->isChecked(), !dict);
    // Closing and reopening the same frame shows that the boxes are read from the settings at each
    // opening, not just when they are built.
    QCOMPARE(f->iCloseCw(), 0);
    env.Imitate().Draw().iSetShowTarget(trgt);
    env.Imitate().Draw().iSetShowNative(natv);
    env.Imitate().Dict().iSetPopDict(dict);
    QCOMPARE(f->iOpenCw(), 0);
    QCOMPARE(f->jGetShowTrgtBox()->isChecked(), trgt);
    QCOMPARE(f->jGetShowNatvBox()->isChecked(), natv);
    QCOMPARE(f->jGetPopDictBox()->isChecked(), dict);
    QVERIFY(!f->jGetPopDictBox()->isHidden());
    // A click on a text switch stores it.
    f->jGetShowNatvBox()->click();
    QCOMPARE(env.Imitate().Draw().iGetShowNative(), !natv);
  }

  void dictionaryBox() {
    SEnv env;
    TLrnModeImitateV3* f = env.Open();
    QVERIFY(!f->jGetPopDictBox()->isChecked() && !env.dict.m_bOn);
    f->jGetPopDictBox()->click();
    QVERIFY(env.dict.m_bOn);
    QVERIFY(env.Imitate().Dict().iGetPopDict());
    f->jGetPopDictBox()->click();
    QVERIFY(!env.dict.m_bOn);
    QVERIFY(!env.Imitate().Dict().iGetPopDict());
    // Without the dictionary library the box goes away and the setting stays.
    g_pDict = nullptr;
    // The box was unchecked, so this click asks to turn the dictionary on. With no dictionary to
    // be had, the setting must still read false afterwards.
    f->jGetPopDictBox()->click();
    QVERIFY(f->jGetPopDictBox()->isHidden());
    QVERIFY(!env.Imitate().Dict().iGetPopDict());
  }

  void closeSavesAndDisables_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("saved") << 0;
    QTest::newRow("unwritable") << 0x10000013;
  }

  void closeSavesAndDisables() {
    QFETCH(int, answer);
    SEnv env;
    TLrnModeImitateV3* f = env.Open();
    QVERIFY(f->jGetSidePanel()->isEnabled());
    env.cw.SetUpdateAnswer(answer);
    env.prompt.Clear();
    // Closing returns 0 even when the save fails; the error box is the only sign of the failure.
    QCOMPARE(f->iCloseCw(), 0);
    QVERIFY(!f->jGetSidePanel()->isEnabled());
    QCOMPARE(env.State(), int(kPlayStts_Closed));
    QVERIFY(env.cw.UpdateCount() >= 1);
    const auto boxes = env.prompt.Boxes("Error");
    QCOMPARE(int(boxes.size()), answer ? 1 : 0);
    // What was not kept, and the file that failed.
    if (answer)
      QVERIFY2(boxes[0].text.startsWith("The learning history of \"/tmp/fake/fake\" was not saved.") &&
                   boxes[0].text.contains("could not be saved"),
               qPrintable(boxes[0].text));
    // Leaving the mode closes nothing twice.
    const int saves = env.cw.UpdateCount();
    // With the courseware already unloaded, leaving the mode must not save again.
    env.cw.SetLoaded(false);
    QCOMPARE(f->iDeActivate(), 0);
    QCOMPARE(env.cw.UpdateCount(), saves);
  }

  void playFromTheBeginOrHere() {
    SEnv env;
    env.cw.getIntfPriv()->iSetLrnPos(kLrnMode_Imit, 4000);
    TLrnModeImitateV3* f = env.Open();
    QCOMPARE(f->jGetPlayer()->jGetCurPos(), 1);
    QCOMPARE(f->iCtrlPlay(false), 0);
    QCOMPARE(env.State(), int(kPlayStts_Playing));
    QCOMPARE(f->jGetPlayer()->jGetCurPos(), 1);
    QCOMPARE(f->iCtrlStop(), 0);
    QCOMPARE(env.State(), int(kPlayStts_Stopped));
    // True starts from dialogue 0 although the player stood at 1; false, above, went on from the
    // current dialogue.
    QCOMPARE(f->iCtrlPlay(true), 0);
    QCOMPARE(env.State(), int(kPlayStts_Playing));
    QCOMPARE(f->jGetPlayer()->jGetCurPos(), 0);
    QCOMPARE(f->jGetView()->jGetPlayPos().EvtIndx, env.cw.getIntfEvt()->iGetDilgEvtIndx(0));
    QCOMPARE(f->iCloseCw(), 0);
    QCOMPARE(env.State(), int(kPlayStts_Closed));
  }

  void exportAsksForTheDialogueWindow() {
    SEnv env;
    int askedMode = -1;
    QWidget* askedParent = nullptr;
    bool deleted = false;
    SetExptSnglCwFactory([&](int mode, QWidget* parent) -> IExptSnglCw* {
      askedMode = mode;
      askedParent = parent;
      return new FakeExport(parent, &deleted);
    });
    TLrnModeImitateV3* f = env.Open();
    // Playback is started first, so that the Stopped state seen by the dialog handler proves that
    // export stops the player before the window runs.
    f->iCtrlPlay(false);
    int stateAtExec = -1;
    NiCwIfo::ICwIfo* cwAtExec = nullptr;
    // The handler runs in place of the modal window. The window is gone once the click returns, so
    // what it held is copied out here.
    env.prompt.QueueDialog([&](QDialog* d) {
      stateAtExec = env.State();
      cwAtExec = static_cast<FakeExport*>(d)->m_pCw;
      return QDialog::Accepted;
    });
    f->jGetExportBttn()->click();
    QCOMPARE(askedMode, 2);
    QCOMPARE(askedParent, static_cast<QWidget*>(f));
    QCOMPARE(env.prompt.Count(EnPromptCall::Dialog), 1);
    QCOMPARE(stateAtExec, int(kPlayStts_Stopped));
    QCOMPARE(cwAtExec, static_cast<NiCwIfo::ICwIfo*>(&env.cw));
    QVERIFY(deleted);
  }

  void exportFailureIsShown() {
    SEnv env;
    // Throws a plain string literal, not a std::exception. The frame has to catch that type and
    // turn it into an error box and a log entry, with the panel still enabled.
    SetExptSnglCwFactory([](int, QWidget*) -> IExptSnglCw* { throw "MP3 encoder library not found"; });
    TLrnModeImitateV3* f = env.Open();
    env.prompt.Clear();
    f->jGetExportBttn()->click();
    const auto boxes = env.prompt.Boxes("Error");
    QCOMPARE(int(boxes.size()), 1);
    QCOMPARE(boxes[0].text, QString("MP3 encoder library not found"));
    QCOMPARE(env.prompt.Count(EnPromptCall::Dialog), 0);
    QVERIFY(env.log->Count(NmDbg::kDbgLvl_Err, "MP3 encoder library not found") >= 1);
    QVERIFY(f->jGetSidePanel()->isEnabled());
    QCOMPARE(env.State(), int(kPlayStts_Stopped));
  }
};

// Supplies main with the QApplication that the widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ImitateFrameTest)
#include "ImitateFrameTest.moc"
