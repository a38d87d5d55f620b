/*
 * Opens the record's media file, lets the learner choose among its audio tracks and stores the
 * chosen index in the record. Entering the page closes a file left open, probes the present one
 * and sorts it by stream count: a single stream is announced by a signal and needs no choice,
 * otherwise the chooser gets the provider and the page waits for its index. m_nOnlyOneStream and
 * m_bFileOpen carry this state between the methods. SetRawStffSngl has to come first, as the file
 * name is read from the record.
 */
#include "creation/VPageSelAudioStream.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWizard>

#include "base/CGuiJob.h"
#include "base/DbgGlobal.h"
#include "base/TDispMsg.h"
#include "creation/COpenAudio.h"
#include "creation/IRawStff.h"
#include "creation/TSelAudioStrmV3.h"
#include "outside/Vandrel.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/PickedFileCheck.h"

namespace NmCwCreate {
namespace NmCommon {

namespace {
QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }
QString TrCreate(const char* text) { return QCoreApplication::translate("Create", text); }
}  // namespace

VPageSelAudioStream::VPageSelAudioStream(QWidget* parent)
    : QWizardPage(parent), m_pJob(new NmUtils::NmThread::CGuiJob(this, "audio-open")) {
  setSubTitle(TrCreate("Choose the correct audio track."));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo3.png"));
  auto* text = new QLabel(TrCreate("The multimedia file has multiple audio tracks, Please select the correct audio "
                                   "track, and click play to test the sound."),
                          this);
  text->setWordWrap(true);
  auto* caption = new QLabel(TrCreate("The following file is opened:"), this);
  m_pLabelFile = new QLabel(this);
  m_pSelAudio = new NsBase::TSelAudioStrmV3(this);
  m_pDispErr = new UIBase::TDispSingleErrorWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  layout->addWidget(text);
  layout->addWidget(caption);
  auto* row = new QHBoxLayout;
  row->addSpacing(20);
  row->addWidget(m_pLabelFile);
  layout->addLayout(row);
  layout->addWidget(m_pSelAudio);
  layout->addWidget(m_pDispErr);
  layout->addStretch();
  // The chooser tells when its choice changes; the page then asks its completeness again.
  connect(m_pSelAudio, &NsBase::TSelAudioStrmV3::sigSelAudioIdxChanged, this,
          [this]() { mSelAudio_sigSelAudioValid(true); });
  connect(m_pSelAudio, &NsBase::TSelAudioStrmV3::sigError, m_pDispErr, &UIBase::TDispSingleErrorWidget::SetErrText);
  connect(m_pSelAudio, &NsBase::TSelAudioStrmV3::sigClearError, m_pDispErr,
          &UIBase::TDispSingleErrorWidget::ClearText);
}

// The chooser is closed before the file because it was handed the same provider.
VPageSelAudioStream::~VPageSelAudioStream() {
  m_pSelAudio->aClose();
  // An open still running keeps the provider until it ends.
  if (m_pProvider && m_bFileOpen) m_pProvider->iCloseFile();
}

// Keeps the pointer without owning it, so the record has to live as long as the page uses it.
int VPageSelAudioStream::SetRawStffSngl(NsRawSttf::IRawStffSngl* record) {
  m_pRawSngl = record;
  return 0;
}

void VPageSelAudioStream::mSelAudio_sigSelAudioValid(bool) { emit completeChanged(); }

void VPageSelAudioStream::initializePage() {
  m_nOnlyOneStream = -1;
  // The provider is made on the first visit and kept for later ones.
  if (!m_pProvider) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 2, "NmCwCreate::NmCommon::VPageSelAudioStream::initializePage",
           "Create FFmpeg audio provider.\n");
    m_pProvider.reset(NiDll::NiFFmpeg::CFfmpegAudioWrapper::NewAudioProvider());
    if (!m_pProvider) {
      m_pDispErr->SetErrText(TrCw("Cannot create audio provider"));
      return;
    }
  }
  // A visit that did not pass validatePage can leave its file open. Closing it here makes
  // aOpenMediaFile probe the record's present file instead of skipping the open.
  if (m_bFileOpen) {
    m_pSelAudio->aClose();
    m_pProvider->iCloseFile();
  }
  m_bFileOpen = false;
  // m_nOnlyOneStream is already 1 when the signal goes out, so a slot that asks isComplete gets
  // true.
  if (aOpenMediaFile() == 0 && m_pProvider->jGetAudioStrmCount() == 1) emit sigOnlyOneAudioStream();
}

// With a file already open the probe is skipped, and just the stream count and the chooser are
// looked at again.
int VPageSelAudioStream::aOpenMediaFile() {
  if (!m_pProvider) return -1;
  QString media;
  if (m_pRawSngl) m_pRawSngl->iGetMedia(media, nullptr);
  m_pLabelFile->setText(media);
  if (!m_bFileOpen) {
    m_nOnlyOneStream = -1;
    // Checked again (the file may have been replaced since it was picked) and opened on the job.
    NsBase::SAudioOpen a;
    // Three outcomes stop here in turn: no result, a refusal with its own text, and a nonzero open
    // code with a general one. In each, m_nOnlyOneStream stays -1 and the page incomplete.
    if (!NsBase::AwaitAudioProbe(*m_pJob, m_pProvider, media, false, &a)) return -1;
    if (!a.refusal.isEmpty()) {
      m_pDispErr->SetErrText(a.refusal);
      return -1;
    }
    if (a.code != 0) {
      m_pDispErr->SetErrText(TrCw("Open multimedia file error!"));
      return -1;
    }
    // Set before the decodable test: a file without usable tracks is open all the same, and this
    // flag gets it closed later.
    m_bFileOpen = true;
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 2, "NmCwCreate::NmCommon::VPageSelAudioStream::aOpenMediaFile",
           "m_pIAudioProvider->iOpenFile(...) succeed.\n");
    if (a.decodable <= 0) {
      m_pDispErr->SetErrText(TrCw("This file has no audio track that can be decoded!"));
      return -1;
    }
  }
  if (m_pProvider->jGetAudioStrmCount() == 1) {
    m_nOnlyOneStream = 1;
  } else {
    m_nOnlyOneStream = 0;
    // The provider is handed over only while the chooser reports a negative index; a choice
    // already made is left alone.
    if (m_pSelAudio->jGetSelAudioIdx() < 0) m_pSelAudio->aSetAudioProvider(m_pProvider.get());
  }
  m_pDispErr->ClearText();
  emit completeChanged();
  return 0;
}

bool VPageSelAudioStream::isComplete() const {
  if (m_nOnlyOneStream == 1) return true;
  return m_nOnlyOneStream == 0 && m_pSelAudio->jGetSelAudioIdx() != -1;
}

// The index is read before the chooser is closed, and a negative one leaves the record as it is.
// The page lets the wizard go on in either case.
bool VPageSelAudioStream::validatePage() {
  const int idx = m_pSelAudio->jGetSelAudioIdx();
  if (idx >= 0 && m_pRawSngl) m_pRawSngl->iSetAudioStrmIdx(idx);
  m_pSelAudio->aClose();
  if (m_pProvider && m_bFileOpen) {
    m_pProvider->iCloseFile();
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, "NmCwCreate::NmCommon::VPageSelAudioStream::validatePage",
           "m_pIAudioProvider->iCloseFile(...) succeed.\n");
  }
  m_bFileOpen = false;
  return true;
}

}  // namespace NmCommon
}  // namespace NmCwCreate
