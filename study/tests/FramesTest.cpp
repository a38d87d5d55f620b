// The listen and extension frames from the factory over the in-memory courseware, the real players,
// views and controllers on the fake file player: opening and closing, positions, the rule selector
// and level keys, the text switches, the dictionary box, the courseware end and the export window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "export/ExptOutputDir.h"
#include "export/ExptSngl.h"
#include "shell/CErrorProcessing.h"
#include "shell/CZemlinDllWrapper.h"
#include "playback/EnPlayStts.h"
#include "study/ExptSnglCw.h"
#include "study/IPlayCwBaseV2.h"
#include "study/StudyDraw.h"
#include "study/TPlayDilgRuleSelector.h"
#include "study/WDrawCwLrn.h"
#include "study/WDrawLabel.h"
#include "study/WDrawScriptLrn.h"
#include "study/WLrnModeExtnV2.h"
#include "study/WLrnModeListenV2.h"
#include "study/WPlayCwBase.h"
#include "study/WPlayCwExtn.h"
#include "study/WPlayCwListen.h"
#include "study/tests/PlayerTestEnv.h"
#include "study/tests/support/FakeCwText.h"

using namespace NmLrnMode;
using namespace NmStudyTest;
using NmTest::EnPromptCall;

namespace {

// The dictionary that DictSource hands out. The source is registered as a plain function, which
// cannot carry a pointer of its own, so it reads this one; null plays a missing dictionary
// library.
FakeDict* g_pDict = nullptr;
NiDll::NiDict::IDict* DictSource() { return g_pDict; }

// A window that records what the frame does with it.
class FakeExport : public IExptSnglCw {
 public:
  // The flag belongs to the test and has to outlive the window, because the destructor writes to
  // it. This is how a test sees when the frame deletes the window.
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

// Sets up the globals that the frames read (options, hot keys, dictionary source, export factory)
// and undoes the options, the source and the factory at the end. Frames use them while they live,
// so they must be destroyed before this object.
struct CFrameEnv {
  // The old option pointer is saved in the initialiser list, before the body replaces it.
  CFrameEnv() : m_pPrevOption(g_pOption) {
    g_pOption = &option;
    NmAppBase::InitGlobalHotKey();
    g_pDict = &dict;
    UiDrawCw::SetStudyDictSource(&DictSource);
    // An empty factory selects the export's own dialogs. exportDefaultDialogs and the rows of
    // exportFailureIsShown without a thrown text depend on it.
    SetExptSnglCwFactory({});
  }
  ~CFrameEnv() {
    // Test factories capture local variables by reference, so none may stay registered after its
    // test.
    SetExptSnglCwFactory({});
    UiDrawCw::SetStudyDictSource(nullptr);
    g_pDict = nullptr;
    g_pOption = m_pPrevOption;
  }
  NmPlayTest::CFakeEnv fakes;
  CFakeOption option;
  FakeCwText cw;
  FakeDict dict;

