/*
 * Builds a wizard of five pages around one record that the wizard owns and its pages borrow. The
 * input page writes the chosen files into the record when it validates, and the name and
 * conversion pages hold the same pointer, so they work on what was chosen there. The constructor
 * adds the pages first and hands out the record last. The destructor takes the record back from
 * the pages before deleting it.
 */
#include "creation/WWizardSnglMusic.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QVBoxLayout>

#include "base/AppDirs.h"
#include "base/PromptService.h"
#include "creation/CRawSttfSingle2Sub.h"
#include "creation/TInputAudio.h"
#include "creation/TInputScriba.h"
#include "creation/VPageChngMtrlName.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"

namespace NmCwCreate {
namespace NwSnglMusic {

namespace {
QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }
}  // namespace

VPageSnglMusicInput::VPageSnglMusicInput(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("Input the source media file to create courseware"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  m_pInputAudio = new NsInputRaw::TInputAudioSngl(this);
  m_pInputAudio->aSetCaption(TrCw("Music Audio File"));
  m_pInputAudio->oSetFilters({"audio files (*.mp3 *.ogg *.wma *.mp2 *.ra *.wav *.ac3 *.dts *.cpt *.aac)",
                              "Any files (*)"});
  m_pInputLrc = new NsInputRaw::TInputScribaSngl(this);
  m_pInputLrc->aSetCaption(QCoreApplication::translate("CreateMaterial", "Lyrics File"));
  m_pInputLrc->oSetFilters({"lrc files (*.lrc)"});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addSpacing(15);
  layout->addWidget(m_pInputAudio);
  layout->addSpacing(15);
  layout->addWidget(m_pInputLrc);
  layout->addStretch();
  connect(m_pInputAudio, &NsInputRaw::TInputRawBase::sigContainChanged, this,
          &VPageSnglMusicInput::mInputAudio_sigContainChanged);
  connect(m_pInputLrc, &NsInputRaw::TInputRawBase::sigContainChanged, this,
          &VPageSnglMusicInput::mInputLrc_sigContainChanged);
}

void VPageSnglMusicInput::mInputAudio_sigContainChanged() { emit completeChanged(); }
// A change of lyrics cannot alter isComplete, which looks at the audio file alone, so there is
// nothing to announce.
void VPageSnglMusicInput::mInputLrc_sigContainChanged() {}

// The lyrics are optional: an empty lyrics field neither holds back Next nor fails validatePage.
bool VPageSnglMusicInput::isComplete() const { return !m_pInputAudio->aGetFile().isEmpty(); }

bool VPageSnglMusicInput::validatePage() {
  const QString media = m_pInputAudio->aGetFile();
  if (media.isEmpty()) {
    NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                      TrCw("Multimedia file cannot be empty!"), QMessageBox::Ok);
    return false;
  }
  // Emptied first, because the user may come back and press Next again; the record is then rebuilt
  // from the present inputs.
  m_pRawStff->Clear();
  m_pRawStff->SetMedia(media);
  m_pRawStff->SetTrgtSub(m_pInputLrc->aGetFile(), m_pInputLrc->aGetCharset());
  // Takes no argument, so it is called after the files have been put into the record.
  m_pRawStff->SetDefaultMtrlName();
  return true;
}

WWizardSnglMusic::WWizardSnglMusic(QWidget* parent) : WWizardBase(parent, NwCommon::kWizardFlags) {
  m_pPageInput = new VPageSnglMusicInput(this);
  m_pPageName = new NmCommon::VPageChngMtrlName(1, this);
  m_pPageConvert = new NmConvert::VPageConvertSingle(this);
  aSetConvertPage(m_pPageConvert);
  // The order of the addPage calls, not that of construction, is the order the user walks through,
  // as no page here sets ids of its own.
  addPage(m_pPageInput);
  addPage(m_pPageName);
  addPage(OutDirPage());
  addPage(m_pPageConvert);
  addPage(ConclusionPage());
  setPixmap(QWizard::BannerPixmap, QPixmap(GetImagesDir() + "banner.png"));
  setPixmap(QWizard::BackgroundPixmap, QPixmap(":/images/background.png"));
  setWindowTitle(TrCw("Create one courseware from text type subtitle"));
  // pageIds() lists only pages already added, so this loop has to follow the last addPage or a
  // page would be left without a title.
  for (int id : pageIds()) page(id)->setTitle(TrCw("Create one courseware from text type subtitle and multimedia file"));
  m_pRawStff = new NsRawSttf::CRawSttfSingle2Sub;
  // Until this call the input page holds a null record, and its validatePage writes through the
  // pointer unchecked, so this must happen before the wizard is shown.
  m_pPageInput->SetRawStff(m_pRawStff);
  m_pPageName->SetRawStff(m_pRawStff);
  m_pPageConvert->SetRawStffSngl(m_pRawStff);
  m_pPageConvert->SetSubType(1);
}

// Child widgets are deleted by the QWidget destructor, which runs after this body, so the pages
// can still be called here.
WWizardSnglMusic::~WWizardSnglMusic() {
  // The pages only borrow the record; they go with the wizard's children afterwards.
  m_pPageInput->SetRawStff(nullptr);
  m_pPageName->SetRawStff(nullptr);
  m_pPageConvert->SetRawStffSngl(nullptr);
  delete m_pRawStff;
}

void WWizardSnglMusic::jWizard_currentIdChanged(int) {}

}  // namespace NwSnglMusic
}  // namespace NmCwCreate
