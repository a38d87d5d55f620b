#include "creation/CSubToMtrlBase.h"

#include <QFile>
#include <QFileInfo>

namespace NmCwCreate {
namespace NsSub2Mtrl {

int CSubToMtrlBase::iSetAudioSuffix(const QString& suffix) {
  m_AudioSuffix = suffix;
  return 0;
}

int CSubToMtrlBase::iMakeMtrl1Sub(const QString&, int, int, const QString&, QString&) { return 0; }

int CSubToMtrlBase::iCreateMtrl2Sub(const QString&, const QString&, const QString&, const QString&, const QString&,
                                    QString&) {
  return 0;
}

bool BackupScript(const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  const QString old = path + ".old";
  if (QFileInfo::exists(old)) QFile::remove(old);
  return QFile::rename(path, old);
}

void RestoreScript(const QString& path) {
  const QString old = path + ".old";
  if (!QFileInfo::exists(old)) return;
  if (QFileInfo::exists(path)) QFile::remove(path);
  QFile::rename(old, path);
}

}  // namespace NsSub2Mtrl
}  // namespace NmCwCreate
