// The rule editor and its table elements, offscreen. Menus and modal dialogs are answered by a
// single-shot timer that acts on the active popup or modal widget.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "playback/TRuleEditorElems.h"
#include "playback/VPlayRepeatRuleEditor.h"
#include "settings/CSettingPlayRepeatRule.h"
#include "base/AppDirs.h"
#include "shell/AppSetting.h"

using namespace NmLrnBase::NmRuleEdit;
using NmSetting::CISettingPlayRepeatRuleMgr;
using NmSetting::ISettingPlayRule;

namespace {

// A manager's rules as comparable text, one line per rule.
QStringList Snapshot(CISettingPlayRepeatRuleMgr& mgr) {
  // A line reads name|b<0 or 1>|p<preset id>|item|item, with an item as repeats,pause type:pause
  // value,tempo,n<noise>. A new scheme with one default item is "First|b0|p-1|1,0:0,100,n0". Tests
  // cut off the first three fields with section('|', 3) to compare items alone, so a name used
  // here must not contain '|'.
  QStringList out;
  for (int i = 0; i < mgr.GetRuleCount(); ++i) {
    ISettingPlayRule* r = mgr.GetRule(i);
    QString line = QString("%1|b%2|p%3").arg(QString::fromUtf8(r->GetName())).arg(r->IsBuildIn()).arg(r->GetPresetId());
    for (int j = 0; j < r->GetItemCount(); ++j) {
      auto* it = r->GetItem(j);
      line += QString("|%1,%2:%3,%4,n%5")
                  .arg(it->GetRepeatTimes())
                  .arg(it->GetPause().type)
                  .arg(it->GetPause().value)
                  .arg(it->GetTempo())
                  .arg(it->GetNoise());
    }
    out << line;
  }
  return out;
}

// Opens the element's menu and, from inside it, records what is checked and picks entry `pick`
// (-1: closes the menu without a choice).
struct SMenuRun {
  // Texts of the checked entries in menu order; stays empty when the element's value is not in the
  // list, or when no menu came up.
  QStringList checked;
  // Position of the popup on the screen, read while it is open.
  QPoint menuPos;
};

// The menu blocks inside mLabelValue_clicked, so the timer has to be armed before that call and
// fires in the menu's own event loop. Capturing by reference is correct because the call returns
// only after the menu has closed. The pick is an index into menu->actions() and must exist there.
template <class Elem>
SMenuRun RunMenu(Elem* elem, int pick) {
  SMenuRun run;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    run.menuPos = menu->pos();
    for (QAction* a : menu->actions())
      if (a->isChecked()) run.checked << a->text();
    if (pick < 0) {
      menu->close();
      return;
    }
    // Making the entry active and pressing Return goes through the menu's own selection, so the
    // menu closes itself and reports the choice as it would for a user.
    menu->setActiveAction(menu->actions().at(pick));
    QTest::keyClick(menu, Qt::Key_Return);
  });
  elem->mLabelValue_clicked();
  return run;
}

// Answers the next name dialog with the text, or cancels it when text is null.
void AnswerName(const char* text, QString* shownField = nullptr, QString* shownTitle = nullptr) {
  // Captured by copy, because this function returns before the timer fires. The text and both
  // output pointers must still be valid then. The answer is spent on the first pass through an
  // event loop: without a name dialog on top at that moment it does nothing, so it must be armed
  // directly before the click that opens the dialog.
  QTimer::singleShot(0, [=] {
    auto* dlg = qobject_cast<TRuleName*>(QApplication::activeModalWidget());
    if (!dlg) return;
    // Read before the text is replaced, so the caller sees what the dialog offered at its opening.
    if (shownField) *shownField = dlg->GetName();
    if (shownTitle) *shownTitle = dlg->windowTitle();
    if (!text) {
      dlg->reject();
      return;
    }
    dlg->NameEdit()->setText(QString::fromUtf8(text));
    dlg->accept();
  });
}

// Runs the editor modally; `steps` acts on it from inside exec().
int RunEditor(VPlayRepeatRuleEditor& ed, std::function<void()> steps) {
  // Armed before exec(), which blocks. The steps run inside it and have to end the dialog
  // themselves, through save and exit, cancel or reject, or exec() would not return. The result
  // tells whether a save took place: 2 after one, 0 without.
  QTimer::singleShot(0, [&] { steps(); });
  return ed.exec();
}

