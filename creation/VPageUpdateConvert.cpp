/*
 * Converts the listed old courseware into a library, one by one, in steps driven by a timer. The
 * state runs 1 take, 2 update scripts, 3 copy audio, then 4 for done or 5 for failed, and back to
 * 1 for the next item or on to 6 at the end; 0 is stopped. New files are made under staged names
 * while m_Aside keeps the old ones, and aCopyAudio commits the item; a failure or a stop calls
 * Restore. The listing and the fields of the output page have to be there before Start.
 */
#include "creation/VPageUpdateConvert.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

#include <string>

#include "CwIfo.h"
#include "StavikIntf.h"
#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "creation/CUpdateMtrlListing.h"
#include "creation/CwNameCheck.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"
#include "shell/CMtrlUpdate.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"

namespace NmCwCreate {
namespace NwUpdate {

namespace {

const char kTickName[] = "NmCwCreate::NwUpdate::VPageUpdateConvert::mTimerCtrl_Tick";

QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }

// Used while no other updater is set. The source base goes in twice, as wide and as 8-bit text,
// and the pointers hold for this call alone.
int ShellUpdate(const QString& srcBase, const QString& dstBase, QString* errText) {
  NiCwIfo::NmUpdate::CMtrlUpdate update;
  const std::string src8 = NmUtils::QStrToStdStr(srcBase);
  return update.V2ToV3(srcBase.toStdWString().c_str(), src8.c_str(), dstBase.toStdWString().c_str(), errText);
}

VPageUpdateConvert::Updater& CurrentUpdater() {
  static VPageUpdateConvert::Updater s_Updater;
  return s_Updater;
}

// The fallback has to agree with the first one in ScriptPaths, since aTakeNext tests this name and
// then sets aside the paths from there.
QString TrgtExt() {
  NiCwIfo::ICwFmtGlbl* fmt = GetCwFmtGlbl();
  const wchar_t* ext = fmt ? fmt->iGetTrgtExtn() : nullptr;
  return ext ? QString::fromWCharArray(ext) : QString("mt1");
}

// The three script files of a courseware.
QStringList ScriptPaths(const QString& base) {
  // Each extension falls back on its own. The order matters: aTakeNext derives the staged base
  // name from the first path, the target script.
  NiCwIfo::ICwFmtGlbl* fmt = GetCwFmtGlbl();
  const auto ext = [&](const wchar_t* e, const char* fallback) {
    return "." + (e ? QString::fromWCharArray(e) : QString(fallback));
  };
  return {base + ext(fmt ? fmt->iGetTrgtExtn() : nullptr, "mt1"), base + ext(fmt ? fmt->iGetNatvExtn() : nullptr, "mn1"),
          base + ext(fmt ? fmt->iGetPrivExtn() : nullptr, "mh1")};
}

// Anything at all at the name (a dangling link, a FIFO), found without opening it.
bool Exists(const QString& path) { return NmPlatform::EntryExists(NmUtils::QStrToStdStr(path)); }

}  // namespace

// Setting an empty updater brings ShellUpdate back; the previous one is returned so that a caller
// can restore it.
VPageUpdateConvert::Updater VPageUpdateConvert::SetUpdater(Updater updater) {
  Updater previous = CurrentUpdater();
  CurrentUpdater() = updater;
  return previous;
}

VPageUpdateConvert::VPageUpdateConvert(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(QCoreApplication::translate("VPageUpdateConvert", "Converting"));
  mBttnStart = new QPushButton(TrCw("Start"), this);
  mBttnStop = new QPushButton(TrCw("Stop"), this);
  mBttnStop->setEnabled(false);
  m_pLabelInfo = new QLabel(this);
  m_pLabelInfo->setWordWrap(true);
  m_pLabelProgress = new QLabel(this);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setRange(0, 100);
  for (QWidget* w : {static_cast<QWidget*>(mBttnStart), static_cast<QWidget*>(mBttnStop),
                     static_cast<QWidget*>(m_pProgress)})
    w->setFocusPolicy(Qt::NoFocus);
  m_pDispMsgs = new NmUtils::UiBase::TDispMsgs(this);
  mTimerCtrl = new QTimer(this);
  // Single shot, and started again at the end of mTimerCtrl_Tick: a step that takes longer than 50
  // ms, or waits on the overwrite question, is not overrun by the next, and clicks get their turn
  // in between.
  mTimerCtrl->setSingleShot(true);
  mTimerCtrl->setInterval(50);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(mBttnStart);
  buttons->addStretch();
  buttons->addWidget(mBttnStop);
  buttons->addStretch();
  auto* bar = new QHBoxLayout;
  bar->addWidget(m_pProgress);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pLabelInfo);
  layout->addLayout(buttons);
  layout->addWidget(m_pLabelProgress);
  layout->addLayout(bar);
  layout->addStretch();
  layout->addWidget(m_pDispMsgs);

