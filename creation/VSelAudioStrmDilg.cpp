/*
 * Lets the learner pick one of a media file's audio streams in a dialog built around a chooser
 * widget. aInitialize comes first and hands the chooser its provider; after the dialog closes,
 * jGetSelAudioIdx reads the choice from the chooser, so the dialog object must still exist then.
 * Errors travel from the chooser by signal to the single error line below it.
 */
#include "creation/VSelAudioStrmDilg.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "base/TDispMsg.h"
#include "creation/TSelAudioStrmV3.h"
#include "outside/Vandrel.h"

namespace NmCwCreate {
namespace NsBase {

VSelAudioStrmDilg::VSelAudioStrmDilg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QCoreApplication::translate("CreateCw", "Choose the correct audio track"));
  setMinimumWidth(680);

  mLblCaption = new QLabel(QCoreApplication::translate("CreateCw", "Opened File:"), this);
  mLblFile = new QLabel(this);
  mLblMsg = new QLabel(this);
  mLblMsg->setWordWrap(true);
  mSelAudioStrm = new TSelAudioStrmV3(this);
  mDispErr = new UIBase::TDispSingleErrorWidget(this);
  mBttnAccept = new QPushButton(QCoreApplication::translate("QtAppBase", "Accept"), this);
  mBttnAccept->setFocusPolicy(Qt::NoFocus);
  mBttnCancel = new QPushButton(QCoreApplication::translate("QtAppBase", "Cancel"), this);
  mBttnCancel->setToolTip(QCoreApplication::translate("QtAppBase", "Cancel"));
  mBttnCancel->setFocusPolicy(Qt::NoFocus);

  auto* fileRow = new QHBoxLayout;
  fileRow->addSpacing(20);
  fileRow->addWidget(mLblFile);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->setContentsMargins(1, 1, 1, 1);
  buttonRow->setSpacing(2);
  buttonRow->addStretch(4);
  buttonRow->addWidget(mBttnAccept);
  buttonRow->addStretch(1);
  buttonRow->addWidget(mBttnCancel);

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(12, 12, 12, 12);
  box->setSpacing(4);
  box->addWidget(mLblCaption);
  box->addLayout(fileRow);
  box->addSpacing(12);
  box->addWidget(mLblMsg);
  box->addSpacing(6);
  box->addWidget(mSelAudioStrm);
  box->addSpacing(2);
  box->addWidget(mDispErr);
  box->addSpacing(2);
  box->addLayout(buttonRow);

  connect(mSelAudioStrm, &TSelAudioStrmV3::sigError, this, &VSelAudioStrmDilg::mSelAudioStrm_sigError);
  connect(mSelAudioStrm, &TSelAudioStrmV3::sigClearError, this, &VSelAudioStrmDilg::mSelAudioStrm_sigClearError);
  // Both buttons go straight to QDialog, so accepting does not test the choice; the caller learns
  // the outcome from the dialog's result.
  connect(mBttnAccept, &QPushButton::clicked, this, &QDialog::accept);
  connect(mBttnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The chooser stops its preview and releases its output as it is destroyed; it goes first, while
// the slots its last signals reach still exist.
VSelAudioStrmDilg::~VSelAudioStrmDilg() {
  // The slots write to mDispErr, so they are cut off before the chooser's destructor can signal.
  // Deleting a child removes it from its parent, so QWidget does not delete it a second time.
  disconnect(mSelAudioStrm, nullptr, this, nullptr);
  delete mSelAudioStrm;
}

int VSelAudioStrmDilg::aInitialize(const QString& mediaPath, NiDll::NiFFmpeg::IAudioProvider* provider) {
  mLblFile->setText(mediaPath);
  // A null provider is allowed here: the text then speaks of 0 streams, and the chooser is still
  // given the null.
  const int n = provider ? provider->jGetAudioStrmCount() : 0;
  QPalette palette = mLblMsg->palette();
  palette.setColor(QPalette::All, QPalette::WindowText, QColor(Qt::red));
  mLblMsg->setPalette(palette);
  // The two-argument form of arg fills both places in one pass, so a "%1" inside the button's text
  // would not be replaced in turn. With 3 streams, %1 becomes "3" and %2 the play button's current
  // caption, which keeps the instruction in step with the button.
  mLblMsg->setText(QCoreApplication::translate(
                       "CreateCw",
                       "This media file contains %1 audio streams. So you must choose the correct language.\n"
                       "  click \"%2\" to play this file, \n"
                       "  choose the correct audio track from the following list, \n"
                       "  click on the slider to seek to various location for checking.\n"
                       "  Select another audio track if you do not hear the target language.")
                       .arg(QString::number(n), mSelAudioStrm->PlayButton()->text()));
  // Clears what an earlier file left. It has to precede aSetAudioProvider, or an error signalled
  // during that call would be wiped at once.
  mDispErr->ClearText();
  return mSelAudioStrm->aSetAudioProvider(provider);
}

int VSelAudioStrmDilg::jGetSelAudioIdx() { return mSelAudioStrm->jGetSelAudioIdx(); }

void VSelAudioStrmDilg::mSelAudioStrm_sigError(QString text) { mDispErr->SetErrText(text); }

void VSelAudioStrmDilg::mSelAudioStrm_sigClearError() { mDispErr->ClearText(); }

}  // namespace NsBase
}  // namespace NmCwCreate
