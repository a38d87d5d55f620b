// Everything modal goes through one prompt service: message boxes, file and folder choosers and
// the program's own dialogs. The service can be replaced at run time (tests script it). A call
// made off the GUI thread is logged and answers the default at once; a box asked there is shown
// later on the GUI thread (with only its OK button), a chooser or dialog not at all.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace NmPrompt {

// One message box: its kind (icon), title, text, buttons, default and escape button.
struct SBoxRequest {
  QWidget* parent = nullptr;
  QMessageBox::Icon kind = QMessageBox::Information;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
  // Shown under the text when not empty.
  QString informativeText;
  // Labels replacing the standard texts of some of the buttons.
  QList<QPair<QMessageBox::StandardButton, QString>> buttonTexts;
};

// One file or folder chooser.
struct SFileRequest {
  QWidget* parent = nullptr;
  QString caption;
  QString dir;
  QString filter;
};

class IPromptService {
 public:
  virtual ~IPromptService() = default;
  // The button pressed.
  virtual QMessageBox::StandardButton Box(const SBoxRequest& request) = 0;
  // The chosen path(s); empty when the chooser was cancelled.
  virtual QString OpenFile(const SFileRequest& request) = 0;
  virtual QStringList OpenFiles(const SFileRequest& request) = 0;
  virtual QString SaveFile(const SFileRequest& request) = 0;
  virtual QString Folder(const SFileRequest& request) = 0;
  // Runs the dialog modally; its result code.
  virtual int ExecDialog(QDialog* dialog) = 0;
};

// The service in use (never null: the Qt service when none was set).
IPromptService* GetPromptService();
// Replaces the service and returns the previous one; null restores the Qt service. The caller
// keeps ownership of the service it sets.
IPromptService* SetPromptService(IPromptService* service);

// The service that shows QMessageBox, QFileDialog and runs QDialog::exec.
IPromptService* QtPromptService();

// Whether the calling thread is the one that may show windows.
bool IsGuiThread();

// The answer of a box that is not shown: its default button, else its escape button, else OK
// when it has no buttons or OK among them, else its first button.
QMessageBox::StandardButton DefaultAnswer(const SBoxRequest& request);

// The calls every caller makes. Off the GUI thread they log and answer the default at once (the
// default button; an empty path; QDialog::Rejected); a box is kept for the GUI thread, which
// shows it by a queued call (ShowPendingBoxes) when its event loop next runs.
QMessageBox::StandardButton ShowBox(const SBoxRequest& request);
QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon kind, const QString& title,
                                    const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton);
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir = QString(),
                        const QString& filter = QString());
QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir = QString(),
                             const QString& filter = QString());
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir = QString(),
                        const QString& filter = QString());
QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir = QString());
int ExecDialog(QDialog* dialog);

// On the GUI thread: shows the boxes asked off it that are not shown yet, in the order asked;
// how many. Off the GUI thread, or inside one of its own boxes, 0.
int ShowPendingBoxes();

}  // namespace NmPrompt
