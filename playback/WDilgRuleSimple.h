// The popup of the simple listening rule: the title and the paragraph panel; the rule's repeat
// part is written back at every hide from hidden play widgets loaded at the show.
#pragma once

#include "playback/WRuleBase.h"

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayDilgRuleSmpl;
}
}  // namespace NiCwIfo

namespace NmLrnBase {
namespace NmRule {
class TLabelRepeatTimes;
class TLabelComboPause;
class TLabelComboTempo;
}  // namespace NmRule
}  // namespace NmLrnBase

namespace NmPlayRule {
namespace NsDilg {

class WDilgRuleSimple : public NmCommon::WRuleBase {
  Q_OBJECT

 public:
  explicit WDilgRuleSimple(QWidget* parent = nullptr);
  int SetRule(NiCwIfo::NiCwSetting::IPlayDilgRuleSmpl* rule, int prgpCount);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void uCreateUi();
  void uRefresh();
  void uWriteBack();

  NiCwIfo::NiCwSetting::IPlayDilgRuleSmpl* m_pIRule;
  NmLrnBase::NmRule::TLabelRepeatTimes* mRepeatTimes;
  NmLrnBase::NmRule::TLabelComboPause* mPause;
  NmLrnBase::NmRule::TLabelComboTempo* mTempo;
};

}  // namespace NsDilg
}  // namespace NmPlayRule
