// What the options dialog and the language-only dialog share: their frame and Apply.
#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <string>

class QDialog;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

namespace UIBase {
class TDispSingleErrorWidget;
}

namespace NmOption {

typedef std::map<std::string, QVariant> PendingChanges;

struct SConfigDialogFrame {
  QListWidget* listGroups = nullptr;
  QStackedWidget* pageStack = nullptr;
  QPushButton* bttnOk = nullptr;
  QPushButton* bttnCancel = nullptr;
  QPushButton* bttnApply = nullptr;
  UIBase::TDispSingleErrorWidget* saveError = nullptr;

  // Records a change and enables OK and Apply.
  void SetPending(PendingChanges& pending, const std::string& key, const QVariant& value);
  // Shows the page of the current group item (or of the previous one when none is current).
  void ShowGroupPage(QListWidgetItem* current, QListWidgetItem* previous);
  // Applies the pending changes; a failed save keeps them, leaves Apply on and shows why (in the
  // error line and in one warning box).
  bool Apply(PendingChanges& pending, const char* method);
};

// Title, group list, page stack, OK / Cancel / Apply and the layout; Apply starts disabled and
// OK is the default button. Cancel closes the dialog.
SConfigDialogFrame BuildConfigDialogFrame(QDialog* dialog);

// A group item with its icon from the program's images folder.
QListWidgetItem* AddGroupItem(QListWidget* list, const char* text, const char* iconFile);

// Writes every pending change, in key order, into the option manager (each in its own error
// handler, logged under method) and saves the option file. On success the changes are cleared
// and true is returned; when the file could not be written they stay pending and *error says why.
bool ApplyPendingChanges(PendingChanges& pending, const char* method, QString* error);

}  // namespace NmOption
