// The editor's script pages on courseware of the built Norvel.so: scrolling by lines and pages,
// the line-number column, clicks, the mode views' items and menus, and the edits they write.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>
#include <ctime>
#include <memory>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "base/TCommonWidgets.h"
#include "base/tests/ScriptedPrompt.h"
#include "cwdata/PosConvert.h"
#include "shell/tests/RecordingCwIfo.h"
#include "views/ScriptPage.h"
#include "views/tests/LinesCw.h"

using namespace UiDrawCwModi;
using namespace UiDrawCwModi::UiScriptModi;
using namespace UiDrawCwModi::UiScriptModi::UiDilgItemModi;
using NmLinesTest::CLinesCw;
using NmLinesTest::SLine;
using NmTestCw::CRecordingCwIfo;

namespace {

// A page whose key stopwatch the test moves by hand.
template <class TPage>
class TClockPage : public TPage {
 public:
  // The value the page gets as its key clock. It stands still until a test adds to it, so two key
  // presses sent without a change in between look simultaneous to the page.
  double m_dNow = 1e6;

 protected:
  // The page asks for its key time through this virtual method, so a test can place a press just
  // inside or just outside the repeat interval without waiting for real time to pass.
  double aKeyClockUs() override { return m_dNow; }
};

// A press without modifiers or text. The tests hand it straight to iKeyPressEvent(), so neither
// keyboard focus nor an active window is needed.
QKeyEvent Key(int key) { return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier); }

// Collects the items whose type() equals T's own Type: qgraphicsitem_cast compares the type number
// exactly, so an item of a derived class with another number is left out. The order is bottom to
// top of the stack. The pointers stay owned by the scene and hold only until a layout or a
// deletion removes the item.
template <class T>
QList<T*> ItemsOf(QGraphicsScene* s) {
  QList<T*> out;
  for (QGraphicsItem* i : s->items(Qt::AscendingOrder))
    if (T* t = qgraphicsitem_cast<T*>(i)) out << t;
  return out;
}

// Narrows the text items to one merged dialogue and one language side. A list is returned so that
// a test can check for none (a line without target) or exactly one; value(0) on an empty list
// gives null instead of failing.
QList<TDilgTextItem*> TextsOf(QGraphicsScene* s, int dilg, EnLangType lang) {
  QList<TDilgTextItem*> out;
  for (TDilgTextItem* t : ItemsOf<TDilgTextItem>(s))
    if (t->m_nMergDilgIdx == dilg && t->m_Lang == lang) out << t;
  return out;
}

// The point is in the coordinates of w. For a graphics view w therefore has to be the viewport,
// because that is the widget which receives the mouse events.
void Click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(w, b, Qt::NoModifier, p); }

// On an editable text this is what starts edit mode; the view's edit item and edit tool bar are
// checked after it.
void DoubleClick(QWidget* w, QPoint p) { QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p); }

// Takes scene coordinates as viewport coordinates. That holds while the view shows its scene
// unscaled and with the scene's origin at the viewport's top left corner. The default offset of 6
// pixels keeps the point clear of the item's border.
QPoint Inside(QGraphicsItem* i, qreal dx = 6, qreal dy = 6) {
  return (i->sceneBoundingRect().topLeft() + QPointF(dx, dy)).toPoint();
}

}  // namespace

// Drives the pages over real courseware wrapped in a recorder. A test makes a courseware, opens a
// page over it, then reads three things that one layout fills together: the scene items, the
// label's entries and the page's line numbers. Edits are checked in the courseware itself and in
// the recorder's call counts.
class ScriptPageTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test finds these two slots by name: initTestCase() runs once before the tests, cleanup()
  // after each test function and, for tests with data, after each data row.
  void initTestCase();
  void cleanup();

  void pageDownStepsByVisibleLines();
  void activeLineKeptInView();
  void oneLineTimelineStaysAtTop();
  void emptyTimelineAnswersMinusOne();
  void lineWithoutTargetTakes25Pixels();
  void keyRepeatIsSwallowed();
  void pageUpAtTheEndUsesHeight();
  void pageUpFromALastLineTallerThanTheView();
  void countUpdateRemovedLines();
  void countUpdateAddedLinesRaiseMaximum();
  void hiddenPageOnlyRemembers();

  void clicksOnNumbersAndLines();
  void paragraphPageClicksGivePositions();
  void clickOnInvalidDialogueEmitsNothing();

  void wheelStepsKeepTheirRest();
  void delimiterDrawnWithBothNumbers();
  void copyFromTheToolBar();
  void layoutEndsEditMode();

  void dialogueViewNarrowWidths();
  void mergeFromTheMenu();
  void cutFromTheLineAndEditMenu();
  void translationArrowAndConfirmOnEmptyText();
  void translationResultZeroEmitsNothing();
  void deletingNativeBitmapKeepsTarget();
  void confirmButtonConfirms();

  void typingWritesWholeTextOnce();
  void nativeEditOfWaitingTranslation();
  void hugeTextIsShownShortAndKeptWhole();
  void invalidDialoguePaintsRed();
  void buttonCornerOutsideEllipse();
  void arrowOverOverlappingTexts();
  void dialogueWithoutBitmapGetsOnePixel();
  // A slot named like a test with "_data" behind it fills that test's table; the test then runs
  // once for each row.
  void typedNewlineMovesTheLinesBelow_data();
  void typedNewlineMovesTheLinesBelow();
  void textGrowsAfterItsBitmapWasDeleted();

  void labelNumbering();
  void labelMarkers();
  void labelReleasesOnGapsAndEdges();

  void screenshots();

  void pageAtRestUsesNoCpu_data();
  void pageAtRestUsesNoCpu();

  void scrollRulesOfTheEditorPage();

 private:
  // 28 dialogues in three paragraphs: 30 timeline lines.
  NiCwIfo::ICwIfo* Make30();
  // Null on failure, with the reason printed as a warning. The result belongs to m_Recs and lives
  // until cleanup(), so a test must not delete it.
  NiCwIfo::ICwIfo* MakeLines(const std::vector<SLine>& lines);
  // Shows the page over the courseware at that size and opens it.
  void Open(WDrawCwModiBase* page, NiCwIfo::ICwIfo* cw, QSize size);
  // Resizes the page until v lines fit; false when no height gives v.
  bool FitLines(WDrawCwModiBase* page, int v);

  // Stands in for the program's folder during the run; removed with the test object.
  QTemporaryDir m_AppDir;
  // Any message prompt raised by the tested code fails the running test instead of waiting for a
  // user.
  std::unique_ptr<NmTest::CScriptedPrompt> m_pPrompt;
  // Made in initTestCase() after the folders are set, and shared by the tests; each Make() call
  // adds another courseware.
  std::unique_ptr<CLinesCw> m_pCws;
  // Owns the recorders whose raw pointers are handed to the pages and the tests, so they have to
  // outlive the pages.
  std::vector<std::unique_ptr<CRecordingCwIfo>> m_Recs;
  // Declared after m_Recs, so it is destroyed first: a page keeps a pointer to its courseware.
  // Held as QWidget so that one list takes pages of every mode; the virtual destructor deletes the
  // right class.
  std::vector<std::unique_ptr<QWidget>> m_Pages;
};

// The folders are set before GetImagesDir() is asked for, and the images are copied before a page
// can load one. A failed check here makes Qt Test skip the tests of the class.
void ScriptPageTest::initTestCase() {
  NmAppBase::InitGlobalHotKey();
  QVERIFY(m_AppDir.isValid());
  QVERIFY(NmAppBase::SetAppDirs(m_AppDir.path() + "/") == 0);
  QDir().mkpath(GetImagesDir());
  const QDir built(TELLIMOR_APP_DIR "/images");
  // The file name is appended directly, which relies on GetImagesDir() ending with a slash.
  for (const QString& png : built.entryList({"*.png"})) QFile::copy(built.filePath(png), GetImagesDir() + png);
  // QFAIL inside the lambda records the failure and returns from the lambda only; the code that
  // raised the prompt goes on.
  m_pPrompt.reset(new NmTest::CScriptedPrompt([](const std::string& m) { QFAIL(m.c_str()); }));
  m_pCws.reset(new CLinesCw);
}

// Pages first: they point to the recorders, and a page destroyed after its recorder could still
// reach into it.
void ScriptPageTest::cleanup() {
  m_Pages.clear();
  m_Recs.clear();
}

NiCwIfo::ICwIfo* ScriptPageTest::MakeLines(const std::vector<SLine>& lines) {
  NiCwIfo::ICwIfo* real = m_pCws->Make(lines);
  if (!real) {
    // The tests see only a null pointer, so the reason has to be printed here.
    qWarning("%s", m_pCws->Error().c_str());
    return nullptr;
  }
  // Tests that count calls cast the returned pointer back to CRecordingCwIfo. The cast is valid
  // because both makers return the recorder and not the courseware under it.
  m_Recs.emplace_back(new CRecordingCwIfo(real, false));
  return m_Recs.back().get();
}

// Dialogue i runs from i * 2000 for 1500 ms, leaving a pause of 500 ms. With 28 dialogues the last
// one ends at 55500 ms, so there is room for more before the audio ends at 60000 ms.
NiCwIfo::ICwIfo* ScriptPageTest::Make30() {
  std::vector<std::pair<int, int>> times;
  for (int i = 0; i < 28; ++i) times.push_back({i * 2000, i * 2000 + 1500});
  NiCwIfo::ICwIfo* real = m_pCws->MakeTimes(times, 60000);
  if (!real) return nullptr;
  // The splits go to the real courseware before the recorder exists, so they do not show up in its
  // call counts.
  NiCwIfo::ICwIfoModi* m = real->getIntfModi();
  // 19750 ms lies in the pause between dialogue 9 (ends at 19500) and dialogue 10 (starts at
  // 20000), so no dialogue is cut. The second split at 39750 ms sits the same way between
  // dialogues 19 and 20. The two delimiters bring the 28 dialogues to 30 lines.
  m->iInsertPrgp(9 * 2000 + 1750);
  m->iInsertPrgp(19 * 2000 + 1750);
  m_Recs.emplace_back(new CRecordingCwIfo(real, false));
  return m_Recs.back().get();
}

// The page gets its size and its courseware before it is shown, since the layout happens on
// showing and depends on both. The check at the end returns from this helper only: a failure is
// recorded, but the calling test goes on.
void ScriptPageTest::Open(WDrawCwModiBase* page, NiCwIfo::ICwIfo* cw, QSize size) {
  page->resize(size);
  page->iSetCw(cw);
  page->iOpenCw();
  page->show();
  QVERIFY(QTest::qWaitForWindowExposed(page));
}

