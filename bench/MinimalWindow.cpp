// The yardstick of the program's start: a Qt Widgets program that shows one maximised window,
// prints the wall-clock time of its first show in nanoseconds and ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.showMaximized();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::printf("shown %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stdout);
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
