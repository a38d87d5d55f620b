// The imitation mode's sound driver: for each dialogue it plays the dialogue's audio, counts the
// learner in, records the imitation and plays the recording back, as many cycles as the settings'
// repeat times say. It shows both waveforms, a speaker and a microphone volume, a row of buttons
// that run one step by hand, a status text and a five-icon count-in bar.
#pragma once

#include <QWidget>

#include "outside/Audio.h"
#include "playback/IPlaySound.h"

class QLabel;
class QPushButton;
class QTimer;

namespace UiBase {
class TSoundVolume;
}
namespace UIBase {
class FColorProgressBar;
}

namespace NmPlaySound {

class FAudioDrawPlay;

class TPlaySoundImitate : public QWidget, public IPlaySoundDilg {
  Q_OBJECT

 public:
  enum EnCycle {
    kIdle = 0,
    kPlaySource = 1,
    kSourcePlaying = 2,
    kSourceEnd = 3,
    kCountIn = 4,
    kStartRecord = 5,
    kRecording = 6,
    kRecordEnd = 7,
    kPlayRecord = 8,
    kRecordPlaying = 9,
    kRecordPlayEnd = 10,
    kCycleEnd = 11,
  };
  enum { kCountInSteps = 5, kStepMs = 200, kTailMs = 92 };
  enum { kRecRate = 22050, kRecChannels = 1, kRecBits = 16, kRecBufferBytes = 4096, kRecBuffers = 3 };
  enum { kReadBlockBytes = 1152 };

  explicit TPlaySoundImitate(QWidget* parent = nullptr);
  ~TPlaySoundImitate() override;

  int iInitialize() override;
  int iTerminate() override;
  int iReserved2(int) override { return 0; }
  int iReserved3() override { return 0; }
  int iOpen(const wchar_t* path) override;
  int iClose() override;
  int iPlayDilg(int beginMs, int endMs) override;
  int iSetDilg(int beginMs, int endMs) override;
  int iReserved8(int, int) override { return 0; }
  int iStop() override;
  int iPause() override;
  int iResume() override;
  int iSetPlayCtrlSetting(NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* setting) override;

  void EnableCtrls(int playerState);

  // --- state and parts, for the player and for checks ---
  bool IsInited() const { return m_bInited; }
  bool IsOpened() const { return m_bOpened; }
  bool IsManual() const { return m_bManual; }
  int CycleState() const { return m_nCycle; }
  int CyclesDone() const { return m_nCyclesDone; }
  int StepCount() const { return m_nStepCount; }
  int RecordLengthMs() const { return m_nRecLenMs; }
  QString StatusText() const;
  QTimer* ImitateCtrlTimer() const { return mImitateCtrlTimer; }
  FAudioDrawPlay* SourceView() const { return mSourceWave; }
  FAudioDrawPlay* RecordView() const { return mRecWave; }
  UiBase::TSoundVolume* SoundVolume() const { return mSoundVolume; }
  UiBase::TSoundVolume* RecVolume() const { return mRecVolume; }
  UIBase::FColorProgressBar* ProgressBar() const { return mProgress; }
  QPushButton* PlayAgainButton() const { return mBttnPlayAgain; }
  QPushButton* ImitAgainButton() const { return mBttnImitAgain; }
  QPushButton* LstnMyAgainButton() const { return mBttnLstnMyAgain; }
  QPushButton* RecSettingButton() const { return mBttnRecSetting; }

 signals:
  void sigPlayEnded();
  void sigCtrlBttnClicked();

 public slots:
  void mImitateCtrlTimer_Tick();
  void mBttnPlayAgain_clicked();
  void mBttnImitAgain_clicked();
  void mBttnLstnMyAgain_clicked();
  void mBttnRecSetting_clicked();
  void mSoundVolume_sigVolumeChanged(int volume, bool muted);
  void mRecVolume_sigVolumeChanged(int volume, bool muted);

 private:
  // Hands each recorded block to the recording's view; runs on the recorder's thread.
  class CSoundRecReceiver : public NiDll::NiAudioIn::IReceiver {
   public:
    explicit CSoundRecReceiver(FAudioDrawPlay* view) : m_pView(view) {}
    int OnReceive(const void* data, int bytes) override;

   private:
    FAudioDrawPlay* m_pView;
  };

  int aLoadDilg(int beginMs, int endMs);
  void aStopStep();
  void aStartTimer(int ms);
  void aSetStatus(const QString& text);
  // The common part of the three step buttons: the take-over and the stop of the current step.
  void aTakeOver();
  void aReleaseObjects();
  int aRepeatTimes() const;

  int m_nCycle = kIdle;
  bool m_bManual = false;
  NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* m_pSetting = nullptr;
  int m_nCyclesDone = 0;
  int m_nBeginMs = 0;
  int m_nEndMs = 0;
  NiDll::NiAudioDll::IAudioDecoder* m_pDecoder = nullptr;
  NiDll::NiAudioIn::IAudioIn* m_pRecorder = nullptr;
  CSoundRecReceiver* m_pReceiver = nullptr;
  NiDll::NiAudioDll::IAudioOut* m_pOut = nullptr;
  int m_nTailMs = kTailMs;
  int m_nRecLenMs = 0;
  bool m_bInited = false;
  bool m_bOpened = false;
  bool m_bRecording = false;

  QPushButton* mBttnPlayAgain;
  QPushButton* mBttnImitAgain;
  QPushButton* mBttnLstnMyAgain;
  QPushButton* mBttnRecSetting;
  FAudioDrawPlay* mSourceWave;
  FAudioDrawPlay* mRecWave;
  UiBase::TSoundVolume* mSoundVolume;
  UiBase::TSoundVolume* mRecVolume;
  UIBase::FColorProgressBar* mProgress;
  int m_nCountInSteps = kCountInSteps;
  int m_nStepCount = 0;
  QLabel* mLabelStatus;
  QTimer* mImitateCtrlTimer;
};

}  // namespace NmPlaySound
