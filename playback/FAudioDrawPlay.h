// A waveform view with its memory player, a play-position cursor and an amplitude slider: every
// block of PCM handed to it goes to both the view and the player.
#pragma once

#include <QWidget>

class QTimer;

namespace UIBase {
class TZelSlider;
}

namespace NmPlaySound {

class CMemPlayer;
class FAudioDraw;

class FAudioDrawPlay : public QWidget {
  Q_OBJECT

 public:
  enum { kPlayPosMs = 20 };

  explicit FAudioDrawPlay(QWidget* parent = nullptr);
  ~FAudioDrawPlay() override;

  // The view's format and the player opened with it; the player's result.
  int SetFormat(int rate, short channels, short bits);
  int SetLength(int lenMs);
  int ClearData();
  // Any thread.
  int AppendData(const void* data, int bytes);
  int StartDraw(bool all);
  int FinishDraw();
  int Play();
  int Stop();

  // The amplitude gain of a slider value (20..100): 10 at 20, 39 at 50, 256 at 100.
  static int GainOfSlider(int value);

  FAudioDraw* View() const { return mAudioDraw; }
  CMemPlayer* Player() const { return mMemPlayer; }
  UIBase::TZelSlider* Slider() const { return mSliderTimeScale; }
  QTimer* PlayPosTimer() const { return mPlayPosTimer; }

 public slots:
  void mPlayPosTimer_timeout();
  void mSliderTimeScale_valueChanged(int value);

 private:
  void aStopPlayer();

  FAudioDraw* mAudioDraw;
  UIBase::TZelSlider* mSliderTimeScale;
  QTimer* mPlayPosTimer;
  CMemPlayer* mMemPlayer;
};

}  // namespace NmPlaySound
