#include "shell/CwPlace.h"

#include <QCoreApplication>
#include <QHash>

#include <cerrno>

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

QString Tr(const char* text) { return QCoreApplication::translate("WFormMain", text); }

// The first sentence of a box that tells that the learning of the courseware name was not saved.
QString NotSavedText(const QString& name) { return Tr("The learning history of \"%1\" was not saved.").arg(name); }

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

QString LearningSaveReasonText(int saved, ICwIfo* cw) {
  const QString name = CwName(cw);
  const wchar_t* file = nullptr;
  const int err = cw ? cw->iGetSaveError(&file) : 0;
  // What was not saved is the learning: a write that failed at any file of the courseware names
  // its history.
  const bool ofFile = saved == kCwErr_TrgtSave || saved == kCwErr_NatvSave || saved == kCwErr_PrivSave;
  const int code = ofFile ? int(kCwErr_PrivSave) : saved;
  // The history's name beside the courseware's base (the box must not load the library to ask).
  const QString path = ofFile && !name.isEmpty() ? name + QLatin1String(".mh1")
                                                 : (file && *file ? QString::fromWCharArray(file) : QString());
  return CErrorProcessing::SaveErrorText(code, name, err, path);
}

bool LearningSaveTryCanLand(int saved) { return saved != kCwErr_CwReplaced && saved != kCwErr_NameTooLong; }

QString LearningSaveKeptText(int saved, ICwIfo* cw) {
  // Held by the opening, and kept by its unload: every later save of it, each save that lands of
  // another, and the quit try it again.
  if (saved == kCwErr_CwReplaced)
    return Tr("Your learning cannot go into the courseware put in its place. It is kept until you quit "
              "Tellimor, and written should the courseware you studied be put back.");
  if (saved == kCwErr_NameTooLong)
    return Tr("Your learning cannot be written under so long a name: it is kept only until you quit Tellimor.");
  if (saved == kCwErr_Busy)
    return Tr("Your learning is kept: it is written with the next save after the other Tellimor's save has "
              "ended, and at the latest when you quit Tellimor.");
  const bool ofFile = saved == kCwErr_TrgtSave || saved == kCwErr_NatvSave || saved == kCwErr_PrivSave;
  switch (ofFile && cw ? cw->iGetSaveError(nullptr) : 0) {
    case ENOSPC:
    case EDQUOT:
      return Tr("Your learning is kept: it is written with the next save that has room, and at the latest "
                "when you quit Tellimor.");
    case EROFS:
    case EACCES:
    case EPERM:
      return Tr("Your learning is kept: it is written with the next save once the courseware's folder can be "
                "written again, and at the latest when you quit Tellimor.");
    case ENOENT:
    case ENOTDIR:
      return Tr("Your learning is kept: it is written with the next save once the courseware is back where it "
                "was, and at the latest when you quit Tellimor.");
    default:
      return Tr("Your learning is kept: it is written with the next save that succeeds, and at the latest when "
                "you quit Tellimor.");
  }
}

QString LearningSaveFailureText(int saved, ICwIfo* cw) {
  return NotSavedText(CwName(cw)) + QLatin1Char(' ') + LearningSaveKeptText(saved, cw) + QLatin1Char('\n') +
         LearningSaveReasonText(saved, cw);
}

QString QuitLearningFailureText(int saved, ICwIfo* cw) {
  return NotSavedText(CwName(cw)) + QLatin1Char('\n') + LearningSaveReasonText(saved, cw);
}

QString KeptLearningFailureText(int code, ICwIfo* other, const QString& base) {
  const std::wstring b = base.toStdWString();
  const int bar = other ? other->iGetKeptLearningBar(b.c_str()) : int(kKeptLrn_None);
  const bool loaded = other && other->iGetIsLoaded();
  const bool readOnly = bar == kKeptLrn_ReadOnly || (loaded && code != 0 && other->iGetIsReadOnly());
  QStringList reasons;
  if (bar == kKeptLrn_MadeAnew)
    reasons << Tr("The courseware was made anew since you studied it: the learning kept for it cannot go "
                  "into the new one.");
  if (readOnly)
    reasons << Tr("Its learning history cannot be written where it lies now (read-only media, or a folder or "
                  "file you may not write).");
  else if (bar == kKeptLrn_Missing)
    reasons << Tr("The courseware is not there any more: it was moved or removed.");
  else if (code != 0 || bar == kKeptLrn_Waits)
    reasons << (loaded ? LearningSaveReasonText(code, other) : CErrorProcessing::SaveErrorText(code, base, 0, QString()));
  return reasons.isEmpty() ? QString() : NotSavedText(base) + QLatin1Char('\n') + reasons.join(QLatin1Char('\n'));
}

bool KeptLearningTryCanLand(int code, ICwIfo* other, const QString& base) {
  const std::wstring b = base.toStdWString();
  const int bar = other ? other->iGetKeptLearningBar(b.c_str()) : int(kKeptLrn_None);
  // Only a try of the courseware now in its place: it holds nothing of what was kept for the old
  // one, only what a failed save of its own kept beside it.
  if (bar == kKeptLrn_MadeAnew) return code != 0 && LearningSaveTryCanLand(code);
  // Read-only or missing: a try lands once the learner has put it right.
  return code == 0 || LearningSaveTryCanLand(code);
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

std::vector<std::wstring> KeptLearningBases(ICwIfo* cw) {
  std::vector<std::wstring> bases;
  const wchar_t* kept = nullptr;
  for (int i = 0; cw && cw->iGetKeptLearning(i, &kept) == 0 && kept; ++i) bases.push_back(kept);
  return bases;
}

int WriteKeptLearning(ICwIfo* other, const std::wstring& base) {
  if (!other) return kCwErr_NotLoaded;
  // Loaded again also when it holds it already: a load finds the files as they are now, and the
  // unload before it keeps what no save wrote.
  const int r = other->iLoadFromDirBaseName(base.c_str(), kCwLoad_Lrn);
  return other->iGetIsLoaded() ? other->iUpdateToFiles() : r;
}

void SaveKeptLearning(ICwIfo* cw) {
  for (const std::wstring& base : KeptLearningBases(cw)) {
    std::unique_ptr<ICwIfo> other(NewCwIfo());
    if (!other) return;
    WriteKeptLearning(other.get(), base);
  }
}

}  // namespace NiCwIfo
