// The VobSub writer: one language stream of a VobSub pair becomes the target script and, when
// asked, another stream the native script; every picture is a dialogue with its times and its
// bitmap packet, and both scripts carry the pair's palettes.
#pragma once

#include "creation/CSubToMtrlBase.h"

namespace NiDll {
namespace NiVobSubDll {
class IVobSubLoader;
}
}  // namespace NiDll

namespace NiCwIfo {
class ICwCreate;
}

namespace NmCwCreate {
namespace NsSub2Mtrl {

class CVobSubToMtrl : public CSubToMtrlBase {
 public:
  CVobSubToMtrl() = default;
  ~CVobSubToMtrl() override;
  CVobSubToMtrl(const CVobSubToMtrl&) = delete;
  CVobSubToMtrl& operator=(const CVobSubToMtrl&) = delete;

  int iCreateSubLoader() override;
  int iReleaseSubLoader() override;
  // 0, or -1 with a message for the user in errText. A stream index outside 0 .. count-1 means
  // none: no target stream gives a blank target script, no native stream no native script. A
  // stream the loader refuses fails the run; an old script is set aside only once its stream
  // is selected, and comes back when its write fails. Pictures that begin at or past the end of
  // the audio are left out and noted; no picture ends past it, nor before it begins.
  int iMakeMtrl1Sub(const QString& idxPathNoExt, int trgtLangIdx, int natvLangIdx, const QString& dirBaseName,
                    QString& errText) override;

  // Takes over a loader made elsewhere (the one held before is deleted).
  void AdoptSubLoader(NiDll::NiVobSubDll::IVobSubLoader* loader);

 private:
  void uCreateTrgtFile(int langIdx, QString& errText);
  void uCreateTrgtFileBlank(QString& errText);
  void uCreateNatvFile(int langIdx, QString& errText);
  // The selected stream's n pictures in time order that begin inside the audio; notes the others.
  std::vector<int> uPicturesInside(int n, int langIdx);
  // Selects the stream and answers its picture count, or fails with the loader's message.
  int uSelectStream(int langIdx, const char* func, QString& errText);
  void uDeleteCreator();

  NiDll::NiVobSubDll::IVobSubLoader* m_pVobSubLoader = nullptr;
  NiCwIfo::ICwCreate* m_pCreator = nullptr;
  const unsigned int* m_pOrigPalette = nullptr;
  const unsigned int* m_pCustomPalette = nullptr;
  bool m_bCustomColours = false;
  QString m_IdxPathNoExt;
  int m_AudioLenMs = -1;  // the run's audio, -1 when its length is not known
};

}  // namespace NsSub2Mtrl
}  // namespace NmCwCreate
