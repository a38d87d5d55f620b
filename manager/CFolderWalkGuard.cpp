#include "manager/CFolderWalkGuard.h"

#include <QFileInfo>

namespace NmStavik {

namespace {

bool AtOrBelow(const QString& canonical, const QString& root) {
  if (root.isEmpty() || canonical.isEmpty()) return false;
  if (root == QLatin1String("/")) return canonical.startsWith('/');
  return canonical == root || (canonical.startsWith(root) && canonical.at(root.size()) == '/');
}

}  // namespace

CFolderWalkGuard::CFolderWalkGuard(const QString& root) : m_Root(QFileInfo(root).canonicalFilePath()) {}

bool CFolderWalkGuard::Enter(const QString& dir) {
  const QString canonical = QFileInfo(dir).canonicalFilePath();
  if (!AtOrBelow(canonical, m_Root) || m_Seen.contains(canonical)) return false;
  m_Seen.insert(canonical);
  return true;
}

bool CFolderWalkGuard::ResolvesBelow(const QString& path, const QString& root) {
  return AtOrBelow(QFileInfo(path).canonicalFilePath(), QFileInfo(root).canonicalFilePath());
}

}  // namespace NmStavik
