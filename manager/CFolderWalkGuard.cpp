/*
 * Compares folders by the text of their canonical paths: the constructor resolves the root once,
 * Enter resolves and records each folder, and ResolvesBelow makes the same test without a record.
 */
#include "manager/CFolderWalkGuard.h"

#include <QFileInfo>

#include "platform/PlatformEntry.h"

namespace NmStavik {

namespace {

// The path with its links resolved; empty when it cannot be (nothing there).
QString Canonical(const QString& path) {
  std::string out;
  if (path.isEmpty() || NmPlatform::CanonicalPathOf(QFileInfo(path).absoluteFilePath().toUtf8().toStdString(), &out) != 0)
    return QString();
  return QString::fromUtf8(out.c_str());
}

bool AtOrBelow(const QString& canonical, const QString& root) {
  if (root.isEmpty() || canonical.isEmpty()) return false;
  if (root == QLatin1String("/")) return canonical.startsWith('/');
  // The slash test keeps siblings out: with root /a/b, /a/bc also starts with the root but has 'c'
  // at index 4. Equality comes first, so at() never reads past the end.
  return canonical == root || (canonical.startsWith(root) && canonical.at(root.size()) == '/');
}

}  // namespace

CFolderWalkGuard::CFolderWalkGuard(const QString& root) : m_Root(Canonical(root)) {}

bool CFolderWalkGuard::Enter(const QString& dir) {
  const QString canonical = Canonical(dir);
  if (!AtOrBelow(canonical, m_Root) || m_Seen.contains(canonical)) return false;
  m_Seen.insert(canonical);
  return true;
}

bool CFolderWalkGuard::ResolvesBelow(const QString& path, const QString& root) {
  return AtOrBelow(Canonical(path), Canonical(root));
}

}  // namespace NmStavik
