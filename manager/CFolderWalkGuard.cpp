#include "manager/CFolderWalkGuard.h"

#include <QFileInfo>

namespace NmStavik {

bool CFolderWalkGuard::Enter(const QString& dir) {
  const QString canonical = QFileInfo(dir).canonicalFilePath();
  if (canonical.isEmpty() || m_Seen.contains(canonical)) return false;
  m_Seen.insert(canonical);
  return true;
}

}  // namespace NmStavik
