// What both subtitle writers share: the audio suffix, the run's hash, languages and base name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "creation/ISubToMtrl.h"

namespace NiCwIfo {
class ICwCreate;
class ICwCreateTrgt;
class ICwCreateNatv;
}  // namespace NiCwIfo

namespace NmUtils {
class CFilesAside;
}

namespace NmCwCreate {
namespace NsSub2Mtrl {

class CSubToMtrlBase : public ISubToMtrl {
 public:
  int iSetAudioSuffix(const QString& suffix) override;
  int iMakeMtrl1Sub(const QString& idxPathNoExt, int trgtLangIdx, int natvLangIdx, const QString& dirBaseName,
                    QString& errText) override;
  int iCreateMtrl2Sub(const QString& trgtSubPath, const QString& trgtCharset, const QString& natvSubPath,
                      const QString& natvCharset, const QString& dirBaseName, QString& errText) override;

  // What the runs since the last take noted, per file: lines not read, lines past the audio.
  QStringList iTakeNotes() override;

  const QString& AudioSuffix() const { return m_AudioSuffix; }

  // A failed step of a run: its text is already in errText.
  struct SRunFailure {
    int code;
  };

 protected:
  // Takes the courseware's base name and the hash of its audio file; the audio file's path.
  QString aBeginCw(const QString& dirBaseName);
  // The courseware's target or native script.
  QString aScriptPath(bool target) const;
  // The base name to write the script to: for a courseware's own name, a staged name of aside
  // (the old script set aside first), which takes its name at aside's commit; a staged name that
  // a caller's run gave as it is. Throws SRunFailure with the text in errText.
  QString aStageScript(NmUtils::CFilesAside* aside, bool target, QString& errText) const;
  // The courseware's own base name, for texts: a staged one as its run's record names it.
  QString aOwnBase(bool target) const;
  // The length of the audio file in ms, -1 when it cannot be measured (logged under func).
  int aAudioLenMs(const QString& audioPath, const char* func) const;
  // Writes the target script of n dialogues through the creator, for audio of len ms (-1
  // unknown); fill adds what follows the header, given len. An old script waits aside while the new
  // one is written under a staged name, comes back when the save fails and goes when it
  // succeeds; a staged name given by the page is the page's run's. Throws SRunFailure with the
  // text in errText, which names the courseware's own files.
  void aWriteTrgtScript(NiCwIfo::ICwCreate* creator, int len, int n, const char* func,
                        const std::function<void(NiCwIfo::ICwCreateTrgt*, int)>& fill, QString& errText);
  // The same for the native script.
  void aWriteNatvScript(NiCwIfo::ICwCreate* creator, int n, const char* func,
                        const std::function<void(NiCwIfo::ICwCreateNatv*)>& fill, QString& errText);

  QString m_AudioSuffix{"ogg"};
  std::string m_AudioHash;
  std::string m_TrgtLang{"--"};
  std::string m_NatvLang{"--"};
  std::wstring m_DirBaseNameW;
  QString m_DirBaseName;
  QStringList m_Notes;
};

// The data library's message for a failed save of the courseware at dirBaseName (its path
// without extension), with the system's reason err when there is one.
QString SaveFailure(int code, int err, const QString& dirBaseName);
// The indices 0 to n - 1 in the order of begin(i), equal begins in index order.
std::vector<int> TimeOrder(int n, const std::function<int(int)>& begin);
// The same without the indices that begin at or past len, the audio's length in ms (-1 unknown:
// none); *past counts those.
std::vector<int> TimeOrderInside(int n, int len, const std::function<int(int)>& begin, int* past);
// The end of a dialogue from b to e in audio of len ms: after b (an end before it becomes b + 100),
// and not past len when it is known.
int EndInside(int b, int e, int len);
// The note of a file of which n lines begin at or past the end of the recording.
QString PastTheEndText(const QString& path, int n);
// "Internal error! lack of memory!", translated.
QString LackOfMemory();

}  // namespace NsSub2Mtrl
}  // namespace NmCwCreate
