// Writes the segments of a split courseware beside it: the cut audio through the audio
// library's splitter and the target script, native script and history of each segment.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "AppCwIfo.h"
#include "base/CFilesAside.h"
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
  // Every file of the courseware that a split into segments->jGetSegCount() would replace and
  // that exists already: a segment replaces the whole courseware of its name.
  QStringList jExistingFiles(VSplitEditer* segments, const QString& cwDirBaseName) const;
  // 0 when every segment was written and flushed. A split is all or nothing: every span is
  // checked before anything is written, the old files of the segments' names wait aside until
  // the last segment is complete, and on a failure (-1) every file of this run is removed, the
  // old files come back and jError() says why.
  int iSplit(VSplitEditer* segments, const QString& cwDirBaseName);
  // Puts back what a split killed in the folder of cwDirBaseName had set aside and removes its
  // partial files; iSplit does it first, the dialog before it asks about existing files. False
  // with jError() when a file could not be put back.
  bool iRecover(const QString& cwDirBaseName);
  const QString& jError() const { return m_Error; }
  // Test seam: called with 1, 2, ... before each file of a split is made (under its staged name)
  // and once more before the split commits.
  void SetStepHook(std::function<void(int)> hook) { m_StepHook = std::move(hook); }

 private:
  QString aAudioExt() const;
  QStringList aCwFiles(const QString& base) const;
  bool aCheckSpans();
  // Takes the lock of every segment's courseware name, so that no other run makes one meanwhile.
  bool aClaim();
  bool aSetOldAside();
  bool uSplitSeg(int s);
  bool uCreateTrgtFile(const QString& numText, int startMs, int beginMs, int endMs);
  bool uCreateNatvFile(int startMs, int beginMs, int endMs);
  bool uCreatePrivFile(int startMs, int beginMs, int endMs);
  bool aFail(const QString& why);
  bool aFailWrite(int code, const QString& file, int err = 0);
  // The staged name to write file under (the step hook called first); empty with jError().
  QString aStage(const QString& file);
  // The same, less "." and ext: the base name that a script writer adds ext to.
  QString aStageBase(const QString& file, const QString& ext);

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
  NmUtils::CFilesAside m_Aside;  // old files of the segments' names, and the files of this run
  QString m_Error;
  std::function<void(int)> m_StepHook;
  int m_iStep = 0;
};

}  // namespace NmSplitter
