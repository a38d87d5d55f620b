// Build tool: renders SVGs into PNGs of one size (N for N x N, or WxH), each written as
// <name>.png into every folder given, in one process (its start is most of a render's time).
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"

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
  std::vector<std::string> outDirs;
  for (int d = 2; d < sep; ++d) {
    if (const int err = NmPlatform::MakeFolders(argv[d])) {
      std::fprintf(stderr, "cannot make %s: %s\n", argv[d], NmPlatform::SystemErrorText(err).c_str());
      return 1;
    }
    outDirs.emplace_back(argv[d]);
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
    // The file's name up to its first dot, as its PNG's name.
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    name = name.substr(0, name.find('.')) + ".png";
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
      std::fprintf(stderr, "cannot encode %s\n", name.c_str());
      return 1;
    }
    for (const std::string& dir : outDirs) {
      if (!NmPlatform::WriteFileReplace(dir + "/" + name, png.constData(), static_cast<size_t>(png.size()))) {
        std::fprintf(stderr, "cannot write %s into %s\n", name.c_str(), dir.c_str());
        return 1;
      }
    }
  }
  return 0;
}
