// Run by ModalHideX11Test under Xvfb with a window manager: a window and, over it, boxes and
// dialogs of the Qt prompt service, each closed once it shows with the pointer on it, as a click
// on its button leaves it. Usage: tellimor_modal_hide_child <rounds>; exit code 0 when each ran.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "base/PromptService.h"

namespace {

void Spin(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Up to 10 s: on a loaded machine the window manager may take seconds to map a window.
bool WaitExposed(QWidget* w) {
  for (int i = 0; i < 1000; ++i) {
    if (w->windowHandle() && w->windowHandle()->isExposed()) return true;
    Spin(10);
  }
  return false;
}

// The modal window now shown, with the pointer moved onto it, closed as its button would.
void CloseTheModalOne() {
  QWidget* modal = nullptr;
  for (int i = 0; i < 300 && !modal; ++i) {
    modal = QApplication::activeModalWidget();
    if (!modal) Spin(10);
  }
  if (!modal || !WaitExposed(modal)) return;
  QCursor::setPos(modal->mapToGlobal(modal->rect().center()));
  Spin(50);
  if (auto* box = qobject_cast<QMessageBox*>(modal))
    box->button(QMessageBox::Ok)->click();
  else if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->accept();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  QWidget main;
  main.resize(640, 480);
  main.show();
  if (!WaitExposed(&main)) return 2;
  int ran = 0;
  for (int i = 0; i < rounds; ++i) {
    QTimer::singleShot(0, &CloseTheModalOne);
    if (i % 2) {
      QDialog dialog(&main);
      dialog.resize(320, 200);
      if (NmPrompt::ExecDialog(&dialog) == QDialog::Accepted) ++ran;
    } else if (NmPrompt::ShowBox(&main, QMessageBox::Information, "Box", "Text") == QMessageBox::Ok) {
      ++ran;
    }
    Spin(30);
  }
  return ran == rounds ? 0 : 1;
}
