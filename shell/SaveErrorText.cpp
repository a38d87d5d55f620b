/*
 * Builds the messages for a failed courseware save from two parts: what failed, chosen by the
 * program's own code, and why, chosen by the system's errno value. SaveErrorText joins them,
 * taking the second part from WriteReasonText and, for codes that do not concern a single file,
 * the first from GetErrorText. EditRefusedText stands apart and explains why editing cannot start.
 */
#include "shell/SaveErrorText.h"

#include <QCoreApplication>
#include <cerrno>

#include "CwErr.h"
#include "platform/PlatformFile.h"
#include "shell/CErrorProcessing.h"

namespace NiCwIfo {
namespace CErrorProcessing {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("CErrorProcessing", text); }

}  // namespace

QString WriteReasonText(int err) {
  switch (err) {
    case 0:
      return Tr("The system gave no reason.");
    case ENOSPC:
      return Tr("The disk is full.");
    case EDQUOT:
      return Tr("The disk is full: your share of it is used up.");
    case EIO:
      return Tr("The file could not be written (input/output error): check the disk or the medium.");
    case EROFS:
      return Tr("This folder cannot be written: the disk or medium is read-only.");
    case EACCES:
    case EPERM:
      return Tr("This folder cannot be written: you have no right to write there.");
    default: {
      QString text = QString::fromLocal8Bit(NmPlatform::SystemErrorText(err).c_str());
      // System error texts usually come without a closing full stop, so one is added to match the
      // sentences above.
      return text.isEmpty() ? Tr("The system gave no reason.") : text + QLatin1Char('.');
    }
  }
}

QString SaveErrorText(int code, const QString& name, int err, const QString& file) {
  // These codes mean that one particular file could not be written, so the message names that file
  // and takes its reason from err, even when err is 0.
  const bool ofFile = code == kCwErr_TrgtSave || code == kCwErr_NatvSave || code == kCwErr_PrivSave ||
                      code == kCwErr_AuthorSave;
  if (ofFile)
    return Tr("The file \"%1\" could not be saved.\n%2").arg(file.isEmpty() ? name : file, WriteReasonText(err));
  QString text = GetErrorText(code, name);
  // Another Tellimor's save under way: that is the whole reason.
  if (code == kCwErr_Busy) return text;
  // A code without a text of its own still gets a sentence, so the learner does not see a bare
  // reason or an empty box.
  if (text.isEmpty()) text = Tr("\"%1\" could not be saved.").arg(name);
  // Unlike the file branch, an err of 0 adds nothing here: the first sentence stands alone,
  // without the line that the system gave no reason.
  return err ? text + QLatin1Char('\n') + WriteReasonText(err) : text;
}

QString EditRefusedText(const QString& dirBaseName) {
  return QCoreApplication::translate("Modify",
                                     "\"%1\" cannot be edited: it lies where you cannot write (read-only media, "
                                     "or a folder or files of another user). Copy it to a folder of your own to "
                                     "edit the copy.")
      .arg(dirBaseName);
}

}  // namespace CErrorProcessing
}  // namespace NiCwIfo