bool ScriptPageTest::FitLines(WDrawCwModiBase* page, int v) {
  for (int h = 200; h < 3000; h += 5) {
    page->resize(page->width(), h);
    // Lets the resize reach the child widgets before the layout measures them.
    QApplication::processEvents();
    page->ScrollTo(0);
    if (page->jVisibleLines() == v) return true;
    if (page->jVisibleLines() > v) return false;
  }
  return false;
}

// ---- scrolling ----

void ScriptPageTest::pageDownStepsByVisibleLines() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  QCOMPARE(cw->getIntfEvt()->iGetEvtCount(), 30);
  struct {
    int visible;
    int step;
  } cases[] = {{10, 7}, {4, 3}, {6, 4}};
  for (const auto& c : cases) {
    // A new page for each case: it has not seen a key yet, so its first press cannot be swallowed
    // as a repeat although the test clock stands still.
    auto* page = new TClockPage<WDrawCwModiTrgtDilg>;
    m_Pages.emplace_back(page);
    Open(page, cw, QSize(600, 400));
    QVERIFY2(FitLines(page, c.visible), qPrintable(QString::number(c.visible)));
    QCOMPARE(page->jTopLine(), 0);
    QKeyEvent pd = Key(Qt::Key_PageDown);
    QVERIFY(page->iKeyPressEvent(&pd));
    QCOMPARE(page->jTopLine(), c.step);
    QCOMPARE(page->jScrollBar()->value(), c.step);
    // The scroll bar's page step does the same.
    page->ScrollTo(0);
    // Called as the scroll bar would call it. The clock has not moved since the key press, so this
    // also shows that the repeat interval holds back keys but not the bar.
    page->mScrollBarPos_actionTriggered(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(page->jTopLine(), c.step);
  }
}

void ScriptPageTest::activeLineKeptInView() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  QVERIFY(FitLines(page, 6));
  NmGlblDef::SDrawPos pos;
  // Kind 1 addresses a timeline line itself; EvtIndx counts lines, delimiters included, and not
  // dialogues.
  pos.Kind = 1;
  pos.EvtIndx = 12;
  pos.Ms = 0;
  page->ScrollTo(10);
  page->iSetDrawPos(pos);
  QCOMPARE(page->jTopLine(), 10);
  pos.EvtIndx = 15;
  page->iSetDrawPos(pos);
  QCOMPARE(page->jTopLine(), 14);
  // The bar takes the active line while the layout starts one line earlier, so the two numbers
  // differ by one here.
  QCOMPARE(page->jScrollBar()->value(), 15);
  // A line above the top moves the page one line above it.
  pos.EvtIndx = 5;
  page->iSetDrawPos(pos);
  QCOMPARE(page->jTopLine(), 4);
}

void ScriptPageTest::oneLineTimelineStaysAtTop() {
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "only", "nur"}});
  QVERIFY(cw);
  auto* page = new TClockPage<WDrawCwModiTrgtDilg>;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  const int n = cw->getIntfEvt()->iGetEvtCount();
  QCOMPARE(n, 1);
  page->ScrollTo(0);
  for (int key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Period, Qt::Key_Comma}) {
    // Moves the clock well past the repeat interval. Without it the later keys would be swallowed
    // and the test would pass without reaching their scrolling code.
    page->m_dNow += 1000;
    QKeyEvent k = Key(key);
    // The key counts as handled even when the page cannot move, so it is not passed on to
    // something else.
    QVERIFY(page->iKeyPressEvent(&k));
    QCOMPARE(page->jTopLine(), 0);
  }
  for (int steps : {1, -1, 5}) {
    page->mDrawScript_sigMouseWheeled(steps);
    QCOMPARE(page->jTopLine(), 0);
  }
  // 1 to 7 are the values of QAbstractSlider::SliderAction, from SliderSingleStepAdd to
  // SliderMove, so each kind of bar action is covered.
  for (int a = 1; a <= 7; ++a) {
    page->mScrollBarPos_actionTriggered(a);
    QCOMPARE(page->jTopLine(), 0);
  }
}

void ScriptPageTest::emptyTimelineAnswersMinusOne() {
  // The page never gets a courseware. The answer -1 means that there is no timeline, which differs
  // from 0, the answer for a first line on top or for a page where no line fits.
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  page->resize(600, 400);
  page->show();
  QVERIFY(QTest::qWaitForWindowExposed(page));
  QCOMPARE(page->ScrollTo(3), -1);
  QCOMPARE(page->jTopLine(), -1);
  QCOMPARE(page->jVisibleLines(), -1);
}

void ScriptPageTest::lineWithoutTargetTakes25Pixels() {
  // The middle line has a native text only. The dialogue page shows target texts, so it has no
  // item to draw there but must still reserve a row of 25 pixels, or the line could be neither
  // seen nor clicked in the number column.
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "one", "eins"}, {1100, 1500, nullptr, "lone"}, {2000, 3000, "three", "drei"}});
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  page->ScrollTo(0);
  const auto& e = page->jLabel()->jGetEntries();
  QVERIFY(e.size() >= 3);
  int lone = -1;
  // Finds the row by its merge information, where a target index of -1 marks the missing side, and
  // not by position. Delimiter rows (type 1) are skipped because their index counts paragraphs.
  for (int k = 0; k < e.size(); ++k) {
    int kind = 0, trgt = 0;
    if (e[k].type == 0) cw->getIntfDilg()->iGetDilgMergInfo(e[k].index, &kind, &trgt, nullptr);
    if (e[k].type == 0 && trgt == -1) lone = k;
  }
  // Both neighbours are needed for the two gap checks below: rows are 20 pixels apart on either
  // side of the short row.
  QVERIFY(lone > 0 && lone + 1 < e.size());
  QCOMPARE(TextsOf(page->jView()->scene(), e[lone].index, kLang_Trgt).size(), 0);
  QCOMPARE(e[lone].bottom - e[lone].top, 25);
  QCOMPARE(e[lone + 1].top, e[lone].bottom + 20);
  QCOMPARE(e[lone].top, e[lone - 1].bottom + 20);
}

void ScriptPageTest::keyRepeatIsSwallowed() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  // The same press is sent three times, at 0, 499 and 501 on the test clock. The first and the
  // last move the page, the middle one does not.
  auto* page = new TClockPage<WDrawCwModiTrgtDilg>;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 500));
  page->ScrollTo(0);
  QKeyEvent pd = Key(Qt::Key_PageDown);
  QVERIFY(page->iKeyPressEvent(&pd));
  const int top = page->jTopLine();
  QVERIFY(top > 0);
  page->m_dNow += 499.0;
  // A swallowed press still returns true: it was meant for this page and must not reach another
  // handler.
  QVERIFY(page->iKeyPressEvent(&pd));
  QCOMPARE(page->jTopLine(), top);
  QKeyEvent other = Key(Qt::Key_F7);
  // The interval applies to the page's own keys; a key it does not know is refused at once, even
  // inside the interval.
  QVERIFY(!page->iKeyPressEvent(&other));
  // The swallowed keys did not restart the interval.
  page->m_dNow += 2.0;
  QVERIFY(page->iKeyPressEvent(&pd));
  QVERIFY(page->jTopLine() > top);
}

void ScriptPageTest::pageUpAtTheEndUsesHeight() {
  // When the last line is on top, few lines are visible and their count says little about a full
  // page. The step back is then estimated from the window height instead.
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 500));
  page->ScrollTo(29);
  QVERIFY(page->jTopLine() + page->jVisibleLines() >= 29);
  page->mScrollBarPos_actionTriggered(QAbstractSlider::SliderPageStepSub);
  // The first estimate is the height divided by 80 in whole numbers: 500 / 80 gives 6.
  const int first = page->height() / 80;
  QCOMPARE(page->jPageEstimate(), first);
  QVERIFY(page->jTopLine() < 29);
  page->resize(600, 900);
  QApplication::processEvents();
  page->ScrollTo(29);
  page->mScrollBarPos_actionTriggered(QAbstractSlider::SliderPageStepSub);
  // Later estimates are averaged with the one before: 900 / 80 gives 11, and (11 + 6) / 2 gives 8
  // in whole numbers. One odd page therefore shifts the step only half way.
  QCOMPARE(page->jPageEstimate(), (900 / 80 + first) / 2);
  // The new page reaches the old top line.
  QVERIFY(page->jTopLine() + page->jVisibleLines() > 29 || page->jTopLine() == 28);
}

// Long wrapped texts in a small window: no line fits, not even at the top.
void ScriptPageTest::pageUpFromALastLineTallerThanTheView() {
  std::string text;
  for (int i = 0; i < 800; ++i) text += "wrapping ";
  std::vector<SLine> lines;
  // Each entry keeps just the pointer from c_str(), so the string must not change or go away
  // before the courseware is written.
  for (int i = 0; i < 6; ++i) lines.push_back({i * 2000, i * 2000 + 1500, text.c_str(), "lang"});
  NiCwIfo::ICwIfo* cw = MakeLines(lines);
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 300));
  const int n = page->jLineCount();
  // A line above the last one has to exist, or the step back would have nowhere to go.
  QVERIFY(n >= 2);
  for (int line = 0; line < n; ++line) {
    page->ScrollTo(line);
    // Zero lines fit although the line on top is partly visible: the count covers complete lines
    // only. Code that divides by it or steps by it has to cope with that.
    QCOMPARE(page->jVisibleLines(), 0);
  }
  // The last line at the top; a page back first from there, and again with the estimate it left.
  for (int press = 0; press < 2; ++press) {
    page->ScrollTo(n - 1);
    QCOMPARE(page->jTopLine(), n - 1);
    page->mScrollBarPos_actionTriggered(QAbstractSlider::SliderPageStepSub);
    // The step must be one line, from 5 to 4 with these six dialogues. A step of several lines
    // would skip text the user has not seen, and a step of none would leave the page stuck.
    QCOMPARE(page->jTopLine(), n - 2);
    QCOMPARE(page->jScrollBar()->value(), n - 2);
    const QVector<UiDrawLabel::SLabelEntry> e = page->jLabel()->jGetEntries();
    // The line above, cut off; the layout stops there.
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0].line, n - 2);
  }
  // The estimate must stay above zero even though no line ever fitted, or later steps back would
  // not move.
  QVERIFY(page->jPageEstimate() > 0);
}

void ScriptPageTest::countUpdateRemovedLines() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  page->iSetCw(cw);
  page->iOpenCw();
  // The bar starts on the last line, which the deletions below take away.
  page->jScrollBar()->setValue(29);
  // Deleting index 20 five times removes dialogues 20 to 24, because the ones behind move up after
  // each deletion. 30 lines become 25.
  for (int i = 0; i < 5; ++i) cw->getIntfModi()->iDelDilg(20);
  const int n = cw->getIntfEvt()->iGetEvtCount();
  QCOMPARE(n, 25);
  page->iUpdateDilgCount();
  // The value falls back to the last line that still exists, 24, while the maximum is the line
  // count itself, 25, and not the last index.
  QCOMPARE(page->jScrollBar()->value(), n - 1);
  QCOMPARE(page->jScrollBar()->maximum(), n);
  QCOMPARE(page->jLineCount(), n);
}