// Column 3 of the table holds the buttons. The result is null when the row has no such element.
TEditorElemBttn* RowBttn(VPlayRepeatRuleEditor& ed, int row) {
  auto* model = ed.Table()->model();
  return qobject_cast<TEditorElemBttn*>(ed.Table()->indexWidget(model->index(row, 3)));
}

// Columns 0, 1 and 2 hold repeat times, pause and tempo. The cast gives null for an empty cell or
// a different element type, which is how a test shows that the add row has no values.
template <class Elem>
Elem* Cell(VPlayRepeatRuleEditor& ed, int row, int col) {
  return qobject_cast<Elem*>(ed.Table()->indexWidget(ed.Table()->model()->index(row, col)));
}

void ClickRow(VPlayRepeatRuleEditor& ed, int row, TEditorElemBttn::EnBttn b) {
  // Looked up at each click instead of being kept, because adding, deleting or moving a row can
  // replace the elements in the table.
  TEditorElemBttn* e = RowBttn(ed, row);
  QVERIFY(e);
  e->Bttn(b)->click();
}

const Qt::WindowFlags kFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

}  // namespace

// The first group of slots tests the table elements alone, the second the whole editor. The editor
// tests each build their own rules, so they do not depend on order. The two that set program-wide
// state, AppDir and g_pSetting, reset it at their end.
class RuleEditTest : public QObject {
  Q_OBJECT

 private slots:
  void pauseText_data();
  void pauseText();
  void startingValues();
  void menuChoice_data();
  void menuChoice();
  void menuPosition();
  void buttonElements();

  void opensOnPresetSpeak();
  void addThenSaveExit();
  void cancelKeepsManager();
  void saveThenCancel();
  void defaultActsAtOnce();
  void noiseFollowsRows_data();
  void noiseFollowsRows();
  void deleteAndAddWriteByPosition();
  void lastSchemeStays();
  void withoutSchemes();
  void valueKeptAcrossSchemeChange();
  void renameNonAscii();
  void rowButtonRefusals();
  void globalSettings();
};

// The percent texts come from fixed cases, not from one format: 150 and 70 have a star, 300 and 20
// have none. Other percentages, such as 120, read like 100, so the text alone does not identify
// the value. In type 3 a plus sign appears only above zero, and an unknown type gives an empty
// text.
void RuleEditTest::pauseText_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("none") << 0 << 7 << "None";
  QTest::newRow("sec") << 1 << 10 << "10 Sec";
  QTest::newRow("3.0") << 2 << 300 << "3.0DilgLen";
  QTest::newRow("1.5") << 2 << 150 << "1.5*DilgLen";
  QTest::newRow("0.7") << 2 << 70 << "0.7*DilgLen";
  QTest::newRow("0.2") << 2 << 20 << "0.2DilgLen";
  QTest::newRow("100") << 2 << 100 << "DilgLen";
  QTest::newRow("other pct") << 2 << 120 << "DilgLen";
  QTest::newRow("plus0") << 3 << 0 << "DilgLen0Sec";
  QTest::newRow("minus5") << 3 << -5 << "DilgLen-5Sec";
  QTest::newRow("plus5") << 3 << 5 << "DilgLen+5Sec";
  QTest::newRow("bad type") << 4 << 1 << "";
}

void RuleEditTest::pauseText() {
  QFETCH(int, type);
  QFETCH(int, value);
  QFETCH(QString, text);
  QCOMPARE(TEditorElemPause::GetPauseText(type, value), text);
  TEditorElemPause e;
  e.SetPause(type, value);
  QCOMPARE(e.Text(), text);
  // The stored pair must come back unchanged even where the text loses it: {0, 7} reads None but
  // keeps its 7, and {2, 120} keeps its 120.
  QCOMPARE(e.GetPause().type, type);
  QCOMPARE(e.GetPause().value, value);
}

// These defaults match a newly added item of a scheme. The entry counts and positions matter
// beyond this test, since menuChoice picks entries by index: a changed list order would shift its
// rows.
void RuleEditTest::startingValues() {
  TEditorElemRepeatTimes r;
  TEditorElemPause p;
  TEditorElemTempo t;
  QCOMPARE(r.Text(), QString("1"));
  QCOMPARE(p.Text(), QString("None"));
  QCOMPARE(t.Text(), QString("100%"));
  QCOMPARE(TEditorElemTempo::GetTempoText(100), QString("100%"));
  QCOMPARE(r.Menu()->actions().size(), 6);
  QCOMPARE(p.Menu()->actions().size(), 22);
  QCOMPARE(t.Menu()->actions().size(), 11);
  QCOMPARE(t.Menu()->actions().last()->text(), QString("180%"));
  QCOMPARE(p.Menu()->actions().at(13)->text(), QString("3.0DilgLen"));
  QCOMPARE(p.Menu()->actions().at(19)->text(), QString("DilgLen-3Sec"));
}