  connect(mBttnStart, &QPushButton::clicked, this, &VPageUpdateConvert::mBttnStart_clicked);
  connect(mBttnStop, &QPushButton::clicked, this, &VPageUpdateConvert::mBttnStop_clicked);
  connect(mTimerCtrl, &QTimer::timeout, this, &VPageUpdateConvert::mTimerCtrl_Tick);
}

void VPageUpdateConvert::initializePage() {
  mBttnStart->setEnabled(true);
  mBttnStop->setEnabled(false);
  m_pProgress->setValue(0);
  const int n = m_pListing ? m_pListing->Count() : 0;
  // Both fields are registered by VPageSelOutDir. Without library output the label keeps the text
  // it had.
  if (field("bOut2Lib").toBool())
    m_pLabelInfo->setText(TrCw("There are %1 courseware in total pending to be updated.\n  They will be saved in "
                               "\"%2\", and be added to the library.\n\n")
                              .arg(n)
                              .arg(field("strSelLibDir").toString()));
  m_pLabelProgress->setText(TrCw("%1 finished, %2 in total").arg("0").arg(n));
}

// A failed run leaves Next off: the learner keeps the red lines, with Back and Cancel.
bool VPageUpdateConvert::isComplete() const { return m_nState == 6 && m_nFailed == 0; }

void VPageUpdateConvert::mBttnStart_clicked() {
  // Trailing slashes go because aTakeNext puts one in itself: "/lib/" becomes "/lib", while a lone
  // "/" stays.
  m_strLibDir = field("strSelLibDir").toString();
  while (m_strLibDir.size() > 1 && m_strLibDir.endsWith('/')) m_strLibDir.chop(1);
  m_nIndex = 0;
  m_nFailed = 0;
  m_nTotal = m_pListing ? m_pListing->Count() : 0;
  mBttnStart->setEnabled(false);
  mBttnStop->setEnabled(true);
  // Drops a stop that no tick has acted on yet, so Start right after Stop begins again with the
  // first item.
  m_bStopRequest = false;
  m_nState = 1;
  emit sigConvertingStateChanged(kConvStts_Converting);
  mTimerCtrl->start();
}

// Only asks for the stop. The pending tick puts the files back, so a running step is not cut off
// in the middle.
void VPageUpdateConvert::mBttnStop_clicked() {
  m_bStopRequest = true;
  mBttnStart->setEnabled(true);
  mBttnStop->setEnabled(false);
}

void VPageUpdateConvert::mTimerCtrl_Tick() {
  // Tested before the switch, so an empty or missing listing goes straight to 6: aTakeNext does
  // not meet a null m_pListing, and aCountDone does not divide by zero.
  if (m_nIndex >= m_nTotal) m_nState = 6;
  if (m_bStopRequest) {
    m_bStopRequest = false;
    m_Aside.Restore();
    mBttnStart->setEnabled(true);
    mBttnStop->setEnabled(false);
    // State 0 reaches the default case below, which returns without starting the timer again.
    m_nState = 0;
    emit sigConvertingStateChanged(kConvStts_Stopped);
  }
  switch (m_nState) {
    case 1:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, kTickName, "%s", "\n\tStart converting one courseware.\n");
      aTakeNext();
      break;
    case 2:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, kTickName, "%s", "Updating mtrl files.\n");
      aUpdate();
      break;
    case 3:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, kTickName, "%s", "Start copying audio.\n");
      aCopyAudio();
      break;
    case 4:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, kTickName, "%s", "Converting finished successfully.\n");
      aCountDone(true);
      break;
    case 5:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, kTickName, "%s", "Converting finished, but with error!\n");
      aCountDone(false);
      break;
    case 6:
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_CwC, 1, kTickName, "%s", "All converting finished.\n");
      aAllDone();
      return;
    default:
      return;
  }
  mTimerCtrl->start();
}

