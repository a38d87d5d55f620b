// The learning-mode factory: the extension and the listen frame.
#include "study/ILrnModeFrame.h"
#include "study/WLrnModeExtnV2.h"
#include "study/WLrnModeListenV2.h"

namespace NmLrnMode {

ILrnModeFrame* CreateLrnModeFrame(int kind, QWidget* parent) {
  switch (kind) {
    case kLrnMode_Extn:
      return new WLrnModeExtnV2(parent);
    case kLrnMode_Listen:
      return new WLrnModeListenV2(parent);
    default:
      // The imitation frame is not offered yet.
      return nullptr;
  }
}

}  // namespace NmLrnMode
