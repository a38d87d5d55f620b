/*
 * Runs the imitation cycle as a state machine on a single-shot timer: mImitateCtrlTimer_Tick does
 * the work of the state in m_nCycle, sets the next state and starts the timer with the wait for
 * it. iPlayDilg loads a dialogue's samples from the decoder into the source view and starts the
 * full cycle; recorded blocks go from the recorder through the receiver into the recording view,
 * and both views do their own playing. A button click sets m_bManual, which makes the machine rest
 * after the chosen step until iPlayDilg starts a cycle again.
 */
#include "playback/TPlaySoundImitate.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdint>
#include <vector>

#include "AppCwSettingIntf.h"
#include "base/DbgGlobal.h"
#include "base/TCommonWidgets.h"
#include "base/TSoundVolume.h"
#include "playback/FAudioDrawPlay.h"
#include "playback/ImitAudioFactory.h"
#include "shell/AudioErrorProcessing.h"

namespace NmPlaySound {

namespace {

// The buttons take no focus, so a click leaves the keyboard focus where it was.
QPushButton* MakeButton(QWidget* parent, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setFocusPolicy(Qt::NoFocus);
  b->setFixedWidth(80);
  b->setMinimumHeight(30);
  return b;
}

QLabel* MakeRowLabel(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setFixedWidth(60);
  return l;
}

}  // namespace

// Blocks without bytes are passed over.
int TPlaySoundImitate::CSoundRecReceiver::OnReceive(const void* data, int bytes) {
  if (bytes > 0) m_pView->AppendData(data, bytes);
  return 0;
}

TPlaySoundImitate::TPlaySoundImitate(QWidget* parent) : QWidget(parent) {
  mBttnPlayAgain = MakeButton(this, QCoreApplication::translate("TPlaySoundImitate", "Play Raw"));
  mBttnImitAgain = MakeButton(this, QCoreApplication::translate("TPlaySoundImitate", "Record"));
  mBttnLstnMyAgain = MakeButton(this, QCoreApplication::translate("TPlaySoundImitate", "Play Rec"));
  mBttnRecSetting = MakeButton(this, QCoreApplication::translate("TPlaySoundImitate", "Rec Setting"));
  mSourceWave = new FAudioDrawPlay(this);
  mRecWave = new FAudioDrawPlay(this);
  mSoundVolume = new UiBase::TSoundVolume(this, UiBase::TSoundVolume::kSpeaker, true);
  mSoundVolume->setMaximumWidth(36);
  mRecVolume = new UiBase::TSoundVolume(this, UiBase::TSoundVolume::kMicrophone, true);
  mRecVolume->setMaximumWidth(36);
  mProgress = new UIBase::FColorProgressBar(this, m_nCountInSteps);
  mLabelStatus = MakeRowLabel(this, QCoreApplication::translate("TPlaySoundImitate", "Stopped"));

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->setContentsMargins(2, 2, 2, 2);
  buttons->addSpacing(10);
  buttons->addWidget(mBttnPlayAgain);
  buttons->addWidget(mBttnImitAgain);
  buttons->addWidget(mBttnLstnMyAgain);
  buttons->addSpacing(10);
  buttons->addStretch();
  buttons->addWidget(mBttnRecSetting);
  buttons->addWidget(new QLabel(this));

  auto* sourceRow = new QHBoxLayout;
  sourceRow->addWidget(MakeRowLabel(this, QStringLiteral("Raw Wave")));
  sourceRow->addWidget(mSourceWave, 1);
  sourceRow->addWidget(mSoundVolume);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(mLabelStatus);
  statusRow->addWidget(mProgress, 1);
  auto* recRow = new QHBoxLayout;
  recRow->addWidget(MakeRowLabel(this, QStringLiteral("Rec Wave")));
  recRow->addWidget(mRecWave, 1);
  recRow->addWidget(mRecVolume);

  auto* column = new QVBoxLayout(this);
  column->addLayout(buttons);
  column->addLayout(sourceRow, 1);
  column->addLayout(statusRow, 0);
  column->addLayout(recRow, 1);

  // Single-shot, because each state chooses its own wait.
  mImitateCtrlTimer = new QTimer(this);
  mImitateCtrlTimer->setSingleShot(true);
  connect(mImitateCtrlTimer, &QTimer::timeout, this, &TPlaySoundImitate::mImitateCtrlTimer_Tick);
  connect(mBttnPlayAgain, &QPushButton::clicked, this, &TPlaySoundImitate::mBttnPlayAgain_clicked);
  connect(mBttnImitAgain, &QPushButton::clicked, this, &TPlaySoundImitate::mBttnImitAgain_clicked);
  connect(mBttnLstnMyAgain, &QPushButton::clicked, this, &TPlaySoundImitate::mBttnLstnMyAgain_clicked);
  connect(mBttnRecSetting, &QPushButton::clicked, this, &TPlaySoundImitate::mBttnRecSetting_clicked);
  connect(mSoundVolume, &UiBase::TSoundVolume::sigVolumeChanged, this,
          &TPlaySoundImitate::mSoundVolume_sigVolumeChanged);
  connect(mRecVolume, &UiBase::TSoundVolume::sigVolumeChanged, this,
          &TPlaySoundImitate::mRecVolume_sigVolumeChanged);
}

// The child widgets are still alive here, which iTerminate needs, as it sets the status text and
// resets the bar.
TPlaySoundImitate::~TPlaySoundImitate() {
  if (m_bInited) iTerminate();
}

QString TPlaySoundImitate::StatusText() const { return mLabelStatus->text(); }

void TPlaySoundImitate::aSetStatus(const QString& text) { mLabelStatus->setText(text); }

// A negative wait becomes 0. Starting a running timer restarts it, so there is at most one tick
// pending.
void TPlaySoundImitate::aStartTimer(int ms) { mImitateCtrlTimer->start(ms > 0 ? ms : 0); }

// Null members are skipped, so this also serves a partly failed iInitialize. The receiver goes
// last, because the recorder may call it until it is closed.
void TPlaySoundImitate::aReleaseObjects() {
  if (m_pDecoder) {
    m_pDecoder->Uninit();
    delete m_pDecoder;
    m_pDecoder = nullptr;
  }
  if (m_pOut) {
    m_pOut->Uninit();
    delete m_pOut;
    m_pOut = nullptr;
  }
  if (m_pRecorder) {
    m_pRecorder->Close();
    delete m_pRecorder;
    m_pRecorder = nullptr;
  }
  delete m_pReceiver;
  m_pReceiver = nullptr;
}

// A second call terminates the old objects first. After a failure all library objects are released
// again and m_bInited stays false.
int TPlaySoundImitate::iInitialize() {
  if (m_bInited) iTerminate();
  static const char* const kFunc = "NmPlaySound::TPlaySoundImitate::iInitialize";
  m_pDecoder = NewAudioDecoder(NiDll::NiAudioDll::kAudioDecoderMode_Native16);
  if (m_pDecoder) m_pDecoder->Init();
  m_pRecorder = NewAudioIn();
  m_pOut = NewAudioOut();
  if (!m_pDecoder || !m_pRecorder || !m_pOut) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_LrD, 0, kFunc, "the audio library supplied no %s\n",
           !m_pDecoder ? "decoder" : !m_pRecorder ? "recorder" : "output");
    // A recorder that was never opened and an output never inited are only deleted.
    delete m_pRecorder;
    m_pRecorder = nullptr;
    delete m_pOut;
    m_pOut = nullptr;
    aReleaseObjects();
    return -1;
  }
  // 16-bit mono at 22050 Hz makes 44100 bytes a second, so 4096 bytes hold about 93 ms of sound.
  const int r = m_pRecorder->Open(-1, kRecChannels, kRecRate, kRecBits, kRecBufferBytes, kRecBuffers);
  if (r != 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_LrD, 0, kFunc, "the recorder did not open: %d\n", r);
    // Both are deleted here and set to null because aReleaseObjects would call Close and Uninit on
    // them, and neither has been opened or inited yet.
    delete m_pRecorder;
    m_pRecorder = nullptr;
    delete m_pOut;
    m_pOut = nullptr;
    aReleaseObjects();
    return -1;
  }
  m_pReceiver = new CSoundRecReceiver(mRecWave);
  m_nTailMs = kTailMs;
  mProgress->Reset();
  mRecWave->SetFormat(kRecRate, kRecChannels, kRecBits);
  mBttnLstnMyAgain->setEnabled(false);
  m_pOut->Init();
  const int outVolume = m_pOut->GetVolume();
  // An output volume of 0 leaves the control as it is.
  if (outVolume > 0) mSoundVolume->SetVolume(outVolume, false);
  int recVolume = 0;
  if (m_pRecorder->GetVolume(&recVolume) == 0) mRecVolume->SetVolume(recVolume, false);
  m_nCycle = kIdle;
  m_bManual = false;
  m_bInited = true;
  m_bOpened = false;
  return 0;
}