void VPageUpdateConvert::aTakeNext() {
  const SUpdateMtrlItem& item = m_pListing->Item(m_nIndex);
  // The parts are joined as they are, so a root or subfolder has to end in a slash: "/old/", "a/"
  // and "b" give "/old/a/b" here and "/lib/a/b" for a library "/lib".
  m_strSrc = item.strRootDir + item.strSubDir + item.strName;
  m_strDst = m_strLibDir + "/" + item.strSubDir + item.strName;
  // When Start is pressed before a stop was acted on, the earlier item's files may still be aside;
  // they go back first.
  m_Aside.Restore();
  // An old courseware whose name leaves no room for the new one's files is not begun.
  const QString tooLong = CwNameTooLongText(item.strName);
  if (!tooLong.isEmpty()) {
    m_pDispMsgs->AddErrMsg(m_strSrc + ": " + tooLong);
    // State 5 makes the next tick count this item as failed and go on with the next one, so one
    // bad courseware does not end the run. The other errors of this method do the same.
    m_nState = 5;
    return;
  }
  if (!item.strSubDir.isEmpty()) {
    const QString dir = m_strLibDir + "/" + item.strSubDir;
    if (const int err = NmPlatform::MakeFolders(NmUtils::QStrToStdStr(dir))) {
      m_pDispMsgs->AddErrMsg(TrCw("Cannot make the folder %1!").arg(dir) + " " + NmUtils::SystemReason(err));
      m_nState = 5;
      return;
    }
  }
  // Set early as the way forward; the exits below replace it with 5, or with 4 when the learner
  // keeps the old courseware.
  m_nState = 2;
  // No other run makes this courseware while this one does: it is told so before anything is done.
  if (!m_Aside.Claim(QFileInfo(m_strDst).absoluteFilePath())) {
    m_pDispMsgs->AddErrMsg(TrCw("Cannot create the courseware %1!").arg(m_strDst) + " " + m_Aside.Error());
    m_nState = 5;
    return;
  }
  // A run killed in this folder gets its old courseware back before anything is looked at.
  QString why;
  if (!NmUtils::CFilesAside::Recover(QFileInfo(m_strDst).absolutePath(), &why)) {
    // Once Claim has succeeded, each early exit of this method calls Restore.
    m_Aside.Restore();
    m_pDispMsgs->AddErrMsg(TrCw("Cannot move the old courseware aside!") + " " + why);
    m_nState = 5;
    return;
  }
  // When source and target audio are one file, it must be neither set aside nor copied: moving it
  // would take the source away before the update, whose scripts carry its hash.
  m_bAudioInPlace = NmUtils::IsSameFile(m_strSrc + ".ogg", m_strDst + ".ogg");
  // The question comes up only when the audio and the target script both stand there; a partial
  // leftover is set aside without asking.
  if (Exists(m_strDst + ".ogg") && Exists(m_strDst + "." + TrgtExt())) {
    // The question names every entry that stands at a name of the courseware.
    QStringList names;
    for (const QString& f : QStringList{m_strDst + ".ogg"} + ScriptPaths(m_strDst))
      if (Exists(f)) names << QFileInfo(f).fileName();
    NmPrompt::SBoxRequest ask;
    ask.parent = this;
    ask.kind = QMessageBox::Information;
    ask.title = TrCw("Material exist!");
    ask.text = TrCw("This courseware %1 exist. Overwrite?").arg(m_strDst);
    ask.informativeText = names.join('\n');
    ask.buttons = QMessageBox::Yes | QMessageBox::No;
    ask.defaultButton = QMessageBox::Yes;
    if (NmPrompt::ShowBox(ask) != QMessageBox::Yes) {
      m_Aside.Restore();
      // Keeping the old courseware counts as done, not as failed: aCountDone(true) still passes it
      // to the manager.
      m_nState = 4;
      return;
    }
  }
  // Whatever of an old courseware is there waits aside until the new scripts and audio are both
  // there, and comes back when either fails or the run is stopped or killed.
  QStringList aside = ScriptPaths(m_strDst);
  if (!m_bAudioInPlace) aside << m_strDst + ".ogg";
  for (const QString& f : aside) {
    if (!m_Aside.SetAside(f)) {
      // The text is fetched before Restore works on the same object and could change it.
      const QString error = m_Aside.Error();
      m_Aside.Restore();
      m_pDispMsgs->AddErrMsg(TrCw("Cannot move the old courseware aside!") + " " + error);
      m_nState = 5;
      return;
    }
  }
  // What the update makes is on record before it is made, under staged names that no library
  // lists until the run commits, so that a killed run leaves nothing a learner can open.
  m_strOutBase.clear();
  m_strOutAudio = m_strDst + ".ogg";
  const QString script = ScriptPaths(m_strDst).first();
  for (const QString& f : ScriptPaths(m_strDst)) {
    const QString staged = m_Aside.Stage(f);
    if (staged.isEmpty()) {
      const QString error = m_Aside.Error();
      m_Aside.Restore();
      m_pDispMsgs->AddErrMsg(TrCw("Cannot move the old courseware aside!") + " " + error);
      m_nState = 5;
      return;
    }
    // Cuts the extension off the staged script: script.size() - m_strDst.size() is the length of
    // the dot and extension, 4 for ".mt1". This relies on Stage keeping the extension at the end
    // of the name. The updater gets the resulting base.
    if (f == script) m_strOutBase = staged.left(staged.size() - (script.size() - m_strDst.size()));
  }
  if (!m_bAudioInPlace) {
    m_strOutAudio = m_Aside.Stage(m_strDst + ".ogg");
    if (m_strOutAudio.isEmpty()) {
      const QString error = m_Aside.Error();
      m_Aside.Restore();
      m_pDispMsgs->AddErrMsg(TrCw("Cannot move the old courseware aside!") + " " + error);
      m_nState = 5;
      return;
    }
  }
}

