// The controllers of the plain-text and translation modes on courseware written and loaded
// through the built Norvel.so, over a scripted audio page, the fake file player and real options.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <string>
#include <map>
#include <vector>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "base/TCommonWidgets.h"
#include "editor/CDilgPlainOper.h"
#include "editor/TPlaySoundModi.h"
#include "editor/VBttnsDilgPlain.h"
#include "editor/VBttnsTran.h"
#include "editor/WPlayCwModiDilgPlain.h"
#include "editor/WPlayCwModiTran.h"
#include "editor/WPlayCwModiTrgtDilg.h"
#include "editor/WPlayCwModiPrgp.h"
#include "editor/FModiPrgpInfo.h"
#include "editor/QZelSpinBox.h"
#include "editor/TModifyPosWidget.h"
#include "editor/FPlayMtrlModiPrgpAutoPrgp.h"
#include "editor/VBatchTimeShift.h"
#include "editor/VBttnsTrgtDilg.h"
#include "editor/VBttnsModiPrgp.h"
#include "shell/TMessageBox.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include "options/IOption.h"
#include "playback/tests/PlaybackTestEnv.h"
#include "views/IWDrawAudioModi.h"
#include "views/tests/LinesCw.h"

using NmGlblDef::SActvPos;
using NmPlayCwModi::NmDilg::VBttnsDilgPlain;
using NmPlayCwModi::NmDilg::WPlayCwModiDilgPlain;
using NmPlayCwModi::NmChpt::FModiPrgpInfo;
using NmPlayCwModi::NmChpt::FPlayMtrlModiPrgpAutoPrgp;
using NmPlayCwModi::NmChpt::VBttnsModiPrgp;
using NmPlayCwModi::NmChpt::WPlayCwModiPrgp;
using NmPlayCwModi::NmDilg::VBttnsTrgtDilg;
using NmPlayCwModi::NmDilg::WPlayCwModiTrgtDilg;
using NmPlayCwModi::NmTran::VBttnsTran;
using NmPlayCwModi::NmTran::WPlayCwModiTran;

namespace {

// Positions match only when all four fields match, so {4, 0, 7500, 7500} and {4, 0, 7500, -1}
// count as different although they name the same place.
bool Same(const SActvPos& a, const SActvPos& b) {
  return a.Type == b.Type && a.Indx == b.Indx && a.BeginMs == b.BeginMs && a.EndMs == b.EndMs;
}
// Prints type, index, begin and end in the order of the brace initialisers used in the tests, so a
// failure message can be held directly against the expected value.
QString Show(const SActvPos& p) { return QString("{%1, %2, %3, %4}").arg(p.Type).arg(p.Indx).arg(p.BeginMs).arg(p.EndMs); }
// QVERIFY2 returns from the function it stands in, so a mismatch ends the test at once. Both
// arguments are expanded more than once and should have no side effects. A brace-initialised
// position needs its own parentheses at the call, because the preprocessor would split it at its
// commas.
#define COMPARE_POS(a, b) QVERIFY2(Same((a), (b)), qPrintable(Show(a) + " != " + Show(b)))

// Answers jGetActvPos from the test's script and records what the controller asks.
class CScriptedAudio : public NmDrawAudio::IWDrawAudioModi {
  Q_OBJECT

 public:
  int iSetCw(NiCwIfo::ICwIfo*) override { return Hit("iSetCw"); }
  int iOpenCw() override { return Hit("iOpenCw"); }
  int iCloseCw() override { return Hit("iCloseCw"); }
  // The first argument picks the recorded word: 0 gives "playing", 1 gives "stopped", anything
  // else "pos". The second argument is not recorded.
  int iSetPlayingPos(int kind, int) override { return Hit(kind == 0 ? "playing" : kind == 1 ? "stopped" : "pos"); }
  // Keeps the position in shown and leaves script alone, so what the controller displays never
  // feeds back into what jGetActvPos answers. The pointer must not be null here, while
  // iSetDisplayActvPos accepts null and then keeps the previous value.
  int iSetActvPos(const SActvPos* p) override {
    shown = *p;
    return Hit("iSetActvPos");
  }
  // Hands out script exactly as the test last set it. Nothing in this class moves it along with
  // playback, so a test has to assign a new script before each click that stands for a later
  // moment, for example 0 before Play and 5000 before the first A.
  int jGetActvPos(SActvPos* out) override {
    Hit("jGetActvPos");
    *out = script;
    return result;
  }
  int iSetDisplayActvPos(const SActvPos* p) override {
    if (p) shown = *p;
    return Hit("iSetDisplayActvPos");
  }
  int iRefreshActvPos(const SActvPos*) override { return Hit("iRefreshActvPos"); }
  int Count(const std::string& op) const {
    int n = 0;
    for (const std::string& c : calls) n += c == op;
    return n;
  }

  // Type 0 with -1 in the other fields means no position, so a test that forgets to set a script
  // gives the controller nothing to act on.
  SActvPos script{0, -1, -1, -1};
  int result = 0;
  SActvPos shown{0, -1, -1, -1};
  std::vector<std::string> calls;

 signals:
  // The tests emit these two themselves to play the part of a user gesture on the page.
  // sigDisplayTimeChanged, which the drag test emits in the same way, is inherited from the base
  // class.
  void sigDisplayPlayDilg(NmGlblDef::SActvPos a_MousePos, NmGlblDef::EnPlayDilgType a_Type);
  void sigDisplayNewDilgCanSet();

 private:
  // Logs the name and reports success, so the overrides that return its value cannot fail.
  // jGetActvPos is the exception: it drops this value and returns result.
  int Hit(const char* op) {
    calls.push_back(op);
    return 0;
  }
};

// The status bar's countdown, recording what it is asked.
class CRecordingPause : public UiBase::TPauseProgress {
 public:
  // Records the length and then still starts the real countdown, so the widget behaves as usual
  // while the test reads starts. One binding with default options leaves exactly {2000} there.
  void StartPause(int ms) override {
    starts.push_back(ms);
    UiBase::TPauseProgress::StartPause(ms);
  }
  void StopPause() override {
    ++stops;
    UiBase::TPauseProgress::StopPause();
  }
  std::vector<int> starts;
  int stops = 0;
};

// Saves a picture of the widget at its preferred size. The QVERIFY checks return from this helper
// only: a failure is recorded for the running test, but the caller goes on with its next line.
void Shoot(QWidget& w, const QString& name) {
  w.resize(w.sizeHint());
  w.show();
  // The pending events and the short wait let layout and painting finish before the widget is
  // grabbed.
  QApplication::processEvents();
  QTest::qWait(30);
  // QPixmap::save does not create directories, so the target has to exist first.
  QDir().mkpath(TELLIMOR_SCREENSHOTS);
  const QPixmap pix = w.grab();
  QVERIFY(!pix.isNull());
  QVERIFY(pix.save(QString(TELLIMOR_SCREENSHOTS) + "/" + name));
}

}  // namespace

// QtTest runs initTestCase once and wraps init and cleanup around each test slot and each data
// row, so every case starts with its own fake environment, courseware maker, pause bar and empty
// options. Slots run in declaration order. OpenPlain and Options stand outside the slots section
// because QtTest would otherwise take private slots for tests.
class CtrlTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void plainFirstUnboundPlaysFromZero();
  void plainBindWhilePlayingWithFileDefaults();
  void plainBindFallbacksAndOverlap();
  void plainBindStoppedAndReversed();
  void plainBarAfterConstruction();
  void plainBindNeedsPlayback();
  void plainOpenBindingEndsOnOutsideChange();
  void plainDeleteLeavesGapAtMiddle();
  void plainPanelPicture();
  void tranSeekButtons();
  void tranPrevNextFromTimePos();
  void tranConfirmAll();
  void tranPanelPicture();
  void plainHotkeysSpaceAndD();
  void plainNoPauseAfterBinding();
  void audioThatFailsToOpen();
  void dilgRepeat_data();
  void dilgRepeat();
  void dilgPlayDilgTypes();
  void dilgSeeksAndPlayButtons();
  void dilgAddSelection();
  void dilgNewSpanOptions();
  void dilgDeleteActive();
  void dilgCloseHidesBatch();
  void prgpAutoWarningAndUndo();
  void prgpAutoRepeatedTimeOnce();
  void prgpSeeks();
  void prgpAddDeleteSpace();
  void prgpListMergeAndDoubleClick();
  void prgpListOneParagraphAndDrag();
  void prgpListCountsDialoguesFromOne();
  void prgpListPicture();

 private:
  // A plain controller activated and opened on cw; the fake player made for it.
  NmPlayTest::FakeAudioFilePlayer* OpenPlain(NmPlayCwModi::WPlayCwModiBase& c, NiCwIfo::ICwIfo* cw);
  void Options(const char* json);

  // Lives as long as the test object, so the images copied in initTestCase and the options file
  // serve all tests; only the content of the options file changes between them.
  QTemporaryDir m_AppDir;
  // This pointer and the two below are owned here: init creates them and cleanup deletes them.
  // Outside a running test they point to nothing usable.
  NmPlayTest::CFakeEnv* m_pEnv = nullptr;
  NmLinesTest::CLinesCw* m_pCws = nullptr;
  CRecordingPause* m_pPause = nullptr;
};

