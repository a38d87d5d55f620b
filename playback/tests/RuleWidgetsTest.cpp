// The rule choice combos and the rule labels offer the same lists with the same mappings; every
// case here runs over both families.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

#include "playback/PlayRuleChoices.h"
#include "playback/TPlayRuleCombos.h"
#include "playback/TRuleLabels.h"

using namespace NmLrnBase::NmRule;

namespace {

// One family's three widgets seen through the same operations.
struct SFamily {
  // These pointers own the widgets, and the combo pointers and the lambdas below only borrow from
  // them. Members are destroyed in reverse order, so the spies, declared last, go before the
  // widgets they watch.
  std::unique_ptr<QWidget> repeatW, pauseW, tempoW;
  QComboBox *repeat = nullptr, *pause = nullptr, *tempo = nullptr;
  // The setters return void because QCOMPARE leaves the enclosing function on failure. A failed
  // return code therefore ends only the lambda: the case is marked as failed, but the test slot
  // runs on to its next line.
  std::function<void(int)> setRepeat;
  std::function<int()> getRepeat;
  std::function<void(int, int)> setPause;
  std::function<SPlayPause()> getPause;
  std::function<void(int)> setTempo;
  std::function<int()> getTempo;
  std::unique_ptr<QSignalSpy> repeatSpy, pauseSpy, tempoSpy;
  int Signals() const { return repeatSpy->count() + pauseSpy->count() + tempoSpy->count(); }
};

// Any name other than "combos" yields the label family. The lambdas capture the widget pointers by
// value, so they hold for as long as the returned struct lives.
std::unique_ptr<SFamily> MakeFamily(const QString& name) {
  auto f = std::make_unique<SFamily>();
  if (name == "combos") {
    auto* r = new TPlayRepeatTimes;
    auto* p = new TPlayPause;
    auto* t = new TPlayTempo;
    f->repeatW.reset(r);
    f->pauseW.reset(p);
    f->tempoW.reset(t);
    f->repeat = r->Combo();
    f->pause = p->Combo();
    f->tempo = t->Combo();
    f->setRepeat = [r](int v) { QCOMPARE(r->SetRepeatTimes(v), 0); };
    f->getRepeat = [r] { return r->GetRepeatTimes(); };
    f->setPause = [p](int type, int value) { QCOMPARE(p->SetPause(type, value), 0); };
    f->getPause = [p] {
      // -9 is a marker that no expected pause uses. If GetPause writes nothing, the marker comes
      // back unchanged, and pauseSelection relies on that.
      SPlayPause out{-9, -9};
      p->GetPause(&out);
      return out;
    };
    f->setTempo = [t](int v) { QCOMPARE(t->SetTempo(v), 0); };
    f->getTempo = [t] { return t->GetTempo(); };
    // The spies are attached last, so signals sent while the widgets are built are not counted and
    // each test starts from zero.
    f->repeatSpy.reset(new QSignalSpy(r, &TPlayRepeatTimes::sigChanged));
    f->pauseSpy.reset(new QSignalSpy(p, &TPlayPause::sigChanged));
    f->tempoSpy.reset(new QSignalSpy(t, &TPlayTempo::sigChanged));
  } else {
    auto* r = new TLabelRepeatTimes;
    auto* p = new TLabelComboPause;
    auto* t = new TLabelComboTempo;
    f->repeatW.reset(r);
    f->pauseW.reset(p);
    f->tempoW.reset(t);
    f->repeat = r->Combo();
    f->pause = p->Combo();
    f->tempo = t->Combo();
    f->setRepeat = [r](int v) { QCOMPARE(r->SetRepeatTimes(v), 0); };
    f->getRepeat = [r] { return r->GetRepeatTimes(); };
    f->setPause = [p](int type, int value) { QCOMPARE(p->SetPause(type, value), 0); };
    f->getPause = [p] {
      SPlayPause out{-9, -9};
      p->GetPause(&out);
      return out;
    };
    f->setTempo = [t](int v) { QCOMPARE(t->SetTempo(v), 0); };
    f->getTempo = [t] { return t->GetTempo(); };
    f->repeatSpy.reset(new QSignalSpy(r, &TLabelRepeatTimes::sigChanged));
    f->pauseSpy.reset(new QSignalSpy(p, &TLabelComboPause::sigChanged));
    f->tempoSpy.reset(new QSignalSpy(t, &TLabelComboTempo::sigChanged));
  }
  return f;
}

// Qt Test runs a slot once per row added here. The column name and type must match the
// QFETCH(QString, family) in the slots.
void AddFamilies() {
  QTest::addColumn<QString>("family");
  QTest::newRow("combos") << QString("combos");
  QTest::newRow("labels") << QString("labels");
}

}  // namespace

class RuleWidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs a slot with its data by the _data suffix, so the two must be renamed together.
  void lists_data() { AddFamilies(); }
  void lists();
  void repeatTimes_data() { AddFamilies(); }
  void repeatTimes();
  void pauseSelection_data() { AddFamilies(); }
  void pauseSelection();
  void pauseRoundTrip_data() { AddFamilies(); }
  void pauseRoundTrip();
  void tempoSelection_data() { AddFamilies(); }
  void tempoSelection();
  void userChoiceSignalsOnce_data() { AddFamilies(); }
  void userChoiceSignalsOnce();
  // From here on the slots have no data and run once, because they build the widgets they need
  // themselves.
  void comboLayout();
  void relation();
  void range();
  void screenshots();
};

// The order of the entries matters as well as their texts: userChoiceSignalsOnce picks entries by
// index, for example pause 10 is "0.7*DilgLen" and tempo 6 is "110% Fast".
void RuleWidgetsTest::lists() {
  QFETCH(QString, family);
  auto f = MakeFamily(family);
  QStringList repeat, tempo, pause;
  for (int i = 0; i < f->repeat->count(); ++i) repeat << f->repeat->itemText(i);
  for (int i = 0; i < f->tempo->count(); ++i) tempo << f->tempo->itemText(i);
  for (int i = 0; i < f->pause->count(); ++i) pause << f->pause->itemText(i);
  QCOMPARE(repeat, QStringList({"1", "2", "3", "5", "10", "20"}));
  QCOMPARE(tempo, QStringList({"100% Normal", "90% Slow", "80% Slow", "70% Slow", "60% Slow", "50% Slow",
                               "110% Fast", "120% Fast", "140% Fast", "160% Fast", "200% Fast"}));
  QCOMPARE(pause, QStringList({"None", "1Sec", "3Sec", "5Sec", "10Sec", "20Sec", "30Sec", "60Sec", "DilgLen",
                               "1.5*DilgLen", "0.7*DilgLen", "2.0*DilgLen", "0.5*DilgLen", "3.0*DilgLen",
                               "0.3*DilgLen", "0.2*DilgLen", "DilgLen+1Sec", "DilgLen-1Sec", "DilgLen+3Sec",
                               "DilgLen-3Sec", "DilgLen+5Sec", "DilgLen-5Sec"}));
  QCOMPARE(f->repeat->currentIndex(), 0);
  QCOMPARE(f->pause->currentIndex(), 0);
  QCOMPARE(f->tempo->currentIndex(), 0);
  QCOMPARE(f->repeat->focusPolicy(), Qt::NoFocus);
  QCOMPARE(f->pause->toolTip(), QString("Pause time after"));
  QCOMPARE(f->tempo->toolTip(), QString("Set playing tempo"));
  QCOMPARE(f->repeat->toolTip(), QString("Set repeat times"));
  QCOMPARE(f->pause->minimumWidth(), 100);
}

// A count that is not in the list selects the first entry and does not keep the old one: after 20,
// setting 0 shows "1" and reads back 1.
void RuleWidgetsTest::repeatTimes() {
  QFETCH(QString, family);
  auto f = MakeFamily(family);
  struct {
    int set;
    const char* text;
    int get;
  } rows[] = {{10, "10", 10}, {4, "1", 1}, {20, "20", 20}, {0, "1", 1}, {-3, "1", 1}, {5, "5", 5}};
  for (const auto& r : rows) {
    f->setRepeat(r.set);
    QCOMPARE(f->repeat->currentText(), QString(r.text));
    QCOMPARE(f->getRepeat(), r.get);
  }
  // The setters are silent. This has to be checked before the index is changed directly below,
  // since that bypasses the setter.
  QCOMPARE(f->repeatSpy->count(), 0);
  f->repeat->setCurrentIndex(-1);
  QCOMPARE(f->getRepeat(), 1);
}