// kind: 0 repeat, 1 pause, 2 tempo; the element starts at `start`, entry `pick` is chosen.
void RuleEditTest::menuChoice_data() {
  // startType is used by the pause element only. The column emitted is the expected number of
  // sigValChanged signals: 1 when the choice changes the value, 0 when the same entry is chosen or
  // the menu is closed.
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("startType");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("pick");
  QTest::addColumn<QString>("checked");
  QTest::addColumn<int>("emitted");
  QTest::addColumn<QString>("text");
  QTest::newRow("repeat other") << 0 << 0 << 3 << 4 << "3" << 1 << "10";
  QTest::newRow("repeat same") << 0 << 0 << 3 << 2 << "3" << 0 << "3";
  QTest::newRow("repeat closed") << 0 << 0 << 3 << -1 << "3" << 0 << "3";
  // 4 is not among the entries, so nothing is checked, and choosing the first entry counts as a
  // change.
  QTest::newRow("repeat off list") << 0 << 0 << 4 << 0 << "" << 1 << "1";
  QTest::newRow("pause other") << 1 << 3 << -3 << 9 << "DilgLen-3Sec" << 1 << "1.5*DilgLen";
  QTest::newRow("pause same") << 1 << 3 << -3 << 19 << "DilgLen-3Sec" << 0 << "DilgLen-3Sec";
  // 120 % reads DilgLen just like 100 %, yet no entry is checked: the match is made on the value,
  // not on the text. Choosing entry 8 therefore emits, although the shown text stays the same.
  QTest::newRow("pause 120 none checked") << 1 << 2 << 120 << 8 << "" << 1 << "DilgLen";
  QTest::newRow("tempo same") << 2 << 0 << 70 << 3 << "70%" << 0 << "70%";
  QTest::newRow("tempo other") << 2 << 0 << 70 << 10 << "70%" << 1 << "180%";
}

void RuleEditTest::menuChoice() {
  QFETCH(int, kind);
  QFETCH(int, startType);
  QFETCH(int, start);
  QFETCH(int, pick);
  QFETCH(QString, checked);
  QFETCH(int, emitted);
  QFETCH(QString, text);
  QWidget host;
  host.resize(300, 100);
  SMenuRun run;
  QString shown;
  // The three branches differ only in element type and setter. The host owns the element and
  // deletes it; the spy ends with its branch, so count and text are copied out for the checks
  // below.
  int count = -1;
  if (kind == 0) {
    auto* e = new TEditorElemRepeatTimes(&host);
    e->SetValue(start);
    host.show();
    QSignalSpy spy(e, &TEditorElemRepeatTimes::sigValChanged);
    run = RunMenu(e, pick);
    count = spy.count();
    shown = e->Text();
  } else if (kind == 1) {
    auto* e = new TEditorElemPause(&host);
    e->SetPause(startType, start);
    host.show();
    QSignalSpy spy(e, &TEditorElemPause::sigValChanged);
    run = RunMenu(e, pick);
    count = spy.count();
    shown = e->Text();
  } else {
    auto* e = new TEditorElemTempo(&host);
    e->SetValue(start);
    host.show();
    QSignalSpy spy(e, &TEditorElemTempo::sigValChanged);
    run = RunMenu(e, pick);
    count = spy.count();
    shown = e->Text();
  }
  QCOMPARE(run.checked.join(","), checked);
  QCOMPARE(count, emitted);
  QCOMPARE(shown, text);
}

void RuleEditTest::menuPosition() {
  // The menu is centred below the element but never starts left of it. For width 20 and menu width
  // 90 the offset would be -35, so x becomes 0; for 101 and 40 it is 30.5, truncated to 30. The y
  // value is the element's height.
  QCOMPARE(ElemMenuPos(QSize(20, 16), 90), QPoint(0, 16));
  QCOMPARE(ElemMenuPos(QSize(101, 20), 40), QPoint(30, 20));
  QWidget host;
  // Placed well inside the screen, since Qt moves a popup that would cross a screen edge and the
  // expected position would no longer hold. The element is narrower than its menu, so x is 0 here.
  host.setGeometry(200, 200, 300, 100);
  auto* e = new TEditorElemRepeatTimes(&host);
  e->setGeometry(40, 10, 20, 18);
  host.show();
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  const SMenuRun run = RunMenu(e, -1);
  QCOMPARE(run.menuPos, e->mapToGlobal(QPoint(0, 18)));
}

