// The record of a VobSub index file, its media file and the two language indexes.
#pragma once

#include "creation/IRawStff.h"

namespace NmCwCreate {
namespace NsRawSttf {

class CRawSttfSingleVobsub : public IRawStffSngl {
 public:
  int iGetMedia(QString& mediaPath, int* audioStrmIdx) override;
  int iSetAudioStrmIdx(int idx) override;
  int iGetVobSub(QString& idxPath, int* trgtLangIdx, int* natvLangIdx) override;
  int iGetTextSubs(QString& trgtSubPath, QString& trgtCharset, QString& natvSubPath,
                   QString& natvCharset) override;
  int iGetMtrlName(QString& name) override;
  int iSetMtrlName(QString name) override;

  int SetIdxFile(QString path);
  // Does not mark the record filled.
  int SetMedia(QString path);
  int SetLangIdx(int trgtLangIdx, int natvLangIdx);
  int SetDefaultMtrlName();
  // Back to the state of a new record, the name kept.
  int Clear();

 private:
  QString m_IdxPath{""};
  QString m_MediaPath{""};
  int m_AudioStrmIdx = 0;
  int m_TrgtLangIdx = -1;
  int m_NatvLangIdx = -1;
  QString m_MtrlName;
  int m_Filled = 0;
};

}  // namespace NsRawSttf
}  // namespace NmCwCreate
