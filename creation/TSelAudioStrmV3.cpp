/*
 * Lets the user pick one audio stream of an opened media file and listen to it. aSetAudioProvider
 * takes a provider, fills the track box and starts playing at once; aClose lets go of the provider
 * again. A worker thread moves PCM from the provider to the audio output, while a one-second timer
 * on the GUI thread moves the slider and tidies up when the stream has ended. Both sides share
 * m_nWorkStts, which tells idle, running, stop requested and ended apart, and m_PassMutex, which
 * keeps a seek from falling between a read and its write.
 */
#include "creation/TSelAudioStrmV3.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <thread>

#include "base/CThread.h"
#include "base/DbgGlobal.h"
#include "base/QZelSlider.h"
#include "base/TCommonWidgets.h"
#include "outside/Audio.h"
#include "outside/Vandrel.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/TFFmpeg.h"

namespace NmCwCreate {
namespace NsBase {

using NmUtils::NmThread::kWorkStts_Ended;
using NmUtils::NmThread::kWorkStts_Idle;
using NmUtils::NmThread::kWorkStts_Running;
using NmUtils::NmThread::kWorkStts_StopReq;

namespace {

// Thrown to give up opening or starting. aSetAudioProvider and mBttnStart_clicked catch it and
// pass the text to sigError; aSetAudioProvider stays silent when the text is empty.
struct SChooserFailure {
  QString text;
};

// Titles longer than this are cut in the list; the item's tooltip keeps the whole text.
const int kShownTitleChars = 48;

// "1 - eng - Commentary": the stream number, then the language tag and the title the file gives.
// An undetermined language ("und") says nothing and is left out.
QString TrackText(int index, const QString& language, const QString& title, QString* full) {
  // parts becomes the shown text and whole the tooltip; they differ only when the title is cut.
  // Index 2 with language "und" and no title gives just "2".
  QStringList parts{QString::number(index)};
  QStringList whole = parts;
  if (!language.isEmpty() && language.compare(QLatin1String("und"), Qt::CaseInsensitive) != 0) {
    parts << language;
    whole << language;
  }
  if (!title.isEmpty()) {
    whole << title;
    if (title.size() > kShownTitleChars) {
      // One place is kept for the ellipsis: a title of 60 characters becomes 47 plus the ellipsis,
      // 48 in all, while a title of exactly 48 is shown whole.
      int keep = kShownTitleChars - 1;
      if (title.at(keep - 1).isHighSurrogate()) --keep;  // never half a character
      parts << title.left(keep) + QChar(0x2026);
    } else {
      parts << title;
    }
  }
  *full = whole.join(QLatin1String(" - "));
  return parts.join(QLatin1String(" - "));
}

NiDll::NiAudioDll::IAudioOut* DefaultAudioOut() { return NiDll::NiAudioDll::CAudioDllWrapper::NewAudioOut(); }

TSelAudioStrmV3::AudioOutFactory g_audioOutFactory = nullptr;

}  // namespace

// Returns the former factory so that the caller can put it back; null brings back the default
// output. A widget that already has its output keeps it. The widget deletes what the factory
// returns, so that must be an object plain delete can free.
TSelAudioStrmV3::AudioOutFactory TSelAudioStrmV3::SetAudioOutFactory(AudioOutFactory factory) {
  AudioOutFactory previous = g_audioOutFactory;
  g_audioOutFactory = factory;
  return previous;
}

TSelAudioStrmV3::TSelAudioStrmV3(QWidget* parent) : QWidget(parent) {
  mLblAudioIndx = new QLabel(QCoreApplication::translate("CreateCw", "Choose audio track"), this);
  mBoxAudioIndx = new QComboBox(this);
  mBoxAudioIndx->setMinimumWidth(50);
  mBoxAudioIndx->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  mBttnStart = new QPushButton(QCoreApplication::translate("CreateCw", "Play"), this);
  mBttnStop = new QPushButton(QCoreApplication::translate("CreateCw", "Stop"), this);
  mBttnStop->setEnabled(false);
  mTrackBarPlay = new UIBase::TZelSlider(this);
  mTrackBarPlay->setOrientation(Qt::Horizontal);
  mTrackBarPlay->setEnabled(false);
  mLblPos = new QLabel(this);
  mLblDuration = new QLabel(this);
  auto* slash = new QLabel(QStringLiteral("/"), this);
  mTimerProgress = new QTimer(this);
  mTimerProgress->setInterval(1000);
  mTimerProgress->setSingleShot(false);

  // The slider widget wraps an inner slider with a focus policy of its own, so both are listed.
  for (QWidget* child : {static_cast<QWidget*>(mLblAudioIndx), static_cast<QWidget*>(mBoxAudioIndx),
                         static_cast<QWidget*>(mBttnStart), static_cast<QWidget*>(mBttnStop),
                         static_cast<QWidget*>(mTrackBarPlay), static_cast<QWidget*>(mTrackBarPlay->Slider()),
                         static_cast<QWidget*>(mLblPos), static_cast<QWidget*>(mLblDuration),
                         static_cast<QWidget*>(slash)})
    child->setFocusPolicy(Qt::NoFocus);

  auto* row1 = new QHBoxLayout;
  row1->setContentsMargins(1, 1, 1, 1);
  row1->setSpacing(2);
  row1->addWidget(mLblAudioIndx);
  row1->addSpacing(20);
  row1->addWidget(mBoxAudioIndx);
  row1->addStretch(10);
  row1->addWidget(mBttnStart);
  row1->addSpacing(20);
  row1->addWidget(mBttnStop);

  auto* row2 = new QHBoxLayout;
  row2->setContentsMargins(0, 0, 0, 0);
  row2->setSpacing(0);
  row2->addSpacing(10);
  row2->addWidget(mTrackBarPlay, 1);
  row2->addSpacing(10);
  row2->addWidget(mLblPos);
  row2->addWidget(slash);
  row2->addWidget(mLblDuration);

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 10, 2, 2);
  box->setSpacing(10);
  box->addLayout(row1);
  box->addSpacing(4);
  box->addLayout(row2);