// Prepares what all tests share. The global tables and meta types are set up before any controller
// or QSignalSpy exists, since a spy stores signal arguments as QVariants and PosArg later unpacks
// positions from them.
void CtrlTest::initTestCase() {
  NmAppBase::InitGlobalHotKey();
  NmGlblDef::RegisterMetaTypes();
  QVERIFY(m_AppDir.isValid());
  QVERIFY(NmAppBase::SetAppDirs(m_AppDir.path() + "/") == 0);
  // QFile::copy does not create missing directories, so the image directory is made before the
  // loop below fills it. The loop appends the bare file name to GetImagesDir(), which relies on
  // that path ending with a slash.
  QDir().mkpath(GetImagesDir());
  const QDir built(TELLIMOR_APP_DIR "/images");
  for (const QString& png : built.entryList({"*.png"})) QFile::copy(built.filePath(png), GetImagesDir() + png);
}

// Replaces the options for everything that reads them afterwards, by rewriting the file and
// loading it again. A test may call it in its middle, as dilgNewSpanOptions does, to change the
// behaviour of a controller that is already open.
void CtrlTest::Options(const char* json) {
  const QString path = m_AppDir.path() + "/CfgApp";
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(json);
  // Closing flushes the buffered text to disk; InitializeOption opens the file by its path and
  // would otherwise read an incomplete one.
  f.close();
  QCOMPARE(NmOption::InitializeOption(path.toUtf8().constData()), 0);
}

// Builds the surroundings before the test makes a controller. The 60.0 seconds of the fake audio
// match the 60000 ms that most tests give their courseware. Loading an empty options object last
// keeps the keys one test has set from reaching the next.
void CtrlTest::init() {
  m_pEnv = new NmPlayTest::CFakeEnv;
  m_pEnv->pool.SetLength(60.0);
  m_pCws = new NmLinesTest::CLinesCw;
  m_pPause = new CRecordingPause;
  UIMain::g_pPauseProgress = m_pPause;
  Options("{}\n");
}

// QtTest calls this after a failed test as well. The global pointer is cleared before its object
// is deleted, so nothing can reach a dead pause bar through it. The controllers are locals of the
// test functions and are already gone by now.
void CtrlTest::cleanup() {
  UIMain::g_pPauseProgress = nullptr;
  delete m_pPause;
  delete m_pCws;
  delete m_pEnv;
}

// Used for the dialogue and paragraph controllers too, not just the plain one. The courseware is
// set first, then the controller is activated, then opened. The player returned is the newest in
// the pool, so with two controllers in one test it belongs to the one opened last. A failed open
// gives nullptr, which the callers check with QVERIFY.
NmPlayTest::FakeAudioFilePlayer* CtrlTest::OpenPlain(NmPlayCwModi::WPlayCwModiBase& c, NiCwIfo::ICwIfo* cw) {
  c.iSetCw(cw);
  c.iActivate();
  if (c.iOpenCw() != 0) return nullptr;
  return m_pEnv->pool.Last();
}

namespace {

// Three text lines, none bound.
std::vector<NmLinesTest::SLine> Unbound() {
  // A begin and end of -1 mark a line that has text but no time yet. Binding fills in both values.
  return {{-1, -1, "one", "eins"}, {-1, -1, "two", "zwei"}, {-1, -1, "three", "drei"}};
}

}  // namespace

// With nothing bound, the first gap runs from the start of the audio without an upper limit, and
// playing from it must do the same.
void CtrlTest::plainFirstUnboundPlaysFromZero() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  // Make returns null when the courseware could not be produced, and Error() then holds the
  // reason.
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  auto* player = OpenPlain(c, cw);
  QVERIFY(player);
  // The spy is made after opening, so signals sent while the controller opens are not counted.
  QSignalSpy changed(&c, &WPlayCwModiDilgPlain::sigCwChanged);
  c.iSeekToFirstUnbind(true);
  // The first number is the kind of position. In these tests 0 is none, 1 a time, 2 a dialogue, 3
  // a selected span, 4 a gap, 6 an open binding, 8 a paragraph delimiter and 9 a time inside a
  // paragraph. For a gap the index names the dialogue before it, so -1 means that none comes
  // before.
  COMPARE_POS(c.ActivePos(), (SActvPos{4, -1, 0, 0}));
  QCOMPARE(c.DilgPlainOper()->LowMs(), 0);
  // A high limit of -1 says that no bound line follows the gap.
  QCOMPARE(c.DilgPlainOper()->HighMs(), -1);
  QCOMPARE(changed.count(), 1);
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  // PlayStts is 3 while playing; the other values met in these tests are 1 for audio that failed
  // to open, 2 for stopped and 4 for paused.
  QCOMPARE(int(c.PlayStts()), 3);
  QCOMPARE(c.PlaySound()->BeginMs(), 0);
  // An end of -1 means the playback has no end of its own and runs on through the audio.
  QCOMPARE(c.PlaySound()->EndMs(), -1);
}

// Follows one line through both presses of A during playback, with the options at their defaults.
// The recorded times lie before the presses: 5000 becomes a begin of 4000 and 8000 an end of 7500.
void CtrlTest::plainBindWhilePlayingWithFileDefaults() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  QCOMPARE(int(c.PlayStts()), 3);
  audio->script = SActvPos{4, -1, 5000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  COMPARE_POS(c.ActivePos(), (SActvPos{6, 0, 4000, 4000}));
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A-"));
  QSignalSpy changed(&c, &WPlayCwModiDilgPlain::sigCwChanged);
  audio->script = SActvPos{6, 0, 4000, 8000};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(0), 4000);
  // The second press is moved back by 500 ms: 8000 - 500 = 7500.
  QCOMPARE(cw->getIntfDilg()->iGetDilgEndMs(0), 7500);
  // After a binding the cursor stands one millisecond behind the new end, in the gap after
  // dialogue 0. Seeking to the first unbound line gives the end itself instead, as
  // plainBindStoppedAndReversed shows with 7500.
  COMPARE_POS(c.ActivePos(), (SActvPos{4, 0, 7501, 7501}));
  QCOMPARE(changed.count(), 1);
  // One finished binding asks for a single countdown of 2000 ms. The playback is paused for it,
  // hence state 4 and the running timer below.
  QCOMPARE(m_pPause->starts, std::vector<int>{2000});
  QCOMPARE(int(c.PlayStts()), 4);
  QVERIFY(c.PauseTimer()->isActive());
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A+"));
}

// Repeats the presses of the previous test while reads of the Plain options fail. The begin still
// comes out at 4000, but the end moves back by only 200 ms, from 8000 to 7800, and the pause is
// 1000 ms instead of 2000.
void CtrlTest::plainBindFallbacksAndOverlap() {
  // An option object without the Plain keys: the fallbacks at the places of use.
  Options("{\"Plain\":{}}\n");
  // Kept so that the wrapper can forward to it and the global pointer can be set back at the end.
  NmOption::IOption* real = g_pOption;
  struct CNoPlain : NmOption::IOption {
    explicit CNoPlain(NmOption::IOption* o) : inner(o) {}
    NmOption::IOptionIntf* GetOptionIntf() override { return inner->GetOptionIntf(); }
    int iSetInt(const char* k, int v) override { return inner->iSetInt(k, v); }
    int iSetFloat(const char* k, double v) override { return inner->iSetFloat(k, v); }
    int iSetBool(const char* k, bool v) override { return inner->iSetBool(k, v); }
    int iSetText(const char* k, const char* v) override { return inner->iSetText(k, v); }
    // For a Plain key the getter fails and leaves *v untouched, so the caller has to fall back on
    // its own value. Other keys are still read from the real options, which limits the test to
    // this one group.
    int iGetInt(const char* k, int* v) override { return Plain(k) ? -1 : inner->iGetInt(k, v); }
    int iGetFloat(const char* k, double* v) override { return Plain(k) ? -1 : inner->iGetFloat(k, v); }
    int iGetBool(const char* k, bool* v) override { return Plain(k) ? -1 : inner->iGetBool(k, v); }
    int iGetText(const char* k, const char** v) override { return Plain(k) ? -1 : inner->iGetText(k, v); }
    int iSaveToDisk() override { return 0; }
    // rfind with start 0 can match only at the very beginning, so this is a starts-with test:
    // "Plain/Pause_Added" is refused, while a key under "ModiTrgt/" passes through.
    static bool Plain(const char* k) { return std::string(k).rfind("Plain/", 0) == 0; }
    NmOption::IOption* inner;
  } noPlain(real);
  // The wrapper goes in before the controller is built, so reads made during construction and
  // opening meet the same failures.
  g_pOption = &noPlain;
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  audio->script = SActvPos{4, -1, 5000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  audio->script = SActvPos{6, 0, 4000, 8000};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(0), 4000);
  QCOMPARE(cw->getIntfDilg()->iGetDilgEndMs(0), 7800);
  QCOMPARE(m_pPause->starts, std::vector<int>{1000});
  g_pOption = real;
}

