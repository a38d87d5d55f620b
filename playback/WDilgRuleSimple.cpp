/*
 * Carries the repeat count, pause and tempo of a play rule through three controls that stay
 * hidden, under a title row with the paragraph panel. SetRule only stores the pointer and the
 * count. The first show event builds the widgets, every show event then loads them from the rule,
 * and a hide event stores them back. The rule is not owned here, so it must stay valid for as long
 * as the popup can still be shown or hidden with it.
 */
#include "playback/WDilgRuleSimple.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AppCwSettingIntf.h"
#include "playback/TRuleLabels.h"

namespace NmPlayRule {
namespace NsDilg {

using NmLrnBase::NmRule::TLabelComboPause;
using NmLrnBase::NmRule::TLabelComboTempo;
using NmLrnBase::NmRule::TLabelRepeatTimes;

WDilgRuleSimple::WDilgRuleSimple(QWidget* parent)
    : NmCommon::WRuleBase(parent), m_pIRule(nullptr), mRepeatTimes(nullptr), mPause(nullptr), mTempo(nullptr) {}

int WDilgRuleSimple::SetRule(NiCwIfo::NiCwSetting::IPlayDilgRuleSmpl* rule, int prgpCount) {
  m_pIRule = rule;
  SetRuleBase(rule, prgpCount);
  return 0;
}

void WDilgRuleSimple::uCreateUi() {
  // Has to come first: it creates mLayoutHeader, which is added to the layout below, and the panel
  // that uRefresh fills.
  InitBaseUi();
  QLabel* label = new QLabel(QCoreApplication::translate("UiExport", "Export all dialogues"), this);
  mRepeatTimes = new TLabelRepeatTimes(this);
  mRepeatTimes->setFocusPolicy(Qt::NoFocus);
  mRepeatTimes->setToolTip(tr("Set repeat times"));
  mPause = new TLabelComboPause(this);
  mPause->setFocusPolicy(Qt::NoFocus);
  mPause->setToolTip(tr("Set the pause after play"));
  mTempo = new TLabelComboTempo(this);
  mTempo->setFocusPolicy(Qt::NoFocus);

  QHBoxLayout* row = new QHBoxLayout;
  row->setSpacing(15);
  row->addSpacing(10);
  row->addStretch(1);
  row->addWidget(mRepeatTimes);
  row->addWidget(mPause);
  row->addWidget(mTempo);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->addSpacing(4);
  layout->addLayout(mLayoutHeader);
  layout->addWidget(label);
  layout->addLayout(row);

  // An explicitly hidden child stays hidden when its parent is shown and takes no room in the
  // layout.
  label->hide();
  mRepeatTimes->hide();
  mPause->hide();
  mTempo->hide();
}

void WDilgRuleSimple::uRefresh() {
  RefreshPrgpPanel();
  NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* repeat = m_pIRule ? m_pIRule->getIntfRepeat() : nullptr;
  if (!repeat) return;
  mRepeatTimes->SetRepeatTimes(repeat->iGetRptTms());
  SPlayPause pause{0, 0};
  repeat->iGetPause(&pause);
  mPause->SetPause(pause.type, pause.value);
  mTempo->SetTempo(repeat->iGetTempo());
}

void WDilgRuleSimple::uWriteBack() {
  NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* repeat = m_pIRule ? m_pIRule->getIntfRepeat() : nullptr;
  // mRepeatTimes is null until the first show; the other two controls are created in the same
  // call, so one test covers all three.
  if (!repeat || !mRepeatTimes) return;
  repeat->iSetRptTms(mRepeatTimes->GetRepeatTimes());
  SPlayPause pause{0, 0};
  mPause->GetPause(&pause);
  repeat->iSetPause(pause.type, pause.value);
  repeat->iSetTempo(mTempo->GetTempo());
}

void WDilgRuleSimple::showEvent(QShowEvent* event) {
  // mRepeatTimes doubles as the "already built" flag. activate() lays out the new children at
  // once, before the base class handles the show.
  if (!mRepeatTimes) {
    uCreateUi();
    layout()->activate();
  }
  uRefresh();
  NmCommon::WRuleBase::showEvent(event);
}

void WDilgRuleSimple::hideEvent(QHideEvent* event) {
  uWriteBack();
  NmCommon::WRuleBase::hideEvent(event);
}

}  // namespace NsDilg
}  // namespace NmPlayRule
