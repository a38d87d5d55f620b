/*
 * Tests the prompt calls for boxes, file choosers and dialogs, both with a scripted service and
 * with the Qt one. A call goes to the service installed at that moment; a CScriptedPrompt installs
 * itself when built and gives way to the previous one when destroyed, so its scope decides who
 * answers. Calls from a worker thread return a default at once, and their boxes are kept until the
 * GUI thread handles events. With the Qt service a call blocks, so the code that closes the window
 * is queued on a timer beforehand.
 */
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <thread>

#include "base/PromptService.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"

using NmTest::CScriptedPrompt;
using NmTest::EnPromptCall;

// QtTest runs the private slots as tests in the order declared, so a new test must be listed here
// to run at all.
class PromptTest : public QObject {
  Q_OBJECT

 private slots:
  void offGuiThreadAnswersDefaultAndShowsTheBoxesLater();
  void boxAskedOffTheGuiThreadDuringAKeptBoxComesAfterIt();
  void scriptedRecordsAndAnswersFromQueue();
  void scriptedFailsWithNothingQueued();
  void scriptedInstallsAndRestores();
  void qtServiceShowsBoxWithItsButtons();
  void qtServiceRunsDialog();
  void qtServiceHidesAModalDialogAsAPlainWindow();
};

namespace {

// The modality of one dialog's window as its hide events find it: right after the platform hid it.
class CModalityAtHide : public QObject {
 public:
  explicit CModalityAtHide(QDialog* dialog) : m_pDialog(dialog) {}
  QList<bool> modal;

 protected:
  // Installed on the application, the filter sees events of many objects and has to pick out the
  // dialog's native window. The handle is asked for at each hide, because a dialog may have no
  // native window until it is first shown. Returning false lets the event go on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched == m_pDialog->windowHandle()) modal << m_pDialog->windowHandle()->isModal();
    return false;
  }

 private:
  QDialog* m_pDialog;
};

}  // namespace

