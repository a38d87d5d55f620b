/*
 * Shared row with dialogue tips and ids, its step buttons enabled from the start.
 */
#include "study/VPlayBttnDilg.h"

namespace NmPlayCw {

VPlayBttnDilg::VPlayBttnDilg(QWidget* parent) : VPlayBttnBase(parent) {
  uBuild(SStepTexts{"Seek to the previous dialogue.  ", "Seek to the next dialogue.  ", true, true});
}

void VPlayBttnDilg::vRefreshBttns() {
  uRefreshBase();
  uEnableSeekAndSteps();
}

}  // namespace NmPlayCw