 private:
  NmOption::IOption* m_pPrevOption;
};

// Looks the player up by its widget type, since findChild needs a QObject class, and then casts to
// the interface. The result is null if there is no such child or it lacks the interface.
NmPlayCw::IPlayCwBaseV2* PlayerOf(ILrnModeFrame* f) {
  return dynamic_cast<NmPlayCw::IPlayCwBaseV2*>(f->findChild<NmPlayCw::WPlayCwBase*>());
}
UiDrawCw::WDrawCwLrnBase* ViewOf(ILrnModeFrame* f) { return f->findChild<UiDrawCw::WDrawCwLrnBase*>(); }
WLrnModeBaseV2* Base(ILrnModeFrame* f) { return qobject_cast<WLrnModeBaseV2*>(f); }
// Judged by the items in the native scene, not by the visibility of the view. The frame must have
// a view.
bool NatvLinesShown(ILrnModeFrame* f) { return !ViewOf(f)->jGetNatvView()->jGetScene()->items().isEmpty(); }

}  // namespace

// Runs the frames the way the study page does: made by the factory, given a courseware, activated.
// Data rows use kind 0 for the extension frame and 1 for the listen frame; where a test takes
// both, the same expectations hold for the two of them.
class FramesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_env.reset(new CFrameEnv); }
  void cleanup() {
    // The frames are children of the page but owned by this vector. Deleted first, they leave the
    // page's child list; the other way round the page would delete them and the vector would do it
    // a second time. The environment goes last because the frames point to its courseware.
    m_frames.clear();
    m_page.reset();
    m_env.reset();
  }

  void factory_data();
  void factory();
  void activateWithoutCourseware_data();
  void activateWithoutCourseware();
  void listenPositionIsTheDialogueMiddle();
  void complexRuleStoredAndShownAgainSilently();
  void unlistedStoredKindKeepsSimple();
  void levelKeys_data();
  void levelKeys();
  void levelButtons();
  void extnLeavesLevelKeysAlone();
  void viewClickWhilePlayerClosed_data();
  void viewClickWhilePlayerClosed();
  void textSwitchesFollowTheStore_data();
  void textSwitchesFollowTheStore();
  void failedSaveAtClose_data();
  void failedSaveAtClose();
  void failedAudioUnloads();
  void oneEndGivesOneRelay_data();
  void oneEndGivesOneRelay();
  void dictionaryBox();
  void extnClickSeeksAndPlays();
  void extnPositionsInsideOneDilgSearchNothing();
  void playFromBegin_data();
  void playFromBegin();
  void repeatLibPassesStayInTheScope();
  void exportFailureIsShown_data();
  void exportFailureIsShown();
  void exportWindow_data();
  void exportWindow();
  void exportDefaultDialogs_data();
  void exportDefaultDialogs();

 private:
  FakeCwText& Cw() { return m_env->cw; }
  // Makes a frame on a page shared by all frames of the test and hands it the courseware, without
  // activating it. The result is null for a kind that the factory does not know.
  ILrnModeFrame* Make(int kind) {
    if (!m_page) {
      m_page.reset(new QWidget);
      m_page->resize(1000, 640);
      m_page->show();
    }
    ILrnModeFrame* f = CreateLrnModeFrame(kind, m_page.get());
    if (f) {
      m_frames.emplace_back(f);
      f->resize(1000, 640);
      f->show();
      f->iSetCw(&Cw());
    }
    return f;
  }
  // Made, given the courseware with the stored position of its mode, activated and opened.
  ILrnModeFrame* Open(int kind, int storedPos = 0) {
    // Has to come before iActivate, which opens a loaded courseware at once and reads the position
    // then.
    Cw().getIntfPriv()->iSetLrnPos(kind, storedPos);
    ILrnModeFrame* f = Make(kind);
    const int rc = f->iActivate();
    // Only a warning, so the frame still reaches the test and the test's own checks show the
    // failure.
    if (rc != 0) qWarning("iActivate gave %d", rc);
    return f;
  }
  WLrnModeListenV2* Listen(int storedPos = 0) { return qobject_cast<WLrnModeListenV2*>(Open(kLrnMode_Listen, storedPos)); }
  WLrnModeExtnV2* Extn(int storedPos = 0) { return qobject_cast<WLrnModeExtnV2*>(Open(kLrnMode_Extn, storedPos)); }
  // Use it only after a frame has been activated, since the file player is made then.
  NmPlayTest::FakeAudioFilePlayer* Fake() { return m_env->fakes.pool.Last(); }
  // The fake player's Seek targets in ms.
  QList<int> Seeks() {
    QList<int> out;
    // Seek is recorded in seconds as a floating-point number. Rounding instead of truncating keeps
    // 3.2 s at exactly 3200 ms.
    for (const auto& c : Fake()->CallsOf("Seek")) out << qRound(c.arg * 1000);
    return out;
  }
  int Level(int kind, int dilg) {
    // Read as an unsigned byte: a level that the courseware does not keep is answered with -1 and
    // shows up here as 255, so it cannot be mistaken for a low level.
    return static_cast<unsigned char>(Cw().getIntfDilg()->iGetDilgDiff(kind, dilg));
  }

  std::unique_ptr<CFrameEnv> m_env;
  std::unique_ptr<QWidget> m_page;
  std::vector<std::unique_ptr<ILrnModeFrame>> m_frames;
};

void FramesTest::factory_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("cls");
  QTest::newRow("extension") << 0 << "NmLrnMode::WLrnModeExtnV2";
  QTest::newRow("listen") << 1 << "NmLrnMode::WLrnModeListenV2";
  // An empty class name means that the factory has to answer null for this kind.
  QTest::newRow("3") << 3 << "";
  QTest::newRow("4") << 4 << "";
  QTest::newRow("-1") << -1 << "";
}

void FramesTest::factory() {
  QFETCH(int, kind);
  QFETCH(QString, cls);
  QWidget page;
  const int widgets = QApplication::allWidgets().size();
  std::unique_ptr<ILrnModeFrame> f(CreateLrnModeFrame(kind, &page));
  if (cls.isEmpty()) {
    QVERIFY(!f);
    // The count was taken after the page was made, so an equal number shows that a refused kind
    // leaves no half-made widget behind.
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    return;
  }
  QVERIFY(f);
  QCOMPARE(QString(f->metaObject()->className()), cls);
  QCOMPARE(f->parentWidget(), &page);
  QVERIFY(f->layout());
  QVERIFY(ViewOf(f.get()) && ViewOf(f.get())->minimumSize() == QSize(500, 360));
  QVERIFY(ViewOf(f.get())->parentWidget() == f.get() && PlayerOf(f.get()));
  // The side panel stays disabled until a courseware is open.
  QVERIFY(!Base(f.get())->jGetSidePanel()->isEnabled());
  QCOMPARE(Base(f.get())->jGetLrnMode(), kind);
  QCOMPARE(Base(f.get())->jGetExportBttn()->text(), QString("ExportMp3"));
}

void FramesTest::activateWithoutCourseware_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("extension") << 0;
  QTest::newRow("listen") << 1;
}

