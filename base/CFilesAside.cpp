#include "base/CFilesAside.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "base/DbgGlobal.h"

namespace NmUtils {

namespace {

const char kRestoreName[] = "NmUtils::CFilesAside::Restore";

bool IsRegular(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

// Removes a file or a dangling link; folders are left alone.
void RemoveFile(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink() || info.isFile()) QFile::remove(path);
}

}  // namespace

CFilesAside::~CFilesAside() { Restore(); }

bool CFilesAside::SetAside(const QString& path) {
  if (!IsRegular(path) || m_Aside.contains(path)) return true;
  const QString old = OldPath(path);
  RemoveFile(old);
  if (!QFile::rename(path, old)) return false;
  m_Aside << path;
  return true;
}

void CFilesAside::AddNew(const QString& path) {
  if (!m_New.contains(path)) m_New << path;
}

bool CFilesAside::Restore() {
  for (const QString& path : m_New) RemoveFile(path);
  bool all = true;
  for (const QString& path : m_Aside) {
    RemoveFile(path);
    if (!QFile::rename(OldPath(path), path)) {
      all = false;
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Utl, 2, kRestoreName, "cannot put back %s\n",
             path.toUtf8().constData());
    }
  }
  m_New.clear();
  m_Aside.clear();
  return all;
}

void CFilesAside::Commit() {
  for (const QString& path : m_Aside) RemoveFile(OldPath(path));
  m_New.clear();
  m_Aside.clear();
}

bool IsSameFile(const QString& a, const QString& b) {
  struct stat sa, sb;
  if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
  if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace NmUtils