void ScriptPageTest::countUpdateAddedLinesRaiseMaximum() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  QCOMPARE(page->jScrollBar()->maximum(), 30);
  // Both new dialogues lie behind the last one, which ends at 55500 ms, and before the end of the
  // audio, so the timeline grows at its end. The indices 28 and 29 are the next free ones.
  QCOMPARE(cw->getIntfModi()->iInsDilg(28, 57000, 57500, ""), 0);
  QCOMPARE(cw->getIntfModi()->iInsDilg(29, 58000, 58500, ""), 0);
  const int n = cw->getIntfEvt()->iGetEvtCount();
  QCOMPARE(n, 32);
  page->iUpdateDilgCount();
  QCOMPARE(page->jScrollBar()->maximum(), n);
  // The new last line can be reached with the bar.
  page->jScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  QCOMPARE(page->jTopLine(), n - 1);
}

void ScriptPageTest::hiddenPageOnlyRemembers() {
  // A hidden page has no reliable size to lay lines out in. It keeps the wanted top line and
  // builds its items when it is shown.
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  page->resize(600, 400);
  page->iSetCw(cw);
  page->iOpenCw();
  auto* rec = static_cast<CRecordingCwIfo*>(cw);
  NmGlblDef::SDrawPos pos;
  pos.Kind = 1;
  pos.EvtIndx = 12;
  pos.Ms = 0;
  page->iSetDrawPos(pos);
  QCOMPARE(page->jTopLine(), 11);
  QCOMPARE(page->jLabel()->jGetEntries().size(), 0);
  // A scroll on the hidden page reports no lines and does not replace the remembered top line.
  QCOMPARE(page->ScrollTo(20), 0);
  QCOMPARE(page->jTopLine(), 11);
  // Cleared right before showing, so the iGetEvtInfo calls counted afterwards can only come from
  // the layout that showing triggers.
  rec->ClearCalls();
  page->show();
  QVERIFY(QTest::qWaitForWindowExposed(page));
  QCOMPARE(page->jTopLine(), 11);
  QVERIFY(rec->Count("iGetEvtInfo") > 0);
}

// ---- clicks ----

void ScriptPageTest::clicksOnNumbersAndLines() {
  // The number column and the text are separate widgets with separate mouse handling, yet a click
  // on either must end in the same signal with the same dialogue index. Checked for the dialogue
  // and the translation page.
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  for (int tran = 0; tran < 2; ++tran) {
    WDrawCwModiBase* page = tran ? static_cast<WDrawCwModiBase*>(new WDrawCwModiTran)
                                 : static_cast<WDrawCwModiBase*>(new WDrawCwModiTrgtDilg);
    m_Pages.emplace_back(page);
    Open(page, cw, QSize(700, 500));
    page->ScrollTo(3);
    QSignalSpy spy(page, SIGNAL(sigDrawDilgItemClicked(int, bool)));
    const auto& e = page->jLabel()->jGetEntries();
    QVERIFY(e.size() > 2 && e[1].type == 0);
    // The middle of the row keeps the click off the row's edges, which do not count as part of it.
    Click(page->jLabel(), QPoint(20, (e[1].top + e[1].bottom) / 2));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toInt(), e[1].index);
    QCOMPARE(spy[0][1].toBool(), true);
    const QList<TDilgTextItem*> texts = TextsOf(page->jView()->scene(), e[2].index, kLang_Trgt);
    QCOMPARE(texts.size(), 1);
    Click(page->jView()->viewport(), Inside(texts[0]));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy[1][0].toInt(), e[2].index);
    QCOMPARE(spy[1][1].toBool(), true);
  }
}

void ScriptPageTest::paragraphPageClicksGivePositions() {
  // This page answers with a place in the timeline and not with a dialogue index, because a
  // delimiter can be chosen here too and has no dialogue.
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiPrgp;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(700, 500));
  // Starts shortly before the first delimiter, so that dialogues and a delimiter share one page.
  page->ScrollTo(8);
  QSignalSpy spy(page, SIGNAL(sigActvPosClicked(NmGlblDef::SDrawPos)));
  QSignalSpy items(page, SIGNAL(sigDrawDilgItemClicked(int, bool)));
  const auto& e = page->jLabel()->jGetEntries();
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  int dilgEntry = -1, dlmtEntry = -1;
  // Takes the first row of each type: 0 is a dialogue and its index counts dialogues, 1 is a
  // delimiter and its index counts paragraphs. The row's line counts both together.
  for (int k = 0; k < e.size(); ++k) {
    if (e[k].type == 0 && dilgEntry < 0) dilgEntry = k;
    if (e[k].type == 1 && dlmtEntry < 0) dlmtEntry = k;
  }
  QVERIFY(dilgEntry >= 0 && dlmtEntry >= 0);
  const QList<TDilgTextItem*> texts = TextsOf(page->jView()->scene(), e[dilgEntry].index, kLang_Trgt);
  QCOMPARE(texts.size(), 1);
  Click(page->jView()->viewport(), Inside(texts[0]));
  QCOMPARE(spy.count(), 1);
  auto pos = spy[0][0].value<NmGlblDef::SDrawPos>();
  const int i = e[dilgEntry].index;
  QCOMPARE(pos.Kind, 1);
  QCOMPARE(pos.EvtIndx, e[dilgEntry].line);
  // The time given is the middle of the dialogue, which is clearly inside it: for 16000 to 17500
  // ms that is 16750.
  QCOMPARE(pos.Ms, (d->iGetDilgBeginMs(i) + d->iGetDilgEndMs(i)) / 2);
  // A delimiter's number row gives the paragraph's end.
  Click(page->jLabel(), QPoint(20, (e[dlmtEntry].top + e[dlmtEntry].bottom) / 2));
  QCOMPARE(spy.count(), 2);
  pos = spy[1][0].value<NmGlblDef::SDrawPos>();
  // Starts with a value that is neither a time nor -1, so a call that writes nothing cannot match
  // by accident.
  int ms = -2;
  cw->getIntfPrgp()->iGetPrgpEndMs(e[dlmtEntry].index, &ms);
  QCOMPARE(pos.EvtIndx, e[dlmtEntry].line);
  QCOMPARE(pos.Ms, ms);
  // The dialogue signal must stay silent on this page, or a listener to both would handle one
  // click twice.
  QCOMPARE(items.count(), 0);
}

void ScriptPageTest::clickOnInvalidDialogueEmitsNothing() {
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "one", "eins"}, {2000, 3000, "two", "zwei"}});
  QVERIFY(cw);
  // An end time of -1 makes the dialogue invalid. It stays in the timeline and keeps its text
  // item, so there is something to click on.
  QCOMPARE(cw->getIntfModi()->iSetDilgEndMs(1, -1), 0);
  QVERIFY(!cw->getIntfDilg()->iGetDilgIsValid(1));
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  page->ScrollTo(0);
  QSignalSpy spy(page, SIGNAL(sigDrawDilgItemClicked(int, bool)));
  const QList<TDilgTextItem*> bad = TextsOf(page->jView()->scene(), 1, kLang_Trgt);
  QCOMPARE(bad.size(), 1);
  Click(page->jView()->viewport(), Inside(bad[0]));
  QCOMPARE(spy.count(), 0);
  // The same kind of click on the valid dialogue shows that the signal is connected and that the
  // silence before came from the invalid times.
  Click(page->jView()->viewport(), Inside(TextsOf(page->jView()->scene(), 0, kLang_Trgt).value(0)));
  QCOMPARE(spy.count(), 1);
}

// ---- view base ----

void ScriptPageTest::wheelStepsKeepTheirRest() {
  // A wheel notch is 120 units, and fine wheels send less at a time. The view adds the units up,
  // emits whole steps and keeps the remainder for the next event.
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  page->ScrollTo(10);
  WDrawScriptModiBase* v = page->jView();
  QSignalSpy spy(v, &WDrawScriptModiBase::sigMouseWheeled);
  // Takes the vertical delta first because most calls need only that, while the event itself wants
  // the horizontal one first.
  auto wheel = [&](int dy, int dx = 0) {
    QWheelEvent ev(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(dx, dy), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->viewport(), &ev);
  };
  wheel(60);
  QCOMPARE(spy.count(), 0);
  wheel(60);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy[0][0].toInt(), 1);
  QCOMPARE(page->jTopLine(), 9);
  // A purely horizontal turn must not be counted, or sideways scrolling on a touch pad would move
  // the lines.
  wheel(0, 240);
  QCOMPARE(spy.count(), 1);
  wheel(-180);
  QCOMPARE(spy.count(), 2);
  QCOMPARE(spy[1][0].toInt(), -1);
  // -180 holds one whole step of -120, and -60 is kept. Rounding to two steps or dropping the rest
  // would make the page drift from the wheel.
  QCOMPARE(v->jWheelRest(), -60);
  QCOMPARE(page->jTopLine(), 10);
}

void ScriptPageTest::delimiterDrawnWithBothNumbers() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 500));
  const int line = cw->getIntfEvt()->iGetPrgpEvtIndx(0);
  QVERIFY(line > 0);
  // With the delimiter's line on top, its row is the label's first entry.
  page->ScrollTo(line);
  const auto& e = page->jLabel()->jGetEntries();
  QCOMPARE(e[0].type, 1);
  QCOMPARE(e[0].index, 0);
  QCOMPARE(e[0].bottom - e[0].top, 32);
  // The drawing starts 2 pixels above the row, and the other positions follow from there: the
  // dashed line at y + 16, the upper text at y - 9, the lower text at y + 16.
  const int y = e[0].top - 2;
  QGraphicsScene* s = page->jView()->scene();
  QGraphicsLineItem* dash = nullptr;
  for (QGraphicsItem* i : s->items())
    if (auto* l = qgraphicsitem_cast<QGraphicsLineItem*>(i)) dash = l;
  QVERIFY(dash);
  QCOMPARE(dash->pen().style(), Qt::DashDotDotLine);
  QCOMPARE(dash->line(), QLineF(5, y + 16, s->sceneRect().width() - 5, y + 16));
  QStringList above, below;
  for (QGraphicsItem* i : s->items()) {
    auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(i);
    if (!t) continue;
    if (qFuzzyCompare(t->y(), y - 9.0)) above << t->toPlainText();
    if (qFuzzyCompare(t->y(), y + 16.0)) below << t->toPlainText();
    // Both texts are centred in the scene. One pixel of tolerance allows for positions rounded to
    // whole pixels.
    if (t->y() == y - 9.0 || t->y() == y + 16.0)
      QVERIFY(qAbs(t->x() + t->boundingRect().width() / 2 - s->sceneRect().width() / 2) <= 1.0);
  }
  // The delimiter of paragraph index 0 names the paragraph it ends above the line and the one it
  // starts below it, both counted from 1.
  QCOMPARE(above, QStringList{"Paragraph No.1"});
  QCOMPARE(below, QStringList{"Paragraph No.2"});
}

