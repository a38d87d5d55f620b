// The text-subtitle writer: loads the target and native subtitle files through the subtitle
// library, writes them as the courseware's scripts and confirms the pairings that the data
// library proposes.
#pragma once

#include "creation/CSubToMtrlBase.h"

namespace NiDll {
namespace NiScribasLoader {
class IScribaLoader;
}
}  // namespace NiDll

namespace NiCwIfo {
class ICwCreate;
}

namespace NmCwCreate {
namespace NsSub2Mtrl {

// The note of a file from which n lines could not be read.
QString UnreadLinesText(const QString& path, int n);

class CScribaToMtrl : public CSubToMtrlBase {
 public:
  CScribaToMtrl() = default;
  ~CScribaToMtrl() override;
  CScribaToMtrl(const CScribaToMtrl&) = delete;
  CScribaToMtrl& operator=(const CScribaToMtrl&) = delete;

  int iCreateSubLoader() override;
  int iReleaseSubLoader() override;
  // 0, or -1 with a message for the user in errText. Nothing earlier is lost: a script is set aside
  // only after its subtitle file has loaded, and comes back when its write fails. A target file
  // that gives no line fails the run, a native one leaves the earlier native script; a file with
  // lines that could not be read leaves a note. Lines that begin at or past the end of the audio
  // are left out and noted; no line ends past it, nor before it begins.
  int iCreateMtrl2Sub(const QString& trgtSubPath, const QString& trgtCharset, const QString& natvSubPath,
                      const QString& natvCharset, const QString& dirBaseName, QString& errText) override;

 private:
  void uCreateTrgtFile(const QString& subPath, const QString& charset, QString& errText);
  void uCreateTrgtFileBlank(QString& errText);
  void uCreateNatvFile(const QString& subPath, const QString& charset, QString& errText);
  // Loads a subtitle file or fails with the file's message.
  void uLoad(NiDll::NiScribasLoader::IScribaLoader* loader, const QString& subPath, const QString& charset,
             const char* missingText, const char* func, QString& errText);
  void uConfirmPairings(QString& errText);
  void uDeleteCreator();

  NiDll::NiScribasLoader::IScribaLoader* m_pTrgtLoader = nullptr;
  NiDll::NiScribasLoader::IScribaLoader* m_pNatvLoader = nullptr;
  NiCwIfo::ICwCreate* m_pCreator = nullptr;
  int m_AudioLenMs = -1;  // the run's audio, -1 when its length is not known
};

}  // namespace NsSub2Mtrl
}  // namespace NmCwCreate
