/*
 * Builds the closing page of the DVD wizard and deletes the ripped .vob, .idx and .sub files.
 * Entering the page fetches the paths from the record into members, so a later deletion, even from
 * the destructor, no longer asks the record. The button and the destructor share DeleteTmpFiles,
 * while the check box only sets the flag that the destructor reads. The paths stay empty until the
 * page is entered with a record, so a wizard closed earlier deletes nothing here.
 */
#include "creation/VPageDVDConclusion.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWizard>

#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "creation/IRawStff.h"
#include "platform/FolderChecks.h"

namespace NmCwCreate {
namespace NwDVD {

namespace {
// The two helpers differ in translation context. A text looked up under the wrong one comes back
// untranslated.
QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }
QString TrApp(const char* text) { return QCoreApplication::translate("QtAppBase", text); }
}  // namespace

VPageDVDConclusion::VPageDVDConclusion(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrApp("Conclusion"));
  setPixmap(QWizard::WatermarkPixmap, QPixmap(":/images/watermark2.png"));
  m_pLabelMain = new QLabel(this);
  m_pLabelMain->setWordWrap(true);
  m_pLabelKeep = new QLabel(this);
  m_pLabelKeep->setWordWrap(true);
  auto* hint =
      new QLabel(TrCw("  Click \"Delete temp files\" button to delete temporary files during DVD ripping."), this);
  hint->setWordWrap(true);
  m_pBttnDel = new QPushButton(TrApp("Delete temp files"), this);
  m_pBttnDel->setFocusPolicy(Qt::NoFocus);
  m_pCheckDel = new QCheckBox(TrApp("Delete temp files"), this);
  // Must agree with the initial true of m_bDelete: setChecked does not emit clicked, so the slot
  // does not bring the two into step.
  m_pCheckDel->setChecked(true);
  m_pCheckDel->setFocusPolicy(Qt::NoFocus);
  connect(m_pCheckDel, &QCheckBox::clicked, this, &VPageDVDConclusion::mCheckDelTmpFiles_click);
  connect(m_pBttnDel, &QPushButton::clicked, this, &VPageDVDConclusion::mBttnDelTmpFiles_click);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pLabelMain);
  layout->addSpacing(10);
  layout->addWidget(m_pLabelKeep);
  layout->addSpacing(10);
  layout->addWidget(hint);
  layout->addSpacing(2);
  layout->addWidget(m_pBttnDel, 0, Qt::AlignLeft);
  layout->addSpacing(10);
  layout->addWidget(m_pCheckDel);
  layout->addStretch();
}

VPageDVDConclusion::~VPageDVDConclusion() {
  if (m_bDelete) DeleteTmpFiles();
}

void VPageDVDConclusion::initializePage() {
  QString finish = wizard() ? wizard()->buttonText(QWizard::FinishButton) : QString();
  // The button text may hold a mnemonic mark: "&Finish" is shown in the sentence as "Finish".
  finish.remove('&');
  m_pLabelMain->setText(
      TrCw("  Congratulations!\n    Converting process finished successfully.\n\n  Click %1 to exit.").arg(finish));
  m_pLabelKeep->setText(TrCw("  You can keep the temporary files by uncheck \"%1\". Afterward, you can recreate the "
                             "courseware with the VobSub wizard using those temporary files, if you are not satisfied "
                             "with the newly created courseware.")
                            .arg(m_pCheckDel->text()));
  // Without a record the labels are still filled in, but the paths stay as they were.
  if (!m_pRawStff) return;
  m_pRawStff->iGetMedia(m_strVob, nullptr);
  int trgt = -1, natv = -1;
  m_pRawStff->iGetVobSub(m_strIdx, &trgt, &natv);
  // The .sub path is derived from the index: disc.idx gives disc.sub in the same folder. An empty
  // index path is skipped, or a bare ".sub" name would be built from nothing.
  if (!m_strIdx.isEmpty())
    m_strSub = NmUtils::GetPathDir(m_strIdx) + "/" + NmUtils::GetPathNoExt(NmUtils::GetPathFileName(m_strIdx)) + ".sub";
}

void VPageDVDConclusion::mCheckDelTmpFiles_click() { m_bDelete = m_pCheckDel->isChecked(); }

void VPageDVDConclusion::mBttnDelTmpFiles_click() { DeleteTmpFiles(); }

int VPageDVDConclusion::DeleteTmpFiles() {
  static const char* const kFunc = "NmCwCreate::NwDVD::VPageDVDConclusion::DeleteTmpFiles";
  const struct {
    // A reference to the member, not a copy, which is enough because the array lives only for this
    // call.
    const QString& path;
    const char* failure;
  } files[] = {{m_strVob, "cannot delete the temp .vob file.\n"},
               {m_strIdx, "cannot delete the temp .idx file.\n"},
               {m_strSub, "cannot delete the temp .sub file.\n"}};
  // A link at a name goes itself; what it leads to stays.
  for (const auto& f : files)
    if (!f.path.isEmpty() && NmPlatform::RemoveFileError(NmUtils::QStrToStdStr(f.path)) != 0)
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_CwC, 2, kFunc, "%s", f.failure);
  // Each file is tried on its own, so one failure is logged and the next is still attempted; the
  // result is 0 either way.
  return 0;
}

}  // namespace NwDVD
}  // namespace NmCwCreate