void FramesTest::activateWithoutCourseware() {
  QFETCH(int, kind);
  Cw().SetLoaded(false);
  ILrnModeFrame* f = Make(kind);
  // Activating without a loaded courseware counts as a success; only opening, closing and stopping
  // answer -1.
  QCOMPARE(f->iActivate(), 0);
  QVERIFY(!Base(f)->jGetSidePanel()->isEnabled());
  QVERIFY(!ViewOf(f)->jGetLoaded());
  QCOMPARE(ViewOf(f)->jGetShownCount(), 0);
  QCOMPARE(PlayerOf(f)->jGetPlayStts(), int(kPlayStts_Closed));
  QCOMPARE(f->iOpenCw(), -1);
  QCOMPARE(f->iCloseCw(), -1);
  QCOMPARE(f->iCtrlStop(), -1);
  if (kind == kLrnMode_Listen) QCOMPARE(f->jGetActvPosMs(), 0);
  // The refused close must not have tried to save.
  QCOMPARE(Cw().UpdateCount(), 0);
}

void FramesTest::listenPositionIsTheDialogueMiddle() {
  Cw().ClearDilgs();
  // The odd end shows the rounding: (1000 + 2001) / 2 is 1500 in whole numbers.
  Cw().AddDilg(1000, 2001, "a", "A");
  Cw().AddDilg(5000, 6000, "b", "B");
  WLrnModeListenV2* f = Listen(1200);
  QVERIFY(f->jGetSidePanel()->isEnabled());
  // The listen player counts in dialogue indexes, so the stored 1200 ms becomes dialogue 0, while
  // the frame reports that dialogue's middle in ms.
  QCOMPARE(f->jGetPlayer()->jGetCurPos(), 0);
  QCOMPARE(f->jGetActvPosMs(), 1500);
  QCOMPARE(f->jGetView()->jGetPlayPos().EvtIndx, Cw().getIntfEvt()->iGetDilgEvtIndx(0));
}

void FramesTest::complexRuleStoredAndShownAgainSilently() {
  WLrnModeListenV2* f = Listen();
  QComboBox* combo = f->jGetRuleSelector()->jGetCombo();
  QCOMPARE(combo->count(), 3);
  QCOMPARE(combo->itemText(0), QString("Simple"));
  QCOMPARE(combo->itemText(2), QString("Complex"));
  QVERIFY(f->jGetView()->jGetDiffLabel()->isHidden());
  QSignalSpy changed(f->jGetRuleSelector(), &TPlayDilgRuleSelector::sigRuleTypeChanged);
  // The rule kind is kept as the item's data and differs from its place in the list: "Complex" is
  // entry 2 but kind 6.
  combo->setCurrentIndex(combo->findData(6));
  QCOMPARE(changed.count(), 1);
  QCOMPARE(Cw().Rules().iGetRuleType(), 6);
  QVERIFY(!f->jGetView()->jGetDiffLabel()->isHidden());
  QVERIFY(f->jGetView()->jGetImptLabel()->isHidden());
  QVERIFY(!f->jGetDiffIncrease()->isHidden() && !f->jGetDiffDecrease()->isHidden());
  QVERIFY(f->jGetImptIncrease()->isHidden() && f->jGetImptDecrease()->isHidden());

  QCOMPARE(f->iCloseCw(), 0);
  // Moves the combo back to "Simple" without a signal, so the store keeps 6. The reopening then
  // has something to correct, and it must take the kind from the store.
  combo->blockSignals(true);
  combo->setCurrentIndex(0);
  combo->blockSignals(false);
  QCOMPARE(f->iOpenCw(), 0);
  // Still the one change made by hand: showing the stored kind again must not look like a choice
  // by the learner.
  QCOMPARE(changed.count(), 1);
  QCOMPARE(f->jGetRuleSelector()->jGetRuleType(), 6);
  QVERIFY(!f->jGetView()->jGetDiffLabel()->isHidden());
}

void FramesTest::unlistedStoredKindKeepsSimple() {
  // Kind 2 is not among the three entries of the selector.
  Cw().Rules().iSetRuleType(2);
  WLrnModeListenV2* f = Listen();
  QCOMPARE(f->jGetRuleSelector()->jGetRuleType(), 0);
  QCOMPARE(f->jGetRuleSelector()->jGetCombo()->currentText(), QString("Simple"));
  for (QToolButton* b : {f->jGetImptIncrease(), f->jGetImptDecrease(), f->jGetDiffIncrease(), f->jGetDiffDecrease()})
    QVERIFY(b->isHidden());
  // The fallback to "Simple" is display only. Writing it back would lose the stored kind just by
  // opening the courseware.
  QCOMPARE(Cw().Rules().iGetRuleType(), 2);
}