int TPlaySoundImitate::iTerminate() {
  if (!m_bInited) return -1;
  static const char* const kFunc = "NmPlaySound::TPlaySoundImitate::iTerminate";
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "+++\n");
  if (m_bOpened)
    iClose();
  else
    iStop();  // a step started by a button runs without an open file too
  aReleaseObjects();
  m_bInited = false;
  m_bOpened = false;
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_LrD, 0, kFunc, "---\n");
  return 0;
}

int TPlaySoundImitate::iOpen(const wchar_t* path) {
  if (!m_bInited) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_LrD, 0, "NmPlaySound::TPlaySoundImitate::iOpen",
           "IAudioFilePlayer must be inited before open\n");
    return -1;
  }
  if (m_bOpened) iStop();
  // Stays false on each failure below, so that iPlayDilg, iSetDilg and iResume refuse to work
  // until a file has opened.
  m_bOpened = false;
  const QString name = path ? QString::fromWCharArray(path) : QString();
  const int r = m_pDecoder->Open(path ? path : L"");
  if (r != 0) {
    NiDll::NiAudioDll::CErrorProcessing::ShowDecoderError(r, name, nullptr);
    return -1;
  }
  int rate = 0, channels = 0, bits = 0;
  if (m_pDecoder->GetFormat(&rate, &channels, &bits) < 0 || rate <= 0 || channels <= 0 || bits <= 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_LrD, 0, "NmPlaySound::TPlaySoundImitate::iOpen",
           "no audio format for %ls\n", path);
    // The decoder has the file open by now, so it is closed again before the failure is returned.
    m_pDecoder->Close();
    return -1;
  }
  mSourceWave->SetFormat(rate, static_cast<short>(channels), static_cast<short>(bits));
  m_nCycle = kIdle;
  m_bOpened = true;
  return 0;
}

