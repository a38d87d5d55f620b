/*
 * Looks each picture up by its full path in one process-wide hash and adds it on a miss.
 */
#include "base/ImageIcon.h"

#include <QCoreApplication>
#include <QHash>

#include "base/AppDirs.h"

namespace {

QHash<QString, QIcon>* g_pIcons = nullptr;

// Pictures must go before the application does.
void ReleaseIcons() {
  delete g_pIcons;
  // Back to null, so a later call would start a new table.
  g_pIcons = nullptr;
}

}  // namespace

QIcon ImageIcon(const QString& fileName) {
  if (!g_pIcons) {
    g_pIcons = new QHash<QString, QIcon>;
    qAddPostRoutine(ReleaseIcons);
  }
  const QString path = GetImagesDir() + fileName;
  auto it = g_pIcons->constFind(path);
  if (it == g_pIcons->constEnd()) it = g_pIcons->insert(path, QIcon(path));
  return *it;
}
