/*
 * Puts message boxes, choosers and dialogs behind one replaceable service. The free functions test
 * the calling thread first: on the GUI thread they hand the request to the service in use,
 * elsewhere they log it and return an answer without waiting. Boxes asked elsewhere also go into a
 * queue under a mutex, which ShowPendingBoxes empties on the GUI thread. The built-in service
 * makes Qt widgets only when a QApplication exists and otherwise logs and returns the default.
 */
#include "base/PromptService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QThread>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "base/DbgGlobal.h"
#include "base/ModalHideFilter.h"

namespace NmPrompt {

namespace {

// Without an application object the thread that started the program counts as the GUI thread.
const std::thread::id g_StartThread = std::this_thread::get_id();

// The cast gives null without an application and also for a plain QCoreApplication, so a console
// program takes the NotShown path. Qt aborts when a widget is constructed without a QApplication.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

class CQtPromptService : public IPromptService {
 public:
  QMessageBox::StandardButton Box(const SBoxRequest& r) override {
    if (!HaveWidgets()) return NotShown("Box", r.text, DefaultAnswer(r));
    CModalHideFilter::Install();
    QMessageBox box(r.kind, r.title, r.text, r.buttons, r.parent);
    // NoButton leaves the choice of default button to QMessageBox; the same holds for the escape
    // button below.
    if (r.defaultButton != QMessageBox::NoButton) box.setDefaultButton(r.defaultButton);
    if (r.escapeButton != QMessageBox::NoButton) box.setEscapeButton(r.escapeButton);
    if (!r.informativeText.isEmpty()) box.setInformativeText(r.informativeText);
    // QMessageBox::button returns null for a standard button the box does not have, so a label for
    // an absent button is skipped.
    for (const auto& label : r.buttonTexts)
      if (QAbstractButton* b = box.button(label.first)) b->setText(label.second);
    // With standard buttons, exec returns the value of the button pressed, which is why the int
    // can be cast back.
    return static_cast<QMessageBox::StandardButton>(box.exec());
  }
  QString OpenFile(const SFileRequest& r) override {
    if (!HaveWidgets()) return NotShown("OpenFile", r.caption, QString());
    CModalHideFilter::Install();
    return QFileDialog::getOpenFileName(r.parent, r.caption, r.dir, r.filter);
  }
  QStringList OpenFiles(const SFileRequest& r) override {
    if (!HaveWidgets()) return NotShown("OpenFiles", r.caption, QStringList());
    CModalHideFilter::Install();
    return QFileDialog::getOpenFileNames(r.parent, r.caption, r.dir, r.filter);
  }
  QString SaveFile(const SFileRequest& r) override {
    if (!HaveWidgets()) return NotShown("SaveFile", r.caption, QString());
    CModalHideFilter::Install();
    return QFileDialog::getSaveFileName(r.parent, r.caption, r.dir, r.filter);
  }
  QString Folder(const SFileRequest& r) override {
    if (!HaveWidgets()) return NotShown("Folder", r.caption, QString());
    CModalHideFilter::Install();
    return QFileDialog::getExistingDirectory(r.parent, r.caption, r.dir);
  }
  int ExecDialog(QDialog* dialog) override {
    // There is no HaveWidgets test here, since a QDialog can't have been built without a
    // QApplication; only null is turned away.
    if (!dialog) return QDialog::Rejected;
    CModalHideFilter::Install();
    return dialog->exec();
  }

 private:
  // T follows from the answer passed in, so one helper serves a button, a path and a list of
  // paths, and returns it unchanged after logging.
  template <class T>
  static T NotShown(const char* what, const QString& text, T answer) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Bas, 0, "NmPrompt::CQtPromptService",
           "%s not shown without an application: %s\n", what, text.toUtf8().constData());
    return answer;
  }
};

CQtPromptService g_QtService;
// Null stands for g_QtService; GetPromptService and SetPromptService both translate it, so callers
// never see null. The pointer is not owned here: a service must stay alive while it is set.
std::atomic<IPromptService*> g_pService{nullptr};

void LogOffThread(const char* what, const QString& text) {
  NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Bas, 0, "NmPrompt::ShowOffGuiThread",
         "%s asked off the GUI thread, not shown: %s\n", what, text.toUtf8().constData());
}

// The boxes asked off the GUI thread, in the order asked, until the GUI thread shows them.
std::mutex g_PendingMutex;
// Guarded by g_PendingMutex, as any thread may append while the GUI thread takes from the front.
std::deque<SBoxRequest> g_Pending;
bool g_bShowingPending = false;  // GUI thread only

