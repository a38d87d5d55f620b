// The options dialog reduced to the language page: the caller adds the page, sets the title
// and runs it; OK accepts it.
#pragma once

#include <QDialog>

#include "options/ConfigDialogFrame.h"
#include "options/IConfigDialog.h"

class QListWidgetItem;

namespace NmOption {

class WConfigDialogSimple : public QDialog, public IConfigDialog {
  Q_OBJECT

 public:
  WConfigDialogSimple(QWidget* parent, Qt::WindowFlags flags);
  int AddLangPage();

  int iSetBool(std::string key, bool value) override;
  int iSetText(std::string key, const char* text) override;

  const PendingChanges& Pending() const { return m_Pending; }
  const SConfigDialogFrame& Frame() const { return m_Frame; }

 public slots:
  void mListGroups_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
  void mBttnOk_clicked();
  void mBttnApply_clicked();

 private:
  bool aApply();

  PendingChanges m_Pending;
  SConfigDialogFrame m_Frame;
};

}  // namespace NmOption
