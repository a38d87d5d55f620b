/*
 * Edits a medium rule, whose kind decides which of three dialogue groups are shown and in what
 * order. The first show builds the widgets, and each show loads them from the rule and switches
 * off the items the kind excludes. Range changes, and ticks that pass the check, are written at
 * once so the play scope can be tested. Repeat times, pause and tempo only set a flag and are
 * written by the next write-back, at the latest at the hide.
 */
#include "playback/WDilgRuleMedium.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AppCwSettingIntf.h"
#include "playback/IPlayCtrlV2.h"
#include "playback/TRuleLabels.h"
#include "shell/DiffColor.h"

namespace NmPlayRule {
namespace NsDilg {

// Asked when a range widget is built, so a widget keeps the count of that moment.
int RuleLevelCount() {
  const int n = GetDiffColorCount();
  return n > 0 ? n : 6;
}

using NmLrnBase::NmRule::TLabelComboPause;
using NmLrnBase::NmRule::TLabelComboTempo;
using NmLrnBase::NmRule::TLabelRepeatTimes;
using NmLrnBase::NmRule::VCmprRange;

namespace {

const char* const kGroupTitles[3] = {
    QT_TRANSLATE_NOOP("UiPlay", "Important Dialogues"),
    QT_TRANSLATE_NOOP("UiPlay", "Difficult Dialogues"),
    QT_TRANSLATE_NOOP("UiPlay", "Other Dialogues"),
};

}  // namespace

// ---- one group ----

VDilgRuleMediumItem::VDilgRuleMediumItem(int group, QWidget* parent)
    : QWidget(parent), mnGroup(group), m_pIItem(nullptr) {
  // A group number outside 0 to 2 takes the last title instead of reading past the array.
  mGroup = new QGroupBox(QCoreApplication::translate("UiPlay", kGroupTitles[group >= 0 && group < 3 ? group : 2]),
                         this);
  mGroup->setCheckable(true);
  mGroup->setFocusPolicy(Qt::NoFocus);
  mCmprRange = new VCmprRange(RuleLevelCount(), true, mGroup);
  mRepeatTimes = new TLabelRepeatTimes(mGroup);
  mRepeatTimes->setFocusPolicy(Qt::NoFocus);
  mRepeatTimes->setToolTip(tr("Set repeat times"));
  mPause = new TLabelComboPause(mGroup);
  mPause->setFocusPolicy(Qt::NoFocus);
  mPause->setToolTip(tr("Set the pause after play"));
  mTempo = new TLabelComboTempo(mGroup);
  mTempo->setFocusPolicy(Qt::NoFocus);

  QHBoxLayout* inner = new QHBoxLayout(mGroup);
  inner->setSpacing(15);
  inner->addSpacing(10);
  inner->addStretch(1);
  inner->addWidget(mCmprRange);
  inner->addWidget(mRepeatTimes);
  inner->addWidget(mPause);
  inner->addWidget(mTempo);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 5, 0, 5);
  layout->setSpacing(15);
  layout->addWidget(mGroup);
  // The last group offers no range, but the hidden widget is still loaded and written back.
  if (mnGroup == 2) mCmprRange->hide();

