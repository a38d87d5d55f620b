/*
 * Accepts subtitle files only after a trial load has read at least one line, and keeps the charset
 * picked for each. Both inputs send a path through PickSubFile, which asks for the charset, loads
 * the file on the input's job and shows a box on refusal. The single input then stores one
 * charset, while the group keeps a map beside its list that has to change together with it.
 */
#include "creation/TInputScriba.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMessageBox>

#include "ScribaIntf.h"
#include "base/CGuiJob.h"
#include "base/PromptService.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/ScribaErrorProcessing.h"

namespace NmCwCreate {
namespace NsInputRaw {

using NiDll::NiScribasLoader::CScribaLoaderDllWrapper;
using NiDll::NiScribasLoader::IScribaLoader;

// Without a loader the defaults stand, so the code is -1 and the file counts as failed.
SSubLineCount CountSubLines(IScribaLoader* loader, const QString& path, const QString& charset) {
  SSubLineCount count;
  if (!loader) return count;
  const std::wstring wpath = path.toStdWString(), wcharset = charset.toStdWString();
  count.code = loader->iLoad(wpath.c_str(), wcharset.c_str());
  if (count.code == 0) {
    count.read = loader->iGetReadLineCount();
    count.unread = loader->iGetUnreadLineCount();
  }
  return count;
}

// Code 0 with 0 lines read gives the "no subtitle line" text, and so does a failure code for which
// the loader has no text.
QString SubLinesRefusal(const QString& path, const SSubLineCount& count) {
  if (count.code == 0 && count.read > 0) return QString();
  const QString why = count.code != 0 ? NiDll::NiScribasLoader::CErrorProcessing::GetLoaderErrText(count.code, path)
                                      : QString();
  return why.isEmpty() ? NiDll::NiScribasLoader::NoSubtitleLineText(path) : why;
}

int PickSubFile(QWidget* parent, NmUtils::NmThread::CGuiJob& job, const QString& path, QString& charset) {
  QString picked;
  if (PickFileCharset(parent, path, picked) != 0) return -1;
  // The loader is made here; its load runs on the job, not on the GUI thread.
  std::shared_ptr<IScribaLoader> loader(CScribaLoaderDllWrapper::NewScribaLoader(),
                                        [](IScribaLoader* p) {
                                          // A shared_ptr calls its own deleter for a null pointer
                                          // too.
                                          if (p) CScribaLoaderDllWrapper::DeleteScribaLoader(p);
                                        });
  SSubLineCount count;
  if (!job.Await<SSubLineCount>([loader, path, picked] { return CountSubLines(loader.get(), path, picked); },
                                &count))
    return -2;
  const QString why = SubLinesRefusal(path, count);
  if (!why.isEmpty()) {
    NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), why,
                      QMessageBox::Ok, QMessageBox::Ok);
    return -1;
  }
  // Written on success only, so a refusal leaves the caller's charset alone.
  charset = picked;
  return 0;
}

TInputScribaSngl::TInputScribaSngl(QWidget* parent)
    : TInputRawSngl(parent), m_pJob(new NmUtils::NmThread::CGuiJob(this, "subtitle-lines")) {}

// Defined where CGuiJob is a complete type, which unique_ptr needs to delete it.
TInputScribaSngl::~TInputScribaSngl() = default;

int TInputScribaSngl::uInputOneSubFile(const QString& path) {
  QString charset;
  if (PickSubFile(this, *m_pJob, path, charset) != 0) return -1;
  // Set before the signal, so a listener reads the charset that belongs to the new path.
  m_Charset = charset;
  m_pEditPath->setText(path);
  emit sigContainChanged();
  return 0;
}

void TInputScribaSngl::oBrowseFile() {
  QString path;
  if (uGetFileByDialog(path) == 0) uInputOneSubFile(path);
}

int TInputScribaSngl::oInputOneFile(QString path) {
  uInputOneSubFile(path);
  return 0;
}

TInputScribaGroup::TInputScribaGroup(QWidget* parent)
    : TInputRawGroup(parent), m_pJob(new NmUtils::NmThread::CGuiJob(this, "subtitle-lines")) {}

TInputScribaGroup::~TInputScribaGroup() = default;

int TInputScribaGroup::oAddFileList(QStringList files) {
  for (const QString& path : files) {
    // Upper case makes paths that differ only in case one entry: "c:\a.srt" is skipped when
    // "C:\A.SRT" is listed.
    const QString key = path.toUpper();
    if (m_Charsets.contains(key)) continue;
    QString charset;
    const int r = PickSubFile(this, *m_pJob, path, charset);
    // The job is gone, and perhaps this object with it, so no member may be touched.
    if (r == -2) return -1;
    if (r != 0) continue;
    m_Charsets.insert(key, charset);
    m_pList->addItem(path);
  }
  if (!files.isEmpty()) {
    m_pList->sortItems(Qt::AscendingOrder);
    emit sigContainChanged();
  }
  return 0;
}

int TInputScribaGroup::oRemoveSelFiles() {
  const QString removed = uTakeSelected();
  if (removed.isNull()) return 0;
  // Without this the file could not be added again.
  m_Charsets.remove(removed.toUpper());
  emit sigContainChanged();
  return 0;
}

void TInputScribaGroup::aClear() {
  TInputRawGroup::aClear();
  m_Charsets.clear();
}

int TInputScribaGroup::aGetFileCharsetList(QList<QPair<QString, QString>>& out) const {
  for (const QString& path : aGetFileList()) out.append({path, m_Charsets.value(path.toUpper())});
  return 0;
}

}  // namespace NsInputRaw
}  // namespace NmCwCreate
