/*
 * Shows the source files of a courseware and edits its name, with the wizard's record as the
 * single store. Entering the page copies the record into the fields, each edit of the name is
 * written back at once, and leaving the page checks the name held in the record. SetRawStffSngl
 * has to come before the page is entered, and the record must outlive its use here.
 */
#include "creation/VPageChangeMtrlName.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWizard>

#include "base/PromptService.h"
#include "creation/CwNameBox.h"
#include "creation/CwNameCheck.h"
#include "creation/IRawStff.h"

namespace NmCwCreate {
namespace NmCommon {

namespace {

QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }

QLineEdit* ShownPath(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

void AddPair(QVBoxLayout* layout, QLabel* caption, QLineEdit* field) {
  layout->addWidget(caption);
  auto* row = new QHBoxLayout;
  row->addSpacing(20);
  row->addWidget(field);
  layout->addLayout(row);
}

}  // namespace

VPageChangeMtrlName::VPageChangeMtrlName(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("Change the courseware name."));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo2.png"));
  m_pLabelName = new QLabel(TrCw("Material name"), this);
  m_pLabelTrgt = new QLabel(TrCw("Target language subtitle file"), this);
  m_pLabelNatv = new QLabel(TrCw("Native language subtitle file"), this);
  m_pLabelMedia = new QLabel(TrCw("Audio or video file"), this);
  m_pEditName = new QLineEdit(this);
  m_pEditTrgt = ShownPath(this);
  m_pEditNatv = ShownPath(this);
  m_pEditMedia = ShownPath(this);
  m_pLabelName->setBuddy(m_pEditName);

  auto* layout = new QVBoxLayout(this);
  AddPair(layout, m_pLabelName, m_pEditName);
  AddPair(layout, m_pLabelMedia, m_pEditMedia);
  AddPair(layout, m_pLabelTrgt, m_pEditTrgt);
  AddPair(layout, m_pLabelNatv, m_pEditNatv);
  layout->addStretch();

  // textEdited reports typing but not setText, so filling the field in initializePage does not
  // write back to the record.
  connect(m_pEditName, &QLineEdit::textEdited, this, &VPageChangeMtrlName::MtrlNameChanged);
}

int VPageChangeMtrlName::SetRawStffSngl(NsRawSttf::IRawStffSngl* record) {
  m_pRawSngl = record;
  return 0;
}

// Caption and field are hidden together, so no caption is left without its field.
void VPageChangeMtrlName::uShowNatvRow(bool shown) {
  m_pLabelNatv->setVisible(shown);
  m_pEditNatv->setVisible(shown);
}

void VPageChangeMtrlName::initializePage() {
  if (!m_pRawSngl) return;
  QString media, name, idxPath;
  int trgtLang = -1, natvLang = -1;
  m_pRawSngl->iGetMedia(media, nullptr);
  m_pRawSngl->iGetMtrlName(name);
  m_pRawSngl->iGetVobSub(idxPath, &trgtLang, &natvLang);

  // A VobSub index path decides the kind of courseware: when there is one, the text subtitles are
  // not even asked for.
  const bool vobSub = !idxPath.isEmpty();
  QString trgt, trgtCharset, natv, natvCharset;
  if (!vobSub) {
    m_pRawSngl->iGetTextSubs(trgt, trgtCharset, natv, natvCharset);
    // One text file is enough: a target file with no native file passes, and the native field is
    // simply empty.
    if (trgt.isEmpty() && natv.isEmpty()) {
      // Not blocking: the conversion's subtitle step fails for this courseware.
      NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                        TrCw("No subtitle files exist."), QMessageBox::Ok);
      return;
    }
  }

  m_pEditName->setText(name);
  m_pEditMedia->setText(media);
  if (vobSub) {
    // Both branches set the caption and the visibility, because the learner can go back, choose
    // the other kind of subtitles and enter this same page again.
    m_pLabelTrgt->setText(TrCw("Subtitle file"));
    m_pEditTrgt->setText(idxPath);
    m_pEditNatv->clear();
    uShowNatvRow(false);
  } else {
    m_pLabelTrgt->setText(TrCw("Target language subtitle file"));
    m_pEditTrgt->setText(trgt);
    m_pEditNatv->setText(natv);
    uShowNatvRow(true);
  }
}

bool VPageChangeMtrlName::validatePage() {
  QString name;
  // Reads the record, not the field, since MtrlNameChanged has already stored the edits there.
  // Without a record an empty name is checked.
  if (m_pRawSngl) m_pRawSngl->iGetMtrlName(name);
  return AcceptCwName(this, name);
}

void VPageChangeMtrlName::MtrlNameChanged(QString aNewName) {
  if (m_pRawSngl) m_pRawSngl->iSetMtrlName(aNewName);
}

}  // namespace NmCommon
}  // namespace NmCwCreate