int TPlaySoundImitate::iClose() {
  if (!m_bOpened) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_LrD, 0, "NmPlaySound::TPlaySoundImitate::iClose",
           "IAudioFilePlayer must be inited before iClose may be called\n");
    return -1;
  }
  iStop();
  m_pDecoder->Close();
  m_bOpened = false;
  return 0;
}

// Stops the current step, drops the old recording and reads the dialogue's samples into the source
// view. The new range is taken over only when all of them could be read; m_nCycle is left to the
// caller.
int TPlaySoundImitate::aLoadDilg(int beginMs, int endMs) {
  aStopStep();
  mRecWave->ClearData();
  mBttnLstnMyAgain->setEnabled(false);
  // A range that ends at or before its begin counts as empty: wanted is 0 and nothing is read.
  const int lenMs = endMs > beginMs ? endMs - beginMs : 0;
  mSourceWave->SetLength(lenMs);
  if (m_pDecoder->Seek(beginMs / 1000.0) != 0) return -1;
  int rate = 0, channels = 0, bits = 0;
  if (m_pDecoder->GetFormat(&rate, &channels, &bits) < 0) return -1;
  // For 1500 ms of 16-bit stereo at 44100 Hz this gives 2 * 1500 * 44100 * 2 / 1000 = 264600
  // bytes. The cast on the first factor keeps the whole product in 64 bits; in 32 bits such audio
  // would overflow after about 12 seconds.
  const int64_t wanted = static_cast<int64_t>(bits / 8) * lenMs * rate * channels / 1000;
  std::vector<char> block(kReadBlockBytes);
  int64_t got = 0;
  while (got < wanted) {
    const int n = m_pDecoder->Read(block.data(), kReadBlockBytes);
    if (n <= 0) return -1;
    // Whole blocks are appended, so the view can get slightly more than wanted.
    mSourceWave->AppendData(block.data(), n);
    got += n;
  }
  m_nBeginMs = beginMs;
  m_nEndMs = beginMs + lenMs;
  m_nCyclesDone = 0;
  mSourceWave->StartDraw(true);
  mSourceWave->FinishDraw();
  return 0;
}

