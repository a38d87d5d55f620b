// The extension player's rule popup, made on the first click of the rule button.
#include "AppCwIfo.h"
#include "playback/WAbsTimeRule.h"
#include "study/WPlayCwExtn.h"

namespace NmPlayCw {

void WPlayCwExtn::mBttnPlayRule_clicked() {
  if (!mRule) {
    mRule = new NmPlayRule::NsAbsTime::WAbsTimeRule(this);
    connect(mRule, &NmPlayRule::NsAbsTime::WAbsTimeRule::sigPrgpModeChanged, this,
            &WPlayCwExtn::mRule_sigPrgpModeChanged);
    connect(mRule, &NmPlayRule::NsAbsTime::WAbsTimeRule::sigRuleChanged, this, &WPlayCwExtn::mRule_sigRuleChanged);
    mRule->SetRule(m_pIRule, uPrgpCount());
    mRule->resize(10, 10);
  } else {
    mRule->SetRule(m_pIRule, uPrgpCount());
  }
  mRule->show();
}

}  // namespace NmPlayCw
