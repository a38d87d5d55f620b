// The learning-mode factory: the extension, the listen and the imitation frame.
#include "study/ILrnModeFrame.h"
#include "study/TLrnModeImitateV3.h"
#include "study/WLrnModeExtnV2.h"
#include "study/WLrnModeListenV2.h"

namespace NmLrnMode {

ILrnModeFrame* CreateLrnModeFrame(int kind, QWidget* parent) {
  switch (kind) {
    case kLrnMode_Extn:
      return new WLrnModeExtnV2(parent);
    case kLrnMode_Listen:
      return new WLrnModeListenV2(parent);
    case kLrnMode_Imit:
      return new TLrnModeImitateV3(parent);
    default:
      return nullptr;
  }
}

}  // namespace NmLrnMode
