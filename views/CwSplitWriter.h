// Writes the segments of a split courseware beside it: the cut audio through the audio
// library's splitter and the target script, native script and history of each segment.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "AppCwIfo.h"
#include "outside/Audio.h"
#include "views/CFileAudioSrc.h"

namespace NmSplitter {

class VSplitEditer;

class CCwSplitWriter {
 public:
  CCwSplitWriter();
  ~CCwSplitWriter();
  CCwSplitWriter(const CCwSplitWriter&) = delete;
  CCwSplitWriter& operator=(const CCwSplitWriter&) = delete;

  int iSetCwGet(NiCwIfo::ICwGet* cw);
  // The files of the segments that a split into segments->jGetSegCount() would write and that
  // exist already.
  QStringList jExistingFiles(VSplitEditer* segments, const QString& cwDirBaseName) const;
  // 0 when every segment was written. On the first failure -1: the files that this run wrote
  // for that segment are removed (a file that failed to be written is left as it was), earlier
  // segments stay, and jError() names what failed.
  int iSplit(VSplitEditer* segments, const QString& cwDirBaseName);
  const QString& jError() const { return m_Error; }

 private:
  QString aAudioExt() const;
  QStringList aSegFiles(const QString& base) const;
  bool uSplitSeg(int s);
  bool uCreateTrgtFile(const QString& numText, int startMs, int endMs);
  bool uCreateNatvFile(int startMs, int endMs);
  bool uCreatePrivFile(int startMs, int endMs);
  bool aFail(int code, const QString& file);
  void aRemoveSegFiles();

  NiCwIfo::ICwGet* m_pCw = nullptr;
  NiCwIfo::ICwGetTrgt* m_pTrgt = nullptr;
  NiCwIfo::ICwGetNatv* m_pNatv = nullptr;
  NiCwIfo::ICwGetPriv* m_pPriv = nullptr;
  NiDll::NiAudioSplitter::IAudioSplitter* m_pSplitter = nullptr;
  std::unique_ptr<NiDll::NiAudioSplitter::CFileAudioSrc> m_pSrc;
  VSplitEditer* m_pSegs = nullptr;
  QString m_GroupNm, m_SubGroupNm, m_CwNm;
  QString m_Path, m_AuExt;
  std::unique_ptr<NiCwIfo::ICwCreate> m_pCreate;
  QString m_SegBase, m_SegAudio;
  std::string m_Hash;
  int m_iSegLenMs = 0;
  QStringList m_Written;  // files of the segment being written, as far as written
  QString m_Error;
};

}  // namespace NmSplitter
