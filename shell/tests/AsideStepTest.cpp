// A step on the kept worker that the GUI thread waits for, offscreen, and the boxes that come
// while it waits (a posted warning as at the start, a worker's box, the exit question, an open's
// box after its own step, a box inside a nested step): each shown box is answered by a real key
// press or click on its window, and the input of the windows that were there before stays held
// until the step has ended.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "base/PromptService.h"
#include "shell/CAsideStep.h"
#include "shell/TMessageBox.h"

namespace {

// A step's end, let go by the test; 20 s at the latest, so that a case that never lets go fails
// instead of hanging.
class CGate {
 public:
  void Open() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bOpen = true;
    m_Cv.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_bOpen; });
  }

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Cv;
  bool m_bOpen = false;
};

enum class EnAnswer { Return, Escape, Click };

// The result a box closed by script gets when the learner's input did not reach it.
constexpr int kNotAnswered = 99;

// Answers the first modal window shown from now on, once it is exposed, with a real key press or
// a click on the button named click. A box the input did not close is closed by script with
// kNotAnswered, so that the case ends.
class CAnswerer : public QObject {
 public:
  CAnswerer(EnAnswer answer, const QString& click) : m_Answer(answer), m_Click(click) {
    connect(&m_Timer, &QTimer::timeout, this, [this] { aTry(); });
    m_Timer.start(5);
  }
  // Run once the box shows, before the answer, and after it.
  std::function<void()> atShown, atAnswered;
  bool shown = false;
  int result = -1;
  QString title;

 private:
  void aTry() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible() || !modal->windowHandle() || !modal->windowHandle()->isExposed()) return;
    m_Timer.stop();
    shown = true;
    title = modal->windowTitle();
    connect(modal, &QDialog::finished, this, [this](int r) { result = r; });
    if (atShown) atShown();
    QWindow* window = modal->windowHandle();
    switch (m_Answer) {
      case EnAnswer::Return:
        QTest::keyClick(window, Qt::Key_Return);
        break;
      case EnAnswer::Escape:
        QTest::keyClick(window, Qt::Key_Escape);
        break;
      case EnAnswer::Click: {
        QAbstractButton* target = nullptr;
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
          if (b->isVisible() && QString(b->text()).remove('&') == m_Click) target = b;
        if (!target) break;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, target->mapTo(modal, target->rect().center()));
        break;
      }
    }
    if (modal->isVisible()) modal->done(kNotAnswered);
    if (atAnswered) atAnswered();
  }

  EnAnswer m_Answer;
  QString m_Click;
  QTimer m_Timer;
};

// The ways a box comes while a step waits.
enum class EnKind { PostedBox, WorkerBox, ExitQuestion, BoxAfterNestedStep, BoxInNestedStep };

QMessageBox::StandardButton YesNoBox(QWidget* parent, const QString& text) {
  return NmPrompt::ShowBox(parent, QMessageBox::Warning, "Warning", text, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::Yes, QMessageBox::No);
}

}  // namespace

Q_DECLARE_METATYPE(EnKind)
Q_DECLARE_METATYPE(EnAnswer)

class AsideStepTest : public QObject {
  Q_OBJECT

 private slots:
  void boxShownWhileAStepWaitsTakesRealInput_data();
  void boxShownWhileAStepWaitsTakesRealInput();
  void windowShownBeforeTheStepGetsItsInputAfterIt();
  void busyBoxGoesAtTheStepsEndThoughABoxKeepsTheWait();
};

