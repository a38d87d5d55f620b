/*
 * Plays one dialogue item at a time on a TPlaySoundDilgV2 and repeats it with pauses. iPlayItem
 * starts the range; the audio object's end report then leads, through an optional wait on
 * mTimerWaitPause, to aNextRepeat, which either starts the range again or emits sigPlayEnded.
 * m_nState decides which reports and timeouts count, so late ones are ignored. SetRule ties the
 * combos to a rule object, and a choice in a combo goes to that rule and to the playback under
 * way.
 */
#include "playback/TIPlaySoundDilgLstnV2.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

#include "AppCwSettingIntf.h"
#include "base/TSoundVolume.h"
#include "playback/TPlayRuleCombos.h"
#include "playback/TPlaySoundDilgV2.h"

namespace NmPlaySoundV2 {

using NmLrnBase::NmRule::TPlayPause;
using NmLrnBase::NmRule::TPlayRepeatTimes;
using NmLrnBase::NmRule::TPlayTempo;

namespace {

// The -1 marks that no item is loaded; iPlayItem tests it as dilgIndex.
const SPlaySoundItem kNoItem = {-1, 0, 0, 0, 0, 100, 0};

// A widget made for a parent that never came is ours to delete.
void DeleteIfOrphan(QWidget* widget) {
  if (widget && !widget->parentWidget()) delete widget;
}

}  // namespace

// Works in 64 bits so that the products cannot overflow before the clamp. For a dialogue of 3200
// ms, 150 percent gives 4800 and a plus of 2 seconds gives 5200. A type without a case of its own
// pauses for the dialogue's length, and a negative result becomes 0.
int PauseMsOf(const SPlayPause& pause, int lengthMs) {
  int64_t ms;
  switch (pause.type) {
    case kPause_None:
      ms = 0;
      break;
    case kPause_Seconds:
      ms = static_cast<int64_t>(pause.value) * 1000;
      break;
    case kPause_DilgPercent:
      ms = static_cast<int64_t>(pause.value) * lengthMs / 100;
      break;
    case kPause_DilgPlus:
      ms = static_cast<int64_t>(pause.value) * 1000 + lengthMs;
      break;
    default:
      ms = lengthMs;
      break;
  }
  return static_cast<int>(std::clamp<int64_t>(ms, 0, INT_MAX));
}

TIPlaySoundDilgLstnV2::TIPlaySoundDilgLstnV2(QWidget* parent) : QObject(parent), m_CurItem(kNoItem) {
  mSoundVolume = new UiBase::TSoundVolume(parent, UiBase::TSoundVolume::kSpeaker, false);
  mSoundVolume->setMaximumHeight(28);
  mSoundVolume->setMinimumSize(120, 24);
  mSoundVolume->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  mPlayRepeatTimes = new TPlayRepeatTimes(parent);
  mPlayRepeatTimes->setFocusPolicy(Qt::NoFocus);
  mPlayRepeatTimes->setToolTip(
      QCoreApplication::translate("NmPlaySoundV2::TIPlaySoundDilgLstnV2", "Set repeat times"));
  mPlayPause = new TPlayPause(parent);
  mPlayPause->setFocusPolicy(Qt::NoFocus);
  mPlayPause->setToolTip(
      QCoreApplication::translate("NmPlaySoundV2::TIPlaySoundDilgLstnV2", "Set the pause after play"));
  mPlayTempo = new TPlayTempo(parent);
  mPlayTempo->setFocusPolicy(Qt::NoFocus);

  mPlaySoundDilg = new TPlaySoundDilgV2(this);
  mTimerWaitPause = new QTimer(this);
  mTimerWaitPause->setSingleShot(true);
  // A coarse timer may end a pause up to 5 % early; the learner asked for whole seconds.
  mTimerWaitPause->setTimerType(Qt::PreciseTimer);

  connect(mSoundVolume, &UiBase::TSoundVolume::sigVolumeChanged, this,
          &TIPlaySoundDilgLstnV2::mSoundVolume_sigVolumeChanged);
  connect(mPlayRepeatTimes, &TPlayRepeatTimes::sigChanged, this, &TIPlaySoundDilgLstnV2::mPlayRules_sigChanged);
  connect(mPlayPause, &TPlayPause::sigChanged, this, &TIPlaySoundDilgLstnV2::mPlayRules_sigChanged);
  connect(mPlayTempo, &TPlayTempo::sigChanged, this, &TIPlaySoundDilgLstnV2::mPlayRules_sigChanged);
  connect(mPlaySoundDilg, &TPlaySoundDilgV2::sigPlayPosChanged, this, &TIPlaySoundDilgLstnV2::sigPlayPosChanged);
  connect(mPlaySoundDilg, &TPlaySoundDilgV2::sigAudioPlayEnded, this,
          &TIPlaySoundDilgLstnV2::mPlaySoundDilg_sigPlayEnded);
  connect(mPlaySoundDilg, &TPlaySoundDilgV2::sigAudioPlayCwEnded, this, &TIPlaySoundDilgLstnV2::sigPlayCwEnded);
  connect(mTimerWaitPause, &QTimer::timeout, this, &TIPlaySoundDilgLstnV2::mTimerWaitPause_timeout);

  // The combos stay hidden until SetRule brings a rule they can write to.
  aShowRuleCombos(false);
}

TIPlaySoundDilgLstnV2::~TIPlaySoundDilgLstnV2() {
  // The audio object goes first, so that no report reaches a half-destroyed driver.
  delete mPlaySoundDilg;
  mPlaySoundDilg = nullptr;
  DeleteIfOrphan(mSoundVolume);
  DeleteIfOrphan(mPlayRepeatTimes);
  DeleteIfOrphan(mPlayPause);
  DeleteIfOrphan(mPlayTempo);
}

void TIPlaySoundDilgLstnV2::aShowRuleCombos(bool show) {
  mPlayRepeatTimes->setVisible(show);
  mPlayPause->setVisible(show);
  mPlayTempo->setVisible(show);
}

int TIPlaySoundDilgLstnV2::iInitialize() {
  mPlaySoundDilg->iInitialize();
  int volume = 0;
  bool muted = false;
  // Starts the volume widget from the audio object's own level; if that cannot be read, the widget
  // keeps what it shows.
  if (mPlaySoundDilg->iGetVolume(&volume, &muted) == 0) mSoundVolume->SetVolume(volume, muted);
  return 0;
}

int TIPlaySoundDilgLstnV2::iTerminate() { return mPlaySoundDilg->iTerminate(); }

int TIPlaySoundDilgLstnV2::iOpen(const wchar_t* path) {
  // Forgetting the item makes the next iPlayItem set the tempo afresh and start with iPlay,
  // without measuring from a position in the earlier sound.
  m_CurItem = kNoItem;
  return mPlaySoundDilg->iOpen(path);
}

int TIPlaySoundDilgLstnV2::iClose() { return mPlaySoundDilg->iClose(); }

int TIPlaySoundDilgLstnV2::iStop() {
  // Set before the audio stops, so an end reported during the stop is not taken for a finished
  // play. A wait timer still running does no harm either, as its timeout needs kWaitPause.
  m_nState = kStopped;
  return mPlaySoundDilg->iStop();
}

int TIPlaySoundDilgLstnV2::iPause() {
  // During a wait the audio is already paused, so only the timer has to stop. The state stays
  // kWaitPause, which tells iResume where to go on.
  if (m_nState == kWaitPause) {
    mTimerWaitPause->stop();
    return 0;
  }
  m_nState = kPaused;
  return mPlaySoundDilg->Pause();
}

// Resuming within a wait drops the rest of the pause and goes straight to the next play or to the
// item's end. The state must be kPlaying before aNextRepeat, which otherwise returns at once.
int TIPlaySoundDilgLstnV2::iResume() {
  if (m_nState == kWaitPause) {
    mTimerWaitPause->stop();
    mPlaySoundDilg->Resume();
    m_nState = kPlaying;
    aNextRepeat();
    return 0;
  }
  m_nState = kPlaying;
  return mPlaySoundDilg->Resume();
}

// Starts an item from play count 0 and returns the audio object's result. m_CurItem takes the new
// item only on success; on a refusal the earlier one stays and the state is kStopped.
int TIPlaySoundDilgLstnV2::iPlayItem(const SPlaySoundItem* item) {
  if (!item) return -1;
  m_nPlayCount = 0;
  m_bItemEnded = false;
  int result;
  if (m_CurItem.dilgIndex == -1) {
    mPlaySoundDilg->SetTempo(item->tempo);
    m_nState = kPlaying;
    result = mPlaySoundDilg->iPlay(item->beginMs, item->endMs);
  } else {
    if (item->tempo != m_CurItem.tempo) mPlaySoundDilg->SetTempo(item->tempo);
    m_nState = kPlaying;
    // The distance from the present position to the new item decides between running on and a
    // fresh start. At position 10000 an item that begins at 10250 is 250 ahead and just gets the
    // new range, while one at 10300 is outside the window of -200 to 299 and is started with
    // iPlay.
    const int ahead = item->beginMs - mPlaySoundDilg->jGetCurPosMs();
    // Run on only where the audio really runs: a stopped object would ignore the new range.
    const bool runOn = item->repeatTimes == 1 && ahead >= -200 && ahead < 300 &&
                       mPlaySoundDilg->PlayState() == TPlaySoundDilgV2::kPlaying;
    result = runOn ? mPlaySoundDilg->iSetPos(item->beginMs, item->endMs)
                   : mPlaySoundDilg->iPlay(item->beginMs, item->endMs);
  }
  if (result != 0) {
    // Refused: the player falls back to stopped rather than waiting for an end.
    m_nState = kStopped;
    return result;
  }
  m_CurItem = *item;
  return 0;
}

// Keeps the pointer without owning it, so the rule must stay alive until another rule or null
// replaces it. The combos are set without a signal, so loading a rule does not write back into it.
int TIPlaySoundDilgLstnV2::SetRule(NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat* rule) {
  m_pRule = rule;
  if (!rule) {
    aShowRuleCombos(false);
    return 0;
  }
  aShowRuleCombos(true);
  mPlayRepeatTimes->SetRepeatTimes(rule->iGetRptTms());
  SPlayPause pause{0, 0};
  rule->iGetPause(&pause);
  mPlayPause->SetPause(pause.type, pause.value);
  mPlayTempo->SetTempo(rule->iGetTempo());
  mPlaySoundDilg->SetTempo(rule->iGetTempo());
  return 0;
}

void TIPlaySoundDilgLstnV2::EnableCtrls(int playerState) {
  // These are the player's state numbers, not EnState, which has no 4.
  const bool enable = playerState == 2 || playerState == 3 || playerState == 4;
  mSoundVolume->setEnabled(enable);
  mPlayRepeatTimes->setEnabled(enable);
  mPlayPause->setEnabled(enable);
  mPlayTempo->setEnabled(enable);
}

void TIPlaySoundDilgLstnV2::mSoundVolume_sigVolumeChanged(int volume, bool muted) {
  mPlaySoundDilg->iSetVolume(volume, muted);
}

// Finds the changed combo by sender(), so a direct call has no effect. The value is read from the
// combo, and the index argument is unused. Repeat count and pause also go into m_CurItem and so
// apply to the item being played: half of a dialogue from 2000 to 5000 becomes a pause of 1500 ms.
void TIPlaySoundDilgLstnV2::mPlayRules_sigChanged(int) {
  if (!m_pRule) return;
  QObject* from = sender();
  if (from == mPlayRepeatTimes) {
    const int times = mPlayRepeatTimes->GetRepeatTimes();
    m_pRule->iSetRptTms(times);
    m_CurItem.repeatTimes = times;
  } else if (from == mPlayPause) {
    SPlayPause pause{0, 0};
    mPlayPause->GetPause(&pause);
    m_pRule->iSetPause(pause.type, pause.value);
    m_CurItem.pauseMs = PauseMsOf(pause, m_CurItem.endMs - m_CurItem.beginMs);
  } else if (from == mPlayTempo) {
    const int tempo = mPlayTempo->GetTempo();
    m_pRule->iSetTempo(tempo);
    mPlaySoundDilg->SetTempo(tempo);
  }
}

void TIPlaySoundDilgLstnV2::mPlaySoundDilg_sigPlayEnded() {
  // Only a play of the item counts; after its last play the audio runs on until the next item,
  // and a range end the watch reports again then (it restarts on the last resume) is no new play.
  // A repeat count lowered below the plays already made ends the item at this range end.
  if (m_nState != kPlaying || m_bItemEnded) return;
  // The wait comes before the play is counted, so it follows the last play too. Two plays with a
  // pause of 1000 ms run as play, wait, play, wait, sigPlayEnded.
  if (m_CurItem.pauseMs > 0) {
    mPlaySoundDilg->Pause();
    mTimerWaitPause->setInterval(m_CurItem.pauseMs);
    mTimerWaitPause->start();
    m_nState = kWaitPause;
    return;
  }
  aNextRepeat();
}

void TIPlaySoundDilgLstnV2::mTimerWaitPause_timeout() {
  if (m_nState != kWaitPause) return;
  mPlaySoundDilg->Resume();
  m_nState = kPlaying;
  aNextRepeat();
}

// Counts the play just finished. With a repeat count of 3, counts 1 and 2 start the range again
// and 3 ends the item.
void TIPlaySoundDilgLstnV2::aNextRepeat() {
  if (m_nState != kPlaying) return;
  ++m_nPlayCount;
  if (m_nPlayCount >= m_CurItem.repeatTimes) {
    // Set before the signal, because a receiver may call iPlayItem at once; setting it afterwards
    // would mark the new item as ended.
    m_bItemEnded = true;
    emit sigPlayEnded();
    return;
  }
  // A refused restart stops the driver without sigPlayEnded, so no end is reported for this item.
  if (mPlaySoundDilg->iPlay(m_CurItem.beginMs, m_CurItem.endMs) != 0) {
    m_nState = kStopped;
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace NmPlaySoundV2
