/*
 * Runs the dialog that cuts a courseware into segments at its paragraph delimiters. The
 * constructor builds the widgets and hands one courseware reader to the segment editor, the
 * thumbnail strip and the split writer, so one load by iOpenCw serves all three. iOpenCw has to
 * succeed first: it passes on the audio length and fills the list of segment counts, whose current
 * entry drives the editor. The Split button then gives the editor's segments and the opened path
 * to the writer, and a finished split fixes the result that closing reports.
 */
#include "views/CwSplitter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppCwIfo.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "shell/CErrorProcessing.h"
#include "shell/CwAudioLen.h"
#include "shell/CwIfoDlls.h"
#include "views/CwSplitWriter.h"
#include "views/SplitEditer.h"
#include "views/SplitThumbnail.h"

namespace NmSplitter {

namespace {
QString Tr(const char* text) { return QCoreApplication::translate("Split", text); }
}  // namespace

WCwSplitter::WCwSplitter(QWidget* parent) : NmCwTools::ICwSplitter(parent) {
  setMinimumSize(600, 200);
  setWindowTitle(QCoreApplication::translate("Split", "Split", "Split Courseware"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // The reader can be null from here on; iOpenCw tests for that before it loads anything.
  m_pCw.reset(NewCwGet());
  m_pWriter.reset(new CCwSplitWriter);

  QHBoxLayout* top = new QHBoxLayout;
  top->setSpacing(1);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(new QLabel(Tr("Split into: "), this));
  mComboSegCount = new QComboBox(this);
  mComboSegCount->setFocusPolicy(Qt::NoFocus);
  mComboSegCount->setToolTip(Tr("Split into: "));
  top->addWidget(mComboSegCount);
  top->addStretch();
  mBttnSplit = new QToolButton(this);
  mBttnSplit->setText(Tr("Split"));
  mBttnSplit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QFont f = mBttnSplit->font();
  f.setPointSize(12);
  f.setWeight(QFont::Normal);
  mBttnSplit->setFont(f);
  mBttnSplit->setFocusPolicy(Qt::NoFocus);
  top->addWidget(mBttnSplit);

  QVBoxLayout* v = new QVBoxLayout(this);
  v->setContentsMargins(8, 8, 8, 4);
  v->setSpacing(1);
  v->addLayout(top);
  v->addSpacing(10);
  v->addWidget(new QLabel(QCoreApplication::translate("Spit", "Please drag the boundary if you want to change it."), this));
  mSegEditer = new VSplitEditer(this);
  mSegEditer->setFixedHeight(48);
  v->addWidget(mSegEditer);
  mThumb = new NmThumbnail::WThumbnailSplit(this);
  mThumb->setFixedHeight(24);
  v->addWidget(mThumb);
  mLabelDrop = new QLabel(this);
  v->addWidget(mLabelDrop);
  v->addStretch();
  // Closing splits nothing; after a split the dialog still answers that one was made.
  QHBoxLayout* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 0, 0, 0);
  mMsg = new NmUtils::UiBase::TDispSingleMsg(this);
  bottom->addWidget(mMsg, 1);
  mBttnClose = new QPushButton(QCoreApplication::translate("AppBase", "Close"), this);
  // Push buttons in a QDialog are auto-default, so without this Enter could press Close.
  mBttnClose->setAutoDefault(false);
  bottom->addWidget(mBttnClose);
  v->addLayout(bottom);

  mSegEditer->iSetCwGet(m_pCw.get());
  m_pWriter->iSetCwGet(m_pCw.get());
  mThumb->iSetCw(m_pCw.get());

  connect(mComboSegCount, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &WCwSplitter::mComboSegCount_currentIndexChanged);
  connect(mBttnSplit, &QToolButton::clicked, this, &WCwSplitter::mBttnSplit_clicked);
  connect(mBttnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(mSegEditer, &VSplitEditer::sigDroppableChanged, this, &WCwSplitter::mSegEditer_sigDroppableChanged);
}

WCwSplitter::~WCwSplitter() = default;

void WCwSplitter::aDisable() {
  mComboSegCount->setEnabled(false);
  mBttnSplit->setEnabled(false);
  mSegEditer->setEnabled(false);
}

// Loads first, then sets the audio length, then asks the editor which boundaries it can offer.
// Every -1 path disables the split controls, and a null name counts as an empty one.
int WCwSplitter::iOpenCw(const wchar_t* dirBaseName) {
  m_Path = QString::fromWCharArray(dirBaseName ? dirBaseName : L"");
  if (!m_pCw) {
    aDisable();
    return -1;
  }
  const int r = m_pCw->iLoadFromDirBaseName(dirBaseName ? dirBaseName : L"");
  if (r != 0) {
    aDisable();
    NiCwIfo::CErrorProcessing::ShowError(r, m_Path, this);
    return -1;
  }
  NiCwIfo::ICwGetTrgt* trgt = m_pCw->getIntfTrgtGet();
  // A script that stores no audio length goes by its audio's measured one.
  if (trgt) {
    // m_Path carries no extension: "D:/cw/Lesson1" with the extension "mp3" gives
    // "D:/cw/Lesson1.mp3".
    const QString audio = m_Path + "." + QString::fromLatin1(trgt->iGetAuExtn() ? trgt->iGetAuExtn() : "");
    const int len = NiCwIfo::KnownAuLenMs(trgt->iGetAuLenMs(), audio.toStdWString().c_str());
    mSegEditer->iSetAuLenMs(len);
    mThumb->iSetAuLenMs(len);
  }
  mThumb->iOpenCw();
  const int prgps = trgt ? trgt->iGetPrgpCount() : 0;
  // Delimiters at the audio's very start or end (or out of order) cannot be boundaries: the
  // counts follow the ones that can.
  const int offered = prgps < 2 ? 0 : static_cast<int>(mSegEditer->jOfferedDlmts().size());
  // Fewer than two paragraphs also arrive here as 0, without the editor being asked; prgps then
  // picks the text.
  if (offered < 1) {
    aDisable();
    const QString text = prgps < 2 ? Tr("Cannot split: add paragraphs in the editor's Paragraph mode first!")
                                   : Tr("Cannot split: no paragraph delimiter lies inside the audio.");
    mMsg->SetErrMsg(text);
    // The caller shows no dialog that cannot split, so the learner is told here.
    NmPrompt::ShowBox(this, QMessageBox::Information, Tr("Split"), text, QMessageBox::Ok, QMessageBox::Ok);
    return -1;
  }
  mMsg->ClearMsg();
  // Each boundary adds one segment: 5 on offer give the counts 2 to 6 and a start of 6 / 2 = 3,
  // while 1 on offer lists and starts with 2 alone.
  const int most = offered + 1;
  // The first entry added to the empty list becomes current and raises the change signal, so the
  // editor gets its 2 segments even when start is 2 and setCurrentIndex below changes nothing.
  for (int c = 2; c <= most; ++c) mComboSegCount->addItem(QString::number(c), c);
  const int start = most / 2 > 2 ? most / 2 : 2;
  mComboSegCount->setCurrentIndex(mComboSegCount->findData(start));
  return 0;
}

// Close, Escape and the window's close box come through here with 0; once a split is finished its
// result replaces that.
void WCwSplitter::done(int r) { QDialog::done(m_iResult >= 1 ? m_iResult : r); }

void WCwSplitter::mComboSegCount_currentIndexChanged(int index) {
  // Qt reports -1 when the list has no current entry.
  if (index < 0) return;
  mSegEditer->uPrepareScale();
  // The entries run from 2 without gaps, so index 0 means 2 segments and index 3 means 5. This
  // offset must change together with the loop in iOpenCw.
  mSegEditer->iSetSegCount(index + 2);
}

void WCwSplitter::mSegEditer_sigDroppableChanged(bool a_bDroppable) {
  mLabelDrop->setText(a_bDroppable ? Tr("Can drop now!") : QString());
}

// A failure or a refusal returns with the dialog open and m_iResult untouched, so the boundaries
// can be moved and the split tried again, and an earlier finished split still counts.
void WCwSplitter::mBttnSplit_clicked() {
  // What a killed split left aside is back before the question lists the existing files.
  if (!m_pWriter->iRecover(m_Path)) {
    mMsg->SetErrMsg(Tr("Cannot split the courseware: %1").arg(m_pWriter->jError()));
    return;
  }
  const QStringList existing = m_pWriter->jExistingFiles(mSegEditer, m_Path);
  if (!existing.isEmpty()) {
    NmPrompt::SBoxRequest ask;
    ask.parent = this;
    ask.kind = QMessageBox::Question;
    ask.title = Tr("Split");
    ask.text = Tr("Some segment files exist already. Replace them?");
    QStringList names;
    for (const QString& f : existing) names << QFileInfo(f).fileName();
    ask.informativeText = names.join('\n');
    ask.buttons = QMessageBox::Yes | QMessageBox::No;
    ask.defaultButton = QMessageBox::No;
    // Closing the question without an answer counts as No.
    if (NmPrompt::ShowBox(ask) != QMessageBox::Yes) return;
  }
  setCursor(Qt::WaitCursor);
  mMsg->SetMsg(Tr("Splitting now..."));
  // The call returns only when the split has ended, so the cursor is reset before the outcome is
  // examined, for success and failure alike.
  const int r = m_pWriter->iSplit(mSegEditer, m_Path);
  setCursor(Qt::ArrowCursor);
  if (r != 0) {
    mMsg->SetErrMsg(Tr("Cannot split the courseware: %1").arg(m_pWriter->jError()));
    return;
  }
  mMsg->SetMsg(Tr("Splitting is finished!"));
  m_iResult = NmCwTools::kCwSplitDone;
}

}  // namespace NmSplitter

namespace NmCwTools {

// The placeholder source defines this same function, so a program can link only one of the two.
ICwSplitter* CreateCwSplitter(QWidget* parent) { return new NmSplitter::WCwSplitter(parent); }

}  // namespace NmCwTools
