// The dialogue range player: reports the range end once per started range and leaves the audio
// running; reports the position once when the range start is reached.
#pragma once

#include "playback/TPlaySoundBaseV2.h"

class QTimer;

namespace NmPlaySoundV2 {

class TPlaySoundDilgV2 : public TPlaySoundBaseV2 {
  Q_OBJECT

 public:
  explicit TPlaySoundDilgV2(QObject* parent = nullptr);
  ~TPlaySoundDilgV2() override;

  int Pause() override;
  int Resume() override;
  void vStartTimers() override;
  void vStopTimers() override;

  QTimer* TimerCtrl() const { return mTimerCtrl; }
  QTimer* TimerCheckSentStart() const { return mTimerCheckSentStart; }

 public slots:
  void mTimerCtrl_Timeout();
  void mTimerCheckSentStart_Timeout();

 private:
  bool m_bEndReported = false;
  QTimer* mTimerCtrl;
  QTimer* mTimerCheckSentStart;
};

}  // namespace NmPlaySoundV2
