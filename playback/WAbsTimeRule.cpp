/*
 * Builds the popup's layout once in the constructor, so SetRule can load the paragraph panel at
 * once.
 */
#include "playback/WAbsTimeRule.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AppCwSettingIntf.h"

namespace NmPlayRule {
namespace NsAbsTime {

WAbsTimeRule::WAbsTimeRule(QWidget* parent) : NmCommon::WRuleBase(parent), m_pIRule(nullptr) { uCreateUi(); }

void WAbsTimeRule::uCreateUi() {
  InitBaseUi();
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->addSpacing(4);
  layout->addLayout(mLayoutHeader);
}

int WAbsTimeRule::SetRule(NiCwIfo::NiCwSetting::IPlayExtnRule* rule, int prgpCount) {
  m_pIRule = rule;
  SetRuleBase(rule, prgpCount);
  // The dialogue rule popups do this in their showEvent; this class overrides none.
  RefreshPrgpPanel();
  return 0;
}

void WAbsTimeRule::hideEvent(QHideEvent* event) { NmCommon::WRuleBase::hideEvent(event); }

}  // namespace NsAbsTime
}  // namespace NmPlayRule