// Covers three rules for the times of a binding: presses while stopped are taken as they are, an
// end before the begin is swapped, and a begin cannot reach too far into the dialogue before it.
void CtrlTest::plainBindStoppedAndReversed() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make({{1000, 7500, "one", "eins"}, {-1, -1, "two", "zwei"}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  COMPARE_POS(c.ActivePos(), (SActvPos{4, 0, 7500, 7500}));
  // Stopped: no offsets; the begin 7400 lies within the overlap (200) of the end 7500, kept.
  audio->script = SActvPos{4, 0, 9000, -1};
  // The slot is called directly, so it runs although the bind button is off while stopped. That is
  // how the test reaches the branch without offsets: 9000 stays 9000 below, not 8000.
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  COMPARE_POS(c.ActivePos(), (SActvPos{6, 1, 9000, 9000}));
  // The cursor went back before the begin: [min, max].
  audio->script = SActvPos{6, 1, 9000, 8200};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  // Begin 9000 and end 8200 are put in order, giving 8200 to 9000. No offset is taken off either
  // value, because the playback is still stopped.
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(1), 8200);
  QCOMPARE(cw->getIntfDilg()->iGetDilgEndMs(1), 9000);
  // Every line bound: no binding starts on a gap point, adding still may.
  QVERIFY(!c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->isEnabled());
  QVERIFY(c.Bttns()->Bttn(VBttnsDilgPlain::kAdd)->isEnabled());

  // Overlap while playing: A 500 ms after an end of 7500 binds from 7300.
  NiCwIfo::ICwIfo* cw2 = m_pCws->Make({{1000, 7500, "one", "eins"}, {-1, -1, "two", "zwei"}}, 60000);
  QVERIFY2(cw2, m_pCws->Error().c_str());
  CScriptedAudio* audio2 = new CScriptedAudio;
  WPlayCwModiDilgPlain c2(nullptr, audio2);
  QVERIFY(OpenPlain(c2, cw2));
  c2.iSeekToFirstUnbind(true);
  audio2->script = SActvPos{4, 0, 7500, -1};
  c2.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  QCOMPARE(int(c2.PlayStts()), 3);
  audio2->script = SActvPos{4, 0, 8000, -1};
  c2.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  // The press at 8000 less 1000 ms would begin at 7000. The earliest begin allowed is 200 ms
  // before the previous end, 7500 - 200 = 7300, and this later value wins.
  COMPARE_POS(c2.ActivePos(), (SActvPos{6, 1, 7300, 7300}));
}

// Checks the bar alone, before any controller has told it about courseware, playback or position.
// The buttons are addressed by plain numbers; each enabled check prints the number, so a failure
// inside the loop shows which button it was.
void CtrlTest::plainBarAfterConstruction() {
  VBttnsDilgPlain bar(nullptr);
  for (int id : {0, 1, 2, 24, 26}) QVERIFY2(!bar.Bttn(id)->isEnabled(), qPrintable(QString::number(id)));
  for (int id : {11, 12, 20, 22, 25}) QVERIFY2(bar.Bttn(id)->isEnabled(), qPrintable(QString::number(id)));
  QCOMPARE(bar.Bttn(20)->text(), QString("A+"));
  for (int id : {10, 21, 23}) QVERIFY(bar.Bttn(id)->isHidden());
  // In an open binding both bind and add are offered.
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  NmPlayCwModi::NmDilg::CDilgPlainOper oper;
  oper.iSetCw(cw);
  bar.iSetCw(cw);
  bar.iSetDilgOper(&oper);
  // Stopped playback alone would turn the bind button off. The open binding set two lines below
  // must keep it on, so that a started line can still be finished.
  bar.iSetPlayStts(2);
  bar.iSetActvPos(SActvPos{2, 0, 0, 0});
  bar.iSetActvPos(SActvPos{6, 0, 500, 500});
  QVERIFY(bar.Bttn(20)->isEnabled());
  QVERIFY(bar.Bttn(22)->isEnabled());
}

// Binding follows the playback: while stopped the bind button is off and its tooltip says why;
// playing or paused, or with a binding open, it is on with its own tooltip.
void CtrlTest::plainBindNeedsPlayback() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  // The same button object is kept through the whole test; its state and tooltip are read again
  // after every change of playback.
  QToolButton* bind = c.Bttns()->Bttn(VBttnsDilgPlain::kBind);
  const QString why("Binding needs playback: play the recording and press A where the line begins, "
                    "then again where it ends.");
  QCOMPARE(int(c.PlayStts()), 2);
  QVERIFY(!bind->isEnabled());
  QCOMPARE(bind->toolTip(), why);
  // Adding does not depend on playback, so only the bind button is off here.
  QVERIFY(c.Bttns()->Bttn(VBttnsDilgPlain::kAdd)->isEnabled());
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  QCOMPARE(int(c.PlayStts()), 3);
  QVERIFY(bind->isEnabled());
  QVERIFY2(bind->toolTip().startsWith("Start bind next text dilg."), qPrintable(bind->toolTip()));
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPause);
  QCOMPARE(int(c.PlayStts()), 4);
  QVERIFY(bind->isEnabled());
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kStop);
  QCOMPARE(int(c.PlayStts()), 2);
  QVERIFY(!bind->isEnabled());
  QCOMPARE(bind->toolTip(), why);

  // A binding left open when the playback stopped can still be finished.
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  audio->script = SActvPos{4, -1, 5000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  QCOMPARE(c.ActivePos().Type, 6);
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kStop);
  QCOMPARE(int(c.PlayStts()), 2);
  QVERIFY(bind->isEnabled());
  QVERIFY2(bind->toolTip().startsWith("Finish binding next text dilg."), qPrintable(bind->toolTip()));
}

// An undo, or Delete, while a binding is open ends it: the bar shows "A+" again and the next A
// starts a binding in the rescanned gap.
void CtrlTest::plainOpenBindingEndsOnOutsideChange() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make({{1000, 2000, "one", "eins"}, {-1, -1, "two", "zwei"}, {-1, -1, "three", "drei"}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  audio->script = SActvPos{4, 0, 3000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  QCOMPARE(c.ActivePos().Type, 6);
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A-"));
  // The frame's undo lands on a time position.
  SActvPos after{1, -1, 2500, -1};
  c.iSetActvPos(&after);
  QCOMPARE(c.Bttns()->BindStts(), 0);
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A+"));
  QVERIFY(!c.Bttns()->Bttn(VBttnsDilgPlain::kCancel)->isEnabled());
  COMPARE_POS(c.ActivePos(), (SActvPos{4, 0, 2500, 2500}));
  audio->script = SActvPos{4, 0, 4000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  COMPARE_POS(c.ActivePos(), (SActvPos{6, 1, 4000, 4000}));
  // The first press changes the position only; the courseware keeps -1 until the second press.
  // This is why an open binding can be dropped without an undo.
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(1), -1);

  // Delete during an open binding.
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kDel);
  QCOMPARE(c.Bttns()->BindStts(), 0);
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A+"));
  QVERIFY(c.ActivePos().Type != 6);
}

// Deleting a dialogue takes the whole line out, so the count falls from 3 to 2. The cursor goes to
// the middle of the removed span, (3000 + 5000) / 2 = 4000, as a gap after dialogue 0.
void CtrlTest::plainDeleteLeavesGapAtMiddle() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make({{1000, 2000, "one", "eins"}, {3000, 5000, "two", "zwei"}, {-1, -1, "three", "drei"}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  // Calls the controller's slot as if the page had reported a click on dialogue 1.
  c.mDrawAudio_sigDisplayActvPosChanged(SActvPos{2, 1, 3000, 5000});
  COMPARE_POS(c.ActivePos(), (SActvPos{2, 1, 3000, 5000}));
  QVERIFY(c.Bttns()->Bttn(VBttnsDilgPlain::kDel)->isEnabled());
  QSignalSpy changed(&c, &WPlayCwModiDilgPlain::sigCwChanged);
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kDel);
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 2);
  COMPARE_POS(c.ActivePos(), (SActvPos{4, 0, 4000, 4000}));
  QCOMPARE(changed.count(), 1);
}

void CtrlTest::plainPanelPicture() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  Shoot(*c.BttnPanel(), "editor_plain_bar.png");
}

namespace {

// Line i begins at 2000 * i and lasts 1000 ms. The extra false, true on lines b and d gives them a
// merge state that tranConfirmAll counts as waiting for confirmation, two in all.
std::vector<NmLinesTest::SLine> FiveLines() {
  return {{0, 1000, "a", "A"}, {2000, 3000, "b", "B", false, true}, {4000, 5000, "c", "C"},
          {6000, 7000, "d", "D", false, true}, {8000, 9000, "e", "E"}};
}

}  // namespace

