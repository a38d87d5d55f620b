// The time-span player: pauses the audio at the span end and reports it; reports the position
// whenever it has moved more than 200 ms from the last report (one last report for every
// time-span player of the process).
#pragma once

#include "playback/TPlaySoundBaseV2.h"

class QTimer;

namespace NmPlaySoundV2 {

class TPlaySoundAbsTime : public TPlaySoundBaseV2 {
  Q_OBJECT

 public:
  explicit TPlaySoundAbsTime(QObject* parent = nullptr);
  ~TPlaySoundAbsTime() override;

  int Pause() override;
  int Resume() override;
  void vStartTimers() override;
  void vStopTimers() override;

  QTimer* TimerCtrl() const { return mTimerCtrl; }
  static int LastReportedPosMs() { return s_nLastPosMs; }

 public slots:
  void mTimerCtrl_timeout();

 private:
  QTimer* mTimerCtrl;
  static int s_nLastPosMs;
};

}  // namespace NmPlaySoundV2
