/*
 * Holds the behaviour common to two wizard roots that derive from QWizard separately, which is why
 * the shared parts are free functions taking the wizard as an argument. A state signal from the
 * conversion page ends in FollowConvertState, which sets the root's running flag and adjusts the
 * buttons. Closing goes through reject, where MayClose reads that flag before it asks the user.
 */
#include "creation/WWizardBase.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QWizardPage>

#include <algorithm>

#include "base/AppDirs.h"
#include "base/PromptService.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertBase.h"
#include "creation/VPageSelOutDir.h"
#include "shell/TMessageBox.h"

// The pictures are compiled into this static library; register them before first use.
static void InitWizardImages() { Q_INIT_RESOURCE(creation_wizard_images); }

namespace NmCwCreate {
namespace NwCommon {

namespace {

// The option that can silence the close question; a value of 1 means close without asking.
const char kAskBeforeClose[] = "App/Ask Before Close MtrlCreate Wizard";

// Shared close guard of both roots: true when the wizard may close.
bool MayClose(QWizard* wizard, bool converting) {
  // Tested before the stored option, so switching the question off does not allow closing during a
  // conversion.
  if (converting) {
    NmPrompt::ShowBox(wizard, QMessageBox::Information, QCoreApplication::translate("QtAppBase", "Warning"),
                      QCoreApplication::translate("CreateCw", "Stop converting first"), QMessageBox::Yes,
                      QMessageBox::Yes);
    return false;
  }
  UIBase::TMessageBox box(wizard);
  if (box.aSetOptionKey(kAskBeforeClose) == 1) return true;
  box.aSetText(QCoreApplication::translate("CreateCw", "Do you really want to close this wizard?"));
  return NmPrompt::ExecDialog(&box) == QDialog::Accepted;
}

void SetEnabled(QWizard* wizard, QWizard::WizardButton which, bool on) {
  if (QAbstractButton* b = wizard->button(which)) b->setEnabled(on);
}

// Both bases follow the conversion page's state alike; only the update wizard keeps Next while
// converting. The running flag is set before any button or page changes.
void FollowConvertState(QWizard* wizard, NmCwCreate::EuConvertStatus status, bool nextWhileConverting,
                        bool* converting) {
  *converting = status == kConvStts_Converting;
  // The flag is already up to date here, so code that runs from next() below sees the conversion
  // as over.
  switch (status) {
    case kConvStts_Converting:
      SetEnabled(wizard, QWizard::BackButton, false);
      if (!nextWhileConverting) SetEnabled(wizard, QWizard::NextButton, false);
      SetEnabled(wizard, QWizard::CancelButton, false);
      break;
    case kConvStts_Finished:
      // Moves on to the page after the conversion without waiting for a click.
      wizard->next();
      break;
    case kConvStts_FinishedErr:
      SetEnabled(wizard, QWizard::BackButton, true);
      SetEnabled(wizard, QWizard::CancelButton, true);
      // After a failure the user can go back or cancel, but not move on as if there were a result.
      SetEnabled(wizard, QWizard::NextButton, false);
      break;
    default:
      // Next is left as it is in the remaining states.
      SetEnabled(wizard, QWizard::BackButton, true);
      SetEnabled(wizard, QWizard::CancelButton, true);
      break;
  }
}

// Escape never closes a wizard.
bool SwallowEscape(QKeyEvent* event) {
  // QDialog would turn Escape into reject(). Returning true makes the callers skip the base
  // handler, so not even the close question appears.
  if (event->key() != Qt::Key_Escape) return false;
  event->ignore();
  return true;
}

// The explicit minimum size keeps QWizard from growing for a page that needs more room than the
// window gives it: the window grows by what the page shown lacks.
void FitCurrentPage(QWizard* wizard) {
  QWizardPage* page = wizard->currentPage();
  if (!page) return;
  // A page of 600 x 400 that needs 640 x 380 gives a lack of 40 and -20: the window gets 40 wider,
  // and the negative part counts as 0 so that it never shrinks.
  const QSize lack = page->minimumSizeHint() - page->size();
  if (lack.width() > 0 || lack.height() > 0)
    wizard->resize(wizard->width() + std::max(0, lack.width()), wizard->height() + std::max(0, lack.height()));
}

}  // namespace

void ApplyWizardLook(QWizard* wizard) {
  // The helper stands outside the namespaces because Q_INIT_RESOURCE cannot be used inside one.
  InitWizardImages();
  wizard->setWizardStyle(QWizard::ModernStyle);
  wizard->setMinimumSize(600, 450);
  for (QWizard::WizardButton which : {QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton})
    wizard->button(which)->setFocusPolicy(Qt::NoFocus);
  wizard->setPixmap(QWizard::BannerPixmap, QPixmap(GetImagesDir() + "banner.png"));
  wizard->setPixmap(QWizard::BackgroundPixmap, QPixmap(":/images/background.png"));
  // Buttons not listed, such as Help or Commit, do not appear.
  wizard->setButtonLayout(
      {QWizard::Stretch, QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton});
  // After the page change has been laid out.
  QObject::connect(
      wizard, &QWizard::currentIdChanged, wizard, [wizard](int) { FitCurrentPage(wizard); }, Qt::QueuedConnection);
}

WWizardBase::WWizardBase(QWidget* parent, Qt::WindowFlags flags) : QWizard(parent, flags) {
  setWizardStyle(QWizard::ModernStyle);
  // Both pages are only created here; they show up once the derived wizard passes them to addPage,
  // which also decides their place.
  m_pPageSelOutDir = new NmCommon::VPageSelOutDir(this);
  m_pPageConclusion = new NmCommon::VPageConclusion(this);
  ApplyWizardLook(this);
  // The slot is virtual, so an override in a derived wizard is reached through this one
  // connection.
  connect(this, &QWizard::currentIdChanged, this, &WWizardBase::uWizard_currentIdChanged);
}

WWizardBase::~WWizardBase() = default;

void WWizardBase::jWizard_currentIdChanged(int) {}

void WWizardBase::uWizard_currentIdChanged(int id) { jWizard_currentIdChanged(id); }

void WWizardBase::aSetConvertPage(NmConvert::VPageConvertBase* page) {
  m_pPageConvert = page;
  connect(page, &NmConvert::VPageConvertBase::sigConvertingStateChanged, this,
          &WWizardBase::mConvertPage_sigConvertingStateChanged);
  // Passes the page's signal on under the name the creation page relies on to learn of a library
  // change.
  connect(page, &NmConvert::VPageConvertBase::quendelChanged, this, &WWizardBase::sigMtrlLibChanged);
}

void WWizardBase::keyPressEvent(QKeyEvent* event) {
  if (!SwallowEscape(event)) QWizard::keyPressEvent(event);
}

// Cancel and the title bar's close button both end up here, so one guard covers them.
void WWizardBase::reject() {
  if (MayClose(this, m_bConverting)) QDialog::reject();
}

void WWizardBase::mConvertPage_sigConvertingStateChanged(NmCwCreate::EuConvertStatus status) {
  FollowConvertState(this, status, false, &m_bConverting);
}

// Unlike WWizardBase this root connects no conversion page; a derived wizard has to connect the
// state slot itself, or IsConverting stays false.
WWizardBaseV2::WWizardBaseV2(QWidget* parent, Qt::WindowFlags flags) : QWizard(parent, flags) {
  setWizardStyle(QWizard::ModernStyle);
  m_pPageSelOutDir = new NmCommon::VPageSelOutDir(this);
  ApplyWizardLook(this);
}

WWizardBaseV2::~WWizardBaseV2() = default;

void WWizardBaseV2::keyPressEvent(QKeyEvent* event) {
  if (!SwallowEscape(event)) QWizard::keyPressEvent(event);
}

void WWizardBaseV2::reject() {
  if (MayClose(this, m_bConverting)) QDialog::reject();
}

void WWizardBaseV2::mConvertPage_sigConvertingStateChanged(NmCwCreate::EuConvertStatus status) {
  FollowConvertState(this, status, true, &m_bConverting);
}

}  // namespace NwCommon
}  // namespace NmCwCreate