  connect(mTimerProgress, &QTimer::timeout, this, &TSelAudioStrmV3::mTimerProgress_Tick);
  connect(mBoxAudioIndx, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TSelAudioStrmV3::mBoxAudioIndx_currentIndexChanged);
  connect(mTrackBarPlay, &UIBase::TZelSlider::valueChanged, this, &TSelAudioStrmV3::mTrackBarPlay_valueChanged);
  connect(mBttnStart, &QPushButton::clicked, this, &TSelAudioStrmV3::mBttnStart_clicked);
  connect(mBttnStop, &QPushButton::clicked, this, &TSelAudioStrmV3::mBttnStop_clicked);
}

// The worker uses the provider, the output and the buffer of this object, so it must have finished
// before the output is freed.
TSelAudioStrmV3::~TSelAudioStrmV3() {
  if (m_bOpened) aClose();
  if (m_nWorkStts.load() == kWorkStts_Running) mBttnStop_clicked();
  // A worker that ended by itself may still be waiting to be joined. Wait comes before delete, and
  // the stop request makes a loop that is still running leave.
  if (m_pThread) {
    m_nWorkStts.store(kWorkStts_StopReq);
    m_pThread->Wait();
    delete m_pThread;
    m_pThread = nullptr;
  }
  if (m_pIAudioOut) {
    m_pIAudioOut->Uninit();
    delete m_pIAudioOut;
    m_pIAudioOut = nullptr;
  }
}

// Creates what is missing and keeps the rest, so the buffer and the output serve one provider
// after another. Throws SChooserFailure when there is no output.
void TSelAudioStrmV3::uCreateAudioModules() {
  if (m_Buffer.empty()) m_Buffer.resize(static_cast<size_t>(m_nBufferSize));
  if (!m_pIAudioOut) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 3, "NmCwCreate::NsBase::TSelAudioStrmV3::uCreateAudioModules",
           "Create Audio Out.\n");
    m_pIAudioOut = g_audioOutFactory ? g_audioOutFactory() : DefaultAudioOut();
    if (!m_pIAudioOut) throw SChooserFailure{QCoreApplication::translate("CreateMaterial", "Cannot create audio out")};
    m_pIAudioOut->Init();
  }
}

