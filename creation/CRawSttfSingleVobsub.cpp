/*
 * Holds a VobSub index file, its media file, two language indexes and a name. Setting the parts
 * does not make them readable: SetDefaultMtrlName alone marks the record filled, so it comes after
 * SetMedia, and a name of the user's own follows through iSetMtrlName.
 */
#include "creation/CRawSttfSingleVobsub.h"

#include "creation/CRawSttfSingle2Sub.h"

namespace NmCwCreate {
namespace NsRawSttf {

int CRawSttfSingleVobsub::iGetMedia(QString& mediaPath, int* audioStrmIdx) {
  if (audioStrmIdx) *audioStrmIdx = m_AudioStrmIdx;
  if (m_Filled != 1) {
    mediaPath = QString("");
    return -1;
  }
  mediaPath = m_MediaPath;
  return 0;
}

int CRawSttfSingleVobsub::iSetAudioStrmIdx(int idx) {
  if (idx >= 0) m_AudioStrmIdx = idx;
  return 0;
}

// An unfilled record answers with an empty path and -1 for both languages, whatever was set
// before. Either index pointer may be null.
int CRawSttfSingleVobsub::iGetVobSub(QString& idxPath, int* trgtLangIdx, int* natvLangIdx) {
  const bool filled = m_Filled == 1;
  idxPath = filled ? m_IdxPath : QString("");
  if (trgtLangIdx) *trgtLangIdx = filled ? m_TrgtLangIdx : -1;
  if (natvLangIdx) *natvLangIdx = filled ? m_NatvLangIdx : -1;
  return filled ? 0 : -1;
}

// Returns 0 without touching the arguments, as this record has no text subtitles.
int CRawSttfSingleVobsub::iGetTextSubs(QString&, QString&, QString&, QString&) { return 0; }

int CRawSttfSingleVobsub::iGetMtrlName(QString& name) {
  if (m_Filled != 1) {
    name = QString("");
    return -1;
  }
  name = m_MtrlName;
  return 0;
}

int CRawSttfSingleVobsub::iSetMtrlName(QString name) {
  m_MtrlName = name;
  return 0;
}

int CRawSttfSingleVobsub::SetIdxFile(QString path) {
  m_IdxPath = path;
  return 0;
}

int CRawSttfSingleVobsub::SetMedia(QString path) {
  m_MediaPath = path;
  return 0;
}

int CRawSttfSingleVobsub::SetLangIdx(int trgtLangIdx, int natvLangIdx) {
  m_TrgtLangIdx = trgtLangIdx;
  m_NatvLangIdx = natvLangIdx;
  return 0;
}

int CRawSttfSingleVobsub::SetDefaultMtrlName() {
  m_MtrlName = DefaultMtrlName(m_MediaPath);
  m_Filled = 1;
  return 0;
}

// The kept name cannot be read until SetDefaultMtrlName fills the record again, and that call
// overwrites it.
int CRawSttfSingleVobsub::Clear() {
  m_IdxPath = m_MediaPath = QString("");
  m_Filled = 0;
  m_AudioStrmIdx = 0;
  m_TrgtLangIdx = m_NatvLangIdx = -1;
  return 0;
}

}  // namespace NsRawSttf
}  // namespace NmCwCreate
