#include "editor/PlainImport.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <memory>
#include <string>

#include "ScribaIntf.h"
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

int ImportPlainText(QWidget* parent, NiCwIfo::ICwIfo* cw, const QString& path, const QString& charset) {
  NmModi::CModiLogScope log("ImportPlainText");
  if (!cw || !cw->iGetIsLoaded()) return -1;
  NiCwIfo::ICwIfoModi* modi = cw->getIntfModi();
  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  if (!modi || !dilg) return -1;

  QProgressDialog progress(parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(true);
  progress.setCancelButton(nullptr);
  progress.setLabelText(QCoreApplication::translate("Modify", "Loading the plain text file..."));
  progress.show();

  std::unique_ptr<NiDll::NiScribasLoader::IPlainTxtLoader> loader(NiDll::NiScribasLoader::CScribaLoaderDllWrapper::NewPlainTxtLoader());
  if (!loader) {
    progress.close();
    return -1;
  }
  const std::wstring wpath = path.toStdWString();
  const std::wstring wcharset = charset.toStdWString();
  const int rc = loader->iLoad(wpath.c_str(), wcharset.c_str());
  if (rc != 0) {
    MODI_LOG(NmDbg::kDbgLvl_Err, 1, "ImportPlainText", "load of the plain text failed: 0x%x\n", rc);
    loader.reset();
    progress.close();
    NiDll::NiScribasLoader::CErrorProcessing::ShowLoaderError(rc, path, parent);
    return -1;
  }

  modi->iBeginCommand();
  const int old = dilg->iGetDilgCount();
  for (int i = 0; i < old; ++i) modi->iDelDilg(0);
  const int lines = loader->iGetLineCount();
  progress.setMaximum(lines);
  int k = 0;
  for (int i = 0; i < lines; ++i) {
    const wchar_t* w = loader->iGetLineTxt(i);
    const QString text = QString::fromWCharArray(w ? w : L"");
    for (const QString& piece : PlainLinePieces(text)) {
      modi->iInsDilg(k, -1, -1, nullptr);
      modi->iSetDilgTrgtTxt(k, piece.toUtf8().constData());
      ++k;
    }
    progress.setValue(i);
  }
  modi->iEndCommand();
  progress.setValue(lines);
  progress.close();
  return 0;
}

}  // namespace NmModiFrame
