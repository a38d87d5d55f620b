/*
 * Gives the MP3-length library's one known error code a translated text and a warning box; both
 * methods test the code themselves, so any other code yields an empty string or no box.
 */
#include "shell/ZemlinErrorProcessing.h"

#include <QCoreApplication>

#include "base/PromptService.h"
#include "outside/Zemlin.h"

namespace NiDll {
namespace NiZemlin {

QString CErrorProcessing::GetErrorText(int code, const QString&) {
  if (code != kZemlinErr_Unknown) return QString();
  return QCoreApplication::translate("CErrorProcessing", "Unknown error!");
}

void CErrorProcessing::ShowError(int code, const QString& name, QWidget* parent) {
  if (code != kZemlinErr_Unknown) return;
  NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                    GetErrorText(code, name), QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace NiZemlin
}  // namespace NiDll
