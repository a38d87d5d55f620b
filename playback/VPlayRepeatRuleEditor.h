// The modal editor of the settings file's named repeat schemes, and the small dialog that asks
// for a scheme's name. The editor works on its own copy; "Save" writes it into the rule manager,
// "Default" replaces the manager's rules at once.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVector>

#include "CwSettingTypes.h"
#include "playback/TRuleEditorElems.h"

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace NmSetting {
class ISettingPlayRule;
class ISettingPlayRuleMgr;
}  // namespace NmSetting

namespace NmLrnBase {
namespace NmRuleEdit {

struct SEditItem {
  int repeatTimes = 1;
  SPlayPause pause{};
  int tempo = 100;
  int noise = 0;  // not edited; carried back to the settings unchanged
};

struct SEditPlan {
  QString name;
  bool itemsChanged = false;
  QList<SEditItem> items;
  // The rule this scheme was read from; null for a scheme added in the editor.
  NmSetting::ISettingPlayRule* rule = nullptr;
};

class TRuleName : public QDialog {
  Q_OBJECT

 public:
  TRuleName(QWidget* parent, Qt::WindowFlags flags);
  QString GetName() const;
  void SetName(const QString& name);
  QLineEdit* NameEdit() const { return mEditName; }

 private:
  QLineEdit* mEditName;
};

class VPlayRepeatRuleEditor : public QDialog {
  Q_OBJECT

 public:
  // Takes the rule manager of the program's settings object.
  VPlayRepeatRuleEditor(QWidget* parent, Qt::WindowFlags flags);
  // The same over a given rule manager (null: no schemes).
  VPlayRepeatRuleEditor(NmSetting::ISettingPlayRuleMgr* mgr, QWidget* parent, Qt::WindowFlags flags);

  void SetCurPlanIndx(int index);

  // Read access for tests and openers.
  int CurPlan() const { return m_nCurPlan; }
  int PlanCount() const { return m_Plans.size(); }
  const SEditPlan& Plan(int i) const { return m_Plans[i]; }
  QComboBox* ComboPlan() const { return mComboPlan; }
  QTableView* Table() const { return mTable; }
  // Table rows, the add row included.
  int RowCount() const;
  QToolButton* BttnAdd() const { return mBttnAdd; }
  QToolButton* BttnDel() const { return mBttnDel; }
  QToolButton* BttnRename() const { return mBttnRename; }
  QToolButton* BttnDefault() const { return mBttnDefault; }
  QToolButton* BttnSave() const { return mBttnSave; }
  QToolButton* BttnSaveExit() const { return mBttnSaveExit; }
  QToolButton* BttnCancel() const { return mBttnCancel; }
  bool TableChanged() const { return m_bTableChanged; }

  void done(int r) override;

 public slots:
  void mComboPlan_currentIndexChanged(int a_Idx);
  void mBttnAdd_clicked();
  void mBttnDel_clicked();
  void mBttnRename_clicked();
  void mBttnDefault_clicked();
  void mBttnSave_clicked();
  void mBttnSaveExit_clicked();
  void mBttn_sigBttnClicked(NmLrnBase::NmRuleEdit::TEditorElemBttn::EnBttn a_Bttn, int a_Row);
  void mTableItem_sigValChanged();

 private:
  void aBuild();
  void aReadPlans();
  void aFillCombo();
  void aShowPlan(int i);
  void aInsertItemRow(int r, const SEditItem* values);
  void aSetRowValues(int r, const SEditItem& item);
  SEditItem aRowValues(int r) const;
  void aRenumberRows(int from);
  void aWriteBackTable();
  void aWritePlans();
  void aWritePlan(NmSetting::ISettingPlayRule* rule, SEditPlan& plan);
  int aItemRowCount() const;

  NmSetting::ISettingPlayRuleMgr* m_pMgr;
  QComboBox* mComboPlan = nullptr;
  QToolButton* mBttnAdd = nullptr;
  QToolButton* mBttnDel = nullptr;
  QToolButton* mBttnRename = nullptr;
  QToolButton* mBttnDefault = nullptr;
  QToolButton* mBttnSave = nullptr;
  QToolButton* mBttnSaveExit = nullptr;
  QToolButton* mBttnCancel = nullptr;
  QTableView* mTable = nullptr;
  QStandardItemModel* mModel = nullptr;

  QList<SEditPlan> m_Plans;
  QVector<int> m_RowNoise;  // the noise of each item row, carried through moves
  int m_nCurPlan = -1;
  int m_nResult = -1;
  bool m_bTableChanged = false;
  bool m_bPlansChanged = false;
  bool m_bReload = false;
};

}  // namespace NmRuleEdit
}  // namespace NmLrnBase