int TPlaySoundImitate::iPlayDilg(int beginMs, int endMs) {
  if (!m_bOpened) return -1;
  // Back to the automatic cycle, in case a button had taken over before.
  m_bManual = false;
  if (aLoadDilg(beginMs, endMs) != 0) return -1;
  m_nCyclesDone = 0;
  m_nCycle = kPlaySource;
  aStartTimer(10);
  return 0;
}

int TPlaySoundImitate::iSetDilg(int beginMs, int endMs) {
  if (!m_bOpened) return -1;
  return aLoadDilg(beginMs, endMs);
}

// Ends whatever the current state has running but leaves m_nCycle alone: iPause relies on that,
// since iResume reads from it which part to take up again. A manual step is handled even in kIdle.
void TPlaySoundImitate::aStopStep() {
  if (m_nCycle == kIdle && !m_bManual) return;
  mImitateCtrlTimer->stop();
  mProgress->Reset();
  switch (m_nCycle) {
    case kSourcePlaying:
    case kSourceEnd:  // the source may still play out until this tick
      mSourceWave->Stop();
      break;
    case kStartRecord:
    case kRecording:
      // In kStartRecord the recorder has not been started yet, so m_bRecording decides whether
      // there is anything to stop.
      if (m_bRecording && m_pRecorder) m_pRecorder->Stop();
      m_bRecording = false;
      mRecWave->FinishDraw();
      break;
    case kPlayRecord:
    case kRecordPlaying:
    case kRecordPlayEnd:
      mRecWave->Stop();
      break;
    default:
      break;
  }
}

int TPlaySoundImitate::iStop() {
  aStopStep();
  aSetStatus(QCoreApplication::translate("TPlaySoundImitate", "Stopped"));
  // Set only after aStopStep, which needs the old state to know what to stop.
  m_nCycle = kIdle;
  return 0;
}

int TPlaySoundImitate::iPause() {
  aStopStep();
  return 0;
}

// Goes back to the start of the interrupted part, not to the exact place: a pause in
// kSourcePlaying plays the source from kPlaySource, one in kRecording returns to the count-in, and
// later states play the recording. From kIdle it starts with the source.
int TPlaySoundImitate::iResume() {
  if (!m_bOpened) return -1;
  aStopStep();  // also without a pause before: a recorder or player still running is stopped first
  if (m_nCycle <= kSourceEnd) {
    m_nCycle = kPlaySource;
  } else if (m_nCycle <= kRecording) {
    mRecWave->ClearData();
    mBttnLstnMyAgain->setEnabled(false);
    m_nCycle = kCountIn;
  } else {
    m_nCycle = kPlayRecord;
  }
  aStartTimer(1);
  return 0;
}

// The pointer is kept but not owned, so the setting must outlive its use here; null is allowed.
int TPlaySoundImitate::iSetPlayCtrlSetting(NiCwIfo::NiCwSetting::ISettingPlayCtrlDilg* setting) {
  m_pSetting = setting;
  return 0;
}

// Asked at the end of each cycle, so a changed setting takes effect during a running dialogue.
// Both 0 and 1 give a single cycle, because the count is compared after the cycle has run.
int TPlaySoundImitate::aRepeatTimes() const { return m_pSetting ? m_pSetting->iGetRepeatTimes() : 0; }

