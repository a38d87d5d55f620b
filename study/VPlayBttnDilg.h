// The button row of the dialogue players: its step buttons go to the previous and next dialogue.
#pragma once

#include "study/VPlayBttnBase.h"

namespace NmPlayCw {

class VPlayBttnDilg : public VPlayBttnBase {
  Q_OBJECT

 public:
  explicit VPlayBttnDilg(QWidget* parent);
  void vRefreshBttns() override;
};

}  // namespace NmPlayCw