void FramesTest::levelKeys_data() {
  QTest::addColumn<int>("rule");
  // Level kind 1 is importance, reached with Ctrl, and 2 is difficulty, reached without it. The
  // rule kinds in these rows are 0 simple, 3 difficulty and 6 complex.
  QTest::addColumn<int>("levelKind");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("mods");
  QTest::addColumn<int>("expect");
  const int ctrl = Qt::ControlModifier;
  // Under the simple rule the keys are taken but change no level.
  QTest::newRow("simple: Up") << 0 << 2 << 2 << int(Qt::Key_Up) << 0 << 2;
  QTest::newRow("simple: W") << 0 << 2 << 2 << int(Qt::Key_W) << 0 << 2;
  QTest::newRow("simple: S") << 0 << 2 << 2 << int(Qt::Key_S) << 0 << 2;
  QTest::newRow("simple: Ctrl+Up") << 0 << 1 << 2 << int(Qt::Key_Up) << ctrl << 2;
  QTest::newRow("simple: Ctrl+S") << 0 << 1 << 2 << int(Qt::Key_S) << ctrl << 2;
  QTest::newRow("difficulty: Up at 2") << 3 << 2 << 2 << int(Qt::Key_Up) << 0 << 3;
  QTest::newRow("difficulty: W at 2") << 3 << 2 << 2 << int(Qt::Key_W) << 0 << 3;
  QTest::newRow("difficulty: Up at the top") << 3 << 2 << 5 << int(Qt::Key_Up) << 0 << 5;
  // Levels run from 0 to 5, and a stored 9 is brought into that range before the step counts. Up
  // therefore ends at 5 and Down at 4, not at 10 or 8.
  QTest::newRow("difficulty: Up at 9") << 3 << 2 << 9 << int(Qt::Key_Up) << 0 << 5;
  QTest::newRow("difficulty: Down at 9") << 3 << 2 << 9 << int(Qt::Key_Down) << 0 << 4;
  QTest::newRow("difficulty: Down at 0") << 3 << 2 << 0 << int(Qt::Key_Down) << 0 << 0;
  QTest::newRow("difficulty: S at 3") << 3 << 2 << 3 << int(Qt::Key_S) << 0 << 2;
  // Ctrl+Up aims at importance, which the difficulty rule does not step.
  QTest::newRow("difficulty: Ctrl+Up leaves importance") << 3 << 1 << 2 << int(Qt::Key_Up) << ctrl << 2;
  QTest::newRow("complex: Down at 4") << 6 << 2 << 4 << int(Qt::Key_Down) << 0 << 3;
}

void FramesTest::levelKeys() {
  QFETCH(int, rule);
  QFETCH(int, levelKind);
  QFETCH(int, start);
  QFETCH(int, key);
  QFETCH(int, mods);
  QFETCH(int, expect);
  Cw().Rules().iSetRuleType(rule);
  Cw().SetLevel(levelKind, 0, start);
  const int other = levelKind == 1 ? 2 : 1;
  // The level of the other kind is remembered to show that a key never changes both.
  const int otherLevel = Level(other, 0);
  WLrnModeListenV2* f = Listen();
  QCOMPARE(f->jGetPlayer()->jGetCurPos(), 0);
  Cw().Calls().ClearCalls();
  QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods));
  // The key is taken in every row, also where the level stays as it was.
  QVERIFY(f->iKeyPressEvent(&e));
  QCOMPARE(Level(levelKind, 0), expect);
  QCOMPARE(Level(other, 0), otherLevel);
  // A step that changes nothing must not write either. Up at 5 makes no call, while Up at 9 makes
  // one because the level becomes 5.
  QCOMPARE(Cw().Calls().Count("iSetDilgDiff"), expect == start ? 0 : 1);
}

void FramesTest::levelButtons() {
  Cw().Rules().iSetRuleType(3);
  Cw().SetLevel(2, 0, 1);
  WLrnModeListenV2* f = Listen();
  QVERIFY(f->jGetDiffIncrease()->toolTip().startsWith("Increase the difficulty level  Hotkey: "));
  f->jGetDiffIncrease()->click();
  f->jGetDiffIncrease()->click();
  // Two clicks take the level from 1 to 3, and the click on the other button brings it back to 2.
  QCOMPARE(Level(2, 0), 3);
  f->jGetDiffDecrease()->click();
  QCOMPARE(Level(2, 0), 2);
  // Importance steps through the frame while its buttons are hidden still work on kind 1.
  const int impt = Level(1, 0);
  f->uImptIncrease();
  QCOMPARE(Level(1, 0), impt + 1);
}

void FramesTest::extnLeavesLevelKeysAlone() {
  WLrnModeExtnV2* f = Extn();
  Cw().Calls().ClearCalls();
  for (int key : {int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_W), int(Qt::Key_S)}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    // The extension frame has no level steps, so it refuses these keys and leaves them to the
    // caller.
    QVERIFY(!f->iKeyPressEvent(&e));
  }
  QCOMPARE(Cw().Calls().Count("iSetDilgDiff"), 0);
  // A play key still reaches the player.
  QKeyEvent play(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
  QVERIFY(f->iKeyPressEvent(&play));
  QCOMPARE(f->jGetPlayer()->jGetPlayStts(), int(kPlayStts_Playing));
}

void FramesTest::viewClickWhilePlayerClosed_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("extension") << 0;
  QTest::newRow("listen") << 1;
}

void FramesTest::viewClickWhilePlayerClosed() {
  QFETCH(int, kind);
  ILrnModeFrame* f = Open(kind);
  QCOMPARE(f->iCloseCw(), 0);
  QCOMPARE(PlayerOf(f)->jGetPlayStts(), int(kPlayStts_Closed));
  // A copy, not a reference, so that a change in the view could not alter the value compared
  // below.
  const NmGlblDef::SDrawPos before = ViewOf(f)->jGetPlayPos();
  Fake()->ClearCalls();
  // Emitted by hand in place of a click on dialogue 2. With the player closed it must neither
  // reach the audio nor move the mark in the view.
  emit ViewOf(f)->sigSynchSeek(2);
  QCOMPARE(Fake()->Count("Seek") + Fake()->Count("Play"), 0);
  QCOMPARE(ViewOf(f)->jGetPlayPos().EvtIndx, before.EvtIndx);
  QCOMPARE(ViewOf(f)->jGetPlayPos().Ms, before.Ms);
  QCOMPARE(PlayerOf(f)->jGetPlayStts(), int(kPlayStts_Closed));
}

