// The charset picker: every character set the subtitle library proposes for a text file, with its
// confidence, and a preview of the file decoded in the selected one.
#pragma once

#include <QItemSelection>
#include <QString>
#include <QWidget>

class QLabel;
class QStandardItemModel;
class QTableView;
class QTextEdit;

namespace UIBase {
class TDispSingleErrorWidget;
}

namespace NiDll {
namespace NiScribasLoader {

class ICharsetDetector;

class TPickCharset : public QWidget {
  Q_OBJECT

 public:
  explicit TPickCharset(QWidget* parent = nullptr);
  ~TPickCharset() override;

  // Detects and lists the candidates of the file; the row of preferredCharset (any case) is
  // selected when there is one, else the first. 0, or -1 with the reason in the error line.
  int aOpenTextFile(QString path, QString preferredCharset);
  // Forgets the file and its rows; the preview keeps its text. 0.
  int aCloseTextFile();
  int aGetCharsetCount();
  // The selected candidate: 0, or -1 with "Local" and 0.0 when nothing usable is selected.
  // confidence may be null.
  int aGetSelCharset(QString* name, double* confidence);
  // Whether every candidate that can read the open file reads it as the selected one does, so
  // that the choice makes no difference. The UTF-16 forms count only for a file holding a zero
  // byte (no text of them lacks one). The preview keeps the selected reading.
  bool aCandidatesReadAlike();

  QTableView* CharsetTable() const { return mTableCharset; }
  QStandardItemModel* CharsetModel() const { return mModelCharset; }
  QTextEdit* Preview() const { return mTextContent; }
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return mErrLine; }
  bool IsOpened() const { return m_bOpened; }

 private slots:
  void mSelectionModel_selectionChanged(QItemSelection selected, QItemSelection deselected);

 private:
  void aAppendRow(const QString& name, double confidence);

  QLabel* mLabelHint;
  QLabel* mLabelList;
  QTableView* mTableCharset;
  QStandardItemModel* mModelCharset;
  QItemSelectionModel* mSelectionModel;
  QLabel* mLabelContent;
  QTextEdit* mTextContent;
  UIBase::TDispSingleErrorWidget* mErrLine;
  bool m_bOpened = false;
  QString m_Path;
  ICharsetDetector* m_pICharsetDet = nullptr;  // owned; made on the first open
};

}  // namespace NiScribasLoader
}  // namespace NiDll
