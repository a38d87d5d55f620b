// The imitation player: the dialogue player over the first-generation controller (speaking
// difficulty) and the imitation sound driver, which plays each dialogue, records the learner and
// plays the recording back.
#pragma once

#include "study/FPlayMtrlDilgBase.h"

namespace NmPlaySound {
class TPlaySoundImitate;
}
namespace NmPlayCtrl {
class CPlayCtrlDilg;
}

namespace NmPlayCw {
namespace NmPlayCwLrn {

class FPlayCwImitate : public FPlayMtrlDilgBase {
  Q_OBJECT

 public:
  explicit FPlayCwImitate(QWidget* parent);
  ~FPlayCwImitate() override;

  NmPlaySound::TPlaySoundImitate* jGetPlaySound() const { return mPlaySound; }
  NmPlayCtrl::CPlayCtrlDilg* jGetPlayCtrl() const { return m_pPlayCtrl; }

 public slots:
  void mPlaySound_sigCtrlBttnClicked();

 protected:
  void vGetPlayCtrlSetting() override;
  void vRefreshCtrlStts() override;

 private:
  NmPlayCtrl::CPlayCtrlDilg* m_pPlayCtrl;
  NmPlaySound::TPlaySoundImitate* mPlaySound;
};

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
