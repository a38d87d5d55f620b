/*
 * Shared row with five-second steps, which stay disabled until Stopped is set.
 */
#include "study/VPlayBttnTime.h"

namespace NmPlayCw {

VPlayBttnTime::VPlayBttnTime(QWidget* parent) : VPlayBttnBase(parent) {
  uBuild(SStepTexts{"Seek backward 5S.  ", "Seek forward 5S.  ", false, false});
}

void VPlayBttnTime::vRefreshBttns() {
  uRefreshBase();
  uEnableSeekAndSteps();
}

}  // namespace NmPlayCw
