/*
 * Leads the user from lists of files to a group of courseware ready for conversion. The input page
 * checks the lists and copies them into one shared record; the grouping page has the record pair
 * the files, shows the candidates, lets the user rename them and accepts them. The pages for
 * output place, conversion and conclusion come from the base class. The wizard owns the record,
 * while the pages hold plain pointers to it that are null until the wizard sets them and again
 * before the record is deleted.
 */
#include "creation/WGroup2SubsWizard.h"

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

namespace NmCwCreate {
namespace NwGroup2Subs {

namespace {
// Each helper stands for one translation context. A text looked up in the wrong context finds no
// translation and comes out as it is written here.
QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }
QString TrWz(const char* text) { return QCoreApplication::translate("WGroup2SubsWizard", text); }

// Only tells the user why the page stays; the caller must still return false from validatePage to
// stop the wizard.
void Refuse(QWidget* page, const QString& text) {
  NmPrompt::ShowBox(page, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), text,
                    QMessageBox::Ok, QMessageBox::Ok);
}

// Read-only and without focus, so the Tab key passes it by and only the name field of the box can
// be edited.
QLineEdit* ShownOnlyEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}
}  // namespace

// Items are added in candidate order, so a list row is also the candidate's index in the record;
// sorting the list would break the lookups by row. A null record leaves the list empty and both
// flags false.
void FillCandidateList(NsRawSttf::CRawSttfGroup* record, QListWidget* list, bool oneIsBlue, bool* anyRed,
                       bool* anyBlue) {
  *anyRed = *anyBlue = false;
  list->clear();
  if (!record) return;
  // Pairing comes first, since the count and the candidates below are read from its result.
  record->GroupFiles();
  const int count = record->GetCandidateCount();
  for (int i = 0; i < count; ++i) {
    QString trgt, natv, media, name;
    int state = -1;
    record->GetCandidate(i, trgt, natv, media, name, &state);
    auto* item = new QListWidgetItem(name, list);
    // State -1 turns the name red. State 1 turns it blue only if oneIsBlue is set; with it false,
    // such an item keeps the normal colour and anyBlue stays false, as it does for other states.
    if (state == -1) {
      item->setForeground(Qt::red);
      *anyRed = true;
    } else if (state == 1 && oneIsBlue) {
      item->setForeground(Qt::blue);
      *anyBlue = true;
    }
  }
}

QLabel* MakeLegend(const QString& text, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QPalette pal = label->palette();
  // Set for each group, because a palette keeps separate colours for active, inactive and
  // disabled; otherwise the legend could lose its colour when the window loses focus.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setColor(group, QPalette::WindowText, colour);
  label->setPalette(pal);
  return label;
}

VPageGroup2SubsIntro::VPageGroup2SubsIntro(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(QCoreApplication::translate("QtAppBase", "Introduction"));
  setPixmap(QWizard::WatermarkPixmap, QPixmap(":/images/watermark1.png"));
  m_pLabel = new QLabel(
      TrWz("This wizard is used to create a group of courseware from text subtitles and multimedia files.\n\n"
           "Requirement: \n    1. Subtitle & multimedia files must have the same base name.\n"
           "    2. For each courseware, there is at least one subtitle file and one multimedia file.\n"
           "    3. The subtitle files and the multimedia file must be time synchronized."),
      this);
  m_pLabel->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pLabel);
}

VPageGroup2SubsInput::VPageGroup2SubsInput(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("Add source files for creating courseware"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  m_pInputTrgt = new NsInputRaw::TInputScribaGroup(this);
  m_pInputTrgt->aSetCaption(TrCw("Target language subtitle files"));
  m_pInputNatv = new NsInputRaw::TInputScribaGroup(this);
  m_pInputNatv->aSetCaption(TrCw("Native language subtitle files"));
  m_pInputMedia = new NsInputRaw::TInputAudioGroup(this);
  m_pInputMedia->aSetCaption(TrCw("Audio or video files"));
  const QStringList subFilters{"sub files (*.srt *.ssa *.ass)", "Any files (*)"};
  m_pInputTrgt->oSetFilters(subFilters);
  m_pInputNatv->oSetFilters(subFilters);

  // A change in the media list only affects whether the page is complete. The subtitle lists get
  // another slot, as they must also be compared with each other.
  connect(m_pInputMedia, &NsInputRaw::TInputRawBase::sigContainChanged, this,
          &VPageGroup2SubsInput::mAudioFileList_Changed);
  for (NsInputRaw::TInputRawBase* sub : std::initializer_list<NsInputRaw::TInputRawBase*>{m_pInputTrgt, m_pInputNatv})
    connect(sub, &NsInputRaw::TInputRawBase::sigContainChanged, this, &VPageGroup2SubsInput::mSubtileFileList_Changed);
  for (NsInputRaw::TInputRawBase* input :
       std::initializer_list<NsInputRaw::TInputRawBase*>{m_pInputTrgt, m_pInputNatv, m_pInputMedia})
    connect(input, &NsInputRaw::TInputRawBase::sigChangeDialogDefDir, this,
            &VPageGroup2SubsInput::Inputs_ChangeDialogDefDir);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pInputMedia);
  layout->addWidget(m_pInputTrgt);
  layout->addWidget(m_pInputNatv);
}

