// Entry table of the audio converter library.
#include <mutex>
#include <new>

#include "base/DbgGlobal.h"
#include "outside/Vandrel.h"
#include "outside/Vandrel/CAudioProvider.h"
#include "outside/Vandrel/CAudioTranscoder.h"

namespace NiDll {
namespace NiFFmpeg {
namespace {

std::mutex g_initMutex;

int GetIntfVersion() { return kConverterIntfVersion; }

// Conversions still running log through the sink; they are stopped before it changes.
void SetSink(NmDbg::IDbgLog* sink) {
  NmVandrel::StopAllTranscoders();
  // The new reference is taken before the old one is dropped, so passing the sink already in place
  // cannot destroy it in between.
  if (sink)
    sink->AddRef();
  NmDbg::IDbgLog* old = NmDbg::g_pDbgLog;
  NmDbg::g_pDbgLog = sink;
  if (old)
    old->Release();
}

int InitDll(NmDbg::IDbgLog* sink) {
  std::lock_guard<std::mutex> lock(g_initMutex);
  // Comes first so that the line below reaches the new sink; UninitDll logs before its SetSink,
  // while the old sink is still there.
  SetSink(sink);
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Vnd, 1, "NiDll::NiFFmpeg::InitDll",
         "Vandrel %d ready (libavformat, libswresample, libvorbisenc).\n", kConverterIntfVersion);
  return 0;
}

int UninitDll() {
  std::lock_guard<std::mutex> lock(g_initMutex);
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Vnd, 1, "NiDll::NiFFmpeg::UninitDll", "Vandrel stops.\n");
  SetSink(nullptr);
  return 0;
}

// Null when the object's memory cannot be allocated, since nothrow replaces the exception.
IAudioTranscoder* NewAudioTranscoder() { return new (std::nothrow) NmVandrel::CAudioTranscoder(); }

IAudioProvider* NewAudioProvider() { return new (std::nothrow) NmVandrel::CAudioProvider(); }

// Filled by position, so the order here has to follow the members of SConverterIntf.
const SConverterIntf g_intf = {&GetIntfVersion, &InitDll, &UninitDll, &NewAudioTranscoder,
                               &NewAudioProvider};

}  // namespace
}  // namespace NiFFmpeg
}  // namespace NiDll

// C linkage keeps the exported name unmangled for a lookup by symbol name.
extern "C" __attribute__((visibility("default"))) const NiDll::NiFFmpeg::SConverterIntf* GetConverterIntf() {
  return &NiDll::NiFFmpeg::g_intf;
}