void FramesTest::textSwitchesFollowTheStore_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("extension") << 0;
  QTest::newRow("listen") << 1;
}

void FramesTest::textSwitchesFollowTheStore() {
  QFETCH(int, kind);
  // Each learning mode keeps its own text switches, so the test has to look at the settings of the
  // frame's mode.
  NiCwIfo::NiCwSetting::ISettingDrawDilg* draw = kind == kLrnMode_Listen
                                                     ? Cw().Setting().Listen().getIntfDrawDilg()
                                                     : Cw().Setting().Extn().getIntfDrawDilg();
  ILrnModeFrame* f = Open(kind);
  QCheckBox* natv = Base(f)->jGetShowNatvBox();
  QVERIFY(natv->isChecked() && Base(f)->jGetShowTrgtBox()->isChecked());
  QVERIFY(NatvLinesShown(f));
  natv->click();
  QVERIFY(!draw->iGetShowNative());
  QVERIFY(!NatvLinesShown(f));
  // Switching the native text off must leave the target text drawn.
  QVERIFY(!ViewOf(f)->jGetTrgtView()->jGetScene()->items().isEmpty());
  natv->click();
  QVERIFY(draw->iGetShowNative());
  QVERIFY(NatvLinesShown(f));

  // Another courseware stored with native off, opened after one with it on.
  QCOMPARE(f->iCloseCw(), 0);
  // Changed in the store while the courseware is closed, so the box can only learn of it from the
  // reopening.
  draw->iSetShowNative(false);
  QCOMPARE(f->iOpenCw(), 0);
  QVERIFY(!natv->isChecked());
  QVERIFY(Base(f)->jGetShowTrgtBox()->isChecked());
}

void FramesTest::failedSaveAtClose_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("extension") << 0;
  QTest::newRow("listen") << 1;
}

void FramesTest::failedSaveAtClose() {
  QFETCH(int, kind);
  ILrnModeFrame* f = Open(kind);
  QVERIFY(Base(f)->jGetSidePanel()->isEnabled());
  Cw().SetUpdateAnswer(0x10000013);
  m_env->fakes.prompt.Clear();
  // The frame answers 0 although the save failed. The failure is told to the learner in a box, and
  // the close itself is completed.
  QCOMPARE(f->iCloseCw(), 0);
  QVERIFY(!Base(f)->jGetSidePanel()->isEnabled());
  const auto boxes = m_env->fakes.prompt.Boxes("Error");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].kind, QMessageBox::Warning);
  // What was not kept, the file and the reason.
  QVERIFY2(boxes[0].text.startsWith("The learning history of \"/tmp/fake/fake\" was not saved."),
           qPrintable(boxes[0].text));
  QVERIFY2(boxes[0].text.contains("could not be saved"), qPrintable(boxes[0].text));
  QVERIFY2(boxes[0].text.contains("no reason"), qPrintable(boxes[0].text));
  QCOMPARE(PlayerOf(f)->jGetPlayStts(), int(kPlayStts_Closed));
  // A good save shows nothing.
  Cw().SetUpdateAnswer(0);
  QCOMPARE(f->iOpenCw(), 0);
  QCOMPARE(f->iCloseCw(), 0);
  // The prompt was not cleared in between: the single box is still the one from the failed save.
  QCOMPARE(int(m_env->fakes.prompt.Boxes().size()), 1);
}

void FramesTest::failedAudioUnloads() {
  ILrnModeFrame* f = Make(kLrnMode_Extn);
  // The file player exists once the frame is activated; make it refuse the audio.
  Cw().SetLoaded(false);
  QCOMPARE(f->iActivate(), 0);
  Cw().SetLoaded(true);
  Fake()->SetOpenResult(1);
  const int rc = f->iOpenCw();
  QVERIFY(rc != 0);
  // When the audio cannot be opened, the frame unloads the courseware, so that no half-open state
  // remains: panel, view and player are all closed.
  QVERIFY(!Cw().iGetIsLoaded());
  QCOMPARE(Cw().Calls().Count("iUnload"), 1);
  QVERIFY(!Base(f)->jGetSidePanel()->isEnabled());
  QVERIFY(!ViewOf(f)->jGetLoaded());
  QCOMPARE(PlayerOf(f)->jGetPlayStts(), int(kPlayStts_Closed));
}

void FramesTest::oneEndGivesOneRelay_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("extension") << 0;
  QTest::newRow("listen") << 1;
}

void FramesTest::oneEndGivesOneRelay() {
  QFETCH(int, kind);
  ILrnModeFrame* f = Open(kind);
  QSignalSpy ended(f, &ILrnModeFrame::sigLrnModeCwEnded);
  // Called by name on the player's base type, which serves both kinds of frame with one line.
  QVERIFY(QMetaObject::invokeMethod(f->findChild<NmPlayCw::WPlayCwBase*>(), "sigCwEnded"));
  // A second connection between player and frame would show up here as a count of 2, and the study
  // page would act twice on one end.
  QCOMPARE(ended.count(), 1);
}

