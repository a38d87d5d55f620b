// The rule panel of the time-based export: paragraph mode and repeats, and the tempo. Starts from
// the courseware's extension play rule and never writes back to it.
#pragma once

#include <QGroupBox>

#include "export/ExptRules.h"

namespace NiCwIfo {
class ICwIfo;
}
namespace NmLrnBase {
namespace NmRule {
class TLabelComboTempo;
}
}  // namespace NmLrnBase

namespace NmExptMp3 {
namespace NsRuleEdit {

class VExptRulePrgp;

class WRuleEditTime : public QGroupBox {
  Q_OBJECT

 public:
  explicit WRuleEditTime(QWidget* parent = nullptr);
  ~WRuleEditTime() override;
  int SetCw(NiCwIfo::ICwIfo* cw);
  // The editor's own rule, brought up to date; the same object at every call.
  NsRule::IExptTimeRule* GetRule();

  VExptRulePrgp* Prgp() const { return mPrgp; }
  NmLrnBase::NmRule::TLabelComboTempo* Tempo() const { return mTempo; }

 private:
  VExptRulePrgp* mPrgp;
  NmLrnBase::NmRule::TLabelComboTempo* mTempo;
  NsRule::IExptTimeRule* m_pRule;
};

}  // namespace NsRuleEdit
}  // namespace NmExptMp3
