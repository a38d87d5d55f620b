// The button bars of the dialogue and paragraph modes as enable tables, their tooltips, clicks and
// pictures.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <set>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "editor/VBttnsModiPrgp.h"
#include "editor/VBttnsTrgtDilg.h"
#include "playback/tests/support/FakeCw.h"
#include "views/CTrgtDilgOper.h"
#include "views/tests/LinesCw.h"

using NmPlayCwModi::NmChpt::VBttnsModiPrgp;
using NmPlayCwModi::NmDilg::VBttnsTrgtDilg;
typedef std::set<int> Ids;
// A test table carries its cells as QVariants, so a type used with addColumn and QFETCH has to be
// declared as a metatype, and that has to happen outside any namespace.
Q_DECLARE_METATYPE(Ids)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// The ids have gaps at 8, 9 and 14 to 19. Enabled() sees only what is listed here, so a button
// added to the bar has to be added to this array too, or its state goes unchecked.
const int kDilgIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 20, 21, 22, 23, 24};
const int kPrgpIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Taking the array by reference lets N be deduced, so the same helper serves both full id lists
// and the short list of line edits. The result of Bttn() is dereferenced unchecked, so each id
// passed must exist on the bar. isEnabled() does not depend on visibility, so the bar need not be
// shown.
template <class TBar, size_t N>
Ids Enabled(const TBar& bar, const int (&ids)[N]) {
  Ids on;
  for (int id : ids)
    if (bar.Bttn(id)->isEnabled()) on.insert(id);
  return on;
}

// Gives the ids in ascending order, for example {10,20}, and {} for an empty set. It is used for
// failure messages, where the two sets should be readable side by side.
QString Describe(const Ids& ids) {
  QStringList s;
  for (int id : ids) s << QString::number(id);
  return "{" + s.join(",") + "}";
}

// Reads the global hot key table, so initTestCase() must have filled it first. Expected tips
// follow the table instead of naming keys literally.
QString Keys(int action) { return NmAppBase::g_pHotKeys->GetHotKeyText(action); }

// "Hotkey: " is appended without a separator. The spaces or the tab at the end of each text are
// therefore part of the expected tip and have to match the bar exactly. Where no translation is
// found for a context, translate() returns the source text.
QString Tip(const char* context, const char* text, int action) {
  return QCoreApplication::translate(context, text) + "Hotkey: " + Keys(action);
}

// Pause has two keys, those of actions 9 and 10, and the tip shows both with one space between
// them.
QString PauseTip(const char* text) { return QString(text) + "Hotkey: " + Keys(9) + " " + Keys(10); }

// Writes the picture and checks that it is not blank.
void Shoot(QWidget& w, const QString& name) {
  // The events and the short wait let the layout and the first paint finish before the widget is
  // grabbed.
  w.show();
  QApplication::processEvents();
  QTest::qWait(50);
  // Saving a pixmap does not create missing directories.
  QDir().mkpath(TELLIMOR_SCREENSHOTS);
  const QPixmap pix = w.grab();
  QVERIFY(!pix.isNull());
  QVERIFY(pix.save(QString(TELLIMOR_SCREENSHOTS) + "/" + name));
  // Counts distinct colours over all pixels. A bar that painted nothing but its background would
  // yield one, so asking for at least 8 shows that icons or texts were really drawn. A failing
  // check here leaves only this helper, but the calling test is still marked as failed.
  QSet<QRgb> colours;
  const QImage img = pix.toImage();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y));
  QVERIFY2(colours.size() >= 8, qPrintable(name));
}

}  // namespace

// QtTest runs the private slots in the order of their declaration: initTestCase() once, and init()
// and cleanup() around each test and each row of its table. A slot ending in _data fills the table
// of the test whose name it extends, so the two have to be renamed together.
class BarsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void dilgBarLook();
  void dilgBarStartsDisabled();
  void dilgBarEnabling_data();
  void dilgBarEnabling();
  void dilgBarLineEdits();
  void dilgBarPauseAndStop();
  void dilgBarClicks();
  void dilgBarPicture();
  void prgpBarLook();
  void prgpBarEnabling_data();
  void prgpBarEnabling();
  void prgpBarPauseAndStop();
  void prgpBarClicks();
  void prgpBarPicture();

 private:
  // Removed when the test object goes, so the copied pictures last for the whole run.
  QTemporaryDir m_AppDir;
  // Owned here and replaced for each test and each row. Bars keep using it after iSetCw(), so it
  // must outlive them.
  NmStudyTest::FakeCw* m_pCw = nullptr;
};

