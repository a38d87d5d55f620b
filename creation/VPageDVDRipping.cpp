/*
 * Lets the learner choose a folder and a name, then has the ripper write the three files and
 * points the wizard's record at them. The free-space check, run on entry and after browsing,
 * decides whether Start is enabled. Start locks the inputs and sets m_bRipping; either
 * uRippingEnded or Stop clears it again, and m_bDone, true only after a result of 0, opens Next.
 * Each started base path is remembered, so RemoveRunRips can later delete the files of abandoned
 * rips.
 */
#include "creation/VPageDVDRipping.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWizard>

#include <cerrno>

#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/CwNameCheck.h"
#include "creation/VPageSelOutDir.h"
#include "platform/FolderChecks.h"
#include "platform/PlatformFile.h"
#include "shell/TDVDRipper.h"

namespace NmCwCreate {
namespace NwDVD {

using namespace NiDll::NiDVDRipper;

namespace {

QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }
QString TrApp(const char* text) { return QCoreApplication::translate("QtAppBase", text); }

// 2000 MiB is 2,097,152,000 bytes, a little less than 2 GiB (2048 MiB).
constexpr int64_t kMinFreeMiB = 2000;

// Anything at all at the name (a dangling link, a FIFO), found without opening it.
bool Exists(const QString& path) { return NmPlatform::EntryExists(NmUtils::QStrToStdStr(path)); }

// Removes what stands at path (a link itself, never what it leads to); nothing there is no failure.
void Remove(const QString& path, const char* func) {
  // A missing file is not logged, because callers try all three extensions without knowing which
  // of them the ripper had already created.
  const int err = NmPlatform::RemoveFileError(NmUtils::QStrToStdStr(path));
  if (err && err != ENOENT)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_CwC, 2, func, "cannot delete %s (%s)\n", path.toUtf8().constData(),
           NmPlatform::SystemErrorText(err).c_str());
}

}  // namespace