void RuleEditTest::buttonElements() {
  // Needed so that QSignalSpy can record the enum argument of sigBttnClicked and the checks can
  // read it back.
  qRegisterMetaType<TEditorElemBttn::EnBttn>();
  // The icons rendered into the build's program folder (read only here).
  NmAppBase::AppDir = QString(TELLIMOR_APP_DIR) + "/";
  QWidget host;
  auto* add = new TEditorElemBttn(false, &host);
  auto* item = new TEditorElemBttn(true, &host);
  QCOMPARE(add->GetRow(), -1);
  // The host is never shown, so isVisible() would be false for all buttons. isVisibleTo(&host)
  // tells whether the button itself was hidden: an add element shows only kAdd, an item element
  // the other three.
  QVERIFY(add->Bttn(TEditorElemBttn::kAdd)->isVisibleTo(&host));
  for (auto b : {TEditorElemBttn::kUp, TEditorElemBttn::kDown, TEditorElemBttn::kDel}) {
    QVERIFY(!add->Bttn(b)->isVisibleTo(&host));
    QVERIFY(item->Bttn(b)->isVisibleTo(&host));
  }
  QVERIFY(!item->Bttn(TEditorElemBttn::kAdd)->isVisibleTo(&host));
  QSignalSpy addSpy(add, &TEditorElemBttn::sigBttnClicked);
  add->Bttn(TEditorElemBttn::kAdd)->click();
  // The signal carries the row held at the time of the click, so the first click reports -1 and
  // the second 4.
  add->SetRow(4);
  add->Bttn(TEditorElemBttn::kAdd)->click();
  QCOMPARE(addSpy.count(), 2);
  QCOMPARE(addSpy.at(0).at(1).toInt(), -1);
  QCOMPARE(addSpy.at(1).at(0).value<TEditorElemBttn::EnBttn>(), TEditorElemBttn::kAdd);
  QCOMPARE(addSpy.at(1).at(1).toInt(), 4);
  QSignalSpy itemSpy(item, &TEditorElemBttn::sigBttnClicked);
  item->SetRow(1);
  item->Bttn(TEditorElemBttn::kUp)->click();
  item->Bttn(TEditorElemBttn::kDown)->click();
  item->Bttn(TEditorElemBttn::kDel)->click();
  QCOMPARE(itemSpy.count(), 3);
  // The numeric values of kUp, kDown and kDel, which a reordering of the enum would change.
  const int want[3] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(int(itemSpy.at(i).at(0).value<TEditorElemBttn::EnBttn>()), want[i]);
    QCOMPARE(itemSpy.at(i).at(1).toInt(), 1);
  }
  const QToolButton* b = item->Bttn(TEditorElemBttn::kUp);
  QCOMPARE(b->iconSize(), QSize(18, 18));
  QCOMPARE(b->maximumSize(), QSize(20, 20));
  QVERIFY(b->autoRaise());
  // A wrong icon path raises no error in Qt; it only shows as a null pixmap, so each button's icon
  // is rendered to find out.
  for (auto which : {TEditorElemBttn::kUp, TEditorElemBttn::kDown, TEditorElemBttn::kAdd, TEditorElemBttn::kDel})
    QVERIFY(!item->Bttn(which)->icon().pixmap(18, 18).isNull());
  NmAppBase::AppDir.clear();
}

