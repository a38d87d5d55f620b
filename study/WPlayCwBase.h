// The base of the study players: play state, the borrowed courseware, starting and stopping the
// sound driver, pause and resume, and the learning periods of the courseware's history.
#pragma once

#include <QWidget>
#include <functional>

#include "playback/EnPlayStts.h"

class QFrame;

namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
class ICwIfoPrgp;
class ICwIfoPriv;
namespace NiCwSetting {
class IPlayRuleBase;
}
}  // namespace NiCwIfo

namespace NmSetting {
class ISetting;
}

namespace NmPlayCtrlV2 {
class IPlayCtrlBaseV2;
}

namespace NmPlaySoundV2 {
class IPlaySoundLrnBaseV2;
}

namespace NmPlayCw {

class VPlayBttnBase;

class WPlayCwBase : public QWidget {
  Q_OBJECT

 public:
  explicit WPlayCwBase(QWidget* parent);
  ~WPlayCwBase() override;

  // The 108-pixel column that the screen places in its side panel.
  QFrame* jGetSideFrame() const { return m_pSideFrame; }
  int jGetLrnModeKind() const { return m_nLrnModeKind; }
  // The seconds since 1970 with which learning periods are stamped; empty: the system clock.
  static void SetLrnClock(std::function<int()> clock);

 protected:
  // Fetches the play rules of the opened courseware.
  virtual int vLoadRuleSetting() = 0;
  // Brings the widgets in line with the state.
  virtual int vRefreshCtrlStts() = 0;
  // The global program settings were given.
  virtual int vSetSetting(NmSetting::ISetting* setting);

  int oActivate();
  int oDeActivate();
  // The courseware's audio to the sound driver: state 2, or 1 on failure. 0 or -1.
  int oOpenAudio();
  int oCtrlStopPlaying();
  int oCtrlPauseResume();
  // State 4: resume, state 3. -1 in other states.
  int oCtrlResume();

  void uSetCw(NiCwIfo::ICwIfo* cw);
  bool uLoaded() const;
  bool uOpened() const { return m_nPlayStts >= kPlayStts_Stopped && m_nPlayStts <= kPlayStts_Paused; }
  void uSetStts(int state);
  // A period begins unless one of this player runs already.
  void uBeginLrn();
  // Ends the period that this player began, playing or paused; nothing when none runs.
  void uEndLrn();
  // The option "Study/Cw Ended", empty when missing.
  static QString uCwEndedOption();
  // Writes the courseware back; the code of a failed save, 0 otherwise.
  int uUpdateToFiles(const char* func);

  QFrame* m_pSideFrame;
  int m_nLrnModeKind = 5;
  int m_nPlayStts = kPlayStts_Closed;
  bool m_bLrnRunning = false;
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  NiCwIfo::ICwIfoPrgp* m_pIPrgp = nullptr;
  NiCwIfo::ICwIfoPriv* m_pIPriv = nullptr;
  NiCwIfo::NiCwSetting::IPlayRuleBase* m_pIRuleBase = nullptr;
  NmPlayCtrlV2::IPlayCtrlBaseV2* m_pIPlayCtrlBase = nullptr;
  NmPlaySoundV2::IPlaySoundLrnBaseV2* m_pIPlaySoundBase = nullptr;
  VPlayBttnBase* m_pPlayBttnBase = nullptr;
};

}  // namespace NmPlayCw
