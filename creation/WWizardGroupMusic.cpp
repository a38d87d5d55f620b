/*
 * Turns a list of music files and a list of lyrics files into a group of courseware. The input
 * page writes both lists into a shared record; the grouping page shows the candidates the record
 * holds, lets the user rename them and accepts them on Next. The conversion page then works from
 * the same record, which the wizard owns and takes away from the pages before deleting it.
 */
#include "creation/WWizardGroupMusic.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

#include "base/AppDirs.h"
#include "base/PromptService.h"
#include "creation/CRawSttfGroup.h"
#include "creation/CwNameBox.h"
#include "creation/CwNameCheck.h"
#include "creation/TInputAudio.h"
#include "creation/TInputScriba.h"
#include "creation/VCwLangsNote.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"
#include "creation/WGroup2SubsWizard.h"

namespace NmCwCreate {
namespace NwGroupMusic {

namespace {
// Each helper looks in its own translation context; a text passed to the wrong one stays
// untranslated.
QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }
QString TrWz(const char* text) { return QCoreApplication::translate("WWizardGroupMusic", text); }

// Only shows the message; the caller still has to return false to keep the wizard on its page.
void Refuse(QWidget* page, const QString& text) {
  NmPrompt::ShowBox(page, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), text,
                    QMessageBox::Ok, QMessageBox::Ok);
}

// Without focus the field is skipped by Tab and by clicks, so it serves as a label that can scroll
// a long path.
QLineEdit* ShownOnlyEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}
}  // namespace

VPageInput::VPageInput(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("Add source files for creating courseware"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  m_pInputLrc = new NsInputRaw::TInputScribaGroup(this);
  m_pInputLrc->aSetCaption(TrCw("Lyrics Files"));
  m_pInputLrc->oSetFilters({"lrc files (*.lrc)", "Any files (*)"});
  m_pInputMusic = new NsInputRaw::TInputAudioGroup(this);
  m_pInputMusic->aSetCaption(TrCw("Music Audio Files"));
  m_pInputMusic->oSetFilters(
      {"audio files (*.mp3 *.ogg *.wma *.mp2 *.ra *.wav *.ac3 *.dts *.cpt *.aac)", "Any files (*)"});
  // The element type is written out because the two inputs have different classes; their common
  // base carries the signal.
  for (NsInputRaw::TInputRawBase* input : std::initializer_list<NsInputRaw::TInputRawBase*>{m_pInputLrc, m_pInputMusic})
    connect(input, &NsInputRaw::TInputRawBase::sigContainChanged, this, &VPageInput::mInput_sigContainChanged);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pInputMusic);
  layout->addWidget(m_pInputLrc);
}

void VPageInput::mInput_sigContainChanged() { emit completeChanged(); }

// Each list needs at least one file, but the counts need not match: three songs with one lyrics
// file are enough for Next.
bool VPageInput::isComplete() const { return m_pInputMusic->aGetFileCount() > 0 && m_pInputLrc->aGetFileCount() > 0; }

bool VPageInput::validatePage() {
  if (m_pInputMusic->aGetFileCount() == 0) {
    Refuse(this, TrCw("Music file list cannot be empty!"));
    return false;
  }
  QList<QPair<QString, QString>> lyrics;
  // Read once with the character sets and used both for the empty test and for filling the record.
  m_pInputLrc->aGetFileCharsetList(lyrics);
  if (lyrics.isEmpty()) {
    Refuse(this, TrCw("Lyrics file list cannot be empty!"));
    return false;
  }
  if (!m_pRawStff) return false;
  m_pRawStff->SetMediaFiles(m_pInputMusic->aGetFileList());
  // AddTrgtSub adds to what is there, so without clearing, a second pass through this page would
  // enter the lyrics twice.
  m_pRawStff->ClearSubFiles();
  // Lyrics take the place of target language subtitles; no native ones are added in this wizard.
  for (const auto& file : lyrics) m_pRawStff->AddTrgtSub(file.first, file.second);
  return true;
}

// QWizard calls this for the page that is left by Back, not for the one returned to. Coming back
// here from the grouping page therefore keeps both lists. The record is not touched.
void VPageInput::cleanupPage() {
  QWizardPage::cleanupPage();
  m_pInputMusic->aClear();
  m_pInputLrc->aClear();
  emit completeChanged();
}