void AsideStepTest::boxShownWhileAStepWaitsTakesRealInput_data() {
  QTest::addColumn<EnKind>("kind");
  QTest::addColumn<EnAnswer>("answer");
  QTest::addColumn<QString>("click");
  QTest::addColumn<bool>("endsWhileShown");
  QTest::addColumn<int>("expected");
  const struct {
    const char* name;
    EnKind kind;
    EnAnswer answer;
    const char* click;
    int expected;
  } rows[] = {
      {"posted box, Return", EnKind::PostedBox, EnAnswer::Return, "", QMessageBox::Yes},
      {"posted box, Escape", EnKind::PostedBox, EnAnswer::Escape, "", QMessageBox::No},
      {"posted box, click", EnKind::PostedBox, EnAnswer::Click, "No", QMessageBox::No},
      {"worker's box, Return", EnKind::WorkerBox, EnAnswer::Return, "", QMessageBox::Ok},
      {"worker's box, Escape", EnKind::WorkerBox, EnAnswer::Escape, "", QMessageBox::Ok},
      {"worker's box, click", EnKind::WorkerBox, EnAnswer::Click, "OK", QMessageBox::Ok},
      // Neither of its buttons takes the focus nor is a default one: no Return.
      {"exit question, Escape", EnKind::ExitQuestion, EnAnswer::Escape, "", QDialog::Rejected},
      {"exit question, click OK", EnKind::ExitQuestion, EnAnswer::Click, "OK", QDialog::Accepted},
      {"exit question, click Cancel", EnKind::ExitQuestion, EnAnswer::Click, "Cancel", QDialog::Rejected},
      {"box after a nested step, Return", EnKind::BoxAfterNestedStep, EnAnswer::Return, "", QMessageBox::Ok},
      {"box after a nested step, click", EnKind::BoxAfterNestedStep, EnAnswer::Click, "OK", QMessageBox::Ok},
      {"box in a nested step, Return", EnKind::BoxInNestedStep, EnAnswer::Return, "", QMessageBox::Yes},
      {"box in a nested step, Escape", EnKind::BoxInNestedStep, EnAnswer::Escape, "", QMessageBox::No},
      {"box in a nested step, click", EnKind::BoxInNestedStep, EnAnswer::Click, "No", QMessageBox::No},
  };
  for (const auto& r : rows)
    for (bool whileShown : {true, false}) {
      if (r.kind == EnKind::BoxAfterNestedStep && !whileShown) continue;
      const char* when = r.kind == EnKind::BoxAfterNestedStep ? ", step ends before"
                         : whileShown                         ? ", step ends while shown"
                                                              : ", step ends after";
      QTest::newRow(qPrintable(QString(r.name) + when))
          << r.kind << r.answer << QString(r.click) << whileShown << r.expected;
    }
}

void AsideStepTest::boxShownWhileAStepWaitsTakesRealInput() {
  QFETCH(EnKind, kind);
  QFETCH(EnAnswer, answer);
  QFETCH(QString, click);
  QFETCH(bool, endsWhileShown);
  QFETCH(int, expected);

  QWidget main;
  auto* edit = new QLineEdit(&main);
  main.resize(400, 300);
  main.show();
  QApplication::setActiveWindow(&main);
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  edit->setFocus();

  CGate outer, inner;
  CAnswerer answerer(answer, click);
  QString typedAtShow = "<not shown>";
  const auto letGo = [&] {
    outer.Open();
    inner.Open();
  };
  answerer.atShown = [&] {
    typedAtShow = edit->text();
    if (endsWhileShown) letGo();
  };
  answerer.atAnswered = letGo;

  NiCwIfo::CAsideStep step;
  step.Start(
      [&] {
        outer.Wait();
        return 7;
      },
      "Reading");
  // In the wait's loop: a key on the main window, held, then the box.
  QTimer::singleShot(0, &main, [&] {
    QTest::keyClick(main.windowHandle(), Qt::Key_A);
    switch (kind) {
      case EnKind::PostedBox:
        YesNoBox(&main, "The option file was damaged.");
        break;
      case EnKind::WorkerBox: {
        std::thread worker([] { NmPrompt::ShowBox(nullptr, QMessageBox::Warning, "Warning", "From a worker"); });
        worker.join();
        break;
      }
      case EnKind::ExitQuestion: {
        UIBase::TMessageBox box(&main);
        box.aSetText("Do you really want to exit Tellimor?");
        NmPrompt::ExecDialog(&box);
        break;
      }
      case EnKind::BoxAfterNestedStep:
        // The kept worker runs one step at a time: the waited one ends first, as the start's
        // reading of the library ends before the open it leads to.
        letGo();
        NiCwIfo::CAsideStep::Run([] { return 1; }, "Opening", &main);
        NmPrompt::ShowBox(&main, QMessageBox::Warning, "Error", "The courseware could not be opened.",
                          QMessageBox::Ok, QMessageBox::Ok);
        break;
      case EnKind::BoxInNestedStep: {
        NiCwIfo::CAsideStep save;
        save.Start(
            [&] {
              inner.Wait();
              return 2;
            },
            "Saving");
        QTimer::singleShot(0, &main, [&] { YesNoBox(&main, "Open it in plain text mode?"); });
        save.Finish(&main);
        break;
      }
    }
  });
  const int result = step.Finish(&main);

  QCOMPARE(result, 7);
  QVERIFY(answerer.shown);
  QVERIFY2(answerer.result != kNotAnswered, "the box did not take the learner's input");
  QCOMPARE(answerer.result, expected);
  // The main window's key waited for the step's end, and then reached it.
  QCOMPARE(typedAtShow, QString());
  QTRY_COMPARE(edit->text(), QString("a"));
}