void TPlaySoundImitate::mImitateCtrlTimer_Tick() {
  mImitateCtrlTimer->stop();
  const int lenMs = m_nEndMs - m_nBeginMs;
  switch (m_nCycle) {
    case kIdle:
      break;
    case kPlaySource:
      aSetStatus(QCoreApplication::translate("TPlaySoundImitate", "Playing"));
      mSourceWave->Play();
      m_nCycle = kSourcePlaying;
      // The view does not report its end here; the length of the dialogue serves as the wait
      // instead.
      aStartTimer(lenMs);
      break;
    case kSourcePlaying:
      m_nCycle = kSourceEnd;
      aStartTimer(10);
      break;
    case kSourceEnd:
      mSourceWave->Stop();
      m_nStepCount = 0;
      mProgress->Reset();
      // In manual mode the machine rests in this state with no timer running; kRecordEnd and
      // kRecordPlayEnd do the same.
      if (m_bManual) break;
      m_nCycle = kCountIn;
      aStartTimer(500);
      break;
    case kCountIn:
      if (m_nStepCount == 0) aSetStatus(QCoreApplication::translate("TPlaySoundImitate", "Preparing"));
      // With five steps, five ticks move the bar forward at 200 ms each, and the sixth goes on to
      // the recording.
      if (m_nStepCount < m_nCountInSteps) {
        ++m_nStepCount;
        mProgress->StepForward();
        aStartTimer(kStepMs);
      } else {
        m_nCycle = kStartRecord;
        aStartTimer(10);
      }
      break;
    case kStartRecord: {
      // The learner gets a fifth more time than the original: 3000 ms of dialogue give 3600. The
      // playback of the recording later waits for this length as well.
      m_nRecLenMs = static_cast<int>(1.2 * lenMs);
      mRecWave->SetLength(m_nRecLenMs);
      mBttnLstnMyAgain->setEnabled(false);
      // If the start fails the cycle still goes on, and the false flag keeps the later steps from
      // stopping a recorder that is not running.
      m_bRecording = m_pRecorder && m_pRecorder->Start(m_pReceiver) == 0;
      if (!m_bRecording)
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_LrD, 0, "NmPlaySound::TPlaySoundImitate::mImitateCtrlTimer_Tick",
               "the recorder did not start\n");
      mRecWave->StartDraw(false);
      // Can be clicked while the recording still runs: aTakeOver then stops the recorder before
      // the playback begins.
      mBttnLstnMyAgain->setEnabled(true);
      aSetStatus(QCoreApplication::translate("TPlaySoundImitate", "Recording"));
      // The first wait leaves room for three bar steps. A length of 3600 gives 3600 - 600 = 3000
      // ms with the step count at 0.
      const int t = m_nRecLenMs - 3 * kStepMs;
      int first;
      if (t >= 0) {
        m_nStepCount = 0;
        first = t;
      } else {
        // For a short dialogue the wait would be negative, so just enough steps are skipped to
        // bring it into 0 to 199. A dialogue of 400 ms has a length of 480, t = -120, n = 1 and a
        // first wait of 80 ms; one of 100 ms has t = -480, n = 3 and a wait of 120 ms.
        const int n = (-1 - t) / kStepMs + 1;
        m_nStepCount = n;
        first = t + kStepMs * n;
      }
      m_nCycle = kRecording;
      aStartTimer(first);
      break;
    }
    case kRecording:
      // The step count selects the phase: with five count-in steps, counts up to 5 move the bar
      // back, 6 waits for the tail and 7 stops the recorder.
      if (m_nStepCount <= m_nCountInSteps) {
        ++m_nStepCount;
        mProgress->StepBack();
        aStartTimer(kStepMs);
      } else if (m_nStepCount == m_nCountInSteps + 1) {
        ++m_nStepCount;
        aStartTimer(m_nTailMs);
      } else {
        if (m_bRecording && m_pRecorder) m_pRecorder->Stop();
        m_bRecording = false;
        mRecWave->FinishDraw();
        m_nCycle = kRecordEnd;
        aStartTimer(10);
      }
      break;
    case kRecordEnd:
      if (m_bManual) break;
      m_nCycle = kPlayRecord;
      aStartTimer(500);
      break;
    case kPlayRecord:
      aSetStatus(QCoreApplication::translate("TPlaySoundImitate", "Play Recording"));
      mRecWave->Play();
      m_nCycle = kRecordPlaying;
      aStartTimer(m_nRecLenMs);
      break;
    case kRecordPlaying:
      m_nCycle = kRecordPlayEnd;
      aStartTimer(100);
      break;
    case kRecordPlayEnd:
      mRecWave->Stop();
      if (m_bManual) break;
      m_nCycle = kCycleEnd;
      aStartTimer(200);
      break;
    case kCycleEnd:
      // Idle before the signal, so that a receiver can call iPlayDilg directly and the state it
      // sets is not overwritten afterwards.
      m_nCycle = kIdle;
      aSetStatus(QCoreApplication::translate("TPlaySoundImitate", "Stopped"));
      ++m_nCyclesDone;
      // With three repeat times the counts 1 and 2 start over at the source, and 3 ends the
      // dialogue with sigPlayEnded.
      if (m_nCyclesDone < aRepeatTimes()) {
        m_nCycle = kPlaySource;
        aStartTimer(10);
      } else {
        emit sigPlayEnded();
      }
      break;
    default:
      break;
  }
}