// Each row gives a dialogue index and the expected state of buttons 1 to 4. Buttons 1 and 3 are
// off at the first line, 2 and 4 at the last, and all are on in between. With a single line both
// limits apply at once, so all four are off.
void CtrlTest::tranSeekButtons() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(FiveLines(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 5);
  WPlayCwModiTran c(nullptr);
  c.iSetCw(cw);
  QCOMPARE(c.iOpenCw(), 0);
  QVERIFY(c.BttnPanel()->isEnabled());
  struct {
    int indx;
    bool b1, b2, b3, b4;
  } cases[] = {{0, false, true, false, true}, {4, true, false, true, false}, {2, true, true, true, true}};
  for (const auto& k : cases) {
    // The times are read from the courseware, so the position agrees with the dialogue its index
    // names.
    SActvPos p{2, k.indx, cw->getIntfDilg()->iGetDilgBeginMs(k.indx), cw->getIntfDilg()->iGetDilgEndMs(k.indx)};
    c.iSetActvPos(&p);
    QCOMPARE(c.Bttns()->Bttn(1)->isEnabled(), k.b1);
    QCOMPARE(c.Bttns()->Bttn(2)->isEnabled(), k.b2);
    QCOMPARE(c.Bttns()->Bttn(3)->isEnabled(), k.b3);
    QCOMPARE(c.Bttns()->Bttn(4)->isEnabled(), k.b4);
  }
  NiCwIfo::ICwIfo* one = m_pCws->Make({{0, 1000, "a", "A"}}, 60000);
  QVERIFY2(one, m_pCws->Error().c_str());
  WPlayCwModiTran c1(nullptr);
  c1.iSetCw(one);
  c1.iOpenCw();
  SActvPos p{2, 0, 0, 1000};
  c1.iSetActvPos(&p);
  for (int id : {1, 2, 3, 4}) QVERIFY(!c1.Bttns()->Bttn(id)->isEnabled());
}

// A time position carries index -1. Next therefore goes to dialogue 0, even though 1500 lies
// behind it, and previous has nowhere to go and emits nothing.
void CtrlTest::tranPrevNextFromTimePos() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(FiveLines(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  WPlayCwModiTran c(nullptr);
  c.iSetCw(cw);
  c.iOpenCw();
  SActvPos t{1, -1, 1500, -1};
  c.iSetActvPos(&t);
  QSignalSpy moved(&c, &WPlayCwModiTran::sigActvPosChanged);
  c.mBttnGroupSeekCtrl_clicked(VBttnsTran::kSeekPrev);
  QCOMPARE(moved.count(), 0);
  c.mBttnGroupSeekCtrl_clicked(VBttnsTran::kSeekNext);
  QCOMPARE(moved.count(), 1);
  COMPARE_POS(c.ActivePos(), (SActvPos{2, 0, 0, 1000}));
  // Home without lines emits nothing.
  NiCwIfo::ICwIfo* none = m_pCws->Make({}, 60000);
  // Courseware without lines may not be available from Make; this part is then skipped rather than
  // failed.
  if (none) {
    WPlayCwModiTran e(nullptr);
    e.iSetCw(none);
    e.iOpenCw();
    QSignalSpy eMoved(&e, &WPlayCwModiTran::sigActvPosChanged);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    // The key counts as handled even when there is no line to move to.
    QVERIFY(e.iKeyPressEvent(&home));
    QCOMPARE(eMoved.count(), 0);
  }
}

// Confirming all lines asks first, changes nothing on Cancel, and is a single step for undo and
// redo.
void CtrlTest::tranConfirmAll() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(FiveLines(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  auto waiting = [cw] {
    int n = 0;
    for (int i = 0; i < cw->getIntfDilg()->iGetDilgCount(); ++i) {
      int kind = 0;
      cw->getIntfDilg()->iGetDilgMergInfo(i, &kind, nullptr, nullptr);
      // Merge kinds 2 and 3 are the ones still waiting. The other outputs are not wanted, hence
      // the null pointers in the call.
      n += kind == 2 || kind == 3;
    }
    return n;
  };
  QCOMPARE(waiting(), 2);
  WPlayCwModiTran c(nullptr);
  c.iSetCw(cw);
  c.iOpenCw();
  QVERIFY(c.Bttns()->Bttn(VBttnsTran::kConfirmAll)->isEnabled());
  SActvPos p{2, 1, 2000, 3000};
  c.iSetActvPos(&p);
  QSignalSpy changed(&c, &WPlayCwModiTran::sigCwChanged);
  // The answer is queued before the click because the box opens and closes inside the slot. Each
  // queued answer serves one box.
  m_pEnv->prompt.QueueButton(QMessageBox::Cancel);
  c.mBttnGroupCtrl_clicked(VBttnsTran::kConfirmAll);
  QCOMPARE(waiting(), 2);
  QCOMPARE(changed.count(), 0);
  m_pEnv->prompt.QueueButton(QMessageBox::Ok);
  c.mBttnGroupCtrl_clicked(VBttnsTran::kConfirmAll);
  QCOMPARE(waiting(), 0);
  QCOMPARE(changed.count(), 1);
  { bool more = false; int ms = 0; cw->getIntfModi()->iUndo(&more, &ms); }
  // A single undo brings back both waiting lines, so the confirmation was recorded as one command
  // and not one for each line.
  QCOMPARE(waiting(), 2);
  { bool more = false; int ms = 0; cw->getIntfModi()->iRedo(&more, &ms); }
  QCOMPARE(waiting(), 0);
  // None waits: still a change with the position found again.
  m_pEnv->prompt.QueueButton(QMessageBox::Ok);
  c.mBttnGroupCtrl_clicked(VBttnsTran::kConfirmAll);
  QCOMPARE(changed.count(), 2);
  COMPARE_POS(c.ActivePos(), (SActvPos{2, 1, 2000, 3000}));
  // No answer is left over, so the last click asked its question too, although nothing was waiting
  // any more.
  QCOMPARE(m_pEnv->prompt.Pending(), size_t(0));
}

void CtrlTest::tranPanelPicture() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(FiveLines(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  WPlayCwModiTran c(nullptr);
  c.iSetCw(cw);
  c.iOpenCw();
  SActvPos p{2, 1, 2000, 3000};
  c.iSetActvPos(&p);
  Shoot(*c.BttnPanel(), "editor_tran_bar.png");
}

namespace {

QKeyEvent Key(int key) { return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier); }

// Lets the player reach the end of the span it plays and reports it.
void EndSpan(NmPlayTest::CFakeEnv& env, NmPlayCwModi::WPlayCwModiBase& c) {
  // Moves the fake clock 100 ms past the end of the span, for example 1100 ms for 1000 to 2000. A
  // span without an end gets 600000 ms, ten times the 60 seconds that init sets.
  env.pool.Advance(c.PlaySound()->EndMs() < 0 ? 600000 : c.PlaySound()->EndMs() - c.PlaySound()->BeginMs() + 100);
  // The end check is called by hand instead of waiting for its timer, so the test does not depend
  // on real time.
  c.PlaySound()->m_TimerCheckDilgEnd_timeout();
}

// Splits the courseware's paragraphs at each time, as one edit.
void Dlmts(NiCwIfo::ICwIfo* cw, const std::vector<int>& ms) {
  cw->getIntfModi()->iBeginCommand();
  for (int t : ms) cw->getIntfModi()->iInsertPrgp(t);
  cw->getIntfModi()->iEndCommand();
}

// The last entry is the end of the courseware, so n delimiters give n + 1 values: splitting 60000
// ms at 5000 and 30000 gives {5000, 30000, 60000}. Comparing this list checks all delimiters at
// once.
std::vector<int> PrgpEnds(NiCwIfo::ICwIfo* cw) {
  std::vector<int> v;
  for (int i = 0; i < cw->getIntfPrgp()->iGetPrgpCount(); ++i) {
    int ms = 0;
    cw->getIntfPrgp()->iGetPrgpEndMs(i, &ms);
    v.push_back(ms);
  }
  return v;
}

// n touching dialogues of 1000 ms from 500, with longer silences before some.
std::vector<std::pair<int, int>> Touching(int n, const std::map<int, int>& gaps) {
  std::vector<std::pair<int, int>> t;
  int end = 0;
  for (int d = 0; d < n; ++d) {
    auto g = gaps.find(d);
    // The first dialogue begins at 500 whatever gaps holds for index 0. Without gaps, dialogue d
    // runs from 500 + 1000 * d for 1000 ms. An entry {26, 100} leaves 100 ms of silence before
    // dialogue 26, which then begins at 26600, and all later ones shift by the same amount.
    const int begin = end + (d == 0 ? 500 : (g == gaps.end() ? 0 : g->second));
    end = begin + 1000;
    t.emplace_back(begin, end);
  }
  return t;
}

// Goes straight to the courseware and not through a controller, so it tests what was recorded as
// one command. The two outputs are required by the call but not used.
void Undo(NiCwIfo::ICwIfo* cw) {
  bool more = false;
  int ms = 0;
  cw->getIntfModi()->iUndo(&more, &ms);
}

// Unpacks the position that the spy stored as the first argument of emission i, counted from 0.
SActvPos PosArg(const QSignalSpy& spy, int i) { return qvariant_cast<SActvPos>(spy.at(i).at(0)); }

// The automatic-paragraphing dialog's answer: Start with its preset count.
NmTest::CScriptedPrompt::DialogAction StartAuto() {
  // The prompt runs this function in place of the dialog's own loop. Any other dialog gives 0, the
  // value of QDialog::Rejected, so a wrong window reads as a cancel and no paragraphs are made.
  return [](QDialog* d) {
    auto* a = qobject_cast<FPlayMtrlModiPrgpAutoPrgp*>(d);
    if (!a) return 0;
    // The click is handled before the call returns, so the dialog's result can be read on the next
    // line.
    a->jStartBttn()->click();
    return a->result();
  };
}

}  // namespace

// Space switches between playing and paused. A opens a binding, and D gives it up without writing
// anything.
void CtrlTest::plainHotkeysSpaceAndD() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  QKeyEvent space = Key(Qt::Key_Space);
  QVERIFY(c.iKeyPressEvent(&space));
  QCOMPARE(int(c.PlayStts()), 4);
  QVERIFY(c.iKeyPressEvent(&space));
  QCOMPARE(int(c.PlayStts()), 3);
  // D during an open binding: back to the gap, at the binding's begin.
  audio->script = SActvPos{4, -1, 5000, -1};
  QKeyEvent a = Key(Qt::Key_A);
  QVERIFY(c.iKeyPressEvent(&a));
  QCOMPARE(c.ActivePos().Type, 6);
  audio->script = SActvPos{6, 0, 4000, 6000};
  QKeyEvent d = Key(Qt::Key_D);
  QVERIFY(c.iKeyPressEvent(&d));
  QCOMPARE(c.ActivePos().Type, 4);
  // The press at 5000 had set the begin to 4000. D returns to that begin and not to the cursor,
  // which the script puts at 6000.
  QCOMPARE(c.ActivePos().BeginMs, 4000);
  QCOMPARE(c.Bttns()->BindStts(), 0);
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(0), -1);
}