void VPageGroup2SubsInput::mAudioFileList_Changed() { emit completeChanged(); }

void VPageGroup2SubsInput::mSubtileFileList_Changed() {
  // Works out the overlap afresh on each change. With a.srt and b.srt as target files and b.srt as
  // native file, b.srt is marked in both lists and m_bSameFile becomes 1; once b.srt leaves either
  // list, the next pass removes the mark and the flag.
  const QStringList both = NsRawSttf::IntersectStringLists(m_pInputTrgt->aGetFileList(), m_pInputNatv->aGetFileList());
  // Old marks go first, or a path that is no longer in both lists would stay red.
  m_pInputTrgt->aUnmarkAll();
  m_pInputNatv->aUnmarkAll();
  m_bSameFile = 0;
  for (const QString& path : both) {
    m_pInputTrgt->aMarkFile(path);
    m_pInputNatv->aMarkFile(path);
  }
  if (!both.isEmpty()) m_bSameFile = 1;
  // Sent after the flag is set, because QWizard answers by calling isComplete, which reads it.
  emit completeChanged();
}

void VPageGroup2SubsInput::Inputs_ChangeDialogDefDir(QString folder) {
  m_pInputTrgt->aSetDialogDefDir(folder);
  m_pInputNatv->aSetDialogDefDir(folder);
  m_pInputMedia->aSetDialogDefDir(folder);
}

// One media file and one subtitle file in either language are enough, as long as no path stands in
// both subtitle lists. Whether base names match is not checked here; that shows on the grouping
// page.
bool VPageGroup2SubsInput::isComplete() const {
  return m_pInputMedia->aGetFileCount() > 0 &&
         (m_pInputTrgt->aGetFileCount() > 0 || m_pInputNatv->aGetFileCount() > 0) && m_bSameFile != 1;
}

bool VPageGroup2SubsInput::validatePage() {
  // These checks repeat the conditions of isComplete, but each one names its reason to the user.
  if (m_pInputMedia->aGetFileCount() == 0) {
    Refuse(this, TrCw("Multimedia file list cannot be empty!"));
    return false;
  }
  if (m_pInputTrgt->aGetFileCount() == 0 && m_pInputNatv->aGetFileCount() == 0) {
    Refuse(this, TrCw("The target and native language subtitle file lists cannot both be empty!"));
    return false;
  }
  if (m_bSameFile == 1) {
    Refuse(this, TrCw("The same file is in both the target and the native language subtitle file lists!\n "
                      "Such files are shown in red!"));
    return false;
  }
  // Without a record there is nowhere to put the files, so the page stays, without a message.
  if (!m_pRawStff) return false;
  m_pRawStff->SetMediaFiles(m_pInputMedia->aGetFileList());
  // Subtitles are added one by one, so the former ones must go first; otherwise a second pass
  // through this page would add to the files of the first.
  m_pRawStff->ClearSubFiles();
  QList<QPair<QString, QString>> trgt, natv;
  m_pInputTrgt->aGetFileCharsetList(trgt);
  m_pInputNatv->aGetFileCharsetList(natv);
  for (const auto& file : trgt) m_pRawStff->AddTrgtSub(file.first, file.second);
  for (const auto& file : natv) m_pRawStff->AddNatvSub(file.first, file.second);
  return true;
}

// QWizard calls this when the user goes back from the page. The record is left alone and keeps its
// files until validatePage fills it again.
void VPageGroup2SubsInput::cleanupPage() {
  QWizardPage::cleanupPage();
  m_pInputMedia->aClear();
  m_pInputTrgt->aClear();
  m_pInputNatv->aClear();
  // With both lists empty there is no overlap, so this call resets m_bSameFile and has the Next
  // button worked out again.
  mSubtileFileList_Changed();
}

VPageGroup2SubsGrouping::VPageGroup2SubsGrouping(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("List all courseware to be created."));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo2.png"));
  auto* caption = new QLabel(TrCw("Courseware list"), this);
  m_pList = new QListWidget(this);
  m_pList->setFocusPolicy(Qt::NoFocus);
  m_pLabelRed = MakeLegend(TrCw("  Red means that no subtitle file exists for this courseware."), Qt::red, this);
  m_pLabelBlue = MakeLegend(TrCw("  Blue means that only one subtitle file exists."), Qt::blue, this);

  auto* box = new QGroupBox(TrCw("Current courseware info"), this);
  m_pEditName = new QLineEdit(box);
  m_pEditTrgt = ShownOnlyEdit(box);
  m_pEditNatv = ShownOnlyEdit(box);
  m_pEditMedia = ShownOnlyEdit(box);
  auto* form = new QFormLayout(box);
  form->addRow(TrCw("Material name"), m_pEditName);
  form->addRow(TrCw("Target language subtitle file"), m_pEditTrgt);
  form->addRow(TrCw("Native language subtitle file"), m_pEditNatv);
  form->addRow(TrCw("Audio or video file"), m_pEditMedia);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(m_pList, 1);
  layout->addWidget(m_pLabelRed);
  layout->addWidget(m_pLabelBlue);
  layout->addWidget(box);
  m_pLangs = new NmCommon::VCwLangsNote(this);
  layout->addWidget(m_pLangs);

  connect(m_pList, &QListWidget::currentItemChanged, this, &VPageGroup2SubsGrouping::MtrlListCurItemChanged);
  // textEdited is sent for typing only, not for setText. Showing another candidate's name
  // therefore does not write it back to the record.
  connect(m_pEditName, &QLineEdit::textEdited, this, &VPageGroup2SubsGrouping::MtrlNameChanged);
  m_nCurRow = -1;
  // Locked until a row has been chosen, as there is no candidate to rename before that.
  m_pEditName->setReadOnly(true);
}

