/*
 * Works out the folder that new courseware goes to and tells whether it can take it. The radio
 * button, the text field, the library picker and the check button all lead to uCheckDiskSpace,
 * which tests the place from aGetOutputPlace, sets m_bFreeSpace and the error line, and has the
 * wizard ask isComplete again. initializePage hides the folder controls and switches to library
 * output, so the place comes from the picker, with the manager's root folder to fall back on. The
 * free-space query is shared by all pages and can be replaced.
 */
#include "creation/VPageSelOutDir.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWizard>

#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/AppDirs.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "creation/CwNameCheck.h"
#include "platform/PlatformFile.h"
#include "shell/CStavikDllWrapper.h"

namespace NmCwCreate {
namespace NmCommon {

namespace {

QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }
QString TrApp(const char* text) { return QCoreApplication::translate("QtAppBase", text); }

// A function-local static exists from its first use, whatever the order of static initialisation.
// An empty function means the platform's figure is taken.
VPageSelOutDir::FreeSpaceQuery& Query() {
  static VPageSelOutDir::FreeSpaceQuery query;
  return query;
}

int64_t FreeBytes(const QString& place) {
  if (Query()) return Query()(place);
  return NmPlatform::FreeDiskSpace(place.toStdString());
}

constexpr int64_t kMinFreeMiB = 200;


}  // namespace

// The old query is handed back so that a caller can put it in again later.
VPageSelOutDir::FreeSpaceQuery VPageSelOutDir::SetFreeSpaceQuery(FreeSpaceQuery query) {
  FreeSpaceQuery old = Query();
  Query() = std::move(query);
  return old;
}

int64_t VPageSelOutDir::FreeBytesOf(const QString& place) { return FreeBytes(place); }

VPageSelOutDir::VPageSelOutDir(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("Choose the place where the generated courseware is saved"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo3.png"));
  auto* hint = new QLabel(TrCw("Click the library where the new courseware is to be put"), this);
  m_pRadioOutDir = new QRadioButton(TrApp("Output to directory"), this);
  m_pLabelOutDir = new QLabel(TrApp("Target directory"), this);
  m_pBttnBrowse = new QPushButton(TrApp("Browse"), this);
  m_pLineEditOutputDir = new QLineEdit(this);
  m_pRadioOutLib = new QRadioButton(TrApp("Output to library"), this);
  m_pListLib = NiDll::NiStavik::CStavikDllWrapper::NewListLib(this);
  m_pDispErr = new UIBase::TDispSingleErrorWidget(this);
  m_pBttnCheckDiskSpace = new QPushButton(TrApp("Check output disk space"), this);
  m_pStavik = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  for (QWidget* w : std::initializer_list<QWidget*>{m_pRadioOutDir, m_pBttnBrowse, m_pLineEditOutputDir,
                                                    m_pRadioOutLib, m_pBttnCheckDiskSpace})
    w->setFocusPolicy(Qt::NoFocus);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hint);
  layout->addWidget(m_pRadioOutDir);
  auto* row = new QHBoxLayout;
  row->addWidget(m_pLabelOutDir);
  row->addStretch();
  row->addWidget(m_pBttnBrowse);
  layout->addLayout(row);
  layout->addWidget(m_pLineEditOutputDir);
  layout->addWidget(m_pRadioOutLib);
  if (m_pListLib) {
    m_pListLib->iShowHeader(false);
    layout->addWidget(m_pListLib, 1);
  } else {
    // This hidden edit gives the field "strSelLibDir" a source when there is no picker, so that
    // VPageUpdateConvert, which reads it, still gets the root folder.
    m_pLineEditLibFallback = new QLineEdit(this);
    m_pLineEditLibFallback->hide();
    layout->addStretch(1);
  }
  layout->addWidget(m_pBttnCheckDiskSpace);
  layout->addWidget(m_pDispErr);

  registerField("bOut2Lib", m_pRadioOutLib);
  registerField("strOutDir", m_pLineEditOutputDir);
  // QWizard knows no default property for the picker, so its property selLibDir is named here.
  if (m_pListLib)
    registerField("strSelLibDir", m_pListLib, "selLibDir");
  else
    registerField("strSelLibDir", m_pLineEditLibFallback);

  connect(m_pRadioOutLib, &QRadioButton::toggled, this, &VPageSelOutDir::mRadioOutput_toggled);
  connect(m_pBttnBrowse, &QPushButton::clicked, this, &VPageSelOutDir::mBttnOutputDirBrower_clicked);
  connect(m_pLineEditOutputDir, &QLineEdit::textChanged, this, &VPageSelOutDir::mLineEditOutputDir_changed);
  if (m_pListLib)
    connect(m_pListLib, &NiDll::NiStavik::IListLib::sigSelValid, this, &VPageSelOutDir::mListLib_sigSelValid);
  connect(m_pBttnCheckDiskSpace, &QPushButton::clicked, this, &VPageSelOutDir::mBttnCheckDiskSpace_clicked);
}

// Empty without a manager or a root folder, which the callers take as no place at all.
QString VPageSelOutDir::uRootDir() const {
  const wchar_t* root = m_pStavik ? m_pStavik->iGetRootDir() : nullptr;
  return root ? QString::fromWCharArray(root) : QString();
}

void VPageSelOutDir::initializePage() {
  for (QWidget* w : std::initializer_list<QWidget*>{m_pRadioOutDir, m_pLabelOutDir, m_pBttnBrowse,
                                                    m_pLineEditOutputDir, m_pRadioOutLib})
    w->hide();
  m_pRadioOutLib->setChecked(true);
  m_pRadioOutDir->setChecked(false);
  m_pLineEditOutputDir->setText(uRootDir());
  if (m_pLineEditLibFallback) m_pLineEditLibFallback->setText(uRootDir());
  // Called directly because setChecked emits toggled on a change only: on a second visit the
  // button is already checked, and the slot would not run.
  mRadioOutput_toggled(true);
  if (m_pListLib) {
    m_pListLib->iSetStavik(m_pStavik);
    m_pListLib->iRefresh();
  }
  // Comes last, once the picker has its manager and a fresh list, so that the verdict fits the
  // place it now reports.
  uCheckDiskSpace();
}

// In library mode a missing picker or an empty choice falls back to the root folder. The result
// can still be empty, and then isComplete answers false.
QString VPageSelOutDir::aGetOutputPlace() const {
  if (!m_pRadioOutLib->isChecked()) return m_pLineEditOutputDir->text();
  QString place = m_pListLib ? m_pListLib->iGetSelLibDir() : QString();
  return place.isEmpty() ? uRootDir() : place;
}

bool VPageSelOutDir::isComplete() const { return !aGetOutputPlace().isEmpty() && m_bFreeSpace; }

void VPageSelOutDir::mRadioOutput_toggled(bool) {
  const bool lib = m_pRadioOutLib->isChecked();
  m_pLabelOutDir->setEnabled(!lib);
  m_pBttnBrowse->setEnabled(!lib);
  m_pLineEditOutputDir->setEnabled(!lib);
  if (m_pListLib) m_pListLib->setEnabled(lib);
  uCheckDiskSpace();
}

void VPageSelOutDir::mBttnOutputDirBrower_clicked() {
  const QString dir = NmPrompt::GetExistingDirectory(
      this, QCoreApplication::translate("NmCwCreate::NmCommon::VPageSelOutDir", "Open Directory"), GetCwRootDir());
  // A cancelled dialog gives an empty path and changes nothing; a new path reaches uCheckDiskSpace
  // through textChanged.
  if (!dir.isEmpty()) m_pLineEditOutputDir->setText(dir);
}

void VPageSelOutDir::mLineEditOutputDir_changed(QString) { uCheckDiskSpace(); }
void VPageSelOutDir::mListLib_sigSelValid() { uCheckDiskSpace(); }
void VPageSelOutDir::mBttnCheckDiskSpace_clicked() { uCheckDiskSpace(); }

// The return value tells whether there was a place to test, not whether it passed: a refused
// folder also returns 0, and the verdict is in m_bFreeSpace.
int VPageSelOutDir::uCheckDiskSpace() {
  const QString place = aGetOutputPlace();
  if (place.isEmpty()) return -1;
  // Told here, before any question of the run: no courseware can be made where this user cannot write.
  const QString refusal = CwFolderRefusal(place);
  if (!refusal.isEmpty()) {
    m_pDispErr->SetErrText(refusal);
    m_bFreeSpace = false;
    emit completeChanged();
    return 0;
  }
  const int64_t bytes = FreeBytes(place);
  // Whole MiB are compared: 209715200 bytes give 200 and pass, 209715199 give 199 and fail. An
  // unknown size of -1 becomes 0 and is refused as too little.
  const int64_t mib = bytes > 0 ? bytes / (1024 * 1024) : 0;
  if (mib < kMinFreeMiB) {
    m_pDispErr->SetErrText(
        TrCw("Disk space is less than 200 MB.\n Please move some files from this disk to another disk.\nThen click "
             "\"Check output disk space\" again!"));
    m_bFreeSpace = false;
  } else {
    m_pDispErr->ClearText();
    m_bFreeSpace = true;
  }
  emit completeChanged();
  return 0;
}

}  // namespace NmCommon
}  // namespace NmCwCreate
