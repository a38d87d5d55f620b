/*
 * Turns a live widget into a picture file and judges from its pixels whether anything was drawn.
 * The file is written before the colour and size checks, so a rejected picture stays on disk.
 */
#include "creation/tests/PageShot.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace NmCreationTest {

namespace {

bool Failed(const QString& why) {
  std::fprintf(stderr, "FAIL: %s\n", qPrintable(why));
  return false;
}

}  // namespace

bool SavePage(QWidget& page, const QString& path, const QSize& minimum) {
  QApplication::processEvents();
  QTest::qWait(150);
  const QPixmap pix = page.grab();
  if (pix.isNull() || !pix.save(path)) return Failed("cannot write " + path);
  const QImage img = pix.toImage();
  QSet<QRgb> colours;
  // Samples every second pixel of every second row and stops adding at 64 colours, so a printed 64
  // means at least that many.
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width() && colours.size() < 64; x += 2) colours.insert(img.pixel(x, y));
  std::printf("wrote %s (%dx%d, %d+ colours)\n", qPrintable(path), pix.width(), pix.height(), int(colours.size()));
  if (colours.size() < 8) return Failed("blank picture " + path);
  if (pix.width() < minimum.width() || pix.height() < minimum.height())
    return Failed(QString("picture smaller than %1x%2: %3").arg(minimum.width()).arg(minimum.height()).arg(path));
  return true;
}

}  // namespace NmCreationTest
