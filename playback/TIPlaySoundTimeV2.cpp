/*
 * Passes playback calls for a time span straight to a TPlaySoundAbsTime and forwards its signals.
 * It adds a volume widget and a tempo combo, whose changes go to the audio object, the tempo also
 * to the rule given by SetRule. No play state is kept here, since the audio object holds it.
 */
#include "playback/TIPlaySoundTimeV2.h"

#include "AppCwSettingIntf.h"
#include "base/TSoundVolume.h"
#include "playback/TPlayRuleCombos.h"
#include "playback/TPlaySoundAbsTime.h"

namespace NmPlaySoundV2 {

using NmLrnBase::NmRule::TPlayTempo;

TIPlaySoundTimeV2::TIPlaySoundTimeV2(QWidget* parent) : QObject(parent) {
  mSoundVolume = new UiBase::TSoundVolume(parent, UiBase::TSoundVolume::kSpeaker, false);
  mSoundVolume->setMaximumHeight(28);
  mSoundVolume->setMinimumSize(120, 24);
  mSoundVolume->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  mPlayTempo = new TPlayTempo(parent);
  mPlayTempo->setFocusPolicy(Qt::NoFocus);
  // Without a parent widget the audio object stays with the driver.
  mPlaySound = new TPlaySoundAbsTime(parent ? static_cast<QObject*>(parent) : this);

  connect(mSoundVolume, &UiBase::TSoundVolume::sigVolumeChanged, this,
          &TIPlaySoundTimeV2::mSoundVolume_sigVolumeChanged);
  connect(mPlayTempo, &TPlayTempo::sigChanged, this, &TIPlaySoundTimeV2::mPlayRules_sigChanged);
  connect(mPlaySound, &TPlaySoundAbsTime::sigPlayPosChanged, this, &TIPlaySoundTimeV2::sigPlayPosChanged);
  connect(mPlaySound, &TPlaySoundAbsTime::sigAudioPlayEnded, this, &TIPlaySoundTimeV2::sigPlayEnded);
  // Both kinds of end leave as the same sigPlayEnded, so a receiver cannot tell a finished span
  // from the end of the sound.
  connect(mPlaySound, &TPlaySoundAbsTime::sigAudioPlayCwEnded, this, &TIPlaySoundTimeV2::sigPlayEnded);
  // The tempo can be chosen only after iOpen has succeeded.
  mPlayTempo->setEnabled(false);
}

TIPlaySoundTimeV2::~TIPlaySoundTimeV2() {
  // The audio object reports to this driver only; it goes with it.
  delete mPlaySound;
  mPlaySound = nullptr;
  if (!mSoundVolume->parentWidget()) delete mSoundVolume;
  if (!mPlayTempo->parentWidget()) delete mPlayTempo;
}

int TIPlaySoundTimeV2::iInitialize() {
  mPlaySound->iInitialize();
  int volume = 0;
  bool muted = false;
  if (mPlaySound->iGetVolume(&volume, &muted) == 0) mSoundVolume->SetVolume(volume, muted);
  return 0;
}

int TIPlaySoundTimeV2::iTerminate() { return mPlaySound->iTerminate(); }

int TIPlaySoundTimeV2::iOpen(const wchar_t* path) {
  const int result = mPlaySound->iOpen(path);
  // A failed open also locks the combo again if an earlier one had enabled it.
  mPlayTempo->setEnabled(result == 0);
  return result;
}

int TIPlaySoundTimeV2::iClose() { return mPlaySound->iClose(); }
int TIPlaySoundTimeV2::iStop() { return mPlaySound->iStop(); }
int TIPlaySoundTimeV2::iPause() { return mPlaySound->Pause(); }
int TIPlaySoundTimeV2::iResume() { return mPlaySound->Resume(); }
int TIPlaySoundTimeV2::iPlay(int beginMs, int endMs) { return mPlaySound->iPlay(beginMs, endMs); }
int TIPlaySoundTimeV2::iSeek(int beginMs, int endMs) { return mPlaySound->iSeek(beginMs, endMs); }
int TIPlaySoundTimeV2::iSetPos(int beginMs, int endMs) { return mPlaySound->iSetPos(beginMs, endMs); }

// A null rule changes nothing, so the rule and tempo set before stay in force. The rule is not
// owned and must outlive its use here. Setting the combo sends no signal, so the audio object
// needs its own SetTempo call.
int TIPlaySoundTimeV2::SetRule(NiCwIfo::NiCwSetting::IPlayExtnRule* rule) {
  if (!rule) return 0;
  m_pRule = rule;
  const int tempo = rule->iGetTempo();
  mPlayTempo->SetTempo(tempo);
  mPlaySound->SetTempo(tempo);
  return 0;
}

// Leaves the tempo combo alone, because iOpen decides about that one.
void TIPlaySoundTimeV2::EnableCtrls(int playerState) {
  mSoundVolume->setEnabled(playerState == 2 || playerState == 3 || playerState == 4);
}

void TIPlaySoundTimeV2::mSoundVolume_sigVolumeChanged(int volume, bool muted) {
  mPlaySound->iSetVolume(volume, muted);
}

void TIPlaySoundTimeV2::mPlayRules_sigChanged(int) {
  // Without a rule a choice has no effect on the sound either. The sender() test means that the
  // slot works only through the combo's signal.
  if (!m_pRule || sender() != mPlayTempo) return;
  const int tempo = mPlayTempo->GetTempo();
  m_pRule->iSetTempo(tempo);
  mPlaySound->SetTempo(tempo);
}

}  // namespace NmPlaySoundV2