void ScriptPageTest::copyFromTheToolBar() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  // Edit mode depends on keyboard focus, which an inactive window does not give to its items.
  page->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(page));
  page->ScrollTo(0);
  WDrawScriptModiBase* v = page->jView();
  // A known text on the clipboard shows whether the copy did anything: without an edited item it
  // must be left alone.
  QApplication::clipboard()->setText("before");
  v->jActCopy()->trigger();
  QCOMPARE(QApplication::clipboard()->text(), QString("before"));
  QVERIFY(!v->jEditToolBar()->isEnabled());
  TDilgTextItem* t = TextsOf(v->scene(), 2, kLang_Trgt).value(0);
  QVERIFY(t);
  DoubleClick(v->viewport(), Inside(t));
  QCOMPARE(v->jEditItem(), t);
  QVERIFY(v->jEditToolBar()->isEnabled());
  QTextCursor c = t->textCursor();
  // Copy works on the edited item's selection, so the whole document is selected first.
  c.select(QTextCursor::Document);
  t->setTextCursor(c);
  v->jActCopy()->trigger();
  QCOMPARE(QApplication::clipboard()->text(), QString("d2"));
}

void ScriptPageTest::layoutEndsEditMode() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  page->ScrollTo(0);
  WDrawScriptModiBase* v = page->jView();
  TDilgTextItem* t = TextsOf(v->scene(), 1, kLang_Trgt).value(0);
  QVERIFY(t);
  DoubleClick(v->viewport(), Inside(t));
  QVERIFY(v->jEditItem());
  QVERIFY(v->jEditToolBar()->isEnabled());
  // The new layout replaces the items, so the view must forget its edit item before someone uses
  // the stale pointer. For the same reason t is not touched after this call.
  page->ScrollTo(1);
  QVERIFY(!v->jEditItem());
  QVERIFY(!v->jEditToolBar()->isEnabled());
}

// ---- mode views ----

void ScriptPageTest::dialogueViewNarrowWidths() {
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "pic", "bild", true}});
  QVERIFY(cw);
  // Makes sure the bitmap was stored; without it the pixmap counts below would say nothing about
  // widths.
  QVERIFY(cw->getIntfDilg()->iGetDilgTrgtVobSubExist(0));
  struct {
    int w;
    int texts;
    // Both limits are tested from both sides: the text needs a scene wider than 10 pixels, the
    // bitmap one wider than 25. At 25 the text is shown alone, at 26 both are.
    int pixmaps;
  } cases[] = {{10, 0, 0}, {11, 1, 0}, {25, 1, 0}, {26, 1, 1}, {400, 1, 1}};
  for (const auto& c : cases) {
    // The view is used without a page so that the scene width can be set to the pixel; a window
    // could not be made this narrow.
    WDrawScriptModiTrgtDilg v;
    v.iSetCw(cw);
    v.scene()->setSceneRect(0, 0, c.w, 600);
    v.iSetTopDilg(0);
    int bottom = 0;
    // The layout reports success even when the width leaves no room for any item.
    QCOMPARE(v.iUpdateDilg(0, 10, &bottom), 0);
    QCOMPARE(ItemsOf<TDilgTextItem>(v.scene()).size(), c.texts);
    QCOMPARE(ItemsOf<TDilgPixmapItem>(v.scene()).size(), c.pixmaps);
    QCOMPARE(ItemsOf<TGraphicsBttnDelete>(v.scene()).size(), c.pixmaps);
    if (c.pixmaps) {
      TDilgPixmapItem* p = ItemsOf<TDilgPixmapItem>(v.scene())[0];
      QCOMPARE(p->x(), 20.0);
      // The bitmap starts at 20 and the button follows 2 pixels behind its right edge, at 20 +
      // width + 2. The button exists exactly when the bitmap does.
      QCOMPARE(ItemsOf<TGraphicsBttnDelete>(v.scene())[0]->x(), p->m_nWidth + 22.0);
    }
  }
}

void ScriptPageTest::mergeFromTheMenu() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* rec = static_cast<CRecordingCwIfo*>(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  page->ScrollTo(0);
  auto* v = static_cast<WDrawScriptModiTrgtDilg*>(page->jView());
  QSignalSpy spy(page, &IDrawCwModiBase::sigDilgCountChanged);
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  // Taken before the merge, since afterwards dialogue 3 also covers dialogue 4 and its middle is
  // another time. For 6000 to 7500 ms it is 6750.
  const int mid = (d->iGetDilgBeginMs(3) + d->iGetDilgEndMs(3)) / 2;
  QMenu* shown = nullptr;
  // Replaces the popup, which would block the test. The chooser receives the menu that would be
  // shown and returns the action the user would have picked.
  v->SetMenuChooser([&](QMenu* m) {
    shown = m;
    return v->jActMergeNext();
  });
  rec->ClearCalls();
  TDilgTextItem* t = TextsOf(v->scene(), 3, kLang_Trgt).value(0);
  QVERIFY(t);
  QGraphicsSceneContextMenuEvent ev(QEvent::GraphicsSceneContextMenu);
  v->mTxtItem_sigContextMenu(t, &ev);
  QCOMPARE(shown, v->jLineMenu());
  QCOMPARE(d->iGetDilgCount(), 27);
  QCOMPARE(QString(d->iGetDilgTrgtTxt(3)), QString("d3 d4"));
  // The whole merge is bracketed as one command, although it changes texts, times and the number
  // of lines.
  QCOMPARE(rec->Count("iBeginCommand"), 1);
  QCOMPARE(spy.count(), 1);
  NmGlblDef::SDrawPos want;
  want.Kind = 0;
  // The expected position is located after the merge, because the signal must describe the new
  // timeline: the old middle time, but the line index it has now.
  NmGlblDef::LocateMsInEvents(mid, cw, &want, -1);
  const auto got = spy[0][0].value<NmGlblDef::SDrawPos>();
  QCOMPARE(got.EvtIndx, want.EvtIndx);
  QCOMPARE(got.Kind, want.Kind);
  QCOMPARE(got.Ms, mid);
}

void ScriptPageTest::cutFromTheLineAndEditMenu() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* rec = static_cast<CRecordingCwIfo*>(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  page->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(page));
  page->ScrollTo(0);
  auto* v = static_cast<WDrawScriptModiTrgtDilg*>(page->jView());
  QSignalSpy count(page, &IDrawCwModiBase::sigDilgCountChanged);
  QSignalSpy content(page, &IDrawCwModiBase::sigDilgContentChanged);
  TDilgTextItem* t = TextsOf(v->scene(), 1, kLang_Trgt).value(0);
  QVERIFY(t);
  DoubleClick(v->viewport(), Inside(t));
  QCOMPARE(v->jEditItem(), t);
  QTextCursor c = t->textCursor();
  // Anchor at 0 and position at 1 select the first character, so "d1" is split into "d" on the
  // clipboard and "1" in the courseware.
  c.setPosition(0);
  c.setPosition(1, QTextCursor::KeepAnchor);
  t->setTextCursor(c);
  QMenu* shown = nullptr;
  v->SetMenuChooser([&](QMenu* m) {
    shown = m;
    return v->jActCut();
  });
  rec->ClearCalls();
  QContextMenuEvent ev(QContextMenuEvent::Mouse, Inside(t), v->viewport()->mapToGlobal(Inside(t)));
  // Sent through the viewport and not to the item, so that the view itself has to choose the menu.
  // While a text is being edited it must be the one that also holds the edit actions.
  QApplication::sendEvent(v->viewport(), &ev);
  QCOMPARE(shown, v->jLineEditMenu());
  QVERIFY(v->jActCut()->isEnabled());
  QCOMPARE(QString(cw->getIntfDilg()->iGetDilgTrgtTxt(1)), QString("1"));
  QCOMPARE(QApplication::clipboard()->text(), QString("d"));
  QCOMPARE(rec->Count("iSetDilgTrgtTxt"), 1);
  // A cut changes one text and leaves the timeline as it was, so only the content signal is due;
  // the count signal would announce lines that came or went.
  QCOMPARE(count.count(), 0);
  QCOMPARE(content.count(), 1);
}

void ScriptPageTest::translationArrowAndConfirmOnEmptyText() {
  SLine l{0, 1000, "Good day", "Guten Tag", false, true};
  // Dialogue 0 is a pair that waits for confirmation. Dialogue 1 has a native line whose text is
  // empty, which is not the same as having no native line.
  NiCwIfo::ICwIfo* cw = MakeLines({l, {2000, 3000, "two", ""}});
  QVERIFY(cw);
  int kind = 0, natvLine = -1;
  cw->getIntfDilg()->iGetDilgMergInfo(0, &kind, nullptr, nullptr);
  // Kind 3 is a pair waiting for confirmation; once confirmed it becomes kind 1.
  QCOMPARE(kind, 3);
  cw->getIntfDilg()->iGetDilgMergInfo(1, nullptr, nullptr, &natvLine);
  // The native line exists although its text is empty, so the page owes it an item.
  QVERIFY(natvLine != -1);
  auto* page = new WDrawCwModiTran;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(700, 400));
  page->ScrollTo(0);
  QGraphicsScene* s = page->jView()->scene();
  auto* v = static_cast<WDrawScriptModiTran*>(page->jView());
  auto arrowOf = [&](int dilg) -> TDilgItemArrow* {
    for (TDilgItemArrow* a : ItemsOf<TDilgItemArrow>(s))
      if (a->jGetDilgIdx() == dilg) return a;
    return nullptr;
  };
  // The empty native text still has its item, so the arrow has both ends.
  TDilgTextItem* empty = TextsOf(s, 1, kLang_Natv).value(0);
  QVERIFY(empty);
  QCOMPARE(empty->toPlainText(), QString());
  // Native texts end at the left column's right edge, so even an empty text gives its arrow a
  // definite starting point.
  QCOMPARE(empty->x() + empty->boundingRect().width(), double(v->jLeftEnd()));
  TDilgItemArrow* a1 = arrowOf(1);
  QVERIFY(a1);
  QCOMPARE(a1->jStart(), empty);
  QCOMPARE(a1->jEnd(), TextsOf(s, 1, kLang_Trgt).value(0));
  QCOMPARE(a1->pen().style(), Qt::SolidLine);
  // The waiting line: dotted arrow under everything and the button centred between its texts.
  TDilgTextItem* natv = TextsOf(s, 0, kLang_Natv).value(0);
  TDilgTextItem* trgt = TextsOf(s, 0, kLang_Trgt).value(0);
  QVERIFY(natv && trgt);
  QCOMPARE(trgt->x(), double(v->jRightStart()));
  TDilgItemArrow* a0 = arrowOf(0);
  QVERIFY(a0);
  QCOMPARE(a0->jStart(), natv);
  QCOMPARE(a0->jEnd(), trgt);
  // Far below the other items, so the arrow can neither cover a text nor take a click meant for
  // the button on top of it.
  QCOMPARE(a0->zValue(), -1000.0);
  QCOMPARE(a0->pen().style(), Qt::DotLine);
  const QList<TGraphicsBttnConfirm*> conf = ItemsOf<TGraphicsBttnConfirm>(s);
  QCOMPARE(conf.size(), 1);
  QCOMPARE(conf[0]->m_nMergDilgIdx, 0);
  const QRectF nr = natv->sceneBoundingRect(), tr = trgt->sceneBoundingRect();
  // The button is 24 pixels wide and high, so 12 is taken off to centre it. With the native text
  // ending at x = 300 and the target starting at 400, the centre is 350 and the button's x is 338.
  // Vertically it is centred between the middles of the two texts, which may differ in height.
  QCOMPARE(conf[0]->pos(), QPointF((tr.x() + nr.right()) / 2 - 12, (tr.center().y() + nr.center().y()) / 2 - 12));
}