// The hot key table and the directories must be ready before any bar is built, since tips and
// icons depend on them. A failure here makes QtTest skip the tests.
void BarsTest::initTestCase() {
  NmAppBase::InitGlobalHotKey();
  QVERIFY(m_AppDir.isValid());
  // Comes before the calls of GetImagesDir() below, so that the copies land in the temporary
  // directory.
  QVERIFY(NmAppBase::SetAppDirs(m_AppDir.path() + "/") == 0);
  QDir().mkpath(GetImagesDir());
  const QDir built(TELLIMOR_APP_DIR "/images");
  // QFile::copy() does not overwrite, and its result is not looked at here. A picture that failed
  // to arrive shows up in the look tests, which check that each file exists.
  for (const QString& png : built.entryList({"*.png"})) QFile::copy(built.filePath(png), GetImagesDir() + png);
}

void BarsTest::init() { m_pCw = new NmStudyTest::FakeCw; }

// Runs after a failed test too. The bars are locals of the test functions and are already gone
// when the courseware is deleted.
void BarsTest::cleanup() {
  delete m_pCw;
  m_pCw = nullptr;
}

void BarsTest::dilgBarLook() {
  VBttnsTrgtDilg bar(nullptr);
  struct {
    int id;
    const char* text;
    const char* icon;
    QString tip;
  } rows[] = {
      {10, "B", "ctrl_seek2begin.png", Tip("TPlayOper", "Seek to the very beginning.  ", 4)},
      {0, "Pl", "ctrl_play.png", Tip("TPlayOper", "Play current dialogue.\t", 8)},
      {1, "Ps", "ctrl_pause.png", PauseTip("Pause learning.  ")},
      {2, "St", "ctrl_stop.png", Tip("TPlayOper", "Stop learning.\t", 11)},
      {11, "E", "ctrl_seek2end.png", Tip("TPlayOper", "Seek to the end.  ", 5)},
      {12, "B", "ctrl_prevsent.png", Tip("TPlayOper", "Seek to the previous dialogue.  ", 14)},
      {13, "F", "ctrl_nextsent.png", Tip("TPlayOper", "Seek to the next dialogue.  ", 15)},
      {3, "500[", "modi_bttn_play500before.png", Tip("x", "Play 500ms before this selection.  ", 34)},
      {5, "[500", "modi_bttn_playfirst500.png", Tip("x", "Play first 500ms of this selection.  ", 35)},
      {6, "500]", "modi_bttn_playlast500.png", Tip("x", "Play last 500ms of this selection.  ", 36)},
      {4, "]500", "modi_bttn_play500after.png", Tip("x", "Play 500ms after this selection.\t", 37)},
      {7, "", "modi_bttn_play2end.png", Tip("x", "Play to the end from this selection.  ", 38)},
      {20, "A_S", "common_add.png", "Add new dialogue. "},
      {21, "Del", "common_del.png", "Delete the selected dialogue. "},
      {22, "Spl", "modi_dilg_split.png", "Split the selected dialogue. "},
      {23, "Prv", "modi_dilg_mergprv.png", "Merge with the dialogue before. "},
      {24, "Nxt", "modi_dilg_mergnxt.png", "Merge with the dialogue after. "},
  };
  // The expected tips come from the same key table as the real ones, so a table of empty texts
  // would match itself. These two lines rule that out: action 4 has a key, and actions 34 and 35
  // have different ones.
  QVERIFY(!Keys(4).isEmpty());
  QVERIFY(Keys(34) != Keys(35));
  for (const auto& r : rows) {
    QToolButton* b = bar.Bttn(r.id);
    QVERIFY(b);
    QCOMPARE(b->text(), QString(r.text));
    QCOMPARE(b->toolTip(), r.tip);
    // QIcon can load its file lazily, so a non-null icon does not prove that the file is there.
    // Both are checked.
    QVERIFY2(QFile::exists(GetImagesDir() + r.icon), r.icon);
    QVERIFY2(!b->icon().isNull(), r.icon);
    QCOMPARE(b->maximumSize(), QSize(30, 26));
    QCOMPARE(b->iconSize(), QSize(26, 26));
    // Without a focus policy a click on the bar leaves the keyboard focus where it was.
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    QVERIFY(b->autoRaise());
    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  }
}

