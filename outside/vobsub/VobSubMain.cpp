// Entry table of the VobSub library.
#include <mutex>
#include <new>

#include "base/DbgGlobal.h"
#include "outside/VobSub.h"
#include "outside/vobsub/CDVDSubRipper.h"
#include "outside/vobsub/CVobSubLoader.h"

namespace NiDll {
namespace NiVobSubDll {
namespace {

std::mutex g_initMutex;

int GetIntfVersion() { return kVobSubIntfVersion; }

// Rips still running log through the sink; they are ended before it changes.
void SetSink(NmDbg::IDbgLog* sink) {
  NmVobSub::AbortAllRips();
  if (sink) sink->AddRef();
  NmDbg::IDbgLog* old = NmDbg::g_pDbgLog;
  NmDbg::g_pDbgLog = sink;
  if (old) old->Release();
}

int InitDll(NmDbg::IDbgLog* sink) {
  std::lock_guard<std::mutex> lock(g_initMutex);
  SetSink(sink);
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_VoS, 1, "NiDll::NiVobSubDll::InitDll",
         "vobsub %d ready (libarchive, libdvdread).\n", kVobSubIntfVersion);
  return 0;
}

int UninitDll() {
  std::lock_guard<std::mutex> lock(g_initMutex);
  SetSink(nullptr);
  return 0;
}

IVobSubLoader* NewVobSubLoader() { return new (std::nothrow) NmVobSub::CVobSubLoader(); }

NiDVDRipper::IDVDSubRipper* NewDVDSubRipper() { return new (std::nothrow) NmVobSub::CDVDSubRipper(); }

const SVobSubIntf g_intf = {&GetIntfVersion, &InitDll, &UninitDll, &NewVobSubLoader, &NewDVDSubRipper};

}  // namespace
}  // namespace NiVobSubDll
}  // namespace NiDll

extern "C" __attribute__((visibility("default"))) const NiDll::NiVobSubDll::SVobSubIntf* GetIntf() {
  return &NiDll::NiVobSubDll::g_intf;
}