void AsideStepTest::windowShownBeforeTheStepGetsItsInputAfterIt() {
  // A step started from inside a dialog: the dialog is no box the wait opened, and its input
  // waits for the step's end, a click on its button too.
  QWidget main;
  main.resize(400, 300);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QDialog dialog(&main);
  auto* edit = new QLineEdit(&dialog);
  auto* button = new QPushButton("Close", &dialog);
  button->move(0, 40);
  int clicks = 0;
  connect(button, &QPushButton::clicked, &dialog, [&] { ++clicks; });
  QString typedInStep = "<not run>";
  int clicksInStep = -1;
  int result = -1;
  bool exposed = false;
  QTimer::singleShot(0, &dialog, [&] {
    exposed = QTest::qWaitForWindowExposed(&dialog);
    edit->setFocus();
    CGate gate;
    NiCwIfo::CAsideStep step;
    step.Start(
        [&] {
          gate.Wait();
          return 3;
        },
        "Saving");
    QTimer::singleShot(0, &dialog, [&] {
      QTest::keyClick(dialog.windowHandle(), Qt::Key_B);
      QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        button->mapTo(&dialog, button->rect().center()));
      typedInStep = edit->text();
      clicksInStep = clicks;
      gate.Open();
    });
    result = step.Finish(&main);
    // Handed out once the step has ended.
    QTimer::singleShot(0, &dialog, [&] {
      if (!QTest::qWaitFor([&] { return edit->text() == "b" && clicks == 1; })) qWarning("not handed out");
      dialog.accept();
    });
  });
  NmPrompt::QtPromptService()->ExecDialog(&dialog);
  QVERIFY(exposed);
  QCOMPARE(result, 3);
  QCOMPARE(typedInStep, QString());
  QCOMPARE(clicksInStep, 0);
  QCOMPARE(edit->text(), QString("b"));
  QCOMPARE(clicks, 1);
}

void AsideStepTest::busyBoxGoesAtTheStepsEndThoughABoxKeepsTheWait() {
  QWidget main;
  main.resize(400, 300);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  CGate gate;
  CAnswerer answerer(EnAnswer::Return, QString());
  bool busyShown = false, busyGoneWhileBoxShown = false;
  answerer.atShown = [&] {
    QPointer<QWidget> busy;
    busyShown = QTest::qWaitFor([&] { return (busy = NiCwIfo::CAsideStep::BusyBox()) && busy->isVisible(); }, 20000);
    gate.Open();
    busyGoneWhileBoxShown = QTest::qWaitFor([&] { return !busy || !busy->isVisible(); }, 20000) &&
                            !NiCwIfo::CAsideStep::BusyBox() && QApplication::activeModalWidget();
  };
  NiCwIfo::CAsideStep step;
  step.Start(
      [&] {
        gate.Wait();
        return 5;
      },
      "Reading the library");
  QTimer::singleShot(0, &main, [&] { YesNoBox(&main, "The option file was damaged."); });
  QCOMPARE(step.Finish(&main), 5);
  QVERIFY(busyShown);
  QVERIFY(busyGoneWhileBoxShown);
  QCOMPARE(answerer.result, int(QMessageBox::Yes));
}

QTEST_MAIN(AsideStepTest)
#include "AsideStepTest.moc"
