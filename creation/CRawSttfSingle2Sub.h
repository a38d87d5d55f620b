// The record of a media file with text subtitle files (or a song with its lyrics file).
#pragma once

#include "creation/IRawStff.h"

namespace NmCwCreate {
namespace NsRawSttf {

class CRawSttfSingle2Sub : public IRawStffSngl {
 public:
  int iGetMedia(QString& mediaPath, int* audioStrmIdx) override;
  int iSetAudioStrmIdx(int idx) override;
  int iGetVobSub(QString& idxPath, int* trgtLangIdx, int* natvLangIdx) override;
  int iGetTextSubs(QString& trgtSubPath, QString& trgtCharset, QString& natvSubPath,
                   QString& natvCharset) override;
  int iGetMtrlName(QString& name) override;
  int iSetMtrlName(QString name) override;

  int SetMedia(QString path);
  int SetTrgtSub(QString path, QString charset);
  int SetNatvSub(QString path, QString charset);
  // The media file's name without folder and extension; marks the record filled.
  int SetDefaultMtrlName();
  // Empties the three paths only; the record stays filled.
  int Clear();

 private:
  QString m_MediaPath{""};
  int m_AudioStrmIdx = 0;
  QString m_TrgtSubPath{""};
  QString m_NatvSubPath{""};
  QString m_TrgtCharset;
  QString m_NatvCharset;
  QString m_MtrlName;
  int m_Filled = 0;
};

// The default courseware name of a media path: its file name without extension.
QString DefaultMtrlName(const QString& mediaPath);

}  // namespace NsRawSttf
}  // namespace NmCwCreate
