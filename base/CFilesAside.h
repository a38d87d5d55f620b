// The old files of something that is being made anew (a courseware): each is moved to
// path + ".old" before the new one is written, comes back when the new one fails or is given up,
// and is removed only once the new one is complete.
#pragma once

#include <QString>
#include <QStringList>

namespace NmUtils {

class CFilesAside {
 public:
  CFilesAside() = default;
  CFilesAside(const CFilesAside&) = delete;
  CFilesAside& operator=(const CFilesAside&) = delete;
  // Restores unless committed.
  ~CFilesAside();

  static QString OldPath(const QString& path) { return path + ".old"; }

  // Moves the regular file at path to its ".old" (an older ".old" is replaced). True when there
  // is no regular file there (a folder in the way stays) or it was moved.
  bool SetAside(const QString& path);
  // A file that the new one writes: Restore removes it.
  void AddNew(const QString& path);
  // Removes the new files and whatever stands where a moved file was, then moves every file
  // back. False when one could not be put back (its ".old" stays). Empties the set.
  bool Restore();
  // The new one is complete: removes the moved files and forgets the new ones.
  void Commit();
  // Nothing moved and nothing new recorded.
  bool IsEmpty() const { return m_Aside.isEmpty() && m_New.isEmpty(); }
  const QStringList& AsidePaths() const { return m_Aside; }

 private:
  QStringList m_Aside;  // original paths, oldest first
  QStringList m_New;
};

// True when both paths name the same existing file (one file under two names counts).
bool IsSameFile(const QString& a, const QString& b);

}  // namespace NmUtils