// Off the GUI thread every call answers its default at once, and nothing shows while the worker
// runs; the boxes then come on the GUI thread in the order asked, each with only its OK button
// and its texts. A chooser or a dialog is not shown later.
void PromptTest::offGuiThreadAnswersDefaultAndShowsTheBoxesLater() {
  NmTest::CScopedRecordingLog log;
  // Declared before the prompt because the prompt can still report a failure from its destructor.
  std::vector<std::string> failures;
  CScriptedPrompt prompt([&](const std::string& m) { failures.push_back(m); });
  // The starting values differ from the expected answers, so a call that left one unset would
  // show.
  QMessageBox::StandardButton answer = QMessageBox::Yes, escapeOnly = QMessageBox::Yes, okOnly = QMessageBox::No;
  QString file = "x";
  QStringList files{"x"};
  int dialogResult = -1;
  std::thread worker([&] {
    // The three boxes cover where a default comes from: the default button (No), then the escape
    // button when there is no default (Cancel), then the lone OK.
    answer = NmPrompt::ShowBox(nullptr, QMessageBox::Question, "Q", "Delete?", QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No);
    escapeOnly = NmPrompt::ShowBox(nullptr, QMessageBox::Question, "Q", "Go?",
                                   QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::NoButton,
                                   QMessageBox::Cancel);
    okOnly = NmPrompt::ShowBox(nullptr, QMessageBox::Warning, "W", "Careful");
    file = NmPrompt::GetOpenFileName(nullptr, "Open");
    files = NmPrompt::GetOpenFileNames(nullptr, "Open several");
    dialogResult = NmPrompt::ExecDialog(nullptr);
  });
  worker.join();
  QCOMPARE(answer, QMessageBox::No);
  QCOMPARE(escapeOnly, QMessageBox::Cancel);
  QCOMPARE(okOnly, QMessageBox::Ok);
  QVERIFY(file.isEmpty());
  QVERIFY(files.isEmpty());
  QCOMPARE(dialogResult, int(QDialog::Rejected));
  // No events have been handled since the worker ended, so the boxes it asked for are still
  // waiting.
  QVERIFY(prompt.Calls().empty());
  QVERIFY(failures.empty());
  // Three boxes, two choosers and one dialog were asked for, with one warning each.
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "off the GUI thread"), 6);
  QVERIFY(log->Has("Delete?"));

  // The macro handles events while it waits, which lets the kept boxes appear. Only the three
  // boxes of the six calls are expected.
  QTRY_COMPARE(prompt.Calls().size(), size_t(3));
  const char* const texts[] = {"Delete?", "Go?", "Careful"};
  const QMessageBox::Icon kinds[] = {QMessageBox::Question, QMessageBox::Question, QMessageBox::Warning};
  for (int i = 0; i < 3; ++i) {
    const NmTest::SPromptCall& box = prompt.Calls()[size_t(i)];
    QCOMPARE(box.type, EnPromptCall::Box);
    QCOMPARE(box.text, QString(texts[i]));
    QCOMPARE(box.kind, kinds[i]);
    QCOMPARE(box.title, QString(i < 2 ? "Q" : "W"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }
  QVERIFY(failures.empty());
  // Nothing is left to show, and handling events once more must not bring a box up twice.
  QCOMPARE(NmPrompt::ShowPendingBoxes(), 0);
  QCoreApplication::processEvents();
  QCOMPARE(prompt.Calls().size(), size_t(3));
}

namespace {

// While the first kept box is shown, a worker asks another: nothing shows inside the first box,
// the second comes after it.
class CNestingPrompt : public CScriptedPrompt {
 public:
  // Runs on the GUI thread in place of a shown box. The text is noted before anything else, so
  // order also reveals a box that appeared inside this one.
  QMessageBox::StandardButton Box(const NmPrompt::SBoxRequest& r) override {
    order << r.text;
    if (r.text == "first") {
      // Joining here cannot deadlock although the GUI thread is busy: off that thread ShowBox
      // answers without waiting for it. After the join the second box is already kept.
      std::thread([] { NmPrompt::ShowBox(nullptr, QMessageBox::Warning, "W", "second"); }).join();
      nested = NmPrompt::ShowPendingBoxes();
      // A real modal box runs an event loop too, so handling events here must not show the second
      // box early either.
      QCoreApplication::processEvents();
      shownInside = order.size();
    }
    return CScriptedPrompt::Box(r);
  }
  QStringList order;
  // Both start at -1, which differs from the expected 0 and 1, so a first box that never ran is
  // noticed.
  int nested = -1;
  int shownInside = -1;
};

}  // namespace

void PromptTest::boxAskedOffTheGuiThreadDuringAKeptBoxComesAfterIt() {
  NmTest::CScopedRecordingLog log;
  CNestingPrompt prompt;
  std::thread([] { NmPrompt::ShowBox(nullptr, QMessageBox::Information, "I", "first"); }).join();
  QTRY_COMPARE(prompt.order.size(), 2);
  QCOMPARE(prompt.order, QStringList({"first", "second"}));
  QCOMPARE(prompt.nested, 0);
  QCOMPARE(prompt.shownInside, 1);
  QCOMPARE(NmPrompt::ShowPendingBoxes(), 0);
}

void PromptTest::scriptedRecordsAndAnswersFromQueue() {
  CScriptedPrompt prompt;
  // An OK-only box needs no answer.
  QCOMPARE(NmPrompt::ShowBox(nullptr, QMessageBox::Warning, "Warning", "Disk full"), QMessageBox::Ok);
  // Answers are used up in the order queued, so these lines must follow the order of the calls
  // below. QueueFile serves the open, save and folder choosers alike.
  prompt.QueueButton(QMessageBox::No);
  prompt.QueueFile("/tmp/a.txt");
  prompt.QueueFiles({"/tmp/a", "/tmp/b"});
  prompt.QueueFile("/tmp/out.txt");
  prompt.QueueFile("/tmp/dir");
  // The answer to a dialog is a function that gets the dialog itself and can act on it as a user
  // would; what it returns becomes the result.
  prompt.QueueDialog([](QDialog* d) {
    d->setWindowTitle("seen");
    return int(QDialog::Accepted);
  });
  QCOMPARE(NmPrompt::ShowBox(nullptr, QMessageBox::Question, "Ask", "Sure?", QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::Yes, QMessageBox::No),
           QMessageBox::No);
  QCOMPARE(NmPrompt::GetOpenFileName(nullptr, "Open", "/tmp", "*.txt"), QString("/tmp/a.txt"));
  QCOMPARE(NmPrompt::GetOpenFileNames(nullptr, "Several"), QStringList({"/tmp/a", "/tmp/b"}));
  QCOMPARE(NmPrompt::GetSaveFileName(nullptr, "Save"), QString("/tmp/out.txt"));
  QCOMPARE(NmPrompt::GetExistingDirectory(nullptr, "Folder"), QString("/tmp/dir"));
  QDialog dialog;
  dialog.setWindowTitle("Mine");
  QCOMPARE(NmPrompt::ExecDialog(&dialog), int(QDialog::Accepted));
  // The result is also stored in the dialog, so callers that ask result() afterwards see the same
  // value.
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.windowTitle(), QString("seen"));
  QCOMPARE(prompt.Pending(), size_t(0));

  const auto& calls = prompt.Calls();
  // The OK-only box and the six answered calls.
  QCOMPARE(calls.size(), size_t(7));
  QCOMPARE(calls[0].kind, QMessageBox::Warning);
  QCOMPARE(calls[0].text, QString("Disk full"));
  QCOMPARE(calls[1].title, QString("Ask"));
  QCOMPARE(calls[1].buttons, QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(calls[1].defaultButton, QMessageBox::Yes);
  QCOMPARE(calls[1].escapeButton, QMessageBox::No);
  QCOMPARE(calls[2].type, EnPromptCall::OpenFile);
  QCOMPARE(calls[2].dir, QString("/tmp"));
  QCOMPARE(calls[2].filter, QString("*.txt"));
  QCOMPARE(calls[3].type, EnPromptCall::OpenFiles);
  QCOMPARE(calls[4].type, EnPromptCall::SaveFile);
  QCOMPARE(calls[5].type, EnPromptCall::Folder);
  QCOMPARE(calls[6].type, EnPromptCall::Dialog);
  // The title is still the one from before the queued function set "seen", so a call is recorded
  // before its answer runs.
  QCOMPARE(calls[6].title, QString("Mine"));
  QCOMPARE(calls[6].dialogClass, QString("QDialog"));
  // Boxes picks by title, which leaves out the "Warning" box that Count includes.
  QCOMPARE(prompt.Boxes("Ask").size(), size_t(1));
  QCOMPARE(prompt.Count(EnPromptCall::Box), 2);
}

void PromptTest::scriptedFailsWithNothingQueued() {
  // Lives outside the block because the last failure arrives when the prompt is destroyed at its
  // end.
  std::vector<std::string> failures;
  {
    CScriptedPrompt prompt([&](const std::string& m) { failures.push_back(m); });
    // Nothing queued: fails and answers as cancelled, never blocks.
    QCOMPARE(NmPrompt::ShowBox(nullptr, QMessageBox::Question, "Ask", "Sure?", QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes, QMessageBox::No),
             QMessageBox::No);
    // An empty name is what a cancelled chooser gives.
    QVERIFY(NmPrompt::GetSaveFileName(nullptr, "Save").isEmpty());
    QDialog dialog;
    QCOMPARE(NmPrompt::ExecDialog(&dialog), int(QDialog::Rejected));
    QCOMPARE(failures.size(), size_t(3));
    QVERIFY(failures[0].find("Sure?") != std::string::npos);
    // A wrong kind of answer fails too.
    prompt.QueueButton(QMessageBox::Yes);
    // The queued Yes does not fit a file chooser. It is reported but stays in the queue, where the
    // next box finds it.
    QVERIFY(NmPrompt::GetOpenFileName(nullptr, "Open").isEmpty());
    QCOMPARE(failures.size(), size_t(4));
    // A button not on the box.
    QCOMPARE(NmPrompt::ShowBox(nullptr, QMessageBox::Question, "Ask", "Go?", QMessageBox::Ok | QMessageBox::Cancel),
             QMessageBox::Yes);
    // Yes was not among OK and Cancel: the failure is noted, yet the queued button is still
    // returned.
    QCOMPARE(failures.size(), size_t(5));
    // Left unused on purpose, so that closing the block adds the sixth failure.
    prompt.QueueButton(QMessageBox::Yes);
  }
  // An answer left unused at the end fails as well.
  QCOMPARE(failures.size(), size_t(6));
  QVERIFY(failures[5].find("never asked") != std::string::npos);
}

void PromptTest::scriptedInstallsAndRestores() {
  QCOMPARE(NmPrompt::GetPromptService(), NmPrompt::QtPromptService());
  {
    CScriptedPrompt outer;
    QCOMPARE(NmPrompt::GetPromptService(), static_cast<NmPrompt::IPromptService*>(&outer));
    {
      CScriptedPrompt inner;
      // Only the innermost service gets the call; outer must stay empty.
      NmPrompt::ShowBox(nullptr, QMessageBox::Information, "T", "inner");
      QCOMPARE(inner.Calls().size(), size_t(1));
    }
    QCOMPARE(NmPrompt::GetPromptService(), static_cast<NmPrompt::IPromptService*>(&outer));
    QVERIFY(outer.Calls().empty());
    // Null brings back the Qt service, and the return value is the service that was installed
    // until then.
    NmPrompt::IPromptService* previous = NmPrompt::SetPromptService(nullptr);
    QCOMPARE(previous, static_cast<NmPrompt::IPromptService*>(&outer));
    QCOMPARE(NmPrompt::GetPromptService(), NmPrompt::QtPromptService());
    // Outer goes back in before its scope ends, so that the last check tests its own clean-up and
    // not the effect of the null call.
    NmPrompt::SetPromptService(&outer);
  }
  QCOMPARE(NmPrompt::GetPromptService(), NmPrompt::QtPromptService());
}

void PromptTest::qtServiceShowsBoxWithItsButtons() {
  QCOMPARE(NmPrompt::GetPromptService(), NmPrompt::QtPromptService());
  QString seenTitle, seenText;
  bool defaultIsNo = false;
  // Queued before ShowBox because that call blocks; the timer then fires inside the box's own
  // event loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seenTitle = box->windowTitle();
    seenText = box->text();
    // defaultButton() returns a button object, so it is compared with the object for No, not with
    // the enum value.
    defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
    // Yes is neither the default nor the escape button, so the answer below can only come from
    // this click.
    box->button(QMessageBox::Yes)->click();
  });
  const auto answer = NmPrompt::ShowBox(nullptr, QMessageBox::Question, "Title", "Text",
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No);
  QCOMPARE(answer, QMessageBox::Yes);
  QCOMPARE(seenTitle, QString("Title"));
  QCOMPARE(seenText, QString("Text"));
  QVERIFY(defaultIsNo);
}

