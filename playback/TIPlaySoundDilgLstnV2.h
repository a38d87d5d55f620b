// The listen mode's sound driver: plays one dialogue item as often as its repeat count says, with
// its pause after each play and its tempo, and lets the audio run on into a close next dialogue.
// It also owns the volume widget and the repeat, pause and tempo combos that the listen player
// lays out.
#pragma once

#include <QObject>

#include "CwSettingTypes.h"
#include "playback/IPlaySoundV2.h"

class QTimer;
class QWidget;

namespace NiCwIfo {
namespace NiCwSetting {
class IPlayDilgRuleRepeat;
}
}  // namespace NiCwIfo

namespace UiBase {
class TSoundVolume;
}

namespace NmLrnBase {
namespace NmRule {
class TPlayRepeatTimes;
class TPlayPause;
class TPlayTempo;
}  // namespace NmRule
}  // namespace NmLrnBase

namespace NmPlaySoundV2 {

class TPlaySoundDilgV2;

// The pause in ms of a pause rule for a dialogue of lengthMs, kept within 0..INT_MAX.
int PauseMsOf(const SPlayPause& pause, int lengthMs);

class TIPlaySoundDilgLstnV2 : public QObject, public IPlaySoundDilgV2 {
  Q_OBJECT

 public:
  enum EnState { kStopped = 0, kPlaying = 1, kPaused = 2, kWaitPause = 3 };

  explicit TIPlaySoundDilgLstnV2(QWidget* parent = nullptr);
  ~TIPlaySoundDilgLstnV2() override;

  int iInitialize() override;
  int iTerminate() override;
  int iOpen(const wchar_t* path) override;
  int iClose() override;
  int iStop() override;
  int iPause() override;
  int iResume() override;
  int iPlayItem(const SPlaySoundItem* item) override;

  int SetRule(NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* rule);
  void EnableCtrls(int playerState);

  // The widgets the player lays out.
  UiBase::TSoundVolume* SoundVolume() const { return mSoundVolume; }
  NmLrnBase::NmRule::TPlayRepeatTimes* RepeatTimesCombo() const { return mPlayRepeatTimes; }
  NmLrnBase::NmRule::TPlayPause* PauseCombo() const { return mPlayPause; }
  NmLrnBase::NmRule::TPlayTempo* TempoCombo() const { return mPlayTempo; }

  int State() const { return m_nState; }
  const SPlaySoundItem& CurrentItem() const { return m_CurItem; }
  TPlaySoundDilgV2* AudioObject() const { return mPlaySoundDilg; }
  QTimer* TimerWaitPause() const { return mTimerWaitPause; }

 signals:
  void sigPlayPosChanged(int posMs);
  void sigPlayEnded();
  void sigPlayCwEnded();

 public slots:
  void mSoundVolume_sigVolumeChanged(int volume, bool muted);
  void mPlayRules_sigChanged(int index);
  void mPlaySoundDilg_sigPlayEnded();
  void mTimerWaitPause_timeout();

 private:
  void aNextRepeat();
  void aShowRuleCombos(bool show);

  NmLrnBase::NmRule::TPlayRepeatTimes* mPlayRepeatTimes;
  NmLrnBase::NmRule::TPlayPause* mPlayPause;
  NmLrnBase::NmRule::TPlayTempo* mPlayTempo;
  UiBase::TSoundVolume* mSoundVolume;
  NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* m_pRule = nullptr;
  int m_nPlayCount = 0;
  // The current item has reported its end (sigPlayEnded); later range ends are no new play.
  bool m_bItemEnded = false;
  TPlaySoundDilgV2* mPlaySoundDilg;
  SPlaySoundItem m_CurItem;
  QTimer* mTimerWaitPause;
  int m_nState = kStopped;
};

}  // namespace NmPlaySoundV2
