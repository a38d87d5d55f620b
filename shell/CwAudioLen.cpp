/*
 * Gives a courseware opened for editing the audio length its script lacks, measuring the audio
 * file and setting the result through the courseware's global interface; a failed measurement is
 * logged and leaves the length negative.
 */
#include "shell/CwAudioLen.h"

#include "base/DbgGlobal.h"
#include "platform/PlatformText.h"
#include "shell/CAudioDllWrapper.h"

namespace NiCwIfo {

int KnownAuLenMs(int storedMs, const wchar_t* audioPath) {
  if (storedMs >= 0) return storedMs;
  return NiDll::NiAudioDll::GetAudioLenMs(audioPath ? audioPath : L"");
}

void FillUnknownAuLen(ICwIfo* cw) {
  if (!cw || !cw->iGetIsLoaded() || cw->iGetLoadMode() != kCwLoad_Modi) return;
  ICwIfoGlbl* glbl = cw->getIntfGlbl();
  if (!glbl || glbl->iGetAuLenMs() >= 0) return;
  const wchar_t* audio = nullptr;
  if (!cw->iGetAudioFile(&audio) || !audio) audio = L"";
  // The -1 skips the stored value, already found negative above, and forces a measurement.
  const int ms = KnownAuLenMs(-1, audio);
  if (ms < 0) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_CwI, 0, "NiCwIfo::FillUnknownAuLen",
           "The length of the audio %s cannot be read: it stays unknown.\n", NmPlatform::WideToUtf8(audio).c_str());
    return;
  }
  glbl->iSetAuLenMs(ms);
}

}  // namespace NiCwIfo