void CtrlTest::plainNoPauseAfterBinding() {
  // A pause of 0 turns the countdown off entirely. The end offset keeps its default, so 8000 still
  // becomes 7500, but the playback stays in state 3 and no timer starts.
  Options("{\"Plain\":{\"Pause_Added\":0}}\n");
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  audio->script = SActvPos{4, -1, 5000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  audio->script = SActvPos{6, 0, 4000, 8000};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  QCOMPARE(cw->getIntfDilg()->iGetDilgEndMs(0), 7500);
  QCOMPARE(int(c.PlayStts()), 3);
  QVERIFY(m_pPause->starts.empty());
  QVERIFY(!c.PauseTimer()->isActive());
}

// Audio that cannot be opened: state 1, controls off, requests do nothing, the courseware stays.
void CtrlTest::audioThatFailsToOpen() {
  const std::vector<std::pair<int, int>> times{{1000, 2000}, {3000, 4000}, {6000, 7000}};
  // The same steps as OpenPlain with the failure put in between. It has to stand there: activating
  // makes the player, so Last() is the right one only after it, and the result must be set before
  // iOpenCw uses it.
  auto fail = [this](NmPlayCwModi::WPlayCwModiBase& c, NiCwIfo::ICwIfo* cw) {
    c.iSetCw(cw);
    c.iActivate();
    m_pEnv->pool.Last()->SetOpenResult(0x20000001);
    return c.iOpenCw();
  };
  {
    NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
    QVERIFY2(cw, m_pCws->Error().c_str());
    CScriptedAudio* audio = new CScriptedAudio;
    WPlayCwModiDilgPlain c(nullptr, audio);
    QCOMPARE(fail(c, cw), -1);
    QCOMPARE(int(c.PlayStts()), 1);
    QVERIFY(!audio->isEnabled() && !c.BttnPanel()->isEnabled());
    audio->script = SActvPos{4, -1, 0, -1};
    c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
    c.mBttnGroupSeekCtrl_clicked(VBttnsDilgPlain::kSeekFwd);
    c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
    c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
    QCOMPARE(m_pEnv->pool.Last()->Count("Play"), 0);
    QCOMPARE(int(c.PlayStts()), 1);
    QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(0), -1);
  }
  {
    NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(times, 60000);
    QVERIFY2(cw, m_pCws->Error().c_str());
    CScriptedAudio* audio = new CScriptedAudio;
    WPlayCwModiTrgtDilg c(nullptr, audio);
    QCOMPARE(fail(c, cw), -1);
    QCOMPARE(int(c.PlayStts()), 1);
    QVERIFY(!audio->isEnabled() && !c.BttnPanel()->isEnabled());
    // With working audio this selected span would become a fourth dialogue when kAdd is clicked,
    // so a count of 3 shows that the request was dropped.
    audio->script = SActvPos{3, 2, 4500, 5500};
    c.mBttnGroupPlayCtrl_clicked(VBttnsTrgtDilg::kPlay);
    c.mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekBegin);
    c.mBttnGroupCtrl_clicked(VBttnsTrgtDilg::kAdd);
    QKeyEvent home = Key(Qt::Key_Home);
    c.iKeyPressEvent(&home);
    QCOMPARE(m_pEnv->pool.Last()->Count("Play"), 0);
    QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 3);
    QCOMPARE(c.ActivePos().Type, 0);
  }
  {
    NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(times, 60000);
    QVERIFY2(cw, m_pCws->Error().c_str());
    Dlmts(cw, {2500});
    CScriptedAudio* audio = new CScriptedAudio;
    WPlayCwModiPrgp c(nullptr, audio);
    QCOMPARE(fail(c, cw), -1);
    QCOMPARE(int(c.PlayStts()), 1);
    QVERIFY(!audio->isEnabled() && !c.BttnPanel()->isEnabled() && !c.PrgpInfo()->isEnabled());
    // The player's own message about the file was the last box.
    const size_t asked = m_pEnv->prompt.Calls().size();
    audio->script = SActvPos{9, 0, 5000, -1};
    for (int id : {VBttnsModiPrgp::kPlay2s, VBttnsModiPrgp::kFirst, VBttnsModiPrgp::kAdd, VBttnsModiPrgp::kAutoPrgp})
      c.mPrgpBttns_sigBttnClicked(id);
    QCOMPARE(m_pEnv->pool.Last()->Count("Play"), 0);
    QCOMPARE(PrgpEnds(cw).size(), size_t(2));
    QCOMPARE(m_pEnv->prompt.Calls().size(), asked);
  }
}

// ends is the largest number of span ends the test plays through, plays the expected number of
// starts. Three repeats give 3 starts and then stop. With Repeat_Contin on, the count no longer
// limits anything: the first start plus one after each of the 10 ends makes 11, still playing.
void CtrlTest::dilgRepeat_data() {
  QTest::addColumn<QString>("opts");
  QTest::addColumn<int>("ends");
  QTest::addColumn<int>("plays");
  QTest::addColumn<int>("state");
  QTest::newRow("three") << "{\"ModiTrgt\":{\"Repeat_Count\":3,\"Repeat_Contin\":false}}" << 5 << 3 << 2;
  QTest::newRow("once") << "{\"ModiTrgt\":{\"Repeat_Count\":1,\"Repeat_Contin\":false}}" << 5 << 1 << 2;
  QTest::newRow("on and on") << "{\"ModiTrgt\":{\"Repeat_Count\":3,\"Repeat_Contin\":true}}" << 10 << 11 << 3;
}

