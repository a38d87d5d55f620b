// The frame of the modes that study dialogue by dialogue: the side panel with the text switches,
// the dictionary box, the importance and difficulty buttons with their hot keys, and export.
#pragma once

#include "study/WLrnModeBaseV2.h"

class QToolButton;
class QVBoxLayout;

namespace NmPlayCw {
class IPlayCwBaseDilgV2;
}

namespace UiDrawCw {
class IDrawCwLrnDilg;
}

namespace NmLrnMode {

class WLrnModeDilgBaseV2 : public WLrnModeBaseV2 {
  Q_OBJECT

 public:
  explicit WLrnModeDilgBaseV2(QWidget* parent);

  // The middle of the player's current dialogue; 0 without a loaded courseware.
  int jGetActvPosMs() override;

  int iShowImptBttns(bool show);
  int iShowDiffBttns(bool show);
  // One level up or down for the current dialogue: importance, or this frame's difficulty. 0.
  int uImptIncrease();
  int uImptDecrease();
  int uDiffIncrease();
  int uDiffDecrease();

  QToolButton* jGetImptIncrease() const { return mBttnImptIncrease; }
  QToolButton* jGetImptDecrease() const { return mBttnImptDecrease; }
  QToolButton* jGetDiffIncrease() const { return mBttnDiffIncrease; }
  QToolButton* jGetDiffDecrease() const { return mBttnDiffDecrease; }

 public slots:
  void mDrawCw_sigSynchSeek(int seekSentIndx);
  void mPlayCw_sigPlayDilgIndx(int a_DilgIdx);
  void mBttnImptDiffIncrDecr_clicked();

 protected:
  // Shows the courseware's rule kind.
  virtual int vRefreshRuleSelector() = 0;

  NmPlayCw::IPlayCwBaseV2* vPlayer() const override;
  void vShowOpenedPos() override;
  void vSeekToStart() override;
  bool vFrameKey(QKeyEvent* event) override;
  const char* vLogClass() const override { return "NmLrnMode::WLrnModeDilgBaseV2"; }

  int m_eDiffKind = 0;
  NmPlayCw::IPlayCwBaseDilgV2* m_pIPlayCw = nullptr;
  UiDrawCw::IDrawCwLrnDilg* m_pIDrawCw = nullptr;
  QVBoxLayout* mLayoutPlay;
  bool m_bShowImpt = false;
  bool m_bShowDiff = false;
  QToolButton* mBttnImptIncrease;
  QToolButton* mBttnImptDecrease;
  QToolButton* mBttnDiffIncrease;
  QToolButton* mBttnDiffDecrease;

 private:
  int uStep(int kind, bool raise);
};

}  // namespace NmLrnMode
