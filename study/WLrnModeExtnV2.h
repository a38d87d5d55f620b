// The extension mode: the extension player and the time text view in the time frame.
#pragma once

#include "study/WLrnModeTimeBaseV2.h"

namespace NmPlayCw {
class WPlayCwExtn;
}

namespace UiDrawCw {
class WDrawCwLrnTime;
}

namespace NmLrnMode {

class WLrnModeExtnV2 : public WLrnModeTimeBaseV2 {
  Q_OBJECT

 public:
  explicit WLrnModeExtnV2(QWidget* parent = nullptr);

  NmPlayCw::WPlayCwExtn* jGetPlayer() const { return mPlayCw; }
  UiDrawCw::WDrawCwLrnTime* jGetView() const { return mDrawCw; }

 protected:
  int vGetLrnModeSetting() override;

 private:
  NmPlayCw::WPlayCwExtn* mPlayCw;
  UiDrawCw::WDrawCwLrnTime* mDrawCw;
};

}  // namespace NmLrnMode
