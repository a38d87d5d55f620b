#include "editor/PlainImport.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScribaIntf.h"
#include "base/PromptService.h"
#include "base/TextSplit.h"
#include "editor/ModiLog.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/ScribaErrorProcessing.h"

namespace NmModiFrame {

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
  for (int i = 0; i < count; ++i)
    if (dilg->iGetDilgBeginMs(i) >= 0 || dilg->iGetDilgEndMs(i) >= 0) return true;
  return false;
}

int ImportPlainText(QWidget* parent, NiCwIfo::ICwIfo* cw, const QString& path, const QString& charset) {
  NmModi::CModiLogScope log("ImportPlainText");
  if (!cw || !cw->iGetIsLoaded()) return -1;
  NiCwIfo::ICwIfoModi* modi = cw->getIntfModi();
  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  if (!modi || !dilg) return -1;

  std::unique_ptr<NiDll::NiScribasLoader::IPlainTxtLoader> loader(NiDll::NiScribasLoader::CScribaLoaderDllWrapper::NewPlainTxtLoader());
  if (!loader) return -1;
  const std::wstring wpath = path.toStdWString();
  const std::wstring wcharset = charset.toStdWString();
  const int rc = loader->iLoad(wpath.c_str(), wcharset.c_str());
  if (rc != 0) {
    MODI_LOG(NmDbg::kDbgLvl_Err, 1, "ImportPlainText", "load of the plain text failed: 0x%x\n", rc);
    loader.reset();
    NiDll::NiScribasLoader::CErrorProcessing::ShowLoaderError(rc, path, parent);
    return -1;
  }

  // A save after the import would lose the timed script for good.
  if (HasTimedDilg(cw)) {
    const QString text = QCoreApplication::translate(
        "Modify", "Importing replaces the %1 dialogues of this courseware. Go on?").arg(dilg->iGetDilgCount());
    if (NmPrompt::ShowBox(parent, QMessageBox::Question, QCoreApplication::translate("QtAppBase", "Question"),
                          text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return 1;
  }

  QProgressDialog progress(parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(true);
  progress.setCancelButton(nullptr);
  progress.setLabelText(QCoreApplication::translate("Modify", "Loading the plain text file..."));
  progress.show();

  const int lines = loader->iGetLineCount();
  progress.setMaximum(lines);
  // A modal progress window runs the event loop at every new value: it moves by hundredths.
  const int stride = std::max(1, lines / 100);
  std::vector<QByteArray> texts;
  texts.reserve(static_cast<size_t>(std::max(lines, 0)));
  for (int i = 0; i < lines; ++i) {
    const wchar_t* w = loader->iGetLineTxt(i);
    const QString text = QString::fromWCharArray(w ? w : L"");
    for (const QString& piece : PlainLinePieces(text)) texts.push_back(piece.toUtf8());
    if (i % stride == 0) progress.setValue(i);
  }

  // All dialogues go and the new ones come in one edit each, one step of undo together.
  modi->iBeginCommand();
  const int old = dilg->iGetDilgCount();
  if (old > 0) modi->iDelDilgs(0, old);
  const int count = static_cast<int>(texts.size());
  if (count > 0) modi->iInsDilgs(0, count, nullptr, nullptr);
  for (int k = 0; k < count; ++k) modi->iSetDilgTrgtTxt(k, texts[static_cast<size_t>(k)].constData());
  modi->iEndCommand();
  progress.setValue(lines);
  progress.close();
  return 0;
}

}  // namespace NmModiFrame
