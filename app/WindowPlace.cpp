#include "app/WindowPlace.h"

#include <QStringList>

#include <string>

#include "platform/PlatformFile.h"
#include "platform/PlatformReader.h"

namespace UIMain {

namespace {
// Smaller than this is no place to work in; a file asking for less is not used.
const int kMinWidth = 200;
const int kMinHeight = 150;
}  // namespace

QRect FirstStartGeometry(const QRect& available) {
  const int w = available.width() * 2 / 3;
  const int h = available.height() * 2 / 3;
  return QRect(available.x() + (available.width() - w) / 2, available.y() + (available.height() - h) / 2, w, h);
}

bool ReadWindowPlace(const QString& file, SWindowPlace* place) {
  std::string head;
  if (NmPlatform::ReadFileHead(file.toStdString(), 256, &head) != 0) return false;
  // "geometry <x> <y> <width> <height> <maximized 0|1>"
  const QStringList f = QString::fromUtf8(head.data(), static_cast<int>(head.size())).simplified().split(' ');
  if (f.size() != 6 || f[0] != QLatin1String("geometry")) return false;
  int v[5];
  for (int i = 0; i < 5; ++i) {
    bool ok = false;
    v[i] = f[i + 1].toInt(&ok);
    if (!ok) return false;
  }
  if (v[2] < kMinWidth || v[3] < kMinHeight || (v[4] != 0 && v[4] != 1)) return false;
  place->geometry = QRect(v[0], v[1], v[2], v[3]);
  place->maximized = v[4] == 1;
  return true;
}

bool WriteWindowPlace(const QString& file, const SWindowPlace& place) {
  const QRect& g = place.geometry;
  const QByteArray line = QString("geometry %1 %2 %3 %4 %5\n")
                              .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                              .arg(place.maximized ? 1 : 0).toUtf8();
  // A link the learner made to keep the file elsewhere is followed, as for the other settings.
  return NmPlatform::WriteFileReplace(NmPlatform::SaveTargetPath(file.toStdString()), line.constData(),
                                      static_cast<size_t>(line.size()));
}

}  // namespace UIMain
