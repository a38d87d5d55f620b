// Picks one of the settings' named repeat schemes for a group of the complex export rule, shows
// its rows and opens the scheme editor.
#pragma once

#include <QWidget>
#include <string>

#include "export/ExptRules.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayDilgRuleItemCmplx;
}
}  // namespace NiCwIfo
namespace NmSetting {
class ISettingPlayRuleMgr;
class ISettingPlayRule;
}  // namespace NmSetting

namespace NmExptMp3 {
namespace NsRuleEdit {

// The short and long texts of a scheme row's pause.
QString SchemePauseText(int type, int value, bool longForm);

class TRuleEditDilgComplexItemRepeat : public QWidget {
  Q_OBJECT

 public:
  explicit TRuleEditDilgComplexItemRepeat(QWidget* parent = nullptr);
  void ReloadSchemes();
  void SetSchemeName(NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item);
  int WriteRepeats(NsRule::IExptDilgRuleItem* item);

  QComboBox* ComboPlan() const { return mComboPlan; }
  QToolButton* BttnEdit() const { return mBttnEdit; }
  QLabel* RowsLabel() const { return mLabelRows; }

 signals:
  void sigRuleChanged();

 public slots:
  void mComboPlan_currentIndexChanged(int index);
  void mBttnEdit_clicked();

 private:
  NmSetting::ISettingPlayRule* aCurScheme() const;
  void aSelectKept();
  void aShowRows();
  void aConnectCombo(bool on);

  QComboBox* mComboPlan;
  QToolButton* mBttnEdit;
  QLabel* mLabelRows;
  NmSetting::ISettingPlayRuleMgr* m_pMgr;
  std::string m_KeptName;
};

}  // namespace NsRuleEdit
}  // namespace NmExptMp3