QString VPageUpdateConvert::aOwnNames(QString text) const {
  // The staged names share the stem of the scripts' staged base.
  if (!m_strOutBase.isEmpty()) text.replace(m_strOutBase, m_strDst);
  return text;
}

void VPageUpdateConvert::aUpdate() {
  QString err;
  const Updater& updater = CurrentUpdater();
  const int result = updater ? updater(m_strSrc, m_strOutBase, &err) : ShellUpdate(m_strSrc, m_strOutBase, &err);
  if (result == 0) {
    m_nState = 3;
  } else {
    m_Aside.Restore();
    // The updater was given the staged base, so its text may name files the learner does not know;
    // aOwnNames puts the final name in.
    m_pDispMsgs->AddErrMsg(aOwnNames(err));
    m_nState = 5;
  }
}

void VPageUpdateConvert::aCopyAudio() {
  // The new scripts carry the hash of the source's audio; an old audio file waits aside.
  QString why;
  bool done = m_bAudioInPlace || NmUtils::CopyReplacing(m_strSrc + ".ogg", m_strOutAudio, &why);
  // Commit is tried only after the audio is there, and the scripts were made in state 2. A failed
  // commit takes the same way back as a failed copy.
  if (done && !m_Aside.Commit()) {
    why = m_Aside.Error();
    done = false;
  }
  if (done) {
    m_nState = 4;
  } else {
    m_Aside.Restore();
    m_pDispMsgs->AddErrMsg(QCoreApplication::translate("Create", "Cannot create the audio file!") + " " +
                           aOwnNames(why));
    m_nState = 5;
  }
}

void VPageUpdateConvert::aCountDone(bool ok) {
  // Failed items move the bar too: with three items it shows 33, 66 and 100.
  m_pProgress->setValue((m_nIndex + 1) * 100 / m_nTotal);
  aShowProgress(m_nIndex + 1);
  if (ok) {
    NiDll::NiStavik::IStavik* stavik = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
    // Without a manager the new files stay and the item still counts as done; just a warning is
    // logged.
    if (stavik)
      stavik->iAddCwItem(m_strDst.toStdWString().c_str());
    else
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_CwC, 1, kTickName, "no courseware manager, %s not added\n",
             m_strDst.toUtf8().constData());
  } else {
    ++m_nFailed;
  }
  ++m_nIndex;
  m_nState = m_nIndex < m_nTotal ? 1 : 6;
}

void VPageUpdateConvert::aAllDone() {
  m_pProgress->setValue(100);
  aShowProgress(m_nTotal);
  mTimerCtrl->stop();
  emit quendelChanged();
  // Start stays off after a finished run until initializePage turns it on again.
  mBttnStart->setEnabled(false);
  mBttnStop->setEnabled(false);
  // With m_nState at 6, isComplete now depends on m_nFailed alone.
  emit completeChanged();
  emit sigConvertingStateChanged(m_nFailed > 0 ? kConvStts_FinishedErr : kConvStts_Finished);
}

void VPageUpdateConvert::aShowProgress(int done) {
  m_pLabelProgress->setText(TrCw("%1 finished, %2 in total").arg(done).arg(m_nTotal));
}

}  // namespace NwUpdate
}  // namespace NmCwCreate
