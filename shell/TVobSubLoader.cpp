/*
 * Turns a VobSub loader code into a translated message, or into a warning box with that message.
 * Both ways ask FindText first; its null for a code outside the table becomes an empty string in
 * GetErrorText and no box in ShowError. The table holds the untranslated texts, and the
 * translation is looked up at each call.
 */
#include "shell/TVobSubLoader.h"

#include <QCoreApplication>

#include "base/PromptService.h"
#include "outside/VobSub.h"

namespace NiDll {
namespace NiVobSubDll {
namespace TVobSubLoader {

namespace {

// One text per code from kVobSubErr_Unknown on.
const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("TVobSubLoader", "Unknown error."),
    QT_TRANSLATE_NOOP("TVobSubLoader", "Internal dll error."),
    QT_TRANSLATE_NOOP("TVobSubLoader", "Have no input file."),
    QT_TRANSLATE_NOOP("TVobSubLoader", "Open .idx file error."),
    QT_TRANSLATE_NOOP("TVobSubLoader", "Open .sub file error."),
    QT_TRANSLATE_NOOP("TVobSubLoader", "Open .ifo file error."),
    QT_TRANSLATE_NOOP("TVobSubLoader", "Parse .idx file error."),
    QT_TRANSLATE_NOOP("TVobSubLoader", "Cannot load unrar.dll."),
    QT_TRANSLATE_NOOP("TVobSubLoader", "unrar.dll is invalid"),
    QT_TRANSLATE_NOOP("TVobSubLoader", "Cannot open .rar file."),
    QT_TRANSLATE_NOOP("TVobSubLoader", "Cannot process .rar file."),
};
// The table is indexed by the distance from kVobSubErr_Unknown, so a code added to the range
// without a text stops the build here.
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == kVobSubErr_ReadRar - kVobSubErr_Unknown + 1,
              "one text per loader code");

// kVobSubErr_Unknown itself gives index 0 and the next code index 1; the range test keeps the
// index inside the table.
const char* FindText(int code) {
  if (code < kVobSubErr_Unknown || code > kVobSubErr_ReadRar) return nullptr;
  return kTexts[code - kVobSubErr_Unknown];
}

}  // namespace

QString GetErrorText(int code, const QString&) {
  const char* text = FindText(code);
  return text ? QCoreApplication::translate("TVobSubLoader", text) : QString();
}

void ShowError(int code, const QString& name, QWidget* parent) {
  if (!FindText(code)) return;
  NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                    GetErrorText(code, name), QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace TVobSubLoader
}  // namespace NiVobSubDll
}  // namespace NiDll
