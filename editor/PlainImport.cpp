/*
 * Imports a plain text file in two stages: ReadPlainLines turns it into texts on a worker, and
 * ApplyPlainLines checks them, asks the user where needed and edits the courseware. TPlainImport
 * joins the two through its job, and a timer brings up a busy window when the read is slow. Each
 * started import ends in sigDone unless it is cancelled or replaced. ImportPlainText wraps this in
 * a local event loop for callers that need the result at once.
 */
#include "editor/PlainImport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <string>

#include "ScribaIntf.h"
#include "base/CGuiJob.h"
#include "base/PromptService.h"
#include "base/TextSplit.h"
#include "editor/ModiLog.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CharsetChoice.h"
#include "shell/ScribaErrorProcessing.h"

namespace NmModiFrame {

namespace {
const int kBusyAfterMs = 500;
}  // namespace

// The result is never an empty list, so each line of the file gives at least one dialogue. Three
// pieces leave the line whole as one dialogue; four pieces make four.
QStringList PlainLinePieces(const QString& line) {
  QStringList pieces;
  NmUtils::SplitTextIntoSentences(pieces, line);
  if (pieces.size() <= 3) return QStringList{line};
  return pieces;
}

bool HasTimedDilg(NiCwIfo::ICwIfo* cw) {
  NiCwIfo::ICwIfoDilg* dilg = cw ? cw->getIntfDilg() : nullptr;
  if (!dilg) return false;
  const int count = dilg->iGetDilgCount();
  // One time of 0 or more, begin or end, is enough; a negative value counts as no time.
  for (int i = 0; i < count; ++i)
    if (dilg->iGetDilgBeginMs(i) >= 0 || dilg->iGetDilgEndMs(i) >= 0) return true;
  return false;
}

SPlainLines ReadPlainLines(NiDll::NiScribasLoader::IPlainTxtLoader* loader, const QString& path,
                           const QString& charset) {
  SPlainLines r;
  // The wide strings are named so that the pointers passed to iLoad stay valid during the call.
  const std::wstring wpath = path.toStdWString();
  const std::wstring wcharset = charset.toStdWString();
  r.code = loader->iLoad(wpath.c_str(), wcharset.c_str());
  if (r.code != 0) return r;
  const int lines = loader->iGetLineCount();
  // A negative count cast to size_t would ask for a huge reserve, so it is raised to 0.
  r.texts.reserve(static_cast<size_t>(std::max(lines, 0)));
  for (int i = 0; i < lines; ++i) {
    const wchar_t* w = loader->iGetLineTxt(i);
    const QString text = QString::fromWCharArray(w ? w : L"");
    for (const QString& piece : PlainLinePieces(text)) r.texts.push_back(piece.toUtf8());
  }
  return r;
}

int ApplyPlainLines(QWidget* parent, NiCwIfo::ICwIfo* cw, const SPlainLines& lines, const QString& path) {
  NmModi::CModiLogScope log("ApplyPlainLines");
  if (!cw || !cw->iGetIsLoaded()) return -1;
  NiCwIfo::ICwIfoModi* modi = cw->getIntfModi();
  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  if (!modi || !dilg) return -1;
  // This check comes before the one for empty texts, since a failed read has no texts either and
  // would get the wrong message.
  if (lines.code != 0) {
    MODI_LOG(NmDbg::kDbgLvl_Err, 1, "ApplyPlainLines", "load of the plain text failed: 0x%x\n", lines.code);
    NiDll::NiScribasLoader::CErrorProcessing::ShowLoaderError(lines.code, path, parent);
    return -1;
  }
  // A file that gives no line is refused, as a set the loader cannot read is: nothing changes.
  if (lines.texts.empty()) {
    NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                      NiDll::NiScribasLoader::NoSubtitleLineText(path), QMessageBox::Ok, QMessageBox::Ok);
    return -1;
  }

