/*
 * Holds the paths, charsets, name and audio stream index of one media file with text subtitles.
 * The getters for media, subtitles and name return -1 with empty strings until SetMedia or
 * SetDefaultMtrlName marks the record filled.
 */
#include "creation/CRawSttfSingle2Sub.h"

#include "base/PathUtils.h"

namespace NmCwCreate {
namespace NsRawSttf {

// "/m/talk.mp4" gives "talk". The group and VobSub records use this too, so a change here alters
// their names and the group's matching.
QString DefaultMtrlName(const QString& mediaPath) {
  return NmUtils::GetPathNoExt(NmUtils::GetPathFileName(mediaPath));
}

int CRawSttfSingle2Sub::iGetMedia(QString& mediaPath, int* audioStrmIdx) {
  // The index is written even when the record is not filled and the call returns -1.
  if (audioStrmIdx) *audioStrmIdx = m_AudioStrmIdx;
  if (m_Filled != 1) {
    mediaPath = QString("");
    return -1;
  }
  mediaPath = m_MediaPath;
  return 0;
}

int CRawSttfSingle2Sub::iSetAudioStrmIdx(int idx) {
  // A negative index is ignored, yet the call still returns 0.
  if (idx >= 0) m_AudioStrmIdx = idx;
  return 0;
}

int CRawSttfSingle2Sub::iGetVobSub(QString&, int*, int*) { return 0; }

int CRawSttfSingle2Sub::iGetTextSubs(QString& trgtSubPath, QString& trgtCharset, QString& natvSubPath,
                                     QString& natvCharset) {
  if (m_Filled != 1) {
    trgtSubPath = natvSubPath = trgtCharset = natvCharset = QString("");
    return -1;
  }
  trgtSubPath = m_TrgtSubPath;
  trgtCharset = m_TrgtCharset;
  natvSubPath = m_NatvSubPath;
  natvCharset = m_NatvCharset;
  return 0;
}

int CRawSttfSingle2Sub::iGetMtrlName(QString& name) {
  if (m_Filled != 1) {
    name = QString("");
    return -1;
  }
  name = m_MtrlName;
  return 0;
}

int CRawSttfSingle2Sub::iSetMtrlName(QString name) {
  m_MtrlName = name;
  return 0;
}

int CRawSttfSingle2Sub::SetMedia(QString path) {
  m_MediaPath = path;
  m_Filled = 1;
  return 0;
}

int CRawSttfSingle2Sub::SetTrgtSub(QString path, QString charset) {
  m_TrgtSubPath = path;
  m_TrgtCharset = charset;
  return 0;
}

int CRawSttfSingle2Sub::SetNatvSub(QString path, QString charset) {
  m_NatvSubPath = path;
  m_NatvCharset = charset;
  return 0;
}

// Call it after SetMedia, whose path it reads; it replaces a name set earlier.
int CRawSttfSingle2Sub::SetDefaultMtrlName() {
  m_MtrlName = DefaultMtrlName(m_MediaPath);
  m_Filled = 1;
  return 0;
}

// Since the record stays filled, iGetMedia then returns 0 with an empty path.
int CRawSttfSingle2Sub::Clear() {
  m_MediaPath = m_TrgtSubPath = m_NatvSubPath = QString("");
  return 0;
}

}  // namespace NsRawSttf
}  // namespace NmCwCreate