// The type picks a group of entries and the value must match exactly within it; otherwise the
// first entry of the group is taken. So {2, 149} gives "DilgLen" rather than the near
// "1.5*DilgLen", and {1, 7} gives "1Sec". An unknown type leaves the selection alone.
void RuleWidgetsTest::pauseSelection() {
  QFETCH(QString, family);
  auto f = MakeFamily(family);
  struct {
    int type, value;
    const char* text;
  } rows[] = {
      {2, 150, "1.5*DilgLen"}, {2, 149, "DilgLen"},     {2, 151, "DilgLen"},      {2, 70, "0.7*DilgLen"},
      {2, 20, "0.2*DilgLen"},  {2, 999, "DilgLen"},     {3, 1, "DilgLen+1Sec"},   {3, 2, "DilgLen+1Sec"},
      {3, -5, "DilgLen-5Sec"}, {3, 3, "DilgLen+3Sec"},  {1, 60, "60Sec"},         {1, 7, "1Sec"},
      {0, 99, "None"},         {1, 30, "30Sec"},        {7, 5, "30Sec"},          {-1, 0, "30Sec"},
  };
  // The rows share one widget and their order counts: {7, 5} and {-1, 0} expect "30Sec" only
  // because {1, 30} came just before them.
  for (const auto& r : rows) {
    f->setPause(r.type, r.value);
    QVERIFY2(f->pause->currentText() == QString(r.text),
             qPrintable(QString("(%1, %2) selected %3").arg(r.type).arg(r.value).arg(f->pause->currentText())));
  }
  QCOMPARE(f->pauseSpy->count(), 0);
  // No selection: the getter writes nothing.
  f->pause->setCurrentIndex(-1);
  f->pauseSpy->clear();
  const SPlayPause none = f->getPause();
  QCOMPARE(none.type, -9);
  QCOMPARE(none.value, -9);
}

void RuleWidgetsTest::pauseRoundTrip() {
  QFETCH(QString, family);
  auto f = MakeFamily(family);
  for (int i = 0; i < f->pause->count(); ++i) {
    f->pause->setCurrentIndex(i);
    const SPlayPause p = f->getPause();
    // Going back to "None" first forces the next call to move the selection; without it a setter
    // that did nothing would pass. Two entries that read as the same pair would also show up, as
    // one of them would come back as the other.
    f->setPause(0, 0);
    f->setPause(p.type, p.value);
    QVERIFY2(f->pause->currentIndex() == i,
             qPrintable(QString("entry %1 read {%2, %3} and came back as %4").arg(i).arg(p.type).arg(p.value).arg(
                 f->pause->currentIndex())));
  }
  // The round trip would also accept a mapping that is wrong in the same way in both directions,
  // so a few pairs are pinned to literal values here.
  f->pause->setCurrentIndex(f->pause->findText("0.7*DilgLen"));
  const SPlayPause p = f->getPause();
  QCOMPARE(p.type, 2);
  QCOMPARE(p.value, 70);
  f->pause->setCurrentIndex(f->pause->findText("DilgLen-3Sec"));
  QCOMPARE(f->getPause().value, -3);
}