void CtrlTest::dilgRepeat() {
  QFETCH(QString, opts);
  QFETCH(int, ends);
  QFETCH(int, plays);
  QFETCH(int, state);
  Options((opts + "\n").toUtf8().constData());
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes({{1000, 2000}, {3000, 4000}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiTrgtDilg c(nullptr, audio);
  auto* player = OpenPlain(c, cw);
  QVERIFY(player);
  audio->script = SActvPos{2, 0, 1000, 2000};
  c.mBttnGroupPlayCtrl_clicked(VBttnsTrgtDilg::kPlay);
  // The loop also stops when the playback does, so a row with fewer repeats never drives a stopped
  // player. Only the endless row uses up its full number of ends.
  for (int i = 0; i < ends && c.PlayStts() == 3; ++i) {
    EndSpan(*m_pEnv, c);
    QCOMPARE(c.PlaySound()->BeginMs(), 1000);
  }
  // Each pass starts the player: the first by Play, the later ones by Resume at the span's begin.
  QCOMPARE(player->Count("Play") + player->Count("Resume"), plays);
  QCOMPARE(int(c.PlayStts()), state);
}

// Playing the last second applies only to dialogues longer than that. For 600 ms it falls back to
// the whole span, and for 3000 to 8000 it begins at 8000 - 1000 = 7000.
void CtrlTest::dilgPlayDilgTypes() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes({{1000, 1600}, {3000, 8000}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiTrgtDilg c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  // Type 2 on 600 ms: the whole dialogue.
  emit audio->sigDisplayPlayDilg(SActvPos{2, 0, 1000, 1600}, NmGlblDef::kPlayDilg_LastSecond);
  QCOMPARE(int(c.PlayStts()), 3);
  QCOMPARE(c.PlaySound()->BeginMs(), 1000);
  QCOMPARE(c.PlaySound()->EndMs(), 1600);
  // On 5 s: the last second first, then the whole on each repeat.
  emit audio->sigDisplayPlayDilg(SActvPos{2, 1, 3000, 8000}, NmGlblDef::kPlayDilg_LastSecond);
  QCOMPARE(c.PlaySound()->BeginMs(), 7000);
  QCOMPARE(c.PlaySound()->EndMs(), 8000);
  // The default is three passes in all, and the short one counts as the first. Two whole passes
  // follow, and the third end below stops the playback.
  for (int pass = 0; pass < 2; ++pass) {
    EndSpan(*m_pEnv, c);
    QCOMPARE(int(c.PlayStts()), 3);
    QCOMPARE(c.PlaySound()->BeginMs(), 3000);
    QCOMPARE(c.PlaySound()->EndMs(), 8000);
  }
  EndSpan(*m_pEnv, c);
  QCOMPARE(int(c.PlayStts()), 2);
}

// Covers the edges of seeking and playing in the dialogue mode: a start before zero, no selection,
// the first and last dialogue, a time without index, and courseware without dialogues.
void CtrlTest::dilgSeeksAndPlayButtons() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes({{1000, 2000}, {3000, 4000}, {6000, 7000}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiTrgtDilg c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  // 500 ms before a selection from 200: from 0.
  audio->script = SActvPos{3, 0, 200, 900};
  c.mBttnGroupPlayCtrl_clicked(VBttnsTrgtDilg::kPlay500Before);
  // 200 - 500 would be -300 and is raised to 0. The playback ends where the selection begins.
  QCOMPARE(c.PlaySound()->BeginMs(), 0);
  QCOMPARE(c.PlaySound()->EndMs(), 200);
  // A selection of none plays nothing.
  c.oCtrlStop();
  audio->script = SActvPos{0, -1, -1, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsTrgtDilg::kPlay2End);
  QCOMPARE(int(c.PlayStts()), 2);
  QSignalSpy moved(&c, &WPlayCwModiTrgtDilg::sigActvPosChanged);
  SActvPos d0{2, 0, 1000, 2000};
  c.iSeekToActvPos(&d0, false);
  QCOMPARE(moved.count(), 0);
  // Already on the first dialogue: the position stays and no signal goes out. The paragraph mode
  // differs here; it emits and plays again at its first delimiter, as prgpSeeks shows.
  c.mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekPrev);
  QCOMPARE(moved.count(), 0);
  COMPARE_POS(c.ActivePos(), d0);
  QKeyEvent end = Key(Qt::Key_End);
  QVERIFY(c.iKeyPressEvent(&end));
  COMPARE_POS(c.ActivePos(), (SActvPos{2, 2, 6000, 7000}));
  QCOMPARE(moved.count(), 1);
  QCOMPARE(c.PlaySound()->BeginMs(), 6000);
  c.mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekBegin);
  COMPARE_POS(c.ActivePos(), d0);
  // From a time without index, next goes to dialogue 0 and previous does nothing.
  audio->script = SActvPos{1, -1, 500, -1};
  c.mDrawAudio_sigDisplayActvPosChanged(SActvPos{1, -1, 500, -1});
  // The page's report may itself have moved the position, so the count is taken again before
  // checking that previous adds nothing.
  const int before = moved.count();
  c.mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekPrev);
  QCOMPARE(moved.count(), before);
  c.mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekNext);
  COMPARE_POS(c.ActivePos(), d0);

  // Last without dialogues does nothing.
  NiCwIfo::ICwIfo* none = m_pCws->MakeTimes({}, 60000);
  QVERIFY2(none, m_pCws->Error().c_str());
  CScriptedAudio* audio2 = new CScriptedAudio;
  WPlayCwModiTrgtDilg e(nullptr, audio2);
  QVERIFY(OpenPlain(e, none));
  QSignalSpy eMoved(&e, &WPlayCwModiTrgtDilg::sigActvPosChanged);
  e.mBttnGroupSeekCtrl_clicked(VBttnsTrgtDilg::kSeekEnd);
  QCOMPARE(eMoved.count(), 0);
  QCOMPARE(int(e.PlayStts()), 2);
}

// For a selected span the index tells where the new dialogue is inserted: 2 puts it after the two
// existing ones, 1 between them, 0 in front. The case 2200 to 3400 overlaps the dialogue beginning
// at 3000 and is still added with its own times.
void CtrlTest::dilgAddSelection() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes({{1000, 2000}, {3000, 4000}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiTrgtDilg c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  QSignalSpy changed(&c, &WPlayCwModiTrgtDilg::sigCwChanged);
  struct {
    SActvPos sel;
    int at;
  } cases[] = {{{3, 2, 5000, 6000}, 2}, {{3, 1, 2200, 3400}, 1}, {{3, 0, 100, 600}, 0}};
  for (const auto& k : cases) {
    audio->script = k.sel;
    const int n = cw->getIntfDilg()->iGetDilgCount();
    c.mBttnGroupCtrl_clicked(VBttnsTrgtDilg::kAdd);
    QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), n + 1);
    QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(k.at), k.sel.BeginMs);
    QCOMPARE(cw->getIntfDilg()->iGetDilgEndMs(k.at), k.sel.EndMs);
    QCOMPARE(c.ActivePos().Type, 2);
    QCOMPARE(c.ActivePos().Indx, k.at);
    QCOMPARE(PosArg(changed, changed.count() - 1).Indx, k.at);
    // Takes the added dialogue out again, so each case starts from the same two and their indexes
    // stay valid.
    Undo(cw);
    QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), n);
  }
  // Anything but a selected span adds nothing.
  audio->script = SActvPos{1, -1, 5000, -1};
  c.mBttnAddSel_clicked();
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 2);
}

// Marking a span on the page can add it silently, ask first, or do nothing, depending on two
// options. With the defaults it does nothing and asks nothing.
void CtrlTest::dilgNewSpanOptions() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes({{1000, 2000}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiTrgtDilg c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  audio->script = SActvPos{3, 1, 5000, 6000};
  emit audio->sigDisplayNewDilgCanSet();
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 1);
  QCOMPARE(m_pEnv->prompt.Calls().size(), size_t(0));
  Options("{\"ModiTrgt\":{\"Add_Auto\":false,\"Pop_Window_Add\":true}}\n");
  QString asked;
  // The question is one of the program's own dialogs, so its answer is queued as a dialog and not
  // as a message box button. The function also copies the text, which can be checked only after
  // the box has closed.
  m_pEnv->prompt.QueueDialog([&asked](QDialog* d) {
    if (auto* box = qobject_cast<UIBase::TMessageBox*>(d)) asked = box->TextLabel()->text();
    return int(QDialog::Accepted);
  });
  emit audio->sigDisplayNewDilgCanSet();
  QCOMPARE(asked, QString("Add new dialogue?"));
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 2);
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(1), 5000);
  // Declined: nothing.
  audio->script = SActvPos{3, 2, 8000, 9000};
  m_pEnv->prompt.QueueDialog(int(QDialog::Rejected));
  emit audio->sigDisplayNewDilgCanSet();
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 2);
  // Add_Auto adds without asking.
  Options("{\"ModiTrgt\":{\"Add_Auto\":true,\"Pop_Window_Add\":true}}\n");
  // Both options are on, and adding wins over asking: no answer is queued, yet the declined span
  // from 8000 to 9000 is now added.
  emit audio->sigDisplayNewDilgCanSet();
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 3);
  QCOMPARE(m_pEnv->prompt.Pending(), size_t(0));
}

// Deleting stops the playback and leaves a time position in the middle of the removed span, (3000
// + 5000) / 2 = 4000. The plain mode leaves a gap position there instead.
void CtrlTest::dilgDeleteActive() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes({{1000, 2000}, {3000, 5000}, {6000, 7000}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiTrgtDilg c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  // Selecting a dialogue on the page plays it.
  c.mDrawAudio_sigDisplayActvPosChanged(SActvPos{2, 1, 3000, 5000});
  QCOMPARE(int(c.PlayStts()), 3);
  QCOMPARE(c.PlaySound()->BeginMs(), 3000);
  QVERIFY(c.Bttns()->Bttn(VBttnsTrgtDilg::kDel)->isEnabled());
  QSignalSpy changed(&c, &WPlayCwModiTrgtDilg::sigCwChanged);
  c.mBttnGroupCtrl_clicked(VBttnsTrgtDilg::kDel);
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 2);
  QCOMPARE(int(c.PlayStts()), 2);
  QCOMPARE(c.ActivePos().Type, 1);
  QCOMPARE(c.ActivePos().BeginMs, 4000);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(PosArg(changed, 0).BeginMs, 4000);
  // Merging the first with the next: the merged dialogue covers the former middle.
  SActvPos d0{2, 0, 1000, 2000};
  c.iSeekToActvPos(&d0, false);
  // After the deletion the next dialogue is the former third one, so the merge joins 1000 to 2000
  // with 6000 to 7000 and covers the silence between them.
  c.mBttnGroupCtrl_clicked(VBttnsTrgtDilg::kMergeNext);
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 1);
  COMPARE_POS(c.ActivePos(), (SActvPos{2, 0, 1000, 7000}));
  QCOMPARE(changed.count(), 2);
}

