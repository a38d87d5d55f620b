/*
 * Makes the VobSub wizard: an introduction, an input page that checks the picked files, and the
 * wizard that strings them together with the shared pages. The input page fills the record only
 * after the media file, the index and its pictures have passed the check on a job. The later pages
 * work on that same record, which the wizard owns and lends to them. Skipping the audio-track page
 * is left to the base class, which relies on the order in which the pages are added here.
 */
#include "creation/WWizardVobSub.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "base/AppDirs.h"
#include "base/CGuiJob.h"
#include "base/PromptService.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/TInputAudio.h"
#include "creation/TInputRaw.h"
#include "creation/VPageChangeMtrlName.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelAudioStream.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageVobSubSelLangIndx.h"
#include "platform/PlatformFile.h"
#include "shell/PickedFileCheck.h"

namespace NmCwCreate {
namespace NwVobSub {

namespace {
QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }

// The text is looked up in the CreateCw context, so it has to be a source string; a message that
// is already translated, such as a refusal, goes to ShowBox directly.
void Warn(QWidget* parent, const char* text) {
  NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), TrCw(text),
                    QMessageBox::Ok, QMessageBox::Ok);
}

// Why the media file, the index or its pictures may not be read; empty when all three may. The
// index is read whole, its pictures beside it in parts; none of them is waited on.
QString PickedPairRefusal(const QString& media, const QString& idx) {
  // The input also offers "Any files", so a name without .idx can arrive here. It is then checked
  // as kPicked_Media, and no pictures are looked for beside it.
  const bool isIndex = idx.endsWith(".idx", Qt::CaseInsensitive);
  QString why = NmPickedInput::FileRefusal(media, NmPickedInput::kPicked_Media);
  // The first refusal wins: each later check runs only while why is still empty, so the user sees
  // one reason at a time.
  if (why.isEmpty())
    why = NmPickedInput::FileRefusal(idx, isIndex ? NmPickedInput::kPicked_Text : NmPickedInput::kPicked_Media);
  if (why.isEmpty() && isIndex) {
    // The pictures as the loader finds them: ".sub", else ".SUB".
    const QString base = idx.left(idx.size() - 4);
    // The four characters of the extension are cut off: "film.idx" gives "film" and then
    // "film.sub". "film.SUB" is taken only when it exists and "film.sub" does not. With neither
    // there, the check below is made on "film.sub".
    QString pictures = base + ".sub";
    if (!NmPlatform::EntryExists(pictures.toStdString()) && NmPlatform::EntryExists((base + ".SUB").toStdString()))
      pictures = base + ".SUB";
    why = NmPickedInput::FileRefusal(pictures, NmPickedInput::kPicked_Media);
  }
  return why;
}
}  // namespace

VPageVobSubIntro::VPageVobSubIntro(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(QCoreApplication::translate("QtAppBase", "Introduction"));
  setPixmap(QWizard::WatermarkPixmap, QPixmap(":/images/watermark1.png"));
  auto* label = new QLabel(QCoreApplication::translate(
                               "VPageVobSubIntro",
                               "This wizard is used to create one courseware from a vobsub subtitle and a "
                               "multimedia file.\n\nRequirement: \n    Subtitle file and multimedia file must be "
                               "time synchronized.\n"),
                           this);
  label->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
}