// The rows agree with rounding to the nearest ten, halves upward, and then looking for that exact
// entry, with 100% when there is none. So 45 becomes 50 and 94 becomes 90, while 44 becomes 40,
// 125 becomes 130 and 165 becomes 170, none of which is listed.
void RuleWidgetsTest::tempoSelection() {
  QFETCH(QString, family);
  auto f = MakeFamily(family);
  struct {
    int percent;
    const char* text;
  } rows[] = {{44, "100% Normal"}, {45, "50% Slow"},    {164, "160% Fast"}, {165, "100% Normal"},
              {125, "100% Normal"}, {94, "90% Slow"},   {95, "100% Normal"}, {104, "100% Normal"},
              {105, "110% Fast"},  {200, "200% Fast"},  {-100, "100% Normal"}, {70, "70% Slow"}};
  for (const auto& r : rows) {
    f->setTempo(r.percent);
    QVERIFY2(f->tempo->currentText() == QString(r.text),
             qPrintable(QString("%1 selected %2").arg(r.percent).arg(f->tempo->currentText())));
  }
  for (int i = 0; i < f->tempo->count(); ++i) {
    f->tempo->setCurrentIndex(i);
    const int percent = f->getTempo();
    f->setTempo(100);
    f->setTempo(percent);
    QCOMPARE(f->tempo->currentIndex(), i);
  }
  // With no selection the tempo getter answers 100, whereas the pause getter leaves its output
  // untouched.
  f->tempo->setCurrentIndex(-1);
  QCOMPARE(f->getTempo(), 100);
}

void RuleWidgetsTest::userChoiceSignalsOnce() {
  QFETCH(QString, family);
  auto f = MakeFamily(family);
  // These values leave the combos on indexes 2, 9 and 3. The choices below use other indexes,
  // because QComboBox emits currentIndexChanged only when the index really changes.
  f->setRepeat(3);
  f->setPause(2, 150);
  f->setTempo(70);
  QCOMPARE(f->Signals(), 0);
  f->repeat->setCurrentIndex(4);
  f->pause->setCurrentIndex(10);
  f->tempo->setCurrentIndex(6);
  QCOMPARE(f->repeatSpy->count(), 1);
  QCOMPARE(f->pauseSpy->count(), 1);
  QCOMPARE(f->tempoSpy->count(), 1);
  // Only the combos family is checked for the new index as the signal's first argument.
  if (family == "combos") {
    QCOMPARE(f->repeatSpy->at(0).at(0).toInt(), 4);
    QCOMPARE(f->pauseSpy->at(0).at(0).toInt(), 10);
  }
  // A setter after a choice still reports nothing, and another receiver of the combo is not cut.
  int other = 0;
  QObject::connect(f->tempo, qOverload<int>(&QComboBox::currentIndexChanged), [&other](int) { ++other; });
  // The setter must silence the combo for the moment without disconnecting anyone. The outside
  // receiver stays at 0 here and reaches 1 with the choice on the next line, while the tempo spy
  // goes from 1 to 2.
  f->setTempo(200);
  f->tempo->setCurrentIndex(0);
  QCOMPARE(other, 1);
  QCOMPARE(f->tempoSpy->count(), 2);
}