void BarsTest::dilgBarStartsDisabled() {
  VBttnsTrgtDilg bar(nullptr);
  QCOMPARE(Enabled(bar, kDilgIds), Ids{});
  bar.iSetCw(m_pCw);
  // Closed and opened without audio: positions change nothing.
  for (int stts : {0, 1}) {
    // In state 2 a dialogue position enables at least the play buttons, as the rows of
    // dilgBarEnabling_data() show. The empty set here is thus owed to the play state and not to
    // the position.
    bar.iSetPlayStts(stts);
    bar.iUpdateActvPos(2, 1, 3200, 5000);
    QCOMPARE(Enabled(bar, kDilgIds), Ids{});
  }
}

// Type 2 is a dialogue, 3 a span between dialogues, 1 a time and 4 a gap. An index of -1 leaves
// the place to be found from the times. The line edits 21 to 24 appear in no row, because this
// test sets no line-operation object.
void BarsTest::dilgBarEnabling_data() {
  QTest::addColumn<int>("dilgs");
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("indx");
  QTest::addColumn<int>("beginMs");
  QTest::addColumn<int>("endMs");
  QTest::addColumn<Ids>("enabled");
  // The play buttons. They go on and off as a group: on for a dialogue or a span, off for a time
  // or a gap.
  const Ids play{0, 3, 4, 5, 6, 7};
  // The set is taken by value, so the caller's ids are merged into a copy and the play set stays
  // as it is.
  auto with = [&play](Ids more) {
    more.insert(play.begin(), play.end());
    return more;
  };
  // The three dialogues are 1000-2000, 3000-4000 and 5000-6000, so 2500 lies between the first two
  // and both directions can be sought. Button 20 is on for spans only.
  QTest::newRow("span between 0 and 1") << 3 << 3 << 1 << 2500 << 2500 << with({10, 11, 12, 13, 20});
  // 5200-5800 falls into the last dialogue, so only the backward buttons 10 and 12 are on. In the
  // next row 100-300 precedes the first dialogue and only the forward ones, 11 and 13, are.
  QTest::newRow("span in dialogue 2 by time") << 3 << 3 << -1 << 5200 << 5800 << with({10, 12, 20});
  QTest::newRow("span before the first by time") << 3 << 3 << -1 << 100 << 300 << with({11, 13, 20});
  QTest::newRow("dialogue 0 of 3") << 3 << 2 << 0 << 1000 << 2000 << with({11, 13});
  QTest::newRow("dialogue 1 of 3") << 3 << 2 << 1 << 3000 << 4000 << with({10, 11, 12, 13});
  QTest::newRow("dialogue 2 of 3") << 3 << 2 << 2 << 5000 << 6000 << with({10, 12});
  // With a single dialogue there is nowhere to seek to. The same holds for the two span rows
  // below, where adding remains possible even with no dialogue at all.
  QTest::newRow("one dialogue") << 1 << 2 << 0 << 1000 << 2000 << play;
  QTest::newRow("span with one dialogue") << 1 << 3 << 0 << 500 << 500 << with({20});
  QTest::newRow("span without dialogues") << 0 << 3 << 0 << 500 << 900 << with({20});
  QTest::newRow("time") << 3 << 1 << -1 << 2500 << -1 << Ids{};
  QTest::newRow("gap") << 3 << 4 << 0 << 2000 << 3000 << Ids{};
}