// The provider is borrowed: it is never deleted here and must stay alive until aClose. A provider
// still open is closed first, which also empties the track box for the new entries. Returns 0 once
// playing has started, otherwise -1.
int TSelAudioStrmV3::aSetAudioProvider(NiDll::NiFFmpeg::IAudioProvider* provider) {
  if (m_bOpened) aClose();
  try {
    m_nWorkStts.store(kWorkStts_Idle);
    m_nSelAudioIdx = -1;
    uCreateAudioModules();
    m_pIAudioProvider = provider;
    if (!m_pIAudioProvider) throw SChooserFailure{QString()};
    m_pIAudioProvider->iSetOutputFormat(22050, 2);
    mLblDuration->setText(NmUtils::SecondsToTimeText(static_cast<int>(m_pIAudioProvider->jGetDurationSec())));
    mLblPos->setText(QStringLiteral("00:00"));
    if (aFillAudioStrms(-1) != 0) throw SChooserFailure{QString()};
    // Set before starting, so that a later aClose also cleans up after a failed start.
    m_bOpened = true;
    mBttnStart_clicked();
    // The start method returns nothing; the state shows whether it worked.
    if (m_nWorkStts.load() != kWorkStts_Running) return -1;
  } catch (const SChooserFailure& failure) {
    if (!failure.text.isEmpty()) emit sigError(failure.text);
    m_nWorkStts.store(kWorkStts_Idle);
    return -1;
  } catch (...) {
    m_nWorkStts.store(kWorkStts_Idle);
    return -1;
  }
  return 0;
}

// With two or more streams the box is shown and its selection signal picks the stream; a single
// stream is selected directly and the box stays hidden. Item numbers equal stream numbers, which
// relies on the box being empty on entry.
int TSelAudioStrmV3::aFillAudioStrms(int initialIndex) {
  const int n = m_pIAudioProvider->jGetAudioStrmCount();
  mLblAudioIndx->setVisible(n >= 2);
  mBoxAudioIndx->setVisible(n >= 2);
  if (n >= 2) {
    for (int i = 0; i < n; ++i) {
      char language[16] = {0};
      char title[512] = {0};
      // Without stream details the entry shows just its number.
      if (m_pIAudioProvider->iGetAudioStrmInfo(i, language, sizeof language, title, sizeof title) != 0)
        language[0] = title[0] = '\0';
      QString full;
      mBoxAudioIndx->addItem(TrackText(i, QString::fromUtf8(language).trimmed(), QString::fromUtf8(title).trimmed(), &full));
      mBoxAudioIndx->setItemData(i, full, Qt::ToolTipRole);
    }
    // Adding the first item already made it current and so selected stream 0; this line has an
    // effect only for another index.
    mBoxAudioIndx->setCurrentIndex(initialIndex < 0 ? 0 : initialIndex);
  } else if (n == 1) {
    aSelectAudioStrm(0);
  }
  const int seconds = static_cast<int>(m_pIAudioProvider->jGetDurationSec());
  mTrackBarPlay->setMaximum(seconds > 0 ? seconds : 0);
  mTrackBarPlay->setValue(0);
  mBoxAudioIndx->setEnabled(true);
  mBttnStart->setEnabled(true);
  mBttnStop->setEnabled(false);
  m_nWorkStts.store(kWorkStts_Idle);
  return 0;
}

// A failure clears the selection and still signals the change, so listeners do not go on with the
// old index.
int TSelAudioStrmV3::aSelectAudioStrm(int index) {
  const int code = m_pIAudioProvider->iSelectAudioStrm(index);
  if (code != 0) {
    emit sigError(NiDll::NiFFmpeg::TFFmpeg::GetErrorText(code));
    m_nSelAudioIdx = -1;
    emit sigSelAudioIdxChanged();
    return -1;
  }
  emit sigClearError();
  mBttnStart->setEnabled(true);
  mBttnStop->setEnabled(false);
  m_nSelAudioIdx = index;
  emit sigSelAudioIdxChanged();
  return 0;
}

