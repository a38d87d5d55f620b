/*
 * Joins a waveform view, a memory player and a vertical amplitude slider in one widget. PCM blocks
 * go to the view and the player alike, so both hold the same sound, and SetFormat has to come
 * before the data. While sound plays, a one-shot timer re-arms itself and carries the player's
 * position to the view's cursor. Calls that empty the player stop it first.
 */
#include "playback/FAudioDrawPlay.h"

#include <QHBoxLayout>
#include <QTimer>

#include "base/QZelSlider.h"
#include "playback/CMemPlayer.h"
#include "playback/FAudioDraw.h"

namespace NmPlaySound {

namespace {
const int kSliderMin = 20;
const int kSliderMax = 100;
const int kSliderStart = 50;
}  // namespace

int FAudioDrawPlay::GainOfSlider(int value) {
  const double v = value;
  const double lo = static_cast<double>(kSliderMin) * kSliderMin * kSliderMin;
  const double hi = static_cast<double>(kSliderMax) * kSliderMax * kSliderMax;
  // The cube makes the gain rise slowly at the low end and fast at the high end. A value of 80
  // gives (512000 - 8000) / 992000 * 246 + 10 = 134.98, which the cast cuts to 134.
  return static_cast<int>((v * v * v - lo) / (hi - lo) * 246 + 10);
}

FAudioDrawPlay::FAudioDrawPlay(QWidget* parent) : QWidget(parent) {
  mAudioDraw = new FAudioDraw(this);
  mAudioDraw->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  mSliderTimeScale = new UIBase::TZelSlider(this);
  mSliderTimeScale->setOrientation(Qt::Vertical);
  mSliderTimeScale->setFocusPolicy(Qt::NoFocus);
  mSliderTimeScale->setMinimum(kSliderMin);
  mSliderTimeScale->setMaximum(kSliderMax);
  mSliderTimeScale->setValue(kSliderStart);
  // The slider's signal is not connected yet, so its starting gain has to be passed on by hand.
  mAudioDraw->SetAmplitude(GainOfSlider(kSliderStart));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mAudioDraw, 1);
  layout->addWidget(mSliderTimeScale);

  mPlayPosTimer = new QTimer(this);
  mPlayPosTimer->setSingleShot(true);
  mPlayPosTimer->setInterval(kPlayPosMs);
  connect(mPlayPosTimer, &QTimer::timeout, this, &FAudioDrawPlay::mPlayPosTimer_timeout);
  mMemPlayer = new CMemPlayer;
  connect(mSliderTimeScale, &UIBase::TZelSlider::valueChanged, this,
          &FAudioDrawPlay::mSliderTimeScale_valueChanged);
}

FAudioDrawPlay::~FAudioDrawPlay() {
  mPlayPosTimer->stop();
  // The player was created without a parent, so it is deleted here; the child widgets and the
  // timer go later, with the QWidget base.
  delete mMemPlayer;
}

int FAudioDrawPlay::SetFormat(int rate, short channels, short bits) {
  mAudioDraw->SetFormat(rate, channels, bits);
  return mMemPlayer->Open(rate, channels, bits);
}

void FAudioDrawPlay::aStopPlayer() {
  // A player in another state is left alone, along with its cursor, whereas Stop acts whatever the
  // state.
  if (mMemPlayer->State() == CMemPlayer::kPlaying) {
    mMemPlayer->Stop();
    mPlayPosTimer->stop();
    mAudioDraw->HidePlayPos();
  }
}

int FAudioDrawPlay::SetLength(int lenMs) {
  aStopPlayer();
  mMemPlayer->ClearData();
  mAudioDraw->SetLength(lenMs);
  return 0;
}

int FAudioDrawPlay::ClearData() {
  aStopPlayer();
  mMemPlayer->ClearData();
  mAudioDraw->Clear();
  return 0;
}

int FAudioDrawPlay::AppendData(const void* data, int bytes) {
  // The count of bytes taken, 0 before SetFormat, is not passed on to the caller.
  mAudioDraw->AppendData(data, bytes);
  mMemPlayer->AppendData(data, bytes);
  return 0;
}

int FAudioDrawPlay::StartDraw(bool all) {
  mAudioDraw->StartDraw(all);
  return 0;
}

int FAudioDrawPlay::FinishDraw() {
  mAudioDraw->FinishDraw();
  return 0;
}

int FAudioDrawPlay::Play() {
  mMemPlayer->Play();
  mPlayPosTimer->start(kPlayPosMs);
  return 0;
}

int FAudioDrawPlay::Stop() {
  mMemPlayer->Stop();
  mPlayPosTimer->stop();
  mAudioDraw->HidePlayPos();
  return 0;
}

void FAudioDrawPlay::mPlayPosTimer_timeout() {
  if (mMemPlayer->jIsPlaying()) {
    mAudioDraw->SeekPlayPos(mMemPlayer->jGetPlayPos());
    // Re-arming comes after the cursor is drawn, so ticks cannot pile up; once playback has ended,
    // the timer stays idle until Play.
    mPlayPosTimer->start(kPlayPosMs);
  } else {
    mAudioDraw->HidePlayPos();
  }
}

void FAudioDrawPlay::mSliderTimeScale_valueChanged(int value) { mAudioDraw->SetAmplitude(GainOfSlider(value)); }

}  // namespace NmPlaySound