// Runs each time the user comes forward to this page, so changed inputs give a new list. A legend
// line shows only if its colour occurs in the list.
void VPageGroup2SubsGrouping::initializePage() {
  bool anyRed = false, anyBlue = false;
  FillCandidateList(m_pRawStff, m_pList, true, &anyRed, &anyBlue);
  m_pLabelRed->setVisible(anyRed);
  m_pLabelBlue->setVisible(anyBlue);
  m_pLangs->Refresh();
}

// The row serves as the candidate index. When there is no current item, as when the list is
// cleared, the row is -1.
void VPageGroup2SubsGrouping::MtrlListCurItemChanged(QListWidgetItem* current, QListWidgetItem*) {
  const int row = current ? m_pList->row(current) : -1;
  QString trgt, natv, media, name;
  int state = -1;
  if (m_pRawStff) m_pRawStff->GetCandidate(row, trgt, natv, media, name, &state);
  m_pEditName->setText(name);
  m_pEditTrgt->setText(trgt);
  m_pEditNatv->setText(natv);
  m_pEditMedia->setText(media);
  m_pEditName->setReadOnly(false);
  m_nCurRow = row;
}

// A result other than 0 means the record did not take the name, and the list keeps its old text.
// Otherwise the name is read back, so the item shows what the record holds and not simply what was
// typed.
void VPageGroup2SubsGrouping::MtrlNameChanged(const QString& name) {
  if (!m_pRawStff || m_pRawStff->SetCandidateName(m_nCurRow, name) != 0) return;
  QString stored;
  m_pRawStff->GetCandidateName(m_nCurRow, stored);
  if (QListWidgetItem* item = m_pList->item(m_nCurRow)) item->setText(stored);
}

bool VPageGroup2SubsGrouping::validatePage() {
  // Names are settled before the candidates are accepted; a refusal keeps the page open with
  // nothing handed over.
  if (!AcceptCandidateNames(this, m_pRawStff, m_pList)) return false;
  if (m_pRawStff) m_pRawStff->AcceptCandidates();
  return true;
}

WGroup2SubsWizard::WGroup2SubsWizard(QWidget* parent) : WWizardGroupBase(parent) {
  setMinimumSize(600, 480);
  m_pPageInput = new VPageGroup2SubsInput(this);
  m_pPageGrouping = new VPageGroup2SubsGrouping(this);
  m_pPageIntro = new VPageGroup2SubsIntro(this);
  // The order of the addPage calls gives the page ids 0 to 5, not the order in which the pages
  // were created.
  addPage(m_pPageIntro);
  addPage(m_pPageInput);
  addPage(m_pPageGrouping);
  addPage(OutDirPage());
  addPage(ConvertGroupPage());
  addPage(ConclusionPage());
  setPixmap(QWizard::BannerPixmap, QPixmap(GetImagesDir() + "banner.png"));
  setPixmap(QWizard::BackgroundPixmap, QPixmap(":/images/background.png"));
  setWindowTitle(TrWz("Create a group of text type courseware"));
  // pageIds knows only pages already added, so this loop must follow the last addPage; it also
  // reaches the base class pages.
  for (int id : pageIds()) page(id)->setTitle(TrWz("Create new courseware from text subtitles and multimedia files"));
  // The pages exist before the record, so each one that uses it gets the pointer here, before the
  // wizard can be shown.
  m_pRawStff = new NsRawSttf::CRawSttfGroup;
  m_pPageInput->SetRawStff(m_pRawStff);
  m_pPageGrouping->SetRawStff(m_pRawStff);
  ConvertGroupPage()->SetRawStffGroup(m_pRawStff);
  ConvertGroupPage()->SetSubType(1);
}

WGroup2SubsWizard::~WGroup2SubsWizard() {
  // The pages only borrow the record; they go with the wizard's children afterwards.
  m_pPageInput->SetRawStff(nullptr);
  m_pPageGrouping->SetRawStff(nullptr);
  ConvertGroupPage()->SetRawStffGroup(nullptr);
  // Deleted only after the three pages have let go of it. This body runs before the base class is
  // destroyed, so the pages can still be reached above.
  delete m_pRawStff;
}

}  // namespace NwGroup2Subs
}  // namespace NmCwCreate