void TSelAudioStrmV3::mBoxAudioIndx_currentIndexChanged(int index) {
  // Emptying the box in aClose reports index -1, which is no stream.
  if (index < 0 || !m_pIAudioProvider) return;
  const bool wasRunning = m_nWorkStts.load() == kWorkStts_Running;
  // The worker reads from the provider, so it is stopped before the stream is switched. The slider
  // keeps its value, so the new track goes on from the same second.
  if (wasRunning) mBttnStop_clicked();
  if (aSelectAudioStrm(index) == 0 && wasRunning) mBttnStart_clicked();
}

void TSelAudioStrmV3::uSeekToSlider() {
  const int second = mTrackBarPlay->value();
  // The worker holds this lock from read to write, so no block read before the seek can reach the
  // output after it. Slider value 90 seeks to 90.0 seconds and sets the output position to 90000
  // milliseconds.
  std::lock_guard<std::mutex> lock(m_PassMutex);
  m_pIAudioProvider->iSeekSec(static_cast<double>(second));
  m_pIAudioOut->SetPos(second * 1000);
}

void TSelAudioStrmV3::mTrackBarPlay_valueChanged(int) {
  if (!m_pIAudioProvider || !m_pIAudioOut) return;
  const int state = m_nWorkStts.load();
  if (state == kWorkStts_Running) {
    // While playing, a new slider value moves the sound at once. After the end it starts playing
    // again from that value, and in the idle state nothing is sought until the next start.
    uSeekToSlider();
  } else if (state == kWorkStts_Ended) {
    mBttnStart_clicked();
    if (m_nWorkStts.load() == kWorkStts_Running) uSeekToSlider();
  }
}

void TSelAudioStrmV3::mBttnStart_clicked() {
  if (!m_pIAudioProvider || !m_pIAudioOut) return;
  // An ended or idle state may start; a second worker beside a running one may not.
  if (m_nWorkStts.load() == kWorkStts_Running || m_nWorkStts.load() == kWorkStts_StopReq) return;
  try {
    // The last worker may have reached the end of its stream without having been joined yet.
    if (m_pThread) {
      m_pThread->Wait();
      delete m_pThread;
      m_pThread = nullptr;
    }
    int rate = 0, bits = 0, channels = 0;
    m_pIAudioProvider->iGetOutputFormat(&rate, &bits, &channels);
    if (rate == 0 || bits == 0 || channels == 0)
      throw SChooserFailure{QCoreApplication::translate("SelAudio", "Unsupported audio track!")};
    m_pIAudioOut->Open(rate, channels, bits, 200, 200);
    // Starts from the slider position, so Play after Stop resumes where the sound was stopped.
    uSeekToSlider();
    mBttnStart->setEnabled(false);
    mBttnStop->setEnabled(true);
    mTrackBarPlay->setEnabled(true);
    m_pThread = NmUtils::NmThread::NewThread();
    // Stored before the thread starts: a very short stream could otherwise store its end first and
    // have it overwritten by "running".
    m_nWorkStts.store(kWorkStts_Running);
    if (!m_pThread || !m_pThread->Start(&TSelAudioStrmV3::uPlayThread, this)) {
      delete m_pThread;
      m_pThread = nullptr;
      mBttnStart->setEnabled(true);
      mBttnStop->setEnabled(false);
      throw SChooserFailure{QCoreApplication::translate("SelAudio", "Cannot start playing!")};
    }
    mTimerProgress->start();
  } catch (const SChooserFailure& failure) {
    emit sigError(failure.text);
    m_nWorkStts.store(kWorkStts_Idle);
  }
}