void ScriptPageTest::translationResultZeroEmitsNothing() {
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "one", "eins"}, {2000, 3000, "two", "zwei"}});
  QVERIFY(cw);
  auto* page = new WDrawCwModiTran;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(700, 400));
  page->ScrollTo(0);
  auto* v = static_cast<WDrawScriptModiTran*>(page->jView());
  QSignalSpy spy(page, &IDrawCwModiBase::sigDilgCountChanged);
  const std::string before = NmLinesTest::Dump(cw);
  // The first dialogue has no previous one to merge with. The chooser returns the action although
  // it is disabled, so the view must cope with a choice that changes nothing.
  v->SetMenuChooser([&](QMenu*) { return v->jActMergePrev(); });
  QGraphicsSceneContextMenuEvent ev(QEvent::GraphicsSceneContextMenu);
  v->mTxtItem_sigContextMenu(TextsOf(v->scene(), 0, kLang_Natv).value(0), &ev);
  QVERIFY(!v->jActMergePrev()->isEnabled());
  // The dump covers texts, times and kinds of all dialogues, so a partial change would show as
  // well.
  QCOMPARE(NmLinesTest::Dump(cw), before);
  QCOMPARE(spy.count(), 0);
}

void ScriptPageTest::deletingNativeBitmapKeepsTarget() {
  SLine l{0, 1000, "pic", "bild", true};
  l.natvPicture = true;
  NiCwIfo::ICwIfo* cw = MakeLines({l});
  QVERIFY(cw);
  QVERIFY(cw->getIntfDilg()->iGetDilgNatvVobSubExist(0));
  auto* rec = static_cast<CRecordingCwIfo*>(cw);
  auto* page = new WDrawCwModiTran;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(700, 400));
  page->ScrollTo(0);
  QGraphicsScene* s = page->jView()->scene();
  QCOMPARE(ItemsOf<TDilgPixmapItem>(s).size(), 2);
  TGraphicsBttnDelete* natvBttn = nullptr;
  // Both sides have a delete button; m_Lang tells which bitmap a button belongs to.
  for (TGraphicsBttnDelete* b : ItemsOf<TGraphicsBttnDelete>(s))
    if (b->m_Lang == kLang_Natv) natvBttn = b;
  QVERIFY(natvBttn);
  QSignalSpy content(page, &IDrawCwModiBase::sigDilgContentChanged);
  rec->ClearCalls();
  // Read before the click, because the click removes the button.
  const QPointF c = natvBttn->sceneBoundingRect().center();
  Click(page->jView()->viewport(), c.toPoint());
  QCOMPARE(rec->Count("iRmvDilgNatvVobSub"), 1);
  QCOMPARE(rec->Count("iRmvDilgTrgtVobSub"), 0);
  QCOMPARE(content.count(), 1);
  // The items leave the scene during the click itself, with no new layout: the target's bitmap and
  // button have to be found untouched right away.
  QCOMPARE(ItemsOf<TDilgPixmapItem>(s).size(), 1);
  QCOMPARE(ItemsOf<TDilgPixmapItem>(s)[0]->m_Lang, kLang_Trgt);
  QCOMPARE(ItemsOf<TGraphicsBttnDelete>(s).size(), 1);
  QCOMPARE(ItemsOf<TGraphicsBttnDelete>(s)[0]->m_Lang, kLang_Trgt);
  // Lets work queued by the click run while the page and its courseware still exist.
  QApplication::processEvents();
}

void ScriptPageTest::confirmButtonConfirms() {
  SLine l{0, 1000, "Good day", "Guten Tag", false, true};
  NiCwIfo::ICwIfo* cw = MakeLines({l});
  QVERIFY(cw);
  auto* rec = static_cast<CRecordingCwIfo*>(cw);
  auto* page = new WDrawCwModiTran;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(700, 400));
  page->ScrollTo(0);
  QGraphicsScene* s = page->jView()->scene();
  QCOMPARE(ItemsOf<TGraphicsBttnConfirm>(s).size(), 1);
  TDilgItemArrow* arrow = ItemsOf<TDilgItemArrow>(s).value(0);
  QVERIFY(arrow);
  QCOMPARE(arrow->pen().style(), Qt::DotLine);
  QSignalSpy content(page, &IDrawCwModiBase::sigDilgContentChanged);
  rec->ClearCalls();
  Click(page->jView()->viewport(), ItemsOf<TGraphicsBttnConfirm>(s)[0]->sceneBoundingRect().center().toPoint());
  QCOMPARE(rec->Count("iConfTranDilg"), 1);
  int kind = 0;
  cw->getIntfDilg()->iGetDilgMergInfo(0, &kind, nullptr, nullptr);
  QCOMPARE(kind, 1);
  // The same arrow object is checked before and after. It is restyled in place, which shows that
  // confirming does not rebuild the page under the user.
  QCOMPARE(arrow->pen().style(), Qt::SolidLine);
  QCOMPARE(ItemsOf<TGraphicsBttnConfirm>(s).size(), 0);
  QCOMPARE(content.count(), 1);
  QApplication::processEvents();
}

// ---- items ----

void ScriptPageTest::typingWritesWholeTextOnce() {
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "Hello", "Hallo"}});
  QVERIFY(cw);
  auto* rec = static_cast<CRecordingCwIfo*>(cw);
  // The item works without a page or a view: it reads from the courseware it is given and writes
  // to it. The scene takes ownership of the item.
  QGraphicsScene s;
  auto* t = new TDilgTextItem(kLang_Trgt, cw, 0, 300);
  s.addItem(t);
  QSignalSpy spy(t, &TDilgTextItem::sigDilgTxtChanged);
  rec->ClearCalls();
  QTextCursor c = t->textCursor();
  c.movePosition(QTextCursor::End);
  c.insertText("!");
  // One insertion may raise several change notifications in the document; only one write with the
  // complete text may reach the courseware.
  QCOMPARE(rec->Count("iSetDilgTrgtTxt"), 1);
  QCOMPARE(QString(cw->getIntfDilg()->iGetDilgTrgtTxt(0)), QString("Hello!"));
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy[0][1].toBool(), false);
  // Setting the text that is already stored changes nothing, so neither a write nor a signal may
  // follow. Without that comparison, refreshing an item would count as an edit.
  t->setPlainText("Hello!");
  QCOMPARE(rec->Count("iSetDilgTrgtTxt"), 1);
  QCOMPARE(spy.count(), 1);
}

void ScriptPageTest::nativeEditOfWaitingTranslation() {
  SLine l{0, 1000, "Good day", "Guten Tag", false, true};
  NiCwIfo::ICwIfo* cw = MakeLines({l, {2000, 3000, "two", "zwei"}});
  QVERIFY(cw);
  QGraphicsScene s;
  auto* waiting = new TDilgTextItem(kLang_Natv, cw, 0, 300);
  auto* plain = new TDilgTextItem(kLang_Natv, cw, 1, 300);
  s.addItem(waiting);
  s.addItem(plain);
  QSignalSpy a(waiting, &TDilgTextItem::sigDilgTxtChanged);
  QSignalSpy b(plain, &TDilgTextItem::sigDilgTxtChanged);
  // The signal's second argument tells the two edits apart: true for the native text of a pair
  // that waits for confirmation, false for an ordinary pair.
  waiting->setPlainText("Guten Morgen");
  plain->setPlainText("zwo");
  QCOMPARE(a.count(), 1);
  QCOMPARE(a[0][0].toInt(), 0);
  QCOMPARE(a[0][1].toBool(), true);
  QCOMPARE(b.count(), 1);
  QCOMPARE(b[0][1].toBool(), false);
  QCOMPARE(QString(cw->getIntfDilg()->iGetDilgNatvTxt(0)), QString("Guten Morgen"));
}