// The signal is sent only on the change from automatic to manual, not for further clicks. The flag
// is set after it, so that manual mode holds even if a receiver stops or restarts this object
// meanwhile.
void TPlaySoundImitate::aTakeOver() {
  if (!m_bManual) {
    emit sigCtrlBttnClicked();
    m_bManual = true;
  }
  aStopStep();
}

void TPlaySoundImitate::mBttnPlayAgain_clicked() {
  if (!m_bInited) return;
  aTakeOver();
  m_nCycle = kPlaySource;
  aStartTimer(1);
}

void TPlaySoundImitate::mBttnImitAgain_clicked() {
  if (!m_bInited) return;
  aTakeOver();
  m_nCycle = kCountIn;
  // The count-in starts counting from this value and the bar from empty, so both have to be reset
  // together.
  m_nStepCount = 0;
  mProgress->Reset();
  mRecWave->ClearData();
  mBttnLstnMyAgain->setEnabled(false);
  aStartTimer(1);
}

// Plays what the recording view holds, with the wait taken from the last recording's length.
void TPlaySoundImitate::mBttnLstnMyAgain_clicked() {
  if (!m_bInited) return;
  aTakeOver();
  m_nCycle = kPlayRecord;
  aStartTimer(1);
}

// Started detached, so the mixer program runs on independently of this process; when it cannot be
// started, only a warning is logged.
void TPlaySoundImitate::mBttnRecSetting_clicked() {
  if (!QProcess::startDetached(QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}))
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_LrD, 0, "NmPlaySound::TPlaySoundImitate::mBttnRecSetting_clicked",
           "the recording volume control could not be started\n");
}

// Muting is sent to the output as volume 0. m_pOut serves only for the volume in this class; the
// sound itself is played by the views.
void TPlaySoundImitate::mSoundVolume_sigVolumeChanged(int volume, bool muted) {
  if (m_pOut) m_pOut->SetVolume(muted ? 0 : volume);
}

void TPlaySoundImitate::mRecVolume_sigVolumeChanged(int volume, bool muted) {
  if (m_pRecorder) m_pRecorder->SetVolume(muted ? 0 : volume);
}

// States 2 to 4 enable the controls, all others disable them.
void TPlaySoundImitate::EnableCtrls(int playerState) {
  const bool on = playerState >= 2 && playerState <= 4;
  mSoundVolume->setEnabled(on);
  mRecVolume->setEnabled(on);
  mSourceWave->setEnabled(on);
  mRecWave->setEnabled(on);
  mBttnPlayAgain->setEnabled(on);
  mBttnImitAgain->setEnabled(on);
  mBttnRecSetting->setEnabled(on);
  mProgress->setEnabled(on);
  mLabelStatus->setEnabled(on);
  // Only ever disabled here: the button needs a recording, so the start of the next one enables it
  // again.
  if (!on) mBttnLstnMyAgain->setEnabled(false);
}

}  // namespace NmPlaySound
