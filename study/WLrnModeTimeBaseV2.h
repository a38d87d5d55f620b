// The frame of the modes that play the courseware by time: the side panel with the text switches,
// the dictionary box and export, and the view's drawing position kept in step with the player.
#pragma once

#include "base/GlblDef.h"
#include "study/WLrnModeBaseV2.h"

namespace NmPlayCw {
class IPlayCwBaseTimeV2;
}

namespace UiDrawCw {
class IDrawCwLrnTime;
}

namespace NmLrnMode {

class WLrnModeTimeBaseV2 : public WLrnModeBaseV2 {
  Q_OBJECT

 public:
  explicit WLrnModeTimeBaseV2(QWidget* parent);

  // The player's position in ms.
  int jGetActvPosMs() override;

  const NmGlblDef::SDrawPos& jGetDrawPos() const { return m_DrawPos; }

 public slots:
  void mDrawCw_sigSynchSeek(int seekSentIndx);
  void mPlayCw_sigPlayPosMs(int a_PosMs);

 protected:
  NmPlayCw::IPlayCwBaseV2* vPlayer() const override;
  void vShowOpenedPos() override;
  void vSeekToStart() override;
  const char* vLogClass() const override { return "NmLrnMode::WLrnModeTimeBaseV2"; }

  UiDrawCw::IDrawCwLrnTime* m_pIDrawCw = nullptr;
  NmPlayCw::IPlayCwBaseTimeV2* m_pIPlayCw = nullptr;
  NmGlblDef::SDrawPos m_DrawPos;
};

}  // namespace NmLrnMode