void ScriptPageTest::hugeTextIsShownShortAndKeptWhole() {
  // 4 MiB of text, as a downloaded courseware may hold in one dialogue.
  const int size = 4 * 1024 * 1024;
  struct SCase {
    const char* name;
    // Each unit strains another limit. With "ab\n" the 20 lines are used up after about 60
    // characters, long before 1000. With "x" there is no place to break at all, so only the
    // character limit can stop the text.
    QByteArray unit;
  } cases[] = {
      {"words", "Lorem ipsum dolor sit amet, "},
      {"short lines", "ab\n"},
      {"no break at all", "x"},
  };
  for (const SCase& c : cases) {
    QByteArray big;
    // Room for one unit more than the wanted size, since the loop ends after the unit that reaches
    // it.
    big.reserve(size + c.unit.size());
    while (big.size() < size) big += c.unit;
    const QString full = QString::fromUtf8(big);
    NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, big.constData(), "x"}, {2000, 3000, "b", "y"}});
    QVERIFY(cw);
    auto* t = new TDilgTextItem(kLang_Trgt, cw, 0, 600);
    const QRectF r = t->boundingRect();
    // Painted once before the checks, so that drawing too has to manage with the shortened text
    // and not with the 4 MiB.
    QImage img(r.size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      QStyleOptionGraphicsItem opt;
      opt.exposedRect = r;
      t->paint(&p, &opt, nullptr);
    }
    QVERIFY2(r.height() < 1000, c.name);
    // Only the start is laid out and shown (the item's bounds: 1000 characters, 20 lines), and
    // nothing of the text is lost.
    const QString shown = t->toPlainText();
    QVERIFY2(!shown.isEmpty() && full.startsWith(shown), c.name);
    QVERIFY2(shown.size() <= 1000, qPrintable(QString("%1: %2 characters").arg(c.name).arg(shown.size())));
    // QTextDocument counts the closing paragraph separator as a character, hence one more than the
    // visible text. A larger number would mean that hidden text sits in the document after all.
    QVERIFY2(t->document()->characterCount() == shown.size() + 1, c.name);
    QVERIFY2(t->document()->blockCount() <= 20, qPrintable(QString("%1: %2 lines").arg(c.name).arg(t->document()->blockCount())));
    // The item keeps the full text apart from its document; the part that is not shown comes from
    // there when an edit is written.
    QVERIFY2(t->jCommitted() == full, c.name);
    QGraphicsScene s;
    s.addItem(t);
    // An edit of the shown start is written with the rest of the text behind it.
    QTextCursor cur = t->textCursor();
    cur.movePosition(QTextCursor::Start);
    cur.insertText("!");
    // The courseware receives the edited start with the hidden rest appended. Writing only what is
    // shown would cut the dialogue to its first 1000 characters.
    QVERIFY2(QString::fromUtf8(cw->getIntfDilg()->iGetDilgTrgtTxt(0)) == "!" + full, c.name);
    QVERIFY2(t->jCommitted() == "!" + full, c.name);
    // The edit is not trimmed again: the shown text may go one character over the limit while the
    // user types.
    QVERIFY2(t->toPlainText() == "!" + shown, c.name);
  }
}

void ScriptPageTest::invalidDialoguePaintsRed() {
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "a", "x"}, {2000, 3000, "b", "y"}});
  QVERIFY(cw);
  cw->getIntfModi()->iSetDilgEndMs(1, -1);
  QVERIFY(!cw->getIntfDilg()->iGetDilgIsValid(1));
  // Draws one item onto a transparent image, so that the pixels carry the item's own colour and
  // alpha and not a mix with a background.
  auto paintOf = [&](int dilg) {
    TDilgTextItem t(kLang_Trgt, cw, dilg, 200);
    QImage img(t.boundingRect().size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QStyleOptionGraphicsItem opt;
    t.paint(&p, &opt, nullptr);
    // The painter has to finish before the image is returned, since a QImage must not be copied
    // out while it is still being painted on.
    p.end();
    return img;
  };
  const QImage bad = paintOf(1);
  const QImage good = paintOf(0);
  // A point far right of the text shows the fill only; the left edge shows the border too.
  const int y = bad.height() / 2;
  const QColor fillBad = bad.pixelColor(bad.width() - 10, y);
  const QColor fillGood = good.pixelColor(good.width() - 10, y);
  // The invalid fill is a red of 200 with alpha 60. The tolerance of 2 absorbs the rounding that
  // comes with storing half-transparent colours.
  QVERIFY2(qAbs(fillBad.red() - 200) <= 2 && fillBad.green() == 0 && qAbs(fillBad.alpha() - 60) <= 2,
           qPrintable(fillBad.name(QColor::HexArgb)));
  // Equal red and green stand for the grey fill of a valid dialogue, at alpha 150.
  QVERIFY2(fillGood.red() == fillGood.green() && qAbs(fillGood.alpha() - 150) <= 2,
           qPrintable(fillGood.name(QColor::HexArgb)));
  const QColor edgeBad = bad.pixelColor(0, y);
  const QColor edgeGood = good.pixelColor(0, y);
  // At the left edge the border lies over the fill, so the alpha must be higher there than in the
  // open area, and still without green.
  QVERIFY2(edgeBad.green() == 0 && edgeBad.red() > 150 && edgeBad.alpha() > fillBad.alpha(),
           qPrintable(edgeBad.name(QColor::HexArgb)));
  QVERIFY2(edgeGood.red() < fillGood.red() && edgeGood.red() == edgeGood.green(), qPrintable(edgeGood.name(QColor::HexArgb)));
}

void ScriptPageTest::buttonCornerOutsideEllipse() {
  QGraphicsScene s(0, 0, 200, 200);
  QGraphicsView view(&s);
  // Aligned to the top left, without a frame and as large as its scene, the view maps scene points
  // one to one, so the click positions below can be given in scene coordinates.
  view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view.setFrameShape(QFrame::NoFrame);
  view.resize(200, 200);
  auto* b = new TGraphicsBttnConfirm(4);
  b->setPos(50, 50);
  s.addItem(b);
  QCOMPARE(b->boundingRect().size(), QSizeF(24, 24));
  // The type number is what qgraphicsitem_cast compares; it has to differ from that of the other
  // items or the lookups by type would mix them up.
  QCOMPARE(b->type(), int(QGraphicsItem::UserType + 6));
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QSignalSpy spy(b, &TGraphicsBttnConfirm::sigClicked);
  // The ellipse has its centre at (62, 62) and a radius of 12. The point (51, 51) lies inside the
  // bounding square but about 15.6 from the centre, so it must not count as a hit.
  Click(view.viewport(), QPoint(51, 51));
  QCOMPARE(spy.count(), 0);
  Click(view.viewport(), QPoint(62, 62));
  QCOMPARE(spy.count(), 1);
  // The button reports the dialogue index it was made with.
  QCOMPARE(spy[0][0].toInt(), 4);
}

void ScriptPageTest::arrowOverOverlappingTexts() {
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "Good day", "Guten Tag"}});
  QVERIFY(cw);
  QGraphicsScene s;
  auto* natv = new TDilgTextItem(kLang_Natv, cw, 0, 150);
  auto* trgt = new TDilgTextItem(kLang_Trgt, cw, 0, 150);
  s.addItem(natv);
  s.addItem(trgt);
  // Declared after the texts it points to and not added to the scene, so it is destroyed before
  // them.
  TDilgItemArrow arrow(natv, trgt);
  auto paint = [&]() {
    // The line is computed anew from the texts' current positions before each painting.
    arrow.aUpdatePosition();
    QImage img(500, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QStyleOptionGraphicsItem opt;
    arrow.paint(&p, &opt, nullptr);
    p.end();
    int magenta = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) == QColor(255, 0, 255)) ++magenta;
    return magenta;
  };
  natv->setPos(0, 10);
  // The native text covers x from 0 to 150 and the target starts at 100. With no gap between them
  // there is no room for an arrow, and jDrawn() says so.
  trgt->setPos(100, 10);
  QCOMPARE(paint(), 0);
  QVERIFY(!arrow.jDrawn());
  trgt->setPos(300, 10);
  QVERIFY(paint() > 20);
  QVERIFY(arrow.jDrawn());
  // With the target at 300 the arrow starts at the native text's right edge, x = 150, at half of
  // its height.
  QCOMPARE(arrow.line().p1(), QPointF(150, 10 + natv->boundingRect().height() / 2));
}

void ScriptPageTest::dialogueWithoutBitmapGetsOnePixel() {
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "plain", "x"}, {2000, 3000, "pic", "y", true}});
  QVERIFY(cw);
  TDilgPixmapItem none(kLang_Trgt, cw, 0, 300);
  // A missing bitmap gives a pixmap of one pixel and not an empty one, so the item keeps a valid
  // size.
  QCOMPARE(none.pixmap().size(), QSize(1, 1));
  QCOMPARE(none.type(), int(QGraphicsItem::UserType + 4));
  TDilgPixmapItem pic(kLang_Trgt, cw, 1, 300);
  QCOMPARE(pic.pixmap().width(), pic.m_nWidth);
  QCOMPARE(pic.pixmap().height(), pic.m_nHeight);
}

// ---- labels ----

void ScriptPageTest::labelNumbering() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  WDrawCwModiBase* pages[] = {new WDrawCwModiTrgtDilg, new WDrawCwModiTran, new WDrawCwModiPrgp};
  // Every mode counts from 1.
  const int base[] = {1, 1, 1};
  for (int k = 0; k < 3; ++k) {
    m_Pages.emplace_back(pages[k]);
    Open(pages[k], cw, QSize(700, 400));
    pages[k]->ScrollTo(0);
    const auto& e = pages[k]->jLabel()->jGetEntries();
    QVERIFY(e.size() > 1);
    QCOMPARE(e[0].type, 0);
    QCOMPARE(e[0].index, 0);
    // The label shows the dialogue index plus one: indices 0 and 1 appear as 1 and 2.
    QCOMPARE(pages[k]->jLabel()->jNumberText(e[0]), QString::number(base[k]));
    QCOMPARE(pages[k]->jLabel()->jNumberText(e[1]), QString::number(1 + base[k]));
  }
}

void ScriptPageTest::labelMarkers() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  page->ScrollTo(5);
  UiDrawLabel::WDrawLabelPosBase* l = page->jLabel();
  // A copy, so the measured rows stay at hand after the label has been cleared and filled again
  // further down.
  const auto e = l->jGetEntries();
  const int n = e.size();
  // Moves the mark and leaves the page where it is. Kind 1 marks a line's own row, kind 2 the gap
  // below a line, and kind 3 shows no mark.
  auto set = [&](int kind, int line) {
    NmGlblDef::SDrawPos p;
    p.Kind = kind;
    p.EvtIndx = line;
    p.Ms = 0;
    l->iSetDrawPos(p);
  };
  set(2, e[n - 1].line);
  QVERIFY(l->jMarkShown());
  // Below the last row there is no next row to bound the gap, so the band gets the usual row
  // distance of 20 pixels.
  QCOMPARE(l->jMarkTop(), e[n - 1].bottom);
  QCOMPARE(l->jMarkBottom(), e[n - 1].bottom + 20);
  set(2, e[0].line);
  QCOMPARE(l->jMarkTop(), e[0].bottom);
  // Between two rows the band fills exactly the space from the end of one to the start of the
  // next.
  QCOMPARE(l->jMarkBottom(), e[1].top);
  set(1, e[1].line);
  QCOMPARE(l->jMarkTop(), e[1].top);
  QCOMPARE(l->jMarkBottom(), e[1].bottom);
  set(1, 4);
  QVERIFY(!l->jMarkShown());
  set(3, -1);
  QVERIFY(!l->jMarkShown());
  set(1, e[1].line);
  // The band is painted in the lightened blue.
  QImage img(l->size(), QImage::Format_ARGB32);
  img.fill(Qt::white);
  l->render(&img);
  // Near the left edge and just inside the row, where the number itself does not cover the band.
  const QColor band = img.pixelColor(2, e[1].top + 1);
  QVERIFY2(band.blue() > 240 && band.red() < 140 && band.red() > 100, qPrintable(band.name()));
  // Clearing drops the rows and with them the mark. An update alone cannot bring it back, as there
  // is no row to place it at.
  l->iClear();
  QVERIFY(!l->jMarkShown());
  l->iUpdate();
  QVERIFY(!l->jMarkShown());
  page->ScrollTo(5);
  // The label has kept the position through the clearing, so the next layout shows the mark again
  // without a new iSetDrawPos().
  QVERIFY(l->jMarkShown());
}