void FramesTest::dictionaryBox() {
  // Without the library the box goes at the first opening and stays away.
  g_pDict = nullptr;
  WLrnModeListenV2* f = Listen();
  QVERIFY(f->jGetPopDictBox()->isHidden());
  QCOMPARE(f->uRefreshPopDict(), -1);
  QCOMPARE(f->iCloseCw(), 0);
  QCOMPARE(f->iOpenCw(), 0);
  QVERIFY(f->jGetPopDictBox()->isHidden());
  QCOMPARE(f->iCloseCw(), 0);

  // With it, both frames show the library's one switch.
  g_pDict = &m_env->dict;
  WLrnModeListenV2* listen = Listen();
  QVERIFY(!listen->jGetPopDictBox()->isHidden());
  QVERIFY(!listen->jGetPopDictBox()->isChecked());
  listen->jGetPopDictBox()->click();
  QVERIFY(m_env->dict.m_bOn);
  // The listen frame gives way before the extension frame opens the same courseware.
  QCOMPARE(listen->iDeActivate(), 0);
  WLrnModeExtnV2* extn = Extn();
  QVERIFY(!extn->jGetPopDictBox()->isHidden());
  // The extension frame was never clicked. Its box is checked because it reads the switch of the
  // dictionary, which the listen frame has turned on.
  QVERIFY(extn->jGetPopDictBox()->isChecked());
  extn->jGetPopDictBox()->click();
  QVERIFY(!m_env->dict.m_bOn);
}

void FramesTest::extnClickSeeksAndPlays() {
  Cw().ClearDilgs();
  Cw().AddDilg(1000, 3000, "a", "A");
  Cw().AddDilg(4000, 6000, "b", "B");
  Cw().AddDilg(8000, 9000, "c", "C");
  WLrnModeExtnV2* f = Extn();
  QCOMPARE(f->jGetPlayer()->jGetPlayStts(), int(kPlayStts_Stopped));
  Fake()->ClearCalls();
  emit f->jGetView()->sigSynchSeek(1);
  QCOMPARE(f->jGetPlayer()->jGetPlayStts(), int(kPlayStts_Playing));
  QVERIFY(!Seeks().isEmpty());
  // Playback starts at the begin of dialogue 1, while the view is placed at its middle, (4000 +
  // 6000) / 2 = 5000.
  QCOMPARE(Seeks().first(), 4000);
  const int evt = Cw().getIntfEvt()->iGetDilgEvtIndx(1);
  const NmGlblDef::SDrawPos& pos = f->jGetView()->jGetPlayPos();
  QCOMPARE(pos.Kind, 1);
  QCOMPARE(pos.EvtIndx, evt);
  QCOMPARE(pos.Ms, 5000);
  QCOMPARE(f->jGetActvPosMs(), f->jGetPlayer()->jGetCurPos());
}

void FramesTest::extnPositionsInsideOneDilgSearchNothing() {
  Cw().ClearDilgs();
  Cw().AddDilg(1000, 3000, "a", "A");
  Cw().AddDilg(4000, 6000, "b", "B");
  Cw().AddDilg(8000, 9000, "c", "C");
  // 4100 lies inside dialogue 1 (4000-6000), so the frame starts with a position on that dialogue.
  WLrnModeExtnV2* f = Extn(4100);
  const int evt = Cw().getIntfEvt()->iGetDilgEvtIndx(1);
  QCOMPARE(f->jGetDrawPos().Kind, 1);
  QCOMPARE(f->jGetDrawPos().EvtIndx, evt);
  const NmGlblDef::SDrawPos first = f->jGetDrawPos();
  Cw().Calls().ClearCalls();
  // All three times lie in the same dialogue. Positions arrive all the time during playback, so
  // the frame keeps the event it has and searches only after leaving it.
  for (int ms : {4100, 4500, 5999}) emit f->jGetPlayer()->sigPlayPosMs(ms);
  QCOMPARE(Cw().Calls().Count("iGetEvtPosByMs"), 0);
  // The drawn position stays the same for the whole dialogue and does not follow the played ms.
  QCOMPARE(f->jGetDrawPos().Ms, first.Ms);
  QCOMPARE(f->jGetView()->jGetPlayPos().EvtIndx, evt);
  // Leaving the dialogue looks the time up once, from the gap on without a search again.
  emit f->jGetPlayer()->sigPlayPosMs(7000);
  QCOMPARE(Cw().Calls().Count("iGetEvtPosByMs"), 1);
  // 7000 lies in the gap from 6000 to 8000. Kind 2 means after an event, and the event is still
  // that of dialogue 1.
  QCOMPARE(f->jGetDrawPos().Kind, 2);
  QCOMPARE(f->jGetDrawPos().EvtIndx, evt);
  emit f->jGetPlayer()->sigPlayPosMs(7500);
  QCOMPARE(Cw().Calls().Count("iGetEvtPosByMs"), 1);
  QCOMPARE(f->jGetView()->jGetPlayPos().Kind, 2);
}

void FramesTest::playFromBegin_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("fromBegin");
  QTest::newRow("extension, from the beginning") << 0 << true;
  QTest::newRow("extension, on") << 0 << false;
  QTest::newRow("listen, from the beginning") << 1 << true;
  QTest::newRow("listen, on") << 1 << false;
}

