/*
 * A two-page wizard: the first page collects the courseware paths and the study mode, the second
 * runs the export page for that mode. The pages share one selection record, which the wizard owns,
 * the first page fills and the second reads on entry. Status changes travel from the export page
 * through the second wizard page to the wizard, which uses the latest one to decide whether it may
 * be closed.
 */
#include "export/WWizardExptGroup.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "StavikWidgets.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "export/ExptGroupPages.h"
#include "export/StudyModeBox.h"
#include "shell/CStavikDllWrapper.h"

namespace NmExptMp3 {
namespace NsExptGroup {

namespace {
QString Tr(const char* ctx, const char* text) { return QCoreApplication::translate(ctx, text); }
QPixmap Logo() { return QPixmap(QStringLiteral(":/images/logo1.png")); }
}  // namespace

// ---- selection page ----

VSelCwPage::VSelCwPage(QWidget* wizard) : QWizardPage(wizard) {
  setSubTitle(Tr("VSelCwPage", "Select the courseware to be exported"));
  setPixmap(QWizard::LogoPixmap, Logo());

  mGroupMode = NmCommon::NewStudyModeBox(this, &mRadioExtn, &mRadioLstn);

  auto* label = new QLabel(Tr("ExptMp3", "Check courseware or libraries"), this);
  // May come back null, so every use of the list in this document checks it first; without a list
  // the page never becomes complete.
  mListCws = NiDll::NiStavik::CStavikDllWrapper::NewListCheckable(this);
  mErrLine = new UIBase::TDispSingleErrorWidget(this);

  auto* layout = new QVBoxLayout(this);
  layout->addSpacing(5);
  layout->addWidget(mGroupMode);
  layout->addSpacing(15);
  layout->addWidget(label);
  if (mListCws) {
    mListCws->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(mListCws);
    connect(mListCws, &NiDll::NiStavik::IListCheckable::sigCheckChanged, this,
            &VSelCwPage::mListCws_sigCheckChanged);
  }
  layout->addSpacing(15);
  layout->addWidget(mErrLine);
  layout->addSpacing(5);
}

void VSelCwPage::initializePage() {
  mRadioLstn->setChecked(true);
  mErrLine->ClearText();
}

// Refills the shared record at each call, even though the method is const, and returns the number
// of paths copied. Without a record, a list or a checked entry the result is 0.
int VSelCwPage::uCollectSel() const {
  if (!m_pSel) return 0;
  m_pSel->CwList.clear();
  if (!mListCws) return 0;
  const int count = mListCws->iGetCheckedCwCount();
  if (count <= 0) return 0;
  // The list hands out pointers into its own texts: copied at once.
  std::vector<const ushort*> paths(size_t(count), nullptr);
  mListCws->iGetCheckedCws(paths.data(), count);
  for (const ushort* p : paths)
    if (p) m_pSel->CwList << QString::fromUtf16(p);
  return m_pSel->CwList.size();
}

// QWizard enables Next by this answer, and asking also brings the record's path list up to date.
bool VSelCwPage::isComplete() const { return uCollectSel() > 0; }

bool VSelCwPage::validatePage() {
  // A zero also covers a missing record, so m_pSel can be used below without a check of its own.
  if (uCollectSel() == 0) return false;
  // Mode 0 leads to the time-based export page and mode 1 to the dialogue page, as
  // VExptingPage::initializePage reads it.
  m_pSel->Mode = mRadioExtn->isChecked() ? 0 : 1;
  mErrLine->ClearText();
  return true;
}

// Makes QWizard ask isComplete again; without it the Next button would not follow the check marks.
void VSelCwPage::mListCws_sigCheckChanged(bool) { emit completeChanged(); }

// ---- exporting page ----

VExptingPage::VExptingPage(QWidget* wizard) : QWizardPage(wizard) {
  setSubTitle(Tr("ExptMp3", "Exporting"));
  setPixmap(QWizard::LogoPixmap, Logo());
  mLayout = new QVBoxLayout(this);
  mLayout->setContentsMargins(0, 0, 0, 0);
  mLayout->setSizeConstraint(QLayout::SetFixedSize);
}

// Each export page is created when its mode is first used and then kept, with the other one
// hidden. The path list is handed over at every entry, because the user may have gone back and
// changed the selection or the mode.
void VExptingPage::initializePage() {
  if (!m_pSel) return;
  if (m_pSel->Mode == 0) {
    if (!mPageTime) {
      mPageTime = new VExptGroupTime(this);
      mLayout->addWidget(mPageTime);
      mPageTime->setMinimumSize(600, 400);
      connect(mPageTime, &VExptGroupBase::sigExptSttsChanged, this, &VExptingPage::mChild_sigExptSttsChanged);
    }
    mPageTime->aSetCwList(&m_pSel->CwList);
    if (mPageDilg) mPageDilg->hide();
    mPageTime->show();
  } else {
    if (!mPageDilg) {
      mPageDilg = new VExptGroupDilg(this);
      mLayout->addWidget(mPageDilg);
      connect(mPageDilg, &VExptGroupBase::sigExptSttsChanged, this, &VExptingPage::mChild_sigExptSttsChanged);
    }
    mPageDilg->aSetCwList(&m_pSel->CwList);
    if (mPageTime) mPageTime->hide();
    mPageDilg->show();
  }
}

void VExptingPage::mChild_sigExptSttsChanged(EnExptMainStts status) {
  if (status == kExptMain_Finished) {
    // Set before the signal, because QWizard asks for the page's state again while handling it.
    m_bDone = true;
    emit completeChanged();
  }
  emit sigExptSttsChanged(status);
}

void VExptingPage::resizeEvent(QResizeEvent* event) {
  QWizardPage::resizeEvent(event);
  QWidget* w = wizard();
  // Grows or shrinks the wizard around the page, with room for its frame, header and buttons: a
  // page of 600 by 400 gives a window of 632 by 530. Sizes of 100 or less are ignored.
  if (w && width() > 100 && height() > 100) w->resize(width() + 32, height() + 130);
}

// ---- wizard ----

WWizardExptGroup::WWizardExptGroup(QWidget* parent, Qt::WindowFlags flags) : QWizard(parent, flags) {
  setWizardStyle(QWizard::ModernStyle);
  setMinimumSize(600, 500);
  mPageSel = new VSelCwPage(this);
  mPageExpting = new VExptingPage(this);
  addPage(mPageSel);
  m_nExptingId = addPage(mPageExpting);
  setWindowTitle(Tr("ExportMp3", "Export the library to MP3") + QStringLiteral(" – Tellimor"));
  mPageSel->setTitle(Tr("ExportMp3", "Export a group of courseware to mp3 files"));
  mPageExpting->setTitle(Tr("ExportMp3", "Export a group of courseware to mp3 files"));
  // Both pages get the same pointer, so what the first page writes is what the second one reads.
  m_pSel = new SExptGroupSel;
  mPageSel->aSetSel(m_pSel);
  mPageExpting->aSetSel(m_pSel);
  connect(mPageExpting, &VExptingPage::sigExptSttsChanged, this,
          &WWizardExptGroup::mExptingPage_sigExptSttsChanged);
}

// The pages, deleted after this, never read the record on their way out.
WWizardExptGroup::~WWizardExptGroup() { delete m_pSel; }

int WWizardExptGroup::iSetCwTreeItem(NiDll::NiStavik::ICwTreeItem* item) {
  if (mPageSel->CwList()) mPageSel->CwList()->iSetCwTreeItem(item);
  return 0;
}

void WWizardExptGroup::mExptingPage_sigExptSttsChanged(EnExptMainStts status) {
  m_nLastStts = status;
  // Back and Cancel are off while an export runs and on again once it has stopped. Any other
  // status is only recorded and leaves the buttons as they are.
  if (status == kExptMain_Exporting || status == kExptMain_Stopped) {
    const bool on = status == kExptMain_Stopped;
    if (QAbstractButton* b = button(QWizard::CancelButton)) b->setEnabled(on);
    if (QAbstractButton* b = button(QWizard::BackButton)) b->setEnabled(on);
  }
}

// Returns true unless an export is running; in that case it first tells the user to stop the
// export.
bool WWizardExptGroup::uMayClose() {
  if (m_nLastStts != kExptMain_Exporting) return true;
  NmPrompt::ShowBox(this, QMessageBox::Information, Tr("QtAppBase", "Warning"), Tr("ExptMp3", "Stop exporting first"),
                    QMessageBox::Ok);
  return false;
}

// Cancel and the Escape key arrive here, so the check covers them as well as the disabled button.
void WWizardExptGroup::reject() {
  if (uMayClose()) QWizard::reject();
}

void WWizardExptGroup::closeEvent(QCloseEvent* event) {
  if (m_nLastStts == kExptMain_Exporting) {
    // Called for its message only, as the answer is already known to be no. The event is then
    // ignored and does not reach the base class, so the window stays open.
    uMayClose();
    event->ignore();
    return;
  }
  QWizard::closeEvent(event);
}

}  // namespace NsExptGroup
}  // namespace NmExptMp3
