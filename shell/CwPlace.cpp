#include "shell/CwPlace.h"

#include <QCoreApplication>

#include "shell/CAsideStep.h"
#include "shell/SaveErrorText.h"

namespace NiCwIfo {

bool LearningSaveFailureToTell(int saved, ICwIfo* cw) {
  return saved != 0 && cw && !cw->iGetIsReadOnly();
}

QString LearningSaveFailureText(int saved, ICwIfo* cw) {
  const wchar_t* dir = cw ? cw->iGetDirBaseName() : nullptr;
  const QString name = QString::fromWCharArray(dir ? dir : L"");
  const wchar_t* file = nullptr;
  const int err = cw ? cw->iGetSaveError(&file) : 0;
  return QCoreApplication::translate("WFormMain", "The learning history of \"%1\" was not saved.").arg(name) +
         QLatin1Char('\n') +
         CErrorProcessing::SaveErrorText(saved, name, err, file && *file ? QString::fromWCharArray(file) : QString());
}

QString SavingWaitText(const QString& name) {
  return QCoreApplication::translate("WFormMain", "Saving \"%1\" ...\nWaiting for its files (another Tellimor may be "
                                                  "saving it, or its disk is slow).")
      .arg(name);
}

int SaveLearningAside(ICwIfo* cw, QWidget* parent) {
  if (!cw) return kCwErr_NotLoaded;
  const wchar_t* dir = cw->iGetDirBaseName();
  const QString text = SavingWaitText(QString::fromWCharArray(dir ? dir : L""));
  return CAsideStep::Run([cw] { return cw->iUpdateToFiles(); }, text, parent);
}

}  // namespace NiCwIfo
