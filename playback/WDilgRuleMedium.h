// The popup of a medium listening rule (kinds 1 to 5): up to three dialogue groups, each with its
// tick, learning range and repeat block. Changes are collected and announced at the hide.
#pragma once

#include <QWidget>

#include "playback/WRuleBase.h"

class QGroupBox;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayDilgRuleMedium;
class IPlayDilgRuleItemMedium;
}  // namespace NiCwSetting
}  // namespace NiCwIfo

namespace NmLrnBase {
namespace NmRule {
class TLabelRepeatTimes;
class TLabelComboPause;
class TLabelComboTempo;
class VCmprRange;
}  // namespace NmRule
}  // namespace NmLrnBase

namespace NmPlayCtrlV2 {
class IPlayCtrlDilgV2;
}

namespace NmPlayRule {
namespace NsDilg {

// The number of levels the learning-range widgets offer: the difficulty colour table's, six
// before it is built.
int RuleLevelCount();

// One group of a medium rule; group 0, 1, 2 stands for the important, difficult, other dialogues.
class VDilgRuleMediumItem : public QWidget {
  Q_OBJECT

 public:
  VDilgRuleMediumItem(int group, QWidget* parent = nullptr);
  int SetItem(NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium* item);
  // From now on the group takes its item from the rule at every use: a load of the courseware
  // replaces the rule's item objects, so none is kept from one use to the next.
  void SetItemSource(NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* rule, int dilgClass);
  // Writes only while the group is shown and has an item.
  int WriteBack();
  bool IsTicked() const;

  int Group() const { return mnGroup; }
  NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium* Item() const;
  QGroupBox* GroupBox() const { return mGroup; }
  NmLrnBase::NmRule::VCmprRange* CmprRange() const { return mCmprRange; }
  NmLrnBase::NmRule::TLabelRepeatTimes* RepeatTimes() const { return mRepeatTimes; }
  NmLrnBase::NmRule::TLabelComboPause* Pause() const { return mPause; }
  NmLrnBase::NmRule::TLabelComboTempo* Tempo() const { return mTempo; }

 signals:
  void sigGroupToggled(bool on);
  void sigCmprRangeChanged();
  void sigRulePlayParamChanged();

 private:
  int mnGroup;
  NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium* m_pIItem;
  NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* m_pISourceRule = nullptr;
  int mnSourceClass = 0;
  QGroupBox* mGroup;
  NmLrnBase::NmRule::VCmprRange* mCmprRange;
  NmLrnBase::NmRule::TLabelRepeatTimes* mRepeatTimes;
  NmLrnBase::NmRule::TLabelComboPause* mPause;
  NmLrnBase::NmRule::TLabelComboTempo* mTempo;
};

class WDilgRuleMedium : public NmCommon::WRuleBase {
  Q_OBJECT

 public:
  WDilgRuleMedium(int ruleKind, QWidget* parent = nullptr);
  int SetRule(NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* rule, int prgpCount);
  int SetPlayCtrl(NmPlayCtrlV2::IPlayCtrlDilgV2* ctrl);

  int RuleKind() const { return mnRuleKind; }
  // Null before the first show.
  VDilgRuleMediumItem* Item(int group) const { return group >= 0 && group < 3 ? mItem[group] : nullptr; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private slots:
  void mItem_sigGroupToggled(bool on);
  void mItem_sigCmprRangeChanged();
  void mItem_sigRulePlayParamChanged();

 private:
  void uCreateUi();
  void uRefresh();
  void uWriteBackAll();
  bool uKindShowsGroup(int group) const;

  int mnRuleKind;
  NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* m_pIRule;
  NmPlayCtrlV2::IPlayCtrlDilgV2* m_pIPlayCtrl;
  bool mbChanged;
  VDilgRuleMediumItem* mItem[3];
};

}  // namespace NsDilg
}  // namespace NmPlayRule