// The constructor fills the scheme list but selects nothing; rows appear only with SetCurPlanIndx.
// The table has one row per item plus a last row with the add button, whose row number equals the
// item count. An index that names no scheme falls back to the first one.
void RuleEditTest::opensOnPresetSpeak() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.LoadDefaultRules();
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  QCOMPARE(ed.CurPlan(), -1);
  QCOMPARE(ed.RowCount(), 0);
  QCOMPARE(ed.ComboPlan()->count(), 3);
  ed.SetCurPlanIndx(2);
  QCOMPARE(ed.ComboPlan()->currentText(), QString("Preset Speak"));
  ISettingPlayRule* speak = mgr.GetRule(2);
  const int n = speak->GetItemCount();
  QCOMPARE(ed.RowCount(), n + 1);
  for (int j = 0; j < n; ++j) {
    QCOMPARE(Cell<TEditorElemRepeatTimes>(ed, j, 0)->GetValue(), speak->GetItem(j)->GetRepeatTimes());
    QCOMPARE(Cell<TEditorElemPause>(ed, j, 1)->GetPause().value, speak->GetItem(j)->GetPause().value);
    QCOMPARE(Cell<TEditorElemTempo>(ed, j, 2)->GetValue(), speak->GetItem(j)->GetTempo());
    QCOMPARE(RowBttn(ed, j)->GetRow(), j);
  }
  TEditorElemBttn* add = RowBttn(ed, n);
  QVERIFY(add);
  QCOMPARE(add->GetRow(), n);
  QVERIFY(add->Bttn(TEditorElemBttn::kAdd)->isVisibleTo(add));
  QVERIFY(!Cell<TEditorElemTempo>(ed, n, 2));

  VPlayRepeatRuleEditor other(&mgr, nullptr, kFlags);
  other.SetCurPlanIndx(7);  // names no scheme
  QCOMPARE(other.CurPlan(), 0);
  QCOMPARE(other.ComboPlan()->currentIndex(), 0);
  QCOMPARE(other.RowCount(), mgr.GetRule(0)->GetItemCount() + 1);
}

// Adding asks for a name, appends the scheme behind the three presets and selects it, hence index
// 3. The presets must keep their order, flag and ids, while the new scheme is marked as not built
// in and has preset id -1.
void RuleEditTest::addThenSaveExit() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.LoadDefaultRules();
  const QStringList before = Snapshot(mgr);
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(2);
  QString title;
  const int rc = RunEditor(ed, [&] {
    AnswerName("Mine", nullptr, &title);
    ed.BttnAdd()->click();
    QCOMPARE(ed.CurPlan(), 3);
    QCOMPARE(ed.ComboPlan()->currentText(), QString("Mine"));
    ed.BttnSaveExit()->click();
  });
  QCOMPARE(rc, 2);
  QCOMPARE(title, QString("Add Rule"));
  QCOMPARE(mgr.GetRuleCount(), 4);
  const QStringList after = Snapshot(mgr);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(after[i], before[i]);
    QVERIFY(mgr.GetRule(i)->IsBuildIn());
    QCOMPARE(mgr.GetRule(i)->GetPresetId(), i);
  }
  ISettingPlayRule* mine = mgr.GetRule(3);
  QCOMPARE(QString(mine->GetName()), QString("Mine"));
  QVERIFY(!mine->IsBuildIn());
  QCOMPARE(mine->GetPresetId(), -1);
  // The new scheme copies the shown one's items.
  QCOMPARE(after[3].section('|', 3), before[2].section('|', 3));
}

// The editor works on its own copy of the schemes. One step of each kind is made here, and the
// manager must stay as it was, because only a save writes to it.
void RuleEditTest::cancelKeepsManager() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.LoadDefaultRules();
  const QStringList before = Snapshot(mgr);
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(1);
  const int rc = RunEditor(ed, [&] {
    ClickRow(ed, 0, TEditorElemBttn::kDel);
    AnswerName("Other");
    ed.BttnRename()->click();
    AnswerName("New");
    ed.BttnAdd()->click();
    // Switches from the added scheme to the first one, so that the deletion hits a preset the
    // manager still holds.
    ed.ComboPlan()->setCurrentIndex(0);
    ed.BttnDel()->click();
    ed.BttnCancel()->click();
  });
  QCOMPARE(rc, 0);
  QCOMPARE(Snapshot(mgr), before);
}

// Cancelling drops only what came after the last save. The result is still 2, because a save took
// place during the run and the caller has to know that the rules changed.
void RuleEditTest::saveThenCancel() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.LoadDefaultRules();
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(1);
  QStringList saved;
  const int rc = RunEditor(ed, [&] {
    ClickRow(ed, 0, TEditorElemBttn::kDel);
    ed.BttnSave()->click();
    // Taken directly after the save; the later add must not show up in the manager when it is
    // compared with this.
    saved = Snapshot(mgr);
    AnswerName("Later");
    ed.BttnAdd()->click();
    ClickRow(ed, 0, TEditorElemBttn::kDown);
    ed.reject();  // Escape and the close box end it the same way
  });
  QCOMPARE(rc, 2);
  QCOMPARE(mgr.GetRuleCount(), 3);
  QCOMPARE(mgr.GetRule(1)->GetItemCount(), 1);
  // The first of two items was deleted, so the remaining one is the former second item with 3
  // repeats.
  QCOMPARE(mgr.GetRule(1)->GetItem(0)->GetRepeatTimes(), 3);
  QCOMPARE(Snapshot(mgr), saved);
}

