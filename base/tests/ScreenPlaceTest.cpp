// Windows shown on a screen of 1366 x 768 (the offscreen platform's screen set by a file): each
// lies in the available area once shown, moved there, and shrunk only down to its minimum.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

#include "base/ScreenPlace.h"

namespace {

const QRect kScreen(0, 0, 1366, 768);

// A window of size whose layout needs at least minimum.
QWidget* Window(Qt::WindowFlags flags, const QSize& size, const QSize& minimum) {
  auto* w = new QWidget(nullptr, flags);
  auto* layout = new QVBoxLayout(w);
  auto* inside = new QWidget(w);
  if (minimum.isValid()) inside->setMinimumSize(minimum);
  layout->addWidget(inside);
  w->resize(size);
  return w;
}

}  // namespace

class ScreenPlaceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(screen->availableGeometry(), kScreen);
    NmUtils::CScreenPlaceFilter::Install();
  }

  void keepOnScreen_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("inside stays") << QRect(100, 100, 500, 400) << QSize() << QRect(100, 100, 500, 400);
    QTest::newRow("below the edge moves up") << QRect(416, 125, 534, 671) << QSize(534, 671)
                                             << QRect(416, 97, 534, 671);
    QTest::newRow("past the right edge moves left") << QRect(1200, 10, 400, 300) << QSize()
                                                    << QRect(966, 10, 400, 300);
    QTest::newRow("above and left of the area") << QRect(-50, -20, 300, 200) << QSize() << QRect(0, 0, 300, 200);
    QTest::newRow("taller than the area is cut to it") << QRect(10, 300, 400, 900) << QSize(200, 100)
                                                       << QRect(10, 0, 400, 768);
    QTest::newRow("a minimum taller than the area keeps its top in it")
        << QRect(10, 300, 400, 900) << QSize(200, 850) << QRect(10, 0, 400, 850);
  }
  void keepOnScreen() {
    QFETCH(QRect, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, placed);
    QCOMPARE(NmUtils::KeepOnScreen(wanted, kScreen, minimum), placed);
  }

  void shownWindowLiesInTheArea_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<QRect>("asked");
    QTest::addColumn<QSize>("minimum");
    QTest::newRow("dialog window below the edge") << int(Qt::Dialog) << QRect(416, 125, 534, 671) << QSize(500, 640);
    QTest::newRow("plain window past the corner") << int(Qt::Window) << QRect(1100, 600, 500, 400) << QSize(100, 100);
    QTest::newRow("tool window taller than the screen")
        << int(Qt::Tool) << QRect(0, 200, 300, 1200) << QSize(100, 300);
  }
  // Shown through the filter: the shown window's frame lies in the area, no smaller than its
  // minimum, and the size is kept where it fits.
  void shownWindowLiesInTheArea() {
    QFETCH(int, flags);
    QFETCH(QRect, asked);
    QFETCH(QSize, minimum);
    std::unique_ptr<QWidget> w(Window(Qt::WindowFlags(flags), asked.size(), minimum));
    w->move(asked.topLeft());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    const QRect frame = w->frameGeometry();
    QVERIFY2(kScreen.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                     .arg(frame.width()).arg(frame.height())));
    QVERIFY(w->width() >= minimum.width() && w->height() >= minimum.height());
    if (asked.height() <= kScreen.height()) QCOMPARE(w->size(), asked.size());
  }

  // A dialog and a box of Qt's shown over a parent near the bottom: in the area.
  void dialogsOverAParentNearTheEdge() {
    std::unique_ptr<QWidget> parent(Window(Qt::Window, QSize(600, 200), QSize()));
    parent->move(300, 540);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    QDialog dialog(parent.get());
    auto* layout = new QVBoxLayout(&dialog);
    auto* tall = new QLabel("tall", &dialog);
    tall->setMinimumHeight(600);
    tall->setMinimumWidth(200);
    layout->addWidget(tall);
    dialog.move(300, 500);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    QVERIFY(kScreen.contains(dialog.frameGeometry()));
    QMessageBox box(QMessageBox::Warning, "Error", QString("A line\n").repeated(10), QMessageBox::Ok, parent.get());
    box.show();
    box.move(900, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.hide();
    box.show();
    QCoreApplication::processEvents();
    QVERIFY(kScreen.contains(box.frameGeometry()));
  }
};

int main(int argc, char** argv) {
  // The offscreen platform with one screen of 1366 x 768.
  QTemporaryDir dir;
  if (!dir.isValid()) return 2;
  const QString config = dir.filePath("screens.json");
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) return 2;
  f.write("{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": 1366, \"height\": 768, \"dpi\": 96}]}");
  f.close();
  // The VNC platform takes a screen size (offscreen keeps 800 x 600); its server listens on a
  // free port of its choosing while the test runs.
  const QByteArray platform = "vnc:size=1366x768:port=0";
  ::setenv("QT_QPA_PLATFORM", platform.constData(), 1);
  QApplication app(argc, argv);
  ScreenPlaceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ScreenPlaceTest.moc"