void PromptTest::qtServiceRunsDialog() {
  QDialog dialog;
  // 7 is neither Accepted (1) nor Rejected (0), which shows that the result comes through
  // unchanged.
  QTimer::singleShot(0, &dialog, [&] { dialog.done(7); });
  QCOMPARE(NmPrompt::ExecDialog(&dialog), 7);
}

// The X11 plugin looks up the window under the pointer when a modal window hides, racing the
// window manager that removes the frame. The dialog is hidden while not modal; it blocks the
// window under it while it runs, each time it runs, and leaves nothing blocked.
void PromptTest::qtServiceHidesAModalDialogAsAPlainWindow() {
  QWidget main;
  // Used at the end to show that the window under the dialog takes clicks again.
  auto* button = new QPushButton("press", &main);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QDialog dialog(&main);
  CModalityAtHide watch(&dialog);
  QList<bool> blocking;
  // The second run shows that whatever was changed for the first hide was put back.
  for (int run = 0; run < 2; ++run) {
    // The filter is installed anew in each run from inside the dialog's loop, as Qt calls the
    // filter installed last first.
    QTimer::singleShot(0, &dialog, [&] {
      // after the service's own filter, so that this one sees the hide first
      qApp->installEventFilter(&watch);
      if (!QTest::qWaitForWindowExposed(&dialog)) return;
      // Modality is checked twice, in Qt's widget layer and on the native window, since only the
      // window's own state is dropped for the hide.
      blocking << (QApplication::activeModalWidget() == &dialog && dialog.windowHandle()->isModal());
      dialog.accept();
    });
    QCOMPARE(NmPrompt::ExecDialog(&dialog), int(QDialog::Accepted));
    qApp->removeEventFilter(&watch);
    // After the run the window again has the modality that the dialog asks for.
    QCOMPARE(dialog.windowHandle()->modality(), dialog.windowModality());
  }
  QCOMPARE(blocking, QList<bool>({true, true}));
  // One entry per run: two hides, neither of them modal.
  QCOMPARE(watch.modal, QList<bool>({false, false}));
  // Gives late events a chance to run before looking for a leftover modal window.
  QTest::qWait(20);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QSignalSpy clicked(button, &QPushButton::clicked);
  QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(clicked.count(), 1);
}

// Creates the QApplication and runs the tests on its thread, which is the GUI thread the tests
// above rely on. The class is declared in a source file, so its moc output has to be included
// below.
QTEST_MAIN(PromptTest)
#include "PromptTest.moc"
