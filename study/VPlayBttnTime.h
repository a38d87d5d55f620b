// The button row of the time player: its step buttons go five seconds back and forward.
#pragma once

#include "study/VPlayBttnBase.h"

namespace NmPlayCw {

class VPlayBttnTime : public VPlayBttnBase {
  Q_OBJECT

 public:
  explicit VPlayBttnTime(QWidget* parent);
  void vRefreshBttns() override;
};

}  // namespace NmPlayCw
