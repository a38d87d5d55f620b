// The play button rows and the thumbnail strips, offscreen: state sequences, visibility,
// tooltips, the pixel map, what a click emits and what the strips paint.
#include <QApplication>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "study/CThumbDrawDilg.h"
#include "playback/EnPlayStts.h"
#include "study/VPlayBttnDilg.h"
#include "study/VPlayBttnTime.h"
#include "study/WThumbnailLrnDilg.h"
#include "study/WThumbnailLrnTime.h"
#include "playback/tests/support/FakeCw.h"

using namespace NmPlayCw;
using namespace NmPlayCw::NmThumbnail;
using NmStudyTest::FakeCw;
using NmStudyTest::FakeRuleSmpl;

namespace {

// Drives the button rows and the strips through their setters and hand-made mouse events, then
// reads back button states, tooltips, emitted signals and the composed strip image. Row tests
// gather the enabled flags with StateOf. Strip tests go through Show, which makes the strip 600
// pixels wide, so that with a courseware of 600000 ms one column stands for one second; the x
// values in Click, Move and the pixel checks rest on that scale. The colours below are what the
// strips are expected to paint.
const QRgb kBg = qRgb(236, 233, 216);
const QRgb kGrey = qRgb(212, 208, 200);
const QRgb kCovered = qRgb(173, 207, 232);
const QRgb kGap = QColor(Qt::lightGray).rgb();
const QRgb kDlmt = qRgb(73, 140, 211);
const int kH = 24;

// The tests fill this by position, so the order of the fields must stay play, pause, stop, seek to
// begin, back, forward.
struct SBttnState {
  bool play, pause, stop, seekBegin, bwd, fwd;
  bool operator==(const SBttnState& o) const {
    return play == o.play && pause == o.pause && stop == o.stop && seekBegin == o.seekBegin && bwd == o.bwd &&
           fwd == o.fwd;
  }
};

// dilgRow must match the kind of row passed in: a row returns null for an id it does not have, and
// the buttons are used here without a check.
SBttnState StateOf(const VPlayBttnBase& row, bool dilgRow) {
  const int seek = dilgRow ? kPlayBttn_DilgSeekToBegin : kPlayBttn_TimeSeekToBegin;
  const int bwd = dilgRow ? kPlayBttn_BwdDilg : kPlayBttn_Bwd5S;
  const int fwd = dilgRow ? kPlayBttn_FwdDilg : kPlayBttn_Fwd5S;
  return SBttnState{row.jGetBttn(kPlayBttn_Play)->isEnabled(), row.jGetBttn(kPlayBttn_Pause)->isEnabled(),
                    row.jGetBttn(kPlayBttn_Stop)->isEnabled(), row.jGetBttn(seek)->isEnabled(),
                    row.jGetBttn(bwd)->isEnabled(), row.jGetBttn(fwd)->isEnabled()};
}

// Converted to RGB32 so that each pixel is opaque and can be compared directly with a qRgb value.
QImage Pixels(const WThumbnailLrnBase& strip) { return strip.jGetComposed().toImage().convertToFormat(QImage::Format_RGB32); }

// Runs of delimiter colour along one row.
int DelimiterRuns(const QImage& img, int y) {
  // Counts the places where the colour starts, not the blue pixels, so a delimiter several columns
  // wide is still one run. Blue, blue, grey, blue gives 2.
  int runs = 0;
  bool in = false;
  for (int x = 0; x < img.width(); ++x) {
    const bool blue = img.pixel(x, y) == kDlmt;
    if (blue && !in) ++runs;
    in = blue;
  }
  return runs;
}

// Sends the event straight to the widget, so its handler has run on return and the real pointer
// plays no part.
void Move(QWidget* w, int x) {
  QMouseEvent ev(QEvent::MouseMove, QPointF(x, 10), w->mapToGlobal(QPoint(x, 10)), Qt::NoButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
}

void Click(QWidget* w, int x) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 10), w->mapToGlobal(QPoint(x, 10)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  // The left button is the one that changed, but it is no longer held, hence NoButton for the
  // buttons still down.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 10), w->mapToGlobal(QPoint(x, 10)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Stays a void function because QVERIFY returns from it on failure. The courseware is set before
// it is opened.
template <class TStrip>
void Show(TStrip& strip, FakeCw& cw) {
  strip.resize(600, kH);
  strip.show();
  QVERIFY(QTest::qWaitForWindowExposed(&strip));
  strip.iSetCw(&cw);
  strip.iOpenCw();
}

}  // namespace

// QtTest runs each private slot as a test, with initTestCase once before the others. The tests
// build their own widgets and courseware, so they share no state but the application's globals,
// such as the tooltip.
class StudyWidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The row tooltips name their hot keys, so the table is filled before the first row is built.
    NmAppBase::InitGlobalHotKey();
    NmAppBase::AppDir = QStringLiteral(TELLIMOR_APP_DIR "/");
  }

  void dialogueRowFollowsTheStateSequence() {
    VPlayBttnDilg row(nullptr);
    // Back and forward are enabled in the dialogue row before any state is set. In the time row
    // they wait for the first state, as rowsRegisterTheirIds shows.
    QCOMPARE(StateOf(row, true), (SBttnState{false, false, false, false, true, true}));
    QToolButton* pause = row.jGetBttn(kPlayBttn_Pause);
    const QString pauseTip = QStringLiteral("Pause learning.  Hotkey: \"C\" \"Space\"");
    QCOMPARE(pause->toolTip(), pauseTip);

    row.iSetPlayStts(kPlayStts_Stopped);  // opened
    QCOMPARE(StateOf(row, true), (SBttnState{true, false, false, true, true, true}));
    row.iSetPlayStts(kPlayStts_Playing);
    QCOMPARE(StateOf(row, true), (SBttnState{true, true, true, true, true, true}));
    row.iSetPlayStts(kPlayStts_Paused);
    // The enabled flags are the same as while playing; the pause button's tooltip is what tells
    // the two states apart.
    QCOMPARE(StateOf(row, true), (SBttnState{true, true, true, true, true, true}));
    QCOMPARE(pause->toolTip(), QStringLiteral("Resume learning.  Hotkey: \"C\" \"Space\""));
    row.iSetPlayStts(kPlayStts_Playing);
    QCOMPARE(pause->toolTip(), pauseTip);
    QCOMPARE(StateOf(row, true), (SBttnState{true, true, true, true, true, true}));  // 4 to 3 changes no button
    row.iSetPlayStts(kPlayStts_Paused);
    // Stopping straight from pause must also bring the "Pause" tooltip back, not only resuming.
    row.iSetPlayStts(kPlayStts_Stopped);
    QCOMPARE(StateOf(row, true), (SBttnState{true, false, false, true, true, true}));
    QCOMPARE(pause->toolTip(), pauseTip);
    // Closing leaves the buttons as they are: the player disables the whole row.
    row.iSetPlayStts(kPlayStts_Closed);
    QCOMPARE(StateOf(row, true), (SBttnState{true, false, false, true, true, true}));
  }

  void rowsRegisterTheirIds() {
    VPlayBttnDilg dilg(nullptr);
    VPlayBttnTime time(nullptr);
    QCOMPARE(StateOf(time, false), (SBttnState{false, false, false, false, false, false}));
    time.iSetPlayStts(kPlayStts_Stopped);
    QCOMPARE(StateOf(time, false), (SBttnState{true, false, false, true, true, true}));
    // The time row registers these two buttons but keeps them hidden, so looking them up gives a
    // button and not null.
    for (int id : {kPlayBttn_TimeSeekToEnd, kPlayBttn_TimePrgpEnd}) {
      QVERIFY(time.jGetBttn(id) != nullptr);
      QVERIFY(time.jGetBttn(id)->isHidden());
      QVERIFY(dilg.jGetBttn(id) == nullptr);
    }
    QVERIFY(time.jGetNxtOperBttn()->isHidden());
    QCOMPARE(time.jGetBttn(kPlayBttn_Bwd5S)->toolTip(), QStringLiteral("Seek backward 5S.  Hotkey: \"Left Arrow\""));
    QCOMPARE(dilg.jGetBttn(kPlayBttn_FwdDilg)->toolTip(),
             QStringLiteral("Seek to the next dialogue.  Hotkey: \"Right Arrow\""));
    QCOMPARE(dilg.jGetBttn(kPlayBttn_BwdPrgp)->toolTip(),
             QStringLiteral("Seek backward paragraph.  Hotkey: \"Ctrl+Left Arrow\""));
    for (int id = 0; id <= 14; ++id) {
      // Ids 5 to 8 are looked up in the dialogue row and the rest in the time row. Ids that the
      // chosen row does not have are skipped.
      VPlayBttnBase& row = (id >= 5 && id <= 8) ? static_cast<VPlayBttnBase&>(dilg) : time;
      if (!row.jGetBttn(id)) continue;
      QVERIFY2(!row.jGetBttn(id)->icon().isNull(), qPrintable(QString("icon of button %1").arg(id)));
    }

    QSignalSpy spyDilg(&dilg, &VPlayBttnBase::sigBttnClick);
    QSignalSpy spyTime(&time, &VPlayBttnBase::sigBttnClick);
    // click() does nothing on a disabled button. Forward is enabled in a new dialogue row, and the
    // time row was put into the stopped state above.
    dilg.jGetBttn(kPlayBttn_FwdDilg)->click();
    time.jGetBttn(kPlayBttn_TimeSeekToBegin)->click();
    time.jGetBttn(kPlayBttn_Play)->click();
    QCOMPARE(spyDilg.count(), 1);
    QCOMPARE(spyDilg.at(0).at(0).value<EnPlayBttn>(), kPlayBttn_FwdDilg);
    QCOMPARE(spyTime.count(), 2);
    QCOMPARE(spyTime.at(0).at(0).value<EnPlayBttn>(), kPlayBttn_TimeSeekToBegin);
    QCOMPARE(spyTime.at(1).at(0).value<EnPlayBttn>(), kPlayBttn_Play);
  }

  void paragraphButtons() {
    VPlayBttnDilg row(nullptr);
    QToolButton* begin = row.jGetBttn(kPlayBttn_DilgPrgpBegin);
    QToolButton* bwd = row.jGetBttn(kPlayBttn_BwdPrgp);
    QToolButton* fwd = row.jGetBttn(kPlayBttn_FwdPrgp);
    // With a single paragraph there is nowhere to jump, so the buttons are hidden and not just
    // disabled.
    row.iSetPrgpCount(1);
    QVERIFY(begin->isHidden() && bwd->isHidden() && fwd->isHidden());
    row.iSetPrgpCount(3);
    QVERIFY(!begin->isHidden() && !bwd->isHidden() && !fwd->isHidden());

    FakeRuleSmpl rule;
    // All three buttons need a rule, paragraph mode and a state other than closed. Back also needs
    // a paragraph before the current one and forward one after it: of three, paragraph 0 has no
    // back and paragraph 2 no forward.
    const struct {
      bool rule;
      bool prgpMode;
      int state;
      int cur;
      bool begin, bwd, fwd;
    } cases[] = {
        {false, true, kPlayStts_Stopped, 1, false, false, false},
        {true, false, kPlayStts_Stopped, 1, false, false, false},
        {true, true, kPlayStts_Closed, 1, false, false, false},
        {true, true, kPlayStts_Stopped, 0, true, false, true},
        {true, true, kPlayStts_Playing, 1, true, true, true},
        {true, true, kPlayStts_Stopped, 2, true, true, false},
    };
    for (const auto& c : cases) {
      // The mode changes on the rule alone. The calls on the row below make it work out its
      // buttons again, and the one row is reused through all cases.
      rule.iSetPrgpMode(c.prgpMode);
      if (c.rule)
        row.iSetPlayRule(&rule);
      else
        row.iClearPlayRule();
      row.iSetPlayStts(c.state);
      row.iSetCurPrgp(c.cur);
      const QString at = QString("rule %1 mode %2 state %3 paragraph %4").arg(c.rule).arg(c.prgpMode).arg(c.state).arg(c.cur);
      QVERIFY2(begin->isEnabled() == c.begin, qPrintable(at));
      QVERIFY2(bwd->isEnabled() == c.bwd, qPrintable(at));
      QVERIFY2(fwd->isEnabled() == c.fwd, qPrintable(at));
    }

    // Indexed by the value given to iSetNxtDlgOper; 2 and 3 share one text.
    const char* texts[] = {"Auto", "Manu", "Pause", "Pause"};
    for (int op = 0; op < 4; ++op) {
      rule.iSetNxtDlgOper(op);
      row.iSetDilgPlayRule(&rule);
      QCOMPARE(row.jGetNxtOperBttn()->text(), QString::fromLatin1(texts[op]));
    }
  }

  void stripColumnsAndScale() {
    FakeCw cw;
    cw.ClearDilgs();
    cw.AddDilg(10000, 10200);
    cw.AddDilg(599000, 599500);
    // Added last although it lies between the other two in time, so its index is 2. This shows
    // that columns carry the dialogue's index and not its rank in time.
    cw.AddDilg(300000, 300100);
    cw.SetPrgpEnds({600000});  // no delimiter over the columns
    WThumbnailLrnDilg dilg(nullptr);
    WThumbnailLrnTime time(nullptr);
    Show(dilg, cw);
    Show(time, cw);
    // 600 pixels / 600000 ms. Dialogue 0 at 10000-10200 ms therefore fills column 10 alone, and
    // dialogue 1 at 599000 the last column, 599.
    QCOMPARE(dilg.jGetScale(), 0.001);
    QCOMPARE(time.jGetScale(), 0.001);
    const struct {
      int x;
      int dilg;
    } map[] = {{9, -1}, {10, 0}, {11, -1}, {299, -1}, {300, 2}, {301, -1}, {598, -1}, {599, 1}};
    const QImage dImg = Pixels(dilg);
    const QImage tImg = Pixels(time);
    for (const auto& m : map) {
      SThumbPixelDilg e{0, 0};
      // A gap is a valid answer too: the call returns 0 and gives the index -1.
      QCOMPARE(dilg.jGetDilgDrawer()->GetPixelDilg(m.x, &e), 0);
      QCOMPARE(e.dilgIndx, m.dilg);
      QCOMPARE(e.state, m.dilg >= 0 ? int(kThumbPixel_Dilg) : int(kThumbPixel_Gap));
      const QRgb expected = m.dilg >= 0 ? kCovered : kGap;
      QVERIFY2(dImg.pixel(m.x, 8) == expected, qPrintable(QString("dialogue strip column %1").arg(m.x)));
      QVERIFY2(tImg.pixel(m.x, 8) == expected, qPrintable(QString("time strip column %1").arg(m.x)));
    }
    // Rows 3 and 13 lie above and below the dialogue bar, which row 8 crosses, so they show
    // background even in a dialogue's column.
    QCOMPARE(dImg.pixel(10, 3), kBg);
    QCOMPARE(dImg.pixel(10, kH / 2 + 1), kBg);
  }

  void timeStripClickAndTooltip() {
    FakeCw cw;
    WThumbnailLrnTime strip(nullptr);
    Show(strip, cw);
    QSignalSpy spy(&strip, &WThumbnailLrnTime::sigThumbnailPosMsClicked);
    Click(&strip, 300);
    QCOMPARE(spy.count(), 1);
    // Column 300 / 0.001 gives 300000 ms.
    QCOMPARE(spy.at(0).at(0).toInt(), 300000);
    Click(&strip, 300);
    QCOMPARE(spy.count(), 1);  // the marked millisecond
    // The click itself moved the mark, without iSetPlayMark being called, which is why the second
    // click found nothing to change.
    QCOMPARE(strip.jGetPlayMark(), 300000);
    Move(&strip, 300);
    QCOMPARE(QToolTip::text(), QStringLiteral("05:00"));
    Move(&strip, 90);
    QCOMPARE(QToolTip::text(), QStringLiteral("01:30"));
  }

  void timeStripMarkAndMouseLine() {
    FakeCw cw;
    WThumbnailLrnTime strip(nullptr);
    Show(strip, cw);
    QImage img = Pixels(strip);
    QCOMPARE(img.pixel(0, 6), qRgb(0, 0, 0));  // the mark stands at x 0 before any position
    strip.iSetPlayMark(450000);
    img = Pixels(strip);
    QCOMPARE(img.pixel(450, 6), qRgb(0, 0, 0));
    QVERIFY(img.pixel(0, 6) != qRgb(0, 0, 0));
    // Kept to check that the mouse line, once gone, leaves the picture as it was.
    const QRgb under = img.pixel(200, 1);
    Move(&strip, 200);
    img = Pixels(strip);
    bool dotted = false;
    // The line is dotted, so one fixed row could fall between two dots. One black pixel anywhere
    // in the column is enough.
    for (int y = 0; y < kH; ++y) dotted = dotted || img.pixel(200, y) == qRgb(0, 0, 0);
    QVERIFY(dotted);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&strip, &leave);
    img = Pixels(strip);
    // After the leave event no row may stay black.
    for (int y = 0; y < kH; ++y) QVERIFY(img.pixel(200, y) != qRgb(0, 0, 0));
    QCOMPARE(img.pixel(200, 1), under);
  }

  void dialogueStripClickAndTooltip() {
    FakeCw cw;  // dialogue 4: 303 000 - 305 000 ms
    WThumbnailLrnDilg strip(nullptr);
    Show(strip, cw);
    QSignalSpy spy(&strip, &WThumbnailLrnDilg::sigThumbnailDilgIndxClicked);
    Click(&strip, 100);
    QCOMPARE(spy.count(), 0);  // a gap
    Click(&strip, 304);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 4);
    // Columns 303 and 304 both belong to dialogue 4, which the click before made current. The
    // strip compares dialogues, not columns.
    Click(&strip, 303);
    QCOMPARE(spy.count(), 1);  // the current dialogue already
    // The tooltip text is shared by the whole application, so an old one is cleared before the
    // move sets a new one.
    QToolTip::hideText();
    Move(&strip, 304);
    // Tooltips count dialogues from 1, so index 4 reads #5.
    QCOMPARE(QToolTip::text(), QStringLiteral("#5"));
    QCOMPARE(strip.cursor().shape(), Qt::PointingHandCursor);
    Move(&strip, 100);
    QCOMPARE(strip.cursor().shape(), Qt::ArrowCursor);
  }

  void dialogueStripMarkOnlyWhenSet() {
    FakeCw cw;
    WThumbnailLrnDilg strip(nullptr);
    Show(strip, cw);
    QImage img = Pixels(strip);
    // The time strip shows its mark at x 0 from the start; this one must show none until a
    // dialogue is set.
    for (int x = 0; x < 600; ++x) QVERIFY(img.pixel(x, 6) != qRgb(0, 0, 0));
    strip.iSetPlayMark(3);  // begins at 300 500 ms
    img = Pixels(strip);
    // 300500 ms * 0.001 is 300.5, which is cut down to column 300.
    QCOMPARE(img.pixel(300, 6), qRgb(0, 0, 0));
  }

  // Delimiters stand between paragraphs only: four paragraphs give three, and the end of the last
  // paragraph draws none.
  void delimitersBetweenParagraphs() {
    const struct {
      std::vector<int> ends;
      int delimiters;
    } cases[] = {
        {{600000}, 0},
        {{300000, 600000}, 1},
        {{100000, 200000, 450000, 600000}, 3},
    };
    for (const auto& c : cases) {
      FakeCw cw;
      cw.SetPrgpEnds(c.ends);
      WThumbnailLrnDilg dilg(nullptr);
      WThumbnailLrnTime time(nullptr);
      Show(dilg, cw);
      Show(time, cw);
      // Row 2 lies above the dialogue bar.
      QCOMPARE(DelimiterRuns(Pixels(dilg), 2), c.delimiters);
      QCOMPARE(DelimiterRuns(Pixels(time), 2), c.delimiters);
    }
  }

  void clearGreysEverything() {
    FakeCw cw;
    WThumbnailLrnTime strip(nullptr);
    Show(strip, cw);
    strip.iClear();
    const QImage img = Pixels(strip);
    // Checked first, since the loop below would pass on an empty image.
    QCOMPARE(img.size(), QSize(600, kH));
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != kGrey) QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
  }

  // No length: width / length would not be finite, so only the background is drawn.
  void zeroLengthOrNotLoadedDrawsBackgroundOnly() {
    // Variant 0 has length zero, 1 a negative length, and 2 is a courseware that stops being
    // loaded after it was opened.
    for (int variant = 0; variant < 3; ++variant) {
      FakeCw cw;
      if (variant == 0) cw.SetAudioLenMs(0);
      if (variant == 1) cw.SetAudioLenMs(-5);
      WThumbnailLrnTime time(nullptr);
      WThumbnailLrnDilg dilg(nullptr);
      Show(time, cw);
      Show(dilg, cw);
      if (variant == 2) {
        // Unloaded only after Show, so the strips have already been drawn once and the refusal
        // comes from the redraw itself.
        cw.SetLoaded(false);
        QCOMPARE(time.vRedraw(0), -1);
        QCOMPARE(dilg.vRedraw(0), -1);
      } else {
        // Neither 600 / 0 nor 600 / -5 gives 0.001, so this scale does not come from the length.
        QCOMPARE(time.jGetScale(), 0.001);
        for (WThumbnailLrnBase* s : {static_cast<WThumbnailLrnBase*>(&time), static_cast<WThumbnailLrnBase*>(&dilg)}) {
          const QImage img = Pixels(*s);
          // Every seventh column is sampled. Row 6 is where a play mark would show black, so this
          // also rules out a mark.
          for (int x = 0; x < img.width(); x += 7) QCOMPARE(img.pixel(x, 6), kBg);
        }
      }
      QSignalSpy spyT(&time, &WThumbnailLrnTime::sigThumbnailPosMsClicked);
      QSignalSpy spyD(&dilg, &WThumbnailLrnDilg::sigThumbnailDilgIndxClicked);
      QToolTip::hideText();
      QTest::qWait(20);
      // Clicks and moves must stay silent in all three variants: no signal and no tooltip.
      Click(&time, 300);
      Click(&dilg, 2);
      Move(&time, 300);
      Move(&dilg, 2);
      QCOMPARE(spyT.count(), 0);
      QCOMPARE(spyD.count(), 0);
      QVERIFY2(QToolTip::text().isEmpty(), qPrintable(QToolTip::text()));
    }
  }

  void resizeRebuildsForTheNewWidth() {
    FakeCw cw;
    WThumbnailLrnDilg strip(nullptr);
    Show(strip, cw);
    strip.resize(1200, kH);
    QCoreApplication::processEvents();
    QCOMPARE(strip.jGetImageWidth(), 1200);
    // 1200 pixels / 600000 ms. The column of a dialogue doubles with it: 304000 ms moves from 304
    // to 608.
    QCOMPARE(strip.jGetScale(), 0.002);
    QCOMPARE(strip.jGetComposed().width(), 1200);
    SThumbPixelDilg e{0, 0};
    strip.jGetDilgDrawer()->GetPixelDilg(608, &e);  // dialogue 4 at 304 000 ms
    QCOMPARE(e.dilgIndx, 4);
    // A new height also makes a new image, so the play mark and the delimiters reach the bottom.
    strip.resize(1200, 40);
    QCoreApplication::processEvents();
    QCOMPARE(strip.jGetComposed().height(), 40);
    // Row 38 did not exist at the old height of 24, so a delimiter found there was drawn for the
    // new one.
    QCOMPARE(DelimiterRuns(Pixels(strip), 38), 1);
  }
};

// The Q_OBJECT class is declared in this .cpp, so the moc output is included after it.
QTEST_MAIN(StudyWidgetsTest)
#include "StudyWidgetsTest.moc"
