/*
 * Looks up messages for the subtitle library's result codes in one table that loader and detector
 * share. Text does the lookup and translation; GetLoaderErrText wraps its answer in a sentence
 * with the file name, GetDetectorErrText returns it bare, and ShowLoaderError puts the wrapped
 * form in a warning box.
 */
#include "shell/ScribaErrorProcessing.h"

#include <QCoreApplication>

#include "base/PromptService.h"

namespace NiDll {
namespace NiScribasLoader {
namespace CErrorProcessing {

namespace {

const int kFirstCode = 0x40000;

// Indexed by code - 0x40000; the last code has no text.
const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("CErrorProcessing", "Unknown error!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Have no input file!"),
    QT_TRANSLATE_NOOP("CErrorProcessing", "Parsing subtitle file error!"),
    nullptr,
};
const int kCodeCount = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));

// The range takes in the last entry, which is a null pointer, so being in the table does not
// promise a text; Text tests for both.
bool InTable(int code) { return code >= kFirstCode && code < kFirstCode + kCodeCount; }

QString Text(int code) {
  if (!InTable(code) || !kTexts[code - kFirstCode]) return QString();
  return QCoreApplication::translate("CErrorProcessing", kTexts[code - kFirstCode]);
}

}  // namespace

QString GetLoaderErrText(int code, const QString& name) {
  const QString reason = Text(code);
  // An empty reason is returned before the name is used; otherwise an unknown code would give a
  // sentence that ends after the colon.
  if (reason.isEmpty() || name.isEmpty()) return reason;
  return QCoreApplication::translate("CErrorProcessing", "Cannot load the subtitle file \"%1\": %2").arg(name, reason);
}

QString GetDetectorErrText(int code) { return Text(code); }

void ShowLoaderError(int code, const QString& name, QWidget* parent) {
  if (!InTable(code)) return;
  NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                    GetLoaderErrText(code, name), QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace CErrorProcessing
}  // namespace NiScribasLoader
}  // namespace NiDll