VPageGrouping::VPageGrouping(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("List all courseware to be created."));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo2.png"));
  auto* caption = new QLabel(TrCw("Courseware list"), this);
  m_pList = new QListWidget(this);
  m_pList->setFocusPolicy(Qt::NoFocus);
  m_pLabelRed = NwGroup2Subs::MakeLegend(TrCw("  Red means that the lyrics file does not exist for this courseware."),
                                         Qt::red, this);
  m_pLabelBlue = NwGroup2Subs::MakeLegend(TrCw("  Blue means that only one subtitle file exists."), Qt::blue, this);

  auto* box = new QGroupBox(TrCw("Current courseware info"), this);
  m_pEditName = new QLineEdit(box);
  m_pEditMusic = ShownOnlyEdit(box);
  m_pEditLrc = ShownOnlyEdit(box);
  auto* form = new QFormLayout(box);
  form->addRow(TrCw("Material name"), m_pEditName);
  form->addRow(TrCw("Music audio file"), m_pEditMusic);
  form->addRow(TrCw("Lyrics file"), m_pEditLrc);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(m_pList, 1);
  layout->addWidget(m_pLabelRed);
  layout->addWidget(m_pLabelBlue);
  layout->addWidget(box);
  m_pLangs = new NmCommon::VCwLangsNote(this);
  layout->addWidget(m_pLangs);

  connect(m_pList, &QListWidget::currentItemChanged, this, &VPageGrouping::MtrlListCurItemChanged);
  // textEdited fires for typing only. With textChanged, the setText call on a row change would
  // write the name back into the record.
  connect(m_pEditName, &QLineEdit::textEdited, this, &VPageGrouping::MtrlNameChanged);
  m_nCurRow = -1;
  // There is no candidate to rename until a row becomes current.
  m_pEditName->setReadOnly(true);
}

// Runs on each entry by Next, so the list follows files changed on the input page.
void VPageGrouping::initializePage() {
  bool anyRed = false, anyBlue = false;
  NwGroup2Subs::FillCandidateList(m_pRawStff, m_pList, false, &anyRed, &anyBlue);
  m_pLabelRed->setVisible(anyRed);
  // Hidden whatever anyBlue says: blue marks a missing second subtitle file, and these candidates
  // have lyrics only.
  m_pLabelBlue->setVisible(false);
  m_pLangs->Refresh();
}

void VPageGrouping::MtrlListCurItemChanged(QListWidgetItem* current, QListWidgetItem*) {
  // Row -1 stands for no current item. The strings start empty, so without a record the fields are
  // cleared.
  const int row = current ? m_pList->row(current) : -1;
  QString lyrics, natv, music, name;
  int state = -1;
  if (m_pRawStff) m_pRawStff->GetCandidate(row, lyrics, natv, music, name, &state);
  m_pEditName->setText(name);
  m_pEditLrc->setText(lyrics);
  m_pEditMusic->setText(music);
  m_pEditName->setReadOnly(false);
  // Remembered for MtrlNameChanged, which gets only the text and not the row.
  m_nCurRow = row;
}

void VPageGrouping::MtrlNameChanged(const QString& name) {
  // A result other than 0 means that the name was not taken, so the list keeps the old one.
  if (!m_pRawStff || m_pRawStff->SetCandidateName(m_nCurRow, name) != 0) return;
  QString stored;
  // Read back so that the list shows the name as stored, even if it differs from the typed one.
  m_pRawStff->GetCandidateName(m_nCurRow, stored);
  if (QListWidgetItem* item = m_pList->item(m_nCurRow)) item->setText(stored);
}

bool VPageGrouping::validatePage() {
  // Names are settled before anything is accepted; a refusal keeps the user on this page with the
  // candidates as they are.
  if (!AcceptCandidateNames(this, m_pRawStff, m_pList)) return false;
  if (m_pRawStff) m_pRawStff->AcceptCandidates();
  return true;
}

WWizardGroupMusic::WWizardGroupMusic(QWidget* parent) : WWizardGroupBase(parent) {
  // Replaces the smaller height of 450 from the base to make room for the list and the info box.
  setMinimumSize(600, 480);
  m_pPageInput = new VPageInput(this);
  m_pPageGrouping = new VPageGrouping(this);
  addPage(m_pPageInput);
  addPage(m_pPageGrouping);
  // This page and the two after it were made by the base classes; the order here gives input,
  // grouping, output place, conversion, conclusion. There is no name page because the grouping
  // page edits the names.
  addPage(OutDirPage());
  addPage(ConvertGroupPage());
  addPage(ConclusionPage());
  setPixmap(QWizard::BannerPixmap, QPixmap(GetImagesDir() + "banner.png"));
  setPixmap(QWizard::BackgroundPixmap, QPixmap(":/images/background.png"));
  setWindowTitle(TrWz("Create a group of text type courseware"));
  for (int id : pageIds()) page(id)->setTitle(TrWz("Create new courseware from text subtitles and multimedia files"));
  m_pRawStff = new NsRawSttf::CRawSttfGroup;
  m_pPageInput->SetRawStff(m_pRawStff);
  m_pPageGrouping->SetRawStff(m_pRawStff);
  ConvertGroupPage()->SetRawStffGroup(m_pRawStff);
  ConvertGroupPage()->SetSubType(1);
}

WWizardGroupMusic::~WWizardGroupMusic() {
  // The pages are children of the wizard and outlive this body, so they must not keep a pointer to
  // the deleted record.
  m_pPageInput->SetRawStff(nullptr);
  m_pPageGrouping->SetRawStff(nullptr);
  ConvertGroupPage()->SetRawStffGroup(nullptr);
  delete m_pRawStff;
}

}  // namespace NwGroupMusic
}  // namespace NmCwCreate
