// The charset picker in a dialog: the path of the opened file above it, Accept and Cancel below.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace NiDll {
namespace NiScribasLoader {

class TPickCharset;

class TPickCharsetDilg : public QDialog {
  Q_OBJECT

 public:
  explicit TPickCharsetDilg(QWidget* parent = nullptr);

  // Shows the path and lists its candidates, no charset preferred: the picker's result.
  int aOpenTextFile(QString path);
  // The same without waiting for the picker's worker (its sigOpened tells the end).
  void aStartOpenTextFile(QString path);
  int aCloseTextFile();
  int aGetCharsetCount();
  int aGetSelCharset(QString* name, double* confidence);
  // Runs the dialog modally through the prompt service: QDialog::Accepted or Rejected.
  int aExec();

  TPickCharset* Picker() const { return mPickCharset; }
  QLabel* PathLabel() const { return mLabelPath; }
  QPushButton* AcceptButton() const { return mBtnAccept; }
  QPushButton* CancelButton() const { return mBtnCancel; }

 private:
  QLabel* mLabelCaption;
  QLabel* mLabelPath;
  TPickCharset* mPickCharset;
  QPushButton* mBtnAccept;
  QPushButton* mBtnCancel;
};

}  // namespace NiScribasLoader
}  // namespace NiDll
