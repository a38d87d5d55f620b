/*
 * Turns the caller's own test for a file into a message: the disk is not looked at here, and the
 * translated text gets name put in.
 */
#include "shell/CBaseErrorProcessing.h"

#include <QCoreApplication>

#include "base/PromptService.h"

namespace NiDll {

void CBaseErrorProcessing::ShowFileNotExist(bool exists, const QString& name, QWidget* parent) {
  if (exists) return;
  NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                    QCoreApplication::translate("CBaseErrorProcessing", "File not exist: %1!").arg(name),
                    QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace NiDll
