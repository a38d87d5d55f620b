// The common part of the first-generation players: play state, the borrowed courseware, the
// learning periods, the paragraph-mode panel and a volume widget.
#pragma once

#include <QWidget>

#include "playback/EnPlayStts.h"

class QComboBox;
class QFrame;
class QGroupBox;

namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
class ICwIfoPriv;
namespace NiCwSetting {
class ISettingPlayCtrlBase;
}
}  // namespace NiCwIfo

namespace NmPlayCtrl {
class IPlayCtrlBase;
}
namespace NmPlaySound {
class IPlaySoundLrnBase;
}
namespace UiBase {
class TSoundVolume;
}

namespace NmPlayCw {
namespace NmPlayCwLrn {

class FPlayBttnBase;

class FPlayCwBase : public QWidget {
  Q_OBJECT

 public:
  explicit FPlayCwBase(QWidget* parent);
  ~FPlayCwBase() override;

  // The rule panel; the owning frame places it.
  QFrame* jGetRulePanel() const { return m_pRulePanel; }
  int jGetLrnMode() const { return m_nLrnMode; }
  QGroupBox* jGetGroupPrgp() const { return mGroupPrgp; }
  QComboBox* jGetComboPrgpEndedOper() const { return mComboPrgpEndedOper; }
  QComboBox* jGetComboPrgpRepeatTime() const { return mComboPrgpRepeatTime; }
  UiBase::TSoundVolume* jGetSoundVolume() const { return mSoundVolume; }

 public slots:
  void mGroupPrgp_clicked(bool checked);
  void mComboPrgpEndedOper_currentIndexChanged(int index);
  void mComboPrgpRepeatTime_currentIndexChanged(int index);
  void mSoundVolume_sigVolumeChanged(int volume, bool muted);

 protected:
  // Fetches the mode's play-control settings into both settings fields.
  virtual void vGetPlayCtrlSetting() = 0;
  virtual void vRefreshCtrlStts() = 0;

  // The audio to the driver (state 2, or 1), the paragraph panel from the settings. 0.
  int oOpenCw();
  int oActivate();
  int oDeActivate();
  void oBeginLrn();
  // Only while playing.
  void oEndLrn();

  bool uLoaded() const;
  bool uOpened() const { return m_nPlayStts >= kPlayStts_Stopped && m_nPlayStts <= kPlayStts_Paused; }
  void uSetCw(NiCwIfo::ICwIfo* cw);

  QFrame* m_pRulePanel;
  int m_nLrnMode = 5;
  int m_nPlayStts = kPlayStts_Closed;
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  NiCwIfo::ICwIfoPriv* m_pIPriv = nullptr;
  NiCwIfo::NiCwSetting::ISettingPlayCtrlBase* m_pISettingBase = nullptr;
  NmPlayCtrl::IPlayCtrlBase* m_pIPlayCtrlBase = nullptr;
  NmPlaySound::IPlaySoundLrnBase* m_pIPlaySoundBase = nullptr;
  FPlayBttnBase* m_pPlayBttnBase = nullptr;
  UiBase::TSoundVolume* mSoundVolume;
  QGroupBox* mGroupPrgp;
  QComboBox* mComboPrgpEndedOper;
  QComboBox* mComboPrgpRepeatTime;
};

}  // namespace NmPlayCwLrn
}  // namespace NmPlayCw
