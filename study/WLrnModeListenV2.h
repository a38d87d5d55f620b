// The listen mode: the listen player and the dialogue text view in the dialogue frame, with the
// rule selector that decides which level buttons are offered.
#pragma once

#include "study/WLrnModeDilgBaseV2.h"

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayLstnRulesMgr;
}
}  // namespace NiCwIfo

namespace NmPlayCw {
class WPlayCwListen;
}

namespace UiDrawCw {
class WDrawCwLrnDilg;
}

namespace NmLrnMode {

class TPlayDilgRuleSelector;

class WLrnModeListenV2 : public WLrnModeDilgBaseV2 {
  Q_OBJECT

 public:
  explicit WLrnModeListenV2(QWidget* parent = nullptr);

  // Buttons and the view's level columns follow the selector's rule kind. 0.
  int uRefreshLevelBttns();

  NmPlayCw::WPlayCwListen* jGetPlayer() const { return mPlayCw; }
  UiDrawCw::WDrawCwLrnDilg* jGetView() const { return mDrawCw; }
  TPlayDilgRuleSelector* jGetRuleSelector() const { return mRuleSelector; }

 public slots:
  void mRuleSelector_sigRuleTypeChanged();

 protected:
  int vGetLrnModeSetting() override;
  int vRefreshRuleSelector() override;

 private:
  NiCwIfo::NiCwSetting::IPlayLstnRulesMgr* m_pIPlayLstnRulesMgr = nullptr;
  UiDrawCw::WDrawCwLrnDilg* mDrawCw;
  NmPlayCw::WPlayCwListen* mPlayCw;
  TPlayDilgRuleSelector* mRuleSelector;
};

}  // namespace NmLrnMode
