// The paragraph part of a play rule: paragraph mode, what follows a paragraph's end and how often
// a paragraph repeats. Every choice is written into the rule at once.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayRuleBase;
}
}  // namespace NiCwIfo

namespace NmPlayRule {
namespace NmCommon {

class VRulePrgp : public QWidget {
  Q_OBJECT

 public:
  // Form 0: the mode is the tick of a checkable group box; form 1: a separate check box.
  explicit VRulePrgp(int form, QWidget* parent = nullptr);
  int SetRule(NiCwIfo::NiCwSetting::IPlayRuleBase* rule);
  int Refresh();

  QGroupBox* GroupPrgp() const { return mGroupPrgp; }
  QCheckBox* CheckPrgp() const { return mCheckPrgp; }
  QComboBox* ComboPrgpEndedOper() const { return mComboPrgpEndedOper; }
  QComboBox* ComboPrgpRepeatTime() const { return mComboPrgpRepeatTime; }

 signals:
  void sigPrgpModeChanged(bool on);

 private slots:
  void mGroupPrgp_clicked(bool on);
  void mCheckPrgp_stateChanged(int state);
  void mComboPrgpEndedOper_currentIndexChanged(int index);
  void mComboPrgpRepeatTime_currentIndexChanged(int index);

 private:
  NiCwIfo::NiCwSetting::IPlayRuleBase* m_pIRuleBase;
  int mnForm;
  QCheckBox* mCheckPrgp;
  QGroupBox* mGroupPrgp;
  QComboBox* mComboPrgpEndedOper;
  QComboBox* mComboPrgpRepeatTime;
};

}  // namespace NmCommon
}  // namespace NmPlayRule
