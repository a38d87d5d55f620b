/*
 * Edits named repeat schemes in memory and hands them to the rule manager on Save. Data runs from
 * the manager's rules into m_Plans, from the chosen scheme into a table with one row of widgets
 * per item, and back by the same path. While a scheme is shown its newest values are in the
 * widgets, so they have to be written back before another scheme takes the table. m_nCurPlan tells
 * whose rows are shown, m_bTableChanged that they differ from m_Plans, and m_bPlansChanged that
 * the list or a name changed. After construction the table stays empty until SetCurPlanIndx or a
 * combo choice fills it.
 */
#include "playback/VPlayRepeatRuleEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/DbgGlobal.h"
#include "settings/ISetting.h"
#include "shell/AppSetting.h"

namespace NmLrnBase {
namespace NmRuleEdit {

namespace {

const Qt::WindowFlags kNameDlgFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

QToolButton* MakeBttn(QWidget* parent, const QString& caption, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setText(caption);
  b->setToolTip(tip);
  // Without a focus policy, a click on the button leaves the keyboard focus where it was.
  b->setFocusPolicy(Qt::NoFocus);
  b->setMinimumHeight(24);
  b->setMinimumWidth(40);
  return b;
}

QString Ui(const char* text) { return QApplication::translate("UiExport", text); }

}  // namespace

// ---- name dialog

TRuleName::TRuleName(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setMinimumSize(300, 140);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(2, 2, 2, 2);
  top->addWidget(new QLabel(QApplication::translate("RuleEdit", "Rule Name:"), this));
  mEditName = new QLineEdit(this);
  top->addWidget(mEditName);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(2, 2, 2, 2);
  bottom->setSpacing(10);
  bottom->addStretch();
  QToolButton* ok = MakeBttn(this, QApplication::translate("RuleEdit", "OK"), QString());
  QToolButton* cancel = MakeBttn(this, QApplication::translate("RuleEdit", "Cancel"), QString());
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  // Both buttons end exec(); callers read GetName() only after Accepted, so a cancelled name is
  // dropped.
  connect(ok, &QToolButton::clicked, this, &QDialog::accept);
  connect(cancel, &QToolButton::clicked, this, &QDialog::reject);

  auto* lay = new QVBoxLayout(this);
  lay->setSpacing(4);
  lay->addLayout(top);
  lay->addLayout(bottom);
}

QString TRuleName::GetName() const { return mEditName->text(); }

void TRuleName::SetName(const QString& name) { mEditName->setText(name); }

// ---- editor

VPlayRepeatRuleEditor::VPlayRepeatRuleEditor(QWidget* parent, Qt::WindowFlags flags)
    : VPlayRepeatRuleEditor(g_pSetting ? g_pSetting->GetPlayRuleMgr() : nullptr, parent, flags) {}

// The widgets must exist before aFillCombo uses the combo. The combo then stands on the first
// scheme while m_nCurPlan is still -1, which means that no scheme owns the table yet.
VPlayRepeatRuleEditor::VPlayRepeatRuleEditor(NmSetting::ISettingPlayRuleMgr* mgr, QWidget* parent,
                                             Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pMgr(mgr) {
  aBuild();
  aReadPlans();
  aFillCombo();
  m_nCurPlan = -1;
  m_nResult = -1;
  m_bTableChanged = false;
  m_bReload = false;
}

void VPlayRepeatRuleEditor::aBuild() {
  setWindowTitle(Ui("Rule Editor"));
  setMinimumSize(400, 180);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(2, 2, 2, 2);
  top->setSpacing(4);
  top->addWidget(new QLabel(Ui("Scheme:"), this));
  mComboPlan = new QComboBox(this);
  mComboPlan->setFocusPolicy(Qt::NoFocus);
  mComboPlan->setMinimumWidth(60);
  top->addWidget(mComboPlan);
  top->addStretch();
  mBttnAdd = MakeBttn(this, "Add", Ui("Add new rule"));
  mBttnDel = MakeBttn(this, "Del", Ui("Delete this rule"));
  mBttnRename = MakeBttn(this, "Rename", Ui("Rename rule"));
  top->addWidget(mBttnAdd);
  top->addWidget(mBttnDel);
  top->addWidget(mBttnRename);

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->addSpacing(8);
  mTable = new QTableView(this);
  // Columns 0 to 2 hold the value widgets and column 3 the row buttons; the model only supplies
  // rows and indexes, the values live in the index widgets.
  mModel = new QStandardItemModel(0, 4, mTable);
  mModel->setHorizontalHeaderLabels({Ui("Repeat"), Ui("Pause"), Ui("Tempo"), Ui(" ")});
  mTable->setModel(mModel);
  const int widths[4] = {80, 110, 80, 82};
  for (int c = 0; c < 4; ++c) mTable->setColumnWidth(c, widths[c]);
  mTable->verticalHeader()->setVisible(true);
  middle->addWidget(mTable);
  middle->addSpacing(4);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(2, 2, 2, 2);
  bottom->setSpacing(8);
  bottom->addStretch();
  mBttnDefault = MakeBttn(this, "Default", Ui("Load default rules"));
  mBttnSave = MakeBttn(this, "Save", Ui("Save rules"));
  // The doubled ampersand shows as one; a single one would mark a shortcut letter.
  mBttnSaveExit = MakeBttn(this, "Save&&Exit", Ui("Save rules and Exit"));
  mBttnCancel = MakeBttn(this, "Cancel", Ui("Cancel"));
  bottom->addWidget(mBttnDefault);
  bottom->addWidget(mBttnSave);
  bottom->addWidget(mBttnSaveExit);
  bottom->addWidget(mBttnCancel);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(2, 2, 2, 2);
  lay->setSpacing(4);
  lay->addLayout(top);
  lay->addLayout(middle);
  lay->addLayout(bottom);

  connect(mBttnAdd, &QToolButton::clicked, this, &VPlayRepeatRuleEditor::mBttnAdd_clicked);
  connect(mBttnDel, &QToolButton::clicked, this, &VPlayRepeatRuleEditor::mBttnDel_clicked);
  connect(mBttnRename, &QToolButton::clicked, this, &VPlayRepeatRuleEditor::mBttnRename_clicked);
  connect(mBttnDefault, &QToolButton::clicked, this, &VPlayRepeatRuleEditor::mBttnDefault_clicked);
  connect(mBttnSave, &QToolButton::clicked, this, &VPlayRepeatRuleEditor::mBttnSave_clicked);
  connect(mBttnSaveExit, &QToolButton::clicked, this, &VPlayRepeatRuleEditor::mBttnSaveExit_clicked);
  connect(mBttnCancel, &QToolButton::clicked, this, &QDialog::close);
}

// Rebuilds the working copy from the manager, dropping whatever m_Plans held. Null rules and null
// items are skipped, and without a manager the list stays empty. The rule pointer is kept with
// each scheme because aWritePlans later recognises surviving rules by it.
void VPlayRepeatRuleEditor::aReadPlans() {
  m_Plans.clear();
  if (!m_pMgr) return;
  const int n = m_pMgr->GetRuleCount();
  for (int i = 0; i < n; ++i) {
    NmSetting::ISettingPlayRule* rule = m_pMgr->GetRule(i);
    if (!rule) continue;
    SEditPlan plan;
    plan.name = QString::fromUtf8(rule->GetName() ? rule->GetName() : "");
    plan.rule = rule;
    const int k = rule->GetItemCount();
    for (int j = 0; j < k; ++j) {
      NmSetting::ISettingPlayRuleRepeatItem* src = rule->GetItem(j);
      if (!src) continue;
      SEditItem item;
      item.repeatTimes = src->GetRepeatTimes();
      item.pause = src->GetPause();
      item.tempo = src->GetTempo();
      item.noise = src->GetNoise();
      plan.items.append(item);
    }
    m_Plans.append(plan);
  }
}

// Clearing and filling a combo moves its current index, so the slot is disconnected first and
// connected again only when all names are in. Otherwise it would run on a half-filled list and
// replace the table. Afterwards the combo stands on entry 0, or on -1 without schemes, and the
// caller has to select the right one. Only the shown text is translated; plan.name keeps the
// stored text for renaming and saving.
void VPlayRepeatRuleEditor::aFillCombo() {
  disconnect(mComboPlan, nullptr, this, nullptr);
  mComboPlan->clear();
  for (const SEditPlan& plan : m_Plans)
    mComboPlan->addItem(QApplication::translate("UiPlayRule", plan.name.toUtf8().constData()));
  connect(mComboPlan, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &VPlayRepeatRuleEditor::mComboPlan_currentIndexChanged);
}

int VPlayRepeatRuleEditor::RowCount() const { return mModel->rowCount(); }

// Item rows have one noise entry each and the add row has none, so this is the row count without
// the add row.
int VPlayRepeatRuleEditor::aItemRowCount() const { return m_RowNoise.size(); }

// Replaces the table by scheme i: its item rows, then one add row at the end. Edits still in the
// old rows are lost unless aWriteBackTable ran before. An index outside the list leaves the table
// without any row, the add row included, and sets m_nCurPlan to -1.
void VPlayRepeatRuleEditor::aShowPlan(int i) {
  mModel->removeRows(0, mModel->rowCount());
  m_RowNoise.clear();
  if (i < 0 || i >= m_Plans.size()) {
    m_nCurPlan = -1;
    return;
  }
  const QList<SEditItem> items = m_Plans[i].items;
  for (int j = 0; j < items.size(); ++j) aInsertItemRow(j, &items[j]);
  const int r = mModel->rowCount();
  mModel->insertRow(r);
  mTable->setRowHeight(r, 20);
  auto* add = new TEditorElemBttn(false);
  // The add row sits behind the items: with 3 items it is row 3, and its button reports 3, which
  // inserts a new item just ahead of it.
  add->SetRow(r);
  connect(add, &TEditorElemBttn::sigBttnClicked, this, &VPlayRepeatRuleEditor::mBttn_sigBttnClicked);
  mTable->setIndexWidget(mModel->index(r, 3), add);
  m_nCurPlan = i;
}

// Inserts an item row at r, which may be at most the item row count. The buttons below r still
// carry their old numbers, so a caller that inserts in the middle must call aRenumberRows. With
// null values the row shows what its widgets start with.
void VPlayRepeatRuleEditor::aInsertItemRow(int r, const SEditItem* values) {
  mModel->insertRow(r);
  mTable->setRowHeight(r, 20);
  // These are created without a parent because setIndexWidget hands them to the view.
  auto* times = new TEditorElemRepeatTimes;
  auto* pause = new TEditorElemPause;
  auto* tempo = new TEditorElemTempo;
  auto* bttn = new TEditorElemBttn(true);
  bttn->SetRow(r);
  mTable->setIndexWidget(mModel->index(r, 0), times);
  mTable->setIndexWidget(mModel->index(r, 1), pause);
  mTable->setIndexWidget(mModel->index(r, 2), tempo);
  mTable->setIndexWidget(mModel->index(r, 3), bttn);
  connect(times, &TEditorElemRepeatTimes::sigValChanged, this, &VPlayRepeatRuleEditor::mTableItem_sigValChanged);
  connect(pause, &TEditorElemPause::sigValChanged, this, &VPlayRepeatRuleEditor::mTableItem_sigValChanged);
  connect(tempo, &TEditorElemTempo::sigValChanged, this, &VPlayRepeatRuleEditor::mTableItem_sigValChanged);
  connect(bttn, &TEditorElemBttn::sigBttnClicked, this, &VPlayRepeatRuleEditor::mBttn_sigBttnClicked);
  // The noise entry must be in place before aSetRowValues, which ignores a row that has none.
  m_RowNoise.insert(r, 0);
  if (values) aSetRowValues(r, *values);
}

// Does nothing for a row without all three value widgets, such as the add row. Noise has no widget
// and goes to m_RowNoise, so that it stays with its item when rows are swapped.
void VPlayRepeatRuleEditor::aSetRowValues(int r, const SEditItem& item) {
  auto* times = qobject_cast<TEditorElemRepeatTimes*>(mTable->indexWidget(mModel->index(r, 0)));
  auto* pause = qobject_cast<TEditorElemPause*>(mTable->indexWidget(mModel->index(r, 1)));
  auto* tempo = qobject_cast<TEditorElemTempo*>(mTable->indexWidget(mModel->index(r, 2)));
  if (!times || !pause || !tempo || r >= m_RowNoise.size()) return;
  times->SetValue(item.repeatTimes);
  pause->SetPause(item.pause.type, item.pause.value);
  tempo->SetValue(item.tempo);
  m_RowNoise[r] = item.noise;
}

// Counterpart of aSetRowValues. A missing widget or noise entry leaves the SEditItem default for
// that field.
SEditItem VPlayRepeatRuleEditor::aRowValues(int r) const {
  SEditItem item;
  auto* times = qobject_cast<TEditorElemRepeatTimes*>(mTable->indexWidget(mModel->index(r, 0)));
  auto* pause = qobject_cast<TEditorElemPause*>(mTable->indexWidget(mModel->index(r, 1)));
  auto* tempo = qobject_cast<TEditorElemTempo*>(mTable->indexWidget(mModel->index(r, 2)));
  if (times) item.repeatTimes = times->GetValue();
  if (pause) item.pause = pause->GetPause();
  if (tempo) item.tempo = tempo->GetValue();
  if (r >= 0 && r < m_RowNoise.size()) item.noise = m_RowNoise[r];
  return item;
}

// A button reports the row number stored in it, not its place in the view, so each button from the
// first shifted row down needs its new number after an insert or removal.
void VPlayRepeatRuleEditor::aRenumberRows(int from) {
  for (int r = from; r < mModel->rowCount(); ++r)
    if (auto* b = qobject_cast<TEditorElemBttn*>(mTable->indexWidget(mModel->index(r, 3)))) b->SetRow(r);
}

// Takes the rows into the scheme named by m_nCurPlan, so it must run while that index still
// belongs to the shown rows. Unchanged tables are skipped, which keeps itemsChanged false for
// schemes that were only looked at.
void VPlayRepeatRuleEditor::aWriteBackTable() {
  if (!m_bTableChanged || m_nCurPlan < 0 || m_nCurPlan >= m_Plans.size()) return;
  SEditPlan& plan = m_Plans[m_nCurPlan];
  plan.items.clear();
  for (int r = 0; r < aItemRowCount(); ++r) plan.items.append(aRowValues(r));
  m_bTableChanged = false;
  plan.itemsChanged = true;
}

void VPlayRepeatRuleEditor::SetCurPlanIndx(int index) {
  static const char* const kFunc = "NmLrnBase::NmRuleEdit::VPlayRepeatRuleEditor::SetCurPlanIndx";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 1, kFunc, "+++\n");
  // An index that names no scheme shows the first one.
  if (index < 0 || index >= m_Plans.size()) index = 0;
  // Moving the combo to another entry already runs the slot, which writes back and shows the
  // scheme. The call below covers the case where the combo stands on that entry already, as on
  // entry 0 after construction, and sends no signal.
  mComboPlan->setCurrentIndex(index < m_Plans.size() ? index : -1);
  aShowPlan(index < m_Plans.size() ? index : -1);
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 1, kFunc, "---\n");
}

// Write back first, then show: aShowPlan removes the rows and changes m_nCurPlan. m_bReload forces
// a reload when the index is the same but the list behind it has changed. Clearing it also tells
// the button handlers that the slot has run.
void VPlayRepeatRuleEditor::mComboPlan_currentIndexChanged(int a_Idx) {
  Q_UNUSED(a_Idx);
  const int i = mComboPlan->currentIndex();
  if (i == m_nCurPlan && !m_bReload) return;
  aWriteBackTable();
  aShowPlan(i);
  m_bReload = false;
}

void VPlayRepeatRuleEditor::mBttnAdd_clicked() {
  TRuleName dlg(this, kNameDlgFlags);
  dlg.setWindowTitle(QApplication::translate("RuleEdit", "Add Rule"));
  if (dlg.exec() != QDialog::Accepted) return;
  SEditPlan plan;
  plan.name = dlg.GetName();
  plan.itemsChanged = true;
  // A new scheme starts as a copy of the current scheme's stored items. Its rule pointer stays
  // null, which makes aWritePlans insert a rule for it.
  if (m_nCurPlan >= 0 && m_nCurPlan < m_Plans.size()) {
    plan.items = m_Plans[m_nCurPlan].items;
  } else {
    plan.items.append(SEditItem{});  // no scheme to copy: one item {1, none, 100}
    m_bTableChanged = false;         // rows left over belong to no scheme
  }
  m_Plans.append(plan);
  aFillCombo();
  m_bReload = true;
  const int last = m_Plans.size() - 1;
  mComboPlan->setCurrentIndex(last);
  // If the combo moved, the slot has run and cleared m_bReload. If the new scheme is the only one,
  // the combo was on 0 already and sent nothing, so the slot is called by hand.
  if (m_bReload) mComboPlan_currentIndexChanged(last);
  aShowPlan(last);
  m_bPlansChanged = true;
}

void VPlayRepeatRuleEditor::mBttnDel_clicked() {
  // The only remaining scheme stays.
  if (m_nCurPlan < 0 || m_nCurPlan >= m_Plans.size() || m_Plans.size() <= 1) return;
  m_Plans.removeAt(m_nCurPlan);
  // The rows belong to the removed scheme; left marked as changed, they would be written into the
  // scheme that now has its index.
  m_bTableChanged = false;
  aFillCombo();
  m_bReload = true;
  mComboPlan->setCurrentIndex(0);
  if (m_bReload) mComboPlan_currentIndexChanged(0);
  aShowPlan(0);
  m_bPlansChanged = true;
}

void VPlayRepeatRuleEditor::mBttnRename_clicked() {
  if (m_nCurPlan < 0 || m_nCurPlan >= m_Plans.size()) return;
  TRuleName dlg(this, kNameDlgFlags);
  dlg.setWindowTitle(QApplication::translate("RuleEdit", "Rename Rule"));
  dlg.SetName(m_Plans[m_nCurPlan].name);
  if (dlg.exec() != QDialog::Accepted) return;
  m_Plans[m_nCurPlan].name = dlg.GetName();
  const int cur = m_nCurPlan;
  aFillCombo();
  {
    // aFillCombo put the combo on entry 0. Going back silently keeps the table and its pending
    // edits, since the shown scheme is still the same.
    QSignalBlocker quiet(mComboPlan);
    mComboPlan->setCurrentIndex(cur);
  }
  m_bPlansChanged = true;
}

void VPlayRepeatRuleEditor::mBttnDefault_clicked() {
  if (m_pMgr) m_pMgr->LoadDefaultRules();
  // The reload replaces the old rule pointers as well as the items, and clearing the flag below
  // keeps the old rows from overwriting a default scheme.
  aReadPlans();
  m_bTableChanged = false;
  aFillCombo();
  m_bReload = true;
  mComboPlan->setCurrentIndex(0);
  if (m_bReload) mComboPlan_currentIndexChanged(0);
  aShowPlan(m_Plans.isEmpty() ? -1 : 0);
  m_bPlansChanged = true;
}

// The table goes first, because aWritePlans sees only m_Plans. From here on m_nResult makes done()
// report 2.
void VPlayRepeatRuleEditor::mBttnSave_clicked() {
  aWriteBackTable();
  aWritePlans();
  m_nResult = 2;
  m_bPlansChanged = false;
}

void VPlayRepeatRuleEditor::mBttnSaveExit_clicked() {
  mBttnSave_clicked();
  close();
}

// With a changed list, rules are matched to schemes by pointer. For example, with rules A, B, C,
// deleting B and adding D gives schemes A, C, D: B is dropped, A and C match at 0 and 1, and D
// gets a new rule at 2. All schemes are then written, so that new names arrive too. With an
// unchanged list only schemes with changed items are written.
void VPlayRepeatRuleEditor::aWritePlans() {
  if (!m_pMgr) return;
  if (m_bPlansChanged) {
    // Drop exactly the rules whose schemes were deleted, from the back so indexes stay valid.
    for (int k = m_pMgr->GetRuleCount() - 1; k >= 0; --k) {
      NmSetting::ISettingPlayRule* rule = m_pMgr->GetRule(k);
      bool kept = false;
      for (const SEditPlan& plan : m_Plans) kept = kept || plan.rule == rule;
      if (!kept) m_pMgr->DeleteRule(k);
    }
    // The remaining rules are in the schemes' order; a new rule goes in at each added scheme.
    for (int i = 0; i < m_Plans.size(); ++i) {
      if (m_Plans[i].rule && m_pMgr->GetRule(i) == m_Plans[i].rule) continue;
      // Keeping the new pointer lets the next save find this rule instead of inserting it again.
      m_Plans[i].rule = m_pMgr->InsertRule(i);
    }
    for (int i = 0; i < m_Plans.size(); ++i)
      if (NmSetting::ISettingPlayRule* rule = m_pMgr->GetRule(i)) aWritePlan(rule, m_Plans[i]);
  } else {
    for (int i = 0; i < m_Plans.size(); ++i)
      if (m_Plans[i].itemsChanged)
        if (NmSetting::ISettingPlayRule* rule = m_pMgr->GetRule(i)) aWritePlan(rule, m_Plans[i]);
  }
  m_bPlansChanged = false;
}

void VPlayRepeatRuleEditor::aWritePlan(NmSetting::ISettingPlayRule* rule, SEditPlan& plan) {
  rule->SetName(plan.name.toUtf8().constData());
  // Items are added or removed at the front until the count fits. Which ones go does not matter,
  // as the loop below overwrites every remaining item.
  const int m = plan.items.size();
  while (rule->GetItemCount() > m) rule->DeleteItem(0);
  while (rule->GetItemCount() < m) rule->InsertItem(0);
  for (int j = 0; j < m; ++j) {
    NmSetting::ISettingPlayRuleRepeatItem* item = rule->GetItem(j);
    if (!item) continue;
    const SEditItem& src = plan.items[j];
    item->SetRepeatTimes(src.repeatTimes);
    item->SetPause(static_cast<EnPauseType>(src.pause.type), src.pause.value);
    item->SetTempo(src.tempo);
    item->SetNoise(src.noise);
  }
  plan.itemsChanged = false;
}

void VPlayRepeatRuleEditor::mBttn_sigBttnClicked(TEditorElemBttn::EnBttn a_Bttn, int a_Row) {
  if (m_nCurPlan < 0) return;
  const int n = mModel->rowCount();
  switch (a_Bttn) {
    case TEditorElemBttn::kUp: {
      // Row n - 1 is the add row. With n = 4 the items are rows 0 to 2, so rows 1 and 2 can move
      // up, and below rows 0 and 1 can move down.
      if (a_Row < 1 || a_Row >= n - 1) return;
      const SEditItem a = aRowValues(a_Row), b = aRowValues(a_Row - 1);
      // Only values change places; the widgets and their row numbers stay, so no renumbering is
      // needed.
      aSetRowValues(a_Row, b);
      aSetRowValues(a_Row - 1, a);
      break;
    }
    case TEditorElemBttn::kDown: {
      if (a_Row < 0 || a_Row >= n - 2) return;
      const SEditItem a = aRowValues(a_Row), b = aRowValues(a_Row + 1);
      aSetRowValues(a_Row, b);
      aSetRowValues(a_Row + 1, a);
      break;
    }
    case TEditorElemBttn::kAdd: {
      if (a_Row < 0 || a_Row > aItemRowCount()) return;
      aInsertItemRow(a_Row, nullptr);
      aRenumberRows(a_Row);
      break;
    }
    case TEditorElemBttn::kDel: {
      // With n = 2 there is one item and the add row, and that last item cannot be deleted.
      if (n <= 2 || a_Row < 0 || a_Row >= n - 1) return;
      mModel->removeRow(a_Row);
      m_RowNoise.removeAt(a_Row);
      aRenumberRows(a_Row);
      break;
    }
    default:
      return;
  }
  m_bTableChanged = true;
}

void VPlayRepeatRuleEditor::mTableItem_sigValChanged() { m_bTableChanged = true; }

// Closing the dialog ends here with Rejected, but once something was saved the result stays 2,
// even if the user then presses Cancel. Without a save r passes through.
void VPlayRepeatRuleEditor::done(int r) { QDialog::done(m_nResult >= 1 ? m_nResult : r); }

}  // namespace NmRuleEdit
}  // namespace NmLrnBase