void FramesTest::playFromBegin() {
  QFETCH(int, kind);
  QFETCH(bool, fromBegin);
  // Stored inside dialogue 2 (6000-9000).
  ILrnModeFrame* f = Open(kind, 7000);
  NmPlayCw::IPlayCwBaseV2* player = PlayerOf(f);
  // The same stored 7000 ms reads as dialogue index 2 in the listen player and as plain ms in the
  // extension player.
  QCOMPARE(player->jGetCurPos(), kind == kLrnMode_Listen ? 2 : 7000);
  Fake()->ClearCalls();
  QCOMPARE(f->iCtrlPlay(fromBegin), 0);
  QCOMPARE(player->jGetPlayStts(), int(kPlayStts_Playing));
  QVERIFY(!Seeks().isEmpty());
  if (kind == kLrnMode_Extn) {
    QCOMPARE(Seeks().first(), fromBegin ? 0 : 7000);
  } else {
    QCOMPARE(player->jGetCurPos(), fromBegin ? 0 : 2);
    // The listen player starts at the begin of a dialogue. Playing on from a position stored as
    // 7000 therefore seeks to 6000, and playing from the beginning seeks to 1000, where dialogue 0
    // starts.
    QCOMPARE(Seeks().last(), fromBegin ? 1000 : 6000);
  }
}

// "Repeat Lib" with a one-courseware library: at each end the study page plays the same
// courseware from its begin. Only dialogue 1 is in scope; dialogue 0 (1000-3000) is never played.
void FramesTest::repeatLibPassesStayInTheScope() {
  m_env->option.iSetText("Study/Cw Ended", "Repeat Lib");
  // Only dialogue 1 gets difficulty 1, the others get 0. The condition "difficulty at least 1"
  // added below therefore leaves it as the only one in scope.
  for (int d = 0; d < Cw().DilgCount(); ++d) Cw().SetLevel(2, d, d == 1 ? 1 : 0);
  Cw().Rules().iSetRuleType(6);
  Cw().Rules().Cmplx().AddItem(kDilgClass_Diff, true, kCmpRltn_GE, 1);
  ILrnModeFrame* f = Open(kLrnMode_Listen, 0);
  NmPlayCw::IPlayCwBaseV2* player = PlayerOf(f);
  int passes = 0;
  connect(f, &ILrnModeFrame::sigLrnModeCwEnded, this, [&] {
    ++passes;
    // Starts the next pass from inside the end signal, so the player has to be ready for a new
    // start by the time it emits.
    f->iCtrlPlay(true);
  });
  QCOMPARE(f->iCtrlPlay(true), 0);
  for (int pass = 1; pass <= 3; ++pass) {
    QCOMPARE(player->jGetPlayStts(), int(kPlayStts_Playing));
    // Playing from the begin means the first dialogue in scope, which is 1 and not 0.
    QCOMPARE(player->jGetCurPos(), 1);
    m_env->fakes.pool.Advance(1800);  // dialogue 1: 3200-5000, once
    // Waits until this pass has ended and the slot has started the next, before the fake time
    // moves on.
    QTRY_COMPARE(passes, pass);
  }
  QVERIFY(!Seeks().isEmpty());
  QVERIFY2(!Seeks().contains(1000), qPrintable(QString::number(Seeks().size())));
  // Checks every seek of all passes, so that even a brief jump to a dialogue outside the scope
  // would be noticed.
  for (int ms : Seeks()) QCOMPARE(ms, 3200);
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Box), 0);
}

void FramesTest::exportFailureIsShown_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("thrown");
  QTest::newRow("extension, the export's own binding") << 0 << "";
  QTest::newRow("listen, the export's own binding") << 1 << "";
  QTest::newRow("listen, a plain text") << 1 << "Unable to get LAME interfaces";
}

void FramesTest::exportFailureIsShown() {
  QFETCH(int, kind);
  QFETCH(QString, thrown);
  // Static, so that the lambda can use it without a capture and the thrown character pointer stays
  // valid while the frame handles it.
  static QByteArray text;
  text = thrown.toUtf8();
  if (!thrown.isEmpty())
    SetExptSnglCwFactory([](int, QWidget*) -> IExptSnglCw* { throw text.constData(); });
  const QString expect = thrown.isEmpty() ? QString("Error loading lame_enc.DLL") : thrown;
  // A library folder without the encoder.
  QTemporaryDir empty;
  const QString savedDll = NmAppBase::DllDir;
  NmAppBase::DllDir = empty.path() + "/";
  struct SRestore {
    QString dll;
    // Puts the folder back in a destructor because a failing check returns from the test early.
    ~SRestore() { NmAppBase::DllDir = dll; }
  } restore{savedDll};
  ILrnModeFrame* f = Open(kind);
  // Started first, so that the stopped state below shows that the export button ends playback even
  // if no window appears.
  QCOMPARE(f->iCtrlPlay(false), 0);
  QCOMPARE(PlayerOf(f)->jGetPlayStts(), int(kPlayStts_Playing));
  m_env->fakes.prompt.Clear();
  Base(f)->jGetExportBttn()->click();
  QCOMPARE(PlayerOf(f)->jGetPlayStts(), int(kPlayStts_Stopped));
  const auto boxes = m_env->fakes.prompt.Boxes("Error");
  QCOMPARE(int(boxes.size()), 1);
  QCOMPARE(boxes[0].text, expect);
  QCOMPARE(boxes[0].kind, QMessageBox::Warning);
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Dialog), 0);
  QVERIFY(m_env->fakes.log->Count(NmDbg::kDbgLvl_Err, expect.toStdString()) >= 1);
  // A failed export must leave the frame usable.
  QVERIFY(Base(f)->jGetSidePanel()->isEnabled());
}