VPageVobSubInput::VPageVobSubInput(QWidget* parent)
    : QWizardPage(parent), m_pJob(new NmUtils::NmThread::CGuiJob(this, "vobsub-check")) {
  setSubTitle(TrCw("Add source files to create the courseware"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  m_pInputVobSub = new NsInputRaw::TInputRawSngl(this);
  m_pInputVobSub->aSetCaption(TrCw("vobsub subtitle file"));
  m_pInputVobSub->oSetFilters({"vobsub files (*.idx)", "Any files (*)"});
  m_pInputAudio = new NsInputRaw::TInputAudioSngl(this);
  m_pInputAudio->aSetCaption(TrCw("Audio or video file"));
  // The casts give both inputs one common type, which the braced list needs for the loop to deduce
  // its element type.
  for (NsInputRaw::TInputRawBase* input : {static_cast<NsInputRaw::TInputRawBase*>(m_pInputVobSub),
                                           static_cast<NsInputRaw::TInputRawBase*>(m_pInputAudio)}) {
    connect(input, &NsInputRaw::TInputRawBase::sigContainChanged, this, &VPageVobSubInput::mInput_sigContainChanged);
    connect(input, &NsInputRaw::TInputRawBase::sigChangeDialogDefDir, this,
            &VPageVobSubInput::mInputs_sigChangeDialogDefDir);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addSpacing(15);
  layout->addWidget(m_pInputAudio);
  layout->addSpacing(15);
  layout->addWidget(m_pInputVobSub);
}

VPageVobSubInput::~VPageVobSubInput() = default;

void VPageVobSubInput::mInput_sigContainChanged() { emit completeChanged(); }

// Whichever input reports a folder, both get it, so the next file dialog of the other one starts
// there too.
void VPageVobSubInput::mInputs_sigChangeDialogDefDir(QString folder) {
  m_pInputVobSub->aSetDialogDefDir(folder);
  m_pInputAudio->aSetDialogDefDir(folder);
}

bool VPageVobSubInput::isComplete() const {
  // Both files are required here, and a change in either input makes the wizard ask again.
  return !m_pInputAudio->aGetFile().isEmpty() && !m_pInputVobSub->aGetFile().isEmpty();
}

bool VPageVobSubInput::validatePage() {
  // Read once into locals, so that the names checked on the job are the very ones stored in the
  // record, even if an input changes in the meantime.
  const QString media = m_pInputAudio->aGetFile();
  const QString idx = m_pInputVobSub->aGetFile();
  if (media.isEmpty()) {
    Warn(this, "Multimedia file cannot be empty!");
    return false;
  }
  if (idx.isEmpty()) {
    Warn(this, "The vobsub subtitle file cannot be empty!");
    return false;
  }
  // The picked files are checked on a job of their own: a slow medium holds it, not the window.
  QString why;
  // The lambda copies both names and touches no widget, as it runs away from the window's thread.
  // A false result means there is no answer to act on, so the page stays without a message.
  if (!m_pJob->Await<QString>([media, idx] { return PickedPairRefusal(media, idx); }, &why)) return false;
  if (!why.isEmpty()) {
    NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), why,
                      QMessageBox::Ok, QMessageBox::Ok);
    return false;
  }
  // Reached only after all checks have passed, so a refused choice leaves the record as it was.
  // SetDefaultMtrlName comes last because it can draw only on what the record already holds.
  if (m_pRawStff) {
    m_pRawStff->Clear();
    m_pRawStff->SetMedia(media);
    m_pRawStff->SetIdxFile(idx);
    m_pRawStff->SetDefaultMtrlName();
  }
  return true;
}

WWizardVobSub::WWizardVobSub(QWidget* parent) : WWizardSingleBase(parent) {
  m_pPageInput = new VPageVobSubInput(this);
  m_pPageSelLangIndx = new VPageVobSubSelLangIndx(this);
  auto* intro = new VPageVobSubIntro(this);
  addPage(intro);
  addPage(m_pPageInput);
  // The next addPage must stay directly behind this one. With the introduction at id 0, this page
  // gets 2 and the language index page 3, and the base recognises the way back by leaving id 2 +
  // 1.
  m_nSelAudioPageId = addPage(m_pPageSelAudio);
  m_nSelLangIndxPageId = addPage(m_pPageSelLangIndx);
  addPage(m_pPageChngName);
  addPage(OutDirPage());
  addPage(m_pPageConvertSingle);
  addPage(ConclusionPage());
  setPixmap(QWizard::BannerPixmap, QPixmap(GetImagesDir() + "banner.png"));
  setPixmap(QWizard::BackgroundPixmap, QPixmap(":/images/background.png"));
  setWindowTitle(TrCw("Create one vobsub type courseware"));
  // Runs over the pages added so far, hence after the last addPage.
  for (int id : pageIds()) page(id)->setTitle(TrCw("Create one courseware from vobsub subtitle and multimedia file"));
  m_pRawStff = new NsRawSttf::CRawSttfSingleVobsub;
  // Each page that works on the record gets it here, once. A page added later that borrows it must
  // also be cleared in the destructor.
  m_pPageInput->SetRawStff(m_pRawStff);
  m_pPageSelAudio->SetRawStffSngl(m_pRawStff);
  m_pPageSelLangIndx->SetRawStff(m_pRawStff);
  m_pPageChngName->SetRawStffSngl(m_pRawStff);
  m_pPageConvertSingle->SetRawStffSngl(m_pRawStff);
  m_pPageConvertSingle->SetSubType(2);
}

// The pages outlive this body, as QWidget deletes its children later, so none may be left with a
// pointer to the deleted record.
WWizardVobSub::~WWizardVobSub() {
  // The pages only borrow the record; they go with the wizard's children afterwards.
  m_pPageInput->SetRawStff(nullptr);
  m_pPageSelAudio->SetRawStffSngl(nullptr);
  m_pPageSelLangIndx->SetRawStff(nullptr);
  m_pPageChngName->SetRawStffSngl(nullptr);
  m_pPageConvertSingle->SetRawStffSngl(nullptr);
  delete m_pRawStff;
}

void WWizardVobSub::jWizard_currentIdChanged(int id) {
  // Loads on every arrival at this page, forwards or back, so a changed index file is picked up.
  // The id test guards against -1, the value of both ids before a page is added or shown.
  if (id == m_nSelLangIndxPageId && id >= 0) m_pPageSelLangIndx->LoadSubFiles();
  // Must still be called: the base opens the media file when the audio-track page is entered.
  WWizardSingleBase::jWizard_currentIdChanged(id);
}

}  // namespace NwVobSub
}  // namespace NmCwCreate
