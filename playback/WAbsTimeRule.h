// The popup of the extension mode's rule: only the paragraph part, through the paragraph panel.
#pragma once

#include "playback/WRuleBase.h"

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayExtnRule;
}
}  // namespace NiCwIfo

namespace NmPlayRule {
namespace NsAbsTime {

class WAbsTimeRule : public NmCommon::WRuleBase {
  Q_OBJECT

 public:
  explicit WAbsTimeRule(QWidget* parent = nullptr);
  int SetRule(NiCwIfo::NiCwSetting::IPlayExtnRule* rule, int prgpCount);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void uCreateUi();

  NiCwIfo::NiCwSetting::IPlayExtnRule* m_pIRule;
};

}  // namespace NsAbsTime
}  // namespace NmPlayRule
