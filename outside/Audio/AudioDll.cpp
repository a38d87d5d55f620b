// The library's entry table.
#include <new>

#include "base/DbgGlobal.h"
#include "outside/Audio.h"
#include "outside/Audio/CAudioDecoder.h"
#include "outside/Audio/CAudioFilePlayer.h"
#include "outside/Audio/CAudioIn.h"
#include "outside/Audio/CAudioOut.h"
#include "outside/Audio/CAudioSplitter.h"

namespace {

using namespace NiDll::NiAudioDll;

int GetIntfVersion() { return kAudioIntfVersion; }

// The logger pointer is stored before the first NM_LOG so that the start message can already use
// it. Only the pointer is kept, so the caller's logger must outlive its use here.
int InitDll(NmDbg::IDbgLog* log) {
  NmDbg::g_pDbgLog = log;
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Aud, 0, "NiDll::NiAudioDll::InitDll", "Audio %d\n",
         kAudioIntfVersion);
  return 0;
}

int UninitDll() {
  // Logged before the pointer is cleared, while the logger is still set.
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Aud, 0, "NiDll::NiAudioDll::UninitDll", "---\n");
  NmDbg::g_pDbgLog = nullptr;
  return 0;
}

IAudioFilePlayer* NewAudioFilePlayer() { return new (std::nothrow) NmAudio::CAudioFilePlayer; }

IAudioDecoder* NewAudioDecoder(int mode) {
  // The mode is checked before anything is allocated. Null can therefore mean an unknown mode,
  // which is logged, or a failed allocation, which is not.
  if (!NmAudio::CAudioDecoder::KnownMode(mode)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Aud, 0, "NiDll::NiAudioDll::NewAudioDecoder",
           "unknown mode %d\n", mode);
    return nullptr;
  }
  return new (std::nothrow) NmAudio::CAudioDecoder(mode);
}

IAudioOut* NewAudioOut() { return new (std::nothrow) NmAudio::CAudioOut; }

NiDll::NiAudioSplitter::IAudioSplitter* NewAudioSplitter() {
  return new (std::nothrow) NmAudio::CAudioSplitter;
}

NiDll::NiAudioIn::IAudioIn* NewAudioIn() { return new (std::nothrow) NmAudio::CAudioIn; }

// The initialisers are positional, so their order must match the fields of SAudioIntf.
const SAudioIntf g_intf = {GetIntfVersion,  InitDll,     UninitDll,        NewAudioFilePlayer,
                           NewAudioDecoder, NewAudioOut, NewAudioSplitter, NewAudioIn};

}  // namespace

// C linkage and default visibility keep the symbol findable by its plain name. The table is
// static, so callers must not free it.
extern "C" __attribute__((visibility("default"))) const NiDll::NiAudioDll::SAudioIntf* GetIntf() {
  return &g_intf;
}
