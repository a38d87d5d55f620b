/*
 * Shows the paragraph settings and the tempo, and keeps one export rule for the panel's whole
 * life. SetCw copies the courseware's values into that rule and from there into the controls.
 * Edits stay in the controls until GetRule copies them back into the rule.
 */
#include "export/RuleEditTime.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AppCwIfo.h"
#include "export/ExptRulePrgp.h"
#include "playback/TRuleLabels.h"

namespace NmExptMp3 {
namespace NsRuleEdit {

WRuleEditTime::WRuleEditTime(QWidget* parent) : QGroupBox(parent) {
  setTitle(QCoreApplication::translate("UiExport", "Export Rules"));
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  mPrgp = new VExptRulePrgp(1, this);
  mTempo = new NmLrnBase::NmRule::TLabelComboTempo(this);
  mTempo->setFocusPolicy(Qt::NoFocus);

  QHBoxLayout* first = new QHBoxLayout;
  first->setSpacing(15);
  first->setContentsMargins(0, 0, 0, 0);
  first->addWidget(mPrgp);
  first->addStretch();
  QHBoxLayout* second = new QHBoxLayout;
  second->setSpacing(15);
  second->setContentsMargins(0, 0, 0, 0);
  second->addSpacing(40);
  second->addWidget(mTempo);
  second->addStretch();
  QVBoxLayout* v = new QVBoxLayout(this);
  v->setSpacing(8);
  v->setContentsMargins(8, 4, 8, 4);
  v->addLayout(first);
  v->addLayout(second);

  m_pRule = new NsRule::CIExptTimeRule;
}

// The rule has no Qt parent to delete it, so it is deleted here, and a pointer obtained from
// GetRule ends with the panel.
WRuleEditTime::~WRuleEditTime() { delete m_pRule; }

// Needs a courseware whose whole chain down to the play rule exists, as no step is checked for
// null.
int WRuleEditTime::SetCw(NiCwIfo::ICwIfo* cw) {
  NiCwIfo::NiCwSetting::IPlayExtnRule* extn =
      cw->getIntfPriv()->getIntfSetting()->getIntfExtn()->getIntfPlayRule();
  m_pRule->iSetPrgpMode(extn->iGetPrgpMode());
  m_pRule->iSetPrgpRptTms(extn->iGetPrgpRepeatTimes());
  m_pRule->iSetTempo(extn->iGetTempo());
  mTempo->SetTempo(m_pRule->iGetTempo());
  mPrgp->SetPrgp(m_pRule->iIsPrgpMode(), m_pRule->iGetPrgpRptTms());
  return 0;
}

NsRule::IExptTimeRule* WRuleEditTime::GetRule() {
  m_pRule->iSetTempo(mTempo->GetTempo());
  bool mode = false;
  int count = 1;
  mPrgp->GetPrgp(&mode, &count);
  m_pRule->iSetPrgpMode(mode);
  m_pRule->iSetPrgpRptTms(count);
  return m_pRule;
}

}  // namespace NsRuleEdit
}  // namespace NmExptMp3
