/*
 * Joins a slider and a mute button into one control that reports volume and mute state together
 * through sigVolumeChanged. User actions arrive in the slots and are emitted; SetVolume changes
 * the same state from the program and uses m_bPending to keep the slider's echo from going out.
 * Muting leaves the slider's value alone, so the old volume is there again on resuming.
 */
#include "base/TSoundVolume.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QIcon>
#include <QToolButton>

#include "base/QZelSlider.h"
#include "base/TWidgetResources.h"

namespace UiBase {

TSoundVolume::TSoundVolume(QWidget* parent, int kind, bool vertical)
    : QWidget(parent),
      mBttnMute(new QToolButton(this)),
      mSliderVolume(new UIBase::QZelSlider(this)),
      m_bPending(false),
      m_bMuted(false),
      m_nKind(kind) {
  // Must come before aUpdateButton, which loads the icons from these resources.
  UIBase::InitWidgetResources();

  mBttnMute->setFocusPolicy(Qt::NoFocus);
  mBttnMute->setToolButtonStyle(Qt::ToolButtonIconOnly);
  mBttnMute->setAutoRaise(true);
  mBttnMute->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  mBttnMute->setIconSize(QSize(20, 20));

  mSliderVolume->setFocusPolicy(Qt::NoFocus);
  mSliderVolume->setRange(0, 255);
  mSliderVolume->setTickPosition(QSlider::TicksBothSides);
  mSliderVolume->setTickInterval(25);
  mSliderVolume->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  mSliderVolume->setToolTip(QCoreApplication::translate("TSoundVolume", "change sound volume"));

  QBoxLayout* layout;
  if (vertical) {
    mBttnMute->setMaximumHeight(24);
    mSliderVolume->setOrientation(Qt::Vertical);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    layout->addSpacing(0);
    layout->addWidget(mSliderVolume);
    layout->addWidget(mBttnMute);
  } else {
    mBttnMute->setMaximumHeight(28);
    mSliderVolume->setMaximumHeight(28);
    mSliderVolume->setOrientation(Qt::Horizontal);
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addSpacing(0);
    layout->addWidget(mBttnMute);
    layout->addWidget(mSliderVolume);
  }
  aUpdateButton();

  // Connected last, so that nothing set up above reaches the slots.
  connect(mSliderVolume, &UIBase::QZelSlider::valueChanged, this, &TSoundVolume::mSliderVolume_valueChanged);
  connect(mBttnMute, &QToolButton::clicked, this, &TSoundVolume::mBttnMute_clicked);
  connect(mSliderVolume, &UIBase::QZelSlider::sigSliderClickedGetFocus, this,
          &TSoundVolume::mSliderVolume_sigSliderClickedGetFocus);
}

void TSoundVolume::SetVolumeEnabled(bool enabled) {
  mBttnMute->setEnabled(enabled);
  mSliderVolume->setEnabled(enabled);
}

void TSoundVolume::SetVolume(int volume, bool muted) {
  if (mSliderVolume->value() != volume) {
    // setValue calls mSliderVolume_valueChanged synchronously, so the flag has to be up before it.
    // With the slider at 255, a volume of 300 is clamped to 255 and no call comes.
    m_bPending = true;
    mSliderVolume->setValue(volume);
  }
  // Also when the slider clamped the volume to its current value and sent nothing.
  m_bPending = false;
  if (muted != m_bMuted) {
    m_bMuted = muted;
    aUpdateButton();
  }
}

void TSoundVolume::mSliderVolume_valueChanged(int value) {
  // While muted, a moved slider is not reported; its value goes out with the signal that ends the
  // mute.
  if (!m_bPending && !m_bMuted) emit sigVolumeChanged(value, false);
  m_bPending = false;
}

void TSoundVolume::mBttnMute_clicked() {
  // Neither child accepts focus, so the control takes it itself.
  setFocus(Qt::OtherFocusReason);
  if (!m_bMuted) {
    m_bMuted = true;
    mSliderVolume->setEnabled(false);
    emit sigVolumeChanged(mSliderVolume->value(), true);
  } else {
    m_bMuted = false;
    mSliderVolume->setEnabled(true);
    emit sigVolumeChanged(mSliderVolume->value(), false);
  }
  // Reads m_bMuted after the emission, so the icon is right even if a receiver called SetVolume
  // meanwhile.
  aUpdateButton();
}

void TSoundVolume::mSliderVolume_sigSliderClickedGetFocus() { setFocus(Qt::OtherFocusReason); }

void TSoundVolume::aUpdateButton() {
  // Any other kind gets no icon, just the tool tip.
  if (m_nKind == kSpeaker)
    mBttnMute->setIcon(QIcon(m_bMuted ? ":/common_soundoff.png" : ":/common_sound.png"));
  else if (m_nKind == kMicrophone)
    mBttnMute->setIcon(QIcon(m_bMuted ? ":/common_microoff.png" : ":/common_micro.png"));
  mBttnMute->setToolTip(QCoreApplication::translate("TSoundVolume", m_bMuted ? "click to resume" : "click to mute"));
}

}  // namespace UiBase