void ScriptPageTest::labelReleasesOnGapsAndEdges() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  page->ScrollTo(0);
  QSignalSpy spy(page, SIGNAL(sigDrawDilgItemClicked(int, bool)));
  const auto e = page->jLabel()->jGetEntries();
  // The middle of the gap, the lower edge of row 0 and the upper edges of both rows. None of them
  // belongs to a row: a hit lies strictly between top and bottom, so the first pixel that counts
  // is top + 1.
  for (int y : {e[0].bottom + 10, e[0].bottom, e[1].top, e[0].top})
    Click(page->jLabel(), QPoint(20, y));
  QCOMPARE(spy.count(), 0);
  Click(page->jLabel(), QPoint(20, e[1].top + 1));
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy[0][0].toInt(), e[1].index);
}

// Where every item and number of a page is: each text, bitmap and button by its line and side,
// the line-number entries and the lines that fitted.
QStringList PageLayout(WDrawCwModiBase* page) {
  // Turns a page into text so that two layouts can be compared without comparing pointers, which
  // change with each layout. Items of other kinds, such as the arrows, are left out.
  QStringList out;
  QGraphicsScene* s = page->jView()->scene();
  for (QGraphicsItem* i : s->items(Qt::AscendingOrder)) {
    QString what;
    if (auto* t = qgraphicsitem_cast<TDilgTextItem*>(i))
      what = QString("text %1/%2 h%3").arg(t->m_nMergDilgIdx).arg(t->m_Lang).arg(t->boundingRect().height());
    else if (auto* p = qgraphicsitem_cast<TDilgPixmapItem*>(i))
      what = QString("bitmap %1/%2").arg(p->m_nMergDilgIdx).arg(p->m_Lang);
    else if (auto* b = qgraphicsitem_cast<TGraphicsBttnDelete*>(i))
      what = QString("delete %1/%2").arg(b->m_nMergDilgIdx).arg(b->m_Lang);
    else if (auto* c = qgraphicsitem_cast<TGraphicsBttnConfirm*>(i))
      what = QString("confirm %1").arg(c->m_nMergDilgIdx);
    else if (auto* d = qgraphicsitem_cast<QGraphicsTextItem*>(i))
      what = QString("delimiter text ") + d->toPlainText();
    else if (qgraphicsitem_cast<QGraphicsLineItem*>(i))
      what = "delimiter line";
    else
      continue;
    const QRectF r = i->sceneBoundingRect();
    out << QString("%1 at %2,%3").arg(what).arg(r.x()).arg(r.y());
  }
  // Sorted because the stacking order may differ between a page that was moved and one laid out
  // anew. The number rows are added afterwards and keep their order from top to bottom.
  out.sort();
  for (const UiDrawLabel::SLabelEntry& e : page->jLabel()->jGetEntries())
    out << QString("number %1 %2-%3").arg(e.line).arg(e.top).arg(e.bottom);
  out << QString("fitted %1").arg(page->jVisibleLines());
  return out;
}

void ScriptPageTest::typedNewlineMovesTheLinesBelow_data() {
  // The column names must match those fetched in the test. Each row adds something that has to
  // move along with the lines: a bitmap, a delimiter or the other language side.
  QTest::addColumn<int>("mode");  // 0 dialogue, 1 translation, 2 paragraph
  QTest::addColumn<int>("lang");
  QTest::addColumn<bool>("picture");
  QTest::addColumn<bool>("delimiter");  // a paragraph ends after dialogue 2
  QTest::newRow("dialogue") << 0 << int(kLang_Trgt) << false << false;
  QTest::newRow("dialogue, bitmap under the text") << 0 << int(kLang_Trgt) << true << false;
  QTest::newRow("dialogue, delimiter below") << 0 << int(kLang_Trgt) << false << true;
  QTest::newRow("translation, target") << 1 << int(kLang_Trgt) << false << false;
  QTest::newRow("translation, native") << 1 << int(kLang_Natv) << true << false;
  QTest::newRow("paragraph, target") << 2 << int(kLang_Trgt) << false << true;
  QTest::newRow("paragraph, native") << 2 << int(kLang_Natv) << false << false;
}

// Enter makes the text of line 1 a line taller and Backspace takes it back: the lines below
// follow at once, with no layout in between, and the page is then as a fresh layout draws it.
void ScriptPageTest::typedNewlineMovesTheLinesBelow() {
  QFETCH(int, mode);
  QFETCH(int, lang);
  QFETCH(bool, picture);
  QFETCH(bool, delimiter);
  std::vector<SLine> lines;
  static const char* trgt[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  static const char* natv[] = {"eins", "zwei", "drei", "vier", "fuenf", "sechs", "sieben", "acht", "neun", "zehn"};
  for (int i = 0; i < 10; ++i) {
    SLine l{i * 2000, i * 2000 + 1500, trgt[i], natv[i]};
    l.trgtPicture = picture && i == 1 && lang == kLang_Trgt;
    l.natvPicture = picture && i == 1 && lang == kLang_Natv;
    lines.push_back(l);
  }
  NiCwIfo::ICwIfo* cw = MakeLines(lines);
  QVERIFY(cw);
  // 5750 ms is in the pause between dialogue 2 (ends at 5500) and dialogue 3 (starts at 6000).
  if (delimiter) QCOMPARE(cw->getIntfModi()->iInsertPrgp(2 * 2000 + 1750), 0);
  WDrawCwModiBase* page = nullptr;
  if (mode == 0) page = new WDrawCwModiTrgtDilg;
  if (mode == 1) page = new WDrawCwModiTran;
  if (mode == 2) page = new WDrawCwModiPrgp;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(700, 420));
  // The first height that fits 6 lines: a line taller by a text line pushes the sixth out.
  QVERIFY(FitLines(page, 6));
  page->ScrollTo(0);
  WDrawScriptModiBase* v = page->jView();
  QGraphicsScene* s = v->scene();
  const EnLangType side = static_cast<EnLangType>(lang);
  TDilgTextItem* t = TextsOf(s, 1, side).value(0);
  QVERIFY(t);
  // The reference state: Backspace and a fresh layout both have to lead back to exactly this list.
  const QStringList before = PageLayout(page);
  QCOMPARE(before.filter("delimiter line").size(), delimiter ? 1 : 0);
  const int fitted = page->jVisibleLines();
  QCOMPARE(fitted, 6);
  const qreal h0 = t->boundingRect().height();
  // Texts of both languages below the edited line; on pages with two sides both have to move.
  QList<TDilgTextItem*> below;
  for (TDilgTextItem* i : ItemsOf<TDilgTextItem>(s))
    if (i->m_nMergDilgIdx >= 2) below << i;
  QVERIFY(!below.isEmpty());
  QMap<TDilgTextItem*, qreal> y0;
  for (TDilgTextItem* i : below) y0[i] = i->y();
  TDilgPixmapItem* pic = ItemsOf<TDilgPixmapItem>(s).value(0);
  QCOMPARE(pic != nullptr, picture);

  DoubleClick(v->viewport(), Inside(t));
  QCOMPARE(v->jEditItem(), t);
  // The newline has to come at the end of the text, wherever the double click put the cursor.
  QTest::keyClick(v, Qt::Key_End);
  QTest::keyClick(v, Qt::Key_Return);
  QCOMPARE(t->toPlainText(), QString(lang == kLang_Trgt ? "two\n" : "zwei\n"));
  const qreal h1 = t->boundingRect().height();
  QVERIFY(h1 > h0);
  // Both heights are cut to whole pixels before subtracting, as positions are whole pixels. From
  // 25.6 to 41.2 that gives 41 - 25 = 16, while cutting the difference of 15.6 would give 15.
  const int grow = static_cast<int>(h1) - static_cast<int>(h0);
  // At once: every text of the lines below has moved down by the growth, under the grown text.
  for (TDilgTextItem* i : below) {
    // Only the pointer is compared here. An item that left the page may no longer be read, so this
    // check has to come before the first use of i.
    if (!s->items().contains(i)) continue;  // fell off the bottom of the page
    QCOMPARE(i->y(), y0[i] + grow);
    QVERIFY(i->sceneBoundingRect().top() >= t->sceneBoundingRect().bottom() + 20);
  }
  // The bitmap keeps its distance of 10 pixels below the text it belongs to.
  if (pic) QCOMPARE(pic->y(), t->y() + static_cast<int>(h1) + 10);
  const QVector<UiDrawLabel::SLabelEntry> grown = page->jLabel()->jGetEntries();
  QVERIFY(grown.size() >= 3);
  QCOMPARE(grown[2].top, grown[1].bottom + 20);
  // One line fewer fits completely, 5 instead of 6, but the number column still has 6 rows because
  // the cut-off line keeps its own.
  QCOMPARE(page->jVisibleLines(), fitted - 1);
  QCOMPARE(grown.size(), fitted);
  // The edit goes on: the lines were moved and not laid out again, which would have ended edit
  // mode.
  QCOMPARE(v->jEditItem(), t);
  const QStringList afterGrow = PageLayout(page);
  QDir().mkpath(TELLIMOR_SCREENSHOTS);
  // Each run of characters other than a to z becomes one underscore, so "dialogue, bitmap under
  // the text" gives "dialogue_bitmap_under_the_text".
  const QString shot = QString("/views_script_grown_%1.png").arg(QString(QTest::currentDataTag()).replace(QRegExp("[^a-z]+"), "_"));
  // Besides saving the picture, the grab paints the page, and the arrow checks below depend on the
  // state left by painting.
  QVERIFY(page->grab().save(QString(TELLIMOR_SCREENSHOTS) + shot));
  // Painted, each arrow runs from its native text's right edge to its target text's left edge,
  // both at the texts' middles.
  int drawn = 0;
  for (TDilgItemArrow* a : ItemsOf<TDilgItemArrow>(s)) {
    const QRectF nr = a->jStart()->sceneBoundingRect();
    const QRectF tr = a->jEnd()->sceneBoundingRect();
    if (!a->jDrawn()) continue;
    ++drawn;
    QCOMPARE(a->mapToScene(a->line().p1()), QPointF(nr.right(), nr.center().y()));
    QCOMPARE(a->mapToScene(a->line().p2()), QPointF(tr.left(), tr.center().y()));
  }
  // In translation mode at least the 5 fully visible lines must have a drawn arrow. In the other
  // modes none is drawn, so the comparison is false on both sides.
  QCOMPARE(drawn >= fitted - 1, mode == 1);

  QTest::keyClick(v, Qt::Key_Backspace);
  QCOMPARE(t->boundingRect().height(), h0);
  const QStringList afterShrink = PageLayout(page);
  // This includes the sixth line, which has to come back after it had fallen off the bottom.
  QCOMPARE(afterShrink, before);
  QCOMPARE(v->jEditItem(), t);

  // Both states are what a layout from nothing draws for the same texts.
  page->ScrollTo(0);
  QCOMPARE(PageLayout(page), before);
  // The layout has replaced the items, so the text is looked up again and t is not used any more.
  TDilgTextItem* again = TextsOf(s, 1, side).value(0);
  QVERIFY(again);
  QTextCursor c = again->textCursor();
  c.movePosition(QTextCursor::End);
  c.insertText("\n");
  // Grown from a fresh layout this time, and without edit mode: the lines must land where the
  // typed newline put them.
  QCOMPARE(PageLayout(page), afterGrow);
  page->ScrollTo(0);
  // The newline was written to the courseware, so a layout that reads everything again arrives at
  // the same places as the moved page.
  QCOMPARE(PageLayout(page), afterGrow);
}

