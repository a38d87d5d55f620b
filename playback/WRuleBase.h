// The base of every play-rule popup: the auto-hide frame with a title, the paragraph panel, a red
// message line, the rule's common part and the courseware's paragraph count.
#pragma once

#include "playback/TAutoHideFrame.h"

class QHBoxLayout;
class QLabel;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayRuleBase;
}
}  // namespace NiCwIfo

namespace NmPlayRule {
namespace NmCommon {

class VRulePrgp;

class WRuleBase : public UiBase::TAutoHideFrame {
  Q_OBJECT

 public:
  explicit WRuleBase(QWidget* parent = nullptr);
  int SetRuleBase(NiCwIfo::NiCwSetting::IPlayRuleBase* rule, int prgpCount);
  int RefreshPrgpPanel();
  int InitBaseUi();

  VRulePrgp* PrgpPanel() const { return mPrgpPanel; }
  QLabel* LabelMsg() const { return mLabelMsg; }
  QLabel* LabelTitle() const { return mLabelTitle; }

 signals:
  void sigPrgpModeChanged(bool on);
  void sigRuleChanged();

 protected:
  // The message line of the dialogue popups: with no group ticked or no dialogue in the learning
  // scope the popup shows why and stays open as a dialog; a passing check empties the line and
  // returns to the popup's own mode. Each answers whether the check passed.
  bool uCheckGroupTicked(bool anyTicked);
  bool uCheckScope(bool hasDilg);

  NiCwIfo::NiCwSetting::IPlayRuleBase* m_pIRuleBase;
  QHBoxLayout* mLayoutHeader;
  QLabel* mLabelMsg;
  int mnPrgpCount;
  QLabel* mLabelTitle;
  VRulePrgp* mPrgpPanel;
};

}  // namespace NmCommon
}  // namespace NmPlayRule
