// Build tool: renders SVGs into PNGs of one size (N for N x N, or WxH), each written as
// <name>.png into every folder given, in one process (its start is most of a render's time).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  int sep = 0;
  for (int i = 3; i < argc && !sep; ++i)
    if (std::strcmp(argv[i], "--") == 0) sep = i;
  if (!sep || sep == argc - 1) {
    std::fprintf(stderr, "usage: %s size|WxH out-folder... -- in.svg...\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList dims = QString::fromLocal8Bit(argv[1]).split('x');
  const int width = dims.value(0).toInt();
  const int height = dims.size() > 1 ? dims.value(1).toInt() : width;
  if (width <= 0 || height <= 0 || dims.size() > 2) {
    std::fprintf(stderr, "bad size %s\n", argv[1]);
    return 2;
  }
  std::vector<QDir> outDirs;
  for (int d = 2; d < sep; ++d) {
    if (!QDir().mkpath(QString::fromLocal8Bit(argv[d]))) {
      std::fprintf(stderr, "cannot make %s\n", argv[d]);
      return 1;
    }
    outDirs.emplace_back(QString::fromLocal8Bit(argv[d]));
  }
  for (int i = sep + 1; i < argc; ++i) {
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[i]));
    if (!renderer.isValid()) {
      std::fprintf(stderr, "cannot render %s\n", argv[i]);
      return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[i])).baseName() + ".png";
    for (const QDir& dir : outDirs) {
      if (!image.save(dir.filePath(name), "PNG")) {
        std::fprintf(stderr, "cannot write %s into %s\n", qPrintable(name), qPrintable(dir.path()));
        return 1;
      }
    }
  }
  return 0;
}