void RuleEditTest::defaultActsAtOnce() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.LoadDefaultRules();
  // Three departures from the presets: one rule deleted, one renamed and one added. The reset has
  // to undo all of them, not just fill gaps.
  mgr.DeleteRule(0);
  mgr.GetRule(0)->SetName("Changed");
  mgr.InsertRule(5)->InsertItem(0);
  CISettingPlayRepeatRuleMgr presets;
  presets.LoadDefaultRules();
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(2);
  int plansAfter = -1;
  const int rc = RunEditor(ed, [&] {
    AnswerName("Gone");
    ed.BttnAdd()->click();
    // Unlike other changes this one goes to the manager at once, without a save. It also drops the
    // unsaved scheme "Gone", so three schemes are left and the first is shown.
    ed.BttnDefault()->click();
    plansAfter = ed.PlanCount();
    QCOMPARE(Snapshot(mgr), Snapshot(presets));
    QCOMPARE(ed.CurPlan(), 0);
    ed.BttnCancel()->click();
  });
  // 0 although the manager was changed: only a save gives 2, and cancelling does not take the
  // reset back.
  QCOMPARE(rc, 0);
  QCOMPARE(plansAfter, 3);
  QCOMPARE(Snapshot(mgr), Snapshot(presets));
}

// A scheme "N" with items {1, noise 0} and {3, noise 7}; the row step runs, then a save.
void RuleEditTest::noiseFollowsRows_data() {
  // Noise has no column in the table, so it must travel with its row through every delete, move
  // and add. If it stayed with the position, a deleted row 0 would leave noise 0 on the item that
  // had 7.
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("bttn");
  QTest::addColumn<QString>("items");
  QTest::newRow("delete row 0") << 0 << int(TEditorElemBttn::kDel) << "3,1:1,100,n7";
  QTest::newRow("move up") << 1 << int(TEditorElemBttn::kUp) << "3,1:1,100,n7|1,0:0,100,n0";
  QTest::newRow("move down") << 0 << int(TEditorElemBttn::kDown) << "3,1:1,100,n7|1,0:0,100,n0";
  // Row 2 is the add row behind the two items; the new item gets the default values and noise 0.
  QTest::newRow("add row") << 2 << int(TEditorElemBttn::kAdd) << "1,0:0,100,n0|3,1:1,100,n7|1,0:0,100,n0";
}

void RuleEditTest::noiseFollowsRows() {
  QFETCH(int, row);
  QFETCH(int, bttn);
  QFETCH(QString, items);
  CISettingPlayRepeatRuleMgr mgr;
  ISettingPlayRule* rule = mgr.InsertRule(0);
  rule->SetName("N");
  auto* a = rule->InsertItem(0);
  a->SetNoise(0);
  auto* b = rule->InsertItem(1);
  b->SetRepeatTimes(3);
  b->SetPause(kPause_Seconds, 1);
  b->SetNoise(7);
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(0);
  ClickRow(ed, row, static_cast<TEditorElemBttn::EnBttn>(bttn));
  QVERIFY(ed.TableChanged());
  // Through a copy as well: the added scheme carries the rows as written back.
  ed.BttnSave()->click();
  QCOMPARE(Snapshot(mgr).at(0).section('|', 3), items);
  // The copy is made after the save, when the rows have already been written back to the shown
  // scheme. An add takes the items from there and not from table changes still pending.
  AnswerName("Copy");
  ed.BttnAdd()->click();
  ed.BttnSave()->click();
  QCOMPARE(Snapshot(mgr).at(1).section('|', 3), items);
}

