// Track chooser with preview: lists the audio streams of a media file opened on a borrowed
// audio provider, and plays the selected stream through an audio output of its own, fed by a
// worker thread.
#pragma once

#include <QWidget>
#include <atomic>
#include <mutex>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace NiDll {
namespace NiFFmpeg {
class IAudioProvider;
}
namespace NiAudioDll {
class IAudioOut;
}
}  // namespace NiDll

namespace NmUtils {
namespace NmThread {
class CThread;
}
}  // namespace NmUtils

namespace UIBase {
class TZelSlider;
}

namespace NmCwCreate {
namespace NsBase {

class TSelAudioStrmV3 : public QWidget {
  Q_OBJECT

 public:
  // Makes the audio output; null gives none. The default is the audio library's binding.
  typedef NiDll::NiAudioDll::IAudioOut* (*AudioOutFactory)();

  explicit TSelAudioStrmV3(QWidget* parent = nullptr);
  ~TSelAudioStrmV3() override;

  // Takes a provider with a media file open, lists its streams, selects the first and plays it.
  // 0, or -1 after a failure (signalled through sigError).
  int aSetAudioProvider(NiDll::NiFFmpeg::IAudioProvider* provider);
  // The selected stream, -1 when none is validly selected.
  int jGetSelAudioIdx();
  // Stops the preview and forgets the streams; the provider's file stays open. Always 0.
  int aClose();

  // Replaces the factory of the audio output for outputs made later; null restores the default.
  // Returns the previous factory.
  static AudioOutFactory SetAudioOutFactory(AudioOutFactory factory);

  // Read access for the owner and for checks.
  QComboBox* TrackList() const { return mBoxAudioIndx; }
  QLabel* TrackCaption() const { return mLblAudioIndx; }
  QPushButton* PlayButton() const { return mBttnStart; }
  QPushButton* StopButton() const { return mBttnStop; }
  UIBase::TZelSlider* Slider() const { return mTrackBarPlay; }
  QLabel* PositionLabel() const { return mLblPos; }
  QLabel* DurationLabel() const { return mLblDuration; }
  QTimer* Timer() const { return mTimerProgress; }
  int WorkState() const { return m_nWorkStts.load(); }

 signals:
  void sigSelAudioIdxChanged();
  void sigError(QString text);
  void sigClearError();

 public slots:
  void mBoxAudioIndx_currentIndexChanged(int index);
  void mTrackBarPlay_valueChanged(int value);
  void mBttnStart_clicked();
  void mBttnStop_clicked();
  void mTimerProgress_Tick();

 private:
  void uCreateAudioModules();
  int aFillAudioStrms(int initialIndex);
  int aSelectAudioStrm(int index);
  void uSeekToSlider();
  static void uPlayThread(void* arg);
  void uPlayLoop();

  QLabel* mLblAudioIndx = nullptr;
  QComboBox* mBoxAudioIndx = nullptr;
  QPushButton* mBttnStart = nullptr;
  QPushButton* mBttnStop = nullptr;
  UIBase::TZelSlider* mTrackBarPlay = nullptr;
  QLabel* mLblPos = nullptr;
  QLabel* mLblDuration = nullptr;
  QTimer* mTimerProgress = nullptr;
  bool m_bOpened = false;
  int m_nSelAudioIdx = -1;
  NiDll::NiFFmpeg::IAudioProvider* m_pIAudioProvider = nullptr;  // borrowed
  NiDll::NiAudioDll::IAudioOut* m_pIAudioOut = nullptr;          // owned
  std::vector<char> m_Buffer;
  int m_nBufferSize = 2048;
  NmUtils::NmThread::CThread* m_pThread = nullptr;  // owned
  std::atomic<int> m_nWorkStts{0};                  // EnWorkStts
  std::mutex m_PassMutex;  // one decode-and-write pass of the worker, or one seek of the GUI thread
};

}  // namespace NsBase
}  // namespace NmCwCreate