void BarsTest::dilgBarEnabling() {
  QFETCH(int, dilgs);
  QFETCH(Ids, enabled);
  m_pCw->ClearDilgs();
  // Dialogue i runs from 1000 + 2000 * i for one second, so i = 2 gives 5000 to 6000. The rows
  // rely on these times.
  for (int i = 0; i < dilgs; ++i) m_pCw->AddDilg(1000 + 2000 * i, 2000 + 2000 * i);
  VBttnsTrgtDilg bar(nullptr);
  bar.iSetCw(m_pCw);
  bar.iSetPlayStts(2);
  QFETCH(int, type);
  QFETCH(int, indx);
  QFETCH(int, beginMs);
  QFETCH(int, endMs);
  // From everything enabled, so that a button left alone shows.
  bar.iUpdateActvPos(3, 1, 2500, 2500);
  QCOMPARE(bar.iUpdateActvPos(type, indx, beginMs, endMs), 0);
  const Ids on = Enabled(bar, kDilgIds);
  QVERIFY2(on == enabled, qPrintable(Describe(on) + " != " + Describe(enabled)));
}

// The four line edits follow the checks of the line-operation object on a real courseware.
void BarsTest::dilgBarLineEdits() {
  NmLinesTest::CLinesCw cws;
  // Dialogue 2 carries the picture flag and has no translation. Placing it between text dialogues
  // lets the cases reach it as the next, the current and the previous one.
  NiCwIfo::ICwIfo* cw = cws.Make({{0, 1000, "Hello", "Hallo"},
                                  {1200, 2000, "world", "Welt"},
                                  {3000, 4000, "pic", nullptr, true},
                                  {7000, 8000, "End.", "Ende."}});
  QVERIFY2(cw, cws.Error().c_str());
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 4);
  // Works on the same courseware as the bar. It is declared before the bar and so destroyed after
  // it, which keeps the pointer handed to iSetDilgOper() valid.
  NmPlayCwModi::NmDilg::CTrgtDilgOper oper;
  oper.iSetCw(cw);
  VBttnsTrgtDilg bar(nullptr);
  bar.iSetCw(cw);
  bar.iSetDilgOper(&oper);
  bar.iSetPlayStts(2);
  // Narrows Enabled() to the line edits. The play, seek and add buttons are also on in these cases
  // and would only blur the comparison.
  const int edits[] = {21, 22, 23, 24};
  struct {
    int type, indx;
    Ids on;
  } cases[] = {
      {2, 0, {21, 22, 24}},  // no merge before the first
      {2, 1, {21, 22, 23}},  // the next one is a picture
      {2, 2, {21}},          // a picture is neither split nor merged
      {2, 3, {21, 22}},      // the one before is a picture; none after the last
      {3, 1, {}},            // a span is no dialogue
  };
  for (const auto& c : cases) {
    // Each case starts from dialogue 0, where 21, 22 and 24 are on. A button that the next update
    // forgets to turn off then shows up, above all in the span case, which expects none.
    bar.iUpdateActvPos(2, 0, 0, 1000);
    bar.iUpdateActvPos(c.type, c.indx, cw->getIntfDilg()->iGetDilgBeginMs(c.indx),
                       cw->getIntfDilg()->iGetDilgEndMs(c.indx));
    const Ids on = Enabled(bar, edits);
    QVERIFY2(on == c.on, qPrintable(QString("type %1 indx %2: ").arg(c.type).arg(c.indx) + Describe(on) +
                                     " != " + Describe(c.on)));
  }
  // Without the line-operation object the edits stay off.
  VBttnsTrgtDilg bare(nullptr);
  bare.iSetCw(cw);
  bare.iSetPlayStts(2);
  bare.iUpdateActvPos(2, 1, 1200, 2000);
  QCOMPARE(Enabled(bare, edits), Ids{});
}