// A save writes scheme i to rule i of the manager. After one deletion and one addition the count
// is three again, but each rule now holds something else. The flag and the preset id must be
// written along with the items, or the third rule would keep those of the preset that stood there.
void RuleEditTest::deleteAndAddWriteByPosition() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.LoadDefaultRules();
  const QStringList before = Snapshot(mgr);
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(0);
  ed.BttnDel()->click();  // Preset Simple
  // The index stays 0 and now names the scheme that moved up.
  QCOMPARE(ed.CurPlan(), 0);
  QCOMPARE(ed.ComboPlan()->currentText(), QString("Preset Listen"));
  AnswerName("Mine");
  ed.BttnAdd()->click();
  ed.BttnSave()->click();
  const QStringList after = Snapshot(mgr);
  QCOMPARE(after.size(), 3);
  QCOMPARE(after[0], before[1]);
  QCOMPARE(after[1], before[2]);
  QVERIFY(after[2].startsWith("Mine|b0|p-1|"));
}

// Deleting the only scheme is refused without a message: the scheme, its selection and its two
// rows (one item and the add row) stay, and a save writes the same rules back.
void RuleEditTest::lastSchemeStays() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.InsertRule(0)->SetName("Only");
  mgr.GetRule(0)->InsertItem(0);
  const QStringList before = Snapshot(mgr);
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(0);
  ed.BttnDel()->click();
  QCOMPARE(ed.PlanCount(), 1);
  QCOMPARE(ed.CurPlan(), 0);
  QCOMPARE(ed.RowCount(), 2);
  ed.BttnSave()->click();
  QCOMPARE(Snapshot(mgr), before);
}

// With no scheme the selection stays at -1, and delete and rename have no effect. The first add
// has nothing to copy, so the scheme starts with one default item. An editor without a manager
// must accept the same calls and stay empty.
void RuleEditTest::withoutSchemes() {
  CISettingPlayRepeatRuleMgr mgr;
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(0);
  QCOMPARE(ed.CurPlan(), -1);
  QCOMPARE(ed.RowCount(), 0);
  ed.BttnDel()->click();
  QString asked = "not asked";
  AnswerName("X", &asked);
  ed.BttnRename()->click();
  // Lets the pending answer fire while no dialog is open. Without this it would still be waiting
  // and would answer the next name dialog with "X".
  QCoreApplication::processEvents();
  QCOMPARE(asked, QString("not asked"));
  QCOMPARE(ed.PlanCount(), 0);
  AnswerName("First");
  ed.BttnAdd()->click();
  QCOMPARE(ed.PlanCount(), 1);
  QCOMPARE(ed.CurPlan(), 0);
  QCOMPARE(ed.RowCount(), 2);
  ed.BttnSave()->click();
  QCOMPARE(Snapshot(mgr), QStringList{"First|b0|p-1|1,0:0,100,n0"});

  VPlayRepeatRuleEditor none(nullptr, nullptr, kFlags);  // no manager at all
  none.SetCurPlanIndx(1);
  none.BttnSave()->click();
  QCOMPARE(none.PlanCount(), 0);
}

// Three places hold a value: the table element, the editor's scheme and the manager's rule.
// Switching schemes writes the table to the editor's scheme; only a save carries it on to the
// manager.
void RuleEditTest::valueKeptAcrossSchemeChange() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.LoadDefaultRules();
  const QStringList before = Snapshot(mgr);
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(1);
  auto* tempo = Cell<TEditorElemTempo>(ed, 1, 2);
  tempo->SetValue(140);
  // The signal is emitted by hand, as a menu choice would do it; it is what marks the table as
  // changed.
  QVERIFY(QMetaObject::invokeMethod(tempo, "sigValChanged"));
  QVERIFY(ed.TableChanged());
  ed.ComboPlan()->setCurrentIndex(0);
  QCOMPARE(ed.CurPlan(), 0);
  QCOMPARE(ed.Plan(1).items.at(1).tempo, 140);
  QCOMPARE(Snapshot(mgr), before);
  ed.ComboPlan()->setCurrentIndex(1);
  QCOMPARE(Cell<TEditorElemTempo>(ed, 1, 2)->Text(), QString("140%"));
  ed.BttnSave()->click();
  QCOMPARE(mgr.GetRule(1)->GetItem(1)->GetTempo(), 140);

  // A change not yet written back goes to the shown scheme, not into an added copy.
  tempo = Cell<TEditorElemTempo>(ed, 0, 2);
  tempo->SetValue(50);
  QVERIFY(QMetaObject::invokeMethod(tempo, "sigValChanged"));
  AnswerName("Copy");
  ed.BttnAdd()->click();
  // The copy has the 100 from before the change, and the shown scheme receives the pending 50. The
  // two steps of an add must keep this order: were the table written to the newly selected scheme,
  // the edit would land in the wrong place.
  QCOMPARE(ed.Plan(3).items.at(0).tempo, 100);
  QCOMPARE(ed.Plan(1).items.at(0).tempo, 50);
  QCOMPARE(Cell<TEditorElemTempo>(ed, 0, 2)->GetValue(), 100);
}

