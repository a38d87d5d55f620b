// The charset picker: every character set the subtitle library proposes for a text file, with its
// confidence, and a preview of the file decoded in the selected one. The file is checked, read
// and decoded on a worker thread; its answers come back to the picker's thread by queued calls.
#pragma once

#include <QItemSelection>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QStandardItemModel;
class QTimer;
class QTableView;
class QTextEdit;

namespace UIBase {
class TDispSingleErrorWidget;
}

namespace NmUtils {
namespace NmThread {
class CGuiJob;
}
}  // namespace NmUtils

namespace NiDll {
namespace NiScribasLoader {

class ICharsetDetector;

class TPickCharset : public QWidget {
  Q_OBJECT

 public:
  explicit TPickCharset(QWidget* parent = nullptr);
  ~TPickCharset() override;

  // Detects and lists the candidates of the file; the row of preferredCharset (any case) is
  // selected when there is one, else the first. 0, or -1 with the reason in the error line: a
  // file that is not a regular file or is larger than the bound is refused before the library
  // sees it. Waits for the worker with the event loop running (user input held back).
  int aOpenTextFile(QString path, QString preferredCharset);
  // The same without waiting: sigOpened comes when the worker is done; the busy line shows
  // "Reading …" after half a second. A later open or a close drops the answer of an earlier one.
  void aStartOpenTextFile(QString path, QString preferredCharset);
  bool IsReading() const { return m_bReading; }
  // Reading, or a preview of another selected set still coming.
  bool IsBusy() const { return m_bReading || m_PreviewShown != m_PreviewTicket; }
  // The reason of the last refused or failed open; empty after a success.
  QString LastRefusal() const { return m_Refusal; }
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

  // Tests: called on the worker thread before each open job reads anything (the path opened).
  static void SetWorkerStepHook(std::function<void(const std::string&)> hook);

  QTableView* CharsetTable() const { return mTableCharset; }
  QStandardItemModel* CharsetModel() const { return mModelCharset; }
  QTextEdit* Preview() const { return mTextContent; }
  UIBase::TDispSingleErrorWidget* ErrorLine() const { return mErrLine; }
  QLabel* BusyLabel() const { return mLabelBusy; }
  bool IsOpened() const { return m_bOpened; }

 signals:
  // The open's result: 0, or -1 with the reason in the error line and LastRefusal().
  void sigOpened(int result);

 private slots:
  void mSelectionModel_selectionChanged(QItemSelection selected, QItemSelection deselected);

 public:
  struct SShared;
  struct SOpenResult;

 private:
  void aAppendRow(const QString& name, double confidence);
  void aOpenDone(uint64_t ticket, const SOpenResult& result);
  void aPreviewDone(uint64_t ticket, const QString& text);

  QLabel* mLabelHint;
  QLabel* mLabelList;
  QTableView* mTableCharset;
  QStandardItemModel* mModelCharset;
  QItemSelectionModel* mSelectionModel;
  QLabel* mLabelContent;
  QTextEdit* mTextContent;
  UIBase::TDispSingleErrorWidget* mErrLine;
  QLabel* mLabelBusy;
  QTimer* mTimerBusy;
  bool m_bOpened = false;
  bool m_bReading = false;
  bool m_bAlike = false;
  QString m_Path;
  QString m_Refusal;
  uint64_t m_OpenTicket = 0;
  uint64_t m_PreviewTicket = 0;
  uint64_t m_PreviewShown = 0;
  // The detector (made on the first open), shared with the jobs still running.
  std::shared_ptr<SShared> m_pShared;
  // Runs the jobs; one still in a slow read when the picker goes is joined before the library is
  // unloaded, and the detector is deleted after it.
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

}  // namespace NiScribasLoader
}  // namespace NiDll