void BarsTest::dilgBarPauseAndStop() {
  VBttnsTrgtDilg bar(nullptr);
  bar.iSetCw(m_pCw);
  QToolButton* pause = bar.Bttn(VBttnsTrgtDilg::kPause);
  QToolButton* stop = bar.Bttn(VBttnsTrgtDilg::kStop);
  const QString pauseTip = PauseTip("Pause learning.  ");
  const QString resumeTip = PauseTip("Resume learning.  ");
  // One bar walks through these states in order, so each row also tests the change from the row
  // before. Going from 4 to 2 must bring the pause tip back although the button is then off.
  struct {
    int stts;
    bool on;
    QString tip;
  } rows[] = {{0, false, pauseTip}, {2, false, pauseTip}, {3, true, pauseTip}, {4, true, resumeTip},
              {3, true, pauseTip},  {4, true, resumeTip}, {2, false, pauseTip}, {3, true, pauseTip},
              {2, false, pauseTip}};
  for (const auto& r : rows) {
    QCOMPARE(bar.iSetPlayStts(r.stts), 0);
    QCOMPARE(pause->isEnabled(), r.on);
    QCOMPARE(stop->isEnabled(), r.on);
    QCOMPARE(pause->toolTip(), r.tip);
  }
  // The loop compares with tips built by PauseTip(). These two lines pin the literal shape of the
  // text as well.
  QVERIFY(resumeTip.startsWith("Resume learning.  Hotkey: "));
  QVERIFY(resumeTip.endsWith(Keys(9) + " " + Keys(10)));
  // Positions leave pause and stop alone.
  bar.iSetPlayStts(3);
  bar.iUpdateActvPos(1, -1, 100, -1);
  QVERIFY(pause->isEnabled());
}

void BarsTest::dilgBarClicks() {
  VBttnsTrgtDilg bar(nullptr);
  bar.iSetCw(m_pCw);
  bar.iSetPlayStts(2);
  // This span enables play, seek and add but not delete, so the clicks below meet a live button of
  // each group and one dead one.
  bar.iUpdateActvPos(3, 1, 3100, 3100);
  QSignalSpy play(&bar, &VBttnsTrgtDilg::sigPlayBttnClicked);
  QSignalSpy seek(&bar, &VBttnsTrgtDilg::sigSeekBttnClicked);
  QSignalSpy ctrl(&bar, &VBttnsTrgtDilg::sigCtrlBttnClicked);
  QTest::mouseClick(bar.Bttn(5), Qt::LeftButton);
  QTest::mouseClick(bar.Bttn(13), Qt::LeftButton);
  QTest::mouseClick(bar.Bttn(20), Qt::LeftButton);
  QTest::mouseClick(bar.Bttn(21), Qt::LeftButton);  // disabled: nothing
  // The counts show that each click reached the signal of its own group and no other. The click on
  // 21 would have raised the third count to 2.
  QCOMPARE(play.count(), 1);
  QCOMPARE(play.at(0).at(0).toInt(), 5);
  QCOMPARE(seek.count(), 1);
  QCOMPARE(seek.at(0).at(0).toInt(), 13);
  QCOMPARE(ctrl.count(), 1);
  QCOMPARE(ctrl.at(0).at(0).toInt(), 20);
}

void BarsTest::dilgBarPicture() {
  VBttnsTrgtDilg bar(nullptr);
  bar.iSetCw(m_pCw);
  bar.iSetPlayStts(2);
  // Playing turns pause and stop on, so the picture shows them in their enabled look.
  bar.iSetPlayStts(3);
  bar.iUpdateActvPos(3, 1, 3100, 3100);
  Shoot(bar, "editor_bar_dialogue.png");
}

void BarsTest::prgpBarLook() {
  VBttnsModiPrgp bar(nullptr);
  // Unlike the dialogue bar, this one has a button that is on without a courseware: automatic
  // paragraphing.
  QCOMPARE(Enabled(bar, kPrgpIds), Ids{10});
  QCOMPARE(bar.maximumHeight(), 400);
  // Actions 8 to 11 are shared with the dialogue bar. Play to end is id 3 here and uses action 8,
  // which id 0 uses there.
  struct {
    int id;
    const char* text;
    const char* icon;
    QString tip;
  } rows[] = {
      {6, "St", "modi_prgp_first.png", Tip("x", "Seek to the first paragraph delimiter.  ", 45)},
      {7, "E", "modi_prgp_last.png", Tip("x", "Seek to the last paragraph delimiter.   ", 46)},
      {8, "B", "ctrl_prevprgp.png", Tip("x", "Seek to the previous paragraph delimiter.  ", 47)},
      {9, "F", "ctrl_nextprgp.png", Tip("x", "Seek to the next paragraph delimiter.  ", 48)},
      {0, "]2[", "modi_prgp_play2s.png", Tip("x", "Play 2s before and after the delimiter.  ", 49)},
      {1, "]5[", "modi_prgp_play5s.png", Tip("x", "Play 5s before and after the delimiter.  ", 50)},
      {2, "]10[", "modi_prgp_play10s.png", Tip("x", "Play 10s before and after the delimiter.  ", 51)},
      {3, "Pl", "modi_prgp_play2end.png", Tip("x", "Play to end from current paragraph delimiter.  ", 8)},
      {4, "Pa", "ctrl_pause.png", PauseTip("Pause learning.  ")},
      {5, "St", "ctrl_stop.png", Tip("x", "Stop learning.  ", 11)},
      {11, "New", "common_add.png", "Add a new paragraph. "},
      {12, "Del", "common_del.png", "Delete current paragraph. "},
      {10, "Au", "modi_prgp_autoprgp.png", "Automatically paragraphing. "},
  };
  for (const auto& r : rows) {
    QToolButton* b = bar.Bttn(r.id);
    QVERIFY(b);
    QCOMPARE(b->text(), QString(r.text));
    QCOMPARE(b->toolTip(), r.tip);
    QVERIFY2(!b->icon().isNull() && QFile::exists(GetImagesDir() + r.icon), r.icon);
    QCOMPARE(b->maximumSize(), QSize(30, 26));
    QCOMPARE(b->iconSize(), QSize(26, 26));
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
  }
}

