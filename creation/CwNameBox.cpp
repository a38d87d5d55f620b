/*
 * Turns the texts of the name checks into a yes or no for a wizard page: an empty text lets the
 * page go on, and a text is shown in a warning box before the refusal.
 */
#include "creation/CwNameBox.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMessageBox>

#include "base/PromptService.h"
#include "creation/CwNameCheck.h"

namespace NmCwCreate {

namespace {
void TellTooLong(QWidget* page, const QString& text) {
  NmPrompt::ShowBox(page, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), text, QMessageBox::Ok);
}
}  // namespace

bool AcceptCwName(QWidget* page, const QString& name) {
  const QString tooLong = CwNameTooLongText(name);
  if (tooLong.isEmpty()) return true;
  TellTooLong(page, tooLong);
  return false;
}

bool AcceptCandidateNames(QWidget* page, NsRawSttf::CRawSttfGroup* group, QListWidget* list) {
  int row = -1;
  const QString tooLong = CandidateTooLongText(group, &row);
  if (tooLong.isEmpty()) return true;
  // Selected before the box is shown, so that the list already marks the candidate the text names.
  list->setCurrentRow(row);
  TellTooLong(page, tooLong);
  return false;
}

}  // namespace NmCwCreate