  // A save after the import would lose the timed script for good.
  if (HasTimedDilg(cw)) {
    const QString text = QCoreApplication::translate(
        "Modify", "Importing replaces the %1 dialogues of this courseware. Go on?").arg(dilg->iGetDilgCount());
    // No is the default button, and the question comes before iBeginCommand, so a refusal leaves
    // no open command behind.
    if (NmPrompt::ShowBox(parent, QMessageBox::Question, QCoreApplication::translate("QtAppBase", "Question"),
                          text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return 1;
  }

  // All dialogues go and the new ones come in one edit each, one step of undo together.
  modi->iBeginCommand();
  const int old = dilg->iGetDilgCount();
  // With the old dialogues gone, the new ones take indices 0 to count - 1, which is why text k
  // goes to dialogue k. No path may return between iBeginCommand and iEndCommand.
  if (old > 0) modi->iDelDilgs(0, old);
  const int count = static_cast<int>(lines.texts.size());
  if (count > 0) modi->iInsDilgs(0, count, nullptr, nullptr);
  for (int k = 0; k < count; ++k) modi->iSetDilgTrgtTxt(k, lines.texts[static_cast<size_t>(k)].constData());
  modi->iEndCommand();
  return 0;
}

TPlainImport::TPlainImport(QWidget* parent)
    : QObject(parent), m_pParent(parent), m_pTimerBusy(new QTimer(this)),
      m_pJob(new NmUtils::NmThread::CGuiJob(this, "plain-text")) {
  m_pTimerBusy->setSingleShot(true);
  m_pTimerBusy->setInterval(kBusyAfterMs);
  connect(m_pTimerBusy, &QTimer::timeout, this, [this] {
    // A timeout that comes after the read has ended must not open the window.
    if (!m_bReading) return;
    if (!m_pBusy) {
      m_pBusy = new QProgressDialog(m_pParent);
      m_pBusy->setWindowModality(Qt::WindowModal);
      m_pBusy->setAutoClose(false);
      m_pBusy->setAutoReset(false);
      m_pBusy->setMinimumDuration(0);
      // An empty range makes the bar show activity without a percentage. The window is made once
      // and reused by later imports.
      m_pBusy->setRange(0, 0);
      m_pBusy->setLabelText(QCoreApplication::translate("Modify", "Loading the plain text file..."));
      connect(m_pBusy, &QProgressDialog::canceled, this, &TPlainImport::Cancel);
    }
    m_pBusy->show();
  });
}

// The job's loader is its own; a read still running ends by itself with its answer dropped.
TPlainImport::~TPlainImport() {
  // The job goes first because its result callback uses this object. The busy window belongs to
  // m_pParent, not to this object, so it is deleted here.
  m_pJob.reset();
  delete m_pBusy;
}

void TPlainImport::Start(NiCwIfo::ICwIfo* cw, const QString& path, const QString& charset) {
  Cancel();
  if (!cw || !cw->iGetIsLoaded()) {
    // This signal comes from inside Start, so receivers must be connected before the call.
    emit sigDone(-1);
    return;
  }
  std::shared_ptr<NiDll::NiScribasLoader::IPlainTxtLoader> loader(
      NiDll::NiScribasLoader::CScribaLoaderDllWrapper::NewPlainTxtLoader());
  if (!loader) {
    emit sigDone(-1);
    return;
  }
  // The pointer is only used when the read is done, so cw must stay alive until sigDone or Cancel.
  m_pCw = cw;
  m_Path = path;
  m_bReading = true;
  m_pTimerBusy->start();
  // The worker's lambda holds a share of the loader, which keeps it alive for a read that outlasts
  // this object.
  m_pJob->Start<SPlainLines>([loader, path, charset] { return ReadPlainLines(loader.get(), path, charset); },
                             [this](const SPlainLines& lines) { aReadDone(lines); });
}

void TPlainImport::Cancel() {
  m_pJob->Drop();
  m_bReading = false;
  m_pTimerBusy->stop();
  if (m_pBusy) m_pBusy->hide();
}

void TPlainImport::aReadDone(const SPlainLines& lines) {
  // The reading state is cleared before ApplyPlainLines, which may wait on a message box;
  // otherwise the busy window could appear during that wait.
  m_bReading = false;
  m_pTimerBusy->stop();
  if (m_pBusy) m_pBusy->hide();
  emit sigDone(ApplyPlainLines(m_pParent, m_pCw, lines, m_Path));
}

int ImportPlainText(QWidget* parent, NiCwIfo::ICwIfo* cw, const QString& path, const QString& charset) {
  TPlainImport import(parent);
  int result = -1;
  bool done = false;
  QEventLoop loop;
  QObject::connect(&import, &TPlainImport::sigDone, &loop, [&](int r) {
    result = r;
    done = true;
    loop.quit();
  });
  import.Start(cw, path, charset);
  // When Start has already reported, loop.quit() ran before exec and has no effect, so entering
  // the loop would wait forever.
  if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return result;
}

}  // namespace NmModiFrame
