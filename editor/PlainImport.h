// Replaces the dialogues of a courseware by the lines of a plain text file, one compound edit.
// The file is read and split on a worker; the courseware is changed on its own thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "AppCwIfo.h"

class QProgressDialog;
class QTimer;
class QWidget;

namespace NmUtils {
namespace NmThread {
class CGuiJob;
}
}  // namespace NmUtils

namespace NiDll {
namespace NiScribasLoader {
class IPlainTxtLoader;
}
}  // namespace NiDll

namespace NmModiFrame {

// The pieces of one line: the whole line while the splitter gives at most three, else each.
QStringList PlainLinePieces(const QString& line);

// Whether a dialogue of the courseware has a time.
bool HasTimedDilg(NiCwIfo::ICwIfo* cw);

// A read file: the loader's code, and on 0 the target text of each new dialogue (UTF-8).
struct SPlainLines {
  int code = -1;
  std::vector<QByteArray> texts;
};

// Loads the file in the charset with the loader and splits its lines. Touches no courseware:
// runs on any thread (the loader is the subtitle library's object, which locks its own state).
SPlainLines ReadPlainLines(NiDll::NiScribasLoader::IPlainTxtLoader* loader, const QString& path,
                           const QString& charset);

// Applies a read file: on a failed read the loader's message is shown and -1 returned, and so is
// the refusal of a file that gives no line; when the
// courseware holds timed dialogues the learner is asked first (1 when the answer is not Yes);
// else one unbound dialogue per piece replaces all dialogues, as one step of undo: 0.
int ApplyPlainLines(QWidget* parent, NiCwIfo::ICwIfo* cw, const SPlainLines& lines, const QString& path);

// One import at a time: the file is read on a worker while the window keeps answering; a busy
// window with a Cancel button shows after half a second; the result is applied on this thread.
class TPlainImport : public QObject {
  Q_OBJECT

 public:
  explicit TPlainImport(QWidget* parent);
  ~TPlainImport() override;

  // Starts the import into cw; sigDone comes with ApplyPlainLines's result (-1 at once when the
  // courseware or the loader is missing). A running import is dropped first.
  void Start(NiCwIfo::ICwIfo* cw, const QString& path, const QString& charset);
  // Drops a running import: nothing is applied, no sigDone comes.
  void Cancel();
  bool IsReading() const { return m_bReading; }
  QProgressDialog* BusyWindow() const { return m_pBusy; }

 signals:
  void sigDone(int result);

 private:
  void aReadDone(const SPlainLines& lines);

  QWidget* m_pParent;
  NiCwIfo::ICwIfo* m_pCw = nullptr;
  QString m_Path;
  bool m_bReading = false;
  QTimer* m_pTimerBusy;
  QProgressDialog* m_pBusy = nullptr;
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

// Start and wait for sigDone with the event loop running (user input held back): 0, 1 or -1 as
// ApplyPlainLines answers.
int ImportPlainText(QWidget* parent, NiCwIfo::ICwIfo* cw, const QString& path, const QString& charset);

}  // namespace NmModiFrame