void RuleWidgetsTest::comboLayout() {
  TPlayPause pause;
  QCOMPARE(pause.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
  QVERIFY(pause.Combo()->hasFrame());
  QCOMPARE(pause.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
  QCOMPARE(pause.layout()->spacing(), 0);
  TLabelComboTempo tempo;
  QList<QLabel*> captions = tempo.findChildren<QLabel*>();
  QCOMPARE(captions.size(), 1);
  QCOMPARE(captions[0]->text(), QString("Tempo:"));
  // Item 1 is the combo, so it comes second in the layout. The cast is there because QCOMPARE
  // wants both sides to have the same type.
  QCOMPARE(tempo.layout()->itemAt(1)->widget(), static_cast<QWidget*>(tempo.Combo()));
}

void RuleWidgetsTest::relation() {
  TCmprNote note;
  QSignalSpy spy(&note, &TCmprNote::sigCmprNoteChanged);
  QStringList texts;
  for (int i = 0; i < note.Combo()->count(); ++i) texts << note.Combo()->itemText(i);
  QCOMPARE(texts, QStringList({">=", ">", "=", "<=", "<"}));
  struct {
    int set;
    const char* text;
  } rows[] = {{3, "<="}, {5, ">="}, {4, "<"}, {-1, ">="}, {1, ">"}, {0, ">="}};
  // The code is the index in the list, and one outside 0 to 4 falls back to ">=". Both such rows
  // follow a non-zero code, so the fallback has to move the selection.
  for (const auto& r : rows) {
    note.SetCmprRltn(r.set);
    QCOMPARE(note.Combo()->currentText(), QString(r.text));
  }
  QCOMPARE(spy.count(), 0);
  note.Combo()->setCurrentIndex(2);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(note.minimumWidth(), 40);
}

void RuleWidgetsTest::range() {
  VCmprRange range(6, true, nullptr);
  QSignalSpy spy(&range, &VCmprRange::sigCmprRangeChanged);
  QCOMPARE(range.NumberCombo()->count(), 6);
  QCOMPARE(range.NumberCombo()->itemText(5), QString("5"));
  int relation = -7, number = -7;
  range.SetCmprRange(4, 2);
  range.GetCmprRange(&relation, &number);
  QCOMPARE(relation, 4);
  QCOMPARE(number, 2);
  // The two halves treat bad input differently: a number past the last entry clears the selection
  // and reads as -1, while relation 7 further down becomes 0.
  range.SetCmprRange(0, 9);
  range.GetCmprRange(&relation, &number);
  QCOMPARE(relation, 0);
  QCOMPARE(number, -1);
  range.SetCmprRange(7, 5);
  range.GetCmprRange(&relation, &number);
  QCOMPARE(relation, 0);
  QCOMPARE(number, 5);
  QCOMPARE(spy.count(), 0);
  // Either combo, changed by the learner, reports once.
  range.Relation()->Combo()->setCurrentIndex(3);
  QCOMPARE(spy.count(), 1);
  range.NumberCombo()->setCurrentIndex(1);
  QCOMPARE(spy.count(), 2);
  range.GetCmprRange(&relation, &number);
  QCOMPARE(relation, 3);
  QCOMPARE(number, 1);

  VCmprRange bare(6, false, nullptr);
  // isVisible() is false for every child of a window that is not shown, so the caption check means
  // something only after this. The widths too are settled only once the layout has run.
  bare.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bare));
  QVERIFY(!bare.Caption()->isVisible());
  QVERIFY(bare.Relation()->isVisible());
  QCOMPARE(bare.Relation()->width(), 54);
  QCOMPARE(bare.NumberCombo()->width(), 40);
  // The relation combo fills its widget.
  QCOMPARE(bare.Relation()->Combo()->width(), 54);
}

void RuleWidgetsTest::screenshots() {
  const QString dir = TELLIMOR_SCREENSHOT_DIR;
  QVERIFY(QDir().mkpath(dir));
  // The page is on the stack and is the parent of the widgets, so they are deleted with it.
  QWidget page;
  QVBoxLayout* column = new QVBoxLayout(&page);
  QHBoxLayout* combos = new QHBoxLayout;
  auto* repeat = new TPlayRepeatTimes(&page);
  auto* pause = new TPlayPause(&page);
  auto* tempo = new TPlayTempo(&page);
  repeat->SetRepeatTimes(3);
  pause->SetPause(2, 150);
  tempo->SetTempo(70);
  combos->addWidget(repeat);
  combos->addWidget(pause);
  combos->addWidget(tempo);
  column->addLayout(combos);
  auto* lr = new TLabelRepeatTimes(&page);
  auto* lp = new TLabelComboPause(&page);
  auto* lt = new TLabelComboTempo(&page);
  auto* range = new VCmprRange(6, true, &page);
  lr->SetRepeatTimes(5);
  lp->SetPause(3, -3);
  lt->SetTempo(160);
  range->SetCmprRange(3, 2);
  column->addWidget(lr);
  column->addWidget(lp);
  column->addWidget(lt);
  column->addWidget(range);
  page.show();
  QVERIFY(QTest::qWaitForWindowExposed(&page));
  const QImage image = page.grab().toImage();
  QVERIFY(image.save(dir + "/rule_widgets.png"));
  QVERIFY(range->grab().save(dir + "/rule_range.png"));
  // Something was drawn: the grab is not one flat colour.
  const QRgb first = image.pixel(0, 0);
  bool varied = false;
  // Every third pixel in both directions is compared with the corner, stopping at the first
  // difference.
  for (int y = 0; y < image.height() && !varied; y += 3)
    for (int x = 0; x < image.width() && !varied; x += 3) varied = image.pixel(x, y) != first;
  QVERIFY(varied);
}

// The macro creates the application object that widgets need before they are built. The moc
// include follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(RuleWidgetsTest)
#include "RuleWidgetsTest.moc"
