// The imitation frame: the imitation player across the top, the side panel with the player's
// rule panel and the tool panel, and the text view of the speaking difficulty.
#pragma once

#include "study/TLrnModeDilgBase.h"

namespace NmPlayCw {
namespace NmPlayCwLrn {
class FPlayCwImitate;
}
}  // namespace NmPlayCw

namespace UiDrawCw {
class WDrawCwLrnDilg;
}

namespace NmLrnMode {

class TLrnModeImitateV3 : public TLrnModeDilgBase {
  Q_OBJECT

 public:
  // Builds no widgets: the first iActivate does.
  explicit TLrnModeImitateV3(QWidget* parent);

  int vInitWidgets() override;
  int vGetLrnModeSetting() override;

  // Null before the first activation.
  NmPlayCw::NmPlayCwLrn::FPlayCwImitate* jGetPlayer() const { return mPlayCw; }
  UiDrawCw::WDrawCwLrnDilg* jGetView() const { return mDrawCw; }

 private:
  NmPlayCw::NmPlayCwLrn::FPlayCwImitate* mPlayCw = nullptr;
  UiDrawCw::WDrawCwLrnDilg* mDrawCw = nullptr;
};

}  // namespace NmLrnMode