void CtrlTest::dilgCloseHidesBatch() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes({{1000, 2000}, {3000, 5000}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiTrgtDilg c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  // The batch window does not exist until its button is first clicked. Closing the courseware
  // hides it without destroying it, so the pointer is still valid below.
  QVERIFY(!c.BatchWindow());
  c.BatchBttn()->click();
  QVERIFY(c.BatchWindow());
  QVERIFY(c.BatchWindow()->isVisible());
  QVERIFY(c.BatchBttn()->isDown());
  QCOMPARE(c.iCloseCw(), 0);
  QVERIFY(!c.BatchWindow()->isVisible());
  QVERIFY(!c.BatchBttn()->isDown());
  QVERIFY(!c.BttnPanel()->isEnabled());
}

void CtrlTest::prgpAutoWarningAndUndo() {
  const auto times = Touching(44, {});
  // Dialogue 21 ends at 22500 and dialogue 22 begins there, so the expected boundary is 22500,
  // halfway through the 44 dialogues.
  const int dlmt = (times[21].second + times[22].first) / 2;
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(times, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiPrgp c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  QSignalSpy changed(&c, &WPlayCwModiPrgp::sigCwChanged);
  // One paragraph: no warning.
  m_pEnv->prompt.QueueDialog(StartAuto());
  c.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kAutoPrgp);
  QCOMPARE(m_pEnv->prompt.Count(NmTest::EnPromptCall::Box), 0);
  QCOMPARE(PrgpEnds(cw), (std::vector<int>{dlmt, 60000}));
  QCOMPARE(changed.count(), 1);
  // Three paragraphs, No: nothing changes and no dialog runs.
  Undo(cw);
  Dlmts(cw, {5000, 30000});
  const std::vector<int> three{5000, 30000, 60000};
  QCOMPARE(PrgpEnds(cw), three);
  m_pEnv->prompt.QueueButton(QMessageBox::No);
  c.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kAutoPrgp);
  QCOMPARE(PrgpEnds(cw), three);
  // Still the one dialog from the first run: answering No returns before the settings dialog is
  // opened.
  QCOMPARE(m_pEnv->prompt.Count(NmTest::EnPromptCall::Dialog), 1);
  const auto warn = m_pEnv->prompt.Boxes();
  QCOMPARE(warn.size(), size_t(1));
  QCOMPARE(warn[0].text, QString("Paragraph information exists.\n Do you really want to make new paragraphs?"));
  QCOMPARE(warn[0].title, QString("Warning"));
  // Yes and accepted, then one undo brings the three back.
  m_pEnv->prompt.QueueButton(QMessageBox::Yes);
  m_pEnv->prompt.QueueDialog(StartAuto());
  c.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kAutoPrgp);
  QCOMPARE(PrgpEnds(cw), (std::vector<int>{dlmt, 60000}));
  Undo(cw);
  QCOMPARE(PrgpEnds(cw), three);
  // Cancelled: nothing.
  m_pEnv->prompt.QueueButton(QMessageBox::Yes);
  m_pEnv->prompt.QueueDialog(int(QDialog::Rejected));
  c.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kAutoPrgp);
  QCOMPARE(PrgpEnds(cw), three);

  // Too few dialogues: an accepted run still leaves one paragraph.
  NiCwIfo::ICwIfo* few = m_pCws->MakeTimes(Touching(10, {}), 60000);
  QVERIFY2(few, m_pCws->Error().c_str());
  Dlmts(few, {3000, 6000});
  CScriptedAudio* audio2 = new CScriptedAudio;
  WPlayCwModiPrgp c2(nullptr, audio2);
  QVERIFY(OpenPlain(c2, few));
  m_pEnv->prompt.QueueButton(QMessageBox::Yes);
  m_pEnv->prompt.QueueDialog(StartAuto());
  c2.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kAutoPrgp);
  // With 10 dialogues no delimiter is computed. The old ones at 3000 and 6000 are removed all the
  // same, which leaves the single paragraph ending at 60000.
  QCOMPARE(PrgpEnds(few), std::vector<int>{60000});
  QCOMPARE(m_pEnv->prompt.Pending(), size_t(0));
}

// Two delimiters that snap to one silence make one paragraph boundary, not an empty paragraph.
void CtrlTest::prgpAutoRepeatedTimeOnce() {
  // The silence of 1000 ms before dialogue 33 is the longest and lies halfway through the 66
  // dialogues. Dialogue 32 ends at 33800 and 33 begins at 34800, so the boundary is 34300. With
  // all gaps the dialogues run to 68100, which is why this courseware is 90000 ms long.
  const auto times = Touching(66, {{26, 100}, {40, 100}, {30, 200}, {36, 200}, {33, 1000}});
  const int dlmt = (times[32].second + times[33].first) / 2;
  std::vector<int> got;
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(times, 90000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  NmPlayCwModi::NmChpt::ComputePrgpDlmts(cw->getIntfDilg(), 22, &got);
  // The computation itself returns the same time twice. The controller has to drop the repetition,
  // and the two paragraphs checked at the end show that it does.
  QCOMPARE(got, (std::vector<int>{dlmt, dlmt}));
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiPrgp c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  m_pEnv->prompt.QueueDialog(StartAuto());
  c.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kAutoPrgp);
  QCOMPARE(PrgpEnds(cw), (std::vector<int>{dlmt, 90000}));
  QCOMPARE(c.PrgpInfo()->Model()->rowCount(), 2);
}

// A seek plays from 2000 ms before the delimiter to 2000 ms after it: 8000 to 12000 around 10000,
// and 0 to 3000 around 1000, where the start is cut at zero. Next on the last delimiter and
// previous on the first stay there but still emit and play.
void CtrlTest::prgpSeeks() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(Touching(20, {}), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  Dlmts(cw, {1000, 10000});
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiPrgp c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  QSignalSpy moved(&c, &WPlayCwModiPrgp::sigActvPosChanged);
  struct {
    SActvPos from;
    int bttn;
    int to;
    int playBegin, playEnd;
  } cases[] = {
      {{8, 1, 10000, -1}, VBttnsModiPrgp::kNext, 1, 8000, 12000},
      {{8, 0, 1000, -1}, VBttnsModiPrgp::kPrev, 0, 0, 3000},
      {{8, 0, 1000, -1}, VBttnsModiPrgp::kLast, 1, 8000, 12000},
      {{8, 1, 10000, -1}, VBttnsModiPrgp::kFirst, 0, 0, 3000},
  };
  for (const auto& k : cases) {
    c.iSeekToActvPos(&k.from, false);
    const int n = moved.count();
    c.mPrgpBttns_sigBttnClicked(k.bttn);
    QCOMPARE(moved.count(), n + 1);
    QCOMPARE(c.ActivePos().Type, 8);
    QCOMPARE(c.ActivePos().Indx, k.to);
    QCOMPARE(int(c.PlayStts()), 3);
    QCOMPARE(c.PlaySound()->BeginMs(), k.playBegin);
    QCOMPARE(c.PlaySound()->EndMs(), k.playEnd);
    // Delimiter i ends paragraph i and begins paragraph i + 1, and the list shows the one that
    // begins.
    QCOMPARE(c.PrgpInfo()->CurPrgp(), k.to + 1);
  }
}

void CtrlTest::prgpAddDeleteSpace() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(Touching(20, {}), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  Dlmts(cw, {1000, 10000});
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiPrgp c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  QSignalSpy changed(&c, &WPlayCwModiPrgp::sigCwChanged);
  audio->script = SActvPos{9, 0, 5000, -1};
  // The page both reports this position now and answers with it when asked later, so the script
  // and the argument have to agree.
  c.mAudioDisplay_sigDisplayActvPosChanged(audio->script);
  QVERIFY(c.Bttns()->Bttn(VBttnsModiPrgp::kAdd)->isEnabled());
  c.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kAdd);
  QCOMPARE(PrgpEnds(cw), (std::vector<int>{1000, 5000, 10000, 60000}));
  QCOMPARE(changed.count(), 1);
  const SActvPos added = PosArg(changed, 0);
  QCOMPARE(added.Type, 8);
  // The new delimiter at 5000 falls between those at 1000 and 10000. It takes index 1, and the old
  // one at 10000 moves up to 2.
  QCOMPARE(added.Indx, 1);
  QCOMPARE(added.BeginMs, 5000);
  QCOMPARE(c.PrgpInfo()->Model()->rowCount(), 4);
  // One more at its time (the waveform still shows that time inside a paragraph) is refused and
  // reports no change.
  c.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kAdd);
  QCOMPARE(PrgpEnds(cw), (std::vector<int>{1000, 5000, 10000, 60000}));
  QCOMPARE(changed.count(), 1);
  QCOMPARE(c.ActivePos().Type, 8);
  // Deleting it leaves a time position at its time.
  c.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kDel);
  QCOMPARE(PrgpEnds(cw), (std::vector<int>{1000, 10000, 60000}));
  QCOMPARE(c.ActivePos().Type, 1);
  QCOMPARE(c.ActivePos().BeginMs, 5000);
  QCOMPARE(changed.count(), 2);
  // Space pauses and resumes.
  c.mPrgpBttns_sigBttnClicked(VBttnsModiPrgp::kPlay2s);
  QCOMPARE(int(c.PlayStts()), 3);
  // The two seconds before the time in the script: 5000 - 2000 = 3000.
  QCOMPARE(c.PlaySound()->BeginMs(), 3000);
  QKeyEvent space = Key(Qt::Key_Space);
  QVERIFY(c.iKeyPressEvent(&space));
  QCOMPARE(int(c.PlayStts()), 4);
  QVERIFY(c.iKeyPressEvent(&space));
  QCOMPARE(int(c.PlayStts()), 3);
  QKeyEvent other = Key(Qt::Key_F7);
  // A key without a meaning here returns false, which tells the caller that it was not used.
  QVERIFY(!c.iKeyPressEvent(&other));
}