// A deleted bitmap and its button are gone from the line: a later growth of the text above
// them moves only what is left (the sanitizer pass sees any touch of the deleted items).
void ScriptPageTest::textGrowsAfterItsBitmapWasDeleted() {
  NiCwIfo::ICwIfo* cw = MakeLines({{0, 1000, "pic", "bild", true}, {2000, 3000, "next", "weiter"}});
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(700, 400));
  page->ScrollTo(0);
  WDrawScriptModiBase* v = page->jView();
  QGraphicsScene* s = v->scene();
  TGraphicsBttnDelete* b = ItemsOf<TGraphicsBttnDelete>(s).value(0);
  QVERIFY(b);
  // The centre, because the button reacts inside its ellipse only. Bitmap and button are gone from
  // the scene when the click returns.
  Click(v->viewport(), b->sceneBoundingRect().center().toPoint());
  QCOMPARE(ItemsOf<TDilgPixmapItem>(s).size(), 0);
  QCOMPARE(ItemsOf<TGraphicsBttnDelete>(s).size(), 0);
  TDilgTextItem* t = TextsOf(s, 0, kLang_Trgt).value(0);
  TDilgTextItem* next = TextsOf(s, 1, kLang_Trgt).value(0);
  QVERIFY(t && next);
  const qreal y0 = next->y();
  const qreal h0 = t->boundingRect().height();
  // Run twice: first while the removed items may still await their deletion, then after the event
  // loop has had its turn. Neither state may let the growth reach them.
  for (bool later : {false, true}) {
    if (later) QApplication::processEvents();  // the removed items are deleted now
    QTextCursor c = t->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText("\n");
    const int grow = static_cast<int>(t->boundingRect().height()) - static_cast<int>(h0);
    QVERIFY(grow > 0);
    // Until the next layout the place of the bitmap stays under the text and moves with it.
    QCOMPARE(next->y(), y0 + grow);
    QVERIFY(next->sceneBoundingRect().top() >= t->sceneBoundingRect().bottom() + 20);
    // Back to the original text, so the second round starts from the same heights and positions as
    // the first.
    t->setPlainText("pic");
    QCOMPARE(next->y(), y0);
  }
}

// ---- pictures ----

void ScriptPageTest::screenshots() {
  // Pictures to look at; the test itself checks only that they are saved. The texts mix what the
  // pages draw differently: a bitmap, waiting pairs and an empty native text.
  std::vector<SLine> lines;
  static const char* trgt[] = {"Where did you put the keys?", "On the table, next to the lamp.", "I looked there twice.",
                               "Then look a third time.", "Found them!"};
  static const char* natv[] = {"Wo hast du die Schlüssel hingelegt?", "Auf den Tisch, neben die Lampe.",
                               "Ich habe zweimal nachgesehen.", "", "Gefunden!"};
  for (int i = 0; i < 5; ++i) {
    SLine l{i * 3000, i * 3000 + 2500, trgt[i], natv[i]};
    l.trgtPicture = i == 2;
    l.natvUnconfirmed = i == 3 || i == 1;
    lines.push_back(l);
  }
  NiCwIfo::ICwIfo* cw = MakeLines(lines);
  QVERIFY(cw);
  // 8750 ms lies between dialogue 2 (ends at 8500) and dialogue 3 (starts at 9000).
  cw->getIntfModi()->iInsertPrgp(2 * 3000 + 2750);
  QDir().mkpath(TELLIMOR_SCREENSHOTS);
  WDrawCwModiBase* pages[] = {new WDrawCwModiTrgtDilg, new WDrawCwModiPrgp, new WDrawCwModiTran};
  const char* names[] = {"views_script_dialogue.png", "views_script_paragraph.png", "views_script_translation.png"};
  for (int k = 0; k < 3; ++k) {
    m_Pages.emplace_back(pages[k]);
    Open(pages[k], cw, QSize(760, 520));
    NmGlblDef::SDrawPos p;
    p.Kind = 1;
    p.EvtIndx = 1;
    p.Ms = 4000;
    pages[k]->iSetDrawPos(p);
    QApplication::processEvents();
    const QPixmap pix = pages[k]->grab();
    QVERIFY(pix.save(QString(TELLIMOR_SCREENSHOTS) + "/" + names[k]));
  }
}

// ---- at rest ----

namespace {

// CPU time used by the calling thread alone, in milliseconds: 1 s and 250,000,000 ns give 1250.
// Time spent asleep in the event loop does not count, so waiting costs next to nothing unless the
// thread works.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Watches paint events without taking them: the filter returns false, so the widget still gets the
// event and draws as usual. It can be installed on the viewport of any view.
class CPaintCount : public QObject {
 public:
  int m_nPaints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++m_nPaints;
    return false;
  }
};

}  // namespace

void ScriptPageTest::pageAtRestUsesNoCpu_data() {
  QTest::addColumn<int>("mode");  // 0 dialogue, 1 translation, 2 paragraph
  QTest::newRow("dialogue") << 0;
  QTest::newRow("translation") << 1;
  QTest::newRow("paragraph") << 2;
}

// A shown page that nothing touches draws nothing more and costs the GUI thread no CPU.
void ScriptPageTest::pageAtRestUsesNoCpu() {
  QFETCH(int, mode);
  std::vector<SLine> lines;
  static const char* trgt[] = {"Where are the keys?", "On the table.", "Look again.", "Found them!"};
  static const char* natv[] = {"Wo sind die Schluessel?", "Auf dem Tisch.", "", "Gefunden!"};
  for (int i = 0; i < 4; ++i) {
    SLine l{i * 3000, i * 3000 + 2500, trgt[i], natv[i]};
    l.natvUnconfirmed = i == 1;
    l.trgtPicture = i == 3;
    lines.push_back(l);
  }
  NiCwIfo::ICwIfo* cw = MakeLines(lines);
  QVERIFY(cw);
  // 5750 ms, between dialogue 1 (ends at 5500) and dialogue 2 (starts at 6000), so the page at
  // rest also holds a delimiter.
  QCOMPARE(cw->getIntfModi()->iInsertPrgp(1 * 3000 + 2750), 0);
  WDrawCwModiBase* page = nullptr;
  if (mode == 0) page = new WDrawCwModiTrgtDilg;
  if (mode == 1) page = new WDrawCwModiTran;
  if (mode == 2) page = new WDrawCwModiPrgp;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(760, 520));
  NmGlblDef::SDrawPos p;
  p.Kind = 1;
  p.EvtIndx = 1;
  p.Ms = 3000;
  page->iSetDrawPos(p);
  // The arrows compute their line when painting. On the translation page they have to be present,
  // or a repaint they cause could not be noticed.
  if (mode == 1) QVERIFY(!ItemsOf<TDilgItemArrow>(page->jView()->scene()).isEmpty());
  // Lets the painting that follows showing and marking finish, so that it is not counted as work
  // at rest.
  QTest::qWait(300);
  CPaintCount paints;
  // The paint count only explains a failure; the verdict rests on the CPU time.
  page->jView()->viewport()->installEventFilter(&paints);
  const double cpu0 = ThreadCpuMs();
  QTest::qWait(2000);
  const double cpuMs = ThreadCpuMs() - cpu0;
  page->jView()->viewport()->removeEventFilter(&paints);
  // At rest this is about 0; a page that keeps drawing takes most of the 2 s.
  QVERIFY2(cpuMs < 100, qPrintable(QString("%1 ms of CPU, %2 paints").arg(cpuMs).arg(paints.m_nPaints)));
}

// The rules of the shared scroller that this page keeps apart from the study text view.
void ScriptPageTest::scrollRulesOfTheEditorPage() {
  NiCwIfo::ICwIfo* cw = Make30();
  QVERIFY(cw);
  auto* page = new WDrawCwModiTrgtDilg;
  m_Pages.emplace_back(page);
  Open(page, cw, QSize(600, 400));
  // Shown before any active line: laid out from line 0.
  QCOMPARE(page->jTopLine(), 0);
  QVERIFY(page->jVisibleLines() >= 2);
  // Some lines have to stay outside the view, or there would be nothing to scroll in the steps
  // below.
  QVERIFY(page->jVisibleLines() < 29);
  QVERIFY(!page->jLabel()->jGetEntries().isEmpty());
  // Line 0 made active while it is on top: no layout, the bar keeps its value.
  page->jScrollBar()->setValue(5);
  NmGlblDef::SDrawPos pos;
  pos.Kind = 1;
  pos.EvtIndx = 0;
  pos.Ms = 750;
  page->iSetDrawPos(pos);
  QCOMPARE(page->jTopLine(), 0);
  QCOMPARE(page->jScrollBar()->value(), 5);
  // A page back on a hidden page moves nothing but counts its page size.
  page->ScrollTo(10);
  // Kept for the comparison below, since the page is hidden by then.
  const int v = page->jVisibleLines();
  QVERIFY(v > 0);
  page->hide();
  page->mScrollBarPos_actionTriggered(QAbstractSlider::SliderPageStepSub);
  QCOMPARE(page->jTopLine(), 10);
  // The first step back takes the number of visible lines as its estimate. There is no earlier one
  // to average with, and the last line is not on top, so the height is not used.
  QCOMPARE(page->jPageEstimate(), v);
  // A line the timeline cannot tell about is numbered as a dialogue.
  UiDrawLabel::WDrawLabelDilgIndx label;
  label.iAddEntry(3, 10, 35);
  QCOMPARE(label.jGetEntries().size(), 1);
  QCOMPARE(label.jGetEntries()[0].type, 0);
  QCOMPARE(label.jGetEntries()[0].index, -1);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(ScriptPageTest)
#include "ScriptPageTest.moc"