// Names are UTF-8 in the rules and QString in the editor. The combining accent shows that a name
// is passed on code point by code point, without being normalised to a composed letter.
void RuleEditTest::renameNonAscii() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.LoadDefaultRules();
  mgr.GetRule(1)->SetName("\xe6\x97\xa5\xe6\x9c\xac e\xcc\x81");  // CJK and a combining accent
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(1);
  QCOMPARE(ed.ComboPlan()->currentText(), QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac e\xcc\x81"));
  QString field, title;
  AnswerName("\xc2\xa5 R\xc3\xa9gle", &field, &title);
  ed.BttnRename()->click();
  QCOMPARE(field, QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac e\xcc\x81"));
  QCOMPARE(title, QString("Rename Rule"));
  QCOMPARE(ed.CurPlan(), 1);
  QCOMPARE(ed.ComboPlan()->currentText(), QString::fromUtf8("\xc2\xa5 R\xc3\xa9gle"));
  // A null text cancels the dialog, and the name given before must stay.
  AnswerName(nullptr);
  ed.BttnRename()->click();
  QCOMPARE(ed.ComboPlan()->currentText(), QString::fromUtf8("\xc2\xa5 R\xc3\xa9gle"));
  ed.BttnSave()->click();
  QCOMPARE(QString(mgr.GetRule(1)->GetName()), QString("\xc2\xa5 R\xc3\xa9gle"));
  // Renaming a preset does not turn it into a user's scheme.
  QVERIFY(mgr.GetRule(1)->IsBuildIn());
}

// The only item can be neither deleted nor moved, and a refused click must not mark the table as
// changed. After an accepted add or delete the row numbers have to run from 0 without a gap again,
// since each button element reports its own stored number.
void RuleEditTest::rowButtonRefusals() {
  CISettingPlayRepeatRuleMgr mgr;
  mgr.LoadDefaultRules();
  VPlayRepeatRuleEditor ed(&mgr, nullptr, kFlags);
  ed.SetCurPlanIndx(0);  // one item
  ClickRow(ed, 0, TEditorElemBttn::kDel);
  ClickRow(ed, 0, TEditorElemBttn::kUp);
  ClickRow(ed, 0, TEditorElemBttn::kDown);
  QVERIFY(!ed.TableChanged());
  QCOMPARE(ed.RowCount(), 2);
  // Row 1 is the add row here; after the click it has moved to row 2 and the new item stands in
  // row 1.
  ClickRow(ed, 1, TEditorElemBttn::kAdd);
  QVERIFY(ed.TableChanged());
  QCOMPARE(ed.RowCount(), 3);
  QCOMPARE(RowBttn(ed, 2)->GetRow(), 2);
  QCOMPARE(RowBttn(ed, 1)->GetRow(), 1);
  ClickRow(ed, 0, TEditorElemBttn::kDel);
  // Gives anything queued by the deletion a chance to run before the rows are read again.
  QCoreApplication::processEvents();
  QCOMPARE(ed.RowCount(), 2);
  QCOMPARE(RowBttn(ed, 0)->GetRow(), 0);
  QCOMPARE(RowBttn(ed, 1)->GetRow(), 1);
}

// The constructor without a manager takes the rules of g_pSetting, so the settings have to exist
// before the editor is made. The save must then reach that same manager, where rule 1 goes from
// two items to one.
void RuleEditTest::globalSettings() {
  g_pSetting = NmSetting::CreateSetting();
  g_pSetting->GetPlayRuleMgr()->LoadDefaultRules();
  VPlayRepeatRuleEditor ed(nullptr, kFlags);
  ed.SetCurPlanIndx(1);
  QCOMPARE(ed.ComboPlan()->currentText(), QString("Preset Listen"));
  ClickRow(ed, 1, TEditorElemBttn::kDel);
  ed.BttnSave()->click();
  QCOMPARE(g_pSetting->GetPlayRuleMgr()->GetRule(1)->GetItemCount(), 1);
  delete g_pSetting;
  g_pSetting = nullptr;
}

QTEST_MAIN(RuleEditTest)
#include "RuleEditTest.moc"