void FramesTest::exportWindow_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("extension") << 0;
  QTest::newRow("listen") << 1;
}

void FramesTest::exportWindow() {
  QFETCH(int, kind);
  int askedMode = -1;
  QWidget* askedParent = nullptr;
  bool deleted = false;
  SetExptSnglCwFactory([&](int mode, QWidget* parent) -> IExptSnglCw* {
    askedMode = mode;
    askedParent = parent;
    return new FakeExport(parent, &deleted);
  });
  ILrnModeFrame* f = Open(kind);
  f->iCtrlPlay(false);
  int stateAtExec = -1;
  // Starts as true, and the state as -1, so that the checks fail if the dialog handler never runs.
  bool deletedAtExec = true;
  NiCwIfo::ICwIfo* cwAtExec = nullptr;
  m_env->fakes.prompt.QueueDialog([&](QDialog* d) {
    // These values hold only while the window is up, so they are taken inside the handler that
    // runs in place of the dialog.
    stateAtExec = PlayerOf(f)->jGetPlayStts();
    deletedAtExec = deleted;
    cwAtExec = static_cast<FakeExport*>(d)->m_pCw;
    return int(QDialog::Accepted);
  });
  Base(f)->jGetExportBttn()->click();
  QCOMPARE(askedMode, kind);
  QCOMPARE(askedParent, static_cast<QWidget*>(f));
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Dialog), 1);
  QCOMPARE(stateAtExec, int(kPlayStts_Stopped));
  QVERIFY(!deletedAtExec);
  QCOMPARE(cwAtExec, static_cast<NiCwIfo::ICwIfo*>(&Cw()));
  // The frame owns the window: it is alive during the dialog and deleted by the time the click
  // returns.
  QVERIFY(deleted);
  QCOMPARE(int(m_env->fakes.prompt.Boxes().size()), 0);
}

void FramesTest::exportDefaultDialogs_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("cls");
  QTest::newRow("extension: the time export") << 0 << "NmExptMp3::NsExptSingle::WExptSnglCwTime";
  QTest::newRow("listen: the dialogue export") << 1 << "NmExptMp3::NsExptSingle::WExptSnglCwDilg";
}

// The export's own dialogs, once the program folder holds the encoder.
void FramesTest::exportDefaultDialogs() {
  QFETCH(int, kind);
  QFETCH(QString, cls);
  QTemporaryDir app;
  // Copies taken before SetAppDirs changes the globals. The restoring object below only points to
  // this array, so the array has to be declared first.
  const QString saved[3] = {NmAppBase::AppDir, NmAppBase::UsrDir, NmAppBase::DllDir};
  struct SRestore {
    const QString* dirs;
    ~SRestore() {
      NmAppBase::AppDir = dirs[0];
      NmAppBase::UsrDir = dirs[1];
      NmAppBase::DllDir = dirs[2];
    }
  } restore{saved};
  QCOMPARE(NmAppBase::SetAppDirs(app.path() + "/"), 0);
  // Linked into a temporary program folder, so the default binding finds the encoder there.
  QVERIFY(QFile::link(QString(TELLIMOR_APP_DIR) + "/lame_enc.so", app.path() + "/lame_enc.so"));
  // The engine's MP3-length object, as the program binds it at start.
  NiDll::NiZemlin::CZemlinDllWrapper::SetDll(TELLIMOR_APP_DIR "/Zemlin.dll");
  // Releases the library on every way out of the test, a failed check included.
  struct SFreeZemlin {
    ~SFreeZemlin() { NiDll::NiZemlin::CZemlinDllWrapper::FreeDll(); }
  } freeZemlin;
  ILrnModeFrame* f = Open(kind);
  QString shown, proposed;
  NiCwIfo::ICwIfo* cwAtExec = nullptr;
  m_env->fakes.prompt.QueueDialog([&](QDialog* d) {
    // Copied out as text, because the dialog no longer exists when the results are compared.
    shown = d->metaObject()->className();
    auto* panel = static_cast<NmExptMp3::NsExptSingle::WExptSnglCwPanel*>(d);
    cwAtExec = panel->Page()->Cw();
    proposed = panel->Page()->Output()->FileLine()->text();
    return int(QDialog::Rejected);
  });
  Base(f)->jGetExportBttn()->click();
  QCOMPARE(m_env->fakes.prompt.Count(EnPromptCall::Dialog), 1);
  QCOMPARE(shown, cls);
  QCOMPARE(cwAtExec, static_cast<NiCwIfo::ICwIfo*>(&Cw()));
  // The proposed file name is the courseware's base name with the MP3 ending.
  QCOMPARE(proposed, QString("fake.mp3"));
  QCOMPARE(int(m_env->fakes.prompt.Boxes().size()), 0);
}

QTEST_MAIN(FramesTest)
#include "FramesTest.moc"
