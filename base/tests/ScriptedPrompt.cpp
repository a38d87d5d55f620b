/*
 * Stands in for the user: puts itself in as the prompt service, notes each call in m_Calls, then
 * answers it from the front of m_Answers. Queue answers before the code under test prompts, in the
 * order it will ask. aTake hands them out and checks their kind; a miss goes to aFail, and if that
 * returns, the call falls back to a cancel-like answer. Answers still queued at destruction count
 * as a failure too.
 */
#include "base/tests/ScriptedPrompt.h"

#include <cstdio>
#include <cstdlib>

namespace NmTest {

// m_pPrevious is declared last, so the queue and the call list already exist when the service is
// installed.
CScriptedPrompt::CScriptedPrompt(FailHandler onFailure)
    : m_OnFailure(std::move(onFailure)), m_pPrevious(NmPrompt::SetPromptService(this)) {}

CScriptedPrompt::~CScriptedPrompt() {
  // Put back first, so a prompt raised by the failure handler goes to the former service.
  NmPrompt::SetPromptService(m_pPrevious);
  if (!m_Answers.empty())
    aFail(std::to_string(m_Answers.size()) + " scripted prompt answer(s) were never asked for");
}

void CScriptedPrompt::aFail(const std::string& message) {
  // A handler that returns lets the caller go on, so callers must still have something to return.
  if (m_OnFailure) {
    m_OnFailure(message);
    return;
  }
  std::fprintf(stderr, "CScriptedPrompt: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

void CScriptedPrompt::QueueButton(QMessageBox::StandardButton button) {
  SAnswer a;
  a.type = SAnswer::Button;
  a.button = button;
  m_Answers.push_back(a);
}

void CScriptedPrompt::QueueFile(const QString& path) {
  SAnswer a;
  a.type = SAnswer::File;
  a.files << path;
  m_Answers.push_back(a);
}

void CScriptedPrompt::QueueFiles(const QStringList& paths) {
  SAnswer a;
  a.type = SAnswer::Files;
  a.files = paths;
  m_Answers.push_back(a);
}

void CScriptedPrompt::QueueDialog(int result) {
  QueueDialog([result](QDialog*) { return result; });
}

void CScriptedPrompt::QueueDialog(DialogAction action) {
  SAnswer a;
  a.type = SAnswer::Dialog;
  a.action = std::move(action);
  m_Answers.push_back(a);
}

int CScriptedPrompt::Count(EnPromptCall type) const {
  int n = 0;
  for (const SPromptCall& c : m_Calls) n += c.type == type;
  return n;
}

std::vector<SPromptCall> CScriptedPrompt::Boxes(const QString& title) const {
  std::vector<SPromptCall> out;
  for (const SPromptCall& c : m_Calls)
    if (c.type == EnPromptCall::Box && (title.isEmpty() || c.title == title)) out.push_back(c);
  return out;
}

void CScriptedPrompt::Clear() {
  m_Calls.clear();
  // Dropped answers are no longer missed by the destructor.
  m_Answers.clear();
}

bool CScriptedPrompt::aTake(int type, const char* what, const QString& about, SAnswer* out) {
  if (m_Answers.empty()) {
    aFail(std::string("no answer queued for ") + what + " \"" + about.toStdString() + "\"");
    return false;
  }
  // A misfit stays at the front: with a file queued first and a button second, a box fails and the
  // file still answers the next chooser.
  if (m_Answers.front().type != type) {
    aFail(std::string("the next queued answer does not fit ") + what + " \"" + about.toStdString() + "\"");
    return false;
  }
  *out = m_Answers.front();
  m_Answers.pop_front();
  return true;
}

QMessageBox::StandardButton CScriptedPrompt::Box(const NmPrompt::SBoxRequest& r) {
  SPromptCall c;
  c.type = EnPromptCall::Box;
  c.kind = r.kind;
  c.title = r.title;
  c.text = r.text;
  c.buttons = r.buttons;
  c.defaultButton = r.defaultButton;
  c.escapeButton = r.escapeButton;
  c.informativeText = r.informativeText;
  c.buttonTexts = r.buttonTexts;
  // Recorded before an answer is sought, so a call that fails is listed too.
  m_Calls.push_back(c);
  // Exact comparison: Ok alone passes without touching the queue, Ok with Cancel needs a queued
  // button.
  if (r.buttons == QMessageBox::Ok || r.buttons == QMessageBox::NoButton) return QMessageBox::Ok;
  SAnswer a;
  if (!aTake(SAnswer::Button, "box", r.title + ": " + r.text, &a))
    return r.escapeButton != QMessageBox::NoButton ? r.escapeButton : NmPrompt::DefaultAnswer(r);
  // A button the box lacks is reported, yet still returned if the handler comes back.
  if (!(r.buttons & a.button)) aFail("the queued button is not on box \"" + r.title.toStdString() + "\"");
  return a.button;
}

QString CScriptedPrompt::aFileCall(EnPromptCall type, const char* what, const NmPrompt::SFileRequest& r) {
  SPromptCall c;
  c.type = type;
  c.title = r.caption;
  c.dir = r.dir;
  c.filter = r.filter;
  m_Calls.push_back(c);
  SAnswer a;
  if (!aTake(SAnswer::File, what, r.caption, &a)) return QString();
  return a.files.value(0);
}

QString CScriptedPrompt::OpenFile(const NmPrompt::SFileRequest& r) {
  return aFileCall(EnPromptCall::OpenFile, "open file chooser", r);
}

QString CScriptedPrompt::SaveFile(const NmPrompt::SFileRequest& r) {
  return aFileCall(EnPromptCall::SaveFile, "save file chooser", r);
}

QString CScriptedPrompt::Folder(const NmPrompt::SFileRequest& r) {
  return aFileCall(EnPromptCall::Folder, "folder chooser", r);
}

QStringList CScriptedPrompt::OpenFiles(const NmPrompt::SFileRequest& r) {
  SPromptCall c;
  c.type = EnPromptCall::OpenFiles;
  c.title = r.caption;
  c.dir = r.dir;
  c.filter = r.filter;
  m_Calls.push_back(c);
  SAnswer a;
  if (!aTake(SAnswer::Files, "open files chooser", r.caption, &a)) return QStringList();
  return a.files;
}

int CScriptedPrompt::ExecDialog(QDialog* dialog) {
  SPromptCall c;
  c.type = EnPromptCall::Dialog;
  if (dialog) {
    c.title = dialog->windowTitle();
    c.dialogClass = QString::fromLatin1(dialog->metaObject()->className());
  }
  m_Calls.push_back(c);
  SAnswer a;
  if (!aTake(SAnswer::Dialog, "dialog", c.title, &a)) return QDialog::Rejected;
  // Runs even for a null dialog, so the action must allow for that; setResult afterwards makes
  // result() agree with the value returned, whatever the action did to it.
  const int result = a.action(dialog);
  if (dialog) dialog->setResult(result);
  return result;
}

}  // namespace NmTest
