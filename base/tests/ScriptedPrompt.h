// A prompt service for tests: it records every call and answers from a queue. A box whose only
// button is OK needs no answer; any other call with nothing queued fails the test through the
// failure handler (by default: message on stderr and abort) and answers as if cancelled.
// Installed for the life of the object.
#pragma once

#include <QDialog>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/PromptService.h"

namespace NmTest {

enum class EnPromptCall { Box, OpenFile, OpenFiles, SaveFile, Folder, Dialog };

struct SPromptCall {
  EnPromptCall type = EnPromptCall::Box;
  // Boxes.
  QMessageBox::Icon kind = QMessageBox::NoIcon;
  QString title;  // box title, chooser caption or the dialog's window title
  QString text;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
  QString informativeText;
  QList<QPair<QMessageBox::StandardButton, QString>> buttonTexts;
  // Choosers.
  QString dir;
  QString filter;
  // Dialogs: the class name.
  QString dialogClass;
};

class CScriptedPrompt : public NmPrompt::IPromptService {
 public:
  typedef std::function<void(const std::string&)> FailHandler;
  typedef std::function<int(QDialog*)> DialogAction;

  explicit CScriptedPrompt(FailHandler onFailure = FailHandler());
  ~CScriptedPrompt() override;
  CScriptedPrompt(const CScriptedPrompt&) = delete;
  CScriptedPrompt& operator=(const CScriptedPrompt&) = delete;

  // Answers, used in the order queued; each must match the kind of call it answers.
  void QueueButton(QMessageBox::StandardButton button);
  void QueueFile(const QString& path);  // open one, save or folder
  void QueueFiles(const QStringList& paths);
  void QueueDialog(int result);
  // The action runs on the dialog instead of exec (it may edit and click) and gives the result.
  void QueueDialog(DialogAction action);

  const std::vector<SPromptCall>& Calls() const { return m_Calls; }
  int Count(EnPromptCall type) const;
  // Boxes whose title is title (any title when empty).
  std::vector<SPromptCall> Boxes(const QString& title = QString()) const;
  size_t Pending() const { return m_Answers.size(); }
  void Clear();

  QMessageBox::StandardButton Box(const NmPrompt::SBoxRequest& request) override;
  QString OpenFile(const NmPrompt::SFileRequest& request) override;
  QStringList OpenFiles(const NmPrompt::SFileRequest& request) override;
  QString SaveFile(const NmPrompt::SFileRequest& request) override;
  QString Folder(const NmPrompt::SFileRequest& request) override;
  int ExecDialog(QDialog* dialog) override;

 private:
  struct SAnswer {
    enum EnType { Button, File, Files, Dialog } type = Button;
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    QStringList files;
    DialogAction action;
  };
  bool aTake(int type, const char* what, const QString& about, SAnswer* out);
  QString aFileCall(EnPromptCall type, const char* what, const NmPrompt::SFileRequest& request);
  void aFail(const std::string& message);

  FailHandler m_OnFailure;
  std::deque<SAnswer> m_Answers;
  std::vector<SPromptCall> m_Calls;
  NmPrompt::IPromptService* m_pPrevious;
};

}  // namespace NmTest
