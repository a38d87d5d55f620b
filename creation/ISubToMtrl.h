// Writers that turn subtitle files into the script files of a new courseware.
#pragma once

#include <QString>
#include <QStringList>

namespace NmCwCreate {
namespace NsSub2Mtrl {

class ISubToMtrl {
 public:
  virtual int iCreateSubLoader() = 0;
  virtual int iReleaseSubLoader() = 0;
  virtual int iSetAudioSuffix(const QString& suffix) = 0;
  // VobSub pair: the index path without extension and two language indexes.
  virtual int iMakeMtrl1Sub(const QString& idxPathNoExt, int trgtLangIdx, int natvLangIdx,
                            const QString& dirBaseName, QString& errText) = 0;
  // Two text subtitle files (the native one may be empty) into D.mt1 and D.mn1.
  virtual int iCreateMtrl2Sub(const QString& trgtSubPath, const QString& trgtCharset, const QString& natvSubPath,
                              const QString& natvCharset, const QString& dirBaseName, QString& errText) = 0;
  // What the runs since the last take tell beside their result: per file, how many of its lines
  // could not be read. Taken on the thread of the runs.
  virtual QStringList iTakeNotes() { return QStringList(); }
  virtual ~ISubToMtrl() {}
};

}  // namespace NsSub2Mtrl
}  // namespace NmCwCreate
