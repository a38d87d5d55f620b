// The study text view offscreen over the in-memory courseware: row layout, keeping the played
// row in view, scrolling, keys, wheel, highlight, level colours, the position and level columns
// and the dictionary look-up under the pointer. Heights of text rows come from the fonts, so
// layout checks compare with the items' own bounds.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <thread>

#include "base/HotKeyTable.h"
#include "base/TCommonWidgets.h"
#include "shell/DiffColor.h"
#include "study/DrawDilgItemLrn.h"
#include "study/StudyDraw.h"
#include "study/WDrawCwLrn.h"
#include "study/WDrawLabel.h"
#include "study/WDrawScriptLrn.h"
#include "study/tests/support/FakeCwText.h"

using namespace UiDrawCw;
using namespace UiDrawCw::UiDrawLabel;
using namespace UiDrawCw::UiDrawScriptLrn;
using namespace UiDrawCw::UiDrawScriptLrn::UiDrawDilgItemLrn;
using NmStudyTest::FakeCwText;
using NmStudyTest::FakeDict;

namespace {

// Set once in initTestCase and not owned. The dictionary source is a lambda without captures, so
// it reaches the fake through this pointer, and the hover test reads the recorded calls from it.
FakeDict* g_pDict = nullptr;

// n dialogues of 2 s with 1 s gaps, texts "t<i> ..." and "n<i>", paragraphs ending after the
// dialogues listed.
void Fill(FakeCwText& cw, int n, const std::vector<int>& prgpLastDilg = {}, bool texts = true) {
  cw.ClearDilgs();
  for (int i = 0; i < n; ++i) {
    const std::string t = texts ? "t" + std::to_string(i) + " Guten Tag" : std::string();
    const std::string nv = texts ? "n" + std::to_string(i) : std::string();
    cw.AddDilg(i * 3000, i * 3000 + 2000, t, nv);
  }
  // A paragraph closes half a second into the gap after its last dialogue: for d = 1 the dialogue
  // ends at 5000, the paragraph at 5500 and dialogue 2 starts at 6000. The closing entry equals
  // the audio length and gives no paragraph event after the last dialogue.
  std::vector<int> ends;
  for (int d : prgpLastDilg) ends.push_back(d * 3000 + 2500);
  ends.push_back(n * 3000 + 10000);
  cw.SetAudioLenMs(n * 3000 + 10000);
  cw.SetPrgpEnds(ends);
}

// Collects the scene items that belong to one dialogue. The cast goes sideways from QGraphicsItem
// to CDilgItemBase, so lines and paragraph captions, which lack that base, drop out.
std::vector<const QGraphicsItem*> DilgItems(QGraphicsScene* scene, int dilg) {
  std::vector<const QGraphicsItem*> out;
  for (QGraphicsItem* it : scene->items())
    if (auto* b = dynamic_cast<CDilgItemBase*>(it))
      if (b->jGetDilgIndx() == dilg) out.push_back(it);
  return out;
}

// Gives the dialogue's first item of the wanted type, or null when the window holds none. The
// const_cast is legal because the scene handed the items out as non-const pointers.
template <class T>
T* FindItem(QGraphicsScene* scene, int dilg) {
  for (const QGraphicsItem* it : DilgItems(scene, dilg))
    if (auto* t = dynamic_cast<const T*>(it)) return const_cast<T*>(t);
  return nullptr;
}

// A dialogue without a bitmap gives a null pixmap; InkOf turns that into an invalid colour, so a
// comparison with a real colour fails instead of crashing.
QPixmap PixmapOf(QGraphicsScene* scene, int dilg) {
  for (const QGraphicsItem* it : DilgItems(scene, dilg))
    if (auto* p = dynamic_cast<const QGraphicsPixmapItem*>(it)) return p->pixmap();
  return QPixmap();
}

// The colour of the first opaque pixel of a pixmap.
QColor InkOf(const QPixmap& pix) {
  // The scan runs row by row from the top left and wants full alpha, so transparent and
  // half-transparent pixels are passed over.
  const QImage img = pix.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) == 255) return QColor(img.pixel(x, y));
  return QColor();
}

}  // namespace

