// Keeps a walk of folders finite and free of repeats: a folder reached again through a link
// (to itself, to an ancestor, or a second way to the same folder) is not walked again.
#pragma once

#include <QSet>
#include <QString>

namespace NmStavik {

class CFolderWalkGuard {
 public:
  // True the first time a folder is met, by its canonical path; false when it was met before or
  // does not resolve (gone, or a dangling link).
  bool Enter(const QString& dir);

 private:
  QSet<QString> m_Seen;
};

}  // namespace NmStavik
