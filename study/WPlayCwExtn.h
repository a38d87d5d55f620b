// The player of the extension mode: the time player with the time controller, the time sound
// driver, the extension rule of the courseware and the rule button of its popup.
#pragma once

#include "study/WPlayCwBaseTime.h"

class QToolButton;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayExtnRule;
}
}  // namespace NiCwIfo

namespace NmPlayCtrlV2 {
class CPlayCtrlTime;
}
namespace NmPlaySoundV2 {
class TIPlaySoundTimeV2;
}
namespace NmPlayRule {
namespace NsAbsTime {
class WAbsTimeRule;
}
}  // namespace NmPlayRule

namespace NmPlayCw {

class WPlayCwExtn : public WPlayCwBaseTime {
  Q_OBJECT

 public:
  explicit WPlayCwExtn(QWidget* parent = nullptr);
  ~WPlayCwExtn() override;

  NmPlaySoundV2::TIPlaySoundTimeV2* jGetPlaySound() const { return mPlaySound; }
  NmPlayCtrlV2::CPlayCtrlTime* jGetPlayCtrl() const { return m_pCtrl; }
  QToolButton* jGetRuleBttn() const { return mBttnPlayRule; }
  NmPlayRule::NsAbsTime::WAbsTimeRule* jGetRulePopup() const { return mRule; }

 public slots:
  void mPlaySound_sigPlayPosChanged(int a_PosMs);
  void mBttnPlayRule_clicked();
  void mRule_sigPrgpModeChanged(bool a_bPrgpMode);
  void mRule_sigRuleChanged();

 protected:
  int vLoadRuleSetting() override;
  int vRefreshCtrlStts() override;
  int vApplyRule() override;

 private:
  bool uRuleBttnOn() const;

  NiCwIfo::NiCwSetting::IPlayExtnRule* m_pIRule = nullptr;
  NmPlayCtrlV2::CPlayCtrlTime* m_pCtrl;
  NmPlaySoundV2::TIPlaySoundTimeV2* mPlaySound;
  NmPlayRule::NsAbsTime::WAbsTimeRule* mRule = nullptr;
  QToolButton* mBttnPlayRule;
};

}  // namespace NmPlayCw
