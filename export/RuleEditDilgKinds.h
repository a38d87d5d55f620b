// The editors of the dialogue export rule kinds: simple (one repeat for every dialogue), medium
// (up to three groups, each with a level range and one repeat) and complex (the groups with a
// named repeat scheme each). Each copies its listening rule at its first show and writes an
// export rule when asked.
#pragma once

#include <QWidget>

#include "export/ExptRules.h"

class QGroupBox;
class QLabel;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayDilgRuleSmpl;
class IPlayDilgRuleMedium;
class IPlayDilgRuleCmplx;
class IPlayDilgRuleItemMedium;
class IPlayDilgRuleItemCmplx;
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

namespace NmExptMp3 {
namespace NsRuleEdit {

class TRuleEditDilgComplexItemRepeat;

// The levels the range controls offer: the difficulty colour table's, three before it is built.
int DifficultyLevelCount();

class VRuleEditDilgSimple : public QWidget {
  Q_OBJECT

 public:
  explicit VRuleEditDilgSimple(QWidget* parent = nullptr);
  void SetStudyRule(NiCwIfo::NiCwSetting::IPlayDilgRuleSmpl* rule) { m_pRule = rule; }
  int WriteRule(NsRule::IExptDilgRules* rule);

  NmLrnBase::NmRule::TLabelRepeatTimes* RepeatTimes() const { return mRepeat; }
  NmLrnBase::NmRule::TLabelComboPause* Pause() const { return mPause; }
  NmLrnBase::NmRule::TLabelComboTempo* Tempo() const { return mTempo; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void aBuild();

  NiCwIfo::NiCwSetting::IPlayDilgRuleSmpl* m_pRule = nullptr;
  QLabel* mLabel = nullptr;
  NmLrnBase::NmRule::TLabelRepeatTimes* mRepeat = nullptr;
  NmLrnBase::NmRule::TLabelComboPause* mPause = nullptr;
  NmLrnBase::NmRule::TLabelComboTempo* mTempo = nullptr;
};

class URuleEditDilgMediumItem : public QWidget {
  Q_OBJECT

 public:
  URuleEditDilgMediumItem(int group, QWidget* parent = nullptr);
  void LoadStudyItem(NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium* item);
  void WriteItem(NsRule::IExptDilgRuleItem* item);

  int Group() const { return m_nGroup; }
  QGroupBox* GroupBox() const { return mGroup; }
  NmLrnBase::NmRule::VCmprRange* Range() const { return mRange; }
  NmLrnBase::NmRule::TLabelRepeatTimes* RepeatTimes() const { return mRepeat; }
  NmLrnBase::NmRule::TLabelComboPause* Pause() const { return mPause; }
  NmLrnBase::NmRule::TLabelComboTempo* Tempo() const { return mTempo; }

 private:
  int m_nGroup;
  QGroupBox* mGroup;
  NmLrnBase::NmRule::VCmprRange* mRange;
  NmLrnBase::NmRule::TLabelRepeatTimes* mRepeat;
  NmLrnBase::NmRule::TLabelComboPause* mPause;
  NmLrnBase::NmRule::TLabelComboTempo* mTempo;
};

class VRuleEditDilgMedium : public QWidget {
  Q_OBJECT

 public:
  VRuleEditDilgMedium(int kind, QWidget* parent = nullptr);
  void SetStudyRule(NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* rule) { m_pRule = rule; }
  // Only groups that are on screen and checked enter the rule.
  int WriteRule(NsRule::IExptDilgRules* rule);

  int Kind() const { return m_nKind; }
  // Null until the first show.
  URuleEditDilgMediumItem* Item(int group) const { return mItems[group]; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void aBuild();

  int m_nKind;
  NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* m_pRule = nullptr;
  URuleEditDilgMediumItem* mItems[3] = {nullptr, nullptr, nullptr};
};

class URuleEditDilgComplexItem : public QWidget {
  Q_OBJECT

 public:
  URuleEditDilgComplexItem(int group, QWidget* parent = nullptr);
  void LoadStudyItem(NiCwIfo::NiCwSetting::IPlayDilgRuleItemCmplx* item);
  void WriteItem(NsRule::IExptDilgRuleItem* item);

  int Group() const { return m_nGroup; }
  QGroupBox* GroupBox() const { return mGroup; }
  NmLrnBase::NmRule::VCmprRange* Range() const { return mRange; }
  TRuleEditDilgComplexItemRepeat* Scheme() const { return mScheme; }

 signals:
  void sigRuleChanged();

 private:
  int m_nGroup;
  QGroupBox* mGroup;
  NmLrnBase::NmRule::VCmprRange* mRange;
  TRuleEditDilgComplexItemRepeat* mScheme;
};

class VRuleEditDilgComplex : public QWidget {
  Q_OBJECT

 public:
  explicit VRuleEditDilgComplex(QWidget* parent = nullptr);
  void SetStudyRule(NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* rule) { m_pRule = rule; }
  // Checked groups enter the rule, the hidden important group included.
  int WriteRule(NsRule::IExptDilgRules* rule);

  URuleEditDilgComplexItem* Item(int group) const { return mItems[group]; }

 public slots:
  void mItem_sigRuleChange();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void aBuild();

  NiCwIfo::NiCwSetting::IPlayDilgRuleCmplx* m_pRule = nullptr;
  URuleEditDilgComplexItem* mItems[3] = {nullptr, nullptr, nullptr};
};

}  // namespace NsRuleEdit
}  // namespace NmExptMp3
