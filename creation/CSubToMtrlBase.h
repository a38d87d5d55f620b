// What both subtitle writers share: the audio suffix, the run's hash, languages and base name.
#pragma once

#include <string>

#include "creation/ISubToMtrl.h"

namespace NmCwCreate {
namespace NsSub2Mtrl {

class CSubToMtrlBase : public ISubToMtrl {
 public:
  int iSetAudioSuffix(const QString& suffix) override;
  int iMakeMtrl1Sub(const QString& idxPathNoExt, int trgtLangIdx, int natvLangIdx, const QString& dirBaseName,
                    QString& errText) override;
  int iCreateMtrl2Sub(const QString& trgtSubPath, const QString& trgtCharset, const QString& natvSubPath,
                      const QString& natvCharset, const QString& dirBaseName, QString& errText) override;

  const QString& AudioSuffix() const { return m_AudioSuffix; }

 protected:
  QString m_AudioSuffix{"ogg"};
  std::string m_AudioHash;
  std::string m_TrgtLang{"--"};
  std::string m_NatvLang{"--"};
  std::wstring m_DirBaseNameW;
  QString m_DirBaseName;
};

// Keeps an existing file P as P.old (an older P.old is deleted); false when P exists and could
// not be moved.
bool BackupScript(const QString& path);
// Puts P.old back as P after a failed write.
void RestoreScript(const QString& path);

}  // namespace NsSub2Mtrl
}  // namespace NmCwCreate