// Type 8 stands on a delimiter and 9 inside a paragraph. Delete (12) goes with the former and add
// (11) with the latter. For type 9 the index is that of the delimiter before the position, and -1
// leaves it to be found by time.
void BarsTest::prgpBarEnabling_data() {
  QTest::addColumn<std::vector<int>>("ends");
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("indx");
  QTest::addColumn<int>("beginMs");
  QTest::addColumn<Ids>("enabled");
  // The last value ends the last paragraph and is no target for seeking: on delimiter 1 at 20000
  // the forward buttons 7 and 9 are already off. Three ends thus give two delimiters.
  const std::vector<int> three{10000, 20000, 600000};
  QTest::newRow("delimiter 0 of three") << three << 8 << 0 << 10000 << Ids{0, 1, 2, 3, 7, 9, 10, 12};
  QTest::newRow("delimiter 1 of three") << three << 8 << 1 << 20000 << Ids{0, 1, 2, 3, 6, 8, 10, 12};
  QTest::newRow("inside the first of three") << three << 9 << -1 << 5000 << Ids{0, 1, 2, 3, 7, 9, 10, 11};
  // Inside a paragraph the seek buttons are those of the delimiter before it. 15000 gives 7 and 9
  // like delimiter 0, and 25000 gives 6 and 8 like delimiter 1.
  QTest::newRow("inside the second of three") << three << 9 << 0 << 15000 << Ids{0, 1, 2, 3, 7, 9, 10, 11};
  QTest::newRow("inside the last of three") << three << 9 << 1 << 25000 << Ids{0, 1, 2, 3, 6, 8, 10, 11};
  QTest::newRow("inside the last of three, delimiter found by time") << three << 9 << -1 << 25000
                                                                  << Ids{0, 1, 2, 3, 6, 8, 10, 11};
  QTest::newRow("inside the second of three, delimiter found by time") << three << 9 << -1 << 15000
                                                                    << Ids{0, 1, 2, 3, 7, 9, 10, 11};
  QTest::newRow("time") << three << 1 << -1 << 15000 << Ids{10};
  QTest::newRow("dialogue") << three << 2 << 1 << 15000 << Ids{10};
  QTest::newRow("one paragraph, delimiter") << std::vector<int>{600000} << 8 << 0 << 600000 << Ids{0, 1, 2, 3, 10, 12};
  QTest::newRow("one paragraph, inside") << std::vector<int>{600000} << 9 << -1 << 5000 << Ids{0, 1, 2, 3, 10, 11};
  // Two paragraphs have a single delimiter between them, so standing on it leaves nothing to seek
  // to.
  QTest::newRow("two paragraphs, delimiter 0") << std::vector<int>{10000, 600000} << 8 << 0 << 10000
                                               << Ids{0, 1, 2, 3, 10, 12};
}