VPageDVDRipping::VPageDVDRipping(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("Rip DVD into temporary files"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  auto* captionDir = new QLabel(TrCw("Ripping to directory"), this);
  m_pBttnBrowse = new QPushButton(TrApp("Browse"), this);
  m_pBttnBrowse->setToolTip(TrCw("Browse temporary folder"));
  m_pLineEditDir = new QLineEdit(this);
  // The folder changes only through Browse, so this field just mirrors m_strFolder.
  m_pLineEditDir->setReadOnly(true);
  m_pLineEditDir->setFocusPolicy(Qt::NoFocus);
  auto* captionName = new QLabel(TrCw("Ripping name"), this);
  m_pLineEditName = new QLineEdit(this);
  m_pBttnStart = new QPushButton(TrApp("Start"), this);
  m_pBttnStop = new QPushButton(TrApp("Stop"), this);
  auto* captionProgress = new QLabel(TrCw("Ripping progress"), this);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setRange(0, 100);
  m_pProgress->setValue(0);
  m_pProgress->setFocusPolicy(Qt::NoFocus);
  m_pDispErr = new UIBase::TDispSingleErrorWidget(this);
  for (QPushButton* b : {m_pBttnBrowse, m_pBttnStart, m_pBttnStop}) b->setFocusPolicy(Qt::NoFocus);
  // Both buttons stay off until the page is entered and uCheckDiskSpace has judged the folder.
  m_pBttnStart->setEnabled(false);
  m_pBttnStop->setEnabled(false);
  connect(m_pBttnBrowse, &QPushButton::clicked, this, &VPageDVDRipping::mBttnBrowseRippingDir_clicked);
  connect(m_pBttnStart, &QPushButton::clicked, this, &VPageDVDRipping::mBttnStart_clicked);
  connect(m_pBttnStop, &QPushButton::clicked, this, &VPageDVDRipping::mBttnStop_clicked);

  auto* dirRow = new QHBoxLayout;
  dirRow->addWidget(captionDir);
  dirRow->addStretch();
  dirRow->addWidget(m_pBttnBrowse);
  auto* startRow = new QHBoxLayout;
  startRow->addWidget(m_pBttnStart);
  startRow->addStretch();
  startRow->addWidget(m_pBttnStop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(dirRow);
  layout->addWidget(m_pLineEditDir);
  layout->addWidget(captionName);
  layout->addWidget(m_pLineEditName);
  layout->addLayout(startRow);
  layout->addWidget(captionProgress);
  layout->addWidget(m_pProgress);
  layout->addStretch();
  layout->addWidget(m_pDispErr);
}

// The result is appended to the folder, so a separator left in it would lead to another directory.
// For example, "A/B\C" becomes "A_B_C"; each bad character is replaced by one "_", so the length
// stays the same.
QString VPageDVDRipping::SafeRipName(const QString& name) {
  QString safe = name;
  for (QChar& c : safe)
    if (c == '/' || c == '\\' || c.category() == QChar::Other_Control) c = '_';
  // Tested after the replacement, so "/" gives "_" and not "rip".
  if (safe.isEmpty() || safe == "." || safe == "..") return "rip";
  return safe;
}

void VPageDVDRipping::initializePage() {
  emit sigChangeWizardStage(3);
  // Each entry starts again from the temporary folder, and a folder browsed to on an earlier visit
  // is not kept.
  m_strFolder = GetTmpDir();
  m_pLineEditDir->setText(m_strFolder);
  // Without a ripper or a disc name the field is left empty, which Start turns into "rip".
  const wchar_t* disc = m_pRipper ? m_pRipper->iGetDiscName() : nullptr;
  m_pLineEditName->setText(disc ? QString::fromWCharArray(disc) : QString());
  uCheckDiskSpace();
  m_pProgress->setValue(0);
}

int VPageDVDRipping::uCheckDiskSpace() {
  // With no folder there is nothing to measure, so the error line and the Start button stay as
  // they are.
  if (m_strFolder.isEmpty()) return -1;
  const int64_t bytes = NmCommon::VPageSelOutDir::FreeBytesOf(m_strFolder);
  // A zero or negative answer counts as no space. The division rounds down: 2,097,151,999 bytes
  // gives 1999 MiB and is refused, one byte more gives 2000 and passes.
  const int64_t mib = bytes > 0 ? bytes / (1024 * 1024) : 0;
  if (mib < kMinFreeMiB) {
    m_pDispErr->SetErrText(TrCw("Disk space less than 2G\n please select another directory!"));
    m_pBttnStart->setEnabled(false);
    return -1;
  }
  m_pDispErr->ClearText();
  m_pBttnStart->setEnabled(true);
  return 0;
}

void VPageDVDRipping::mBttnBrowseRippingDir_clicked() {
  const QString dir = NmPrompt::GetExistingDirectory(
      this, QCoreApplication::translate("NmCwCreate::NwDVD::VPageDVDRipping", "Open Directory"), m_strFolder);
  // An empty answer means no folder was chosen, and the old one stays.
  if (dir.isEmpty()) return;
  m_strFolder = dir;
  m_pLineEditDir->setText(dir);
  // The new folder may lie on another volume, so its space has to be measured afresh.
  uCheckDiskSpace();
}

// Everything that can refuse or ask comes first. Up to the answer about overwriting, neither the
// record nor the stored base path has changed, so an early return leaves an earlier rip's data
// intact.
void VPageDVDRipping::mBttnStart_clicked() {
  const QString name = SafeRipName(m_pLineEditName->text());
  // The rip's name becomes the courseware's name.
  const QString tooLong = CwNameTooLongText(name);
  if (!tooLong.isEmpty()) {
    m_pDispErr->SetErrText(tooLong);
    return;
  }
  // Works on a copy, so the folder shown to the learner keeps its form. The closing separator
  // keeps the name from running into the last folder's name.
  QString folder = m_strFolder;
  NmUtils::ToBackslashes(folder);
  NmUtils::AddTrailingBackslash(folder);
  const QString base = folder + name;
  // Files the learner kept from an earlier rip are not overwritten unasked.
  if (Exists(base + ".vob") || Exists(base + ".idx") || Exists(base + ".sub")) {
    // One existing file out of the three is enough to ask, since the rip uses all three names.
    const QMessageBox::StandardButton answer =
        NmPrompt::ShowBox(this, QMessageBox::Information, TrCw("Files of the same name exist"),
                          TrCw("Overwrite the temporary files %1?").arg(base), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;
  }
  m_strBasePath = base;
  // Noted before the ripper starts, so a rip that fails or is stopped can still be cleaned up.
  // Starting twice with the same name keeps one entry.
  if (!m_RunBases.contains(base)) m_RunBases << base;
  if (m_pRipper) m_pRipper->iSetOutputPath(NmUtils::QStrToStdStr(base).c_str());
  if (m_pRawStff) {
    // Cleared first so nothing of an earlier rip remains. The files named next share the base
    // given to the ripper, so record and output match.
    m_pRawStff->Clear();
    m_pRawStff->SetMedia(base + ".vob");
    m_pRawStff->SetIdxFile(base + ".idx");
    m_pRawStff->SetDefaultMtrlName();
  }
  m_pProgress->setValue(0);
  m_bDone = false;
  m_pBttnStop->setEnabled(true);
  m_pBttnStart->setEnabled(false);
  m_pBttnBrowse->setEnabled(false);
  m_pLineEditName->setReadOnly(true);
  // Set before the ripper starts, because uRippingEnded drops any result that finds this flag
  // false.
  m_bRipping = true;
  if (m_pRipper) m_pRipper->iStartRipping();
  emit sigIsRippingChanged(true);
}

void VPageDVDRipping::uRippingEnded(int code) {
  // A late 0 let through here would open Next for files the learner may just have deleted after
  // Stop.
  if (!m_bRipping) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 2, "NmCwCreate::NwDVD::VPageDVDRipping::uRippingEnded",
           "result 0x%x of a stopped rip dropped\n", code);
    return;
  }
  m_bRipping = false;
  if (code == 0) {
    // Set before completeChanged, which makes the wizard read it through isComplete. Start and
    // Browse then go off too, so the finished files are not replaced by another rip.
    m_bDone = true;
    emit completeChanged();
    m_pBttnStop->setEnabled(false);
    m_pBttnStart->setEnabled(false);
    m_pBttnBrowse->setEnabled(false);
  } else if (code == kDVDRipErr_Ready) {
    m_bDone = false;
    m_pBttnStop->setEnabled(false);
    m_pBttnStart->setEnabled(true);
    m_pBttnBrowse->setEnabled(true);
    m_pProgress->setValue(0);
  } else {
    // For these codes m_bDone is still false from Start, so Next stays closed.
    m_pDispErr->SetErrText(TDVDRipper::GetErrorText(code));
  }
  // Sent last, so a receiver that asks IsRipping or isComplete gets the settled state.
  emit sigIsRippingChanged(false);
}

void VPageDVDRipping::mBttnStop_clicked() {
  m_pBttnStart->setEnabled(true);
  m_pBttnBrowse->setEnabled(true);
  m_pBttnStop->setEnabled(false);
  // The ripper is told to stop before any file is removed below, since it may still be writing
  // them.
  if (m_pRipper) m_pRipper->iStopRipping();
  m_pProgress->setValue(0);
  // Cleared before the question is shown: a result that arrives while the box is open is then
  // dropped as belonging to a stopped rip.
  m_bRipping = false;
  // Stopped, even when the rip had just finished: the files may go now, so Next must not stay on.
  m_bDone = false;
  emit completeChanged();
  m_pLineEditName->setReadOnly(false);
  const QMessageBox::StandardButton answer =
      NmPrompt::ShowBox(this, QMessageBox::Information, TrCw("Stop ripping"),
                        TrCw("Stop ripping. Delete unfinished files?"), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::Yes);
  // An empty base path means no rip was started; without this test, bare names such as ".vob"
  // would be removed from the current directory.
  if (answer == QMessageBox::Yes && !m_strBasePath.isEmpty()) {
    for (const char* ext : {".vob", ".idx", ".sub"}) Remove(m_strBasePath + ext, "NmCwCreate::NwDVD::VPageDVDRipping::mBttnStop_clicked");
  }
  // Listeners hear of the stop only after the question is answered and the files are dealt with.
  emit sigIsRippingChanged(false);
}

void VPageDVDRipping::RemoveRunRips(const QString& keepBase) {
  for (const QString& base : m_RunBases) {
    // An exact text comparison: keepBase must have the form Start built, folder and name without
    // extension. With bases x and y and keepBase y, only the three files of x go.
    if (base == keepBase) continue;
    for (const char* ext : {".vob", ".idx", ".sub"}) Remove(base + ext, "NmCwCreate::NwDVD::VPageDVDRipping::RemoveRunRips");
  }
  // The kept base leaves the list too, so a second call removes nothing.
  m_RunBases.clear();
}

}  // namespace NwDVD
}  // namespace NmCwCreate
