/*
 * Shows the files and languages of a new courseware and lets its name be edited, in one of two
 * layouts fixed at construction. The fields are filled from the wizard's record on entry, typed
 * names go straight back to it, and the name is checked from there on leaving. The record is set
 * separately, and the page copes with having none.
 */
#include "creation/VPageChngMtrlName.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

#include "base/PromptService.h"
#include "creation/CwNameBox.h"
#include "creation/CwNameCheck.h"
#include "creation/IRawStff.h"
#include "creation/VCwLangsNote.h"

namespace NmCwCreate {
namespace NmCommon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("CreateCw", text); }

QLineEdit* ShownPath(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

// The row has no parent when returned; the caller must pass it to addLayout, which takes
// ownership.
QHBoxLayout* Indented(QWidget* field) {
  auto* row = new QHBoxLayout;
  row->addSpacing(20);
  row->addWidget(field);
  return row;
}

}  // namespace

VPageChngMtrlName::VPageChngMtrlName(int kind, QWidget* parent) : QWizardPage(parent), m_Kind(kind) {
  setSubTitle(Tr("Change the courseware name."));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo2.png"));
  // Any kind other than 1 gets the media and subtitle captions.
  const bool song = m_Kind == 1;
  m_pLabelName = new QLabel(Tr("The Name of Courseware"), this);
  m_pLabelMedia = new QLabel(song ? Tr("Music Audio File") : Tr("Audio or video file"), this);
  m_pLabelFirst = new QLabel(song ? Tr("Lyrics File") : Tr("Target language subtitle file"), this);
  m_pLabelSecond = new QLabel(Tr("Native language subtitle file"), this);
  m_pEditName = new QLineEdit(this);
  m_pEditMedia = ShownPath(this);
  m_pEditFirst = ShownPath(this);
  m_pEditSecond = ShownPath(this);
  m_pLangs = new VCwLangsNote(this);
  m_pLabelName->setBuddy(m_pEditName);
  m_pLabelMedia->setBuddy(m_pEditMedia);
  m_pLabelFirst->setBuddy(m_pEditFirst);
  m_pLabelSecond->setBuddy(m_pEditSecond);
  // A song has one text file, so the second row is hidden but still created, which lets
  // initializePage fill it without asking for the kind.
  if (song) {
    m_pLabelSecond->hide();
    m_pEditSecond->hide();
  }

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(3);
  layout->addWidget(m_pLabelName);
  layout->addLayout(Indented(m_pEditName));
  layout->addSpacing(20);
  layout->addWidget(m_pLabelMedia);
  layout->addLayout(Indented(m_pEditMedia));
  layout->addSpacing(8);
  layout->addWidget(m_pLabelFirst);
  layout->addLayout(Indented(m_pEditFirst));
  layout->addWidget(m_pLabelSecond);
  layout->addLayout(Indented(m_pEditSecond));
  layout->addSpacing(20);
  layout->addWidget(m_pLangs);
  layout->addStretch(1);

  // Connected to textEdited so that setText in initializePage does not count as an edit by the
  // learner.
  connect(m_pEditName, &QLineEdit::textEdited, this, &VPageChngMtrlName::MtrlNameChanged);
}

int VPageChngMtrlName::SetRawStff(NsRawSttf::IRawStffSngl* record) {
  m_pRecord = record;
  return 0;
}

void VPageChngMtrlName::initializePage() {
  // These strings stay empty without a record, so the fields are then cleared and keep nothing
  // from an earlier visit. The two charsets are fetched because the call demands them, and are not
  // shown.
  QString media, name, trgt, trgtCharset, natv, natvCharset;
  if (m_pRecord) {
    m_pRecord->iGetMedia(media, nullptr);
    m_pRecord->iGetMtrlName(name);
    m_pRecord->iGetTextSubs(trgt, trgtCharset, natv, natvCharset);
  }
  m_pEditMedia->setText(media);
  m_pEditName->setText(name);
  m_pEditFirst->setText(trgt);
  m_pEditSecond->setText(natv);
  // The note read the options when it was built; reading them again here picks up changes made
  // since.
  m_pLangs->Refresh();
}

bool VPageChngMtrlName::validatePage() {
  QString name;
  // The record already holds each typed change, so it is the name checked here; without a record
  // the check gets an empty name.
  if (m_pRecord) m_pRecord->iGetMtrlName(name);
  return AcceptCwName(this, name);
}

void VPageChngMtrlName::MtrlNameChanged(const QString& aNewName) {
  if (m_pRecord) m_pRecord->iSetMtrlName(aNewName);
}

}  // namespace NmCommon
}  // namespace NmCwCreate
