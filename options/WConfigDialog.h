// The options window: a list of option groups beside a stack of option pages. Edits stay
// pending until Apply or OK writes them and saves the option file.
#pragma once

#include <QDialog>

#include "options/ConfigDialogFrame.h"
#include "options/IConfigDialog.h"

class QListWidgetItem;

namespace NmOption {

class WConfigDialog : public QDialog, public IConfigDialog {
  Q_OBJECT

 public:
  enum { kPageGoogle = 1 };

  WConfigDialog(int pageFlags, QWidget* parent, Qt::WindowFlags flags);

  int iSetBool(std::string key, bool value) override;
  int iSetText(std::string key, const char* text) override;

  const PendingChanges& Pending() const { return m_Pending; }
  const SConfigDialogFrame& Frame() const { return m_Frame; }

 public slots:
  void mListGroups_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
  void mBttnOk_clicked();
  void mBttnApply_clicked();

 private:
  void aAddGroupItems();
  bool aApply();

  PendingChanges m_Pending;
  SConfigDialogFrame m_Frame;
  int m_nPageFlags;
};

// A new options window with the window flag Qt::Window.
WConfigDialog* CreateConfigDialog(int pageFlags, QWidget* parent);

}  // namespace NmOption
