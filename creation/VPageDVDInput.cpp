/*
 * Has the ripper look for a DVD-Video disc and shows what it found. SearchOnJob does the slow part
 * on the job thread and hands back plain values; the slot then turns them into texts and the found
 * flag on the GUI thread. Its closing completeChanged makes the wizard ask isComplete again and so
 * switch Next. Entering the page starts a search by itself and the button repeats it. The ripper
 * is shared with the job, so replacing it or destroying the page first waits for a running search.
 */
#include "creation/VPageDVDInput.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWizard>

#include <climits>

#include "base/CGuiJob.h"
#include "base/TDispMsg.h"
#include "shell/PickedFileCheck.h"
#include "shell/TDVDRipper.h"

namespace NmCwCreate {
namespace NwDVD {

namespace {
QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }

// What a search found: the ripper's code; on 0 the folder and the name, and the refusal of the
// folder (empty when it may be read).
struct SDvdSearch {
  // The default is what a page without a ripper ends up with: the search is skipped and the slot
  // shows the error text for this code.
  int code = NiDll::NiDVDRipper::kDVDRipErr_NoDisc;
  QString vtsPath;
  QString discName;
  QString refusal;
};

// Runs on the job thread, so it touches no widget. The ripper's raw strings are turned into
// QStrings here, which leaves the GUI thread no ripper buffer to read.
SDvdSearch SearchOnJob(NiDll::NiDVDRipper::IDVDSubRipper* ripper) {
  SDvdSearch r;
  r.code = ripper->iSearchDVD();
  // After a failure the ripper is not asked for path or name; both stay empty and only the code
  // counts.
  if (r.code != 0) return r;
  const char* path = ripper->iGetVtsPath();
  const wchar_t* name = ripper->iGetDiscName();
  // Either pointer may be null and then gives an empty string. The path is read as UTF-8, the name
  // as wide characters.
  r.vtsPath = QString::fromUtf8(path ? path : "");
  r.discName = name ? QString::fromWCharArray(name) : QString();
  // What the search found is read by the ripper: a DVD folder holds only its files.
  r.refusal = NmPickedInput::DvdRefusal(r.vtsPath);
  return r;
}
}  // namespace

VPageDVDIntro::VPageDVDIntro(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(QCoreApplication::translate("QtAppBase", "Introduction"));
  setPixmap(QWizard::WatermarkPixmap, QPixmap(":/images/watermark1.png"));
  auto* label = new QLabel(
      TrCw("This wizard is used to create one courseware from DVD-Video.\n\nRequirement: \n    The DVD-Video disc "
           "must contain subtitles.\n    It may need more than 2 GB of disk space for temporary files.\n"),
      this);
  label->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
}

VPageDVDInput::VPageDVDInput(QWidget* parent)
    : QWizardPage(parent), m_pJob(new NmUtils::NmThread::CGuiJob(this, "dvd-search")) {
  setSubTitle(TrCw("Search DVD disc"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  m_pBttnSearch = new QPushButton(TrCw("SearchDVD"), this);
  m_pLabelFound = new QLabel(TrCw("The following DVD disc found. "), this);
  auto* captionPath = new QLabel(TrCw("Vts Path"), this);
  m_pLineEditVtsPath = new QLineEdit(this);
  auto* captionName = new QLabel(TrCw("Disc Name"), this);
  m_pLineEditDiscName = new QLineEdit(this);
  m_pDispErr = new UIBase::TDispSingleErrorWidget(this);
  for (QLineEdit* edit : {m_pLineEditVtsPath, m_pLineEditDiscName}) {
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
  }
  connect(m_pBttnSearch, &QPushButton::clicked, this, &VPageDVDInput::mBttnSearchDVD_clicked);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(15);
  grid->setContentsMargins(10, 0, 10, 0);
  grid->addWidget(captionPath, 0, 0);
  grid->addWidget(m_pLineEditVtsPath, 0, 1);
  grid->addWidget(captionName, 1, 0);
  grid->addWidget(m_pLineEditDiscName, 1, 1);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(m_pBttnSearch);
  buttonRow->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttonRow);
  layout->addWidget(m_pLabelFound);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addWidget(m_pDispErr);
}

void VPageDVDInput::initializePage() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Sent before the search, so the wizard hears of the new stage while the page is still waiting.
  emit sigChangeWizardStage(1);
  mBttnSearchDVD_clicked();
  QApplication::restoreOverrideCursor();
}

// Defined here because the unique_ptr needs the complete CGuiJob type, which the header only
// declares. Passing null makes SetRipper wait for a running search before the members go.
VPageDVDInput::~VPageDVDInput() { SetRipper(nullptr); }

void VPageDVDInput::SetRipper(NiDll::NiDVDRipper::IDVDSubRipper* ripper) {
  if (ripper != m_pRipper && m_pRipper) {
    // The ripper is not made for two threads, and may be deleted after this call.
    m_pJob->Drop();
    // Blocks the caller with the longest wait an int can ask for. Setting the same ripper again
    // skips this, as does a first ripper, since no search can have used an old one.
    m_pJob->WaitEnded(INT_MAX);
  }
  m_pRipper = ripper;
}

void VPageDVDInput::mBttnSearchDVD_clicked() {
  // One search at a time on the ripper.
  if (m_pJob->Running()) return;
  SDvdSearch found;
  if (m_pRipper) {
    // A local copy is captured, so the job does not read the page's member from its own thread.
    NiDll::NiDVDRipper::IDVDSubRipper* ripper = m_pRipper;
    // The event loop runs during Await, so the button is switched off against further clicks; the
    // Running test above also stops calls that come from elsewhere, such as initializePage.
    m_pBttnSearch->setEnabled(false);
    // When Await gives false, found is not used, and the shown texts and m_bFound stay as the
    // previous search left them.
    if (!m_pJob->Await<SDvdSearch>([ripper] { return SearchOnJob(ripper); }, &found)) return;
    m_pBttnSearch->setEnabled(true);
  }
  const int code = found.code;
  // Must be tested before the plain success case: the ripper did find a disc, but its folder was
  // refused, so the page counts as incomplete and shows the reason.
  if (code == 0 && !found.refusal.isEmpty()) {
    m_pLineEditVtsPath->clear();
    m_pLineEditDiscName->clear();
    m_pDispErr->SetErrText(found.refusal);
    m_pLabelFound->setEnabled(false);
    m_bFound = false;
  } else if (code == 0) {
    m_pLineEditVtsPath->setText(found.vtsPath);
    m_pLineEditDiscName->setText(found.discName);
    m_bFound = true;
    m_pLabelFound->setEnabled(true);
    m_pDispErr->ClearText();
  } else {
    m_pLineEditVtsPath->clear();
    m_pLineEditDiscName->clear();
    m_pDispErr->SetErrText(NiDll::NiDVDRipper::TDVDRipper::GetErrorText(code));
    m_pLabelFound->setEnabled(false);
    m_bFound = false;
  }
  // Comes after m_bFound is set in each branch, because the wizard reads isComplete in response.
  emit completeChanged();
}

}  // namespace NwDVD
}  // namespace NmCwCreate
