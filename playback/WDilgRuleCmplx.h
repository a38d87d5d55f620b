// The popup of the complex listening rule: the difficult and the other dialogues side by side,
// each with its tick, learning range and the repeat scheme of the program settings it plays.
// Opens in tool mode, so the scheme list and the rule editor can open over it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

#include "playback/WRuleBase.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayDilgRuleCmplx;
class IPlayDilgRuleItemCmplx;
}  // namespace NiCwSetting
}  // namespace NiCwIfo

namespace NmSetting {
class ISettingPlayRuleMgr;
}

namespace NmLrnBase {
namespace NmRule {
class VCmprRange;
}
}  // namespace NmLrnBase

namespace NmPlayCtrlV2 {
class IPlayCtrlDilgV2;
}

struct SPlayPause;

namespace NmPlayRule {
namespace NsDilg {

// Pause texts of a scheme summary: short ("1S", "1.5Dilg", "Dilg-3S") and long ("1Seconds",
// "1.5*DilgLen", "DilgLen-3Sec"); empty for an unknown type.
QString PlanPauseShortText(const SPlayPause& pause);
QString PlanPauseLongText(const SPlayPause& pause);

// The scheme choice of one complex group: the schemes, an edit button and the chosen scheme's
// summary.
class VDilgRuleComplexItemRepeat : public QWidget {
  Q_OBJECT

 public:
  explicit VDilgRuleComplexItemRepeat(QWidget* parent = nullptr);
  // Stores the item, fills the list again, selects the item's scheme and shows its summary.
  int SetItem(NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item);
  // From now on the item is taken from the rule at every use (a load of the courseware replaces
  // the rule's item objects).
  void SetItemSource(NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* rule, int dilgClass);
  // Fills the scheme list from the settings again; the item's scheme stays selected.
  int uFillPlans();
  // -1 without an item.
  int uSelectPlanOfItem();
  int uShowPlanSummary();
  // The stored name of the scheme the combo shows; false when it shows none.
  bool CurrentPlanName(QByteArray* name) const;

  NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* Item() const;
  QComboBox* ComboPlan() const { return mComboPlan; }
  QToolButton* BttnEdit() const { return mBttnEdit; }
  QLabel* LabelSummary() const { return mLabelSummary; }

 signals:
  void sigRulePlayParamChanged();
  void sigRulePlanChanged();

 private slots:
  void mComboPlan_currentIndexChanged(int a_Idx);
  void mBttnEdit_clicked();

 private:
  void uConnectCombo();
  void uDisconnectCombo();

  NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* m_pIItem;
  NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* m_pISourceRule = nullptr;
  int mnSourceClass = 0;
  QComboBox* mComboPlan;
  QToolButton* mBttnEdit;
  QLabel* mLabelSummary;
  NmSetting::ISettingPlayRuleMgr* m_pISettingPlayRuleMgr;
  QList<QByteArray> mPlanNames;  // the stored names of the listed schemes, in combo order
};

class VDilgRuleComplexItem : public QWidget {
  Q_OBJECT

 public:
  VDilgRuleComplexItem(int group, QWidget* parent = nullptr);
  int SetItem(NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item);
  // The group and its scheme choice take the item from the rule at every use.
  void SetItemSource(NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* rule, int dilgClass);
  // Shown: tick, range and scheme name; hidden: only an enabled item is disabled.
  int WriteBack();
  bool IsTicked() const;

  int Group() const { return mnGroup; }
  NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* Item() const;
  QGroupBox* GroupBox() const { return mGroup; }
  NmLrnBase::NmRule::VCmprRange* CmprRange() const { return mCmprRange; }
  VDilgRuleComplexItemRepeat* Repeat() const { return mRepeat; }

 signals:
  void sigGroupToggled(bool on);
  void sigCmprRangeChanged();
  void sigRulePlayParamChanged();
  void sigRulePlanChanged();

 private:
  NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* m_pIItem;
  NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* m_pISourceRule = nullptr;
  int mnSourceClass = 0;
  int mnGroup;
  QGroupBox* mGroup;
  NmLrnBase::NmRule::VCmprRange* mCmprRange;
  VDilgRuleComplexItemRepeat* mRepeat;
};

class WDilgRuleCmplx : public NmCommon::WRuleBase {
  Q_OBJECT

 public:
  explicit WDilgRuleCmplx(QWidget* parent = nullptr);
  int SetRule(NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* rule, int prgpCount);
  int SetPlayCtrl(NmPlayCtrlV2::IPlayCtrlDilgV2* ctrl);

  // Null before the first show.
  VDilgRuleComplexItem* Item(int group) const { return group >= 0 && group < 3 ? mItem[group] : nullptr; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private slots:
  void mItem_sigGroupToggled(bool on);
  void mItem_sigCmprRangeChanged();
  void mItem_sigRulePlayParamChanged();
  void mItem_sigRulePlanChanged();

 private:
  void uCreateUi();
  void uRefresh();
  void uWriteBackAll();

  NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* m_pIRule;
  NmPlayCtrlV2::IPlayCtrlDilgV2* m_pIPlayCtrl;
  bool mbChanged;
  VDilgRuleComplexItem* mItem[3];
};

}  // namespace NsDilg
}  // namespace NmPlayRule