// Merging joins all paragraphs from the first to the last selected row, including those between
// that are not selected. It needs at least two rows.
void CtrlTest::prgpListMergeAndDoubleClick() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(Touching(20, {}), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  Dlmts(cw, {3000, 6000, 9000, 12000, 15000});
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiPrgp c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  FModiPrgpInfo* list = c.PrgpInfo();
  QCOMPARE(list->Model()->rowCount(), 6);
  QVERIFY(!list->Selection()->hasSelection());
  QCOMPARE(list->Model()->item(2, 0)->text(), QString("#3"));
  QCOMPARE(list->Model()->item(2, 1)->text(), QString("00:06.000"));
  list->Selection()->select(list->Model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QVERIFY(!list->MergeBttn()->isEnabled());
  QCOMPARE(list->CurPrgp(), 1);
  // Select without Clear adds row 4 to row 1. Rows 2 and 3 stay unselected, yet the merge takes
  // out the delimiters at 6000, 9000 and 12000.
  list->Selection()->select(list->Model()->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QVERIFY(list->MergeBttn()->isEnabled());
  QSignalSpy changed(&c, &WPlayCwModiPrgp::sigCwChanged);
  list->MergeBttn()->click();
  QCOMPARE(PrgpEnds(cw), (std::vector<int>{3000, 15000, 60000}));
  QCOMPARE(changed.count(), 1);
  QCOMPARE(list->Model()->rowCount(), 3);
  // Double-clicking the first row: no position, the first two seconds.
  emit list->View()->doubleClicked(list->Model()->index(0, 1));
  // No delimiter comes before the first paragraph, so there is no position to go to, and the
  // playback simply starts at 0.
  QCOMPARE(c.ActivePos().Type, 0);
  QCOMPARE(c.PlaySound()->BeginMs(), 0);
  QCOMPARE(c.PlaySound()->EndMs(), 2000);
  // The third row: the delimiter before it.
  emit list->View()->doubleClicked(list->Model()->index(2, 0));
  // Row 2 begins at delimiter 1, now at 15000. Its playback starts 2000 ms earlier, at 13000.
  COMPARE_POS(c.ActivePos(), (SActvPos{8, 1, 15000, -1}));
  QCOMPARE(c.PlaySound()->BeginMs(), 13000);
  QCOMPARE(list->Group()->title(), QString("Current Paragraph No.3"));
}

void CtrlTest::prgpListOneParagraphAndDrag() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(Touching(6, {}), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiPrgp c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  FModiPrgpInfo* list = c.PrgpInfo();
  QCOMPARE(list->Model()->rowCount(), 1);
  QCOMPARE(list->Model()->item(0, 0)->text(), QString("#1"));
  QCOMPARE(list->Model()->item(0, 1)->text(), QString("00:00.000"));
  QCOMPARE(list->Model()->item(0, 2)->text(), QString("01:00.000"));
  list->View()->selectAll();
  QVERIFY(list->Selection()->hasSelection());
  QVERIFY(!list->MergeBttn()->isEnabled());

  // Three paragraphs; the middle one in the group; delimiter 0 dragged from 3000 to 3500.
  Dlmts(cw, {3000, 5000});
  SActvPos d0{8, 0, 3000, -1};
  // Dlmts has changed the courseware behind the controller's back; setting a position makes the
  // list catch up and show paragraph 1, which begins at delimiter 0.
  c.iSetActvPos(&d0);
  QCOMPARE(list->CurPrgp(), 1);
  QCOMPARE(list->BeginEditor()->jGetTime(), 3000);
  QVERIFY(!list->BeginEditor()->isEnabled());
  // The courseware takes the new time before the page reports it, because the list reads its rows
  // from the courseware when the signal arrives.
  QCOMPARE(cw->getIntfModi()->iSetPrgpDlmtMs(0, 3500), 0);
  QSignalSpy dlmt(&c, &WPlayCwModiPrgp::sigDlmtTimeChanged);
  emit audio->sigDisplayTimeChanged(SActvPos{8, 0, 3500, -1});
  QCOMPARE(dlmt.count(), 1);
  QCOMPARE(list->Model()->item(0, 2)->text(), QString("00:03.500"));
  QCOMPARE(list->Model()->item(1, 1)->text(), QString("00:03.500"));
  QCOMPARE(list->Model()->item(1, 2)->text(), QString("00:05.000"));
  // During a drag only the rows on both sides of the delimiter follow. The begin editor keeps the
  // 3000 it was filled with.
  QCOMPARE(list->BeginEditor()->jGetTime(), 3000);
  // Two delimiters exist, so index 3 is out of range and is refused.
  QCOMPARE(list->iUpdateDlmtTime(3), -1);
}

// The paragraph list numbers dialogues from 1, as the other modes and the waveform do, and writes
// its times as minutes, seconds and milliseconds.
void CtrlTest::prgpListCountsDialoguesFromOne() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(Touching(20, {}), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  Dlmts(cw, {3000, 6487});
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiPrgp c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  FModiPrgpInfo* list = c.PrgpInfo();
  QCOMPARE(list->Model()->rowCount(), 3);
  const struct {
    const char* begin;
    const char* end;
  } times[] = {{"00:00.000", "00:03.000"}, {"00:03.000", "00:06.487"}, {"00:06.487", "01:00.000"}};
  for (int r = 0; r < 3; ++r) {
    QCOMPARE(list->Model()->item(r, 1)->text(), QString(times[r].begin));
    QCOMPARE(list->Model()->item(r, 2)->text(), QString(times[r].end));
  }
  QCOMPARE(list->BeginDilgBox()->maximum(), 20);
  QCOMPARE(list->EndDilgBox()->maximum(), 20);
  // This order makes each step a real change of row, so the boxes have to be filled anew every
  // time and cannot pass with old values.
  for (int r : {2, 0, 1}) {
    list->Selection()->select(list->Model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(list->CurPrgp(), r);
    int first = -1, last = -1;
    QCOMPARE(cw->getIntfPrgp()->iGetPrgpDilgRange(r, &first, &last), 0);
    // The courseware counts dialogues from 0 with both ends included, and the boxes from 1. The
    // last of the 20 dialogues has index 19 and shows as 20.
    QCOMPARE(list->BeginDilgBox()->text(), QString::number(first + 1));
    QCOMPARE(list->EndDilgBox()->text(), QString::number(last + 1));
  }
  list->Selection()->select(list->Model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCOMPARE(list->BeginDilgBox()->text(), QString("1"));
  list->Selection()->select(list->Model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCOMPARE(list->EndDilgBox()->text(), QString("20"));
}

void CtrlTest::prgpListPicture() {
  NiCwIfo::ICwIfo* cw = m_pCws->MakeTimes(Touching(20, {}), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  Dlmts(cw, {4000, 9000, 15000});
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiPrgp c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  SActvPos d1{8, 1, 9000, -1};
  c.iSeekToActvPos(&d1, false);
  // The list as the controller lays it out below the audio page.
  c.resize(820, 420);
  c.show();
  QApplication::processEvents();
  QTest::qWait(30);
  // all three columns stand whole inside the view
  auto* view = c.PrgpInfo()->findChild<QTreeView*>();
  QVERIFY(view);
  // If the columns together were wider than the viewport, the list would need to scroll sideways
  // and the last column would be cut off.
  QVERIFY2(view->header()->length() <= view->viewport()->width(),
           qPrintable(QString("%1 > %2").arg(view->header()->length()).arg(view->viewport()->width())));
  for (int col = 0; col < 3; ++col)
    QVERIFY(view->columnWidth(col) >= view->fontMetrics().horizontalAdvance(
                                          view->model()->index(0, col).data().toString()));
  QDir().mkpath(TELLIMOR_SCREENSHOTS);
  QVERIFY(c.PrgpInfo()->grab().save(QString(TELLIMOR_SCREENSHOTS) + "/editor_prgp_list.png"));
  // Comes last because Shoot resizes the panel to its own preferred size, which would disturb the
  // layout measured and pictured above.
  Shoot(*c.BttnPanel(), "editor_prgp_bar.png");
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(CtrlTest)
#include "CtrlTest.moc"
