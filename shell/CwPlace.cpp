#include "shell/CwPlace.h"

#include <QCoreApplication>
#include <QSet>

#include "shell/CAsideStep.h"
#include "shell/CwIfoDlls.h"
#include "shell/SaveErrorText.h"

namespace NiCwIfo {

bool LearningSaveFailureToTell(int saved, ICwIfo* cw) {
  return saved != 0 && cw && !cw->iGetIsReadOnly();
}

bool LearningSaveFailureFirstOfRun(int saved, ICwIfo* cw) {
  static QSet<QString> told;
  const wchar_t* dir = cw ? cw->iGetDirBaseName() : nullptr;
  const QString name = QString::fromWCharArray(dir ? dir : L"");
  if (saved == 0) {
    told.remove(name);
    return false;
  }
  if (told.contains(name)) return false;
  told.insert(name);
  return true;
}

QString LearningSaveFailureText(int saved, ICwIfo* cw) {
  const wchar_t* dir = cw ? cw->iGetDirBaseName() : nullptr;
  const QString name = QString::fromWCharArray(dir ? dir : L"");
  const wchar_t* file = nullptr;
  const int err = cw ? cw->iGetSaveError(&file) : 0;
  // What was not saved is the learning: a write that failed at any file of the courseware names
  // its history.
  const bool ofFile = saved == kCwErr_TrgtSave || saved == kCwErr_NatvSave || saved == kCwErr_PrivSave;
  const int code = ofFile ? int(kCwErr_PrivSave) : saved;
  ICwFmtGlbl* fmt = ofFile ? GetCwFmtGlbl() : nullptr;
  const QString path = fmt && !name.isEmpty() ? name + QLatin1Char('.') + QString::fromWCharArray(fmt->iGetPrivExtn())
                                              : (file && *file ? QString::fromWCharArray(file) : QString());
  return QCoreApplication::translate("WFormMain", "The learning history of \"%1\" was not saved.").arg(name) +
         QLatin1Char('\n') + CErrorProcessing::SaveErrorText(code, name, err, path);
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
