// The conversion page: for each courseware of a run it converts (or copies) the audio into the
// output folder, has the subtitles written as courseware scripts, and registers the result in
// the library. The concrete pages (single and group) drive the steps from a timer. The progress
// display reads the run's step, the transcoder (only while the audio step runs) and the list.
#pragma once

#include <QString>
#include <QStringList>
#include <QWizardPage>

#include <functional>
#include <memory>

#include "base/CFilesAside.h"
#include "creation/EuConvertStatus.h"
#include "creation/EuConvertStep.h"

class QPushButton;
class QTimer;

namespace NiDll {
namespace NiFFmpeg {
class IAudioTranscoder;
class CFFmpegCallback;
}  // namespace NiFFmpeg
}  // namespace NiDll

namespace NmUtils {
namespace UiBase {
class TDispMsgs;
}
}  // namespace NmUtils

namespace NmCwCreate {
namespace NsRawSttf {
class IRawStffSngl;
class IRawStffGroup;
}  // namespace NsRawSttf
namespace NsSub2Mtrl {
class ISubToMtrl;
}

namespace NmConvert {

class TAudioQuality;
class TConvertProgress;
class CStepJob;

class VPageConvertBase : public QWizardPage {
  Q_OBJECT

 public:
  typedef std::function<NiDll::NiFFmpeg::IAudioTranscoder*()> TranscoderFactory;
  // Replaces how every page makes its transcoder (null: the converter library's); the previous.
  static TranscoderFactory SetTranscoderFactory(TranscoderFactory factory);

  explicit VPageConvertBase(QWidget* parent = nullptr);
  ~VPageConvertBase() override;

  int SetRawStffSngl(NsRawSttf::IRawStffSngl* record);
  int SetRawStffGroup(NsRawSttf::IRawStffGroup* records);
  int SetSubType(int kind);

  bool isComplete() const override;

  int aGetConvertStep() const { return mConvertStep; }
  // Null outside step 3.
  NiDll::NiFFmpeg::IAudioTranscoder* aGetTranscoder() const {
    return mConvertStep == kConvStep_AudioRunning ? mpTranscoder : nullptr;
  }
  // May be null.
  NmUtils::UiBase::TDispMsgs* aGetDispMsgs() const { return mpDispMsgs; }
  // What the last run's coursewares tell beside their success (lines that could not be read).
  const QStringList& aGetNotes() const { return m_Notes; }

  QPushButton* StartButton() const { return m_pBttnStart; }
  QPushButton* StopButton() const { return m_pBttnStop; }
  TAudioQuality* AudioQuality() const { return m_pAudioQuality; }
  TConvertProgress* Progress() const { return m_pProgress; }
  QTimer* CallbackTimer() const { return m_pTimerCallback; }

 signals:
  void sigConvertingStateChanged(NmCwCreate::EuConvertStatus aConvStatus);
  // A run has put courseware into a library.
  void quendelChanged();

 public slots:
  void mBttnStop_clicked();
  void mTimerFFmpegCallback_Tick();

 protected:
  // Builds the audio-quality selector, the message list, the Start and Stop buttons and the
  // callback timer; the concrete pages call it first.
  void aBuildControls();

  // Throws a QString on failure.
  int hStartConvert();
  // 0; -1 when an existing courseware is kept; -2 when the courseware failed before any file.
  int vConvOne_Start(int index);
  // Step 2: the first call hands the opening of the media (or the copy of an Ogg source) to a
  // thread of its own and returns; later calls move on once it has answered.
  int vConvOne_ConvertAudio(int index);
  // The audio step's start is still in hand (the page waits with a stop until it has answered).
  bool aAudioStarting() const { return m_pAudioStart != nullptr; }
  // Step 3: moves on once the transcoder has finished (to 4, or 6 with its error).
  int vConvOne_PollAudio();
  // Step 4: like the audio step's start, the writing of the scripts runs on a thread of its own;
  // the first call hands it over, later calls move on once it has answered.
  int vConvOne_ConvertSub(int index);
  bool aSubWriting() const { return m_pSubWrite != nullptr; }
  // A step's work is in hand off the GUI thread: a stop waits until it has answered.
  bool aStepPending() const { return aAudioStarting() || aSubWriting(); }
  int vConvOne_Register(int index);
  int vConvStop();
  int vConvEnd(bool libChanged, bool withError);

  QString uMtrlName(int index);
  QString uMainScriptPath() const;
  // The media file of courseware index and its audio stream (stream may be null).
  QString uMediaPath(int index, int* stream) const;

  // The courseware in hand failed: step 6, the text in the message list, and aDiscardCw.
  void aFailCw(const QString& errText);
  // Removes what this run wrote for the courseware in hand and puts the old one back.
  void aDiscardCw();
  // The courseware in hand is complete: the old one's files go.
  bool aCommitCw();

  bool m_bSingle = true;
  int m_nSubType = 1;
  NsRawSttf::IRawStffGroup* m_pRawGroup = nullptr;
  NsRawSttf::IRawStffSngl* m_pRawSngl = nullptr;
  NiDll::NiFFmpeg::CFFmpegCallback* m_pCallback = nullptr;
  int mConvertStep = kConvStep_Waiting;
  NiDll::NiFFmpeg::IAudioTranscoder* mpTranscoder = nullptr;
  // The transcoder this page made (and deletes); mpTranscoder points at it.
  NiDll::NiFFmpeg::IAudioTranscoder* m_pOwnTranscoder = nullptr;
  NsSub2Mtrl::ISubToMtrl* m_pSubToMtrl = nullptr;
  QString m_OutDir;
  QString m_MtrlName;
  bool m_bOut2Lib = false;
  bool m_bStopRequested = false;
  TAudioQuality* m_pAudioQuality = nullptr;
  TConvertProgress* m_pProgress = nullptr;
  NmUtils::UiBase::TDispMsgs* mpDispMsgs = nullptr;
  QTimer* m_pTimerCallback = nullptr;
  QPushButton* m_pBttnStart = nullptr;
  QPushButton* m_pBttnStop = nullptr;
  // Files this run made for the courseware in hand; a stop answered Yes deletes only these.
  QStringList m_OwnFiles;
  // From vConvOne_Start to the end of the courseware in hand: its script paths, the old files
  // moved aside, and whether its Ogg source is its own audio file.
  bool m_bCwOpen = false;
  QStringList m_CwScripts;
  NmUtils::CFilesAside m_Aside;
  bool m_bAudioInPlace = false;
  // Where this run writes the courseware's audio and the base name of its scripts: staged names
  // that no library lists until the run commits (the scripts beside an Ogg source used in place
  // are written under their own names).
  QString m_OutAudio, m_OutBase;
  // The transcoder's reported result of the current audio step (0: none or success), and the
  // media it converts.
  int m_nAudioResult = 0;
  QString m_AudioMedia;
  // The start of the audio step while it runs off the GUI thread; whether it is a copy.
  std::unique_ptr<CStepJob> m_pAudioStart;
  bool m_bAudioCopy = false;
  // The writing of the scripts while it runs, and the error text it fills.
  std::unique_ptr<CStepJob> m_pSubWrite;
  std::shared_ptr<QString> m_pSubErr;
  std::shared_ptr<QStringList> m_pSubNotes;
  QStringList m_Notes;
  std::shared_ptr<QString> m_pAudioWhy;  // why the audio copy failed
};

}  // namespace NmConvert
}  // namespace NmCwCreate
