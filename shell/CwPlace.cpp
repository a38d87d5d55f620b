#include "shell/CwPlace.h"

#include <QCoreApplication>
#include <QHash>

#include <memory>
#include <string>
#include <vector>

#include "shell/CAsideStep.h"
#include "shell/CwIfoDlls.h"
#include "shell/SaveErrorText.h"

namespace NiCwIfo {

bool LearningSaveFailureToTell(int saved, ICwIfo* cw) {
  return saved != 0 && cw && !cw->iGetIsReadOnly();
}

namespace {

// The coursewares whose run of failed learning saves was told (GUI thread), with the last
// failure's code.
QHash<QString, int>& Told() {
  static QHash<QString, int> told;
  return told;
}

// While set, a failure starts or goes on with its run untold: the quit asks about it itself.
bool& Untold() {
  static bool untold = false;
  return untold;
}

QString CwName(ICwIfo* cw) {
  const wchar_t* dir = cw ? cw->iGetDirBaseName() : nullptr;
  return QString::fromWCharArray(dir ? dir : L"");
}

}  // namespace

bool LearningSaveFailureFirstOfRun(int saved, ICwIfo* cw) {
  const QString name = CwName(cw);
  if (saved == 0) {
    Told().remove(name);
    return false;
  }
  // A failure not to tell (the open said the history is not kept) starts no run.
  if (!LearningSaveFailureToTell(saved, cw)) return false;
  const bool first = !Told().contains(name);
  Told().insert(name, saved);
  return first && !Untold();
}

void LearningSaveFailureRunsEnd() { Told().clear(); }

void LearningSaveFailuresUntold(bool on) { Untold() = on; }

int LearningSaveFailedLast(ICwIfo* cw) { return Told().value(CwName(cw), 0); }

QString LearningSaveFailureText(int saved, ICwIfo* cw) {
  const wchar_t* dir = cw ? cw->iGetDirBaseName() : nullptr;
  const QString name = QString::fromWCharArray(dir ? dir : L"");
  const wchar_t* file = nullptr;
  const int err = cw ? cw->iGetSaveError(&file) : 0;
  // What was not saved is the learning: a write that failed at any file of the courseware names
  // its history.
  const bool ofFile = saved == kCwErr_TrgtSave || saved == kCwErr_NatvSave || saved == kCwErr_PrivSave;
  const int code = ofFile ? int(kCwErr_PrivSave) : saved;
  // The history's name beside the courseware's base (the box must not load the library to ask).
  const QString path = ofFile && !name.isEmpty() ? name + QLatin1String(".mh1")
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
  return CAsideStep::Run(
      [cw] {
        const int r = cw->iUpdateToFiles();
        if (r == 0) SaveKeptLearning(cw);
        return r;
      },
      text, parent);
}

void SaveKeptLearning(ICwIfo* cw) {
  if (!cw) return;
  std::vector<std::wstring> bases;
  const wchar_t* kept = nullptr;
  for (int i = 0; cw->iGetKeptLearning(i, &kept) == 0 && kept; ++i) bases.push_back(kept);
  for (const std::wstring& base : bases) {
    std::unique_ptr<ICwIfo> other(NewCwIfo());
    if (!other) return;
    other->iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn);
    if (other->iGetIsLoaded()) other->iUpdateToFiles();
  }
}

}  // namespace NiCwIfo
