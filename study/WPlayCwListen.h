// The player of the listen mode: the dialogue player with the listen controller, the listen sound
// driver, the rule button and its popups, and the widget row under the text view.
#pragma once

#include <array>

#include "study/WPlayCwBaseDilg.h"

class QToolButton;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayLstnRulesMgr;
}
}  // namespace NiCwIfo

namespace NmPlayCtrlV2 {
class CPlayCtrlLstn;
}
namespace NmPlaySoundV2 {
class TIPlaySoundDilgLstnV2;
}
namespace NmPlayRule {
namespace NsDilg {
class WDilgRuleSimple;
class WDilgRuleMedium;
class WDilgRuleCmplx;
}  // namespace NsDilg
}  // namespace NmPlayRule

namespace NmPlayCw {

class WPlayCwListen : public WPlayCwBaseDilg {
  Q_OBJECT

 public:
  explicit WPlayCwListen(QWidget* parent = nullptr);
  ~WPlayCwListen() override;

  int iOpenCw() override;
  int uApplyRule();
  int uRefreshRuleBttn();
  // The screen stored a new rule type in the rules manager.
  int oRuleTypeChanged();

  NmPlaySoundV2::TIPlaySoundDilgLstnV2* jGetPlaySound() const { return mPlaySound; }
  NmPlayCtrlV2::CPlayCtrlLstn* jGetPlayCtrl() const { return m_pCtrl; }
  QToolButton* jGetRuleBttn() const { return mBttnPlayRule; }
  // The popup of a rule type once it was made, else null.
  QWidget* jGetRulePopup(int ruleType) const;

 public slots:
  void mPlaySound_sigPlayPosChanged(int a_PosMs);
  void mBttnPlayRule_clicked();
  void mRule_sigPrgpModeChanged(bool a_bPrgpMode);
  void mRule_sigRuleChanged();

 protected:
  void vHideRulePopups() override;
  int vLoadRuleSetting() override;
  int vRefreshCtrlStts() override;
  // The controller plays the complex rule's schemes from the program settings.
  int vSetSetting(NmSetting::ISetting* setting) override;

 private:
  void uCreateUi();
  int uPrgpCount() const;
  // Seeks the noted dialogue again, playing it when asked (a new learning period then begins).
  void uRestart(int dilgIndx, bool play);

  NiCwIfo::NiCwSetting::IPlayLstnRulesMgr* m_pIRulesMgr = nullptr;
  NmPlayCtrlV2::CPlayCtrlLstn* m_pCtrl;
  NmPlaySoundV2::TIPlaySoundDilgLstnV2* mPlaySound;
  QToolButton* mBttnPlayRule = nullptr;
  NmPlayRule::NsDilg::WDilgRuleSimple* mRuleSimple = nullptr;
  std::array<NmPlayRule::NsDilg::WDilgRuleMedium*, 5> mRuleMedium{};
  NmPlayRule::NsDilg::WDilgRuleCmplx* mRuleCmplx = nullptr;
};

}  // namespace NmPlayCw