// Qt Test runs the private slots in order of declaration, initTestCase first, and a slot with a
// _data partner once per row. In each test the courseware and any draw setting are declared before
// the views that hold pointers to them, so they are destroyed after those views.
class TextViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    NmAppBase::InitGlobalHotKey();
    InitDiffColorTable(6);
    // Static, so that the fake outlives this slot and stays valid for the look-ups of later tests.
    static FakeDict dict;
    g_pDict = &dict;
    SetStudyDictSource([]() -> NiDll::NiDict::IDict* { return g_pDict; });
  }

  // With no text and no bitmap a row falls back to the fixed height of 25. The first row starts at
  // 10, the next at 10 + 25 + 10 = 45, and the label column shows them at 12 and 47.
  void rowsWithoutTextAre25High() {
    FakeCwText cw;
    Fill(cw, 12, {}, false);
    WDrawCwLrnTime view(nullptr);
    view.resize(700, 500);
    view.show();
    view.iSetCw(&cw);
    view.iSetDrawSetting(cw.Setting().Extn().getIntfDrawDilg());
    QCOMPARE(view.uScrollToEvt(0), 0);
    const auto& entries = view.jGetPosLabel()->jGetEntries();
    QVERIFY(entries.size() >= 2);
    for (int i = 0; i < entries.size(); ++i) {
      QCOMPARE(entries[i].bottom - entries[i].top, 25);
      QCOMPARE(entries[i].top, 10 + 35 * i + 2);  // rows 10 apart, label 2 px lower
    }
    QVERIFY(view.jGetTrgtView()->jGetScene()->items().isEmpty());
  }

  // Text and bitmap placement in one script view of known size.
  void dialogueRowLayout_data() {
    // A bmpHeight of 0 stands for a dialogue without a bitmap; the test then does not register
    // one.
    QTest::addColumn<bool>("text");
    QTest::addColumn<int>("bmpHeight");
    QTest::newRow("text and bitmap") << true << 40;
    QTest::newRow("bitmap only") << false << 40;
    QTest::newRow("short bitmap only") << false << 12;
    QTest::newRow("text only") << true << 0;
  }
  void dialogueRowLayout() {
    QFETCH(bool, text);
    QFETCH(int, bmpHeight);
    FakeCwText cw;
    Fill(cw, 3, {}, text);
    if (bmpHeight) cw.SetBitmap(1, 1, 150, bmpHeight);
    WDrawScriptLrnTime v(nullptr);
    v.resize(400, 300);
    v.show();
    // Widths are taken from the scene, not from the 400 of the widget, because the frame takes its
    // share.
    const int w = static_cast<int>(v.jGetScene()->sceneRect().width());
    QVERIFY(w > 300);
    v.iSetCw(&cw);
    v.iSetLang(1);
    v.iReload(1);
    int bottom = 0;
    QCOMPARE(v.iAddEvtItem(1, 50, &bottom), 0);
    auto* txt = FindItem<TDilgTextItemTime>(v.jGetScene(), 1);
    auto* bmp = FindItem<TDilgPixmapItemTime>(v.jGetScene(), 1);
    QCOMPARE(txt != nullptr, text);
    QCOMPARE(bmp != nullptr, bmpHeight > 0);
    int expectBottom = 0;
    if (txt) {
      QCOMPARE(txt->pos(), QPointF(5, 50));
      // The item puts one blank in front of the text, so character positions in it are one higher
      // than in the courseware.
      QCOMPARE(txt->toPlainText(), QStringLiteral(" t1 Guten Tag"));
      // The text starts at x = 5 and is w - 7 wide, so 2 pixels stay free at the right edge.
      QCOMPARE(txt->textWidth(), qreal(w - 7));
      expectBottom = 50 + static_cast<int>(txt->boundingRect().height());
    }
    if (bmp) {
      // Under a text the bitmap sits 10 pixels lower and is indented to x = 20; alone it takes the
      // place of the text at (5, 50). The width limit shrinks with the indent, w - 22 against w -
      // 7, so the right edge stays the same.
      const int top = txt ? expectBottom + 10 : 50;
      QCOMPARE(bmp->pos(), QPointF(txt ? 20 : 5, top));
      QCOMPARE(cw.LastMaxWidth(), txt ? w - 22 : w - 7);
      QCOMPARE(bmp->jGetImgHeight(), bmpHeight);
      QCOMPARE(bmp->pixmap().size(), QSize(150, bmpHeight));
      // A row is at least 25 high: the 12 pixel bitmap alone ends the row at 50 + 25 = 75, the 40
      // pixel one at 90.
      expectBottom = top + std::max(bmpHeight, 25);
    }
    QCOMPARE(bottom, expectBottom);
    // The two values form a half-open range: the first dialogue in the window and the one after
    // the last added.
    QCOMPARE(v.jGetFirstDilg(), 1);
    QCOMPARE(v.jGetNextDilg(), 2);
  }

  void paragraphRowNumbersAboveAndBelow() {
    FakeCwText cw;
    Fill(cw, 4, {1});  // events: d0 d1 end-of-paragraph-0 d2 d3
    WDrawScriptLrnTime v(nullptr);
    v.resize(400, 300);
    v.show();
    v.iSetCw(&cw);
    v.iSetLang(1);
    v.iReload(0);
    int bottom = 0;
    // The row of event 2 is 36 high, from 100 to 136, and the dividing line lies in its middle at
    // 118. The closing paragraph is named above the line and the opening one below, both counted
    // from 1.
    QCOMPARE(v.iAddEvtItem(2, 100, &bottom), 0);
    QCOMPARE(bottom, 136);
    QGraphicsLineItem* line = nullptr;
    // Keyed by caption, so the test does not depend on the order in which the scene lists its
    // items.
    std::map<QString, qreal> texts;
    for (QGraphicsItem* it : v.jGetScene()->items()) {
      if (auto* l = dynamic_cast<QGraphicsLineItem*>(it)) line = l;
      if (auto* t = dynamic_cast<QGraphicsTextItem*>(it)) texts[t->toPlainText()] = t->pos().y();
    }
    QVERIFY(line);
    QCOMPARE(line->line().y1(), 118.0);
    QCOMPARE(line->pen().style(), Qt::DashDotDotLine);
    QCOMPARE(texts.size(), size_t(2));
    QVERIFY(texts.count(QStringLiteral("Paragraph No.1")) && texts.count(QStringLiteral("Paragraph No.2")));
    QVERIFY(texts[QStringLiteral("Paragraph No.1")] < line->line().y1());
    QVERIFY(texts[QStringLiteral("Paragraph No.2")] >= line->line().y1());
    // An unknown event kind adds nothing.
    QCOMPARE(v.iAddEvtItem(99, 200, &bottom), -1);
  }

  void playedRowKeptInView() {
    FakeCwText cw;
    // No inner paragraph ends are given, so event numbers equal dialogue numbers and the two can
    // be compared directly below.
    Fill(cw, 40);
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnDilg view(kDilgDiff_Ls, nullptr);
    view.resize(700, 700);
    view.show();
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    QCOMPARE(view.iSetPlayDilgIndx(10), 0);
    QCOMPARE(view.jGetFirstEvt(), 8);  // two rows above
    // Precondition for the next steps: with fewer rows the played row could fall out of the window
    // and cause rebuilds the test does not expect.
    QVERIFY2(view.jGetShownCount() >= 7, "the window must hold 7 rows");
    // Played on the first row: it moves to the third, the scroll bar shows its event.
    view.iSetPlayDilgIndx(8);
    QCOMPARE(view.jGetFirstEvt(), 6);
    QCOMPARE(view.jGetScrollBar()->value(), 8);
    // Played on the second row: no rebuild.
    const int rebuilds = view.jGetRebuildCount();
    view.iSetPlayDilgIndx(7);
    QCOMPARE(view.jGetRebuildCount(), rebuilds);
    QCOMPARE(view.jGetFirstEvt(), 6);
    // The mark of the position column covers the played row.
    const auto& e = view.jGetPosLabel()->jGetEntries();
    QVERIFY(view.jGetPosLabel()->jGetMarkValid());
    // The window starts at event 6, so entry 1 is event 7, the one being played.
    QCOMPARE(view.jGetPosLabel()->jGetMarkTop(), e[1].top);
    QCOMPARE(view.jGetPosLabel()->jGetMarkBottom(), e[1].bottom);
    // A window reaching the last event stays while the played row is inside it.
    view.uScrollToEvt(39);
    const int lastFirst = view.jGetFirstEvt();
    QCOMPARE(lastFirst, 39);
    // The window now runs from 35 to the last event, 39. Playing 38 and 39 would otherwise ask for
    // a new top row, but here it stays put.
    view.uScrollToEvt(35);
    const int r2 = view.jGetRebuildCount();
    view.iSetPlayDilgIndx(38);
    view.iSetPlayDilgIndx(39);
    QCOMPARE(view.jGetRebuildCount(), r2);
    QCOMPARE(view.jGetFirstEvt(), 35);
  }

  void hiddenViewStartsAbovePlayedDilgOnShow() {
    FakeCwText cw;
    Fill(cw, 30);
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnDilg view(kDilgDiff_Ls, nullptr);
    view.resize(700, 500);
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    // While hidden, the view only notes a start one row above the played dialogue, 12 - 1 = 11,
    // and draws nothing. A visible view would place it two rows above.
    QCOMPARE(view.iSetPlayDilgIndx(12), 0);
    QCOMPARE(view.jGetFirstEvt(), 11);
    QCOMPARE(view.jGetRebuildCount(), 0);
    // Page up and scrolling on a hidden view return without drawing.
    QCOMPARE(view.uPageUp(), 11);
    // The call answers 0 but changes nothing: the first event is still 11 when the view is shown.
    QCOMPARE(view.uScrollToEvt(3), 0);
    QCOMPARE(view.jGetRebuildCount(), 0);
    view.show();
    QCOMPARE(view.jGetFirstEvt(), 11);
    QVERIFY(view.jGetRebuildCount() >= 1);
    QVERIFY(view.jGetShownCount() > 0);
  }

  // Page up works with a step that it remembers between calls, so the order of the calls matters
  // here: the second step is computed from the first.
  void pageUpNearEndAveragesSteps() {
    FakeCwText cw;
    Fill(cw, 60);
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnTime view(nullptr);
    view.resize(700, 500);
    view.show();
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    view.uScrollToEvt(55);  // the window reaches the end
    QVERIFY(view.jGetFirstEvt() + view.jGetShownCount() >= 59);
    // When the window touches the end, its row count says little about a full page, so the step
    // comes from the height: at 500 pixels 500 / 80 = 6, which leads from 55 to 49.
    const int step1 = view.height() / 80;
    QCOMPARE(view.uPageUp(), 55 - step1);
    QCOMPARE(view.jGetPageUpStep(), step1);
    // Away from the end: a full page, averaged with the last step.
    view.uScrollToEvt(30);
    const int n = view.jGetShownCount();
    // Integer average of the rows now shown and the last step. With 10 rows shown and a last step
    // of 6 it is 8, so page up would go from 30 to 22.
    const int step2 = (n + step1) / 2;
    QCOMPARE(view.uPageUp(), 30 - step2);
    // The old top row is inside the new window.
    QVERIFY(view.jGetFirstEvt() + view.jGetShownCount() > 30);
    const int first = view.jGetFirstEvt();
    const int shown = view.jGetShownCount();
    QCOMPARE(view.uPageDown(), 0);
    // Pages overlap by one row: from 22 with 10 complete rows, page down puts 31 on top, the row
    // that was last before.
    QCOMPARE(view.jGetFirstEvt(), first + shown - 1);  // the last complete row on top
  }

  // The last row is taller than the view: no window from the last event holds a complete row,
  // and page up from there must still come back.
  void pageUpEndsWhenNothingMoves() {
    FakeCwText cw;
    Fill(cw, 12);
    // The bitmap is five times as high as the view. Only complete rows count as shown, so the
    // window starting at event 11 reports 0.
    cw.SetBitmap(1, 11, 100, 2000);
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnTime view(nullptr);
    view.resize(700, 400);
    view.show();
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    view.uScrollToEvt(11);
    QCOMPARE(view.jGetShownCount(), 0);
    const int before = view.jGetRebuildCount();
    QCOMPARE(view.uPageUp(), 11);
    // The search for an earlier top row may rebuild the window at most once per event plus once to
    // go back, which proves that it ends.
    QVERIFY(view.jGetRebuildCount() - before <= 12 + 1);
  }

  // The period key moves the window one event down and the comma key one up. Keys the view does
  // not know return false, so the caller can pass them on, and this holds inside the repeat guard
  // too.
  void hotKeysAndRepeatGuard() {
    FakeCwText cw;
    Fill(cw, 30);
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnTime view(nullptr);
    view.resize(700, 500);
    view.show();
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    view.uScrollToEvt(10);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Two milliseconds are well beyond the 500 µs guard, so the next press counts as a new one.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    QVERIFY(view.iKeyPressEvent(&down));
    QCOMPARE(view.jGetFirstEvt(), 11);
    QVERIFY(view.iKeyPressEvent(&down));  // within 500 µs: consumed, nothing moves
    QCOMPARE(view.jGetFirstEvt(), 11);
    QVERIFY(!view.iKeyPressEvent(&other));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    QVERIFY(view.iKeyPressEvent(&up));
    QCOMPARE(view.jGetFirstEvt(), 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    QVERIFY(!view.iKeyPressEvent(&other));
    QCOMPARE(view.jGetFirstEvt(), 10);
  }

  // Without dialogues the scroll range collapses to 0..0 and each scroll call answers -1 before a
  // window is built. The page key is still consumed, although nothing moves.
  void emptyCoursewareDrawsNothing() {
    FakeCwText cw;
    cw.ClearDilgs();
    cw.SetPrgpEnds({600000});
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnTime view(nullptr);
    view.resize(700, 500);
    view.show();
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    QCOMPARE(view.jGetScrollBar()->minimum(), 0);
    QCOMPARE(view.jGetScrollBar()->maximum(), 0);
    QCOMPARE(view.uScrollToEvt(3), -1);
    QCOMPARE(view.uShowEvt(0), -1);
    QCOMPARE(view.uPageUp(), -1);
    QKeyEvent pgdn(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY(view.iKeyPressEvent(&pgdn));
    QCOMPARE(view.jGetRebuildCount(), 0);
  }

  // Qt reports 120 units per wheel notch. Smaller turns are summed up until a notch is full, so
  // two turns of 60 give one step, and -240 gives -2 at once.
  void wheelStepsKeepRemainder() {
    FakeCwText cw;
    Fill(cw, 30);
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnTime view(nullptr);
    view.resize(700, 500);
    view.show();
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    view.uScrollToEvt(10);
    WDrawScriptLrnBase* script = view.jGetTrgtView();
    QSignalSpy spy(script, &WDrawScriptLrnBase::sigMouseWheeled);
    auto wheel = [&](int dy, int dx = 0) {
      // The deltas go into the angle argument and the pixel delta stays empty. The event is sent
      // to the viewport, since that is where a scroll area receives wheel input.
      QWheelEvent ev(QPointF(50, 50), script->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(dx, dy), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(script->viewport(), &ev);
    };
    wheel(60);
    QCOMPARE(spy.count(), 0);
    wheel(60);
    QCOMPARE(spy.count(), 1);
    // takeFirst also empties the spy, so the later counts begin at zero again.
    QCOMPARE(spy.takeFirst().at(0).toInt(), 1);
    QCOMPARE(view.jGetFirstEvt(), 9);  // positive steps scroll towards earlier rows
    wheel(-240);
    QCOMPARE(spy.takeFirst().at(0).toInt(), -2);
    QCOMPARE(view.jGetFirstEvt(), 11);
    wheel(0, 240);  // horizontal: ignored
    QCOMPARE(spy.count(), 0);
  }

  void clickOnDialogueAsksForSeek() {
    FakeCwText cw;
    Fill(cw, 10);
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnTime view(nullptr);
    view.resize(700, 500);
    view.show();
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    view.uScrollToEvt(2);
    QSignalSpy seek(&view, &WDrawCwLrnBase::sigSynchSeek);
    auto* txt = FindItem<TDilgTextItemTime>(view.jGetNatvView()->jGetScene(), 3);
    QVERIFY(txt);
    // Scene coordinates are used as viewport coordinates, which holds as long as the scene is
    // drawn unscaled from the top left corner. The offset moves the point inside the text.
    const QPoint at = (txt->pos() + QPointF(12, 8)).toPoint();
    QTest::mousePress(view.jGetNatvView()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(seek.count(), 1);
    QCOMPARE(seek.takeFirst().at(0).toInt(), 3);
    // Rows start at y = 10, so y = 5 hits the blank strip above the first one.
    QTest::mousePress(view.jGetNatvView()->viewport(), Qt::LeftButton, {}, QPoint(300, 5));
    QCOMPARE(seek.count(), 0);
  }

  void timeHighlightFollowsPosition() {
    FakeCwText cw;
    Fill(cw, 10);
    cw.SetBitmap(1, 3, 30, 20);
    WDrawScriptLrnTime v(nullptr);
    v.resize(400, 600);
    v.show();
    v.iSetCw(&cw);
    v.iSetLang(1);
    v.iReload(0);
    int y = 10;
    // Stacks six rows by hand as the full view would: each starts 10 pixels under the bottom that
    // the previous call reported.
    for (int e = 0; e < 6; ++e) {
      int bottom = 0;
      v.iAddEvtItem(e, y, &bottom);
      y = bottom + 10;
    }
    // Dialogue 3 lasts from 9000 to 11000 ms, so 9500 is inside it and the call answers 0 for a
    // row that was highlighted.
    NmGlblDef::SDrawPos on{NmGlblDef::kEvtPos_OnEvt, 3, 9500};
    QCOMPARE(v.iSetPlayPos(on), 0);
    QCOMPARE(FindItem<TDilgTextItemTime>(v.jGetScene(), 3)->defaultTextColor(), QColor(Qt::blue));
    QCOMPARE(InkOf(PixmapOf(v.jGetScene(), 3)), QColor(Qt::blue));
    // Colour number 0 (the frame, and every other square) stays transparent.
    const QImage img = PixmapOf(v.jGetScene(), 3).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(img.pixel(1, 1)), 0);
    QCOMPARE(QColor(img.pixel(7, 1)), QColor(Qt::blue));
    QCOMPARE(FindItem<TDilgTextItemTime>(v.jGetScene(), 2)->defaultTextColor(), QColor(Qt::black));
    // At 11000 the dialogue is over. The position still names event 3, but as the gap after it, so
    // text and bitmap go back to black and the answer is 1.
    NmGlblDef::SDrawPos gap{NmGlblDef::kEvtPos_AfterEvt, 3, 11000};
    QCOMPARE(v.iSetPlayPos(gap), 1);
    QCOMPARE(FindItem<TDilgTextItemTime>(v.jGetScene(), 3)->defaultTextColor(), QColor(Qt::black));
    QCOMPARE(InkOf(PixmapOf(v.jGetScene(), 3)), QColor(Qt::black));
    // Outside the window: answered 1, re-applied after a rebuild that holds it.
    NmGlblDef::SDrawPos far{NmGlblDef::kEvtPos_OnEvt, 8, 24500};
    QCOMPARE(v.iSetPlayPos(far), 1);
    v.iReload(7);
    int bottom = 0;
    v.iAddEvtItem(7, 10, &bottom);
    // The argument bottom + 10 is evaluated before the call overwrites bottom, so one variable can
    // serve as input and output.
    v.iAddEvtItem(8, bottom + 10, &bottom);
    // The position outside the window was kept. New items start uncoloured, so this call is needed
    // after the rows have been added.
    v.iRefreshCur();
    QCOMPARE(FindItem<TDilgTextItemTime>(v.jGetScene(), 8)->defaultTextColor(), QColor(Qt::blue));
  }

  // Difficulty wins over importance for the text colour, and with both marks off the text takes
  // level 0. The stored levels are 3 for importance and 5 for difficulty.
  void levelColours_data() {
    QTest::addColumn<bool>("impt");
    QTest::addColumn<bool>("diff");
    QTest::addColumn<int>("textLevel");
    QTest::newRow("importance only") << true << false << 3;
    QTest::newRow("both") << true << true << 5;
    QTest::newRow("difficulty only") << false << true << 5;
    QTest::newRow("neither") << false << false << 0;
  }
  void levelColours() {
    QFETCH(bool, impt);
    QFETCH(bool, diff);
    QFETCH(int, textLevel);
    FakeCwText cw;
    Fill(cw, 3);
    cw.SetLevel(kDilgDiff_Im, 1, 3);
    cw.SetLevel(kDilgDiff_Ls, 1, 5);
    cw.SetBitmap(1, 1, 30, 20);
    WDrawScriptLrnDilg v(kDilgDiff_Ls, nullptr);
    v.resize(400, 300);
    v.show();
    v.iSetCw(&cw);
    v.iSetLang(1);
    v.iSetShowMarks(impt, diff);
    v.iReload(1);
    int bottom = 0;
    v.iAddEvtItem(1, 10, &bottom);
    QCOMPARE(FindItem<TDilgTextItemDilg>(v.jGetScene(), 1)->defaultTextColor(), GetDiffColor(textLevel));
    // The bitmap follows the difficulty level in all four rows, whichever marks are shown.
    QCOMPARE(InkOf(PixmapOf(v.jGetScene(), 1)), GetDiffColor(5));
    // A changed level reaches the items through iRefreshDilg; a dialogue outside answers 1.
    cw.SetLevel(kDilgDiff_Ls, 1, 9);  // above the table: the last level
    cw.SetLevel(kDilgDiff_Im, 1, 1);
    QCOMPARE(v.iRefreshDilg(1), 0);
    // Level 9 is cut to 5, the last of the six colours. With importance alone the text now shows
    // the new level 1, and with neither mark it stays at 0.
    QCOMPARE(FindItem<TDilgTextItemDilg>(v.jGetScene(), 1)->defaultTextColor(),
             GetDiffColor(diff ? 5 : (impt ? 1 : 0)));
    QCOMPARE(v.iRefreshDilg(2), 1);
  }

  // Language 1 is the learned one and feeds the dictionary; language 2 must leave it alone, so
  // hovering there causes neither a look-up nor a reset.
  void hoverFeedsLookupWithTargetLanguage() {
    FakeCwText cw;
    Fill(cw, 3);
    cw.SetTrgtLang("de");
    for (int lang : {1, 2}) {
      WDrawScriptLrnTime v(nullptr);
      v.resize(400, 300);
      v.show();
      v.iSetCw(&cw);
      v.iSetLang(lang);
      v.iReload(0);
      int bottom = 0;
      v.iAddEvtItem(0, 10, &bottom);
      auto* txt = FindItem<TDilgTextItemTime>(v.jGetScene(), 0);
      QVERIFY(txt);
      // The fake is shared by the whole run, so its records are cleared before counting.
      g_pDict->m_Lookups.clear();
      g_pDict->m_nResets = 0;
      // Just right of the left edge of character 5.
      const QTextLine line = txt->document()->firstBlock().layout()->lineAt(0);
      const QPointF blockPos = txt->document()->documentLayout()->blockBoundingRect(txt->document()->firstBlock()).topLeft();
      // One pixel right of the left edge of character 5 lies within that character, and half the
      // line height keeps the point off the line borders. With the leading blank, position 5 is
      // the "u" of "Guten".
      const QPointF at(blockPos.x() + line.cursorToX(5) + 1, blockPos.y() + line.y() + line.height() / 2);
      QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
      QGraphicsSceneHoverEvent move(QEvent::GraphicsSceneHoverMove);
      QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
      for (QGraphicsSceneHoverEvent* ev : {&enter, &move, &leave}) {
        ev->setPos(at);
        ev->setScenePos(txt->mapToScene(at));
      }
      // The events go straight to the item, so the test does not depend on where the real pointer
      // is.
      v.jGetScene()->sendEvent(txt, &enter);
      v.jGetScene()->sendEvent(txt, &move);
      v.jGetScene()->sendEvent(txt, &leave);
      if (lang == 2) {
        QCOMPARE(g_pDict->m_Lookups.size(), size_t(0));
        QCOMPARE(g_pDict->m_nResets, 0);
        continue;
      }
      // Entering, moving and leaving together cause one look-up and two resets.
      QCOMPARE(g_pDict->m_nResets, 2);
      QCOMPARE(g_pDict->m_Lookups.size(), size_t(1));
      QCOMPARE(g_pDict->m_Lookups[0].text, QStringLiteral(" t0 Guten Tag"));
      QCOMPARE(g_pDict->m_Lookups[0].pos, 5);
      QCOMPARE(g_pDict->m_Lookups[0].lang, std::string("de"));
    }
    // Without a target language the code is "en"; without a library nothing is called.
    cw.SetTrgtLang("");
    QCOMPARE(std::string(TargetLangCode(&cw)), std::string("en"));
  }

  void positionColumnClicksAndMarks() {
    FakeCwText cw;
    Fill(cw, 6, {2});  // events: d0 d1 d2 P0 d3 d4 d5
    WDrawLabelLrnPos label(nullptr);
    label.resize(20, 400);
    label.show();
    label.iSetCw(&cw);
    label.iAddEntry(2, 10, 40);  // d2: 12..42
    label.iAddEntry(3, 50, 86);  // P0: 52..88
    label.iAddEntry(4, 96, 121);  // d3: 98..123
    QSignalSpy spy(&label, &WDrawLabelPosBase::sigLabelDilgClicked);
    // The hit test excludes both borders: 12 and 42 miss dialogue 2, while 13 hits it. The signal
    // carries the dialogue number, so y = 122 in event 4 reports 3, as the paragraph end takes up
    // event 3.
    for (int y : {12, 42, 60, 98, 123}) QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(5, y));
    QCOMPARE(spy.count(), 0);  // edges and the paragraph row select nothing
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(5, 13));
    QTest::mouseRelease(&label, Qt::RightButton, {}, QPoint(5, 122));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 3);

    struct SCase {
      int kind, evt;
      bool valid;
      int top, bottom;
    };
    // On an event the mark covers its row, a paragraph row included. After an event it fills the
    // gap to the next row, 42 to 52, or 20 pixels when no row follows, 123 to 143. Events outside
    // the window give no mark, and neither do the two ends, since this window starts at event 2
    // and stops at 4.
    const SCase cases[] = {
        {NmGlblDef::kEvtPos_OnEvt, 3, true, 52, 88},       {NmGlblDef::kEvtPos_OnEvt, 5, false, 0, 0},
        {NmGlblDef::kEvtPos_AfterEvt, 2, true, 42, 52},    {NmGlblDef::kEvtPos_AfterEvt, 4, true, 123, 143},
        {NmGlblDef::kEvtPos_BeforeFirst, -1, false, 0, 0}, {NmGlblDef::kEvtPos_AfterLast, 6, false, 0, 0},
        {NmGlblDef::kEvtPos_Unresolved, 3, false, 0, 0},
    };
    for (const SCase& c : cases) {
      // All cases run on the same label, so an invalid one after a valid one also shows that the
      // old mark is dropped.
      label.iSetDrawPos(NmGlblDef::SDrawPos{c.kind, c.evt, 0});
      QCOMPARE(label.jGetMarkValid(), c.valid);
      if (c.valid) {
        QCOMPARE(label.jGetMarkTop(), c.top);
        QCOMPARE(label.jGetMarkBottom(), c.bottom);
      }
    }
    // A window from event 0 to the last event: marks before the first and after the last.
    label.iClear();
    int y = 10;
    for (int e = 0; e < 7; ++e, y += 35) label.iAddEntry(e, y, y + 25);
    label.iSetDrawPos(NmGlblDef::SDrawPos{NmGlblDef::kEvtPos_BeforeFirst, -1, 0});
    QVERIFY(label.jGetMarkValid());
    // The first row starts at 12, and the mark before it takes the 10 pixels above.
    QCOMPARE(label.jGetMarkTop(), 2);
    QCOMPARE(label.jGetMarkBottom(), 12);
    label.iSetDrawPos(NmGlblDef::SDrawPos{NmGlblDef::kEvtPos_AfterLast, 6, 0});
    QVERIFY(label.jGetMarkValid());
    // Row 6 starts at 10 + 6 * 35 = 220 and ends at 247 in label coordinates; the mark after it
    // reaches 20 pixels further, to 267.
    QCOMPARE(label.jGetMarkTop(), 10 + 6 * 35 + 25 + 2);
    QCOMPARE(label.jGetMarkBottom(), 10 + 6 * 35 + 25 + 2 + 20);
  }

  void levelMenuStoresChosenLevel_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("choose");
    QTest::addColumn<int>("ticked");
    QTest::addColumn<int>("expect");
    QTest::addColumn<bool>("emitted");
    QTest::newRow("2 to 4") << 2 << 4 << 2 << 4 << true;
    QTest::newRow("2 again") << 2 << 2 << 2 << 2 << false;
    // The menu can tick no more than level 5 for a stored 9. Choosing the ticked entry counts as
    // no change, so the 9 stays stored and no signal is sent.
    QTest::newRow("above range shows 5") << 9 << 5 << 5 << 9 << false;
    QTest::newRow("dismissed") << 1 << -1 << 1 << 1 << false;
  }
  void levelMenuStoresChosenLevel() {
    QFETCH(int, stored);
    QFETCH(int, choose);
    QFETCH(int, ticked);
    QFETCH(int, expect);
    QFETCH(bool, emitted);
    FakeCwText cw;
    Fill(cw, 3);
    cw.SetLevel(kDilgDiff_Ls, 1, stored);
    WDrawLabelDiff label(kDilgDiff_Ls, nullptr);
    QCOMPARE(label.toolTip(), QStringLiteral("Click to Set Difficulty Level. "));
    label.resize(32, 300);
    label.show();
    label.iSetCw(&cw);
    label.iAddEntry(0, 10, 40);
    label.iAddEntry(1, 50, 80);
    QSignalSpy spy(&label, &WDrawLabelDiff::sigSetDiff);
    int tickedSeen = -1;
    // Must be queued before the click: the menu blocks inside its own event loop, and this timer
    // fires there to read the tick and close it. The captured locals are still alive then, because
    // the click has not returned.
    QTimer::singleShot(0, [&]() {
      QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      const QList<QAction*> acts = menu->actions();
      for (int i = 0; i < acts.size(); ++i)
        if (acts[i]->isChecked()) tickedSeen = i;
      if (choose < 0)
        menu->close();
      else
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(acts[choose]).center());
    });
    // Dialogue 1 was added at 50..80, so y = 60 is well inside its row.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(10, 60));
    QCOMPARE(tickedSeen, ticked);
    // The cast through unsigned char makes the stored level compare as a number from 0 to 255,
    // whatever the sign of the returned type.
    QCOMPARE(static_cast<int>(static_cast<unsigned char>(cw.getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, 1))), expect);
    QCOMPARE(spy.count(), emitted ? 1 : 0);
    if (emitted) QCOMPARE(spy.at(0).at(0).toInt(), 1);
  }

  void levelColumnsFollowRuleKinds() {
    FakeCwText cw;
    Fill(cw, 10);
    cw.SetLevel(kDilgDiff_Ls, 2, 4);
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnDilg view(kDilgDiff_Ls, nullptr);
    view.resize(800, 500);
    view.show();
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    // isHidden tests the label's own hide flag, so the result does not depend on whether the
    // parent is on screen.
    QVERIFY(view.jGetImptLabel()->isHidden() && view.jGetDiffLabel()->isHidden());
    view.iSetPlayDilgIndx(0);
    QVERIFY(view.jGetDiffLabel()->jGetEntries().isEmpty());  // hidden: no rows
    view.SetShowLevelMarks(false, true);
    QVERIFY(!view.jGetDiffLabel()->isHidden());
    QCOMPARE(view.jGetDiffLabel()->jGetEntries().size(), view.jGetPosLabel()->jGetEntries().size());
    QCOMPARE(FindItem<TDilgTextItemDilg>(view.jGetTrgtView()->jGetScene(), 2)->defaultTextColor(), GetDiffColor(4));
    // Hiding the native language keeps its column, empty.
    draw.iSetShowNative(false);
    view.iRefreshSetting();
    QVERIFY(view.jGetNatvView()->isVisible());
    QVERIFY(view.jGetNatvView()->jGetScene()->items().isEmpty());
    QVERIFY(!view.jGetTrgtView()->jGetScene()->items().isEmpty());
    const int rebuilds = view.jGetRebuildCount();
    view.iRefreshSetting();  // unchanged: nothing
    QCOMPARE(view.jGetRebuildCount(), rebuilds);
    // Opening a courseware resets the view to the undrawn state: no first event, no label entries
    // and no script items until something is scrolled to or played.
    view.iOpenCw();
    QCOMPARE(view.jGetFirstEvt(), -1);
    QVERIFY(view.jGetPosLabel()->jGetEntries().isEmpty());
    QVERIFY(view.jGetTrgtView()->jGetScene()->items().isEmpty());
  }
  // The rules of the shared scroller that this view keeps apart from the editor's script page.
  void scrollRulesOfTheView() {
    FakeCwText cw;
    Fill(cw, 30);
    NmStudyTest::FakeDrawDilg draw;
    WDrawCwLrnDilg view(kDilgDiff_Ls, nullptr);
    view.resize(700, 500);
    view.iSetCw(&cw);
    view.iSetDrawSetting(&draw);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Shown before anything was played: nothing is drawn.
    QCOMPARE(view.jGetFirstEvt(), -1);
    QCOMPARE(view.jGetRebuildCount(), 0);
    // Dialogue 0 played while its row is on top: the window is rebuilt and the bar follows.
    QCOMPARE(view.uScrollToEvt(0), 0);
    QVERIFY(view.jGetShownCount() >= 2);
    // The window must hold only part of the 30 events; otherwise there would be nothing to scroll.
    QVERIFY(view.jGetShownCount() < view.jGetEvtCount());
    view.jGetScrollBar()->setValue(5);
    // Read after the bar was moved, so the one extra rebuild expected below belongs to the played
    // dialogue alone.
    const int rebuilds = view.jGetRebuildCount();
    view.iSetPlayDilgIndx(0);
    QCOMPARE(view.jGetRebuildCount(), rebuilds + 1);
    QCOMPARE(view.jGetFirstEvt(), 0);
    QCOMPARE(view.jGetScrollBar()->value(), 0);
    // A page up on a hidden view leaves the page-up step alone.
    view.hide();
    QCOMPARE(view.uPageUp(), 0);
    // No page up was drawn in this view before, so the step still has its starting value 0.
    QCOMPARE(view.jGetPageUpStep(), 0);
    // An event the timeline cannot tell about is no dialogue row.
    WDrawLabelLrnPos label(nullptr);
    // This label was given no courseware, so it cannot ask for the kind of event 3. The entry is
    // kept all the same, with type 1.
    label.iAddEntry(3, 10, 35);
    QCOMPARE(label.jGetEntries().size(), 1);
    QCOMPARE(label.jGetEntries()[0].type, 1);
  }
};

// Creates the QApplication and runs the slots. The moc output is included below because the
// Q_OBJECT class is declared in a source file rather than a header.
QTEST_MAIN(TextViewTest)
#include "TextViewTest.moc"