  connect(mGroup, &QGroupBox::toggled, this, &VDilgRuleMediumItem::sigGroupToggled);
  connect(mCmprRange, &VCmprRange::sigCmprRangeChanged, this, &VDilgRuleMediumItem::sigCmprRangeChanged);
  // Repeat times, pause and tempo share one signal, since the popup only notes that something
  // changed. The range has its own because it also leads to a scope check.
  connect(mRepeatTimes, &TLabelRepeatTimes::sigChanged, this, &VDilgRuleMediumItem::sigRulePlayParamChanged);
  connect(mPause, &TLabelComboPause::sigChanged, this, &VDilgRuleMediumItem::sigRulePlayParamChanged);
  connect(mTempo, &TLabelComboTempo::sigChanged, this, &VDilgRuleMediumItem::sigRulePlayParamChanged);
}

int VDilgRuleMediumItem::SetItem(NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium* item) {
  m_pIItem = item;
  // The widgets keep their former values here; the popup hides a group without an item.
  if (!item) return -1;
  {
    // Keeps the loaded tick from reaching the popup as a user's toggle.
    const QSignalBlocker blocker(mGroup);
    mGroup->setChecked(item->iGetEn());
  }
  mCmprRange->SetCmprRange(item->iGetCmpNt(), item->iGetCmpNum());
  NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* repeat = item->getIntfRepeat();
  if (repeat) {
    mRepeatTimes->SetRepeatTimes(repeat->iGetRptTms());
    // Starts as zeros, so SetPause gets defined values even if the call fills nothing in.
    SPlayPause pause{0, 0};
    repeat->iGetPause(&pause);
    mPause->SetPause(pause.type, pause.value);
    mTempo->SetTempo(repeat->iGetTempo());
  }
  return 0;
}

void VDilgRuleMediumItem::SetItemSource(NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* rule, int dilgClass) {
  m_pISourceRule = rule;
  mnSourceClass = dilgClass;
}

// Once a source rule is set, the pointer from SetItem is no longer used. The result can be null.
NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium* VDilgRuleMediumItem::Item() const {
  return m_pISourceRule ? m_pISourceRule->getIntfItemByType(mnSourceClass) : m_pIItem;
}

int VDilgRuleMediumItem::WriteBack() {
  NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium* item = Item();
  // isHidden tells of a group's own hiding, not of the closing popup around it, so shown groups
  // are still written from hideEvent. A hidden group is left alone; uRefresh has already disabled
  // what the kind excludes.
  if (!item || isHidden()) return -1;
  item->iSetEn(mGroup->isChecked());
  int relation = 0;
  int number = 0;
  mCmprRange->GetCmprRange(&relation, &number);
  item->iSetCmpNt(relation);
  item->iSetCmpNum(number);
  NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* repeat = item->getIntfRepeat();
  if (repeat) {
    repeat->iSetRptTms(mRepeatTimes->GetRepeatTimes());
    SPlayPause pause{0, 0};
    mPause->GetPause(&pause);
    repeat->iSetPause(pause.type, pause.value);
    repeat->iSetTempo(mTempo->GetTempo());
  }
  return 0;
}

// A hidden group's box may still be checked, so it must not count as a choice.
bool VDilgRuleMediumItem::IsTicked() const { return !isHidden() && mGroup->isChecked(); }

// ---- the popup ----

WDilgRuleMedium::WDilgRuleMedium(int ruleKind, QWidget* parent)
    : NmCommon::WRuleBase(parent),
      mnRuleKind(ruleKind),
      m_pIRule(nullptr),
      m_pIPlayCtrl(nullptr),
      mbChanged(false),
      mItem{nullptr, nullptr, nullptr} {}

int WDilgRuleMedium::SetRule(NiCwIfo::NiCwSetting::IPlayDilgRuleMedium* rule, int prgpCount) {
  m_pIRule = rule;
  SetRuleBase(rule, prgpCount);
  return 0;
}

int WDilgRuleMedium::SetPlayCtrl(NmPlayCtrlV2::IPlayCtrlDilgV2* ctrl) {
  m_pIPlayCtrl = ctrl;
  return 0;
}

// Kind 1 shows the important group alone, kind 2 important and other, kind 3 difficult and other.
// Other kinds show all three. The disable test in uRefresh mirrors this table, so both must change
// together.
bool WDilgRuleMedium::uKindShowsGroup(int group) const {
  switch (mnRuleKind) {
    case 1: return group == 0;
    case 2: return group != 1;
    case 3: return group != 0;
    default: return true;
  }
}

void WDilgRuleMedium::uCreateUi() {
  InitBaseUi();
  QLabel* select =
      new QLabel(QCoreApplication::translate("UiExport", "Select at least one of the following groups"), this);
  for (int g = 0; g < 3; ++g) {
    mItem[g] = new VDilgRuleMediumItem(g, this);
    if (!uKindShowsGroup(g)) mItem[g]->hide();
  }
  QLabel* tips = new QLabel(
      QCoreApplication::translate("UiExport",
                                  "Tips: The range here is chosen according to the difficult or important level!"),
      this);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->addSpacing(4);
  layout->addLayout(mLayoutHeader);
  layout->addSpacing(10);
  layout->addWidget(select);
  // Kind 5 puts the difficult group above the important one. Only the layout order differs; the
  // indexes in mItem stay the same.
  if (mnRuleKind == 5) {
    layout->addWidget(mItem[1]);
    layout->addWidget(mItem[0]);
  } else {
    layout->addWidget(mItem[0]);
    layout->addWidget(mItem[1]);
  }
  layout->addWidget(mItem[2]);
  layout->addWidget(tips);
  layout->addWidget(mLabelMsg);
  mLabelMsg->show();

  for (int g = 0; g < 3; ++g) {
    connect(mItem[g], &VDilgRuleMediumItem::sigGroupToggled, this, &WDilgRuleMedium::mItem_sigGroupToggled);
    connect(mItem[g], &VDilgRuleMediumItem::sigRulePlayParamChanged, this,
            &WDilgRuleMedium::mItem_sigRulePlayParamChanged);
  }
  for (int g = 0; g < 2; ++g)
    connect(mItem[g], &VDilgRuleMediumItem::sigCmprRangeChanged, this, &WDilgRuleMedium::mItem_sigCmprRangeChanged);
}

void WDilgRuleMedium::uRefresh() {
  RefreshPrgpPanel();
  for (int cls = 1; cls <= 3; ++cls) {
    NiCwIfo::NiCwSetting::IPlayDilgRuleItemMedium* item = m_pIRule ? m_pIRule->getIntfItemByType(cls) : nullptr;
    const bool disable = (cls == 1 && mnRuleKind == 3) || (cls == 2 && (mnRuleKind == 1 || mnRuleKind == 2)) ||
                         (cls == 3 && mnRuleKind == 1);
    // WriteBack skips hidden groups, so an excluded item must be disabled here or it would stay
    // enabled unseen. With kind 2 this is class 2, the difficult group. It comes before SetItem,
    // so the box loads the new state.
    if (item && disable) item->iSetEn(false);
    VDilgRuleMediumItem* group = mItem[cls - 1];
    group->SetItemSource(m_pIRule, cls);
    group->SetItem(item);
    // A group without an item is never shown, so it is never written.
    group->setHidden(!item || !uKindShowsGroup(cls - 1));
  }
}

void WDilgRuleMedium::uWriteBackAll() {
  for (VDilgRuleMediumItem* group : mItem)
    if (group) group->WriteBack();
}

void WDilgRuleMedium::showEvent(QShowEvent* event) {
  // A null first group means the widgets were never built.
  if (!mItem[0]) {
    uCreateUi();
    uRefresh();
    layout()->activate();
  } else {
    uRefresh();
  }
  NmCommon::WRuleBase::showEvent(event);
}

void WDilgRuleMedium::hideEvent(QHideEvent* event) {
  // Written before the signal, so listeners read the finished rule. Clearing the flag before the
  // signal keeps a nested hide from announcing twice.
  uWriteBackAll();
  if (mbChanged) {
    mbChanged = false;
    emit sigRuleChanged();
  }
  NmCommon::WRuleBase::hideEvent(event);
}

void WDilgRuleMedium::mItem_sigRulePlayParamChanged() { mbChanged = true; }

void WDilgRuleMedium::mItem_sigCmprRangeChanged() {
  // The rule must hold the new range before the scope is asked for. Without a play control the
  // scope counts as filled.
  uWriteBackAll();
  mbChanged = true;
  uCheckScope(!m_pIPlayCtrl || m_pIPlayCtrl->jHasDilgInScope());
}

void WDilgRuleMedium::mItem_sigGroupToggled(bool) {
  bool anyTicked = false;
  for (VDilgRuleMediumItem* group : mItem)
    if (group && group->IsTicked()) anyTicked = true;
  // A toggle that passes the check goes on like a range change: write, mark as changed, test the
  // scope.
  if (uCheckGroupTicked(anyTicked)) mItem_sigCmprRangeChanged();
}

}  // namespace NsDilg
}  // namespace NmPlayRule
