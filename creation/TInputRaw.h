// Input widgets of the creation pages: one file (caption, "Browse", read-only path) or a sorted
// list of files (caption, "Add", "Remove", "RemoveAll"). Both remember the folder last used and
// signal every change of the chosen files.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace NmCwCreate {
namespace NsInputRaw {

class TInputRawBase : public QWidget {
  Q_OBJECT

 public:
  explicit TInputRawBase(QWidget* parent = nullptr);

  virtual void oSetFilters(QStringList filters);
  void aSetCaption(const QString& text);
  void aSetDialogDefDir(const QString& folder) { m_DialogDir = folder; }
  const QString& aGetDialogDefDir() const { return m_DialogDir; }
  QLabel* Caption() const { return m_pLabelCaption; }

 signals:
  void sigContainChanged();
  void sigChangeDialogDefDir(QString folder);

 protected:
  // The folder a file dialog opens in; firstPath is the input's current (first) file.
  QString uGetDialogDefDir(bool hasFile, const QString& firstPath) const;
  // After an accepted dialog: remembers the folder, stores it and signals it.
  void uAcceptedFolder(const QString& firstPath);

  QLabel* m_pLabelCaption = nullptr;
  QStringList m_Filters;
  QString m_DialogDir;
};

class TInputRawSngl : public TInputRawBase {
  Q_OBJECT

 public:
  explicit TInputRawSngl(QWidget* parent = nullptr);

  virtual void oBrowseFile();
  virtual int oInputOneFile(QString path);
  // The path, or "" while the path field is disabled (no valid file).
  QString aGetFile() const;
  QLineEdit* PathField() const { return m_pEditPath; }
  QPushButton* BrowseButton() const { return m_pBttnBrowse; }

 public slots:
  void mBttnBrowse_clicked();

 protected:
  // 0 and the chosen path, or -1 when the dialog gave nothing.
  int uGetFileByDialog(QString& path);

  QPushButton* m_pBttnBrowse = nullptr;
  QLineEdit* m_pEditPath = nullptr;
};

class TInputRawGroup : public TInputRawBase {
  Q_OBJECT

 public:
  explicit TInputRawGroup(QWidget* parent = nullptr);

  virtual int oAddFileList(QStringList files);
  virtual int oRemoveSelFiles();
  virtual int oRemoveAllFiles();
  virtual void oBrowseFiles();

  int aGetFileCount() const;
  QStringList aGetFileList() const;
  // Empties the list without a signal.
  virtual void aClear();
  void aMarkFile(const QString& path);
  void aUnmarkAll();

  QListWidget* List() const { return m_pList; }
  QPushButton* AddButton() const { return m_pBttnAdd; }
  QPushButton* RemoveButton() const { return m_pBttnRemove; }
  QPushButton* RemoveAllButton() const { return m_pBttnRemoveAll; }

 public slots:
  void mBttnAdd_clicked();
  void mBttnRemove_clicked();
  void mBttnRemoveAll_clicked();
  void mList_itemSelectionChanged();

 protected:
  int uGetFilesByDialog(QStringList& files);
  // Text of the removed entry, or a null string when none was selected.
  QString uTakeSelected();

  QListWidget* m_pList = nullptr;
  QPushButton* m_pBttnAdd = nullptr;
  QPushButton* m_pBttnRemove = nullptr;
  QPushButton* m_pBttnRemoveAll = nullptr;
};

}  // namespace NsInputRaw
}  // namespace NmCwCreate