// Waits for the worker, so on return nothing reads from the provider any more. The slider value is
// left alone for the next start.
void TSelAudioStrmV3::mBttnStop_clicked() {
  if (m_nWorkStts.load() != kWorkStts_Running) return;
  m_nWorkStts.store(kWorkStts_StopReq);
  if (m_pThread) m_pThread->Wait();
  m_nWorkStts.store(kWorkStts_Ended);
  delete m_pThread;
  m_pThread = nullptr;
  if (m_pIAudioOut) m_pIAudioOut->Reset(0);
  mBttnStart->setEnabled(true);
  mBttnStop->setEnabled(false);
  mTrackBarPlay->setEnabled(false);
  mTimerProgress->stop();
}

// Thread entry point; arg is the widget, which must outlive the thread.
void TSelAudioStrmV3::uPlayThread(void* arg) { static_cast<TSelAudioStrmV3*>(arg)->uPlayLoop(); }

void TSelAudioStrmV3::uPlayLoop() {
  for (;;) {
    if (m_nWorkStts.load() == kWorkStts_StopReq) break;
    // Reads only when more than one whole buffer is free, so a block fits into the output;
    // otherwise it sleeps 10 ms and looks again, which also bounds how long a stop request goes
    // unnoticed here.
    if (m_pIAudioOut->GetFreeBytes() > m_nBufferSize) {
      int n;
      {
        std::lock_guard<std::mutex> lock(m_PassMutex);
        n = m_pIAudioProvider->iReadPcm(m_Buffer.data(), m_nBufferSize);
        if (n > 0) m_pIAudioOut->Write(m_Buffer.data(), n);
      }
      if (n <= 0) break;  // the end of the stream, or a decoding error
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The worker's last act. It touches no widget, as Qt allows that on the GUI thread only; the
  // timer or the Stop handler does the rest.
  m_nWorkStts.store(kWorkStts_Ended);
}

void TSelAudioStrmV3::mTimerProgress_Tick() {
  const int state = m_nWorkStts.load();
  // The stream ended by itself: join the worker, empty the output and go back to the start of the
  // track. This can come up to a second after the last read.
  if (state == kWorkStts_Ended) {
    mBttnStart->setEnabled(true);
    mBttnStop->setEnabled(false);
    if (m_pThread) {
      m_pThread->Wait();
      delete m_pThread;
      m_pThread = nullptr;
    }
    if (m_pIAudioOut) m_pIAudioOut->Reset(0);
    if (m_pIAudioProvider) m_pIAudioProvider->iSeekSec(0.0);
    mTrackBarPlay->setValue(0);
    mTimerProgress->stop();
    m_nWorkStts.store(kWorkStts_Idle);
  } else if (state == kWorkStts_Running) {
    if (!m_pIAudioProvider || !m_pIAudioOut) {
      mTimerProgress->stop();
      return;
    }
    // The output counts milliseconds and whole seconds are shown, so 61500 gives 61.
    const int sec = m_pIAudioOut->GetPos() / 1000;
    mTrackBarPlay->setValue(sec);
    if (sec >= mTrackBarPlay->maximum()) mTimerProgress->stop();
    mLblPos->setText(NmUtils::SecondsToTimeText(sec));
  }
}

// Returns -1 while nothing is open, after a failed selection, or for an index the provider does
// not have.
int TSelAudioStrmV3::jGetSelAudioIdx() {
  if (!m_bOpened || !m_pIAudioProvider) return -1;
  if (m_nSelAudioIdx >= 0 && m_nSelAudioIdx < m_pIAudioProvider->jGetAudioStrmCount()) return m_nSelAudioIdx;
  return -1;
}

// Does nothing when already closed. The worker is stopped before the provider pointer is dropped,
// because its loop uses that pointer without a check.
int TSelAudioStrmV3::aClose() {
  if (!m_bOpened) return 0;
  if (m_nWorkStts.load() == kWorkStts_Running) mBttnStop_clicked();
  m_nWorkStts.store(kWorkStts_Idle);
  mBoxAudioIndx->clear();
  mLblDuration->clear();
  emit sigClearError();
  m_bOpened = false;
  m_nSelAudioIdx = -1;
  m_pIAudioProvider = nullptr;  // its file may be closed next: nothing plays until a new provider
  return 0;
}

}  // namespace NsBase
}  // namespace NmCwCreate