void BarsTest::prgpBarEnabling() {
  QFETCH(std::vector<int>, ends);
  QFETCH(Ids, enabled);
  QFETCH(int, type);
  QFETCH(int, indx);
  QFETCH(int, beginMs);
  m_pCw->SetPrgpEnds(ends);
  VBttnsModiPrgp bar(nullptr);
  bar.iSetCw(m_pCw);
  bar.iSetPlayStts(2);
  NmGlblDef::SActvPos all{9, 0, 15000, -1};
  // Five paragraphs serve only to bring the bar into another state first, so that leftovers from
  // it would be noticed.
  m_pCw->SetPrgpEnds({10000, 20000, 30000, 40000, 600000});
  bar.iUpdateActvPos(all);  // first, last, previous, next, add and play on
  // The row's own ends have to be back before the update under test, or its position would be
  // judged against five paragraphs.
  m_pCw->SetPrgpEnds(ends);
  QCOMPARE(bar.iUpdateActvPos(NmGlblDef::SActvPos{type, indx, beginMs, -1}), 0);
  const Ids on = Enabled(bar, kPrgpIds);
  QVERIFY2(on == enabled, qPrintable(Describe(on) + " != " + Describe(enabled)));
}

void BarsTest::prgpBarPauseAndStop() {
  VBttnsModiPrgp bar(nullptr);
  bar.iSetCw(m_pCw);
  QToolButton* pause = bar.Bttn(VBttnsModiPrgp::kPause);
  QToolButton* stop = bar.Bttn(VBttnsModiPrgp::kStop);
  const QString pauseTip = PauseTip("Pause learning.  ");
  const QString resumeTip = PauseTip("Resume learning.  ");
  // State 1 after 3 leaves pause and stop on; only the following 2 turns them off. The rows are
  // therefore tied to their order.
  struct {
    int stts;
    bool on;
    QString tip;
  } rows[] = {{2, false, pauseTip}, {3, true, pauseTip}, {4, true, resumeTip}, {2, false, pauseTip},
              {3, true, pauseTip},  {4, true, resumeTip}, {3, true, pauseTip}, {1, true, pauseTip},
              {2, false, pauseTip}};
  for (const auto& r : rows) {
    QCOMPARE(bar.iSetPlayStts(r.stts), 0);
    QCOMPARE(pause->isEnabled(), r.on);
    QCOMPARE(stop->isEnabled(), r.on);
    QCOMPARE(pause->toolTip(), r.tip);
  }
  // Closed: positions change nothing.
  bar.iSetPlayStts(0);
  bar.iUpdateActvPos(NmGlblDef::SActvPos{8, 0, 300500, -1});
  // kPrgpIds includes pause and stop, so this also shows that closing turned them off.
  QCOMPARE(Enabled(bar, kPrgpIds), Ids{10});
}

void BarsTest::prgpBarClicks() {
  VBttnsModiPrgp bar(nullptr);
  bar.iSetCw(m_pCw);
  bar.iSetPlayStts(2);
  // Inside a paragraph add is on and delete is off, which the clicks below depend on.
  bar.iUpdateActvPos(NmGlblDef::SActvPos{9, -1, 1000, -1});
  QSignalSpy spy(&bar, &VBttnsModiPrgp::sigBttnClicked);
  for (int id : {10, 11, 1, 12}) QTest::mouseClick(bar.Bttn(id), Qt::LeftButton);
  // This bar reports all its buttons through one signal. Four clicks give three signals, in the
  // order of the clicks.
  QCOMPARE(spy.count(), 3);  // delete is off
  QCOMPARE(spy.at(0).at(0).toInt(), 10);
  QCOMPARE(spy.at(1).at(0).toInt(), 11);
  QCOMPARE(spy.at(2).at(0).toInt(), 1);
}

void BarsTest::prgpBarPicture() {
  VBttnsModiPrgp bar(nullptr);
  m_pCw->SetPrgpEnds({10000, 20000, 600000});
  bar.iSetCw(m_pCw);
  bar.iSetPlayStts(2);
  bar.iSetPlayStts(3);
  bar.iUpdateActvPos(NmGlblDef::SActvPos{8, 0, 10000, -1});
  Shoot(bar, "editor_bar_paragraph.png");
}

// Supplies a main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(BarsTest)
#include "BarsTest.moc"
