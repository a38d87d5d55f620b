// Volume control of the speaker or the microphone: a click-to-position slider and a mute
// button.
#pragma once

#include <QWidget>

class QToolButton;

namespace UIBase {
class QZelSlider;
}

namespace UiBase {

class TSoundVolume : public QWidget {
  Q_OBJECT

 public:
  enum { kSpeaker = 0, kMicrophone = 1 };

  TSoundVolume(QWidget* parent, int kind, bool vertical);
  void SetVolumeEnabled(bool enabled);
  // A volume and mute state set by the program; emits nothing.
  void SetVolume(int volume, bool muted);
  bool IsMuted() const { return m_bMuted; }
  UIBase::QZelSlider* Slider() const { return mSliderVolume; }
  QToolButton* MuteButton() const { return mBttnMute; }

 signals:
  void sigVolumeChanged(int a_nVolume, bool a_bMuted);

 public slots:
  void mSliderVolume_valueChanged(int value);
  void mBttnMute_clicked();
  void mSliderVolume_sigSliderClickedGetFocus();

 private:
  void aUpdateButton();

  QToolButton* mBttnMute;
  UIBase::QZelSlider* mSliderVolume;
  bool m_bPending;
  bool m_bMuted;
  int m_nKind;
};

}  // namespace UiBase
