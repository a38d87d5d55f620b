// Keeps a walk of folders finite, free of repeats and inside its root: a folder reached again
// through a link (to itself, to an ancestor, or a second way to the same folder) is not walked
// again, and a link that leads out of the root is not followed.
#pragma once

#include <QSet>
#include <QString>

namespace NmStavik {

class CFolderWalkGuard {
 public:
  // root: the folder the walk starts at; only what lies at or below its canonical path is walked.
  explicit CFolderWalkGuard(const QString& root);

  // True the first time a folder is met, by its canonical path; false when it was met before,
  // lies outside the root, or does not resolve (gone, or a dangling link).
  bool Enter(const QString& dir);

  // Whether path resolves to the root or a folder or file below it.
  static bool ResolvesBelow(const QString& path, const QString& root);

 private:
  QString m_Root;  // canonical; empty when the root does not resolve
  QSet<QString> m_Seen;
};

}  // namespace NmStavik