// Keeps the box for the GUI thread, with only its OK button (the asker has its answer), and
// has the GUI thread show it when its event loop next runs. The asker never waits for it.
void KeepForGuiThread(const SBoxRequest& request) {
  NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Bas, 0, "NmPrompt::ShowOffGuiThread",
         "Box asked off the GUI thread, shown on it later: %s\n",
         (request.title + ": " + request.text).toUtf8().constData());
  // The parent stays null, because the asker goes on at once and its widget could be gone by the
  // time the box is shown. Custom button labels are not carried over either.
  SBoxRequest kept;
  kept.kind = request.kind;
  kept.title = request.title;
  kept.text = request.text;
  kept.informativeText = request.informativeText;
  kept.buttons = QMessageBox::Ok;
  kept.defaultButton = QMessageBox::Ok;
  kept.escapeButton = QMessageBox::Ok;
  {
    std::lock_guard<std::mutex> lock(g_PendingMutex);
    g_Pending.push_back(kept);
  }
  // The queued call runs in the application object's thread, the one IsGuiThread accepts. Each
  // kept box posts a call; the first to run empties the queue and the later ones find nothing.
  // Without an application the box stays queued until ShowPendingBoxes is called.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { ShowPendingBoxes(); }, Qt::QueuedConnection);
}

}  // namespace

IPromptService* QtPromptService() { return &g_QtService; }

IPromptService* GetPromptService() {
  IPromptService* s = g_pService.load();
  return s ? s : &g_QtService;
}

// The exchange swaps in one step, so two callers can't both get the same previous service. The
// result can be passed back later to restore the earlier state, even when that was the Qt service.
IPromptService* SetPromptService(IPromptService* service) {
  IPromptService* previous = g_pService.exchange(service);
  return previous ? previous : &g_QtService;
}

bool IsGuiThread() {
  if (QCoreApplication* app = QCoreApplication::instance()) return QThread::currentThread() == app->thread();
  return std::this_thread::get_id() == g_StartThread;
}

QMessageBox::StandardButton DefaultAnswer(const SBoxRequest& r) {
  if (r.defaultButton != QMessageBox::NoButton) return r.defaultButton;
  if (r.escapeButton != QMessageBox::NoButton) return r.escapeButton;
  if (r.buttons == QMessageBox::NoButton || (r.buttons & QMessageBox::Ok)) return QMessageBox::Ok;
  // Walks the flags from the lowest value up, so "first" means the lowest flag and not the place
  // on screen. For Yes | No without a default or escape button, Yes (0x4000) is met before No
  // (0x10000) and is returned.
  for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
    if (r.buttons & bit) return static_cast<QMessageBox::StandardButton>(bit);
  return QMessageBox::Ok;
}

QMessageBox::StandardButton ShowBox(const SBoxRequest& request) {
  if (!IsGuiThread()) {
    KeepForGuiThread(request);
    // Worked out from the asker's own request, not from the kept copy, which has only OK.
    return DefaultAnswer(request);
  }
  return GetPromptService()->Box(request);
}

int ShowPendingBoxes() {
  // A box shown here runs an event loop that may call this again: the outer call shows the rest.
  if (!IsGuiThread() || g_bShowingPending) return 0;
  // Needs no lock: the thread test above comes first, so only the GUI thread reads or writes this
  // flag.
  g_bShowingPending = true;
  int shown = 0;
  for (;;) {
    SBoxRequest next;
    {
      // Held only while one request is taken out. Box runs an event loop, and holding the lock
      // through it would block every thread that asks for a box meanwhile. Boxes added during the
      // loop are shown and counted too.
      std::lock_guard<std::mutex> lock(g_PendingMutex);
      if (g_Pending.empty()) break;
      next = g_Pending.front();
      g_Pending.pop_front();
    }
    // The button pressed is dropped, as the asker already has its answer. The service is looked up
    // for each box, so a replacement counts from the next one.
    GetPromptService()->Box(next);
    ++shown;
  }
  g_bShowingPending = false;
  return shown;
}

QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon kind, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton,
                                    QMessageBox::StandardButton escapeButton) {
  SBoxRequest r;
  r.parent = parent;
  r.kind = kind;
  r.title = title;
  r.text = text;
  r.buttons = buttons;
  r.defaultButton = defaultButton;
  r.escapeButton = escapeButton;
  return ShowBox(r);
}

namespace {
SFileRequest MakeFileRequest(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
  SFileRequest r;
  r.parent = parent;
  r.caption = caption;
  r.dir = dir;
  r.filter = filter;
  return r;
}
}  // namespace

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
  // The comma operator logs first and then yields the empty path, the same result as a cancelled
  // chooser.
  if (!IsGuiThread()) return LogOffThread("Open file chooser", caption), QString();
  return GetPromptService()->OpenFile(MakeFileRequest(parent, caption, dir, filter));
}

QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
  if (!IsGuiThread()) return LogOffThread("Open files chooser", caption), QStringList();
  return GetPromptService()->OpenFiles(MakeFileRequest(parent, caption, dir, filter));
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
  if (!IsGuiThread()) return LogOffThread("Save file chooser", caption), QString();
  return GetPromptService()->SaveFile(MakeFileRequest(parent, caption, dir, filter));
}

QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) {
  if (!IsGuiThread()) return LogOffThread("Folder chooser", caption), QString();
  return GetPromptService()->Folder(MakeFileRequest(parent, caption, dir, QString()));
}

int ExecDialog(QDialog* dialog) {
  if (!IsGuiThread()) {
    // A dialog is logged by its class name; a null one gives an empty text.
    LogOffThread("Dialog", dialog ? QString::fromLatin1(dialog->metaObject()->className()) : QString());
    return QDialog::Rejected;
  }
  return GetPromptService()->ExecDialog(dialog);
}

}  // namespace NmPrompt
